#pragma once

// The engine's part in the locks of a person's file (platform/fs/FileLocks.h): it holds a
// database for reading for as long as it has it open, shared, or alone for an exclusive open,
// and a write at work on the file is waited for. An opening that finds a copy a stopped
// write kept beside the file puts the file back first (StoppedWrite.h), or waits while a
// write is still at work on it.

#include "mdbengine/dao/Errors.h"

#include <string>
#include <vector>

namespace mdbengine {

// Takes the hold of an opening of the file open at `fd`: 3045 when another holds the file
// against it, or when a write at work on it does not end within a time; a stopped write is
// put back (its failure, 3343), with what was done in `notices`.
Status lockForOpening(int fd, const std::string& path, bool exclusive, Errors& errors,
                      std::vector<std::string>& notices);

} // namespace mdbengine
