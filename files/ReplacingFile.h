#pragma once

#include "core/Error.h"
#include "files/OutputBuffer.h"

#include <cstdio>
#include <sys/types.h>
#include <memory>
#include <string>

namespace corvendel::files {

// Error("Cannot create file <full path>").
Error CannotCreateFile(const std::string& path);

// Writes one file so that the file the name leads to is replaced whole or
// not at all, never seen half written, and survives a power loss once
// Commit() returns.
//
// A symbolic link is followed to the file it names, which is the one
// replaced; but only where the kernel's protection of shared folders would
// follow it: a link in a sticky world-writable folder must belong to the
// user or to the folder's owner. The bytes go to a file without a name in
// that file's folder, created with the final permission bits (and owner
// and group, where the process may set them), so a killed save leaves
// nothing behind; Prepare() syncs it to the disk, Commit() gives it a
// short name of its own and renames it over the target, then syncs the
// folder.
//
// Where replacing is impossible, or would change what the old file is (the
// folder takes no new file, the file is another user's in a sticky folder,
// its owner or group cannot be given to a new file, it has further hard
// links), the file is written in place instead: the bytes are first
// written in full to an unnamed staging file (beside the target where the
// folder allows, else in memory up to kMemoryStaging, else in the system's
// temporary folder), the target's room for them is claimed from the file
// system, and only then are they copied over the old bytes and the file
// cut to length.
//
// Refusals come from the constructor, before a byte is written: the links
// may not be followed, the name is too long for its folder, the target
// exists and is no regular file or may not be written ("Cannot create
// file <target>").
//
// Until Commit() the target keeps its old contents; an object dropped
// uncommitted leaves it as it was. A write that fails, a full disk or the
// file-size limit included, raises "Stream write error" by the end of
// Prepare().
class ReplacingFile {
public:
    explicit ReplacingFile(std::string target);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    OutputBuffer& Out() { return *out_; }

    // Finishes what can fail for want of room or of the file-size limit:
    // the bytes handed to the file and synced to the disk, or, for a file
    // written in place, the limit looked at and the room claimed. Until
    // Commit() the target is untouched.
    void Prepare();
    // Prepares, then puts the bytes written in the target's place.
    void Commit();

    // The most bytes staged in memory for a file written in place whose
    // folder takes no file of ours.
    static constexpr off_t kMemoryStaging = off_t{16} << 20;
    struct Writer;

private:
    void CommitReplacing();
    void CommitInPlace();
    void Discard();
    [[noreturn]] void Fail(const Error& error);

    std::string target_; // the name given, for messages
    std::string base_;   // the name of the file written, in its folder
    int folder_ = -1;
    int targetFd_ = -1;  // the target itself, when written in place
    std::string named_;  // the temporary file's name in the folder, while it has one
    bool unnamed_ = false;
    Writer* writer_ = nullptr; // the new file, or the staging file when in place; owned by file_
    bool prepared_ = false;
    std::FILE* file_ = nullptr;
    std::unique_ptr<OutputBuffer> out_;
};

} // namespace corvendel::files
