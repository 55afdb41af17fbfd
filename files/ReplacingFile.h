#pragma once

#include "files/OutputBuffer.h"

#include <cstdio>
#include <memory>
#include <string>

namespace corvendel::files {

// "Cannot create file %s", with the file's full path.
std::string CannotCreateFile(const std::string& path);

// Writes a file so that it is never seen truncated or half written: the
// bytes go to a new file in the same folder, which replaces the target only
// once it is complete, taking over the replaced file's permission bits.
// Until Commit() succeeds the target keeps its old contents; a file that is
// dropped uncommitted is removed. An existing target that may not be
// written is refused.
class ReplacingFile {
public:
    // Creates the temporary file; raises "Cannot create file <target>" when
    // that fails or the target exists and may not be written.
    explicit ReplacingFile(std::string target);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    OutputBuffer& Out() { return *out_; }

    // Flushes and closes the file ("Stream write error" on failure), then
    // puts it in the target's place ("Cannot create file <target>").
    void Commit();

private:
    void Discard();

    std::string target_;
    std::string temp_;
    std::FILE* file_ = nullptr;
    std::unique_ptr<OutputBuffer> out_;
};

} // namespace corvendel::files
