// Rules as text: what the text shows of a machine reads back into the same
// Rules, and every line that cannot be read is named with its problem.
#include "tests/files/FilesTestSupport.h"

#include "files/RulesText.h"

namespace corvendel::files::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::vector<std::string>> Texts(const std::vector<Rule>& rules)
{
    // Puts the State in front of the fields, the same shape RuleTexts gives for a Machine, so the
    // two can be compared directly.
    std::vector<std::vector<std::string>> texts;
    for (const Rule& r : rules) {
        texts.push_back({r.State});
        texts.back().insert(texts.back().end(), r.Fields.begin(), r.Fields.end());
    }
    return texts;
}

// A Rule the text can hold: four fields, and no byte that a line of the
// text or of a Machine file cannot carry.
bool Expressible(const Rule& rule)
{
    // Comes before the loop, which takes the addresses of Fields[0] to Fields[3] and needs all
    // four to be there.
    if (rule.Fields.size() != 4)
        return false;
    // The length 3 is passed so that the NUL is one of the characters searched for; without it the
    // string would end after the line feed.
    for (const std::string* text : {&rule.State, &rule.Fields[0], &rule.Fields[1], &rule.Fields[2], &rule.Fields[3]})
        if (text->find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
            return false;
    return true;
}

// The text of the machine's Rules reads back into exactly those Rules, or,
// where the table holds a Rule the text cannot hold, is refused at its line.
void ExpectRoundTrip(const Machine& m, const std::string& name)
{
    const std::string text = RulesText(m.Rules());
    // Number of the first line that must be refused, counted from 1, or 0 when all can be read.
    // Each Rule before it fills exactly one line, so the Rule at index i stands on line i + 1.
    // Later Rules do not matter, as reading stops at the first problem.
    std::size_t refused = 0;
    for (std::size_t i = 0; i < m.Rules().Count() && refused == 0; ++i)
        if (!Expressible(m.Rules().At(i)))
            refused = i + 1;
    if (refused == 0) {
        EXPECT_EQ(Texts(ReadRulesText(text)), RuleTexts(m)) << name << "\n" << text;
        return;
    }
    try {
        ReadRulesText(text);
        ADD_FAILURE() << name << ": a Rule the text cannot hold was read";
    } catch (const RulesTextError& e) {
        EXPECT_EQ(e.Line(), refused) << name << ": " << e.what();
    }
}

TEST(RulesText, EveryExampleAndFixtureReadsBackAsItsRules)
{
    std::size_t machines = 0;
    for (const fs::path& folder : {DataDir(), fs::path(CORVENDEL_EXAMPLES)}) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().extension() != ".tm")
                continue;
            Machine m;
            ReadMachineFileAt(entry.path().string(), m);
            ExpectRoundTrip(m, entry.path().filename().string());
            ++machines;
        }
    }
    // Keeps the test from passing when the folders hold few machines or none.
    EXPECT_GT(machines, 15u);
}

TEST(RulesText, RulesTheEditorCannotMakeAreKeptAsWritten)
{
    Machine m;
    // The table sorts by State, so the text below has another order: the empty State, then " 1",
    // "0", "7" and ";not a comment", by byte value.
    AddRuleTexts(m.Rules(), {{"0", "1##", "###", "R", "0"},
                             {"", "###", "###", "N", "-1"},
                             {";not a comment", "#", "", "S", ""},
                             {" 1", "a,b", "say \"hi\"", "L", "02"},
                             {"7", "abcd", "\x01\xe9 ", "X", "$1F"}});
    ExpectRoundTrip(m, "hand-made");
    // Quotes appear where a bare field would be misread: around blanks, commas and double quotes,
    // which are doubled inside, and around a State starting with ";", which would make the line a
    // comment. An empty field is left bare before a comma but written as "" at the end of the
    // line.
    EXPECT_EQ(RulesText(m.Rules()), ",###,###,N,-1\n"
                                    "\" 1\",\"a,b\",\"say \"\"hi\"\"\",L,02\n"
                                    "0,1##,###,R,0\n"
                                    "7,abcd,\"\x01\xe9 \",X,$1F\n"
                                    "\";not a comment\",#,,S,\"\"\n");
}

TEST(RulesText, CommentsBlankLinesAndLineEnds)
{
    // Both kinds of line end are mixed, and the last line has none at all. The comments and blank
    // lines give no Rule, so two Rules remain.
    const std::vector<Rule> rules = ReadRulesText("; the increment\n"
                                                  "\n"
                                                  "   \t\n"
                                                  "  ; indented comment\r\n"
                                                  "0,1##,###,R,0\r\n"
                                                  "1 0## 1## L 1"); // blanks separate fields too
    EXPECT_EQ(Texts(rules),
              (std::vector<std::vector<std::string>>{{"0", "1##", "###", "R", "0"}, {"1", "0##", "1##", "L", "1"}}));
    EXPECT_TRUE(ReadRulesText("").empty());
}

TEST(RulesText, ALineThatCannotBeReadIsNamed)
{
    using namespace std::string_literals;
    struct Case {
        std::string text;
        std::size_t line;
        const char* message;
    };
    const Case cases[] = {
        {"0,1##,###,R\n", 1, "line 1: 4 fields; a Rule has 5: State, Input, Output, Movement, New State"},
        {"; ok\n0,1##,###,R,0\n\n0,1##,###,R,0,9\n", 4,
         "line 4: 6 fields; a Rule has 5: State, Input, Output, Movement, New State"},
        {"x\n", 1, "line 1: 1 field; a Rule has 5: State, Input, Output, Movement, New State"},
        {"0,\"1##,###,R,0\n", 1, "line 1: a double quote is not closed"},
        {"0,1##,###,R,0\n\"1\r2\",1##,###,R,0\n", 2, "line 2: the State holds a line break"},
        {"0,\"1\r\",###,R,0\n", 1, "line 1: the Input holds a line break"},
        {"0,1##,###,R,0\n0,1\0#,###,R,0\n"s, 2, "line 2: a NUL byte"},
    };
    for (const Case& c : cases) {
        try {
            ReadRulesText(c.text);
            ADD_FAILURE() << "read: " << c.text;
        } catch (const RulesTextError& e) {
            // The number is checked apart from the message, since callers can take it from Line()
            // without parsing the text.
            EXPECT_EQ(e.Line(), c.line) << c.text;
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

} // namespace
} // namespace corvendel::files::test
