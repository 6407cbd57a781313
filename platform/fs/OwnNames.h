#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Every name the program gives a file of its own beside a list, how each is made, and how a
// file under one is proven the program's. Nothing else beside a list is ever taken for the
// program's: a file that one of these rules does not prove is a person's, left alone however
// its name looks.
//
//   .NAME.quillan-DIGITS     a temporary file (the new contents before they go in place)
//   .NAME.sorting-DIGITS     the Access engine's work copy of a database
//   .NAME.original-INODE[-N] the copy of a list kept while it is written over in place
//   .NAME.held-INODE         a second name of that list, beside its copy, for as long
//   NAME.before-sorting[-N]  a kept copy handed over to the person: theirs from then on
//
// DIGITS are sixteen hexadecimal digits worked out from the name and the file's own inode:
// a file a person makes, copies or saves under such a name has another inode, so its digits
// do not fit. Only the files of this user are ever taken for the program's (Leftovers.h).

// How the program names a hidden file of its own beside another: the tag after the other's
// name, and the longest path the whole may have (for a reader with a path limit of its own);
// the name is cut to fit.
struct OwnFilePattern {
    std::string_view tag;
    size_t longestPath = 4096;
};
inline constexpr OwnFilePattern TemporaryFilePattern{".quillan-"};
inline constexpr OwnFilePattern WorkCopyPattern{".sorting-"};

// A hidden name in the folder of `path`: "." + its name + tag + ending, the name cut so that
// the whole is a valid file name however long the original's name is, and its whole path no
// longer than `longestPath` where that can be.
std::string hiddenNameBeside(const std::string& path, std::string_view tag, std::string_view ending,
                             size_t longestPath = 4096);

// The mkstemp pattern of such a name, with six Xs for its ending.
std::string tempPatternBeside(const std::string& path, std::string_view tag,
                              size_t longestPath = 4096);

// The name, in the folder of `path`, of the program's own file with this inode made beside
// it: "." + its name + tag + the sixteen digits. Should another file hold that name (a
// person's, saved under the name a file of the program's had before its inode was freed),
// the next of a few more names its inode gives (`attempt` 1 and up) is taken instead.
inline constexpr int OwnNameAttempts = 8;
std::string ownNameBeside(const std::string& path, const OwnFilePattern& pattern,
                          unsigned long long inode, int attempt = 0);

// The parts of a name shaped like one of those: the start of the name it was made beside,
// its tag and its digits. Nothing for a name of another shape.
struct OwnNameParts {
    std::string besideStart;
    std::string tag;
    std::string digits;
};
std::optional<OwnNameParts> ownNameParts(const std::string& name);

// Whether a name of these parts is the one the program gives the file with this inode made
// beside the file named `besideName` (the name cut to fit, or whole).
bool provesOwn(const OwnNameParts& parts, const std::string& besideName, unsigned long long inode);

// Whether a plain file of this user under a name of these parts, with this inode and size,
// left beside the file named `besideName` (with inode `besideInode`, 0 where there is none),
// is one the program made: its name is the one its own inode gives; or the one the inode of
// the file beside it gives, which it holds for the first instant of its life before it takes
// its own, and, on a disk without hard links, for the instant after it was exchanged out of
// that file's place; or it is empty, one the program was killed before it could name, which
// holds nothing of anyone's.
bool isOwnLeftover(const OwnNameParts& parts, const std::string& besideName,
                   unsigned long long inode, unsigned long long besideInode, long long size);

// Whether the file at `path` is one of the program's own, made beside another file of its
// folder: its name is the one its inode gives. It holds nobody's work, so that a writer may
// write over it directly.
bool isOwnFile(const std::string& path);

// The path of the file that the program's own file at `path` was made beside, as its name
// tells it (cut where the name was cut to fit); `path` itself for any other file.
std::string madeBeside(const std::string& path);

// The path of the copy kept of the file with this inode beside `path`: `.NAME.original-INODE`,
// with "-2", "-3", ... up to KeptCopyNumbers after it while that name is taken.
inline constexpr int KeptCopyNumbers = 100;
std::string keptOriginalPath(const std::string& path, unsigned long long inode, int number = 1);

// The parts of a name of a kept copy's shape: the start of the kept file's name, the inode
// it names and its number. Nothing for any other name, however close (an inode of more
// digits than any inode has, a number past the last).
struct KeptCopyName {
    std::string fileStart;
    unsigned long long inode = 0;
    int number = 1;
};
std::optional<KeptCopyName> keptCopyName(const std::string& name);

// Whether `copyPath` is the very name the program gives a copy kept of the file named
// `fileName` (a name in the copy's folder) with this inode: the name a copy's record holds
// must lead back to the copy's own name, so that no copy can name another file than its
// own, nor a file in another folder.
bool isKeptCopyPathOf(const std::string& copyPath, const std::string& fileName,
                      unsigned long long inode);

// The hidden name beside `path` under which a write in place holds the file with this inode
// while it writes it (`.NAME.held-INODE`), and the inode a name of that shape is made for.
std::string heldNamePath(const std::string& path, unsigned long long inode);
std::optional<unsigned long long> heldNameInode(const std::string& name);

// The name a handed-over copy takes beside the file at `path`: the file's name and
// ".before-sorting", with "-2", "-3", ... up to KeptCopyNumbers after it while that name is
// taken.
std::string beforeSortingPath(const std::string& path, int number = 1);

// Whether `name` is one plain name of a file in a folder, as the program writes one into a
// record: not empty, not "." or "..", no "/", no control character, no longer than a name
// may be.
bool isPlainName(std::string_view name);

} // namespace platform
