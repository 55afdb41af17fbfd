#include "core/Machine.h"
#include "core/RunSnapshot.h"
#include "diagrams/SpaceTime.h"
#include "diagrams/SpaceTimePng.h"
#include "files/MachineFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace corvendel::diagrams {
namespace {

SpaceTimePicture Draw(const Machine& m, const SpaceTimeRequest& request)
{
    SpaceTimePicture picture;
    EXPECT_TRUE(DrawSpaceTime(m.History, m.GetBand(), m.HeadPos, m.State, request, picture));
    return picture;
}

SpaceTimeRequest Request(int width, int height, std::int64_t first = 0, std::int64_t last = -1)
{
    SpaceTimeRequest request;
    request.width = width;
    request.height = height;
    request.firstTime = first;
    request.lastTime = last;
    return request;
}

// A plain-text PPM image (P3), comments allowed.
RgbImage ReadPpm(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream words;
    for (std::string line; std::getline(in, line);)
        words << line.substr(0, line.find('#')) << '\n';
    std::string magic;
    int maxValue = 0;
    RgbImage image;
    words >> magic >> image.width >> image.height >> maxValue;
    EXPECT_EQ(magic, "P3");
    for (int value; words >> value;)
        image.pixels.push_back(static_cast<std::uint8_t>(value));
    EXPECT_EQ(image.pixels.size(), static_cast<std::size_t>(image.width) * image.height * 3);
    return image;
}

// Writes "1", "2", "1" from column 0 on, turning back on the third step.
void RunThreeSteps(Machine& m)
{
    AddRuleTexts(m.Rules(), {
                                {"0", "###", "1##", "R", "1"},
                                {"1", "###", "2##", "R", "2"},
                                {"2", "###", "1##", "L", "3"},
                            });
    for (int i = 0; i < 3; ++i)
        m.Step();
}

std::string TempPath(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / ("corvendel-" + std::to_string(::getpid()) + "-" + name))
        .string();
}

TEST(SpaceTime, ThreeStepsDrawnAsTheFixtureShowsPixelForPixel)
{
    Machine m;
    RunThreeSteps(m);
    const SpaceTimePicture picture = Draw(m, Request(12, 8));
    EXPECT_EQ(picture.firstColumn, 0);
    EXPECT_EQ(picture.lastColumn, 2);
    EXPECT_EQ(picture.symbols, (std::vector<std::string>{" ", "1", "2"}));

    const std::string path = TempPath("three-steps.png");
    WriteSpaceTimePng(path, picture);
    const RgbImage written = ReadPng(path);
    std::filesystem::remove(path);
    const RgbImage fixture = ReadPpm(CORVENDEL_DIAGRAMS_DATA "/three-steps.ppm");
    ASSERT_EQ(written.width, fixture.width);
    ASSERT_EQ(written.height, fixture.height);
    for (int y = 0; y < fixture.height; ++y)
        for (int x = 0; x < fixture.width; ++x)
            for (int c = 0; c < 3; ++c) {
                const std::size_t i = (static_cast<std::size_t>(y) * fixture.width + x) * 3 + c;
                ASSERT_EQ(written.pixels[i], fixture.pixels[i]) << "pixel " << x << "," << y;
            }

    // Two rows a time: what hovering over each row tells.
    const std::vector<std::array<std::int64_t, 3>> rows = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 1}};
    for (int y = 0; y < 8; ++y) {
        const SpaceTimeRow& row = picture.rows[static_cast<std::size_t>(y)];
        EXPECT_EQ(row.time, rows[y / 2][0]) << y;
        EXPECT_EQ(row.state, rows[y / 2][1]) << y;
        EXPECT_EQ(row.head, rows[y / 2][2]) << y;
    }
}

// Colours mixed channel by channel in proportion to their numbers.
std::uint32_t Mix(const std::vector<std::pair<std::uint32_t, int>>& parts)
{
    int total = 0;
    for (const auto& part : parts)
        total += part.second;
    std::uint32_t mixed = 0;
    for (const int shift : {16, 8, 0}) {
        int sum = 0;
        for (const auto& [colour, n] : parts)
            sum += static_cast<int>(colour >> shift & 0xff) * n;
        mixed |= static_cast<std::uint32_t>((2 * sum + total) / (2 * total)) << shift;
    }
    return mixed;
}

TEST(SpaceTime, APixelOfSeveralCellsMixesTheirColoursAndEmptyCellsHaveTheirOwn)
{
    // Columns 0 to 11: "1" "1" "1" " " "2" "2" "" "" "1" " " " " "2", the
    // head at column 0; no History, so one time.
    Machine m;
    const std::vector<std::string> cells = {"1", "1", "1", " ", "2", "2", "", "", "1", " ", " ", "2"};
    for (std::size_t c = 0; c < cells.size(); ++c)
        m.WriteCell(Track1, static_cast<std::int32_t>(c), cells[c]);
    SpaceTimeRequest request = Request(4, 1);
    const SpaceTimePicture p = Draw(m, request);
    ASSERT_EQ(p.symbols, (std::vector<std::string>{" ", "", "1", "2"}));
    // Blank white, empty cells a grey of their own, the symbols from the
    // first colour on: none of them the head's.
    const std::uint32_t blank = kBlankColour, empty = kEmptyColour, one = SymbolColour(0), two = SymbolColour(1);
    EXPECT_EQ(p.colours, (std::vector<std::uint32_t>{blank, empty, one, two}));
    for (const std::uint32_t colour : p.colours)
        EXPECT_NE(colour, kHeadColour);
    EXPECT_EQ(std::set<std::uint32_t>(p.colours.begin(), p.colours.end()).size(), p.colours.size());
    ASSERT_EQ(p.lastColumn, 11);
    const std::vector<std::uint32_t> expected = {
        one,                         // "1" "1" "1"
        Mix({{blank, 1}, {two, 2}}), // " " "2" "2"
        Mix({{empty, 2}, {one, 1}}), // "" "" "1"
        Mix({{blank, 2}, {two, 1}}), // " " " " "2"
    };
    EXPECT_EQ(p.band, expected);
    // The head spent the one time at the first pixel: opaque there, in
    // its own colour; hidden, the band shows alone.
    EXPECT_EQ(p.head, (std::vector<std::uint8_t>{255, 0, 0, 0}));
    const std::vector<std::uint8_t> shown = ToRgb(p);
    EXPECT_EQ((std::vector<std::uint8_t>(shown.begin(), shown.begin() + 3)),
              (std::vector<std::uint8_t>{0xd6, 0x27, 0x28}));
    const std::vector<std::uint8_t> hidden = ToRgb(p, false);
    for (std::size_t x = 0; x < expected.size(); ++x)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(hidden[x * 3 + c], expected[x] >> (16 - 8 * c) & 0xff) << x;

    // One cell a pixel or more: each pixel its cell's colour, the empty
    // cells too.
    const SpaceTimePicture wide = Draw(m, Request(24, 1));
    for (int x = 0; x < 24; ++x) {
        const std::string& cell = cells[static_cast<std::size_t>(x / 2)];
        const auto code = std::find(wide.symbols.begin(), wide.symbols.end(), cell) - wide.symbols.begin();
        EXPECT_EQ(wide.BandAt(x, 0), wide.colours[static_cast<std::size_t>(code)]) << x;
    }
}

// The 5-state champion from the examples, run a while: a head that sweeps
// to and fro over a widening band.
void LoadChampion(Machine& m, std::int64_t steps)
{
    files::ReadMachineFile(files::OpenMachineFiles(CORVENDEL_EXAMPLES "/busy-beaver-5.tm", m), m);
    m.StepMany(steps);
    ASSERT_EQ(m.History.Size(), static_cast<std::size_t>(steps));
}

// The head's column at every time, found by stepping a second machine
// forward one step at a time.
std::vector<std::int32_t> HeadsByTime(std::int64_t steps)
{
    Machine m;
    files::ReadMachineFile(files::OpenMachineFiles(CORVENDEL_EXAMPLES "/busy-beaver-5.tm", m), m);
    std::vector<std::int32_t> heads{m.HeadPos};
    for (std::int64_t t = 0; t < steps; ++t) {
        m.Step();
        heads.push_back(m.HeadPos);
    }
    return heads;
}

TEST(SpaceTime, TheHeadLayerHoldsItsShareOfEachRowsTimesAtEveryPixelItVisited)
{
    constexpr std::int64_t kSteps = 30000;
    Machine m;
    LoadChampion(m, kSteps);
    const std::vector<std::int32_t> heads = HeadsByTime(kSteps);
    struct Case {
        int width, height;
        std::int64_t first, last;
    };
    for (const Case c : {Case{37, 23, 0, -1}, Case{10, 1, 0, -1}, Case{100, 50, 1000, 5000}, Case{3, 7, 29000, 29999},
                         Case{64, 1000, 0, 9999}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " " << c.first << ".." << c.last);
        const SpaceTimePicture p = Draw(m, Request(c.width, c.height, c.first, c.last));
        const std::int64_t last = c.last < 0 ? kSteps : c.last;
        const std::int64_t times = last - c.first + 1;
        ASSERT_GE(times, c.height);
        const std::int64_t columns = std::int64_t{p.lastColumn} - p.firstColumn + 1;
        ASSERT_GE(columns, c.width);
        // The times of each row the head spent at each pixel.
        std::vector<std::map<int, std::int64_t>> expected(static_cast<std::size_t>(c.height));
        for (std::int64_t t = c.first; t <= last; ++t) {
            const std::int64_t y = (t - c.first) * c.height / times;
            ASSERT_GE(heads[t], p.firstColumn);
            ASSERT_LE(heads[t], p.lastColumn);
            ++expected[y][static_cast<int>((heads[t] - p.firstColumn) * c.width / columns)];
        }
        for (int y = 0; y < c.height; ++y) {
            std::int64_t rowTimes = 0;
            for (const auto& [x, n] : expected[y])
                rowTimes += n;
            for (int x = 0; x < c.width; ++x) {
                const auto it = expected[y].find(x);
                const std::int64_t n = it == expected[y].end() ? 0 : it->second;
                // Twice the cube root of its share of the row's times, rounded
                // up: opaque for a head that stays, never 0 where it was.
                const double share = static_cast<double>(n) / static_cast<double>(rowTimes);
                const int opacity = n == 0 ? 0 : std::min(255, static_cast<int>(std::ceil(2 * 255 * std::cbrt(share))));
                ASSERT_EQ(p.HeadAt(x, y), opacity) << "row " << y << " pixel " << x;
                if (rowTimes == 1)
                    ASSERT_EQ(p.HeadAt(x, y), n == 1 ? 255 : 0);
            }
            // A row tells the last time it gathers.
            const std::int64_t lastOfRow = c.first + ((y + 1) * times + c.height - 1) / c.height - 1;
            EXPECT_EQ(p.rows[y].time, lastOfRow);
            EXPECT_EQ(p.rows[y].head, heads[lastOfRow]);
        }
    }
}

// The pixels of one row drawn in the head's colour, first to last; fails
// the test unless they are one unbroken run.
std::pair<int, int> RedRun(const std::vector<std::uint8_t>& rgb, int width, int y)
{
    int first = -1, last = -1;
    for (int x = 0; x < width; ++x) {
        const std::uint8_t* pixel = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        const std::uint32_t colour = std::uint32_t{pixel[0]} << 16 | std::uint32_t{pixel[1]} << 8 | pixel[2];
        if (colour != kHeadColour)
            continue;
        EXPECT_TRUE(last < 0 || last == x - 1) << "row " << y << " breaks at " << x;
        if (first < 0)
            first = x;
        last = x;
    }
    return {first, last};
}

TEST(SpaceTime, TheHeadsPathIsOneLineThroughWhereTheHeadStoodAtEachRowsLastTime)
{
    constexpr std::int64_t kSteps = 2000000;
    Machine m;
    LoadChampion(m, kSteps);
    const std::vector<std::int32_t> heads = HeadsByTime(kSteps);
    struct Case {
        int width, height;
        std::int64_t first, last;
        bool wideCells; // fewer cells than pixels
    };
    // Rows of many times and pixels of many cells; rows of one time, with
    // cells sharing pixels and with cells wider than pixels.
    for (const Case c : {Case{100, 100, 0, -1, false}, Case{64, 1000, 0, 9999, false},
                         Case{37, 23, 500000, 1500000, false}, Case{2000, 50, 0, 999, true},
                         Case{50, 1000, 20000, 20999, false}, Case{600, 100, 0, 99, true}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " " << c.first << ".." << c.last);
        const SpaceTimePicture p = Draw(m, Request(c.width, c.height, c.first, c.last));
        const std::int64_t last = c.last < 0 ? kSteps : c.last;
        const std::int64_t times = last - c.first + 1;
        const std::int64_t columns = std::int64_t{p.lastColumn} - p.firstColumn + 1;
        ASSERT_EQ(columns < c.width, c.wideCells);
        const bool oneTimeARow = times == c.height;
        const std::vector<std::uint8_t> rgb = ToRgb(p);
        std::pair<int, int> above{-1, -1}, headAbove{-1, -1};
        for (int y = 0; y < c.height; ++y) {
            const std::int64_t lastOfRow = c.first + ((y + 1) * times + c.height - 1) / c.height - 1;
            const std::int32_t head = heads[static_cast<std::size_t>(lastOfRow)];
            // Where the head stood: its pixel, or with cells wider than
            // pixels, the pixels its mark takes in its cell.
            std::pair<int, int> here;
            if (columns >= c.width) {
                const int x = static_cast<int>((head - p.firstColumn) * c.width / columns);
                here = {x, x};
            } else {
                here = {c.width, -1};
                for (int x = 0; x < c.width; ++x)
                    if (p.ColumnAt(x) == head && p.HeadAt(x, y) > 0)
                        here = {std::min(here.first, x), std::max(here.second, x)};
                ASSERT_LE(here.first, here.second) << "row " << y;
            }
            // A row of one time: the head's mark is there alone.
            if (oneTimeARow)
                for (int x = 0; x < c.width; ++x)
                    ASSERT_EQ(p.HeadAt(x, y) > 0, x >= here.first && x <= here.second) << "row " << y << " " << x;
            // The path runs from there to where the head stood at the row
            // above's time, and meets the row above by a side.
            const std::pair<int, int> run = RedRun(rgb, c.width, y);
            const std::pair<int, int> joined =
                y == 0 ? here : std::pair{std::min(here.first, headAbove.first), std::max(here.second, headAbove.second)};
            ASSERT_EQ(run, joined) << "row " << y << " head " << head;
            if (y > 0)
                ASSERT_TRUE(run.first <= above.second && run.second >= above.first) << "row " << y;
            // Where the head stays, the path is where it was.
            if (oneTimeARow && here == headAbove)
                ASSERT_EQ(run, here) << "row " << y;
            above = run;
            headAbove = here;
        }
        // Hidden, neither the path nor the tint shows.
        const std::vector<std::uint8_t> band = ToRgb(p, false);
        for (int y = 0; y < c.height; ++y)
            ASSERT_EQ(RedRun(band, c.width, y), (std::pair{-1, -1}));
    }
}

TEST(SpaceTime, TheHeadsColoursAreTheirOwn)
{
    // The path's red and the tint of the head's time against each other
    // and against every colour the band can take.
    std::vector<std::uint32_t> band = {kBlankColour, kEmptyColour};
    for (std::size_t index = 0; index < kMaxSymbols; ++index)
        band.push_back(SymbolColour(index));
    EXPECT_NE(kHeadColour, kHeadTimeColour);
    for (const std::uint32_t colour : band) {
        EXPECT_NE(colour, kHeadColour) << std::hex << colour;
        EXPECT_NE(colour, kHeadTimeColour) << std::hex << colour;
    }
}

TEST(SpaceTime, ALongRunShowsTheTapesTextureAndTheHeadsPathApart)
{
    // Late in a long run of the champion, one cell in three holds "1" where
    // the head's sweeps have passed: at ten cells or more a pixel that is a
    // tint between blank and "1", not either.
    Machine m;
    LoadChampion(m, 2000000);
    const SpaceTimePicture p = Draw(m, Request(100, 100));
    ASSERT_GE(std::int64_t{p.lastColumn} - p.firstColumn + 1, 1000);
    ASSERT_EQ(p.symbols, (std::vector<std::string>{" ", "1"}));
    const std::uint32_t one = p.colours[1];
    // Each row's head is one unbroken stretch of pixels, and meets the
    // next row's: one path from the top to the bottom.
    std::pair<int, int> above{-1, -1};
    int tinted = 0;
    for (int y = 0; y < p.height; ++y) {
        int from = -1, to = -1;
        for (int x = 0; x < p.width; ++x)
            if (p.HeadAt(x, y) > 0) {
                if (from < 0)
                    from = x;
                ASSERT_TRUE(to < 0 || to == x - 1) << "row " << y << " breaks at " << x;
                to = x;
            }
        ASSERT_GE(from, 0) << y;
        if (y > 0)
            EXPECT_TRUE(from <= above.second + 1 && to >= above.first - 1) << "row " << y;
        above = {from, to};
        // Left of the head's stretch in the last rows: the pattern it left.
        if (y >= 90)
            for (int x = 0; x < from; ++x) {
                EXPECT_NE(p.BandAt(x, y), kBlankColour) << x << "," << y;
                EXPECT_NE(p.BandAt(x, y), one) << x << "," << y;
                ++tinted;
            }
    }
    EXPECT_GE(tinted, 50);
}

TEST(SpaceTime, AfterStepBackThePictureIsThatOfTheShorterRunAndAZoomShowsTheSame)
{
    Machine shorter;
    LoadChampion(shorter, 200);
    Machine longer;
    LoadChampion(longer, 300);
    const SpaceTimePicture zoomed = Draw(longer, Request(90, 70, 0, 200));
    for (int i = 0; i < 100; ++i)
        longer.StepBack();
    const SpaceTimePicture before = Draw(shorter, Request(90, 70));
    const SpaceTimePicture after = Draw(longer, Request(90, 70));
    EXPECT_EQ(after.band, before.band);
    EXPECT_EQ(after.head, before.head);
    EXPECT_EQ(after.firstColumn, before.firstColumn);
    EXPECT_EQ(after.lastColumn, before.lastColumn);
    EXPECT_EQ(zoomed.band, before.band);
    EXPECT_EQ(zoomed.head, before.head);
    EXPECT_EQ(zoomed.lastTime, 200);
}

TEST(SpaceTime, AMachineJustOpenedShowsItsBandAndTheWholeHistory)
{
    Machine m;
    files::ReadMachineFile(files::OpenMachineFiles(CORVENDEL_EXAMPLES "/binary-adder.tm", m), m);
    Machine ran;
    files::ReadMachineFile(files::OpenMachineFiles(CORVENDEL_EXAMPLES "/binary-adder.tm", ran), ran);
    ran.StepMany(1000);
    // The sample holds no History: its picture is one time, its band.
    const SpaceTimePicture opened = Draw(m, Request(40, 10));
    EXPECT_EQ(opened.lastTime, 0);
    EXPECT_NE(std::count(opened.band.begin(), opened.band.end(), kBlankColour), 400);
    const SpaceTimePicture run = Draw(ran, Request(40, 100));
    EXPECT_EQ(run.lastTime, static_cast<std::int64_t>(ran.History.Size()));
    // From the band as it was opened to the band as the run left it.
    EXPECT_EQ(run.rows.front().time, 0);
    EXPECT_EQ(run.rows.back().time, run.lastTime);
    EXPECT_EQ(run.rows.back().head, ran.HeadPos);
}

TEST(SpaceTime, ASnapshotDrawsThePictureOfTheMachineAsItStoodOnEveryTrack)
{
    Machine m;
    LoadChampion(m, 5000);
    // Entries only a file brings in: large and negative states, a move of
    // two, symbols of one byte and of none.
    m.History.Push(1000, "a", 2);
    m.History.Push(-7, "", 0);
    m.History.Push(31, "xyz", -1);
    m.HeadPos += 1;
    const auto snapshot = RunSnapshot::Of(m);
    const std::int32_t stateThen = m.State;
    EXPECT_EQ(snapshot->History.Size(), m.History.Size());
    // The whole run, and its last four times a time to two rows.
    const std::int64_t steps = static_cast<std::int64_t>(m.History.Size());
    std::vector<std::pair<SpaceTimeRequest, SpaceTimePicture>> expected;
    for (int track = Track1; track <= DataTrack; ++track)
        for (SpaceTimeRequest request : {Request(70, 40), Request(20, 8, steps - 3)}) {
            request.track = track;
            expected.emplace_back(request, Draw(m, request));
        }
    // The machine goes on: the snapshot keeps the run as it stood.
    m.History.Pop();
    m.History.Pop();
    m.HeadPos = 0;
    m.WriteCell(Track1, 0, "q");
    m.StepMany(20000);
    for (const auto& [request, fromMachine] : expected) {
        SCOPED_TRACE(request.track);
        SpaceTimePicture fromSnapshot;
        ASSERT_TRUE(DrawSpaceTime(snapshot->History, snapshot->Cells, snapshot->HeadPos, snapshot->State, request,
                                  fromSnapshot));
        EXPECT_EQ(fromSnapshot.band, fromMachine.band);
        EXPECT_EQ(fromSnapshot.head, fromMachine.head);
        EXPECT_EQ(fromSnapshot.symbols, fromMachine.symbols);
        EXPECT_EQ(fromSnapshot.colours, fromMachine.colours);
        ASSERT_EQ(fromSnapshot.rows.size(), fromMachine.rows.size());
        for (std::size_t y = 0; y < fromSnapshot.rows.size(); ++y) {
            EXPECT_EQ(fromSnapshot.rows[y].time, fromMachine.rows[y].time);
            EXPECT_EQ(fromSnapshot.rows[y].state, fromMachine.rows[y].state);
            EXPECT_EQ(fromSnapshot.rows[y].head, fromMachine.rows[y].head);
        }
        if (request.firstTime > 0) {
            // The states before the odd entries' steps, two rows each.
            EXPECT_EQ(fromSnapshot.rows[0].state, 1000);
            EXPECT_EQ(fromSnapshot.rows[2].state, -7);
            EXPECT_EQ(fromSnapshot.rows[4].state, 31);
            EXPECT_EQ(fromSnapshot.rows[6].state, stateThen);
        }
    }
}

TEST(SpaceTime, ProgressCanAbandonALongDrawing)
{
    Machine m;
    LoadChampion(m, 300000);
    SpaceTimePicture picture;
    std::vector<double> told;
    const bool done = DrawSpaceTime(m.History, m.GetBand(), m.HeadPos, m.State, Request(50, 50), picture,
                                    [&](double share) {
                                        told.push_back(share);
                                        return told.size() < 3;
                                    });
    EXPECT_FALSE(done);
    ASSERT_EQ(told.size(), 3u);
    EXPECT_LT(told[0], told[1]);
    EXPECT_LT(told[2], 1.0);
}

TEST(SpaceTime, AHistoryLeadingOffTheBandRaisesAsStepBackWould)
{
    Machine m;
    m.History.Push(0, "   ", 1); // the head at column 0 came from column -1
    SpaceTimePicture picture;
    try {
        DrawSpaceTime(m.History, m.GetBand(), m.HeadPos, m.State, Request(10, 10), picture);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), kGridIndexOutOfRange);
    }
}

TEST(SpaceTime, ThePngSaysWhatItShows)
{
    Machine m;
    RunThreeSteps(m);
    const std::string path = TempPath("legend.png");
    WriteSpaceTimePng(path, m, 30, 20);
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::remove(path);
    EXPECT_NE(bytes.find("Space-time diagram: steps 0 to 3, columns 0 to 2, Track 1"), std::string::npos);
    EXPECT_NE(bytes.find("head #d62728\nhead's time in a pixel #ffc000\n\" \" #ffffff\n\"1\" #1f77b4\n\"2\" #2ca02c"),
              std::string::npos);
    EXPECT_NE(bytes.find("the head's path, where it stood at each row's last step, joined row to row"),
              std::string::npos);
    try {
        WriteSpaceTimePng("/nonexistent-folder/x.png", m, 30, 20);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Cannot create file /nonexistent-folder/x.png");
    }
}

} // namespace
} // namespace corvendel::diagrams
