// Progress of a long save or open, and what a Cancel from it leaves.
#include "tests/files/FilesTestSupport.h"

#include <gtest/gtest.h>

namespace corvendel::files {
namespace {

using test::Bytes;
using test::FourFiles;
using test::SaveOldFiles;
using test::TempDir;

// A machine whose History is long enough for many reports of progress.
void LongMachine(Machine& m)
{
    m.Rules().Add("0", {"###", "1##", "N", "0"});
    constexpr int kSteps = 3'000'000;
    for (int i = 0; i < kSteps; ++i)
        m.History.PushPacked(0, "   ", 0);
}

struct Reports {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> seen;
    int cancelAt = -1; // the report that raises Cancelled
    Progress Take()
    {
        return [this](std::uint64_t done, std::uint64_t total) {
            seen.emplace_back(done, total);
            if (static_cast<int>(seen.size()) == cancelAt)
                throw Cancelled();
        };
    }
    bool Rising() const
    {
        for (std::size_t i = 1; i < seen.size(); ++i)
            if (seen[i].first < seen[i - 1].first || seen[i].second != seen[0].second)
                return false;
        return true;
    }
};

TEST(Progress, SaveAndOpenReportRisingCountsUpToTheirTotals)
{
    TempDir dir;
    Machine m;
    LongMachine(m);
    Reports save;
    SaveMachineFiles(dir / "m.tm", m, save.Take());
    ASSERT_GT(save.seen.size(), 5u);
    EXPECT_TRUE(save.Rising());
    EXPECT_EQ(save.seen.back().first, save.seen.back().second);
    EXPECT_EQ(save.seen.back().second, 3u * 100 + 2 + 3 + m.History.Size());

    Reports open;
    Machine loaded;
    ReadMachineFile(OpenMachineFiles(dir / "m.tm", loaded, open.Take()), loaded);
    EXPECT_EQ(loaded.History.Size(), m.History.Size());
    ASSERT_GT(open.seen.size(), 5u);
    EXPECT_TRUE(open.Rising());
    std::uint64_t bytes = 0;
    for (const char* suffix : {"", ".1", ".2", ".data"})
        bytes += std::filesystem::file_size(dir / ("m.tm" + std::string(suffix)));
    EXPECT_EQ(open.seen.back().second, bytes);
    EXPECT_LE(open.seen.back().first, bytes);
}

// A Cancel at any point of a save, in a Band file or in the History, leaves
// the four files as they were and no other file behind.
TEST(Progress, ACancelledSaveLeavesTheOldFilesExactlyAsTheyWere)
{
    TempDir dir;
    const std::vector<std::string> before = SaveOldFiles(dir / "m.tm");

    Machine m;
    m.Widen(400000); // Band files long enough to be cancelled in
    m.WriteCell(Track1, 0, "n");
    LongMachine(m);
    for (const int at : {1, 2, 4, 6}) {
        SCOPED_TRACE(at);
        Reports reports;
        reports.cancelAt = at;
        EXPECT_THROW(SaveMachineFiles(dir / "m.tm", m, reports.Take()), Cancelled);
        EXPECT_TRUE(FourFiles(dir / "m.tm") == before);
        EXPECT_EQ(dir.Names(), (std::vector<std::string>{"m.tm", "m.tm.1", "m.tm.2", "m.tm.data"}));
    }
}

// The last report of a save comes before any file is put in place, so a
// Cancel there keeps the four old files; after the placing is announced the
// save hears of no report and cannot be cancelled.
TEST(Progress, TheLastReportComesBeforeTheFilesArePutInPlace)
{
    TempDir dir;
    const std::vector<std::string> before = SaveOldFiles(dir / "m.tm");

    Machine m;
    m.WriteCell(Track1, 0, "n");
    LongMachine(m);
    std::vector<std::string> order;
    SaveMachineFiles(dir / "other.tm", m, [&](std::uint64_t done, std::uint64_t total) {
        order.push_back(done == total ? "last report" : "report");
    }, [&] { order.push_back("placing"); });
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order[order.size() - 2], "last report");
    EXPECT_EQ(order.back(), "placing");

    // A Cancel at the last report.
    const auto cancelAtLast = [](std::uint64_t done, std::uint64_t total) {
        if (done == total)
            throw Cancelled();
    };
    bool placed = false;
    EXPECT_THROW(SaveMachineFiles(dir / "m.tm", m, cancelAtLast, [&] { placed = true; }), Cancelled);
    EXPECT_FALSE(placed);
    EXPECT_TRUE(FourFiles(dir / "m.tm") == before);
}

TEST(Progress, ACancelledOpenRaisesCancelled)
{
    TempDir dir;
    Machine m;
    LongMachine(m);
    SaveMachineFiles(dir / "m.tm", m);
    for (const int at : {1, 3}) {
        Reports reports;
        reports.cancelAt = at;
        Machine loaded;
        EXPECT_THROW(ReadMachineFile(OpenMachineFiles(dir / "m.tm", loaded, reports.Take()), loaded), Cancelled);
    }
}

} // namespace
} // namespace corvendel::files
