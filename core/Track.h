#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace corvendel {

// One Track of the Band: a row of cells, each a byte string. A cell of one
// byte, the normal case, lives in a plain byte array; a cell of any other
// length (empty, or longer, which only Band files bring in) lives in a side
// table and shadows its byte.
class Track {
public:
    explicit Track(std::int32_t width = 0);

    std::int32_t Width() const { return static_cast<std::int32_t>(bytes_.size()); }

    // The cell's text. The column must lie inside the Track.
    std::string_view Cell(std::int32_t column) const;
    void SetCell(std::int32_t column, std::string_view text);

    // True while every cell holds exactly one byte.
    bool AllSingleBytes() const { return odd_.empty(); }
    // The cells as bytes, to be read and written directly only while
    // AllSingleBytes().
    char* SingleBytes() { return bytes_.data(); }

    // Appends n cells holding " ".
    void Widen(std::int32_t n);
    // Memory for `width` cells, so that widening to it cannot fail.
    void Reserve(std::int32_t width);
    // Sets every cell to the text.
    void Fill(std::string_view text);
    // The cells joined, from column 0 to the last cell that is not " ".
    std::string Joined() const;

private:
    std::vector<char> bytes_;
    std::unordered_map<std::int32_t, std::string> odd_;
};

} // namespace corvendel
