#include "platform/fs/FileBeside.h"

#include "platform/fs/FileAttributes.h"
#include "platform/fs/FileBytes.h"
#include "platform/fs/WriteStage.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace fs = std::filesystem;

std::string folderOf(const std::string& path) {
    fs::path p(path);
    return p.has_parent_path() ? p.parent_path().string() : std::string(".");
}

std::vector<std::string> namesOfFileIn(const std::string& folder, unsigned long long device,
                                       unsigned long long inode) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        struct stat st {};
        if (lstat(entry.path().c_str(), &st) == 0 && st.st_dev == device && st.st_ino == inode)
            names.push_back(entry.path().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Locked for as long as it is open: a clean-up of another process, which removes only the
// program's files that nobody holds (Leftovers.h), leaves it alone however it is named.
FileBeside::FileBeside(const std::string& beside, const OwnFilePattern& pattern, mode_t mode)
    : beside_(beside), pattern_(pattern), mode_(mode) {
    fd_ = open(folderOf(beside).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (fd_ >= 0)
        lock();
    else
        error_ = createNamed();
}

// A file with a name from the start, where the file system has no unnamed ones: made under a
// name the inode of the file it is made beside gives (beside a file that is not there yet,
// under a name of the program's pattern made unique) and at once, while still empty, given
// the name its own inode gives (Leftovers.h). Nothing is left of it when that fails.
int FileBeside::createNamed() {
    int error = ENOENT;
    // Removed by another process's clean-up in the instant before it was locked: made anew.
    for (int tries = 0; tries < 3 && error == ENOENT; ++tries)
        error = createNamedOnce();
    return error;
}

int FileBeside::createNamedOnce() {
    struct stat st {};
    for (int attempt = 0; stat(beside_.c_str(), &st) == 0 && attempt < OwnNameAttempts; ++attempt) {
        const std::string name = ownNameBeside(beside_, pattern_, st.st_ino, attempt);
        fd_ = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode_);
        if (fd_ >= 0) {
            name_ = name;
            break;
        }
        if (errno != EEXIST)
            return errno;
    }
    if (fd_ < 0) {
        const std::string made = tempPatternBeside(beside_, pattern_.tag, pattern_.longestPath);
        std::vector<char> buffer(made.begin(), made.end());
        buffer.push_back('\0');
        fd_ = mkostemp(buffer.data(), O_CLOEXEC);
        if (fd_ < 0)
            return errno;
        name_ = buffer.data();
        mode_t mask = umask(0);
        umask(mask);
        fchmod(fd_, mode_ & ~mask);
    }
    lock();
    const int error = nameAsOwn();
    if (error != 0) {
        ::close(fd_);
        fd_ = -1;
        unlink(name_.c_str());
        name_.clear();
    }
    return error;
}

// An unnamed file on a file system that refuses to link it under a name (it refuses hard
// links, which are how an unnamed file is named): its bytes go into a named file, which takes
// its place.
int FileBeside::becomeNamed() {
    const int unnamed = fd_;
    fd_ = -1;
    int error = createNamed();
    if (error == 0)
        error = copyOver(unnamed, fd_);
    struct stat st {};
    if (error == 0 && fstat(unnamed, &st) == 0) {
        fchown(fd_, st.st_uid, st.st_gid);
        fchmod(fd_, st.st_mode & 07777);
        error = copyAccessAndAttributes(unnamed, fd_);
    }
    if (error == 0 && locked_ && !lockForWriting(fd_))
        error = EAGAIN;
    if (error != 0) {
        if (fd_ >= 0) {
            ::close(fd_);
            unlink(name_.c_str());
        }
        name_.clear();
        fd_ = unnamed;
        return error;
    }
    ::close(unnamed);
    return 0;
}

bool FileBeside::lock() {
    locked_ = lockForWriting(fd_);
    return locked_;
}

FileBeside::~FileBeside() {
    close();
    if (keepName_ || name_.empty())
        return;
    ownFileStep();
    unlink(name_.c_str());
}

int FileBeside::close() {
    if (fd_ < 0)
        return 0;
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0 ? 0 : errno;
}

// Where the file system has no rename that refuses to replace (some network and FUSE file
// systems refuse its flag), the name is looked at first: these are names of the program's
// own, which nobody else makes.
int renameNotOver(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return errno;
    struct stat st {};
    if (lstat(to.c_str(), &st) == 0)
        return EEXIST;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

bool refusesLinks(int error) {
    return error == EPERM || error == EMLINK || error == EOPNOTSUPP || error == ENOSYS ||
           error == EXDEV;
}

// Linked through its descriptor: directly where this process may, else through the
// process's own view of its descriptors.
int linkOpenFile(int fd, const std::string& path) {
    if (linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0)
        return 0;
    if (errno == EEXIST)
        return EEXIST;
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0
                                                                                          : errno;
}

// An unnamed file is named by a link; where the file system refuses links, it becomes a
// named file first.
int FileBeside::linkUnnamed(const std::string& path) {
    ownFileStep();
    const int error = linkOpenFile(fd_, path);
    if (error == 0)
        name_ = path;
    return refusesLinks(error) ? becomeNamed() : error;
}

int FileBeside::nameAs(const std::string& path) {
    if (name_.empty())
        if (int error = linkUnnamed(path); error != 0 || name_ == path)
            return error;
    if (name_ == path)
        return 0;
    ownFileStep();
    int error = link(name_.c_str(), path.c_str()) == 0 ? 0 : errno;
    // A file system without hard links: the file is renamed instead, never over a file.
    if (refusesLinks(error)) {
        error = renameNotOver(name_, path);
        if (error == 0)
            name_ = path;
        return error;
    }
    if (error != 0)
        return error;
    ownFileStep();
    unlink(name_.c_str());
    name_ = path;
    return 0;
}

// The name its inode gives; an unnamed file that had to become a named one has another
// inode, and its name is made anew.
int FileBeside::nameAsOwn() {
    int error = EEXIST;
    for (int attempt = 0; attempt < OwnNameAttempts && error == EEXIST; ++attempt) {
        struct stat st {};
        if (fstat(fd_, &st) != 0)
            return errno;
        const std::string own = ownNameBeside(beside_, pattern_, st.st_ino, attempt);
        if (name_ == own)
            return 0;
        if (!name_.empty()) {
            error = nameAs(own);
            continue;
        }
        ownFileStep();
        error = linkOpenFile(fd_, own);
        if (error == 0)
            name_ = own;
        else if (refusesLinks(error) && (error = becomeNamed()) == 0) {
            error = EEXIST;
            attempt = -1;
        }
    }
    return error;
}

} // namespace platform
