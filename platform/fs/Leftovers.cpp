#include "platform/fs/Leftovers.h"

#include "platform/fs/FileBeside.h"
#include "platform/fs/FileBytes.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace fs = std::filesystem;

namespace {

struct FolderEntry {
    fs::path path;
    std::string name;
    struct stat st {};
};

// The plain entries of a folder, each looked at once.
std::vector<FolderEntry> entriesOf(const std::string& folder) {
    std::vector<FolderEntry> entries;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        FolderEntry e{entry.path(), entry.path().filename().string()};
        if (lstat(e.path.c_str(), &e.st) == 0)
            entries.push_back(std::move(e));
    }
    return entries;
}

// A file of the program's own that a process holds open is locked (FileBeside.h): it is at
// work, not left.
bool heldByAProcess(const fs::path& name) {
    const int fd = open(name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = !lockForWriting(fd);
    close(fd);
    return held;
}

} // namespace

// A file of the program's own can hold, for the instant between two calls, more than one of
// the names the program gives its files (the one its inode gives, and the one it takes to
// be exchanged into a file's place): once one of them proves the file the program's, every
// such name of it goes. The file beside which they were made keeps its own name. The files
// made beside any name of it in the folder are the file's: a list read under one of its
// names finds those made while it was written under another.
void removeLeftoverTemporaries(const std::string& path,
                               std::initializer_list<OwnFilePattern> patterns) {
    struct stat file {};
    const bool exists = stat(path.c_str(), &file) == 0;
    const std::vector<FolderEntry> entries = entriesOf(folderOf(path));
    std::vector<std::string> besideNames = {fs::path(path).filename().string()};
    for (const FolderEntry& e : entries)
        if (exists && e.st.st_dev == file.st_dev && e.st.st_ino == file.st_ino &&
            !ownNameParts(e.name))
            besideNames.push_back(e.name);
    std::map<unsigned long long, std::vector<fs::path>> shapedNames;
    std::set<unsigned long long> provenOwn;
    for (const FolderEntry& e : entries) {
        const std::optional<OwnNameParts> parts = ownNameParts(e.name);
        if (!parts || !S_ISREG(e.st.st_mode) || e.st.st_uid != geteuid() ||
            std::find(besideNames.begin(), besideNames.end(), e.name) != besideNames.end())
            continue;
        const bool tagged =
            std::any_of(patterns.begin(), patterns.end(),
                        [&](const OwnFilePattern& p) { return p.tag == parts->tag; });
        if (!tagged)
            continue;
        for (const std::string& besideName : besideNames) {
            if (besideName.compare(0, parts->besideStart.size(), parts->besideStart) != 0)
                continue;
            shapedNames[e.st.st_ino].push_back(e.path);
            if (isOwnLeftover(*parts, besideName, e.st.st_ino, exists ? file.st_ino : 0,
                              e.st.st_size))
                provenOwn.insert(e.st.st_ino);
            break;
        }
    }
    // A hidden name of the list itself goes whoever holds it: the caller holds the list.
    for (unsigned long long inode : provenOwn)
        if ((exists && inode == file.st_ino) || !heldByAProcess(shapedNames[inode].front()))
            for (const fs::path& name : shapedNames[inode])
                unlink(name.c_str());
}

} // namespace platform
