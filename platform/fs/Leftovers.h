#pragma once

#include "platform/fs/OwnNames.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace platform {

// The program's own files that a write leaves beside the file it writes while it works: a
// temporary file (named only where the file system has no unnamed ones, or for the moment
// before it is renamed into place) and the Access engine's work copy of a database. A
// process killed in the middle leaves them; the next write, and the next reading of a
// mailing list, remove them: only those that their names prove the program's (OwnNames.h).

// Removes the files of the program's own left beside `path` (or beside another of its names
// in that folder) under the given patterns: plain files of this user that one of their names
// proves the program's (isOwnLeftover, OwnNames.h), under every such name they have there,
// unless a process holds one (the program locks its files while it holds them). Nothing
// else is touched.
void removeLeftoverTemporaries(const std::string& path,
                               std::initializer_list<OwnFilePattern> patterns);

} // namespace platform
