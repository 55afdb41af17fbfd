#pragma once

// What the fuzz targets share: a property check that ends the run, and
// the files' bytes in memory.

#include "files/OutputBuffer.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace corvendel::fuzz {

inline void Check(bool ok, const char* what, const std::string& detail = {})
{
    if (!ok) {
        std::fprintf(stderr, "property broken: %s %s\n", what, detail.substr(0, 300).c_str());
        std::abort();
    }
}

// A stream that reads the bytes.
inline std::FILE* Reading(const std::string& bytes)
{
    // A stream over no bytes at all is a stream at its end.
    if (bytes.empty())
        return std::fopen("/dev/null", "rb");
    return fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
}

// The bytes that `write` puts into an OutputBuffer.
template <class Write> std::string Written(Write write)
{
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* f = open_memstream(&data, &size);
    {
        files::OutputBuffer out(f);
        write(out);
        out.Flush();
    }
    std::fclose(f);
    std::string bytes(data, size);
    std::free(data);
    return bytes;
}

} // namespace corvendel::fuzz
