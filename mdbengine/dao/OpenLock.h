#pragma once

// The lock the engine holds on a database file for as long as it has it open: shared, or
// exclusive for an exclusive open. A write over the file in place (the file has other
// names, or another owner, so that it cannot be replaced) makes it exclusive while it
// writes, so that it waits for those who read the file to be done with it, and whoever
// opens the file meanwhile waits for the write to end: nobody reads a file half old and
// half new. An opening that finds a copy a stopped write kept beside the file puts the file
// back first (StoppedWrite.h), or waits while a write is still at work on it.

#include "mdbengine/dao/Errors.h"

#include <string>
#include <vector>

namespace mdbengine {

// Takes the lock of an opening of the file open at `fd`: 3045 when another holds the file
// against it, or when a write at work on it does not end within a time; a stopped write is
// put back (its failure, 3343), with what was done in `notices`.
Status lockForOpening(int fd, const std::string& path, bool exclusive, Errors& errors,
                      std::vector<std::string>& notices);

// Makes the lock exclusive for a write in place, waiting a time for those who read the file
// to close it; false when they did not (the lock is shared again).
bool lockForWritingInPlace(int fd, bool exclusiveOpen);
// Shares the file again after a write in place.
void unlockAfterWritingInPlace(int fd, bool exclusiveOpen);

} // namespace mdbengine
