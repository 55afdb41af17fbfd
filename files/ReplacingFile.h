#pragma once

#include "core/Error.h"
#include "files/OutputBuffer.h"

#include <cstdio>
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
// user or to the folder's owner, else "Cannot create file <target>". The bytes go to a file without a name in that file's folder,
// created with the final permission bits (and owner and group, where the
// process may set them), so a killed save leaves nothing behind; Commit()
// syncs it to the disk, gives it a short name of its own and renames it
// over the target, then syncs the folder.
//
// Where replacing is impossible, or would change what the old file is (the
// folder takes no new file, the file is another user's in a sticky folder,
// its owner or group cannot be given to a new file, it has further hard
// links), the file is written in place instead: the bytes are first
// written in full to an unnamed file in the system's temporary folder,
// the target's room for them is claimed from the file system, and only
// then are they copied over the old bytes and the file cut to length.
//
// Until Commit() the target keeps its old contents; an object dropped
// uncommitted leaves it as it was. Writing is refused, with "Cannot create
// file <target>", when the target exists and is no regular file or may
// not be written. A write that fails, a full disk or the file-size limit
// included, raises "Stream write error".
class ReplacingFile {
public:
    explicit ReplacingFile(std::string target);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    OutputBuffer& Out() { return *out_; }

    // Puts the bytes written in the target's place.
    void Commit();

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
    int fd_ = -1;        // the new file, or the staging file when in place
    std::FILE* file_ = nullptr;
    std::unique_ptr<OutputBuffer> out_;
};

} // namespace corvendel::files
