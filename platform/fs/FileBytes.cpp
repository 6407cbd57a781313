/*
 * Low-level file helpers used by the writers: loops that write, read or copy every byte despite
 * short transfers and EINTR, a folder sync, a retry loop around another writer's lock, and an
 * FNV-1a checksum of a file's contents. readEachBlock is the common reader: copyOver,
 * contentsSumOf and the in-place writer all pass it a callback. It seeks the descriptor itself, so
 * any caller's file position moves. readAt uses pread instead and leaves the position alone.
 */
#include "platform/fs/FileBytes.h"

#include "platform/fs/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace platform {

int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes would loop forever, so it is reported as EIO.
        if (n <= 0)
            return n < 0 ? errno : EIO;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return 0;
}

int readEachBlock(int fd, const std::function<int(std::string_view)>& take, ByteRange range) {
    if (lseek(fd, static_cast<off_t>(range.from), SEEK_SET) < 0)
        return errno;
    // Blocks are 64 KiB. For example, a range of 100000 bytes is read as 65536 and then 34464
    // bytes.
    std::vector<char> block(1 << 16);
    for (unsigned long long left = range.length; left > 0;) {
        ssize_t n = read(fd, block.data(), std::min<unsigned long long>(block.size(), left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        // The end of the file ends the range early without an error, so the default length of
        // ~0ull means "to the end".
        if (n == 0)
            return 0;
        left -= static_cast<unsigned long long>(n);
        if (int error = take({block.data(), static_cast<size_t>(n)}); error != 0)
            return error;
    }
    return 0;
}

int readAt(int fd, unsigned long long offset, size_t length, std::string& into) {
    into.resize(length);
    size_t got = 0;
    while (got < length) {
        ssize_t n = pread(fd, into.data() + got, length - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    into.resize(got);
    return 0;
}

int copyOver(int in, int out, const AfterBlock& afterEachBlock, ByteRange range) {
    // writeAll writes at the file position, so `out` is rewound first and the blocks land from
    // byte 0 in order.
    if (lseek(out, 0, SEEK_SET) != 0)
        return errno;
    off_t length = 0;
    const int error = readEachBlock(
        in,
        [&](std::string_view block) {
            if (int failed = writeAll(out, block); failed != 0)
                return failed;
            length += static_cast<off_t>(block.size());
            return afterEachBlock ? afterEachBlock(static_cast<unsigned long long>(length)) : 0;
        },
        range);
    if (error != 0)
        return error;
    // The cut removes any old bytes past the copied length. fsync comes after it, so the shorter
    // size reaches the disk too.
    if (ftruncate(out, length) != 0 || fsync(out) != 0)
        return errno;
    return 0;
}

void syncFolderOf(const std::string& path) {
    std::filesystem::path p(path);
    const std::string folder = p.has_parent_path() ? p.parent_path().string() : ".";
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

std::string retryWhileAnotherWrites(const std::string& path,
                                    const std::function<std::string()>& attempt) {
    // Far longer than any such write takes: a lock held past it is not another sort's.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        // The stamp and the lock state are taken before the attempt, so a writer that finished
        // during it still shows up as a change.
        const FileStamp before = stampOf(path);
        const bool lockedBefore = writeLockHeldElsewhere(path);
        std::string error = attempt();
        if (error.empty() || std::chrono::steady_clock::now() > giveUp)
            return error;
        // The writer in the way may have finished just now, or put its file in place, the
        // name free again while the file it replaced is still locked.
        if (!lockedBefore && !writeLockHeldElsewhere(path) && stampOf(path) == before)
            return error;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void ByteChecksum::add(std::string_view bytes) {
    for (unsigned char c : bytes) {
        // This is FNV-1a: xor the byte, then multiply by the 64-bit FNV prime, wrapping modulo
        // 2^64.
        sum_ ^= c;
        sum_ *= 1099511628211ull;
    }
}

std::optional<unsigned long long> contentsSumOf(int fd) {
    ByteChecksum sum;
    const int error = readEachBlock(fd, [&sum](std::string_view block) {
        sum.add(block);
        return 0;
    });
    return error == 0 ? std::optional(sum.value()) : std::nullopt;
}

// Opened for reading only, without waiting: no lease on the file is broken, and a named pipe
// is not waited on.
std::optional<unsigned long long> contentsSumOf(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    std::optional<unsigned long long> sum;
    // Anything but a regular file (a pipe, a folder) gives nullopt.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        sum = contentsSumOf(fd);
    close(fd);
    return sum;
}

bool holdsContents(int fd, std::optional<unsigned long long> expected) {
    // When the file cannot be read, contentsSumOf gives nullopt, which never equals a given
    // expected value, so the result is false.
    return !expected || contentsSumOf(fd) == expected;
}

} // namespace platform
