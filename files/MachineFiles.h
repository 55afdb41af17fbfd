#pragma once

#include "core/Machine.h"
#include "files/Progress.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace corvendel::files {

// The one message Open has for every failure of reading.
inline constexpr const char* kOpenWarning = "File (or an associated band file) not found or I/O error! Open aborted.";

// The Machine file left open between the two stages of reading.
class MachineFileStream;
struct MachineFileStreamDeleter {
    void operator()(MachineFileStream* stream) const;
};
using OpenedMachineFile = std::unique_ptr<MachineFileStream, MachineFileStreamDeleter>;

// Writes the Band files path+".1", path+".2", path+".data", then the Machine
// file at path, each through a ReplacingFile, in two phases: all four are
// written whole and made ready first, then put in their places. Raises
// Error("Cannot create file <full path>") or Error("Stream write error");
// a failure in the first phase (or an error `progress` raises, Cancelled
// for a user's Cancel) leaves all four old files as they were.
// A count that a Machine file cannot hold raises the writer's error before
// any file is written.
// `progress` hears of the lines written, the last time with all of them.
// `placing` hears when the files are about to be put in place: from then
// on `progress` hears nothing, and the save cannot be cancelled.
void SaveMachineFiles(const std::string& path, const Machine& machine, const Progress& progress = {},
                      const std::function<void()>& placing = {});

// First stage of reading: the three Band files into the machine's Tracks,
// then opens the Machine file. Raises Error when any file cannot be opened
// or read, or is no regular file; the machine may then be partly loaded and is to be discarded.
// `progress` hears of the bytes read of all four files, through the second
// stage too; an error it raises abandons the reading like any other.
// With ReadBlank a Band file that does not exist leaves its Track blank (a
// machine graded by its Rules alone needs none).
enum class MissingBandFiles { Fail, ReadBlank };
OpenedMachineFile OpenMachineFiles(const std::string& path, Machine& machine, const Progress& progress = {},
                                   MissingBandFiles missing = MissingBandFiles::Fail);

// Second stage: parses the Machine file into the Rule table, HeadPos, State
// and History, and closes it. Raises one Error on malformed content (a
// count or number missing or not a number, a negative count, a file that
// ends early, a missing "/", a HeadPos outside the Band as read).
void ReadMachineFile(OpenedMachineFile file, Machine& machine);

// A Machine file already open for reading, to hand to ReadMachineFile; the
// stream is taken over and closed with it. `name` appears in errors.
OpenedMachineFile AdoptMachineFile(std::FILE* file, std::string name);

} // namespace corvendel::files
