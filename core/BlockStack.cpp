#include "BlockStack.h"

#include <cstdlib>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace corvendel {

void* AllocateStackBlock()
{
    void* memory = std::aligned_alloc(kStackBlockBytes, kStackBlockBytes);
    if (!memory)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    madvise(memory, kStackBlockBytes, MADV_HUGEPAGE);
#endif
    return memory;
}

void FreeStackBlock(void* block)
{
    std::free(block);
}

} // namespace corvendel
