#include "platform/fs/AtomicFile.h"

#include "platform/Interruption.h"
#include "platform/fs/FileAttributes.h"
#include "platform/fs/FileErrors.h"
#include "platform/fs/InPlaceWrite.h"
#include "platform/fs/InterruptedWrite.h"
#include "platform/fs/Leftovers.h"
#include "platform/fs/StoppedWriteWords.h"
#include "platform/fs/WriteLease.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace fs = std::filesystem;

namespace {

// A file nobody may write is read-only even to the superuser, as it is to every program
// that honours the mark.
bool mayWrite(const std::string& path, const struct stat& st) {
    return (st.st_mode & 0222) != 0 && access(path.c_str(), W_OK) == 0;
}

bool exchange(const std::string& a, const std::string& b) {
    return renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
}

} // namespace

AtomicFileWriter::AtomicFileWriter(const std::string& path, Links links,
                                   std::optional<FileStamp> expected,
                                   std::optional<unsigned long long> expectedContents)
    : target_(links == Links::Follow ? followLinks(path) : path),
      expectedContents_(expectedContents) {
    const std::string folder = folderOf(target_);
    struct stat st {};
    if (links == Links::Refuse && lstat(target_.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        fail(target_ + " is a symbolic link, and Quillan does not write its own files through "
                       "links");
        return;
    }
    targetExists_ = stat(target_.c_str(), &st) == 0;
    if (targetExists_ && !S_ISREG(st.st_mode)) {
        fail("cannot replace " + target_, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
        return;
    }
    if (targetExists_ && !mayWrite(target_, st)) {
        readOnly_ = true;
        fail("you may not change " + target_, EACCES);
        return;
    }
    if (!targetExists_ && expected && expected->size >= 0) {
        failChanged(); // the file read is gone
        return;
    }
    ownTarget_ = targetExists_ && isOwnFile(target_);
    // The program's own files (Links::Refuse) are kept open by no program of a person's.
    if (targetExists_ && !ownTarget_ && links == Links::Follow && heldOpenForWriting())
        return;
    if (targetExists_ && !openAndLockTarget(expected, links))
        return;
    // The temporary file for one of the program's own files is the list's, beside which
    // that one was made: should it be left, the next reading of the list removes it.
    temp_ = std::make_unique<FileBeside>(ownTarget_ ? madeBeside(target_) : target_,
                                         TemporaryFilePattern, 0666);
    if (!temp_->ok()) {
        fail("cannot create a file in " + folder, temp_->error());
        return;
    }
    if (targetExists_)
        giveTemporaryTheTargetsMode();
}

// A program that keeps the file open to write it (as a database program keeps its table,
// changing records where they stand) would go on writing into the file this write replaces
// or writes over, and its changes would be lost unseen: the file is left to it. Asked
// before the writer opens the file itself, which would be such a program too.
bool AtomicFileWriter::heldOpenForWriting() {
    if (openForWritingAnywhere(target_) != OpenForWriting::Yes)
        return false;
    // One that holds the lock too is a writer at work, and says so.
    const int fd = open(target_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    const bool writing = fd >= 0 && !lockForWriting(fd);
    if (fd >= 0)
        close(fd);
    if (writing)
        fail("another program is writing " + target_ + " at this moment");
    else
        fail("another program has " + target_ +
             " open to change it: close the file in that program, and sort the list again");
    return true;
}

// Opens the target for the write and takes its lock; a copy of it kept by a write in place
// that was stopped is put back first, and what such writes left beside it is removed.
bool AtomicFileWriter::openAndLockTarget(const std::optional<FileStamp>& expected, Links links) {
    targetFd_ =
        open(target_.c_str(), O_RDWR | O_CLOEXEC | (links == Links::Refuse ? O_NOFOLLOW : 0));
    if (targetFd_ < 0) {
        const int error = errno;
        fail("cannot open " + target_, error);
        return false;
    }
    if (!lockForWriting(targetFd_)) {
        fail("another program is writing " + target_ + " at this moment");
        return false;
    }
    // A file that may still be half written is not written: the person is told why, in the
    // words a reading of it would use.
    const StoppedWriteWords stopped = wordsFor(restoreKeptOriginal(target_, targetFd_), target_,
                                               {.thing = "file", .use = "open", .used = "written"});
    if (stopped.refusal) {
        fail(*stopped.refusal);
        return false;
    }
    removeLeftoverTemporaries(target_, {TemporaryFilePattern});
    expected_ = stampOfOpenFile(targetFd_);
    if ((expected && *expected != expected_) || stampOf(target_) != expected_) {
        failChanged();
        return false;
    }
    return true;
}

// The new file must be what the old one was, down to who may use it and what a person noted
// on it; where it cannot be (another owner, other names, an attribute it cannot be given),
// the old one is kept and written over, and the new file, only the source of its bytes then,
// is nobody else's to read. A disk that keeps no owners (FAT, exFAT, a network share) gives
// every file the same one already, and may refuse to be asked.
void AtomicFileWriter::giveTemporaryTheTargetsMode() {
    struct stat st {};
    struct stat made {};
    fstat(targetFd_, &st);
    fchmod(temp_->fd(), st.st_mode & 07777);
    const bool sameOwner =
        (fstat(temp_->fd(), &made) == 0 && made.st_uid == st.st_uid && made.st_gid == st.st_gid) ||
        fchown(temp_->fd(), st.st_uid, st.st_gid) == 0;
    inPlace_ =
        st.st_nlink > 1 || !sameOwner || copyAccessAndAttributes(targetFd_, temp_->fd()) != 0;
    if (inPlace_)
        fchmod(temp_->fd(), 0600);
}

AtomicFileWriter::~AtomicFileWriter() {
    temp_.reset(); // an unnamed file simply goes; a named one is removed
    if (targetFd_ >= 0)
        close(targetFd_);
}

void AtomicFileWriter::fail(const std::string& what, int error) {
    if (error_.empty())
        error_ = what + (error != 0 ? ": " + describeFileError(error) : std::string());
}

void AtomicFileWriter::failChanged() {
    changed_ = true;
    fail(target_ + " was changed by another program while Quillan was writing it");
}

void AtomicFileWriter::write(std::string_view bytes) {
    if (!ok())
        return;
    if (int error = writeAll(temp_->fd(), bytes); error != 0) {
        fail("cannot write " + target_, error);
        return;
    }
    written_ += bytes.size();
    checksum_.add(bytes);
}

// The file in place is the one the writer locked, as it was then, holding what was read.
bool AtomicFileWriter::stillAsExpected() const {
    return stampOfOpenFile(targetFd_) == expected_ && stampOf(target_) == expected_ &&
           holdsContents(targetFd_, expectedContents_);
}

// The new file is named beside the target, the target looked at once more, and the two
// exchanged. If a save landed in the instant before the exchange, the exchange is undone and
// the save stays.
void AtomicFileWriter::replaceByRename() {
    if (int error = temp_->nameAsOwn(); error != 0) {
        fail("cannot create a file in " + folderOf(target_), error);
        return;
    }
    if (targetExists_ && !stillAsExpected()) {
        failChanged();
        return;
    }
    reachedWriteStage(WriteStage::ReplacingTheFile);
    if (targetExists_ && exchangeIntoPlace())
        return;
    // Without an exchange (a file system that has none), the last look must do.
    ownFileStep();
    if (std::rename(temp_->name().c_str(), target_.c_str()) != 0) {
        const int error = errno;
        fail("cannot replace " + target_, error);
        return;
    }
    temp_->forgetName();
    syncFolderOf(target_);
}

// The name of the program's own that the file in place calls for, given to the new file as
// well: exchanged with the target's name, it then holds the file that was in place, which it
// proves the program's, so that whenever a kill comes every name of the program's own beside
// the target proves itself for the file it holds. Where the file system has no hard links,
// the new file's own name is exchanged instead: the file that was in place then holds a name
// that the new file's inode gives, which proves it the program's while the new file is in
// place (Leftovers.h). "" when neither could be had.
std::string AtomicFileWriter::nameForTheFileInPlace() {
    struct stat inPlace {};
    fstat(targetFd_, &inPlace);
    int error = EEXIST;
    for (int attempt = 0; attempt < OwnNameAttempts && error == EEXIST; ++attempt) {
        const std::string name =
            ownNameBeside(target_, TemporaryFilePattern, inPlace.st_ino, attempt);
        ownFileStep();
        error = link(temp_->name().c_str(), name.c_str()) == 0 ? 0 : errno;
        if (error == 0)
            return name;
    }
    if (refusesLinks(error))
        return temp_->name();
    fail("cannot create a file in " + folderOf(target_), error);
    return {};
}

// False when the file system has no exchange (nothing was done); true when the exchange was
// made, or the write failed.
bool AtomicFileWriter::exchangeIntoPlace() {
    const std::string moved = nameForTheFileInPlace();
    if (moved.empty())
        return true;
    const bool secondName = moved != temp_->name();
    ownFileStep();
    if (!exchange(moved, target_)) {
        const int why = errno;
        if (secondName) {
            ownFileStep();
            unlink(moved.c_str());
        }
        if (why == EINVAL || why == ENOSYS || why == EOPNOTSUPP)
            return false;
        fail("cannot replace " + target_, why);
        return true;
    }
    // The new file's own name, where it had a second one, goes first: then no name of the
    // program's is left on it.
    if (secondName) {
        ownFileStep();
        unlink(temp_->name().c_str());
    }
    temp_->forgetName();
    if (stampOf(moved) == expected_) {
        // The new file keeps the target's name alone, and the old one goes.
        ownFileStep();
        unlink(moved.c_str());
        syncFolderOf(target_);
        return true;
    }
    ownFileStep();
    if (exchange(moved, target_)) {
        ownFileStep();
        unlink(moved.c_str());
    } else {
        keptCopy_ = moved; // the save, which the target's name no longer shows
    }
    failChanged();
    return true;
}

// The program's own file (the Access engine's work copy) holds nobody's work: it is written
// over directly, and so keeps the inode by which its name proves it the program's whenever
// a kill comes.
void AtomicFileWriter::writeOverOwnFile() {
    if (!stillAsExpected()) {
        failChanged();
        return;
    }
    ownFileStep();
    if (int error = copyOver(temp_->fd(), targetFd_); error != 0)
        fail("cannot write " + target_, error);
}

WriteResult AtomicFileWriter::result() {
    WriteResult result;
    result.ok = ok();
    result.error = error_;
    result.changed = changed_;
    result.keptCopy = keptCopy_;
    return result;
}

// Whoever reads the file as it goes (the Access engine, in this program or another) is kept
// off it while it is written over where it stands, and waited for a few seconds
// (FileLocks.h); one that stays longer has the write refused, with nothing written.
bool AtomicFileWriter::holdReadersOff() {
    if (!writesInPlace() || readersHeldByCaller_ || holdAloneForWriting(targetFd_))
        return true;
    fail("other programs are reading " + target_ +
         ", and did not finish within a few seconds, so it was not written");
    return false;
}

WriteResult AtomicFileWriter::commit() {
    if (ok() && fsync(temp_->fd()) != 0) {
        const int error = errno;
        fail("cannot write " + target_, error);
    }
    std::optional<WriteResult> inPlace;
    if (ok() && holdReadersOff()) {
        reachedWriteStage(WriteStage::NewContentsWritten);
        // From here to the end, the file is put in place whatever signal comes.
        WriteInProgress writing;
        if (ownTarget_)
            writeOverOwnFile();
        else if (inPlace_)
            inPlace =
                InPlaceWrite({.path = target_,
                              .fd = targetFd_,
                              .expected = expected_,
                              .contents = expectedContents_},
                             {.fd = temp_->fd(), .size = written_, .checksum = checksum_.value()})
                    .run();
        else
            replaceByRename();
        temp_.reset(); // before a signal that waited ends the process
    }
    temp_.reset();
    if (targetFd_ >= 0)
        close(targetFd_);
    targetFd_ = -1;
    return inPlace ? *inPlace : result();
}

WriteResult writeFileAtomically(const std::string& path, std::string_view bytes,
                                AtomicFileWriter::Links links) {
    AtomicFileWriter writer(path, links);
    writer.write(bytes);
    return writer.commit();
}

CopyBeside copyBeside(const std::string& path, const OwnFilePattern& pattern) {
    CopyBeside copy;
    FileBeside out(path, pattern, 0600);
    int error = out.ok() ? out.nameAsOwn() : out.error();
    if (error != 0) {
        copy.error = "cannot create a file beside " + path + ": " + describeFileError(error);
        return copy;
    }
    // The bytes go in through the copy's own name, by which it is read afterwards: a share
    // that gave it that name by a link (sshfs) shows under it, for some seconds, only what
    // was written through it, and would show an empty file.
    int in = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    int named = open(out.name().c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    error = in < 0 ? errno : named < 0 ? errno : copyOver(in, named);
    if (named >= 0 && close(named) != 0 && error == 0)
        error = errno;
    const std::optional<unsigned long long> copied = error == 0 ? contentsSumOf(in) : std::nullopt;
    if (in >= 0)
        close(in);
    if (int closing = out.close(); closing != 0 && error == 0)
        error = closing;
    if (error != 0) {
        copy.error = "cannot copy " + path + ": " + describeFileError(error);
        return copy;
    }
    // What is read by the copy's name is what was copied, or the copy is no use.
    if (!copied || contentsSumOf(out.name()) != copied) {
        copy.error = "made a copy of " + path +
                     " beside it that does not read back as it was written, so it cannot work "
                     "on it";
        return copy;
    }
    out.keepName();
    copy.path = out.name();
    return copy;
}

std::optional<std::string> readFileBytes(const std::string& path) {
    std::error_code directory;
    if (fs::is_directory(path, directory))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    // One read of the whole size where the size is known (megabyte workbooks); character by
    // character only for what has no size, such as a pipe.
    std::error_code ec;
    uintmax_t size = fs::is_regular_file(path, ec) ? fs::file_size(path, ec) : 0;
    std::string bytes;
    if (!ec && size > 0) {
        bytes.resize(static_cast<size_t>(size));
        in.read(bytes.data(), static_cast<std::streamsize>(size));
        bytes.resize(static_cast<size_t>(in.gcount()));
        in.clear(in.rdstate() & ~(std::ios::failbit | std::ios::eofbit));
    }
    bytes.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return bytes;
}

bool fileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

} // namespace platform
