// A copy of a list that a stopped write kept, which the reading cannot use: another user's,
// a list this user may not write any more, a folder this user may not change, a disk whose
// marks another user cannot see. The list may be half written there: it is never read as
// sorted-ready, and no copy that is the only whole version is handed over or called
// damaged. The superuser may read and write anything, so as the superuser the readings run
// as "nobody"; any other user makes the files closed to themselves instead.

#include "platform/fs/AtomicFile.h"
#include "platform/fs/InterruptedWrite.h"
#include "platform/fs/KeptMark.h"
#include "platform/fs/KeptOriginal.h"
#include "tests/support/DiskFeatures.h"
#include "tests/support/SavedVariable.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace platform;

namespace {

constexpr uid_t Nobody = 65534;
const bool root = geteuid() == 0;

std::string lines(char tag, size_t bytes) {
    std::string out;
    for (int n = 0; out.size() < bytes; ++n)
        out += tag + std::to_string(n) + " 4 ELM ST, AUSTIN, TX 78701\r\n";
    return out;
}

const std::string original = lines('o', 150000);
const std::string sorted = lines('n', 180000);

// What a reading found, as a child process tells it.
struct Found {
    bool restored = false, fileReadOnly = false, copyStays = false, damaged = false;
    std::optional<CopyUnusableHere::Why> unusable;
    int handedOver = 0;
    bool refused() const { return fileReadOnly || damaged || unusable; }
};

Found outlineOf(const InterruptedWrite& f) {
    const auto* put = std::get_if<PutBack>(&f.outcome);
    const auto* unusable = std::get_if<CopyUnusableHere>(&f.outcome);
    return {.restored = put != nullptr,
            .fileReadOnly = std::holds_alternative<FileMadeReadOnly>(f.outcome),
            .copyStays = (put && put->copyNotRemoved != 0) ||
                         std::holds_alternative<CopyNoLongerNeeded>(f.outcome),
            .damaged = std::holds_alternative<DamagedCopy>(f.outcome),
            .unusable = unusable ? std::optional(unusable->why) : std::nullopt,
            .handedOver = static_cast<int>(f.handedOver.size())};
}

// Reads `list` in a child: as nobody where this is the superuser, else as this user.
Found readAsAnotherUser(const std::string& list) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        if (root && (setgroups(0, nullptr) != 0 || setgid(Nobody) != 0 || setuid(Nobody) != 0))
            _exit(99);
        const Found found = outlineOf(recoverInterruptedWrite(list));
        _exit(write(fds[1], &found, sizeof found) == sizeof found ? 0 : 1);
    }
    close(fds[1]);
    Found found;
    EXPECT_EQ(read(fds[0], &found, sizeof found), static_cast<ssize_t>(sizeof found));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return found;
}

void put(const std::string& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

class UnusableCopy : public ::testing::Test {
protected:
    quillan::test::SavedVariable stateHome{"XDG_STATE_HOME"}, sharedState{"QUILLAN_SHARED_STATE"};
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("unusable-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "a");
        fs::create_directories(root_ / "b");
        fs::create_directories(root_ / "shared");
        for (const fs::path& folder : {root_, root_ / "a", root_ / "b", root_ / "shared"})
            chmod(folder.c_str(), 0777);
        setenv("XDG_STATE_HOME", (root_ / "state").c_str(), 1);
        setenv("QUILLAN_SHARED_STATE", (root_ / "shared").c_str(), 1);
        list = (root_ / "a" / "list.txt").string();
    }
    void TearDown() override {
        setExtendedAttributesRefused(false);
        for (const auto& e : fs::recursive_directory_iterator(root_))
            chmod(e.path().c_str(), e.is_directory() ? 0777 : 0666);
        chmod((root_ / "a").c_str(), 0777);
        fs::remove_all(root_);
    }
    // The list, with a second name, killed while written over in place: left half written,
    // its copy beside it, readable by others.
    std::string killedWhileWritten(const std::string& secondName) {
        put(list, original);
        chmod(list.c_str(), 0666);
        EXPECT_EQ(link(list.c_str(), secondName.c_str()), 0);
        const pid_t child = fork();
        if (child == 0) {
            setWriteStageHook([](WriteStage at) {
                if (at == WriteStage::PartWrittenInPlace)
                    raise(SIGKILL);
            });
            writeFileAtomically(list, sorted);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status));
        const std::string copy = keptOriginalPath(list, inodeOf(list));
        EXPECT_TRUE(fs::exists(copy));
        return copy;
    }
    static unsigned long long inodeOf(const std::string& p) {
        struct stat st {};
        stat(p.c_str(), &st);
        return st.st_ino;
    }
    // The reading user may read and remove the copy, and write the list, where the files
    // are given to it.
    void giveToTheReader(const std::string& p) const {
        if (root) {
            EXPECT_EQ(chown(p.c_str(), Nobody, Nobody), 0);
        }
    }
    fs::path root_;
    std::string list;
};

} // namespace

// Another user's copy, which the reader may not read: the list is refused, as one that may be
// half written (never as a damaged copy), and nothing is touched; the writer's own next
// reading puts it back.
TEST_F(UnusableCopy, AnotherUsersCopyStopsTheReadingUntilItsOwnerReadsTheList) {
    const std::string copy = killedWhileWritten((root_ / "a" / "other.txt").string());
    const std::string left = readFileBytes(list).value_or("");
    if (!root)
        chmod(copy.c_str(), 0);
    for (int reading = 1; reading <= 2; ++reading) {
        SCOPED_TRACE("reading " + std::to_string(reading));
        const Found found = readAsAnotherUser(list);
        EXPECT_EQ(found.unusable, CopyUnusableHere::Why::AnotherUsers);
        EXPECT_FALSE(found.damaged);
        EXPECT_EQ(found.handedOver, 0);
        EXPECT_EQ(readFileBytes(list), left);
        EXPECT_TRUE(fs::exists(copy));
    }
    chmod(copy.c_str(), 0600);
    EXPECT_TRUE(std::holds_alternative<PutBack>(recoverInterruptedWrite(list).outcome));
    EXPECT_EQ(readFileBytes(list), original);
}

// A list made read-only after the kill is refused at every reading, and its copy, the only
// whole version, stays where it is; writable again, it is put back.
TEST_F(UnusableCopy, AListMadeReadOnlyIsRefusedUntilItCanBePutBack) {
    const std::string copy = killedWhileWritten((root_ / "a" / "other.txt").string());
    const std::string left = readFileBytes(list).value_or("");
    giveToTheReader(copy);
    chmod(list.c_str(), 0444);
    for (int reading = 1; reading <= 2; ++reading) {
        SCOPED_TRACE("reading " + std::to_string(reading));
        const Found found = readAsAnotherUser(list);
        EXPECT_TRUE(found.refused());
        if (!root || quillan::test::diskHasExtendedAttributes(root_.string())) {
            EXPECT_TRUE(found.fileReadOnly);
        }
        EXPECT_FALSE(found.restored);
        EXPECT_EQ(found.handedOver, 0);
        EXPECT_EQ(readFileBytes(list), left);
        EXPECT_TRUE(fs::exists(copy));
    }
    chmod(list.c_str(), 0666);
    giveToTheReader(list);
    const Found found = readAsAnotherUser(list);
    if (!root || quillan::test::diskHasExtendedAttributes(root_.string()))
        EXPECT_TRUE(found.restored);
    else
        EXPECT_EQ(found.unusable, CopyUnusableHere::Why::Unmarked);
}

// In a folder the reader may not change, the list is put back but its copy stays: the reader
// is told so at every reading, and the copy is no longer taken for the only whole version.
TEST_F(UnusableCopy, ACopyThatCannotBeRemovedIsToldAndNeverPutBackTwice) {
    const std::string copy = killedWhileWritten((root_ / "a" / "other.txt").string());
    giveToTheReader(copy);
    giveToTheReader(list);
    chmod((root_ / "a").c_str(), 0555);
    if (root) {
        EXPECT_EQ(chown((root_ / "a").c_str(), 0, 0), 0);
    }
    const Found first = readAsAnotherUser(list);
    // Where the disk keeps no attributes, the superuser's mark is a record nobody sees.
    if (!root || quillan::test::diskHasExtendedAttributes(root_.string())) {
        EXPECT_TRUE(first.restored);
        EXPECT_TRUE(first.copyStays);
        EXPECT_EQ(readFileBytes(list), original);
        const Found second = readAsAnotherUser(list);
        EXPECT_FALSE(second.restored);
        EXPECT_TRUE(second.copyStays);
        EXPECT_FALSE(second.refused());
    }
    EXPECT_TRUE(fs::exists(copy));
}

// Without extended attributes, the mark is a record of the writer's own; another user who
// reads the list under its name in another folder sees the writer's notice instead, and the
// reading stops there rather than take the half-written list for whole.
TEST_F(UnusableCopy, AnotherUserReadingAnotherNameSeesTheNoticeWithoutAttributes) {
    setExtendedAttributesRefused(true);
    const std::string other = (root_ / "b" / "other.txt").string();
    const std::string copy = killedWhileWritten(other);
    const std::string left = readFileBytes(other).value_or("");
    if (!root) {
        chmod(copy.c_str(), 0);
        setenv("XDG_STATE_HOME", (root_ / "another users state").c_str(), 1);
    }
    const Found found = readAsAnotherUser(other);
    EXPECT_TRUE(found.unusable.has_value());
    EXPECT_EQ(readFileBytes(other), left);
    EXPECT_TRUE(fs::exists(copy));
}
