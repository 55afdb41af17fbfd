#include "ChunkArena.h"

#include <cstdint>
#include <new>

#include <sys/mman.h>

namespace corvendel {

struct ChunkArena::Header {
    std::size_t used; // bytes from the chunk's start, this header included
    std::size_t live; // bytes of blocks not yet freed
    bool current;     // blocks are still taken from it
};

namespace {

constexpr std::size_t kAlign = 16;
constexpr std::size_t kHeaderBytes = (sizeof(std::size_t) * 3 + kAlign - 1) / kAlign * kAlign;

std::size_t Rounded(std::size_t bytes)
{
    return (bytes + kAlign - 1) / kAlign * kAlign;
}

void Unmap(void* chunk) noexcept
{
    munmap(chunk, ChunkArena::kChunkBytes);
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

} // namespace

void* ChunkArena::Allocate(std::size_t bytes)
{
    bytes = Rounded(bytes);
    if (bytes > kChunkBytes / 4)
        throw std::bad_alloc();
    if (!current_ || current_->used + bytes > kChunkBytes) {
        auto* chunk = static_cast<Header*>(MapChunk());
        *chunk = Header{kHeaderBytes, 0, true};
        Release();
        current_ = chunk;
    }
    void* block = reinterpret_cast<char*>(current_) + current_->used;
    current_->used += bytes;
    current_->live += bytes;
    return block;
}

void ChunkArena::Free(void* block, std::size_t bytes) noexcept
{
    if (!block)
        return;
    auto* chunk = reinterpret_cast<Header*>(reinterpret_cast<std::uintptr_t>(block) & ~(kChunkBytes - 1));
    chunk->live -= Rounded(bytes);
    if (chunk->live > 0)
        return;
    if (chunk->current)
        chunk->used = kHeaderBytes; // taken from afresh
    else
        Unmap(chunk);
}

void ChunkArena::Release() noexcept
{
    if (!current_)
        return;
    current_->current = false;
    if (current_->live == 0)
        Unmap(current_);
    current_ = nullptr;
}

} // namespace corvendel
