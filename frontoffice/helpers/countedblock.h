// CountedBlock: one zero-filled block of the counted allocator, released with its own size when
// the block goes (RAII), so a page's buffers can never be released with a wrong size or leak.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "frontoffice/foundation/countedmem.h"

namespace helpers {

class CountedBlock {
public:
    CountedBlock() = default;
    explicit CountedBlock(std::size_t size) : data_(static_cast<uint8_t*>(GetCountedMem(size))), size_(size) {}
    // A copy of size bytes at from.
    CountedBlock(const void* from, std::size_t size) : CountedBlock(size)
    {
        if (size) std::memcpy(data_, from, size);
    }
    ~CountedBlock() { FreeCountedMem(data_, size_); }
    CountedBlock(CountedBlock&& other) noexcept : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0))
    {}
    CountedBlock& operator=(CountedBlock&& other) noexcept
    {
        if (this != &other) {
            FreeCountedMem(data_, size_);
            data_ = std::exchange(other.data_, nullptr);
            size_ = std::exchange(other.size_, 0);
        }
        return *this;
    }
    CountedBlock(const CountedBlock&) = delete;
    CountedBlock& operator=(const CountedBlock&) = delete;

    uint8_t* Data() const { return data_; }  // nullptr for an empty block
    std::size_t Size() const { return size_; }

private:
    uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace helpers
