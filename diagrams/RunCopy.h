#pragma once

#include "core/Band.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace corvendel {
class Machine;
}

namespace corvendel::diagrams {

// An entry of a RunCopy as its visit hands it out. Symbols holds the
// copied Track's symbol at that Track's place, and is shorter than that
// when the entry had none there; its other places mean nothing.
struct RunCopyEntry {
    std::int32_t StateBefore = 0;
    std::string_view Symbols;
    std::int32_t Move = 0;
};

// What a space-time diagram of one Track is drawn from, copied out of a
// machine so that a worker thread can draw while the machine goes on
// stepping: the Band, the head, the state and, of each History entry, the
// state before it, its move and its symbol on that Track. An entry takes
// two bytes; a state from 31 on or a move other than -1, 0, +1 takes four
// more on a side list.
class RunCopy {
public:
    static std::shared_ptr<const RunCopy> Of(const Machine& machine, int track);

    int Track() const { return track_; }
    const Band& GetBand() const { return band_; }
    std::int32_t HeadPos() const { return headPos_; }
    std::int32_t State() const { return state_; }

    std::size_t Size() const { return entries_.size(); }
    template <class Visit> void ForEachNewestFirst(Visit visit) const
    {
        std::size_t state = 0;
        std::size_t move = 0;
        char symbols[3] = {' ', ' ', ' '};
        RunCopyEntry e;
        for (const std::uint16_t word : entries_) {
            const std::uint16_t stateField = word >> kStateShift;
            e.StateBefore = stateField == kStateAside ? states_[state++] : stateField;
            const std::uint16_t moveField = (word >> kMoveShift) & 3;
            e.Move = moveField == kMoveAside ? moves_[move++] : moveField - 1;
            symbols[track_] = static_cast<char>(word & 0xff);
            e.Symbols = std::string_view(symbols, word & kHasSymbol ? 3 : static_cast<std::size_t>(track_));
            visit(static_cast<const RunCopyEntry&>(e));
        }
    }

private:
    static constexpr std::uint16_t kHasSymbol = 1u << 8;
    static constexpr unsigned kMoveShift = 9;
    static constexpr std::uint16_t kMoveAside = 3;
    static constexpr unsigned kStateShift = 11;
    static constexpr std::uint16_t kStateAside = 31;

    int track_ = Track1;
    Band band_;
    std::int32_t headPos_ = 0;
    std::int32_t state_ = 0;
    // Newest first, as a visit hands them out; the side lists likewise.
    std::vector<std::uint16_t> entries_;
    std::vector<std::int32_t> states_;
    std::vector<std::int32_t> moves_;
};

} // namespace corvendel::diagrams
