#pragma once

// What the tests that hold work to a memory limit need: whether an
// address-space limit can be set at all, and the address space a process
// has now.

#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <string>

namespace corvendel::test {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSpaceLimit = false; // the sanitizer reserves terabytes of shadow
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSpaceLimit = false;
#else
inline constexpr bool kAddressSpaceLimit = true;
#endif
#else
inline constexpr bool kAddressSpaceLimit = true;
#endif

// The process's address space now, in bytes; 0 where the system does not tell.
inline std::size_t VmSize()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0)
            return static_cast<std::size_t>(std::atol(line.c_str() + 7)) * 1024;
    return 0;
}

} // namespace corvendel::test
