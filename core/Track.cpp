#include "core/Track.h"

#include <algorithm>
#include <new>

namespace corvendel {

namespace {
constexpr char kBlank = ' ';
} // namespace

std::string_view Track::Cell(std::int32_t column) const
{
    if (!long_.empty()) {
        if (const auto text = long_.Find(column))
            return *text;
    }
    static constexpr char kBlankCell[] = {kBlank};
    // An empty cell's view points somewhere all the same, as a string's would.
    if (!empty_.empty() && InEmptyRun(column))
        return std::string_view(kBlankCell, 0);
    if (static_cast<std::size_t>(column) >= bytes_.size())
        return std::string_view(kBlankCell, 1);
    return std::string_view(&bytes_[static_cast<std::size_t>(column)], 1);
}

void Track::SetOtherCell(std::int32_t column, std::string_view text)
{
    if (text.size() == 1) {
        if (!long_.empty())
            long_.Erase(column);
        if (!empty_.empty())
            RemoveEmpty(column);
        PutByte(column, text[0]);
        return;
    }
    if (text.empty()) {
        long_.Erase(column);
        if (!InEmptyRun(column))
            AddEmpty(column, column + 1);
        return;
    }
    if (!empty_.empty())
        RemoveEmpty(column);
    long_.Set(column, text);
}

char* Track::Materialize(std::int32_t columns)
{
    Reserve(std::min(columns, width_));
    // As far as the memory goes, so that the next columns cost no call.
    bytes_.resize(std::min(bytes_.capacity(), static_cast<std::size_t>(width_)), kBlank);
    return bytes_.data();
}

void Track::WidenEmpty(std::int32_t n)
{
    if (n <= 0)
        return;
    AddEmpty(width_, width_ + n);
    width_ += n;
}

void Track::Append(std::string_view text)
{
    const std::int32_t column = width_++;
    if (text.size() == 1)
        PutByte(column, text[0]);
    else if (text.empty())
        AddEmpty(column, column + 1);
    else
        long_.Set(column, text);
}

void Track::Reserve(std::int32_t width)
{
    // Growing by doubling keeps a long run's widenings from copying the
    // Track each time. Near the end of the memory a run may use, an eighth
    // more, or just what is wanted, still fits where a doubling does not.
    constexpr std::size_t kLeast = 4096;
    const auto wanted = static_cast<std::size_t>(width);
    const std::size_t capacity = bytes_.capacity();
    if (wanted <= capacity)
        return;
    const std::size_t sizes[] = {std::max({wanted, 2 * capacity, kLeast}), std::max(wanted, capacity + capacity / 8)};
    for (const std::size_t size : sizes) {
        try {
            bytes_.reserve(size);
            return;
        } catch (const std::bad_alloc&) {
        }
    }
    bytes_.reserve(wanted);
}

void Track::GiveBackBlanks() noexcept
{
    std::size_t end = bytes_.size();
    while (end > 0 && bytes_[end - 1] == kBlank)
        --end;
    bytes_.resize(end);
    // A request that may be refused when the copy finds no memory; the
    // cells read the same either way.
    bytes_.shrink_to_fit();
}

void Track::Fill(std::string_view text)
{
    long_.Clear();
    empty_.clear();
    bytes_.clear();
    if (text.size() == 1) {
        if (text[0] != kBlank)
            bytes_.assign(static_cast<std::size_t>(width_), text[0]);
        return;
    }
    if (text.empty()) {
        AddEmpty(0, width_);
        return;
    }
    for (std::int32_t c = 0; c < width_; ++c)
        long_.Set(c, text);
}

std::string Track::Joined() const
{
    // Past the byte array only the side tables can hold a cell that is not
    // a blank.
    std::int32_t end = static_cast<std::int32_t>(bytes_.size());
    if (!empty_.empty())
        end = std::max(end, std::prev(empty_.end())->second);
    end = std::max(end, long_.End());
    while (end > 0 && Cell(end - 1) == " ")
        --end;
    // Runs of empty cells add nothing and are passed over whole.
    std::string row;
    auto run = empty_.begin();
    for (std::int32_t c = 0; c < end;) {
        while (run != empty_.end() && run->second <= c)
            ++run;
        if (run != empty_.end() && run->first <= c) {
            c = run->second;
            continue;
        }
        row += Cell(c);
        ++c;
    }
    return row;
}

void Track::PutByte(std::int32_t column, char byte)
{
    const auto at = static_cast<std::size_t>(column);
    if (at >= bytes_.size()) {
        if (byte == kBlank)
            return;
        bytes_.resize(at + 1, kBlank); // grows by doubling
    }
    bytes_[at] = byte;
}

bool Track::InEmptyRun(std::int32_t column) const
{
    auto it = empty_.upper_bound(column);
    if (it == empty_.begin())
        return false;
    return column < std::prev(it)->second;
}

// Adds the columns [begin, end), none of them empty yet, joining the runs
// they touch.
void Track::AddEmpty(std::int32_t begin, std::int32_t end)
{
    if (begin >= end)
        return;
    auto next = empty_.lower_bound(begin);
    if (next != empty_.end() && next->first == end) {
        end = next->second;
        next = empty_.erase(next);
    }
    if (next != empty_.begin()) {
        auto before = std::prev(next);
        if (before->second == begin) {
            before->second = end;
            return;
        }
    }
    empty_.emplace_hint(next, begin, end);
}

void Track::RemoveEmpty(std::int32_t column)
{
    auto it = empty_.upper_bound(column);
    if (it == empty_.begin())
        return;
    --it;
    const auto [begin, end] = *it;
    if (column >= end)
        return;
    empty_.erase(it);
    if (begin < column)
        empty_.emplace(begin, column);
    if (column + 1 < end)
        empty_.emplace(column + 1, end);
}

} // namespace corvendel
