/*
 * Converts a machine with numbered states into a one-tape Program that uses Track 1 alone. Rules
 * are grouped by state, states that merely write a mark and halt are found first, and then each
 * remaining Rule becomes a Transition, with jumps to marking states turned into named halts. Last,
 * the contents of Track 1 become the input. Rules that cannot be expressed throw, while losses the
 * result can bear are added to notes. With mirror set, both the moves and the reading of the band
 * are reversed.
 */
#include "formats/Export.h"

#include "core/Error.h"
#include "core/IntegerText.h"
#include "formats/RuleName.h"

#include <algorithm>
#include <map>
#include <set>

namespace corvendel::formats {

namespace {

bool Unused(char c) { return c == '#' || c == ' '; }

// The mark of a marking state: its only Rule writes one character on the
// Data track and halts, changing nothing else.
std::optional<char> MarkOf(const std::vector<const Rule*>& rules)
{
    if (rules.size() != 1 || rules[0]->Fields.size() != 4)
        return std::nullopt;
    const Rule& r = *rules[0];
    // The Input must be "###", so the Rule applies whatever is read, and the Output must leave the
    // first two tracks alone: "##Y" gives the mark Y. The New State is not looked at, since the
    // Movement already halts.
    if (r.Fields[InputField] != "###" || r.Fields[OutputField].size() != 3 ||
        r.Fields[OutputField].compare(0, 2, "##") != 0 || Unused(r.Fields[OutputField][2]) ||
        !Halts(r.Fields[MovementField]))
        return std::nullopt;
    return r.Fields[OutputField][2];
}

bool Blank(std::string_view cell) { return cell == " " || cell.empty(); }

bool InUse(const Track& track)
{
    for (std::int32_t c = 0; c < track.Width(); ++c)
        if (!Blank(track.Cell(c)))
            return true;
    return false;
}

std::string MarkName(char mark) { return std::string("halt-") + mark; }

} // namespace

Program ExportProgram(const Machine& machine, bool mirror, std::vector<std::string>& notes)
{
    const RuleTable& table = machine.Rules();
    // Within a state the Rules keep their table order, which decides below which of them can
    // apply.
    std::map<std::int32_t, std::vector<const Rule*>> byState;
    for (std::size_t i = 0; i < table.Count(); ++i) {
        const Rule& rule = table.At(i);
        const auto state = TextToInteger(rule.State);
        if (!state || *state < 0)
            throw Error("Rule " + RuleName(rule) + ": the State is no state number");
        if (rule.Fields.size() != 4)
            throw Error("Rule " + RuleName(rule) + ": a Rule has four fields after its State");
        byState[*state].push_back(&rule);
    }
    std::map<std::int32_t, char> marks;
    // State 0 is the start state and has to remain a state of the program, even if its only Rule
    // looks like a mark.
    for (const auto& [state, rules] : byState)
        if (auto mark = MarkOf(rules); mark && state != 0)
            marks[state] = *mark;

    Program program;
    program.start = "0";
    program.blank = ' ';
    const std::string halt = "halt";
    auto addHalting = [&](const std::string& state) {
        if (!program.IsHalting(state))
            program.halting.push_back(state);
    };
    // A marked halting state tells the result by its name.
    auto addOutcome = [&](const std::string& state) {
        addHalting(state);
        if (!program.IsOutcome(state))
            program.outcomes.push_back(state);
    };
    for (const auto& [state, rules] : byState) {
        // A marking state gets no entry of its own; Rules leading to it go straight to its halt
        // instead.
        if (marks.count(state))
            continue;
        program.states.push_back(std::to_string(state));
        std::set<char> covered;
        bool any = false;
        for (const Rule* rule : rules) {
            const std::string name = RuleName(*rule);
            const std::string& input = rule->Fields[InputField];
            const std::string& output = rule->Fields[OutputField];
            if (input.size() != 3 || output.size() != 3)
                throw Error("Rule " + name + ": its Input and Output are not one character per Track");
            const bool halts = Halts(rule->Fields[MovementField]);
            const auto next = TextToInteger(rule->Fields[NewStateField]);
            if (!next)
                throw Error("Rule " + name + ": the New State is no number");
            const std::int32_t move = MoveOf(rule->Fields[MovementField]);
            // A mark on the Data track is a halting state of its own when the
            // Rule halts where it writes it.
            std::optional<char> mark;
            // A halt through the New State counts only without a move. After a move the head would
            // no longer stand on the mark, so such a write is treated as use of the Data track and
            // refused below.
            if (!Unused(output[2]) && (halts || (*next == kHalted && move == 0)))
                mark = output[2];
            if (!Unused(input[1]) || !Unused(input[2]) || !Unused(output[1]) || (!mark && !Unused(output[2])))
                throw Error("Rule " + name + ": Track 2 or the Data track is in use");
            // The first matching Rule wins, so a Rule is dead after one that reads '#' or the same
            // character. With Inputs 1, # and 0 on Track 1, in that order, the third is left out.
            // The checks above run first, so even a dead Rule must be well formed.
            if (any || (input[0] != '#' && covered.count(input[0]))) {
                notes.push_back("Rule " + name + ": never applies, left out");
                continue;
            }
            Transition t;
            t.origin = name;
            t.state = std::to_string(state);
            if (input[0] == '#')
                any = true;
            else
                t.read = input[0];
            if (t.read)
                covered.insert(*t.read);
            if (output[0] != '#')
                t.write = output[0];
            // Mirroring swaps the directions: a negative move gives Left, but Right when mirror is
            // set. A halting Movement becomes Stay.
            t.move = move == 0 || halts ? Move::Stay : (move < 0) != mirror ? Move::Left : Move::Right;
            // The order matters: a mark written by this Rule names the halt before the plain halt
            // is considered, and the New State is looked up among the marking states only when the
            // Rule does not halt itself.
            if (mark) {
                t.next = MarkName(*mark);
                addOutcome(t.next);
            } else if (halts || *next == kHalted) {
                t.next = halt;
                addHalting(t.next);
            } else if (auto m = marks.find(*next); m != marks.end()) {
                t.next = MarkName(m->second);
                addOutcome(t.next);
            } else {
                t.next = std::to_string(*next);
            }
            program.transitions.push_back(std::move(t));
        }
    }

    // The input: Track 1 from its first symbol on, the way the machine faces.
    const Band& band = machine.GetBand();
    if (InUse(band[Track2]) || InUse(band[DataTrack]))
        notes.push_back("the Band's Track 2 and Data track are not written");
    const std::int32_t head = machine.HeadPos;
    const std::int32_t step = mirror ? -1 : 1;
    std::optional<std::int32_t> first, last;
    for (std::int32_t k = 0; k < band.Width(); ++k) {
        // Columns are visited in the direction the machine faces, so when mirrored, first is the
        // rightmost column in use and last the leftmost.
        const std::int32_t c = mirror ? band.Width() - 1 - k : k;
        if (Blank(band[Track1].Cell(c)))
            continue;
        if (!first)
            first = c;
        last = c;
    }
    // An empty Track 1 gives an empty input, with neither note nor refusal, wherever the head
    // stands.
    if (!first)
        return program;
    // Multiplying by step makes "ahead of the head" positive both ways: head 2 and first 5 give 3,
    // and so do head 8 and first 5 when mirrored.
    if ((*first - head) * step > 0) {
        // Blanks before the input, as after Reset: the machine starts on it.
        program.inputNote = "the head starts on Track 1's first symbol, column " + std::to_string(*first) +
                            ", not on column " + std::to_string(head) + " where it stands";
    } else if (*first != head) {
        // Stored in the program rather than thrown, so the transitions are still returned and the
        // input is still filled in below.
        program.inputRefusal = "the head stands on column " + std::to_string(head) + ", past Track 1's first "
                               "symbol on column " + std::to_string(*first) +
                               "; the input of a tape starts where the head starts";
    }
    // The first few such cells are named, the rest counted.
    constexpr std::size_t kNamedCells = 8;
    std::size_t longCells = 0;
    // Runs up to and including last in either direction: mirrored from 5 to 2, it takes columns 5,
    // 4, 3 and 2.
    for (std::int32_t c = *first; (*last - c) * step >= 0; c += step) {
        const std::string_view cell = band[Track1].Cell(c);
        // The count goes up for every long cell, even past the eighth, since the closing note
        // needs the total: 11 long cells give eight notes and "3 more".
        if (cell.size() > 1 && ++longCells <= kNamedCells)
            notes.push_back("the cell of Track 1 at column " + std::to_string(c) + " holds \"" + ShownText(cell) +
                            "\", no single character; written as a blank");
        // One character is added per column, blanks included, so that the symbols keep their
        // distances on the tape.
        program.input += cell.size() == 1 ? cell[0] : ' ';
    }
    if (longCells > kNamedCells)
        notes.push_back(std::to_string(longCells - kNamedCells) +
                        " more cells of Track 1 hold no single character; written as blanks");
    return program;
}

} // namespace corvendel::formats
