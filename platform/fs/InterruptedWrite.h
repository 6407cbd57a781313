#pragma once

#include "platform/fs/OwnNames.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform {

// What was found of a write over a file in place that was stopped part way (by a kill or a
// power cut): the copy of the file as it was, which that write kept beside it
// (KeptOriginal.h).
//
// The copy belongs to the file it was kept of, by its device and inode, whatever names that
// file has now: it is put back over that file under whichever name of it is read (a name in
// another folder finds the copy by the file's mark, KeptMark.h), or, when the name read is
// another file now, through the name of the program's own that holds the file beside the
// copy, as long as the file is still what the stopped write can have left, carries the
// copy's mark, and some name of the person's, anywhere, still holds it. A copy of a write
// that never touched its file (the file holds its bytes as they were, or carries no mark of
// the copy on a disk that keeps marks on its files) simply goes.
//
// Only the copies of the file read are looked at: those named after the name read, and those
// named after the inode of the file read. A file under a copy's name that is not exactly what
// the program writes is a person's: it is left alone, and never ends a reading, unless it
// stands under the very name of the file read's copy, where a damaged copy may stand for a
// list left half written.

// What became of the file read: exactly one of these, each with what telling it needs. The
// file names are those the stopped write wrote the file by (`fileName`, a name in the copy's
// folder) and the paths of its names now (`names`: beside the copy, and the name read when
// that is one of them, sorted).

// Nothing stood in the way: no copy of the file lies beside it, or its copy simply went.
struct NothingToPutBack {};

// The file holds the copy's bytes (and times) again, under `names` and under
// `namesElsewhere` names in other folders, which were put back too but cannot be listed.
// The copy is gone, unless it could not be removed (`copyNotRemoved`, an errno value: this
// user may not change its folder): it is no longer needed.
struct PutBack {
    std::string copy;
    std::string fileName;
    std::vector<std::string> names;
    int namesElsewhere = 0;
    int copyNotRemoved = 0;
};

// The file is whole (the stopped write never touched it), but its copy could not be removed
// (`error`, an errno value: this user may not change its folder or the copy, or the disk can
// only be read): it is no longer needed.
struct CopyNoLongerNeeded {
    std::string copy;
    int error = 0;
};

// The file may be half written and cannot be put back: this user may not write it (it was
// made read-only since). The copy stays where it is.
struct FileMadeReadOnly {
    std::string copy;
    std::string fileName;
};

// The file may be half written and putting it back failed (`error`, an errno value). The
// copy stays where it is, for the next reading.
struct NotPutBack {
    std::string copy;
    std::string fileName;
    std::vector<std::string> names;
    int error = 0;
};

// A file under the program's own name for a copy kept of this very file whose seal fails:
// almost surely such a copy, damaged. Nothing was done, and the file may be one a write left
// half written.
struct DamagedCopy {
    std::string copy;
};

// A copy of the file read that cannot be used here: nothing was done, and the file may be
// one a write left half written.
struct CopyUnusableHere {
    enum class Why {
        AnotherUsers, // a copy this user may not read (another user's, mode 0600)
        ReadOnlyDisk, // the copy and the file can be read but not written (a disk mounted
                      // read-only)
        Unmarked,     // the file carries no mark of the copy that this user sees, on a disk
                      // that keeps its marks in records of each user's own
    };
    Why why = Why::AnotherUsers;
    std::string copy;
    unsigned owner = 0; // the user the copy belongs to
};

using StoppedWriteOutcome =
    std::variant<NothingToPutBack, PutBack, CopyNoLongerNeeded, FileMadeReadOnly, NotPutBack,
                 DamagedCopy, CopyUnusableHere>;

// Whether the file read may be half written after this outcome: it is then neither read nor
// written until the person or a later reading has dealt with its copy.
bool leavesTheFileInDoubt(const StoppedWriteOutcome& outcome);

// A copy kept by a stopped write that was not put back, because the file it was kept of is
// not what such a write left: it was changed since (its names beside the copy now are
// `changedNames`), or no name there holds it any more (it was replaced or deleted). The file
// was left as it is; the copy was handed over: cut to the file as that write found it
// (`fileName`, the name it had then) and named after it, at `copy`.
struct HandedOverCopy {
    std::string copy;
    std::string fileName;
    std::vector<std::string> changedNames;
    int changedNamesElsewhere = 0; // the changed file's names in other folders
};

// A damaged copy under the name of the file read's copy, made for another file that names
// beside it (`names`) still hold: the name read is another file now, and is read as it is,
// but those names may hold a file left half written.
struct DamagedCopyOfAnother {
    std::string copy;
    std::vector<std::string> names;
};

struct InterruptedWrite {
    StoppedWriteOutcome outcome;
    // The other copies met, for the person to hear of.
    std::vector<HandedOverCopy> handedOver;
    std::optional<DamagedCopyOfAnother> damagedCopyOfAnother;
};

// Puts back, from the copy kept beside it, a file that a write in place was stopped in,
// hands over the copies that do not belong to it as it is now, and removes the temporary
// files of the program's own left beside it (its own pattern and `leftovers`). Nothing is
// done while another writer holds the file. The file is opened for reading, so that a write
// in place at work is not taken for another program's: it is opened for writing only to be
// put back.
InterruptedWrite recoverInterruptedWrite(const std::string& path,
                                         std::initializer_list<OwnFilePattern> leftovers = {});

// The putting back alone, for a file the caller holds open for writing and locked; a copy
// that does not belong to the file is left for the next reading, which tells the person.
InterruptedWrite restoreKeptOriginal(const std::string& path, int fd);

// Whether a write in place may have left something of its own beside the file open at `fd`,
// named `path`: a copy named after the file's name or inode, or the name by which such a
// write holds the file (a file with a single name has none). A reader that finds nothing
// needs no recovery.
bool keptCopyMayLieBeside(const std::string& path, int fd);

} // namespace platform
