#include "tools/ExampleMachines.h"

#include "bench/BusyBeaver.h"
#include "batch/TrackText.h"

namespace corvendel::tools {

using batch::WriteTrackText;

namespace {

// Adds one to the binary number on Track 1 (most significant digit in column
// 0). Column 0 is the left end of the Band, so the first step marks it with
// ">" on Track 2; the carry stops there. A carry out of the top digit means
// the number was all ones: the result is 1 followed by one more 0.
void BuildBinaryIncrement(Machine& m)
{
    AddRuleTexts(m.Rules(), {
        // 0: mark column 0 (an empty number becomes 1).
        {"0", "0##", "#>#", "R", "1"},
        {"0", "1##", "#>#", "R", "1"},
        {"0", " ##", "1##", "S", "0"},
        // 1: go right to the end of the number.
        {"1", " ##", "###", "L", "2"},
        {"1", "###", "###", "R", "1"},
        // 2: add one from the last digit leftwards.
        {"2", "1 #", "0##", "L", "2"},
        {"2", "0 #", "1##", "L", "4"},
        {"2", "0>#", "1 #", "S", "0"},
        {"2", "1>#", "1 #", "R", "3"},
        // 3: all ones were carried over: append a 0.
        {"3", " ##", "0##", "S", "0"},
        {"3", "###", "###", "R", "3"},
        // 4: go back to column 0 and clear its mark.
        {"4", "#>#", "# #", "S", "0"},
        {"4", "###", "###", "L", "4"},
    });
    WriteTrackText(m, Track1, "1011");
}

// Adds two unary numbers written as 111+11 on Track 1: the "+" becomes a 1
// and the last 1 is erased.
void BuildUnaryAddition(Machine& m)
{
    AddRuleTexts(m.Rules(), {
        {"0", "1##", "###", "R", "0"},
        {"0", "+##", "1##", "R", "1"},
        {"1", "1##", "###", "R", "1"},
        {"1", " ##", "###", "L", "2"},
        {"2", "1##", " ##", "S", "0"},
    });
    WriteTrackText(m, Track1, "111+11");
}

// Tells whether the word of a and b on Track 1 reads the same both ways and
// writes "yes" or "no" on the Data track from column 0. Track 2 marks the
// letters already matched: ">" the first (column 0, the left end), "x" the
// others. Each round marks the leftmost unmatched letter, carries it in the
// state to the rightmost unmatched one and compares. At the verdict the head
// goes to the end of the word and back to column 0, clearing the marks.
void BuildPalindrome(Machine& m)
{
    AddRuleTexts(m.Rules(), {
        // 0: the first letter; an empty word is a palindrome.
        {"0", "a #", "#>#", "R", "1"},
        {"0", "b #", "#>#", "R", "2"},
        {"0", "  #", "# y", "R", "9"},
        // 1, 2: carry an a (1) or a b (2) to the right end of the unmatched letters.
        {"1", "a #", "###", "R", "1"},
        {"1", "b #", "###", "R", "1"},
        {"1", "  #", "###", "L", "3"},
        {"1", "#x#", "###", "L", "3"},
        {"2", "a #", "###", "R", "2"},
        {"2", "b #", "###", "R", "2"},
        {"2", "  #", "###", "L", "4"},
        {"2", "#x#", "###", "L", "4"},
        // 3, 4: compare with the carried a (3) or b (4); a marked letter here
        // is the one just carried: the middle was reached.
        {"3", "a #", "#x#", "L", "5"},
        {"3", "b #", "###", "N", "11"},
        {"3", "#x#", "###", "N", "7"},
        {"3", "#>#", "###", "N", "7"},
        {"4", "b #", "#x#", "L", "5"},
        {"4", "a #", "###", "N", "11"},
        {"4", "#x#", "###", "N", "7"},
        {"4", "#>#", "###", "N", "7"},
        // 5: back left to the matched letters.
        {"5", "a #", "###", "L", "5"},
        {"5", "b #", "###", "L", "5"},
        {"5", "#x#", "###", "R", "6"},
        {"5", "#>#", "###", "R", "6"},
        // 6: the next round; all letters matched means a palindrome.
        {"6", "a #", "#x#", "R", "1"},
        {"6", "b #", "#x#", "R", "2"},
        {"6", "#x#", "###", "N", "7"},
        // 7, 8: yes: to the end of the word, then back left clearing the
        // marks, and "y" in column 0.
        {"7", "  #", "###", "L", "8"},
        {"7", "###", "###", "R", "7"},
        {"8", "#>#", "# y", "R", "9"},
        {"8", "###", "# #", "L", "8"},
        {"9", "###", "##e", "R", "10"},
        {"10", "###", "##s", "S", "0"},
        // 11, 12: no, the same way, and "n" in column 0.
        {"11", "  #", "###", "L", "12"},
        {"11", "###", "###", "R", "11"},
        {"12", "#>#", "# n", "R", "13"},
        {"12", "###", "# #", "L", "12"},
        {"13", "###", "##o", "S", "0"},
    });
    WriteTrackText(m, Track1, "abba");
}

// Adds the binary numbers on Track 1 and Track 2 (same length, most
// significant digit in column 0) and writes the sum on the Data track, one
// column holding a digit of each. The first step marks column 0 with ">" on
// the Data track; the head then adds from the right end leftwards, the carry
// in the state (2 none, 3 one). A carry out of column 0 makes the sum one
// digit longer: its digits are shifted right by one behind a leading 1.
void BuildBinaryAdder(Machine& m)
{
    AddRuleTexts(m.Rules(), {
        // 0: mark column 0.
        {"0", "0##", "##>", "R", "1"},
        {"0", "1##", "##>", "R", "1"},
        // 1: go right to the end of the numbers.
        {"1", " ##", "###", "L", "2"},
        {"1", "###", "###", "R", "1"},
        // 2: add without a carry.
        {"2", "00 ", "##0", "L", "2"},
        {"2", "01 ", "##1", "L", "2"},
        {"2", "10 ", "##1", "L", "2"},
        {"2", "11 ", "##0", "L", "3"},
        {"2", "00>", "##0", "S", "0"},
        {"2", "01>", "##1", "S", "0"},
        {"2", "10>", "##1", "S", "0"},
        {"2", "11>", "##0", "N", "5"},
        // 3: add with a carry.
        {"3", "00 ", "##1", "L", "2"},
        {"3", "01 ", "##0", "L", "3"},
        {"3", "10 ", "##0", "L", "3"},
        {"3", "11 ", "##1", "L", "3"},
        {"3", "00>", "##1", "S", "0"},
        {"3", "01>", "##0", "N", "5"},
        {"3", "10>", "##0", "N", "5"},
        {"3", "11>", "##1", "N", "5"},
        // 4, 5: shift the sum right, holding a 0 (4) or a 1 (5) to put down.
        {"4", "##0", "##0", "R", "4"},
        {"4", "##1", "##0", "R", "5"},
        {"4", "## ", "##0", "S", "0"},
        {"5", "##0", "##1", "R", "4"},
        {"5", "##1", "##1", "R", "5"},
        {"5", "## ", "##1", "S", "0"},
    });
    WriteTrackText(m, Track1, "1011");
    WriteTrackText(m, Track2, "0110");
}

// The 4-state busy beaver, mirrored to run rightwards: from a blank Band it
// halts after 107 steps with 13 ones. It reaches 3 columns left of its
// start, so the head starts in column 3.
void BuildBusyBeaver4(Machine& m)
{
    AddRuleTexts(m.Rules(), {
        {"0", " ##", "1##", "L", "1"},
        {"0", "1##", "1##", "R", "1"},
        {"1", " ##", "1##", "R", "0"},
        {"1", "1##", " ##", "R", "2"},
        {"2", " ##", "1##", "S", "0"},
        {"2", "1##", "1##", "R", "3"},
        {"3", " ##", "1##", "L", "3"},
        {"3", "1##", " ##", "L", "0"},
    });
    m.HeadPos = 3;
}

// A case of Track 1's input; the others blank.
files::TestCase Case(const char* name, const char* track1, const char* track2, const char* data)
{
    files::TestCase c;
    c.Name = name;
    c.Input[Track1] = track1;
    c.Input[Track2] = track2;
    c.Expect[DataTrack] = data;
    return c;
}

// The palindrome's verdicts, the empty word and single letters included.
files::TestCases PalindromeCases()
{
    return {Case("abba", "abba", "", "yes"), Case("abab", "abab", "", "no"), Case("empty", "", "", "yes"),
            Case("a", "a", "", "yes"), Case("aab", "aab", "", "no"), Case("babab", "babab", "", "yes")};
}

// Sums with and without a carry out of the top digit.
files::TestCases AdderCases()
{
    return {Case("1011 + 0110", "1011", "0110", "10001"), Case("0 + 0", "0", "0", "0"),
            Case("1 + 1", "1", "1", "10"), Case("0101 + 0011", "0101", "0011", "1000"),
            Case("carry out", "1111", "0001", "10000")};
}

// The mirrored 5-state champion: 47,176,870 steps, 4,098 ones.
void BuildBusyBeaver5(Machine& m)
{
    bench::AddChampionRules(m);
    m.HeadPos = bench::kChampionStart;
}

constexpr ExampleMachine kExamples[] = {
    {"binary-increment", BuildBinaryIncrement},
    {"unary-addition", BuildUnaryAddition},
    {"palindrome", BuildPalindrome, PalindromeCases},
    {"binary-adder", BuildBinaryAdder, AdderCases},
    {"busy-beaver-4", BuildBusyBeaver4},
    {"busy-beaver-5", BuildBusyBeaver5},
};

} // namespace

std::span<const ExampleMachine> ExampleMachines()
{
    return kExamples;
}

} // namespace corvendel::tools
