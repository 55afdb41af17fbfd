// Fuzz target over the two readers. Each input is read as a Band file and
// as a Machine file. Beyond not crashing, whatever a reader accepts must
// survive writing and reading again unchanged.
#include "core/Error.h"
#include "core/Machine.h"
#include "files/BandFile.h"
#include "files/MachineFileWriter.h"
#include "files/MachineFiles.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace corvendel;
using namespace corvendel::files;

namespace {

using fuzz::Check;
using fuzz::Reading;
using fuzz::Written;

std::vector<std::string> Cells(const Machine& m, int track)
{
    std::vector<std::string> cells;
    for (std::int32_t c = 0; c < m.Width(); ++c)
        cells.emplace_back(m.ReadCell(track, c));
    return cells;
}

void BandFileProperty(const std::string& input)
{
    Machine m;
    std::FILE* f = Reading(input);
    ReadBandFile(f, "input", m, Track2);
    std::fclose(f);
    Check(m.Width() >= kInitialWidth, "Band narrowed");

    // The cells written and read again: the same, an empty one as a blank.
    const std::string written = Written([&](OutputBuffer& out) { WriteBandFile(out, m.GetBand()[Track2]); });
    Machine again;
    f = Reading(written);
    ReadBandFile(f, "written", again, Track2);
    std::fclose(f);
    std::vector<std::string> expected = Cells(m, Track2);
    for (std::string& cell : expected)
        if (cell.empty())
            cell = " ";
    Check(Cells(again, Track2) == expected, "Band file round trip");
}

std::string MachineText(const Machine& m)
{
    return Written([&](OutputBuffer& out) { WriteMachineFile(out, m); });
}

void MachineFileProperty(const std::string& input)
{
    Machine m;
    try {
        ReadMachineFile(AdoptMachineFile(Reading(input), "input"), m);
    } catch (const Error&) {
        return;
    }
    Check(m.HeadPos >= 0 && m.HeadPos < m.Width(), "HeadPos outside the Band");
    const std::string first = MachineText(m);
    Machine again;
    ReadMachineFile(AdoptMachineFile(Reading(first), "written"), again);
    Check(MachineText(again) == first, "Machine file round trip");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    BandFileProperty(input);
    MachineFileProperty(input);
    return 0;
}
