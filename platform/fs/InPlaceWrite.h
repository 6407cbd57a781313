#pragma once

#include "platform/fs/FileBeside.h"
#include "platform/fs/KeptOriginal.h"
#include "platform/fs/RegularFile.h"
#include "platform/fs/WriteResult.h"

#include <optional>
#include <string>
#include <variant>

namespace platform {

class WriteLease;

// The file a write in place goes into: open for writing and locked by the writer, the
// stamp it had when the writer took the lock, and the sum of the bytes it must hold, where
// known (contentsSumOf).
struct InPlaceTarget {
    std::string path;
    int fd = -1;
    FileStamp expected;
    std::optional<unsigned long long> contents = std::nullopt;
};

// The new contents, wholly written and on disk in a file of their own, with their length and
// checksum as they were written. Filled by name: its numbers would swap without a word.
struct NewContents {
    int fd = -1;
    unsigned long long size = 0;
    unsigned long long checksum = 0;
};

// The write of new contents over a file where it stands, for a file that a rename would take
// something from (other hard links, an owner the new file could not keep), so that every
// name of it shows them. The atomic writer chooses it (AtomicFile.h).
//
// A copy of the file as it was is kept beside it (`.NAME.original-INODE`, KeptOriginal.h)
// until the new contents are wholly written and on disk: should the write fail it is put back
// at once, and should the process be killed or the power fail meanwhile, the next reading of
// the file puts it back, as long as the file is still what the write left. While it works
// the file has a second name beside the copy (`.NAME.held-INODE`) and a mark that names the
// copy (KeptMark.h), both given before the copy is named, so that a reading under any name
// finds it, and a copy found without them is one a write never used. Once written, the file is
// read back: should another program have written into it meanwhile, the write fails as
// changed and the copy is handed over to the person. Over the write and its reading back
// the writer holds a lease on the file where it can: another program that opens the file to
// write it meanwhile waits, the file is put back as it was, and the write fails as changed,
// so that the other program's save follows the file as it was. The path is looked at once
// more when the file is written: should another program have put a file of its own in its
// place meanwhile, that file stays, and the write fails as changed, naming where the new
// contents went.
class InPlaceWrite {
public:
    InPlaceWrite(InPlaceTarget target, NewContents contents);
    InPlaceWrite(const InPlaceWrite&) = delete;
    InPlaceWrite& operator=(const InPlaceWrite&) = delete;

    WriteResult run();

private:
    // How the blocks of the new contents ended: all written; another program changed the
    // file ahead of the write (at the block at `at`); another program came to write it, or
    // wrote into it past the write's end; a write that failed (`error`, an errno value).
    struct AllWritten {};
    struct ChangedAhead {
        unsigned long long at = 0;
    };
    struct WriterArrived {};
    struct WrittenIntoMeanwhile {};
    struct BlocksFailed {
        int error = 0;
    };
    using BlocksEnd =
        std::variant<AllWritten, ChangedAhead, WriterArrived, WrittenIntoMeanwhile, BlocksFailed>;

    bool ok() const { return result_.error.empty(); }
    // Fails the write, once: `what` and, where an errno value is given, why.
    void fail(const std::string& what, int error = 0);
    void failChanged();
    bool stillAsExpected() const;
    bool holdsTheNewContents(int fd) const;
    bool keepOriginal(FileBeside& kept);
    bool markAndNameKeptCopy(FileBeside& kept);
    void overwrite(FileBeside& kept, const WriteLease& lease);
    BlocksEnd writeBlocks(const FileBeside& kept, const WriteLease& lease);
    void putBackAfterFailure(FileBeside& kept, int error);
    void keepTheChangeAhead(FileBeside& kept, unsigned long long changedAt);
    bool holdsNewContentsUpTo(unsigned long long length) const;
    void giveWayToWriter(FileBeside& kept, const WriteLease& lease);
    void handOverAfterMixedWrite(FileBeside& kept);
    bool mark(const std::string& copyName);
    bool grownByAnother(unsigned long long written) const;
    void removeKeptCopy(FileBeside& kept);
    void keepCopyNamed(FileBeside& kept);
    void endPutBack(FileBeside& kept, int error);
    void checkStillInPlace();

    InPlaceTarget target_;
    NewContents contents_;
    WriteResult result_;
    KeptRecord kept_;
    std::string held_; // the file's held name while it is written
    bool marked_ = false;
    bool writtenIntoMeanwhile_ = false;
};

} // namespace platform
