#include "platform/fs/Leftovers.h"

#include "platform/fs/FileBeside.h"
#include "platform/fs/FileBytes.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace fs = std::filesystem;

namespace {

// The digits only the file with this inode, made beside a file of this name under this tag,
// carries.
std::string digitsOf(const std::string& besideName, std::string_view tag, unsigned long long inode,
                     int attempt) {
    ByteChecksum sum;
    sum.add("Quillan's own file beside ");
    sum.add(besideName);
    sum.add(std::string_view("\0", 1));
    sum.add(tag);
    sum.add(std::string_view("\0", 1));
    sum.add(std::to_string(inode));
    if (attempt > 0)
        sum.add("#" + std::to_string(attempt));
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", sum.value());
    return digits;
}

void (*stepHook)() = nullptr;

bool isHexDigits(std::string_view text) {
    return text.size() == 16 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The parts of a name shaped like one the program gives its own files: "." + the start of the
// name of the file it was made beside + a tag (".word-") + sixteen digits. Nothing when the
// name has another shape.
struct OwnNameParts {
    std::string besideStart;
    std::string tag;
    std::string digits;
};
std::optional<OwnNameParts> partsOf(const std::string& name) {
    if (name.size() < 20 || name[0] != '.' || name[name.size() - 17] != '-' ||
        !isHexDigits(std::string_view(name).substr(name.size() - 16)))
        return std::nullopt;
    const size_t tagStart = name.rfind('.', name.size() - 17);
    if (tagStart == std::string::npos || tagStart < 2)
        return std::nullopt;
    return OwnNameParts{name.substr(1, tagStart - 1),
                        name.substr(tagStart, name.size() - 16 - tagStart),
                        name.substr(name.size() - 16)};
}

// Whether a name of these parts is the one the program gives the file with this inode made
// beside the file named `besideName` (its start cut to fit, or whole).
// A name made beside a file whose name was cut to fit carries the digits of the whole name,
// or, made beside the program's own file under it, of the name as cut.
bool provesOwn(const OwnNameParts& parts, const std::string& besideName, unsigned long long inode) {
    if (besideName.compare(0, parts.besideStart.size(), parts.besideStart) != 0)
        return false;
    for (int attempt = 0; attempt < OwnNameAttempts; ++attempt)
        if (digitsOf(besideName, parts.tag, inode, attempt) == parts.digits ||
            digitsOf(parts.besideStart, parts.tag, inode, attempt) == parts.digits)
            return true;
    return false;
}

// A plain file of this user.
bool ownPlainFile(const fs::path& entry, struct stat& st) {
    return lstat(entry.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid();
}

} // namespace

std::string ownNameBeside(const std::string& path, const OwnFilePattern& pattern,
                          unsigned long long inode, int attempt) {
    const std::string name = fs::path(path).filename().string();
    return hiddenNameBeside(path, pattern.tag, digitsOf(name, pattern.tag, inode, attempt),
                            pattern.longestPath);
}

void setOwnFileStepHook(void (*hook)()) {
    stepHook = hook;
}

void ownFileStep() {
    if (stepHook)
        stepHook();
}

std::string madeBeside(const std::string& path) {
    const std::optional<OwnNameParts> parts = partsOf(fs::path(path).filename().string());
    return parts ? (fs::path(folderOf(path)) / parts->besideStart).string() : path;
}

bool isOwnFile(const std::string& path) {
    struct stat st {};
    const std::optional<OwnNameParts> parts = partsOf(fs::path(path).filename().string());
    if (!parts || !ownPlainFile(path, st))
        return false;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folderOf(path), ec))
        if (provesOwn(*parts, entry.path().filename().string(), st.st_ino))
            return true;
    return false;
}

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

} // namespace

// A file of the program's own can hold, for the instant between two calls, more than one of
// the names the program gives its files (the one its inode gives, and the one it takes to
// be exchanged into a file's place): once one of them proves the file the program's, every
// such name of it goes. The file beside which they were made keeps its own name. The files
// made beside any name of it in the folder are the file's: a list read under one of its
// names finds those made while it was written under another. A name the file's own inode
// gives holds, for the instant after an exchange on a file system without hard links, the
// file that was in its place. An empty file under such a name holds nothing of anyone's: it
// is one the program made and was killed before it could name it after its own inode.
void removeLeftoverTemporaries(const std::string& path,
                               std::initializer_list<OwnFilePattern> patterns) {
    struct stat file {};
    const bool exists = stat(path.c_str(), &file) == 0;
    const std::vector<FolderEntry> entries = entriesOf(folderOf(path));
    std::vector<std::string> besideNames = {fs::path(path).filename().string()};
    for (const FolderEntry& e : entries)
        if (exists && e.st.st_dev == file.st_dev && e.st.st_ino == file.st_ino && !partsOf(e.name))
            besideNames.push_back(e.name);
    std::map<unsigned long long, std::vector<fs::path>> shapedNames;
    std::set<unsigned long long> provenOwn;
    for (const FolderEntry& e : entries) {
        const std::optional<OwnNameParts> parts = partsOf(e.name);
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
            if (provesOwn(*parts, besideName, e.st.st_ino) ||
                (exists && provesOwn(*parts, besideName, file.st_ino)) || e.st.st_size == 0)
                provenOwn.insert(e.st.st_ino);
            break;
        }
    }
    for (unsigned long long inode : provenOwn)
        for (const fs::path& name : shapedNames[inode])
            unlink(name.c_str());
}

} // namespace platform
