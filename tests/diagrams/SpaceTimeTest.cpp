#include "core/Machine.h"
#include "diagrams/RunCopy.h"
#include "diagrams/SpaceTime.h"
#include "diagrams/SpaceTimePng.h"
#include "files/MachineFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

TEST(SpaceTime, DownsamplingMarksExactlyThePixelsOfEveryColumnTheHeadVisitedInEachRow)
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
        std::vector<std::set<int>> expected(static_cast<std::size_t>(c.height));
        for (std::int64_t t = c.first; t <= last; ++t) {
            const std::int64_t y = (t - c.first) * c.height / times;
            ASSERT_GE(heads[t], p.firstColumn);
            ASSERT_LE(heads[t], p.lastColumn);
            expected[y].insert(static_cast<int>((heads[t] - p.firstColumn) * c.width / columns));
        }
        for (int y = 0; y < c.height; ++y) {
            std::set<int> marked;
            for (int x = 0; x < c.width; ++x)
                if (p.At(x, y) & kHeadFlag)
                    marked.insert(x);
            ASSERT_EQ(marked, expected[y]) << "row " << y;
            // A row tells the last time it gathers.
            const std::int64_t lastOfRow = c.first + ((y + 1) * times + c.height - 1) / c.height - 1;
            EXPECT_EQ(p.rows[y].time, lastOfRow);
            EXPECT_EQ(p.rows[y].head, heads[lastOfRow]);
        }
    }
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
    EXPECT_EQ(after.codes, before.codes);
    EXPECT_EQ(after.firstColumn, before.firstColumn);
    EXPECT_EQ(after.lastColumn, before.lastColumn);
    EXPECT_EQ(zoomed.codes, before.codes);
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
    EXPECT_NE(std::count(opened.codes.begin(), opened.codes.end(), kBlankCode), 400);
    const SpaceTimePicture run = Draw(ran, Request(40, 100));
    EXPECT_EQ(run.lastTime, static_cast<std::int64_t>(ran.History.Size()));
    // From the band as it was opened to the band as the run left it.
    EXPECT_EQ(run.rows.front().time, 0);
    EXPECT_EQ(run.rows.back().time, run.lastTime);
    EXPECT_EQ(run.rows.back().head, ran.HeadPos);
}

TEST(SpaceTime, ACopyOfTheRunDrawsThePictureOfTheMachineOnEveryTrack)
{
    Machine m;
    LoadChampion(m, 5000);
    // Entries only a file brings in: large and negative states, a move of
    // two, symbols of one byte and of none.
    m.History.Push(1000, "a", 2);
    m.History.Push(-7, "", 0);
    m.History.Push(31, "xyz", -1);
    m.HeadPos += 1;
    for (int track = Track1; track <= DataTrack; ++track) {
        SCOPED_TRACE(track);
        const auto copy = RunCopy::Of(m, track);
        EXPECT_EQ(copy->Size(), m.History.Size());
        // The whole run, and its last four times a time to two rows.
        const std::int64_t steps = static_cast<std::int64_t>(m.History.Size());
        for (SpaceTimeRequest request : {Request(70, 40), Request(20, 8, steps - 3)}) {
            request.track = track;
            SpaceTimePicture fromCopy;
            ASSERT_TRUE(DrawSpaceTime(*copy, copy->GetBand(), copy->HeadPos(), copy->State(), request, fromCopy));
            const SpaceTimePicture fromMachine = Draw(m, request);
            EXPECT_EQ(fromCopy.codes, fromMachine.codes);
            EXPECT_EQ(fromCopy.symbols, fromMachine.symbols);
            ASSERT_EQ(fromCopy.rows.size(), fromMachine.rows.size());
            for (std::size_t y = 0; y < fromCopy.rows.size(); ++y) {
                EXPECT_EQ(fromCopy.rows[y].time, fromMachine.rows[y].time);
                EXPECT_EQ(fromCopy.rows[y].state, fromMachine.rows[y].state);
                EXPECT_EQ(fromCopy.rows[y].head, fromMachine.rows[y].head);
            }
            if (request.firstTime > 0) {
                // The states before the odd entries' steps, two rows each.
                EXPECT_EQ(fromCopy.rows[0].state, 1000);
                EXPECT_EQ(fromCopy.rows[2].state, -7);
                EXPECT_EQ(fromCopy.rows[4].state, 31);
                EXPECT_EQ(fromCopy.rows[6].state, m.State);
            }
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
    EXPECT_NE(bytes.find("head #d62728\n\" \" #ffffff\n\"1\" #1f77b4\n\"2\" #2ca02c"), std::string::npos);
    try {
        WriteSpaceTimePng("/nonexistent-folder/x.png", m, 30, 20);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Cannot create file /nonexistent-folder/x.png");
    }
}

} // namespace
} // namespace corvendel::diagrams
