#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace corvendel {

// Memory for BlockStack: blocks of 2 MiB, aligned so that each can be one
// huge page, which spares the kernel a page fault every 4 KiB on long runs.
// The History keeps its side stacks in them, so they are counted against
// the History budget: allocating raises HistoryFull past it.
inline constexpr std::size_t kStackBlockBytes = std::size_t{1} << 21;
void* AllocateStackBlock();
void FreeStackBlock(void* block) noexcept;

// A stack of plain values in fixed blocks: pushing never moves what is
// already there, and memory grows a block at a time without a doubling's
// slack. One spare block is kept so that stepping to and fro across a block
// boundary does not allocate each time.
template <class T>
class BlockStack {
    static_assert(std::is_trivially_copyable_v<T>);
    static constexpr std::size_t kPerBlock = kStackBlockBytes / sizeof(T);

public:
    BlockStack() = default;
    BlockStack(BlockStack&& other) noexcept
        : blocks_(std::move(other.blocks_)), size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0))
    {
        other.blocks_.clear();
    }
    BlockStack& operator=(BlockStack&& other) noexcept
    {
        blocks_ = std::move(other.blocks_);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        other.blocks_.clear();
        return *this;
    }

    std::size_t Size() const { return size_; }
    std::size_t size() const { return size_; }
    bool Empty() const { return size_ == 0; }

    __attribute__((always_inline)) void Push(T value)
    {
        if (size_ == capacity_)
            AddBlock();
        (*this)[size_++] = value;
    }
    const T& Top() const { return (*this)[size_ - 1]; }
    void Pop()
    {
        --size_;
        while (capacity_ >= size_ + 2 * kPerBlock) {
            blocks_.pop_back();
            capacity_ -= kPerBlock;
        }
    }
    void Clear()
    {
        blocks_.clear();
        size_ = capacity_ = 0;
    }
    void Reverse()
    {
        for (std::size_t i = 0, j = size_; i + 1 < j; ++i, --j)
            std::swap((*this)[i], (*this)[j - 1]);
    }

    // Counted from the bottom.
    const T& operator[](std::size_t i) const { return blocks_[i / kPerBlock].get()[i % kPerBlock]; }
    T& operator[](std::size_t i) { return blocks_[i / kPerBlock].get()[i % kPerBlock]; }

    std::size_t BytesHeld() const { return blocks_.size() * kStackBlockBytes; }

private:
    struct Free {
        void operator()(T* block) const noexcept { FreeStackBlock(block); }
    };
    // A failure leaves the stack as it was.
    __attribute__((noinline)) void AddBlock()
    {
        if (blocks_.size() == blocks_.capacity())
            blocks_.reserve(2 * blocks_.size() + 8);
        blocks_.emplace_back(static_cast<T*>(AllocateStackBlock()));
        capacity_ += kPerBlock;
    }

    std::vector<std::unique_ptr<T, Free>> blocks_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

} // namespace corvendel
