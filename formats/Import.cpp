#include "formats/Import.h"

#include "core/Error.h"
#include "formats/RuleName.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <unordered_set>

namespace corvendel::formats {

namespace {

constexpr std::int32_t kLeftRoom = 50;

std::string AtLine(int line, const std::string& text)
{
    return line > 0 ? "line " + std::to_string(line) + ": " + text : text;
}

std::string Quoted(const std::string& text) { return "\"" + ShownText(text) + "\""; }

// The characters a mark may be: letters and digits.
const std::string kMarkCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// One character per halting state for the Data track: a letter of its name
// (after a leading "halt", which names every halting state of some tools),
// else the first free letter or digit; never a blank or "#".
char PickMark(const std::string& name, std::set<char>& used)
{
    std::string candidates = IsHaltName(name) && name.size() > 4 ? name.substr(4) + name : name;
    candidates += kMarkCharacters;
    for (char c : candidates) {
        if (std::isalnum(static_cast<unsigned char>(c)) && !used.count(c)) {
            used.insert(c);
            return c;
        }
    }
    throw Error("too many halting states to mark each with its own character");
}

class Importer {
public:
    Importer(const Program& program, const ImportOptions& options)
        : p_(program), options_(options), halting_(program.halting.begin(), program.halting.end()),
          count_(options.progress, 2 * program.transitions.size(), kTransitionsPerProgress)
    {
    }

    ImportReport Run(Machine& machine)
    {
        ChooseStandIns();
        NumberStates();
        GroupTransitions();
        FindMissingHalts();
        ChooseMarks();
        std::vector<Rule> rules = MakeRules();
        WriteBand(machine);
        machine.Rules().AddAll(std::move(rules));
        machine.HeadPos = start_;
        machine.State = 0;
        return MakeReport();
    }

private:
    const Program& p_;
    const ImportOptions& options_;
    std::int32_t start_ = 0;
    std::vector<std::string> order_;          // every state, in order of first appearance
    std::set<std::string> seen_;              // the states of order_
    std::set<std::string> entered_;           // states some kept transition enters
    std::vector<std::string> numbered_;       // by number
    std::map<std::string, int> number_;
    std::map<std::string, std::vector<const Transition*>> from_;
    std::vector<std::string> missingHalts_;   // table states halting on symbols they lack
    // A mark is one character, or where more states need one than there are
    // characters, the state's number, written from the head rightwards.
    std::map<std::string, std::string> marks_;
    std::map<std::string, int> markState_;    // marked halting state -> its (first) marking state
    std::vector<std::string> added_;
    std::vector<std::string> leftOut_;
    std::vector<std::string> changed_;
    std::map<char, char> standIn_; // source symbol -> the character written for it
    std::unordered_set<std::string> halting_; // of the program, looked up in time independent of their number
    std::unordered_set<std::string> missingHalt_; // the states of missingHalts_

    bool Halting(const std::string& state) const { return halting_.count(state) != 0; }

    static constexpr std::uint64_t kTransitionsPerProgress = 1 << 16;
    files::ProgressCount count_; // the transitions grouped, then translated

    char Symbol(char c) const
    {
        if (c == p_.blank)
            return ' ';
        auto it = standIn_.find(c);
        return it == standIn_.end() ? c : it->second;
    }

    // A Rule reads "#" as any symbol and writes it as no change, a cell " "
    // is the blank, and a Machine's files cannot keep NUL, CR, LF or 0x1A
    // (line ends split a Band file's lines and a Machine file's, NUL ends a
    // Band file, 0x1A a Machine file): such a source symbol, or a space that
    // is not the source's blank, becomes a character the machine does not use.
    void ChooseStandIns()
    {
        std::set<char> used(p_.input.begin(), p_.input.end());
        used.insert(p_.blank);
        for (const Transition& t : p_.transitions)
            for (const std::optional<char>& s : {t.read, t.write})
                if (s)
                    used.insert(*s);
        for (const char symbol : {'#', ' ', '\0', '\r', '\n', '\x1A'}) {
            if (!used.count(symbol) || p_.blank == symbol)
                continue;
            const std::string offered = "$%&=~^|@!+";
            const auto free = std::find_if(offered.begin(), offered.end(), [&](char c) { return !used.count(c); });
            if (free == offered.end())
                throw Error("the symbol " + Quoted(std::string(1, symbol)) +
                            " has no stand-in: the machine uses every character offered for it");
            used.insert(*free);
            standIn_[symbol] = *free;
            changed_.push_back(Quoted(std::string(1, symbol)) + " is written \"" + std::string(1, *free) + "\": " +
                               (symbol == '#'   ? "a Rule reads \"#\" as any symbol and writes it as no change"
                                : symbol == ' ' ? "a blank cell is a space, and the blank here is " +
                                                      Quoted(std::string(1, p_.blank))
                                                : std::string("a Machine's files cannot keep it")));
        }
    }

    std::string Move(formats::Move move) const
    {
        if (move == Move::Stay)
            return "N";
        return (move == Move::Left) != options_.mirror ? "L" : "R";
    }

    void See(const std::string& state)
    {
        if (seen_.insert(state).second)
            order_.push_back(state);
    }

    int Number(const std::string& state)
    {
        auto [it, added] = number_.emplace(state, static_cast<int>(numbered_.size()));
        if (added)
            numbered_.push_back(state);
        return it->second;
    }

    void NumberStates()
    {
        See(p_.start);
        for (const std::string& state : p_.states)
            See(state);
        for (const Transition& t : p_.transitions) {
            See(t.state);
            See(t.next);
        }
        Number(p_.start);
        for (const std::string& state : order_)
            if (!Halting(state))
                Number(state);
    }

    void GroupTransitions()
    {
        std::map<std::string, std::set<std::optional<char>>> seen;
        for (const Transition& t : p_.transitions) {
            count_.Add(1);
            if (Halting(t.state)) {
                leftOut_.push_back(AtLine(t.line, "a transition of the halting state " + Quoted(t.state)));
                continue;
            }
            if (!seen[t.state].insert(t.read).second)
                throw Error(AtLine(t.line, "a second transition for the state " + Quoted(t.state) + " and " +
                                               (t.read ? "the symbol " + Quoted(std::string(1, *t.read))
                                                       : std::string("any symbol"))));
            from_[t.state].push_back(&t);
            entered_.insert(t.next);
        }
    }

    void FindMissingHalts()
    {
        if (!p_.haltsOnMissing)
            return;
        std::set<char> alphabet{' '};
        for (char c : p_.input)
            alphabet.insert(Symbol(c));
        for (const Transition& t : p_.transitions) {
            if (t.read)
                alphabet.insert(Symbol(*t.read));
            if (t.write)
                alphabet.insert(Symbol(*t.write));
        }
        for (const std::string& state : numbered_) {
            if (Halting(state))
                continue;
            std::set<char> covered;
            bool any = false;
            for (const Transition* t : from_[state]) {
                any = any || !t->read;
                if (t->read)
                    covered.insert(Symbol(*t->read));
            }
            if (!any && !std::includes(covered.begin(), covered.end(), alphabet.begin(), alphabet.end())) {
                missingHalts_.push_back(state);
                missingHalt_.insert(state);
            }
        }
    }

    // Where the result is told by the state the machine halts in, each such
    // state gets its mark: two halting states or more that the machine can
    // end in, or one whose name says accept or reject. A single way to halt
    // tells nothing and needs none, and a state that halts on a symbol it
    // lacks is no state the source names as final, so it halts unmarked.
    // A halting state the machine can end in: the start, or entered by a
    // transition that is kept.
    bool Reached(const std::string& state) const
    {
        if (!Halting(state))
            return false;
        return state == p_.start || entered_.count(state) != 0;
    }

    void ChooseMarks()
    {
        std::vector<std::string> outcomes;
        for (const std::string& state : order_)
            if (Reached(state))
                outcomes.push_back(state);
        if (outcomes.size() < 2 && std::none_of(outcomes.begin(), outcomes.end(),
                                                [&](const std::string& state) { return p_.IsOutcome(state); }))
            return;
        const bool numbers = outcomes.size() > kMarkCharacters.size();
        std::set<char> used;
        for (const std::string& state : outcomes)
            marks_[state] = numbers ? std::to_string(Number(state)) : std::string(1, PickMark(state, used));
        if (Halting(p_.start))
            markState_[p_.start] = 0;
        for (const Transition& t : p_.transitions)
            if (Halting(t.next) && !Halting(t.state) && !markState_.count(t.next) &&
                (t.move != Move::Stay || marks_.at(t.next).size() > 1))
                markState_[t.next] = -1; // numbered below, after every state of the source
        int next = static_cast<int>(numbered_.size());
        for (const std::string& state : order_)
            if (auto it = markState_.find(state); it != markState_.end() && it->second < 0) {
                it->second = next;
                next += MarkingStates(marks_.at(state));
            }
    }

    // A mark of d characters takes d states that write it moving right, and
    // d - 2 more that walk back to where the head stood.
    static int MarkingStates(const std::string& mark)
    {
        const auto d = static_cast<int>(mark.size());
        return d == 1 ? 1 : 2 * d - 2;
    }

    // The Rules of the marking states from `first` on: the mark written from
    // the head rightwards, the head back where it stood, the machine halted.
    void AddMarking(std::vector<Rule>& rules, int first, const std::string& state)
    {
        const std::string& mark = marks_.at(state);
        const auto d = static_cast<int>(mark.size());
        if (d == 1) {
            rules.push_back(Added(first, MarkOutput(state),
                                  "marks " + Quoted(state) + " at the head as the machine halts (one more step)"));
            return;
        }
        for (int k = 0; k < d; ++k) {
            const bool last = k == d - 1;
            const std::string to = last && d == 2 ? "-1" : std::to_string(first + k + 1);
            rules.push_back(
                Rule{kNoRule, std::to_string(first + k), {"###", "##" + mark.substr(k, 1), last ? "L" : "R", to}});
        }
        for (int j = 0; j < d - 2; ++j) {
            const int n = first + d + j;
            const std::string to = j == d - 3 ? "-1" : std::to_string(n + 1);
            rules.push_back(Rule{kNoRule, std::to_string(n), {"###", "###", "L", to}});
        }
        added_.push_back(std::to_string(first) + " to " + std::to_string(first + MarkingStates(mark) - 1) +
                         ": write " + Quoted(mark) + " from the head rightwards and come back as the machine halts "
                         "in " + Quoted(state) + " (" + std::to_string(MarkingStates(mark)) + " more steps)");
    }

    std::string MarkOutput(const std::string& state) const
    {
        auto it = marks_.find(state);
        return it == marks_.end() ? "###" : "##" + it->second;
    }

    Rule Added(int state, std::string output, const std::string& why)
    {
        Rule rule{kNoRule, std::to_string(state), {"###", std::move(output), "S", "-1"}};
        added_.push_back(RuleName(rule) + ": " + why);
        return rule;
    }

    Rule Translate(const Transition& t)
    {
        Rule rule{kNoRule, std::to_string(number_.at(t.state)), {}};
        const std::string input = std::string(1, t.read ? Symbol(*t.read) : '#') + "##";
        std::string output = std::string(1, t.write ? Symbol(*t.write) : '#') + "##";
        std::string movement = Move(t.move);
        std::string next;
        if (!Halting(t.next)) {
            next = std::to_string(number_.at(t.next));
        } else if (!marks_.count(t.next)) {
            next = "-1";
            if (t.move == Move::Stay)
                movement = "S";
        } else if (t.move == Move::Stay && marks_.at(t.next).size() == 1) {
            output[2] = marks_.at(t.next)[0];
            movement = "S";
            next = "-1";
        } else {
            next = std::to_string(markState_.at(t.next));
        }
        rule.Fields = {input, output, movement, next};
        return rule;
    }

    std::vector<Rule> MakeRules()
    {
        std::vector<Rule> rules;
        if (Halting(p_.start))
            rules.push_back(Added(0, MarkOutput(p_.start), "the start state halts at once (one step)"));
        for (const std::string& state : numbered_) {
            const auto& from = from_[state];
            for (bool wildcard : {false, true})
                for (const Transition* t : from)
                    if (!t->read == wildcard) {
                        rules.push_back(Translate(*t));
                        count_.Add(1);
                    }
            if (missingHalt_.count(state))
                rules.push_back(Added(number_.at(state), MarkOutput(state),
                                      Quoted(state) + " halts on a symbol it has no transition for (one more step)"));
        }
        std::vector<std::pair<int, std::string>> marking;
        for (const auto& [state, n] : markState_)
            if (n > 0)
                marking.emplace_back(n, state);
        std::sort(marking.begin(), marking.end());
        for (const auto& [n, state] : marking)
            AddMarking(rules, n, state);
        return rules;
    }

    void WriteBand(Machine& machine)
    {
        // An input that no start column could place is the input's fault.
        if (p_.input.size() + kLeftRoom > static_cast<std::size_t>(kMaxImportWidth))
            throw Error("the input of " + std::to_string(p_.input.size()) + " symbols is too long: the Band may have " +
                        std::to_string(kMaxImportWidth) + " columns");
        const auto length = static_cast<std::int32_t>(p_.input.size());
        start_ = options_.start ? *options_.start : DefaultStart(p_, options_.mirror);
        if (start_ < 0)
            throw Error("the start column " + std::to_string(start_) + " is left of column 0");
        if (options_.mirror && length > start_ + 1)
            throw Error("the start column " + std::to_string(start_) + " leaves no room for the " +
                        std::to_string(length) + " symbols of the input written leftwards");
        const std::int64_t last = options_.mirror ? start_ : std::int64_t{start_} + std::max(length, 1) - 1;
        if (last >= kMaxImportWidth)
            throw Error("the start column " + std::to_string(start_) + " is too far right: the Band may have " +
                        std::to_string(kMaxImportWidth) + " columns");
        const std::int64_t width = (last / kGrowth + 1) * kGrowth;
        if (width > machine.Width())
            machine.Widen(static_cast<std::int32_t>(width - machine.Width()));
        for (std::int32_t i = 0; i < length; ++i)
            machine.WriteCell(Track1, options_.mirror ? start_ - i : start_ + i,
                              std::string(1, Symbol(p_.input[static_cast<std::size_t>(i)])));
    }

    ImportReport MakeReport() const
    {
        ImportReport report;
        auto& lines = report.lines;
        if (!p_.startNote.empty() || !p_.notes.empty()) {
            lines.push_back("Read:");
            if (!p_.startNote.empty())
                lines.push_back("  " + p_.startNote);
            for (const std::string& line : p_.notes)
                lines.push_back("  " + line);
        }
        lines.push_back("State numbers:");
        for (std::size_t n = 0; n < numbered_.size(); ++n)
            lines.push_back("  " + std::to_string(n) + " " + Quoted(numbered_[n]) +
                            (Halting(numbered_[n]) ? " (halting)" : ""));
        std::vector<std::string> halting;
        for (const std::string& state : order_)
            if (Reached(state) || marks_.count(state))
                halting.push_back(state);
        for (const std::string& state : missingHalts_)
            if (!marks_.count(state))
                halting.push_back(state);
        if (!halting.empty()) {
            lines.push_back("Halting states:");
            for (const std::string& state : halting) {
                auto mark = marks_.find(state);
                lines.push_back("  " + Quoted(state) + ": " +
                                (mark != marks_.end() ? "marks " + Quoted(mark->second) + " on the Data track"
                                                      : std::string("halts unmarked")));
            }
        }
        if (!added_.empty()) {
            lines.push_back("Rules added:");
            for (const std::string& line : added_)
                lines.push_back("  " + line);
        }
        if (!changed_.empty()) {
            lines.push_back("Symbols changed:");
            for (const std::string& line : changed_)
                lines.push_back("  " + line);
        }
        if (!leftOut_.empty()) {
            lines.push_back("Left out:");
            for (const std::string& line : leftOut_)
                lines.push_back("  " + line);
        }
        return report;
    }
};

} // namespace

std::string ImportReport::Text() const
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

std::int32_t DefaultStart(const Program& program, bool mirror)
{
    const auto length = static_cast<std::int32_t>(program.input.size());
    return kLeftRoom + (mirror && length > 1 ? length - 1 : 0);
}

ImportReport ImportProgram(const Program& program, const ImportOptions& options, Machine& machine)
{
    if (!options.startState || *options.startState == program.start)
        return Importer(program, options).Run(machine);
    // Another start state, chosen for the import: one the machine has.
    const std::string& start = *options.startState;
    const bool known = std::find(program.states.begin(), program.states.end(), start) != program.states.end() ||
                       std::any_of(program.transitions.begin(), program.transitions.end(),
                                   [&](const Transition& t) { return t.state == start || t.next == start; });
    if (!known)
        throw Error("the start state " + Quoted(start) + " is no state of the machine");
    Program chosen = program;
    chosen.start = start;
    chosen.startNote = "the start state is " + Quoted(start) + ", as chosen for the import";
    return Importer(chosen, options).Run(machine);
}

} // namespace corvendel::formats
