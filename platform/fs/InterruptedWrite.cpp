#include "platform/fs/InterruptedWrite.h"

#include "platform/Interruption.h"
#include "platform/fs/FileBeside.h"
#include "platform/fs/FileBytes.h"
#include "platform/fs/KeptMark.h"
#include "platform/fs/KeptOriginal.h"
#include "platform/fs/Leftovers.h"
#include "platform/fs/RegularFile.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>

namespace platform {

namespace fs = std::filesystem;

namespace {

// The names of the files of a folder, by device and inode, looked at once: however many
// files stand under copies' names, each is looked up, never looked for.
class FolderNames {
public:
    explicit FolderNames(const std::string& folder) : folder_(folder) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            struct stat st {};
            if (lstat(entry.path().c_str(), &st) == 0)
                names_[{st.st_dev, st.st_ino}].push_back(entry.path().string());
        }
        for (auto& [file, names] : names_)
            std::sort(names.begin(), names.end());
    }
    // The names in `folder` of the file with this device and inode, sorted.
    std::vector<std::string> of(const std::string& folder, unsigned long long device,
                                unsigned long long inode) const {
        if (folder != folder_)
            return namesOfFileIn(folder, device, inode);
        const auto found = names_.find({device, inode});
        return found == names_.end() ? std::vector<std::string>{} : found->second;
    }

private:
    std::string folder_;
    std::map<std::pair<unsigned long long, unsigned long long>, std::vector<std::string>> names_;
};

struct Recovery {
    const std::string& path;
    int fd; // the file read, locked: for writing by a writer, for reading by a reading
    bool writable;
    bool reading; // a reading deals with every copy; a writer only puts its own file back
    const FolderNames& names; // of the folder read
};

// The file a copy was kept of, when a name still holds it: the file read, one of the
// person's names beside the copy, or the program's held name there.
struct KeptFile {
    int fd = -1;
    bool writable = false;
    bool owned = false; // opened here, closed with this
    bool busy = false;  // another writer holds it
    // The person's names of it: those beside the copy, and the name read when that is it.
    std::vector<std::string> names;
    std::string held;             // the program's own name of it beside the copy, if any
    unsigned long long links = 0; // all its names, wherever they are
    KeptFile() = default;
    KeptFile(const KeptFile&) = delete;
    KeptFile& operator=(const KeptFile&) = delete;
    ~KeptFile() {
        if (owned)
            close(fd);
    }
    // The person's names of it in other folders, which no reading can list.
    int namesElsewhere() const {
        const unsigned long long known = names.size() + (held.empty() ? 0 : 1);
        return links > known ? static_cast<int>(links - known) : 0;
    }
    // No name of the person's holds it any more, anywhere.
    bool nobodysAnyMore() const { return fd >= 0 && links <= (held.empty() ? 0u : 1u); }
};

bool sameFile(const struct stat& st, const KeptRecord& record) {
    return st.st_dev == record.device && st.st_ino == record.inode;
}

// Opens `name` for writing, and locks it, when it is still the file with this identity;
// -1 otherwise, `busy` set when another writer holds it.
int openForWriting(const std::string& name, const KeptRecord& record, bool& busy) {
    const int fd = open(name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && sameFile(st, record)) {
        busy = !lockForWriting(fd);
        return fd;
    }
    if (fd >= 0)
        close(fd);
    return -1;
}

// Opens the first of `names` that is still the file, for writing (for reading alone where
// this user may not write it, to tell what it holds), and locks it.
void openKeptFile(KeptFile& file, const std::vector<std::string>& names, const KeptRecord& record) {
    for (const std::string& name : names) {
        int fd = openForWriting(name, record, file.busy);
        const bool writable = fd >= 0;
        if (!writable)
            fd = open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat st {};
        if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !sameFile(st, record)) {
            if (fd >= 0)
                close(fd);
            continue;
        }
        file.fd = fd;
        file.owned = true;
        file.writable = writable;
        return;
    }
}

void findKeptFile(KeptFile& file, const Recovery& r, const struct stat& read,
                  const KeptOriginal& copy) {
    const KeptRecord& record = copy.record();
    const std::string folder = folderOf(copy.path());
    const std::string held = heldNamePath((fs::path(folder) / record.name).string(), record.inode);
    for (std::string& name : r.names.of(folder, record.device, record.inode)) {
        if (name == held)
            file.held = held;
        else
            file.names.push_back(std::move(name));
    }
    if (sameFile(read, record)) {
        if (std::find(file.names.begin(), file.names.end(), r.path) == file.names.end())
            file.names.push_back(r.path);
        std::sort(file.names.begin(), file.names.end());
        file.fd = r.fd;
        file.writable = r.writable;
        file.links = read.st_nlink;
        return;
    }
    // Only a reading puts back a file other than the one it reads; a writer leaves it to
    // the reading.
    if (!r.reading)
        return;
    std::vector<std::string> tried = file.names;
    if (!file.held.empty())
        tried.push_back(file.held);
    openKeptFile(file, tried, copy.record());
    struct stat st {};
    if (file.fd >= 0 && fstat(file.fd, &st) == 0)
        file.links = st.st_nlink;
}

// The lock of a reading: no writer of the program can begin meanwhile, and one at work is
// waited for by no one.
bool lockForReading(int fd) {
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    return fcntl(fd, F_OFD_SETLK, &lock) == 0 || (errno != EAGAIN && errno != EACCES);
}

// The file read, opened anew for writing and locked to be put back; a reading opened it for
// reading only. -1 when it cannot be (this user may not write it, or a writer came).
int reopenForWriting(const Recovery& r, const KeptRecord& record) {
    if (!r.reading)
        return r.writable ? r.fd : -1;
    struct flock unlock {};
    unlock.l_type = F_UNLCK;
    unlock.l_whence = SEEK_SET;
    fcntl(r.fd, F_OFD_SETLK, &unlock); // its lock for reading would stand in the way
    bool busy = false;
    const int fd = openForWriting(r.path, record, busy);
    if (fd >= 0 && busy) {
        close(fd);
        return -1;
    }
    return fd;
}

// Whether the file carries the mark that names this very copy.
bool carriesTheMarkOf(int file, const KeptOriginal& copy) {
    const std::string marked = markedKeptCopy(file);
    struct stat named {};
    struct stat kept {};
    return !marked.empty() && stat(marked.c_str(), &named) == 0 &&
           stat(copy.path().c_str(), &kept) == 0 && named.st_dev == kept.st_dev &&
           named.st_ino == kept.st_ino;
}

// Whether some user's notice names this very copy (KeptMark.h).
bool noticedAnywhere(int file, const KeptOriginal& copy) {
    struct stat kept {};
    if (stat(copy.path().c_str(), &kept) != 0)
        return false;
    for (const std::string& noticed : noticedKeptCopies(file)) {
        struct stat named {};
        if (stat(noticed.c_str(), &named) == 0 && named.st_dev == kept.st_dev &&
            named.st_ino == kept.st_ino)
            return true;
    }
    return false;
}

// Whether the write that kept this copy never changed its file: the file is as it was; or, on
// a disk that keeps marks on the files themselves, the file read carries no mark of the copy
// that anyone set (a write marks its file before it names its copy, and unmarks it only once
// the copy is gone: a copy without that mark is one a write was stopped with before it
// began, or one of an earlier version's, which marked its file only after naming its copy).
bool neverTouched(const KeptOriginal& copy, const KeptFile& file, bool isTheFileRead) {
    return copy.untouched(file.fd) ||
           (isTheFileRead && marksStayOnTheFile(file.fd) && !carriesTheMarkOf(file.fd, copy) &&
            !noticedAnywhere(file.fd, copy));
}

// How much an outcome tells of the file read: a later copy's outcome takes the place of an
// earlier one only when it tells more. A damaged copy tells most (the file may be half
// written, and nothing says how), then a copy that cannot be used here, then what became of
// a copy that fits (one at a time: another that fits is dealt with by the next reading),
// then a copy no longer needed.
int weightOf(const StoppedWriteOutcome& outcome) {
    return std::visit(
        [](const auto& kind) {
            using Kind = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<Kind, DamagedCopy>)
                return 4;
            else if constexpr (std::is_same_v<Kind, CopyUnusableHere>)
                return 3;
            else if constexpr (std::is_same_v<Kind, CopyNoLongerNeeded>)
                return 1;
            else if constexpr (std::is_same_v<Kind, NothingToPutBack>)
                return 0;
            else
                return 2;
        },
        outcome);
}

void settle(InterruptedWrite& found, StoppedWriteOutcome outcome) {
    if (weightOf(outcome) > weightOf(found.outcome))
        found.outcome = std::move(outcome);
}

// The copy is gone with its held name, and the file's mark with them; 0, or why the copy
// could not be removed (a folder this user may not write): it then stays, no longer needed.
int letGoOf(KeptOriginal& copy, const KeptFile& file) {
    const int notRemoved = copy.remove();
    syncFolderOf(copy.path());
    releaseHeldName(file.held, copy.record().device, copy.record().inode);
    if (file.fd >= 0)
        unmarkKeptCopy(file.fd);
    return notRemoved;
}

// A copy its file never needed goes; one this user may not remove (another user's, or on a
// disk that can only be read) stays, and the file is whole all the same.
void letGoOfUnneeded(KeptOriginal& copy, const KeptFile& file, InterruptedWrite& found) {
    const int error = copy.readOnly() ? copy.whyReadOnly() : letGoOf(copy, file);
    if (error != 0)
        settle(found, CopyNoLongerNeeded{.copy = copy.path(), .error = error});
}

// Puts the file back from a copy that belongs to it; on failure the copy stays as it is,
// for the next reading, and the file is refused meanwhile.
void putBack(const Recovery& r, KeptOriginal& copy, const KeptFile& file, bool isTheFileRead,
             InterruptedWrite& found) {
    const int fd = isTheFileRead   ? reopenForWriting(r, copy.record())
                   : file.writable ? file.fd
                                   : -1;
    int error = fd >= 0 ? 0 : EACCES;
    if (error == 0) {
        WriteInProgress writing;
        error = copy.putBack(fd);
    }
    if (fd >= 0 && fd != file.fd && fd != r.fd) {
        close(fd);
        lockForReading(r.fd);
    }
    const std::string& fileName = copy.record().name;
    if (error == EACCES || error == EPERM || error == EROFS)
        settle(found, FileMadeReadOnly{.copy = copy.path(), .fileName = fileName});
    else if (error != 0)
        settle(found,
               NotPutBack{
                   .copy = copy.path(), .fileName = fileName, .names = file.names, .error = error});
    else
        settle(found, PutBack{.copy = copy.path(),
                              .fileName = fileName,
                              .names = file.names,
                              .namesElsewhere = file.namesElsewhere(),
                              .copyNotRemoved = letGoOf(copy, file)});
}

// A copy that does not belong to the file as it is now, handed over to the person; the held
// name and the mark go after it (a kill between leaves them without a copy, which the next
// reading cleans).
void handOver(KeptOriginal& copy, const KeptFile& file, InterruptedWrite& found) {
    if (copy.handOver() != 0)
        return;
    releaseHeldName(file.held, copy.record().device, copy.record().inode);
    if (file.fd >= 0)
        unmarkKeptCopy(file.fd);
    const bool held = file.fd >= 0;
    found.handedOver.push_back({.copy = copy.path(),
                                .fileName = copy.record().name,
                                .changedNames = held ? file.names : std::vector<std::string>{},
                                .changedNamesElsewhere = held ? file.namesElsewhere() : 0});
}

// Whether `copy` is named for the file read and lies in a folder that holds a name of it.
bool couldBeOfTheFileRead(const Recovery& r, const std::string& copy, const struct stat& read) {
    const std::optional<KeptCopyName> name = keptCopyName(fs::path(copy).filename());
    struct stat st {};
    return name && name->inode == read.st_ino && lstat(copy.c_str(), &st) == 0 &&
           S_ISREG(st.st_mode) && !r.names.of(folderOf(copy), read.st_dev, read.st_ino).empty();
}

// The copies that other users' notices name for the file read (KeptMark.h), in other
// folders than the one read: each can only stop the reading, as the file carries no mark of
// it that this user sees.
void addNoticedCopies(const Recovery& r, const struct stat& read,
                      std::vector<KeptCandidate>& found) {
    for (const std::string& copy : noticedKeptCopies(r.fd))
        if (folderOf(copy) != folderOf(r.path) && couldBeOfTheFileRead(r, copy, read))
            found.push_back({copy, true, read.st_ino});
}

// The copies that may be kept of the file read: those beside it (keptOriginalCandidates),
// and the one the file's mark names, wherever that is (a name in another folder than the
// copy's), as long as that folder holds a name of the file read: a copy is never taken from
// a folder the list is not in. A mark that names no copy kept of this very file is stale,
// and goes.
std::vector<KeptCandidate> candidatesFor(const Recovery& r, const struct stat& read) {
    std::vector<KeptCandidate> found = keptOriginalCandidates(r.path, read.st_ino);
    const std::string marked = markedKeptCopy(r.fd);
    if (marked.empty()) {
        addNoticedCopies(r, read, found);
        return found;
    }
    struct stat st {};
    const bool there = lstat(marked.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    for (const KeptCandidate& candidate : found) {
        struct stat known {};
        if (there && stat(candidate.path.c_str(), &known) == 0 && known.st_ino == st.st_ino &&
            known.st_dev == st.st_dev)
            return found;
    }
    bool ours = couldBeOfTheFileRead(r, marked, read);
    if (ours) {
        KeptOriginal copy(marked);
        ours = copy.inUse() || !copy.sealed() || sameFile(read, copy.record());
    }
    if (ours)
        found.push_back({marked, true, read.st_ino});
    else
        unmarkKeptCopy(r.fd);
    return found;
}

// A damaged copy under the name of the list read, made for another file: told only while a
// name of the person's beside it still holds that file.
void noteDamagedCopyOfAnother(const Recovery& r, const KeptCandidate& candidate,
                              const struct stat& read, InterruptedWrite& found) {
    std::vector<std::string> names =
        r.names.of(folderOf(candidate.path), read.st_dev, candidate.inode);
    // The program's own names are no list: its held name, and the file under the copy's
    // name itself, which may be the very file its name is made for.
    std::erase_if(names, [&](const std::string& name) {
        const std::string file = fs::path(name).filename().string();
        return heldNameInode(file).has_value() || keptCopyName(file).has_value();
    });
    if (names.empty())
        return;
    found.damagedCopyOfAnother = {.copy = candidate.path, .names = std::move(names)};
}

// The temporary file a stopped write left beside the name it wrote, which may be in another
// folder than the one read, or another file's name now: removed while no writer is at work
// on the file that name holds now.
void removeLeftoversBesideTheNameWritten(const KeptOriginal& copy, const struct stat& read) {
    const std::string written = (fs::path(folderOf(copy.path())) / copy.record().name).string();
    const int fd = open(written.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    // The file read and the one the copy was kept of are locked already.
    const bool free =
        fd < 0 || (fstat(fd, &st) == 0 && ((st.st_dev == read.st_dev && st.st_ino == read.st_ino) ||
                                           sameFile(st, copy.record()) || lockForWriting(fd)));
    if (free)
        removeLeftoverTemporaries(written, {TemporaryFilePattern});
    if (fd >= 0)
        close(fd);
}

void noteUnusable(const KeptOriginal& copy, CopyUnusableHere::Why why, InterruptedWrite& found) {
    settle(found, CopyUnusableHere{.why = why, .copy = copy.path(), .owner = copy.owner()});
}

// A copy of the program's whose file is still what the stopped write can have left, and was
// touched by it. It goes back only into a file that carries its mark.
void dealWithFittingCopy(const Recovery& r, KeptOriginal& copy, const KeptFile& file,
                         bool isTheFileRead, InterruptedWrite& found) {
    if (!carriesTheMarkOf(file.fd, copy)) {
        if (isTheFileRead)
            noteUnusable(copy, CopyUnusableHere::Why::Unmarked, found);
        return;
    }
    if (copy.readOnly() && isTheFileRead) {
        noteUnusable(copy, CopyUnusableHere::Why::ReadOnlyDisk, found);
        return;
    }
    if (weightOf(found.outcome) < weightOf(PutBack{}))
        putBack(r, copy, file, isTheFileRead, found);
}

void dealWith(const Recovery& r, const KeptCandidate& candidate, const struct stat& read,
              InterruptedWrite& found) {
    KeptOriginal copy(candidate.path);
    if (copy.inUse())
        return;
    if (copy.unreadable()) {
        if (candidate.ofThisInode)
            noteUnusable(copy, CopyUnusableHere::Why::AnotherUsers, found);
        return;
    }
    if (!copy.sealed()) {
        if (candidate.ofThisInode)
            settle(found, DamagedCopy{.copy = candidate.path});
        else if (!found.damagedCopyOfAnother)
            noteDamagedCopyOfAnother(r, candidate, read, found);
        return;
    }
    KeptFile file;
    findKeptFile(file, r, read, copy);
    if (file.busy)
        return;
    if (r.reading)
        removeLeftoversBesideTheNameWritten(copy, read);
    const bool isTheFileRead = sameFile(read, copy.record());
    const bool stillHeld = file.fd >= 0 && !file.nobodysAnyMore();
    if (stillHeld && neverTouched(copy, file, isTheFileRead)) {
        letGoOfUnneeded(copy, file, found);
        return;
    }
    if (stillHeld && copy.leftIn(file.fd)) {
        dealWithFittingCopy(r, copy, file, isTheFileRead, found);
        return;
    }
    if (r.reading && !copy.readOnly())
        handOver(copy, file, found);
}

InterruptedWrite recover(const Recovery& r) {
    InterruptedWrite found;
    struct stat st {};
    if (fstat(r.fd, &st) != 0)
        return found;
    for (const KeptCandidate& candidate : candidatesFor(r, st))
        dealWith(r, candidate, st, found);
    if (r.reading)
        releaseOrphanHeldNames(folderOf(r.path), st.st_dev, st.st_ino);
    return found;
}

} // namespace

InterruptedWrite restoreKeptOriginal(const std::string& path, int fd) {
    const FolderNames names(folderOf(path));
    return recover({path, fd, true, false, names});
}

InterruptedWrite recoverInterruptedWrite(const std::string& path,
                                         std::initializer_list<OwnFilePattern> leftovers) {
    const std::string target = followLinks(path);
    struct stat st {};
    if (stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    const int fd = open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    InterruptedWrite found;
    if (lockForReading(fd)) {
        const FolderNames names(folderOf(target));
        found = recover({target, fd, access(target.c_str(), W_OK) == 0, true, names});
        removeLeftoverTemporaries(target, {TemporaryFilePattern});
        if (leftovers.size() > 0)
            removeLeftoverTemporaries(target, leftovers);
    }
    close(fd);
    return found;
}

// A write stopped before it named its copy leaves only the name by which it held the file,
// after whichever name of the file it wrote: another link of the file, so that a file with
// one name has none.
bool keptCopyMayLieBeside(const std::string& path, int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0)
        return false;
    if (!keptOriginalCandidates(path, st.st_ino).empty())
        return true;
    if (st.st_nlink < 2)
        return false;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folderOf(path), ec))
        if (heldNameInode(entry.path().filename().string()) == st.st_ino)
            return true;
    return false;
}

} // namespace platform
