#pragma once

#include <string>

namespace quillan::test {

// Whether files in `folder` can have hard links: tests that give a list a second name need
// them, and a disk without them (FAT, or one made so by disk-without) is run without.
bool diskHasHardLinks(const std::string& folder);

// Whether files can be made in `folder` without a name (O_TMPFILE): where they cannot, a
// write shows its temporary file under a name of the program's while it works.
bool diskHasUnnamedFiles(const std::string& folder);

// Whether files in `folder` take extended attributes of the user's namespace.
bool diskHasExtendedAttributes(const std::string& folder);

// Whether two names in `folder` can exchange their files in one step (renameat2 with
// RENAME_EXCHANGE): where they cannot, a file is replaced by a rename, after a last look.
bool diskHasExchange(const std::string& folder);

} // namespace quillan::test
