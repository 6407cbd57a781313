#include "mdbengine/dao/OpenLock.h"

#include "mdbengine/dao/StoppedWrite.h"
#include "platform/fs/FileLocks.h"

#include <chrono>
#include <thread>

namespace mdbengine {

namespace {

using Clock = std::chrono::steady_clock;

// How long an opening waits for a write at work on the file: longer than a write of the
// largest database takes.
constexpr auto writeWait = std::chrono::seconds(30);
constexpr auto writeEnding = std::chrono::milliseconds(100);
constexpr auto pause = std::chrono::milliseconds(10);

} // namespace

Status lockForOpening(int fd, const std::string& path, bool exclusive, Errors& errors,
                      std::vector<std::string>& notices) {
    const Clock::time_point deadline = Clock::now() + writeWait;
    // A writer lets the file's write lock go an instant before its hold on the file.
    const Clock::time_point inUse = Clock::now() + writeEnding;
    for (;;) {
        if (platform::holdForReading(fd, exclusive)) {
            if (!keptCopyMayLieBeside(path, fd))
                return statusOk;
            if (Status status = putBackStoppedWrite(path, errors, notices); failed(status)) {
                platform::letGoOfReading(fd);
                return status;
            }
            // What a write at work keeps beside the file is its own: the file is read once it
            // is done.
            if (!platform::writerAtWork(fd))
                return statusOk;
            platform::letGoOfReading(fd);
        } else if (!platform::writerAtWork(fd) && Clock::now() >= inUse) {
            return errors.fail(ErrorNumber::FileInUse, path);
        }
        if (Clock::now() >= deadline)
            return errors.fail(ErrorNumber::FileInUse, path,
                               "Another program is writing it, and did not finish within " +
                                   std::to_string(writeWait.count()) + " seconds.");
        std::this_thread::sleep_for(pause);
    }
}

} // namespace mdbengine
