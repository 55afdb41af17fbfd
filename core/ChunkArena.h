#pragma once

#include <cstddef>
#include <utility>

namespace corvendel {

// Memory for the blocks of one PackedWords, in chunks of 1 MiB mapped from
// the system on their own: a chunk whose blocks are all freed goes back to
// the system at once, address space and all. The heap would keep the
// address space of many small freed blocks, which under an address-space
// limit counts against the next run. Blocks are taken on one thread; they
// may be freed on any, since stacks share their packed blocks with other
// threads.
class ChunkArena {
public:
    static constexpr std::size_t kChunkBytes = std::size_t{1} << 20;

    ChunkArena() = default;
    ChunkArena(ChunkArena&& other) noexcept : current_(std::exchange(other.current_, nullptr)) {}
    ChunkArena& operator=(ChunkArena&& other) noexcept
    {
        if (this != &other) {
            Release();
            current_ = std::exchange(other.current_, nullptr);
        }
        return *this;
    }
    ~ChunkArena() { Release(); }

    // Room for `bytes` (at most a quarter of a chunk), aligned for 64-bit
    // words; raises std::bad_alloc when the system has none.
    void* Allocate(std::size_t bytes);
    // Gives back what Allocate handed out, with the same size.
    static void Free(void* block, std::size_t bytes) noexcept;
    // Lets go of the chunk blocks are taken from: it goes back to the
    // system once its blocks are freed.
    void Release() noexcept;

private:
    struct Header;
    Header* current_ = nullptr;
};

// Frees a block of a ChunkArena, for a unique_ptr.
struct ChunkFree {
    std::size_t bytes = 0;
    void operator()(void* block) const noexcept { ChunkArena::Free(block, bytes); }
};

} // namespace corvendel
