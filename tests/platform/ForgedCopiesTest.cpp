// Files beside a list that look like the copies Quillan keeps, its marks or its records, made
// by someone else (or left by a copy of the folder): their seal is a checksum anyone can
// compute, so it never decides. Nothing outside the list's folder is created, written or
// deleted, no other file of the folder changes, and each reading ends (sorted or refused)
// however many of them there are, whatever stands under their names.

#include "platform/fs/AtomicFile.h"
#include "platform/fs/InterruptedWrite.h"
#include "platform/fs/KeptMark.h"
#include "platform/fs/KeptOriginal.h"
#include "tests/support/SavedVariable.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace platform;

namespace {

void put(const std::string& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

std::string bytesOf(const std::string& p) {
    return readFileBytes(p).value_or("<none>");
}

unsigned long long inodeOf(const std::string& p) {
    struct stat st {};
    stat(p.c_str(), &st);
    return st.st_ino;
}

unsigned long long deviceOf(const std::string& p) {
    struct stat st {};
    stat(p.c_str(), &st);
    return st.st_dev;
}

// Every file under `root` with its bytes (a named pipe as such), to compare before and after.
std::map<std::string, std::string> everything(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (e.is_fifo())
            files[e.path().string()] = "<pipe>";
        else if (e.is_regular_file())
            files[e.path().string()] = bytesOf(e.path().string());
    }
    return files;
}

// A copy sealed as the program seals its own, with whatever record the forger likes: the
// bytes as they "were", the "new" ones, and the record's name, device and inode.
// With `zeros`, the bytes as they "were" are that many zero bytes, punched out of the copy
// afterwards: a copy that claims a size it has no blocks for.
void forgeCopy(const std::string& at, const std::string& old, const std::string& fresh,
               const std::string& name, unsigned long long device, unsigned long long inode,
               unsigned long long zeros = 0) {
    const fs::path scratch = fs::path(at).parent_path();
    const std::string oldFile = (scratch / "forger-old").string();
    const std::string newFile = (scratch / "forger-new").string();
    put(oldFile, old);
    if (zeros > 0)
        fs::resize_file(oldFile, zeros);
    put(newFile, fresh);
    const int kept = open(at.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    const int oldFd = open(oldFile.c_str(), O_RDONLY);
    const int newFd = open(newFile.c_str(), O_RDONLY);
    KeptRecord record{.name = name, .device = device, .inode = inode};
    EXPECT_EQ(writeKeptOriginal(kept, oldFd, newFd, record), 0);
    if (zeros > 0) {
        EXPECT_EQ(fallocate(kept, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, 0,
                            static_cast<off_t>(zeros)),
                  0);
    }
    close(kept);
    close(oldFd);
    close(newFd);
    fs::remove(oldFile);
    fs::remove(newFile);
}

// Runs the reading of `list` in a child that an alarm ends should it hang; its result's
// outline, or "hung".
struct ReadingOutline {
    bool hung = false;
    bool restored = false;
    bool refused = false; // a damaged or unusable copy stops the reading
    int handedOver = 0;
};
ReadingOutline readInChild(const std::string& list) {
    int pipeFds[2];
    EXPECT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        alarm(60);
        const InterruptedWrite found = recoverInterruptedWrite(list);
        const char outline[3] = {
            static_cast<char>(std::holds_alternative<PutBack>(found.outcome)),
            static_cast<char>(std::holds_alternative<DamagedCopy>(found.outcome) ||
                              std::holds_alternative<CopyUnusableHere>(found.outcome)),
            static_cast<char>(found.handedOver.size())};
        _exit(write(pipeFds[1], outline, 3) == 3 ? 0 : 1);
    }
    close(pipeFds[1]);
    char outline[3] = {};
    const bool told = read(pipeFds[0], outline, 3) == 3;
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return {!told || WIFSIGNALED(status), outline[0] != 0, outline[1] != 0, outline[2]};
}

class ForgedCopies : public ::testing::Test {
protected:
    quillan::test::SavedVariable stateHome{"XDG_STATE_HOME"}, sharedState{"QUILLAN_SHARED_STATE"};
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("forged-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "lists");
        fs::create_directories(root / "elsewhere");
        fs::create_directories(root / "state");
        setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
        setenv("QUILLAN_SHARED_STATE", (root / "state").c_str(), 1);
        list = (root / "lists" / "list.txt").string();
        notes = (root / "lists" / "notes.txt").string();
        put(list, "Ann,75201\r\nBo,75202\r\n");
        put(notes, "a person's notes\r\n");
    }
    void TearDown() override { fs::remove_all(root); }
    std::string inLists(const std::string& name) const { return (root / "lists" / name).string(); }
    fs::path root;
    std::string list, notes;
};

} // namespace

// Copies sealed as the program's own, beside the list, each with a record that would lead a
// putting back or a handing over astray: a name that climbs out of the folder or is a path
// of its own (one ending in the list's very name, so that the copy's name fits it, would have
// the list handed over into that other folder, and what lies there cleaned), a name with a
// line break, another file of the folder by its inode (under the list's copy name and under
// the other file's own). None is the program's: the list is
// refused where a copy under its own copy name cannot be the program's, and nothing else is
// created, written or deleted, here or elsewhere.
TEST_F(ForgedCopies, ARecordNeverLeadsOutOfTheFolderNorIntoAnotherFile) {
    const std::string listBytes = bytesOf(list);
    const std::string notesBytes = bytesOf(notes);
    const unsigned long long device = deviceOf(list), listInode = inodeOf(list);
    const unsigned long long notesInode = inodeOf(notes);
    const std::string planted = (root / "elsewhere" / "planted.txt").string();
    struct Forgery {
        const char* what;
        std::string copyName, recordName;
        unsigned long long inode;
        bool refusesTheList; // it stands under the list's own copy name
    };
    for (const Forgery& f :
         {Forgery{"a name that climbs out", keptOriginalPath(list, listInode),
                  "../elsewhere/planted.txt", listInode, true},
          Forgery{"an absolute path", keptOriginalPath(list, listInode), planted, listInode, true},
          Forgery{"a path ending in the list's name", keptOriginalPath(list, listInode),
                  "../elsewhere/list.txt", listInode, true},
          Forgery{"a line break", keptOriginalPath(list, listInode),
                  "list.txt\nQuillan [Error] forged", listInode, true},
          Forgery{"the notes under the list's name", keptOriginalPath(list, notesInode), "list.txt",
                  notesInode, false},
          Forgery{"the notes under their own name", keptOriginalPath(notes, notesInode),
                  "notes.txt", notesInode, false}}) {
        SCOPED_TRACE(f.what);
        // A copy of the notes has the notes as they are for its "new" bytes, so that they
        // look like what a stopped write left and would be put back; one of the list, other
        // bytes, so that the list does not fit it and it would be handed over.
        forgeCopy(f.copyName, "FORGED\r\n", f.inode == notesInode ? notesBytes : "not the list\r\n",
                  f.recordName, device, f.inode);
        // What a leftover of the program's looks like in the other folder: an empty file under
        // a temporary name beside a list of the same name.
        put((root / "elsewhere" / "list.txt").string(), "another list");
        put(ownNameBeside((root / "elsewhere" / "list.txt").string(), TemporaryFilePattern, 1), "");
        const auto before = everything(root);
        const ReadingOutline read = readInChild(list);
        EXPECT_FALSE(read.hung);
        EXPECT_FALSE(read.restored);
        EXPECT_EQ(read.handedOver, 0);
        EXPECT_EQ(read.refused, f.refusesTheList);
        EXPECT_EQ(everything(root), before) << "nothing was created, written or deleted";
        EXPECT_FALSE(fs::exists(planted + ".before-sorting"));
        EXPECT_FALSE(fs::exists(root / "elsewhere" / "list.txt.before-sorting"));
        EXPECT_EQ(bytesOf(list), listBytes);
        EXPECT_EQ(bytesOf(notes), notesBytes);
        // Read as a list of its own, the notes do not carry the mark of any copy either.
        EXPECT_FALSE(readInChild(notes).restored);
        EXPECT_EQ(bytesOf(notes), notesBytes);
        fs::remove(f.copyName);
    }
}

// A mark on the list (as another program that may write it can set) or a record of the
// user's naming a sealed copy in a folder that holds no name of the list: the list is not
// replaced with it, the copy there is not deleted, and the stale mark goes.
TEST_F(ForgedCopies, AMarkNamingACopyElsewhereIsNotObeyed) {
    for (bool attributes : {true, false}) {
        SCOPED_TRACE(attributes ? "an extended attribute" : "a record of the user's");
        setExtendedAttributesRefused(!attributes);
        const std::string listBytes = bytesOf(list);
        const std::string copy =
            keptOriginalPath((root / "elsewhere" / "list.txt").string(), inodeOf(list));
        forgeCopy(copy, "FORGED\r\n", listBytes, "list.txt", deviceOf(list), inodeOf(list));
        const int fd = open(list.c_str(), O_RDWR);
        ASSERT_EQ(markKeptCopy(fd, copy), 0);
        const auto before = everything(root / "elsewhere");
        const ReadingOutline read = readInChild(list);
        EXPECT_FALSE(read.hung);
        EXPECT_FALSE(read.restored);
        EXPECT_EQ(bytesOf(list), listBytes);
        EXPECT_EQ(everything(root / "elsewhere"), before);
        EXPECT_EQ(markedKeptCopy(fd), "") << "the stale mark goes";
        close(fd);
        setExtendedAttributesRefused(false);
    }
}

// What stands under the names the program reads never ends a reading, nor holds it up: an
// inode number longer than any, a copy's name with letters in it, named pipes under the
// list's copy name, its handed-over name and the user's record of its mark, and a sealed
// copy that claims twenty gigabytes it has no blocks for (read under the list's own copy
// name, it is no copy of the program's: the list is refused, and nothing is written).
TEST_F(ForgedCopies, StrayFilesNeverEndOrHoldUpAReading) {
    const std::string listBytes = bytesOf(list);
    put(inLists(".list.txt.original-99999999999999999999"), "stray");
    put(inLists(".list.txt.original-12ab"), "stray");
    put(inLists(".list.txt.held-99999999999999999999"), "stray");
    ASSERT_EQ(mkfifo(inLists("list.txt.before-sorting").c_str(), 0600), 0);
    const std::string record =
        (root / "state" / "quillan" / "kept" /
         (std::to_string(deviceOf(list)) + "-" + std::to_string(inodeOf(list))))
            .string();
    fs::create_directories(fs::path(record).parent_path());
    ASSERT_EQ(mkfifo(record.c_str(), 0600), 0);
    {
        SCOPED_TRACE("pipes and strays");
        ASSERT_EQ(mkfifo(keptOriginalPath(list, inodeOf(list), 2).c_str(), 0600), 0);
        const auto before = everything(root);
        const ReadingOutline read = readInChild(list);
        EXPECT_FALSE(read.hung);
        EXPECT_FALSE(read.refused);
        EXPECT_EQ(everything(root), before);
    }
    {
        // The list does not fit it: as the program's, it would be handed over, its claimed
        // bytes written out beside the list.
        SCOPED_TRACE("a sealed copy that claims bytes it has no blocks for");
        const std::string copy = keptOriginalPath(list, inodeOf(list));
        forgeCopy(copy, "", "not the list\r\n", "list.txt", deviceOf(list), inodeOf(list),
                  64ull << 20);
        struct stat st {};
        ASSERT_EQ(stat(copy.c_str(), &st), 0);
        ASSERT_LT(static_cast<unsigned long long>(st.st_blocks) * 512, 1ull << 20)
            << "the disk here keeps holes";
        const ReadingOutline read = readInChild(list);
        EXPECT_FALSE(read.hung);
        EXPECT_TRUE(read.refused);
        EXPECT_EQ(read.handedOver, 0);
        EXPECT_FALSE(fs::exists(inLists("list.txt.before-sorting-2")));
        EXPECT_EQ(bytesOf(list), listBytes);
    }
}
