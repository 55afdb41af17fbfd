// Every fixture, whatever it was made for, goes through both readers: each
// either reads it or raises an Error, and nothing else happens.
#include "tests/files/FilesTestSupport.h"

#include "core/Error.h"
#include "files/BandFile.h"

namespace corvendel::files::test {
namespace {

TEST(SeedCorpus, EveryFixtureThroughBothReaders)
{
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(DataDir())) {
        if (!entry.is_regular_file())
            continue;
        const std::string path = entry.path().string();
        SCOPED_TRACE(path);
        ++files;

        Machine band;
        std::FILE* f = std::fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        EXPECT_NO_THROW(ReadBandFile(f, path, band, DataTrack));
        std::fclose(f);
        EXPECT_GE(band.Width(), kInitialWidth);

        Machine machine;
        try {
            ReadMachineFileAt(path, machine);
            EXPECT_TRUE(machine.HeadPos >= 0 && machine.HeadPos < machine.Width());
        } catch (const Error&) {
        }
    }
    EXPECT_GT(files, 20);
}

} // namespace
} // namespace corvendel::files::test
