/*
 * Keeps the bytes in blocks of blockSize_, each offset found by dividing by the block size; blocks
 * are allocated only as writes reach them, their bytes left unset until written.
 */
#include "platform/storage/WriteBuffer.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace platform {

WriteBuffer::WriteBuffer(size_t blockSize) : blockSize_(blockSize) {
    if (blockSize_ == 0)
        throw std::invalid_argument("a write buffer needs blocks of at least one byte");
}

void WriteBuffer::write(uint64_t at, std::string_view bytes) {
    if (at > size_)
        throw std::out_of_range("a write buffer is written past its end");
    while (!bytes.empty()) {
        // With blocks of 4 bytes, 5 bytes written at 6 go 2 into block 1 from offset 2, then 3
        // into block 2 from offset 0.
        size_t block = static_cast<size_t>(at / blockSize_);
        size_t offset = static_cast<size_t>(at % blockSize_);
        // Because a write never starts past the end, the block needed is either existing or the
        // next one, so one push_back is enough.
        if (block == blocks_.size())
            blocks_.push_back(std::make_unique_for_overwrite<char[]>(blockSize_));
        size_t count = std::min(bytes.size(), blockSize_ - offset);
        std::memcpy(blocks_[block].get() + offset, bytes.data(), count);
        bytes.remove_prefix(count);
        at += count;
    }
    size_ = std::max(size_, at);
}

void WriteBuffer::drain(const std::function<void(std::string_view)>& take) {
    // The blocks are taken out and the buffer cleared before any call to take, so the buffer is
    // empty even if take raises.
    std::vector<std::unique_ptr<char[]>> blocks = std::move(blocks_);
    uint64_t left = size_;
    clear();
    for (std::unique_ptr<char[]>& block : blocks) {
        // Only the last block can be short: 10 bytes in blocks of 4 go out as 4, 4 and 2.
        size_t count = static_cast<size_t>(std::min<uint64_t>(left, blockSize_));
        take(std::string_view(block.get(), count));
        block.reset();
        left -= count;
    }
}

void WriteBuffer::clear() {
    blocks_.clear();
    blocks_.shrink_to_fit();
    size_ = 0;
}

} // namespace platform
