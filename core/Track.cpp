#include "Track.h"

#include <algorithm>

namespace corvendel {

Track::Track(std::int32_t width) : bytes_(static_cast<std::size_t>(width), ' ') {}

std::string_view Track::Cell(std::int32_t column) const
{
    if (!odd_.empty()) {
        if (auto it = odd_.find(column); it != odd_.end())
            return it->second;
    }
    return std::string_view(&bytes_[static_cast<std::size_t>(column)], 1);
}

void Track::SetCell(std::int32_t column, std::string_view text)
{
    if (text.size() == 1) {
        bytes_[static_cast<std::size_t>(column)] = text[0];
        if (!odd_.empty())
            odd_.erase(column);
        return;
    }
    odd_[column] = std::string(text);
}

void Track::Widen(std::int32_t n)
{
    bytes_.resize(bytes_.size() + static_cast<std::size_t>(n), ' ');
}

void Track::Reserve(std::int32_t width)
{
    // Growing by doubling keeps a long run's widenings from copying the
    // Track each time.
    const auto wanted = static_cast<std::size_t>(width);
    if (wanted > bytes_.capacity())
        bytes_.reserve(std::max(wanted, 2 * bytes_.capacity()));
}

void Track::Fill(std::string_view text)
{
    odd_.clear();
    if (text.size() == 1) {
        bytes_.assign(bytes_.size(), text[0]);
        return;
    }
    bytes_.assign(bytes_.size(), ' ');
    for (std::int32_t c = 0; c < Width(); ++c)
        odd_.emplace(c, std::string(text));
}

std::string Track::Joined() const
{
    std::int32_t end = Width();
    while (end > 0 && Cell(end - 1) == " ")
        --end;
    std::string row;
    for (std::int32_t c = 0; c < end; ++c)
        row += Cell(c);
    return row;
}

} // namespace corvendel
