#include "mdbengine/dao/OpenLock.h"

#include "mdbengine/dao/StoppedWrite.h"

#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>

namespace mdbengine {

namespace {

using Clock = std::chrono::steady_clock;

// How long an opening waits for a write at work on the file, and a write in place for those
// who read the file: longer than a write of the largest database takes.
constexpr auto writeWait = std::chrono::seconds(30);
constexpr auto readersWait = std::chrono::seconds(5);
constexpr auto writeEnding = std::chrono::milliseconds(100);
constexpr auto pause = std::chrono::milliseconds(10);

// Another writer holds the file's write lock (platform/fs/FileBytes.h): it is writing it, or
// putting it back after a stopped write.
bool writeAtWork(int fd) {
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

} // namespace

Status lockForOpening(int fd, const std::string& path, bool exclusive, Errors& errors,
                      std::vector<std::string>& notices) {
    const Clock::time_point deadline = Clock::now() + writeWait;
    // A writer lets the file's write lock go an instant before its hold on the file.
    const Clock::time_point inUse = Clock::now() + writeEnding;
    for (;;) {
        if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) {
            if (!keptCopyMayLieBeside(path, fd))
                return statusOk;
            if (Status status = putBackStoppedWrite(path, errors, notices); failed(status)) {
                ::flock(fd, LOCK_UN);
                return status;
            }
            // What a write at work keeps beside the file is its own: the file is read once it
            // is done.
            if (!writeAtWork(fd))
                return statusOk;
            ::flock(fd, LOCK_UN);
        } else if (!writeAtWork(fd) && Clock::now() >= inUse) {
            return errors.fail(ErrorNumber::FileInUse, path);
        }
        if (Clock::now() >= deadline)
            return errors.fail(ErrorNumber::FileInUse, path,
                               "Another program is writing it, and did not finish within " +
                                   std::to_string(writeWait.count()) + " seconds.");
        std::this_thread::sleep_for(pause);
    }
}

// Linux lets a shared lock go before it makes it exclusive: one that failed leaves none.
bool lockForWritingInPlace(int fd, bool exclusiveOpen) {
    if (exclusiveOpen)
        return true;
    const Clock::time_point deadline = Clock::now() + readersWait;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (Clock::now() >= deadline) {
            ::flock(fd, LOCK_SH | LOCK_NB);
            return false;
        }
        std::this_thread::sleep_for(pause);
    }
}

void unlockAfterWritingInPlace(int fd, bool exclusiveOpen) {
    if (!exclusiveOpen)
        ::flock(fd, LOCK_SH | LOCK_NB);
}

} // namespace mdbengine
