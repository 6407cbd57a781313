#include "platform/fs/FileLocks.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

// How long a write in place waits for those who read the file to be done with it.
constexpr auto readersWait = std::chrono::seconds(5);
constexpr auto pause = std::chrono::milliseconds(10);

bool setWriteLock(int fd, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    // A file system without such locks leaves the file unlocked.
    return fcntl(fd, F_OFD_SETLK, &lock) == 0 || (errno != EAGAIN && errno != EACCES);
}

// Whether another holds a lock that stands in the way of one of this type.
bool heldAgainst(int fd, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

} // namespace

bool lockForWriting(int fd) {
    return setWriteLock(fd, F_WRLCK);
}

bool lockForReading(int fd) {
    return setWriteLock(fd, F_RDLCK);
}

void unlockWriting(int fd) {
    setWriteLock(fd, F_UNLCK);
}

bool writerAtWork(int fd) {
    return heldAgainst(fd, F_RDLCK);
}

bool writeLockHeldElsewhere(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool held = heldAgainst(fd, F_WRLCK);
    close(fd);
    return held;
}

bool holdForReading(int fd, bool alone) {
    return flock(fd, (alone ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0 ||
           (errno != EWOULDBLOCK && errno != EINTR);
}

void letGoOfReading(int fd) {
    flock(fd, LOCK_UN);
}

bool holdAloneForWriting(int fd) {
    const auto deadline = std::chrono::steady_clock::now() + readersWait;
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0 || (errno != EWOULDBLOCK && errno != EINTR))
            return true;
        if (std::chrono::steady_clock::now() >= deadline) {
            flock(fd, LOCK_SH | LOCK_NB);
            return false;
        }
        std::this_thread::sleep_for(pause);
    }
}

void shareAfterWriting(int fd) {
    flock(fd, LOCK_SH | LOCK_NB);
}

} // namespace platform
