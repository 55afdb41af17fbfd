#include "files/ReplacingFile.h"

#include "core/Error.h"

#include <filesystem>
#include <random>

namespace corvendel::files {

namespace fs = std::filesystem;

std::string CannotCreateFile(const std::string& path)
{
    std::error_code ec;
    const fs::path full = fs::absolute(path, ec);
    return "Cannot create file " + (ec ? path : full.string());
}

ReplacingFile::ReplacingFile(std::string target) : target_(std::move(target))
{
    // Renaming over a file needs no right to write it; a file that the user
    // may not write is refused, as writing it in place would be.
    std::error_code ec;
    if (fs::exists(target_, ec)) {
        std::FILE* existing = std::fopen(target_.c_str(), "r+b");
        if (!existing)
            throw Error(CannotCreateFile(target_));
        std::fclose(existing);
    }
    // Exclusive creation under a fresh random name, so that no other file
    // (a leftover of an earlier crash included) is ever overwritten.
    std::random_device seed;
    std::mt19937_64 random(seed());
    constexpr int kAttempts = 16;
    for (int attempt = 0; attempt < kAttempts && !file_; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".%012llx.tmp", static_cast<unsigned long long>(random() >> 16));
        temp_ = target_ + suffix;
        file_ = std::fopen(temp_.c_str(), "wbx");
    }
    if (!file_)
        throw Error(CannotCreateFile(target_));
    std::setvbuf(file_, nullptr, _IONBF, 0); // OutputBuffer does the buffering
    out_ = std::make_unique<OutputBuffer>(file_);
}

ReplacingFile::~ReplacingFile()
{
    if (file_ || !temp_.empty())
        Discard();
}

void ReplacingFile::Discard()
{
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
    std::error_code ec;
    fs::remove(temp_, ec);
    temp_.clear();
}

void ReplacingFile::Commit()
{
    try {
        out_->Flush();
    } catch (...) {
        Discard();
        throw;
    }
    const int closed = std::fclose(file_);
    file_ = nullptr;
    if (closed != 0) {
        Discard();
        throw Error(kStreamWriteError);
    }
    // A new file keeps the permissions that its creation gave it.
    std::error_code ec;
    const fs::file_status old = fs::status(target_, ec);
    ec.clear();
    if (fs::is_regular_file(old))
        fs::permissions(temp_, old.permissions(), fs::perm_options::replace, ec);
    if (!ec)
        fs::rename(temp_, target_, ec);
    if (ec) {
        Discard();
        throw Error(CannotCreateFile(target_));
    }
    temp_.clear();
}

} // namespace corvendel::files
