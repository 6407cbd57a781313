#pragma once

// A database that a write over it in place was stopped in (a kill, a power cut) lies half
// old and half new, with the copy of it as it was kept beside it. Opening it puts it back
// from that copy before anything of it is read, as the program's reading of a list does,
// and says what was done, in the same words; a database that may still be half written is
// not read.

#include "mdbengine/dao/Errors.h"

#include <string>
#include <vector>

namespace mdbengine {

// Whether a copy kept by a write in place may lie beside the file open at `fd`, or the name
// by which such a write holds the file (left by a stopped write, or kept by one at work).
bool keptCopyMayLieBeside(const std::string& path, int fd);

// Puts the file back from the copy a stopped write kept; what was done, for the person, goes
// into `notices`. 3343 when the database may still be half written.
Status putBackStoppedWrite(const std::string& path, Errors& errors,
                           std::vector<std::string>& notices);

} // namespace mdbengine
