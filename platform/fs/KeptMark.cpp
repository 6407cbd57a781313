#include "platform/fs/KeptMark.h"

#include "platform/fs/FileBytes.h"
#include "platform/fs/ProgramPaths.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr size_t LongestPath = 4096;
bool attributesRefused = false;

bool refusesAttributes(int error) {
    return error == ENOTSUP || error == EPERM || error == EACCES;
}

// The record that stands for the mark of the file with this device and inode.
std::string recordPath(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0)
        return {};
    const char* state = std::getenv("XDG_STATE_HOME");
    const std::string base = state && *state ? state : homeFolder() + "/.local/state";
    return base + "/quillan/kept/" + std::to_string(st.st_dev) + "-" + std::to_string(st.st_ino);
}

// The folder of the notices that every user's readings see (sticky and open to all, as the
// system's folder of temporary files that outlive a restart is).
std::string noticeFolder() {
    const char* shared = std::getenv("QUILLAN_SHARED_STATE");
    return std::string(shared && *shared ? shared : "/var/tmp") + "/quillan-kept";
}

// "DEVICE-INODE." of the file; a notice's name adds the user's number.
std::string noticePrefix(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0)
        return {};
    return std::to_string(st.st_dev) + "-" + std::to_string(st.st_ino) + ".";
}

std::string noticePath(int fd) {
    const std::string prefix = noticePrefix(fd);
    return prefix.empty() ? std::string()
                          : noticeFolder() + "/" + prefix + std::to_string(geteuid());
}

int writeFileNamingCopy(const std::string& path, const std::string& copyPath, mode_t mode) {
    // A record cut short by a kill names no copy, and is stale like any other.
    const int out = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode);
    if (out < 0)
        return errno;
    fchmod(out, mode);
    int error = writeAll(out, copyPath);
    if (error == 0 && fsync(out) != 0)
        error = errno;
    close(out);
    return error;
}

// The notice, which other users' readings see, beside the record: either stands for the
// mark for this user's own readings (a notice of this user's is one no other user can make),
// so that a user whose state folder cannot be written still marks the file.
int writeNotice(int fd, const std::string& copyPath) {
    const std::string folder = noticeFolder();
    std::error_code ec;
    fs::create_directories(fs::path(folder).parent_path(), ec);
    if (mkdir(folder.c_str(), 01777) == 0)
        chmod(folder.c_str(), 01777);
    const std::string notice = noticePath(fd);
    return notice.empty() ? errno : writeFileNamingCopy(notice, copyPath, 0644);
}

int writeRecord(int fd, const std::string& copyPath) {
    const std::string record = recordPath(fd);
    int error = record.empty() ? errno : 0;
    std::error_code ec;
    if (error == 0)
        fs::create_directories(fs::path(record).parent_path(), ec);
    if (error == 0)
        error = writeFileNamingCopy(record, copyPath, 0600);
    const int noticed = writeNotice(fd, copyPath);
    return error == 0 || noticed == 0 ? 0 : error;
}

// What a file under a record's or notice's name says, when it is a plain file.
std::string pathNamedIn(const std::string& file) {
    const int in = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    std::string path;
    if (in >= 0 && fstat(in, &st) == 0 && S_ISREG(st.st_mode))
        readAt(in, 0, LongestPath, path);
    if (in >= 0)
        close(in);
    return path;
}

// This user's own notice, which no other user can have made.
std::string ownNotice(int fd) {
    const std::string notice = noticePath(fd);
    struct stat st {};
    if (notice.empty() || lstat(notice.c_str(), &st) != 0 || st.st_uid != geteuid())
        return {};
    return pathNamedIn(notice);
}

std::string readRecord(int fd) {
    const std::string record = recordPath(fd);
    std::string copy = record.empty() ? std::string() : pathNamedIn(record);
    return copy.empty() ? ownNotice(fd) : copy;
}

} // namespace

void setExtendedAttributesRefused(bool refused) {
    attributesRefused = refused;
}

int markKeptCopy(int fd, const std::string& copyPath) {
    const std::string absolute = fs::absolute(copyPath).lexically_normal().string();
    if (!attributesRefused &&
        fsetxattr(fd, KeptMarkAttribute, absolute.data(), absolute.size(), 0) == 0)
        return 0;
    if (!attributesRefused && !refusesAttributes(errno))
        return errno;
    return writeRecord(fd, absolute);
}

bool markedOnTheFile(int fd) {
    return !attributesRefused && fgetxattr(fd, KeptMarkAttribute, nullptr, 0) > 0;
}

bool marksStayOnTheFile(int fd) {
    return !attributesRefused &&
           (fgetxattr(fd, KeptMarkAttribute, nullptr, 0) >= 0 || errno == ENODATA);
}

std::string markedKeptCopy(int fd) {
    if (!attributesRefused) {
        std::string path(LongestPath, '\0');
        const ssize_t n = fgetxattr(fd, KeptMarkAttribute, path.data(), path.size());
        if (n > 0) {
            path.resize(static_cast<size_t>(n));
            return path;
        }
    }
    return readRecord(fd);
}

void unmarkKeptCopy(int fd) {
    if (!attributesRefused)
        fremovexattr(fd, KeptMarkAttribute);
    if (const std::string record = recordPath(fd); !record.empty())
        unlink(record.c_str());
    if (const std::string notice = noticePath(fd); !notice.empty())
        unlink(notice.c_str());
}

std::vector<std::string> noticedKeptCopies(int fd) {
    std::vector<std::string> copies;
    const std::string prefix = noticePrefix(fd);
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(noticeFolder(), ec)) {
        const std::string name = entry.path().filename().string();
        if (!prefix.empty() && name.rfind(prefix, 0) == 0)
            if (std::string copy = pathNamedIn(entry.path().string()); !copy.empty())
                copies.push_back(std::move(copy));
    }
    return copies;
}

} // namespace platform
