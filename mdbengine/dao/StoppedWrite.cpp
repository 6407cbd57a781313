/*
 * Hands database files to the platform's recovery of a stopped in-place write, passing its
 * messages on as notices and any refusal on as an UnrecognisedFormat failure.
 */
#include "mdbengine/dao/StoppedWrite.h"

#include "platform/fs/InterruptedWrite.h"
#include "platform/fs/StoppedWriteWords.h"

namespace mdbengine {

bool keptCopyMayLieBeside(const std::string& path, int fd) {
    return platform::keptCopyMayLieBeside(path, fd);
}

Status putBackStoppedWrite(const std::string& path, Errors& errors,
                           std::vector<std::string>& notices) {
    platform::StoppedWriteWords words =
        platform::wordsFor(platform::recoverInterruptedWrite(path), path,
                           {.thing = "database", .use = "open", .used = "opened"});
    notices.insert(notices.end(), words.told.begin(), words.told.end());
    // The notices are added first, so they reach the person even when the open then fails.
    if (words.refusal)
        return errors.fail(ErrorNumber::UnrecognisedFormat, path, *words.refusal);
    return statusOk;
}

} // namespace mdbengine
