// Fuzz target over the converters of formats/. The first byte of each
// input chooses the format (busy beaver text, line format, YAML table), the
// rest is the text. Beyond not crashing:
// - every refusal is a short message of characters (quoted texts cut,
//   junk bytes shown as \xNN);
// - an imported machine keeps its head on its Band and comes back whole
//   from its Machine file and Band files;
// - whatever export writes, in any of the three formats, reads back.
#include "core/Error.h"
#include "core/Machine.h"
#include "files/BandFile.h"
#include "files/MachineFileWriter.h"
#include "files/MachineFiles.h"
#include "formats/Export.h"
#include "formats/Formats.h"
#include "formats/Import.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace corvendel;
using namespace corvendel::files;
using namespace corvendel::formats;

namespace {

using fuzz::Check;
using fuzz::Reading;
using fuzz::Written;

void CheckMessage(const Error& e)
{
    const std::string message = e.what();
    Check(message.size() <= 1024, "message too long", message);
    for (char c : message)
        Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F, "junk byte in a message", message);
}

constexpr Format kFormats[] = {Format::BusyBeaver, Format::Lines, Format::Yaml};

// The machine through its four files, in memory: the same Rules, head and
// cells (an empty cell comes back as a blank).
void ReopensWhole(const Machine& m)
{
    Machine again;
    for (int track : {Track1, Track2, DataTrack}) {
        const std::string band = Written([&](OutputBuffer& out) { WriteBandFile(out, m.GetBand()[track]); });
        std::FILE* f = Reading(band);
        ReadBandFile(f, "band", again, track);
        std::fclose(f);
    }
    const std::string text = Written([&](OutputBuffer& out) { WriteMachineFile(out, m); });
    try {
        ReadMachineFile(AdoptMachineFile(Reading(text), "machine"), again);
    } catch (const Error& e) {
        Check(false, "an imported machine does not reopen:", e.what());
    }
    Check(again.Width() == m.Width(), "Band width after reopening");
    Check(again.HeadPos == m.HeadPos && again.State == m.State, "head after reopening");
    Check(again.Rules().Count() == m.Rules().Count(), "Rule count after reopening");
    for (std::size_t i = 0; i < m.Rules().Count(); ++i)
        Check(again.Rules().At(i).State == m.Rules().At(i).State &&
                  again.Rules().At(i).Fields == m.Rules().At(i).Fields,
              "Rule after reopening");
    for (int track : {Track1, Track2, DataTrack})
        for (std::int32_t c = 0; c < m.Width(); ++c) {
            const std::string_view cell = m.ReadCell(track, c);
            Check(again.ReadCell(track, c) == (cell.empty() ? std::string_view(" ") : cell), "cell after reopening");
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const Format format = kFormats[data[0] % 3];
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    Machine machine;
    try {
        const Program program = ReadProgram(format, text);
        ImportProgram(program, ImportOptions{}, machine);
    } catch (const Error& e) {
        CheckMessage(e);
        return 0;
    }
    Check(machine.HeadPos >= 0 && machine.HeadPos < machine.Width(), "HeadPos outside the Band");
    ReopensWhole(machine);

    for (Format to : kFormats) {
        std::string written;
        try {
            std::vector<std::string> notes;
            written = WriteProgram(to, ExportProgram(machine, false, notes), notes);
            for (const std::string& note : notes)
                Check(note.size() <= 1024, "note too long", note);
        } catch (const Error& e) {
            CheckMessage(e);
            continue;
        }
        try {
            ReadProgram(to, written);
        } catch (const Error& e) {
            Check(false, "an exported text does not read back:", std::string(NameOf(to)) + ": " + e.what());
        }
    }
    return 0;
}
