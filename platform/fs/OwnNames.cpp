/*
 * Builds and reads back the hidden names the program gives its own files beside a list, with no
 * state of its own. hiddenNameBeside makes every such name and cuts the list's name to fit;
 * digitsOf derives the sixteen hex digits from the name, tag, inode and attempt. ownNameParts,
 * keptCopyName and heldNameInode split a found name into parts. provesOwn, isKeptCopyPathOf and
 * isOwnFile rebuild the name from those parts and compare, so a name proves itself only when
 * rebuilding it gives the same name again.
 */
#include "platform/fs/OwnNames.h"

#include "platform/fs/FileBytes.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view KeptTag = ".original-";
constexpr std::string_view HeldTag = ".held-";
constexpr std::string_view HandedOverTag = ".before-sorting";

std::string folderPathOf(const std::string& path) {
    const fs::path p(path);
    return p.has_parent_path() ? p.parent_path().string() : std::string(".");
}

std::string nameOf(const std::string& path) {
    return fs::path(path).filename().string();
}

// The digits only the file with this inode, made beside a file of this name under this tag,
// carries.
std::string digitsOf(const std::string& besideName, std::string_view tag, unsigned long long inode,
                     int attempt) {
    ByteChecksum sum;
    sum.add("Quillan's own file beside ");
    sum.add(besideName);
    // The NUL bytes between the parts keep one split from summing like another: name "ab" with tag
    // "c" differs from name "a" with tag "bc".
    sum.add(std::string_view("\0", 1));
    sum.add(tag);
    sum.add(std::string_view("\0", 1));
    sum.add(std::to_string(inode));
    // Attempt 0 adds nothing, so a file's first name does not depend on how many attempts exist.
    if (attempt > 0)
        sum.add("#" + std::to_string(attempt));
    // "%016llx" always writes exactly sixteen lowercase digits, the shape isHexDigits and
    // ownNameParts demand; the seventeenth byte holds the terminating NUL.
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", sum.value());
    return digits;
}

bool isHexDigits(std::string_view text) {
    return text.size() == 16 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// A number written in decimal digits alone that fits, as an inode or a copy's number does;
// nothing for anything else (a sign, a space, more digits than any such number has).
std::optional<unsigned long long> decimal(std::string_view text) {
    unsigned long long n = 0;
    // The length check stops long text before parsing; a twenty-digit value above the largest
    // unsigned long long still fails in from_chars as out of range.
    if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != text.npos)
        return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return n;
}

// "." + start + tag + ending: the start and the ending, for a hidden name with this tag.
std::optional<std::pair<std::string, std::string>> splitHidden(const std::string& name,
                                                               std::string_view tag) {
    // rfind takes the last tag, so a name that already holds the tag keeps it in the start:
    // ".a.held-1.held-5" gives "a.held-1" and "5". An at below 2 means the start would be empty.
    const size_t at = name.rfind(tag);
    if (name.size() < 2 || name.front() != '.' || at == std::string::npos || at < 2)
        return std::nullopt;
    return std::pair{name.substr(1, at - 1), name.substr(at + tag.size())};
}

} // namespace

std::string hiddenNameBeside(const std::string& path, std::string_view tag, std::string_view ending,
                             size_t longestPath) {
    const fs::path folder = folderPathOf(path);
    // "." + name + tag + ending must still be a file name: a long name is cut to fit.
    std::string name = nameOf(path);
    const size_t added = 1 + tag.size() + ending.size();
    // Appending "" adds a trailing separator, so inFolder counts the folder and its slash.
    const size_t inFolder = (folder / "").string().size();
    size_t room = NAME_MAX - added;
    // The path limit applies only where it leaves a room of at least two characters; otherwise
    // NAME_MAX alone bounds the name.
    if (longestPath > inFolder + added + 1)
        room = std::min(room, longestPath - inFolder - added);
    // Only the start survives a cut, which is why ownNameParts calls it besideStart and provesOwn
    // compares only a prefix.
    if (name.size() > room)
        name.resize(room);
    return (folder / ("." + name + std::string(tag) + std::string(ending))).string();
}

std::string tempPatternBeside(const std::string& path, std::string_view tag, size_t longestPath) {
    return hiddenNameBeside(path, tag, "XXXXXX", longestPath);
}

std::string ownNameBeside(const std::string& path, const OwnFilePattern& pattern,
                          unsigned long long inode, int attempt) {
    return hiddenNameBeside(path, pattern.tag, digitsOf(nameOf(path), pattern.tag, inode, attempt),
                            pattern.longestPath);
}

std::optional<OwnNameParts> ownNameParts(const std::string& name) {
    // Example: ".a.txt.sorting-" plus sixteen digits has its dash seventeenth from the end; the
    // last '.' before that dash starts the tag, giving besideStart "a.txt" and tag ".sorting-".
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

// A name made beside a file whose name was cut to fit carries the digits of the whole name,
// or, made beside the program's own file under it, of the name as cut.
bool provesOwn(const OwnNameParts& parts, const std::string& besideName, unsigned long long inode) {
    // A start that is not a prefix of besideName cannot have been cut from it, so no digits are
    // computed.
    if (besideName.compare(0, parts.besideStart.size(), parts.besideStart) != 0)
        return false;
    for (int attempt = 0; attempt < OwnNameAttempts; ++attempt)
        if (digitsOf(besideName, parts.tag, inode, attempt) == parts.digits ||
            digitsOf(parts.besideStart, parts.tag, inode, attempt) == parts.digits)
            return true;
    return false;
}

bool isOwnLeftover(const OwnNameParts& parts, const std::string& besideName,
                   unsigned long long inode, unsigned long long besideInode, long long size) {
    // An empty file passes without any digits matching; a besideInode of 0 skips the second test.
    return provesOwn(parts, besideName, inode) ||
           (besideInode != 0 && provesOwn(parts, besideName, besideInode)) || size == 0;
}

bool isOwnFile(const std::string& path) {
    struct stat st {};
    const std::optional<OwnNameParts> parts = ownNameParts(nameOf(path));
    if (!parts || lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid())
        return false;
    // The cut start is tried first; only then is the folder listed, each entry tried as the whole
    // name. A folder that cannot be listed yields no entries.
    if (provesOwn(*parts, parts->besideStart, st.st_ino))
        return true;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folderPathOf(path), ec))
        if (provesOwn(*parts, entry.path().filename().string(), st.st_ino))
            return true;
    return false;
}

std::string madeBeside(const std::string& path) {
    const std::optional<OwnNameParts> parts = ownNameParts(nameOf(path));
    return parts ? (fs::path(folderPathOf(path)) / parts->besideStart).string() : path;
}

std::string keptOriginalPath(const std::string& path, unsigned long long inode, int number) {
    std::string ending = std::to_string(inode);
    // Number 1 gets no suffix: ".a.original-42", then ".a.original-42-2".
    if (number > 1)
        ending += "-" + std::to_string(number);
    return hiddenNameBeside(path, KeptTag, ending);
}

std::optional<KeptCopyName> keptCopyName(const std::string& name) {
    const auto parts = splitHidden(name, KeptTag);
    if (!parts)
        return std::nullopt;
    const std::string& ending = parts->second;
    const size_t dash = ending.find('-');
    // With no dash, substr(0, npos) takes the whole ending as the inode.
    const std::optional<unsigned long long> inode = decimal(ending.substr(0, dash));
    if (!inode)
        return std::nullopt;
    KeptCopyName kept{parts->first, *inode, 1};
    if (dash == std::string::npos)
        return kept;
    const std::optional<unsigned long long> number = decimal(ending.substr(dash + 1));
    // "-1" and numbers past KeptCopyNumbers are refused, so each copy's name has the one spelling
    // keptOriginalPath gives it.
    if (!number || *number < 2 || *number > KeptCopyNumbers)
        return std::nullopt;
    kept.number = static_cast<int>(*number);
    return kept;
}

bool isKeptCopyPathOf(const std::string& copyPath, const std::string& fileName,
                      unsigned long long inode) {
    const std::optional<KeptCopyName> kept = keptCopyName(nameOf(copyPath));
    if (!kept || kept->inode != inode || !isPlainName(fileName))
        return false;
    const std::string file = (fs::path(folderPathOf(copyPath)) / fileName).string();
    // Rebuilding the name from the record and comparing means a copy matches only a fileName that
    // is cut the same way to the copy's own name.
    return nameOf(keptOriginalPath(file, inode, kept->number)) == nameOf(copyPath);
}

std::string heldNamePath(const std::string& path, unsigned long long inode) {
    return hiddenNameBeside(path, HeldTag, std::to_string(inode));
}

std::optional<unsigned long long> heldNameInode(const std::string& name) {
    const auto parts = splitHidden(name, HeldTag);
    return parts ? decimal(parts->second) : std::nullopt;
}

std::string beforeSortingPath(const std::string& path, int number) {
    const fs::path hidden =
        hiddenNameBeside(path, HandedOverTag, number > 1 ? "-" + std::to_string(number) : "");
    // Built as a hidden name so that the same cutting applies, then the leading dot is dropped,
    // leaving the name one character shorter than the limit.
    return (hidden.parent_path() / hidden.filename().string().substr(1)).string();
}

bool isPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.size() <= NAME_MAX &&
           std::none_of(name.begin(), name.end(), [](char c) {
               const auto byte = static_cast<unsigned char>(c);
               // Bytes from 0x20 upward other than 0x7f pass, so names with non-ASCII bytes stay
               // plain.
               return c == '/' || byte < 0x20 || byte == 0x7f;
           });
}

} // namespace platform
