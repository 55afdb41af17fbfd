#include "core/ChunkArena.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

#include <sys/mman.h>

namespace corvendel {

// At a chunk's start. `live` counts the bytes of its blocks not yet freed,
// and one more while its arena still takes blocks from it: whoever brings
// it to 0 unmaps the chunk.
struct ChunkArena::Header {
    std::atomic<std::size_t> live;
    std::size_t used; // bytes from the chunk's start, this header included
};

namespace {

constexpr std::size_t kAlign = 16;
constexpr std::size_t kHeaderBytes = (sizeof(std::size_t) * 2 + kAlign - 1) / kAlign * kAlign;

std::size_t Rounded(std::size_t bytes)
{
    return (bytes + kAlign - 1) / kAlign * kAlign;
}

// A chunk aligned on its size, so that a block finds its header.
void* MapChunk()
{
    constexpr std::size_t size = ChunkArena::kChunkBytes;
    void* mapped = mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + size - 1) & ~(size - 1);
    if (aligned > start)
        munmap(mapped, aligned - start);
    if (aligned + size < start + 2 * size)
        munmap(reinterpret_cast<void*>(aligned + size), start + 2 * size - aligned - size);
    return reinterpret_cast<void*>(aligned);
}

// Takes `bytes` off the chunk's count; the last one unmaps it.
void Drop(std::atomic<std::size_t>& live, std::size_t bytes) noexcept
{
    if (live.fetch_sub(bytes, std::memory_order_acq_rel) == bytes)
        munmap(&live, ChunkArena::kChunkBytes);
}

} // namespace

void* ChunkArena::Allocate(std::size_t bytes)
{
    static_assert(offsetof(Header, live) == 0);
    bytes = Rounded(bytes);
    if (bytes > kChunkBytes / 4)
        throw std::bad_alloc();
    if (!current_ || current_->used + bytes > kChunkBytes) {
        auto* chunk = new (MapChunk()) Header{{1}, kHeaderBytes};
        Release();
        current_ = chunk;
    }
    void* block = reinterpret_cast<char*>(current_) + current_->used;
    current_->used += bytes;
    current_->live.fetch_add(bytes, std::memory_order_relaxed);
    return block;
}

void ChunkArena::Free(void* block, std::size_t bytes) noexcept
{
    if (!block)
        return;
    auto* chunk = reinterpret_cast<Header*>(reinterpret_cast<std::uintptr_t>(block) & ~(kChunkBytes - 1));
    Drop(chunk->live, Rounded(bytes));
}

void ChunkArena::Release() noexcept
{
    if (!current_)
        return;
    Drop(current_->live, 1);
    current_ = nullptr;
}

} // namespace corvendel
