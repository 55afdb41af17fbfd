/*
 * Allocates and frees the stack's aligned blocks, counting each against the History budget while
 * it is held.
 */
#include "core/BlockStack.h"

#include "core/HistoryMemory.h"

#include <cstdlib>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace corvendel {

void* AllocateStackBlock()
{
    historymemory::Take(kStackBlockBytes);
    void* memory = std::aligned_alloc(kStackBlockBytes, kStackBlockBytes);
    if (!memory) {
        // Undoes the count, since no block exists for FreeStackBlock to give back later.
        historymemory::Give(kStackBlockBytes);
        throw std::bad_alloc();
    }
#ifdef MADV_HUGEPAGE
    // Only a hint: on failure the block still works with ordinary pages.
    madvise(memory, kStackBlockBytes, MADV_HUGEPAGE);
#endif
    return memory;
}

void FreeStackBlock(void* block) noexcept
{
    std::free(block);
    historymemory::Give(kStackBlockBytes);
}

} // namespace corvendel
