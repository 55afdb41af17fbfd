#include "diagrams/SpaceTime.h"

#include <cmath>

namespace corvendel::diagrams {

namespace {

// Well told apart, none near the head's red nor the empty cells' grey.
constexpr std::array<std::uint32_t, 10> kSymbolColours = {
    0x1f77b4, 0x2ca02c, 0xff7f0e, 0x9467bd, 0x8c564b, 0xe377c2, 0x7f7f7f, 0xbcbd22, 0x17becf, 0x000000,
};

// A colour of its own for the symbols beyond the table: hues a golden angle
// apart, kept away from red.
std::uint32_t GeneratedColour(std::size_t index)
{
    const double hue = std::fmod(40.0 + 137.508 * static_cast<double>(index), 300.0) + 30.0;
    const double s = 0.65, v = 0.75;
    const double c = v * s;
    const double h = hue / 60.0;
    const double x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1));
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(h)) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
    }
    const double m = v - c;
    const auto channel = [m](double value) { return static_cast<std::uint32_t>(std::lround((value + m) * 255)); };
    return channel(r) << 16 | channel(g) << 8 | channel(b);
}

} // namespace

std::int32_t SpaceTimePicture::ColumnAt(int x) const
{
    const std::int64_t columns = std::int64_t{lastColumn} - firstColumn + 1;
    // The first cell whose pixel is x: a ceiling when cells outnumber pixels.
    const std::int64_t k = columns >= width ? (std::int64_t{x} * columns + width - 1) / width
                                            : std::int64_t{x} * columns / width;
    return static_cast<std::int32_t>(firstColumn + k);
}

std::uint32_t SymbolColour(std::size_t index)
{
    return index < kSymbolColours.size() ? kSymbolColours[index] : GeneratedColour(index - kSymbolColours.size());
}

std::uint8_t HeadOpacity(std::uint32_t times, std::uint32_t rowTimes)
{
    if (times == 0)
        return 0;
    const double share = static_cast<double>(times) / static_cast<double>(rowTimes);
    return static_cast<std::uint8_t>(std::min(255.0, std::ceil(2 * 255 * std::cbrt(share))));
}

std::vector<std::uint8_t> ToRgb(const SpaceTimePicture& picture, bool showHead)
{
    std::vector<std::uint8_t> rgb(picture.band.size() * 3);
    std::uint8_t* out = rgb.data();
    for (std::size_t i = 0; i < picture.band.size(); ++i) {
        const std::uint32_t colour = picture.band[i];
        const std::uint32_t share = showHead ? picture.head[i] : 0;
        for (const int shift : {16, 8, 0}) {
            const std::uint32_t under = colour >> shift & 0xff;
            const std::uint32_t head = kHeadColour >> shift & 0xff;
            *out++ = static_cast<std::uint8_t>((under * (255 - share) + head * share + 127) / 255);
        }
    }
    return rgb;
}

namespace detail {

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

} // namespace detail

} // namespace corvendel::diagrams
