#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace corvendel::diagrams::detail {

inline constexpr std::uint16_t kBlankCode = 0;

// The symbol codes of one Track, sorted by text with the blank first, and
// their colours.
class SymbolCodes {
public:
    void SeeByte(unsigned char byte) { bytes_[byte] = true; }
    void SeeText(std::string_view text)
    {
        if (text.size() == 1)
            SeeByte(static_cast<unsigned char>(text[0]));
        else
            texts_.emplace(text, 0);
    }
    // Fixes the codes once every symbol has been seen; returns the legend
    // and gives each code its colour.
    std::vector<std::string> Assign(std::vector<std::uint32_t>& colours);
    std::uint8_t OfByte(unsigned char byte) const { return byteCodes_[byte]; }
    std::uint8_t OfText(std::string_view text) const
    {
        if (text.size() == 1)
            return OfByte(static_cast<unsigned char>(text[0]));
        const auto it = texts_.find(std::string(text));
        return it == texts_.end() ? kBlankCode : it->second;
    }

private:
    std::array<bool, 256> bytes_{};
    std::map<std::string, std::uint8_t> texts_;
    std::array<std::uint8_t, 256> byteCodes_{};
};

} // namespace corvendel::diagrams::detail
