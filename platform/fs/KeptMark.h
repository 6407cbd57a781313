#pragma once

#include <string>
#include <vector>

namespace platform {

// A mark on a file that a write over it in place is at work on, which every name of the file
// sees, wherever it is: it names the copy of the file as it was that the write keeps
// (KeptOriginal.h), so that reading the file under a name in another folder than the copy's
// still finds the copy when the write was stopped. The mark is an extended attribute of the
// file; where the file system refuses those, a record of this user's, under the program's
// state folder, keyed by the file's device and inode, stands for it, and a notice under the
// system's folder of lasting temporary files ($QUILLAN_SHARED_STATE, else /var/tmp), which
// every user's readings see, names the copy for the readings of other users, who cannot see
// this user's record: a notice is no mark, and can only stop a reading.
//
// A mark proves nothing by itself: the copy it names must be one kept of this very file
// (its sealed record says so), else the mark is stale (a copy of a marked file took it
// along, or the write was stopped after removing its copy) and is simply removed. But no copy
// is ever put back into a file that does not carry its mark: the mark is set only by who
// may write the file, where a copy can be made by anyone who may write the folder.

// The extended attribute that is the mark, where the file system keeps them.
constexpr const char* KeptMarkAttribute = "user.quillan.kept";

// Marks the file open at `fd` (for writing) as having its copy at `copyPath`, which is
// made absolute; 0 or the errno of the failure.
int markKeptCopy(int fd, const std::string& copyPath);

// The path of the copy the file open at `fd` is marked with; "" when it has no mark.
std::string markedKeptCopy(int fd);

// Whether the file open at `fd` carries its mark itself, where every user sees it (rather
// than in the record of this user's).
bool markedOnTheFile(int fd);

// Whether the disk of the file open at `fd` keeps marks on the file itself (extended
// attributes), where a write's mark is seen by every user: a file there that carries none
// was given none.
bool marksStayOnTheFile(int fd);

// Removes the mark of the file open at `fd`, in whichever form it has one.
void unmarkKeptCopy(int fd);

// The copies that notices of any user name for the file open at `fd`.
std::vector<std::string> noticedKeptCopies(int fd);

// For tests: the file system is taken to refuse extended attributes, as some do.
void setExtendedAttributesRefused(bool refused);

} // namespace platform
