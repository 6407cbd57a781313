#include "platform/fs/InPlaceWrite.h"

#include "platform/fs/FileBytes.h"
#include "platform/fs/FileErrors.h"
#include "platform/fs/KeptMark.h"
#include "platform/fs/WriteLease.h"
#include "platform/fs/WriteStage.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>

namespace platform {

namespace fs = std::filesystem;

namespace {

// Writes every byte at `offset`; 0 or the errno of the failure.
int writeAllAt(int fd, std::string_view bytes, unsigned long long offset) {
    while (!bytes.empty()) {
        const ssize_t n = pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        bytes.remove_prefix(static_cast<size_t>(n));
        offset += static_cast<unsigned long long>(n);
    }
    return 0;
}

// The first `length` bytes of `from` over those of `to`, on disk when it returns 0.
int copyRangeOver(int from, int to, unsigned long long length) {
    unsigned long long at = 0;
    const int error = readEachBlock(from,
                                    [&](std::string_view block) {
                                        const int failed = writeAllAt(to, block, at);
                                        at += block.size();
                                        return failed;
                                    },
                                    {0, length});
    return error != 0 ? error : fsync(to) == 0 ? 0 : errno;
}

} // namespace

InPlaceWrite::InPlaceWrite(InPlaceTarget target, NewContents contents)
    : target_(std::move(target)), contents_(contents) {}

void InPlaceWrite::fail(const std::string& what, int error) {
    if (result_.error.empty())
        result_.error = what + (error != 0 ? ": " + describeFileError(error) : std::string());
}

// A file to be written over in place that the path no longer names was replaced: its other
// names are where the person finds it.
void InPlaceWrite::failChanged() {
    result_.changed = true;
    struct stat locked {};
    struct stat named {};
    if (fstat(target_.fd, &locked) == 0 &&
        (stat(target_.path.c_str(), &named) != 0 || named.st_dev != locked.st_dev ||
         named.st_ino != locked.st_ino)) {
        result_.replacedInPlace = true;
        result_.otherNames = namesOfFileIn(folderOf(target_.path), locked.st_dev, locked.st_ino);
        std::erase(result_.otherNames, held_);
    }
    fail(target_.path + " was changed by another program while Quillan was writing it");
}

// The file in place is the one the writer locked, as it was then.
bool InPlaceWrite::stillAsExpected() const {
    return stampOfOpenFile(target_.fd) == target_.expected &&
           stampOf(target_.path) == target_.expected;
}

// The file holds exactly the new contents: their own file before they go in place, and the
// file written over after it, into which another program may have written meanwhile.
bool InPlaceWrite::holdsTheNewContents(int fd) const {
    ByteChecksum sum;
    unsigned long long length = 0;
    const int error = readEachBlock(fd, [&](std::string_view block) {
        sum.add(block);
        length += block.size();
        return 0;
    });
    return error == 0 && length == contents_.size && sum.value() == contents_.checksum;
}

// The blocks written are still the new contents alone: the other program changed nothing
// behind the write.
bool InPlaceWrite::holdsNewContentsUpTo(unsigned long long length) const {
    unsigned long long at = 0;
    std::string there;
    return readEachBlock(contents_.fd,
                         [&](std::string_view written) {
                             const bool same = readAt(target_.fd, at, written.size(), there) == 0 &&
                                               there == written;
                             at += written.size();
                             return same ? 0 : ECANCELED;
                         },
                         {0, length}) == 0;
}

// Copies the file as it is now beside it, with the new contents and the record that tells
// them, under the name that tells which file it belongs to, and has it reach the disk before
// the file is touched. The copy stays locked, so that no reading takes it for one a stopped
// write left.
bool InPlaceWrite::keepOriginal(FileBeside& kept) {
    if (!kept.ok()) {
        fail("cannot create a file in " + folderOf(target_.path), kept.error());
        return false;
    }
    struct stat st {};
    fstat(target_.fd, &st);
    kept_ = {.name = fs::path(target_.path).filename().string(),
             .device = st.st_dev,
             .inode = st.st_ino,
             .accessed = st.st_atim,
             .modified = st.st_mtim};
    if (int error = writeKeptOriginal(kept.fd(), target_.fd, contents_.fd, kept_); error != 0) {
        fail("cannot keep a copy of " + target_.path + " while it is written", error);
        return false;
    }
    // From the copy on, each block is compared with it before it is written over: the copy
    // must hold what was read.
    if (!stillAsExpected() || !holdsContents(target_.fd, target_.contents)) {
        failChanged();
        return false;
    }
    // The file is held beside the copy, and marked with the copy's name, before the copy has
    // that name, so that no copy is ever found without either; a held name or a mark without
    // a copy is cleaned by the next reading.
    ownFileStep();
    held_ = holdFile(target_.fd, target_.path);
    if (!markAndNameKeptCopy(kept))
        return false;
    syncFolderOf(target_.path);
    return true;
}

// The copy takes the first of its names that is free, the file's mark naming it first.
bool InPlaceWrite::markAndNameKeptCopy(FileBeside& kept) {
    int error = EEXIST;
    for (int number = 1; number <= KeptCopyNumbers && error == EEXIST; ++number) {
        const std::string name = keptOriginalPath(target_.path, kept_.inode, number);
        struct stat taken {};
        if (lstat(name.c_str(), &taken) == 0)
            continue;
        if (!mark(name))
            return false;
        error = kept.nameAs(name);
    }
    if (error != 0)
        fail("cannot keep a copy of " + target_.path + " while it is written", error);
    return error == 0;
}

// Space is claimed first, without changing the file's size, so that a full disk stops the
// write before the file is touched; should the write still fail, the file is put back from
// the copy kept, and only if that fails too does the copy stay, named in the error. A
// program that comes to write the file stops the write before the next block, and run()
// gives way to it.
void InPlaceWrite::overwrite(FileBeside& kept, const WriteLease& lease) {
    // The last look: claiming space changes the file's time of change.
    if (!stillAsExpected()) {
        failChanged();
        return;
    }
    const off_t newSize = static_cast<off_t>(contents_.size);
    if (fallocate(target_.fd, FALLOC_FL_KEEP_SIZE, 0, newSize) != 0 && errno != EOPNOTSUPP &&
        errno != ENOSYS) {
        const int error = errno;
        fail("cannot write " + target_.path, error);
        return;
    }
    std::visit(
        [&](const auto& end) {
            using End = std::decay_t<decltype(end)>;
            if constexpr (std::is_same_v<End, ChangedAhead>)
                keepTheChangeAhead(kept, end.at);
            else if constexpr (std::is_same_v<End, WrittenIntoMeanwhile>)
                writtenIntoMeanwhile_ = true; // what the other program wrote stays
            else if constexpr (std::is_same_v<End, BlocksFailed>)
                putBackAfterFailure(kept, end.error);
        },
        writeBlocks(kept, lease));
}

// The write failed part way: the file is put back from its copy at once, and only if that
// fails too does the copy stay, named in the error, for the next reading to put back.
void InPlaceWrite::putBackAfterFailure(FileBeside& kept, int error) {
    if (putBackKeptOriginal(kept.fd(), target_.fd, kept_) == 0)
        removeKeptCopy(kept);
    else
        keepCopyNamed(kept);
    fail("cannot write " + target_.path, error);
}

// The new contents go over the file a block at a time, and each block of the file is first
// compared with the file as it was (its copy): another program that changed the file where
// the write has not reached yet (a record edited in place ahead of it) is seen before its
// change is written over. After each block, another program that came to write the file, or
// wrote past its end, stops the write. How it ended.
InPlaceWrite::BlocksEnd InPlaceWrite::writeBlocks(const FileBeside& kept, const WriteLease& lease) {
    unsigned long long at = 0;
    std::string there, asItWas;
    BlocksEnd end = AllWritten{};
    // Any errno value stops the reading of the blocks; `end` says why.
    const int stopped = readEachBlock(contents_.fd, [&](std::string_view block) {
        const size_t length = block.size();
        const size_t wasThere = static_cast<size_t>(
            std::min<unsigned long long>(length, kept_.oldSize > at ? kept_.oldSize - at : 0));
        if (readAt(target_.fd, at, length, there) != 0 ||
            readAt(kept.fd(), at, wasThere, asItWas) != 0 || there != asItWas) {
            end = ChangedAhead{.at = at};
            return ECANCELED;
        }
        if (const int failed = writeAllAt(target_.fd, block, at); failed != 0) {
            end = BlocksFailed{.error = failed};
            return failed;
        }
        if (at == 0)
            reachedWriteStage(WriteStage::PartWrittenInPlace);
        at += length;
        if (lease.writerArrived()) {
            end = WriterArrived{};
            return ECANCELED;
        }
        if (grownByAnother(at)) {
            end = WrittenIntoMeanwhile{};
            return ECANCELED;
        }
        return 0;
    });
    if (stopped != 0 && std::holds_alternative<AllWritten>(end))
        return BlocksFailed{.error = stopped}; // the new contents could not be read
    if (stopped != 0)
        return end;
    if (ftruncate(target_.fd, static_cast<off_t>(at)) != 0 || fsync(target_.fd) != 0)
        return BlocksFailed{.error = errno};
    return AllWritten{};
}

// Another program changed the file ahead of the write: the blocks written are put back as
// they were, and the file holds that program's change over the file as it was. Where the
// write had gone past the file's old end, some of it would stay in the middle: the file is
// left as the two made it, and the copy handed over.
void InPlaceWrite::keepTheChangeAhead(FileBeside& kept, unsigned long long changedAt) {
    if (changedAt > kept_.oldSize || !holdsNewContentsUpTo(changedAt)) {
        handOverAfterMixedWrite(kept);
        return;
    }
    endPutBack(kept, changedAt > 0 ? copyRangeOver(kept.fd(), target_.fd, changedAt) : 0);
}

// The file was put back as it was before this write (`error` 0), so the copy goes and the
// write fails as changed; a copy that could not be put back stays, sealed, for the next
// reading to put back.
void InPlaceWrite::endPutBack(FileBeside& kept, int error) {
    if (error != 0) {
        keepCopyNamed(kept);
        fail("cannot write " + target_.path, error);
        return;
    }
    removeKeptCopy(kept);
    failChanged();
}

// The copy could not be put back: it stays, sealed, for the next reading to put back.
void InPlaceWrite::keepCopyNamed(FileBeside& kept) {
    kept.keepName();
    result_.keptCopy = kept.name();
}

// Another program opened the file to write it while it was written over. While it still
// waits for the lease, nothing but this write is in the file: the file is put back as it was,
// and the other program's save then follows it. Once the lease was taken away, that program
// may have written too, and the file is left as the two made it.
void InPlaceWrite::giveWayToWriter(FileBeside& kept, const WriteLease& lease) {
    if (!lease.stillHeld()) {
        handOverAfterMixedWrite(kept);
        return;
    }
    endPutBack(kept, putBackKeptOriginal(kept.fd(), target_.fd, kept_));
}

// Written over in place from its start, the file is as long as it was or as far as the
// new contents reach, whichever is longer; longer than that, another program appended to it
// (an editor that saves a file with other names in place): seen after each block, before
// the file is cut to the new length, which would cut that program's bytes off unseen.
bool InPlaceWrite::grownByAnother(unsigned long long written) const {
    struct stat st {};
    return fstat(target_.fd, &st) == 0 &&
           static_cast<unsigned long long>(st.st_size) > std::max(kept_.oldSize, written);
}

// Before the copy has its name, the file is given a mark that names it, so that a reading
// after a kill finds the copy through any name of the file, in any folder, and knows it for
// the copy of that very file: no copy goes back into a file without it, and a copy found
// without it was never needed. The copy's folder has the held name too (keepOriginal),
// through which the copy goes back whatever the person did with the names meanwhile. Where
// no mark can be given, the file is left untouched.
bool InPlaceWrite::mark(const std::string& copyName) {
    ownFileStep();
    if (const int error = markKeptCopy(target_.fd, copyName); error != 0) {
        fail("cannot mark " + target_.path + " while it is written over in place", error);
        return false;
    }
    marked_ = true;
    return true;
}

// The copy is no longer needed: it goes first, then the held name and the mark, each of
// which a kill may leave without the copy, and which the next reading then cleans.
void InPlaceWrite::removeKeptCopy(FileBeside& kept) {
    if (!kept.name().empty()) {
        kept.close();
        ownFileStep();
        unlink(kept.name().c_str());
        kept.forgetName();
        syncFolderOf(target_.path);
    }
    releaseHeldName(held_, kept_.device, kept_.inode);
    held_.clear();
    if (marked_) {
        ownFileStep();
        unmarkKeptCopy(target_.fd);
        marked_ = false;
    }
}

// Another program wrote into the file while it was written over (an editor that saves a
// file with other names in place): it holds some of each, and neither is put over the
// other. The copy as it was becomes the person's, named after the file before sorting.
void InPlaceWrite::handOverAfterMixedWrite(FileBeside& kept) {
    int error = 0;
    result_.asItWas = handOverKeptOriginal(kept.fd(), kept.name(), kept_, error);
    if (result_.asItWas.empty()) {
        // Not handed over, it stays sealed (held and marked), and the next reading hands it
        // over.
        kept.keepName();
        result_.asItWas = kept.name();
    } else {
        kept.forgetName();
        removeKeptCopy(kept);
    }
    result_.writtenInto = true;
    result_.changed = true;
    fail("another program wrote into " + target_.path + " while Quillan was writing it");
}

// Written over in place, the file must still be the one its path names: a save renamed over
// the path meanwhile stays there, and only the file's other names show the new contents.
void InPlaceWrite::checkStillInPlace() {
    struct stat written {};
    struct stat named {};
    fstat(target_.fd, &written);
    if (stat(target_.path.c_str(), &named) == 0 && named.st_dev == written.st_dev &&
        named.st_ino == written.st_ino)
        return;
    result_.otherNamesWritten = true;
    failChanged();
}

WriteResult InPlaceWrite::run() {
    if (!holdsTheNewContents(contents_.fd)) {
        fail("cannot write " + target_.path +
             ": the disk does not give back what was written to it");
        return result_;
    }
    // Held until the file is read back.
    WriteLease lease(target_.fd);
    if (!stillAsExpected()) {
        failChanged();
        return result_;
    }
    FileBeside kept(target_.path, TemporaryFilePattern, 0600);
    if (!keepOriginal(kept)) {
        removeKeptCopy(kept);
        return result_;
    }
    reachedWriteStage(WriteStage::OriginalKept);
    overwrite(kept, lease);
    if (!result_.keptCopy.empty())
        return result_;
    if (ok() && lease.writerArrived())
        giveWayToWriter(kept, lease);
    else if (ok() && (writtenIntoMeanwhile_ || !holdsTheNewContents(target_.fd)))
        handOverAfterMixedWrite(kept);
    else
        removeKeptCopy(kept);
    if (ok())
        checkStillInPlace();
    result_.ok = ok();
    return result_;
}

} // namespace platform
