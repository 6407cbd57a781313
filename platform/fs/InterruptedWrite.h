#pragma once

#include "platform/fs/Leftovers.h"

#include <initializer_list>
#include <string>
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
// copy's mark, and some name of the person's, anywhere, still holds it.
//
// Only the copies of the file read are looked at: those named after the name read, and those
// named after the inode of the file read. A file under a copy's name that is not exactly what
// the program writes is a person's: it is left alone, and never ends a reading, unless it
// stands under the very name of the file read's copy, where a damaged copy may stand for a
// list left half written.
struct InterruptedWrite {
    // The copy put back, or that could not be put back; "" when there was none.
    std::string keptCopy;
    // The file holds the copy's bytes (and times) again, and the copy is gone (unless
    // `copyStays`).
    bool restored = false;
    // Why the file could not be put back; the copy then stays where it is, as it is.
    std::string error;
    // The file could not be put back because this user may not write it (it was made
    // read-only since): the copy stays, and the file may be half written.
    bool fileReadOnly = false;
    // The file holds the bytes as they were, but the copy could not be removed (a folder
    // this user may not write): it is no longer needed, and the person may delete it.
    bool copyStays = false;
    // The file put back (or that could not be): the name the write wrote it by, and its
    // names beside the copy and the name read when that is it, sorted.
    std::string fileName;
    std::vector<std::string> names;
    // The file's names in other folders, which were put back too but cannot be listed.
    int namesElsewhere = 0;
    // Copies kept by stopped writes that were not put back, because the file they were kept
    // of is not what such a write left: it was changed since (`changedNames` holds its names
    // beside the copy), or no name there holds it any more (it was replaced or deleted). The
    // files were left as they are; each copy was handed over: cut to the file that write was
    // writing as it was before (`fileName`, the name it had then), and named after it.
    struct LeftCopy {
        std::string copy;
        std::string fileName;
        std::vector<std::string> changedNames;
        int changedNamesElsewhere = 0; // the changed file's names in other folders
    };
    std::vector<LeftCopy> leftAlone;
    // A file under the program's own name for a copy kept of this very file whose seal
    // fails: almost surely such a copy, damaged. Nothing was done, and the file read may be
    // one a write left half written.
    std::string damagedCopy;
    // The same for another file, whose names beside it still hold the file the copy's name
    // is made for (the list's name was given to another file since): the file read is not
    // that one, and is read as it is, but those names may hold a file left half written.
    std::string damagedCopyOfAnother;
    std::vector<std::string> damagedCopyNames;
    // A copy of the file read that cannot be used here: nothing was done, and the file read
    // may be one a write left half written.
    enum class Unusable {
        None,
        AnotherUsers, // a copy this user may not read (another user's, mode 0600)
        ReadOnlyDisk, // the copy and the file can be read but not written (a disk mounted
                      // read-only)
        Unmarked,     // a copy of the file that the file carries no mark of: another user's
                      // write, on a disk that keeps the mark in that user's own record
    };
    Unusable unusable = Unusable::None;
    std::string unusableCopy;
    unsigned unusableOwner = 0; // the user the copy belongs to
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

} // namespace platform
