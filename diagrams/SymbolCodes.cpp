#include "diagrams/SymbolCodes.h"

#include "diagrams/SpaceTime.h"

#include <algorithm>

namespace corvendel::diagrams::detail {

std::vector<std::string> SymbolCodes::Assign(std::vector<std::uint32_t>& colours)
{
    std::vector<std::string> sorted;
    for (int b = 0; b < 256; ++b)
        if (bytes_[static_cast<std::size_t>(b)] && b != ' ')
            sorted.emplace_back(1, static_cast<char>(b));
    for (const auto& [text, code] : texts_)
        sorted.push_back(text);
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::string> legend{" "};
    std::map<std::string, std::uint8_t> codes;
    for (const std::string& text : sorted) {
        if (legend.size() == kMaxSymbols) {
            // One code and one legend entry for all the rest.
            legend.back() = "...";
        } else {
            legend.push_back(text);
        }
        codes[text] = static_cast<std::uint8_t>(legend.size() - 1);
    }
    // The empty cell, sorted first of all, has a colour of its own; the
    // symbols take the table's in order.
    colours.assign(legend.size(), kBlankColour);
    const std::size_t firstSymbol = legend.size() > 1 && legend[1].empty() ? 2 : 1;
    if (firstSymbol == 2)
        colours[1] = kEmptyColour;
    for (std::size_t code = firstSymbol; code < legend.size(); ++code)
        colours[code] = SymbolColour(code - firstSymbol);
    byteCodes_.fill(static_cast<std::uint8_t>(kBlankCode));
    for (auto& [text, code] : texts_)
        code = codes[text];
    for (const auto& [text, code] : codes)
        if (text.size() == 1)
            byteCodes_[static_cast<unsigned char>(text[0])] = code;
    return legend;
}

} // namespace corvendel::diagrams::detail
