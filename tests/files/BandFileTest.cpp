/*
 * Checks that a Band file holds one cell per line, in both directions. Reading fills one Track
 * from fixtures with various line ends and lengths, widens the Band when there are more lines than
 * columns, and leaves the other Tracks alone. Writing is compared byte by byte with the expected
 * text.
 */
#include "tests/files/FilesTestSupport.h"

#include "files/BandFile.h"

namespace corvendel::files::test {
namespace {

struct BandCase {
    const char* file;
    std::int32_t width;
    std::vector<std::string> head; // the first cells of Track 2
    std::int32_t emptyFrom;        // first column left empty
};

TEST(BandFile, ReadsLinesIntoOneTrack)
{
    const BandCase cases[] = {
        {"band-crlf.txt", 100, {"a", "b", " ", "c"}, 4},
        {"band-lf.txt", 100, {"a", "b", " ", "c"}, 4},
        {"band-cr.txt", 100, {"a", "b", " ", "c"}, 4},
        {"band-lf-cr.txt", 100, {"a", " ", "b", " ", "c"}, 5},
        {"band-no-last-line-end.txt", 100, {"a", "b", " ", "c"}, 4},
        {"band-nul.txt", 100, {"a", "b"}, 2},
        {"band-40.txt", 100, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0"}, 40},
        {"band-empty.txt", 100, {}, 0},
        {"band-long-cells.txt", 100, {"abc", " ", "x y"}, 3},
        {"band-250.txt", 250, {"A", "B", "C"}, 250},
    };
    for (const BandCase& c : cases) {
        SCOPED_TRACE(c.file);
        Machine m;
        // Old content in the last column. In the files of fewer than 100 lines it must be gone
        // afterwards, as that column is then expected to be empty.
        m.WriteCell(Track2, 99, "z");
        std::FILE* f = std::fopen(Fixture(c.file).c_str(), "rb");
        ASSERT_NE(f, nullptr);
        ReadBandFile(f, c.file, m, Track2);
        std::fclose(f);

        ASSERT_EQ(m.Width(), c.width);
        const std::vector<std::string> cells = Cells(m, Track2);
        EXPECT_EQ(std::vector<std::string>(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(c.head.size())),
                  c.head);
        // Columns past the last line hold "", not the " " of a blank cell. For band-250.txt the
        // start equals the width, so nothing is checked here.
        for (std::int32_t k = c.emptyFrom; k < c.width; ++k)
            ASSERT_EQ(cells[static_cast<std::size_t>(k)], "") << k;
        // The other Tracks keep their cells and gain blanks.
        EXPECT_EQ(Cells(m, Track1), std::vector<std::string>(static_cast<std::size_t>(c.width), " "));
    }
}

TEST(BandFile, WritesEachCellUnchangedOnItsLine)
{
    Machine m;
    m.WriteCell(Track1, 0, "x");
    m.WriteCell(Track1, 1, "");
    m.WriteCell(Track1, 2, "a\"b c");
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    {
        OutputBuffer out(f);
        WriteBandFile(out, m.GetBand()[Track1]);
        // Passes the buffered bytes on to the FILE, which is rewound and read next.
        out.Flush();
    }
    std::rewind(f);
    std::string bytes(1000, '\0');
    // The room suffices: 3 + 2 + 7 bytes for the first three lines and 97 times 3 for the blanks
    // make 303.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    std::string expected = "x\r\n\r\na\"b c\r\n";
    for (int k = 3; k < 100; ++k)
        expected += " \r\n";
    EXPECT_EQ(bytes, expected);
}

} // namespace
} // namespace corvendel::files::test
