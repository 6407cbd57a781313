#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace platform {

// Bytes being written, held in blocks of a fixed size. An output of hundreds of megabytes
// grows a block at a time instead of being copied into ever larger strings, and is handed on
// a block at a time, each let go once taken, so that it never exists twice. Bytes already
// written can be written over, as a record whose length or offset is known only later is.
class WriteBuffer {
public:
    static constexpr size_t DefaultBlockSize = size_t{1} << 20;

    explicit WriteBuffer(size_t blockSize = DefaultBlockSize);

    uint64_t size() const { return size_; }
    // Writes at an offset no further than the end, over what is there and on past the end.
    // Raises std::out_of_range for an offset past the end.
    void write(uint64_t at, std::string_view bytes);
    void append(std::string_view bytes) { write(size_, bytes); }

    // Hands every byte to `take` in order, a block at a time, each block freed once taken.
    // The buffer is empty afterwards, also when `take` raises.
    void drain(const std::function<void(std::string_view)>& take);
    void clear();

private:
    size_t blockSize_;
    std::vector<std::unique_ptr<char[]>> blocks_;
    uint64_t size_ = 0;
};

} // namespace platform
