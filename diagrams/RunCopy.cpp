/*
 * Packs each History entry into 16 bits: the symbol in bits 0 to 7, its presence in bit 8, the
 * move plus one in bits 9 and 10, the state from bit 11. ForEachNewestFirst reads the side lists
 * in sequence, so they must be filled in visiting order.
 */
#include "diagrams/RunCopy.h"

#include "core/Machine.h"

namespace corvendel::diagrams {

std::shared_ptr<const RunCopy> RunCopy::Of(const Machine& machine, int track)
{
    auto copy = std::make_shared<RunCopy>();
    copy->track_ = track;
    copy->band_ = machine.GetBand();
    copy->headPos_ = machine.HeadPos;
    copy->state_ = machine.State;
    copy->entries_.reserve(machine.History.Size());
    const auto place = static_cast<std::size_t>(track);
    machine.History.ForEachNewestFirst([&](const auto& entry) {
        // State 5, move +1 and symbol 'a' give 0x2800 + 0x400 + 0x100 + 0x61 = 0x2d61.
        std::uint16_t word = 0;
        if (entry.Symbols.size() > place)
            word = static_cast<std::uint16_t>(static_cast<unsigned char>(entry.Symbols[place]) | kHasSymbol);
        if (entry.Move >= -1 && entry.Move <= 1) {
            word |= static_cast<std::uint16_t>((entry.Move + 1) << kMoveShift);
        } else {
            word |= kMoveAside << kMoveShift;
            copy->moves_.push_back(entry.Move);
        }
        if (entry.StateBefore >= 0 && entry.StateBefore < kStateAside) {
            word |= static_cast<std::uint16_t>(entry.StateBefore << kStateShift);
        } else {
            word |= kStateAside << kStateShift;
            copy->states_.push_back(entry.StateBefore);
        }
        copy->entries_.push_back(word);
    });
    return copy;
}

} // namespace corvendel::diagrams
