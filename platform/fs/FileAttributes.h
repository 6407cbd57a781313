#pragma once

namespace platform {

// Gives the file open at `to`, which is to take the place of the file open at `from`, what
// says who may use the file besides its owner, group and mode, and what a person noted on it:
// the access list (system.posix_acl_access) and the extended attributes of the user's
// namespace (user.*), the program's own mark aside (KeptMark.h). An access list that `to`
// has and `from` has not (one the folder's default list gave it when it was made) is taken
// away, so that nobody gains access by the new file. `to` must already have `from`'s mode:
// an access list sets the group's bits of the mode, and a mode set after it would change
// the list. 0, or the errno of an attribute `to` could not be given or rid of; a disk that
// keeps no attributes (FAT, exFAT, some network shares) has nothing to give.
int copyAccessAndAttributes(int from, int to);

} // namespace platform
