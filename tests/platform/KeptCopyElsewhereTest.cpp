// A list with a name in another folder than the one written: a write over it in place is
// killed, and the person reads or saves it under either name. The copy of the list as it was
// goes back into the file as long as any name of the person's holds it, wherever that name
// is; nothing of the program's is left, and nothing the person saved is written over.

#include "platform/fs/AtomicFile.h"
#include "platform/fs/InterruptedWrite.h"
#include "platform/fs/KeptMark.h"
#include "platform/fs/KeptOriginal.h"
#include "tests/support/SavedVariable.h"
#include "tests/support/StoppedWriteFound.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace platform;
using quillan::test::nothingFound;
using quillan::test::putBack;
using quillan::test::restored;

namespace {

std::string lines(char tag, size_t bytes) {
    std::string out;
    for (int n = 0; out.size() < bytes; ++n)
        out += tag + std::to_string(n) + " 9 OAK ST, DALLAS, TX 75201\r\n";
    return out;
}

const std::string original = lines('o', 200000);
const std::string sorted = lines('n', 260000);
const std::string edited = lines('e', 1000);

void put(const std::string& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// The steps of the program's own files (or the stage) the child takes before it is killed.
int stepsLeft = 0;
WriteStage killStage = WriteStage::PartWrittenInPlace;
void killAtTheLastStep() {
    if (--stepsLeft == 0)
        raise(SIGKILL);
}

// What the person does after the kill, before reading the list again.
enum class After { Nothing, RenamedOverTheFirst, CopiedInAfterDeleting, BothNamesGone };

const char* afterName(After a) {
    static const char* names[] = {"nothing done", "a save renamed over a/list.txt",
                                  "a/list.txt deleted and a new one copied in",
                                  "a save renamed over a/list.txt and b/other.txt deleted"};
    return names[static_cast<int>(a)];
}

class KeptCopyElsewhere : public ::testing::TestWithParam<bool> {
protected:
    quillan::test::SavedVariable stateHome{"XDG_STATE_HOME"}, sharedState{"QUILLAN_SHARED_STATE"};
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("elsewhere-" + std::to_string(getpid()) + "-" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        fs::remove_all(root);
        fs::create_directories(root / "state");
        // Where the file system refuses extended attributes, the mark is a record of the
        // user's under the state folder.
        setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
        setenv("QUILLAN_SHARED_STATE", (root / "shared").c_str(), 1);
        setExtendedAttributesRefused(GetParam());
        first = (root / "a" / "list.txt").string();
        second = (root / "b" / "other.txt").string();
    }
    void TearDown() override {
        setExtendedAttributesRefused(false);
        fs::remove_all(root);
    }
    void makeList() {
        fs::remove_all(root / "a");
        fs::remove_all(root / "b");
        fs::create_directories(root / "a");
        fs::create_directories(root / "b");
        put(first, original);
        ASSERT_EQ(link(first.c_str(), second.c_str()), 0);
    }
    static std::vector<std::string> entries(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Writes the sort over a/list.txt in a child killed at its `step`-th own-file step (0:
    // at `stage`, by default the first block written in place); whether the child was killed.
    bool killedWriting(int step, WriteStage stage = WriteStage::PartWrittenInPlace) {
        killStage = stage;
        pid_t child = fork();
        if (child == 0) {
            stepsLeft = step;
            if (step > 0)
                setOwnFileStepHook(killAtTheLastStep);
            else
                setWriteStageHook([](WriteStage at) {
                    if (at == killStage)
                        raise(SIGKILL);
                });
            _exit(writeFileAtomically(first, sorted).ok ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFSIGNALED(status);
    }
    void personDoes(After after) {
        if (after == After::Nothing)
            return;
        fs::remove(first);
        const std::string save = (root / "a" / "save.tmp").string();
        put(save, edited);
        if (after == After::CopiedInAfterDeleting)
            put(first, edited);
        else
            fs::rename(save, first);
        fs::remove(save);
        if (after == After::BothNamesGone)
            fs::remove(second);
    }
    // Nothing of the program's stays: no hidden file beside either name, no record of a mark.
    void expectNothingOfTheProgramsLeft(const std::vector<std::string>& inA) {
        EXPECT_EQ(entries(root / "a"), inA);
        if (fs::exists(second)) {
            EXPECT_EQ(entries(root / "b"), std::vector<std::string>{"other.txt"});
            int fd = open(second.c_str(), O_RDONLY);
            EXPECT_EQ(markedKeptCopy(fd), "");
            close(fd);
        }
        for (const fs::path& records :
             {root / "state" / "quillan" / "kept", root / "shared" / "quillan-kept"})
            EXPECT_TRUE(!fs::exists(records) || fs::is_empty(records)) << records;
    }
    fs::path root;
    std::string first, second;
};

} // namespace

// Killed inside the overwrite, then read under either name, with or without a save of the
// person's over a/list.txt: the file the write left goes back under every name that still
// holds it (found through the mark from another folder, put back through the held name
// where the name written is another file now); the copy is handed over only when no name
// of the person's holds the file any more.
TEST_P(KeptCopyElsewhere, TheCopyGoesBackUnderEveryNameThatStillHoldsTheFile) {
    for (After after : {After::Nothing, After::RenamedOverTheFirst, After::CopiedInAfterDeleting,
                        After::BothNamesGone}) {
        for (const std::string* read : {&first, &second}) {
            if (after == After::BothNamesGone && read == &second)
                continue;
            SCOPED_TRACE(std::string(afterName(after)) + ", read " + *read);
            makeList();
            ASSERT_TRUE(killedWriting(0));
            ASSERT_NE(readFileBytes(second), original);
            personDoes(after);
            const InterruptedWrite found = recoverInterruptedWrite(*read);
            EXPECT_FALSE(leavesTheFileInDoubt(found.outcome));
            const bool firstSaved = after != After::Nothing;
            if (after == After::BothNamesGone) {
                EXPECT_FALSE(restored(found));
                ASSERT_EQ(found.handedOver.size(), 1u);
                EXPECT_TRUE(found.handedOver[0].changedNames.empty());
                EXPECT_EQ(readFileBytes(found.handedOver[0].copy), original);
                expectNothingOfTheProgramsLeft({"list.txt", "list.txt.before-sorting"});
                EXPECT_EQ(readFileBytes(first), edited);
                continue;
            }
            EXPECT_TRUE(restored(found));
            EXPECT_TRUE(found.handedOver.empty());
            EXPECT_EQ(putBack(found).fileName, "list.txt");
            std::vector<std::string> names;
            if (!firstSaved)
                names.push_back(first);
            if (read == &second)
                names.push_back(second);
            EXPECT_EQ(putBack(found).names, names);
            EXPECT_EQ(putBack(found).namesElsewhere, read == &second ? 0 : 1);
            EXPECT_EQ(readFileBytes(second), original);
            EXPECT_EQ(readFileBytes(first), firstSaved ? edited : original);
            expectNothingOfTheProgramsLeft({"list.txt"});
            // Read again, under either name: nothing more is found.
            for (const std::string* again : {&first, &second}) {
                const InterruptedWrite later = recoverInterruptedWrite(*again);
                EXPECT_TRUE(nothingFound(later));
            }
        }
    }
}

// A kill at every step of the write in place that names or removes a file of the program's
// own (the copy, the held name, the mark): whichever name is read next, and whether or not
// the person saved a/list.txt by rename first, the file under b/other.txt is as it was or
// wholly written, never half; the person's save stays; nothing of the program's is left.
TEST_P(KeptCopyElsewhere, AKillAtEveryStepLeavesOnlyWhatTheNextReadingCleans) {
    int steps = 0;
    for (After after : {After::Nothing, After::RenamedOverTheFirst}) {
        for (bool readSecond : {false, true}) {
            for (int step = 1;; ++step) {
                SCOPED_TRACE(std::string(afterName(after)) +
                             (readSecond ? ", read b" : ", read a") + ", kill at step " +
                             std::to_string(step));
                makeList();
                const bool killed = killedWriting(step);
                personDoes(after);
                // Read under one name, then the other: a mark left stale by a kill after its
                // copy went is seen only through a name of the file it is on.
                recoverInterruptedWrite(readSecond ? second : first);
                recoverInterruptedWrite(readSecond ? first : second);
                const std::optional<std::string> left = readFileBytes(second);
                EXPECT_TRUE(left == original || left == sorted);
                EXPECT_EQ(readFileBytes(first), after == After::Nothing ? left : edited);
                expectNothingOfTheProgramsLeft({"list.txt"});
                if (!killed) {
                    steps = std::max(steps, step - 1);
                    break;
                }
            }
        }
    }
    // The copy named, the file held and marked, then the held name, the copy and the mark
    // removed.
    EXPECT_GE(steps, 6);
}

// A kill at any point of the write in place (each step of the program's own files, the copy
// kept, the first block written), then the list sorted through its other name, in the same
// folder or another, or not, then read through every name in either order: no reading finds
// the list in doubt, every name holds the list as it was or wholly sorted, and nothing of the
// program's is left. A copy whose write was stopped before it marked the list, found after
// the list was sorted through a name that never saw it, never locks the list out.
TEST_P(KeptCopyElsewhere, NoKillLocksANameOutWhateverIsReadOrSortedNext) {
    const fs::path folderA = root / "a";
    int steps = 0;
    for (bool oneFolder : {false, true}) {
        second = (root / (oneFolder ? "a" : "b") / "other.txt").string();
        for (bool sortedThroughTheOther : {false, true}) {
            for (bool secondReadFirst : {false, true}) {
                for (int step = -1;; ++step) {
                    const WriteStage stage =
                        step < 0 ? WriteStage::OriginalKept : WriteStage::PartWrittenInPlace;
                    SCOPED_TRACE(std::string(oneFolder ? "one folder" : "two folders") +
                                 (sortedThroughTheOther ? ", sorted through the other name" : "") +
                                 (secondReadFirst ? ", other name read first" : "") +
                                 ", kill at step " + std::to_string(step));
                    makeList();
                    const bool killed = killedWriting(std::max(step, 0), stage);
                    if (sortedThroughTheOther) {
                        const WriteResult sort = writeFileAtomically(second, sorted);
                        EXPECT_TRUE(sort.ok) << sort.error;
                    }
                    const std::vector<std::string> order =
                        secondReadFirst ? std::vector{second, first} : std::vector{first, second};
                    for (int round = 0; round < 2; ++round)
                        for (const std::string& read : order) {
                            const InterruptedWrite found = recoverInterruptedWrite(read);
                            EXPECT_FALSE(leavesTheFileInDoubt(found.outcome)) << read;
                            if (round == 1) {
                                EXPECT_TRUE(nothingFound(found)) << read;
                            }
                        }
                    const std::optional<std::string> left = readFileBytes(second);
                    EXPECT_TRUE(left == sorted || (!sortedThroughTheOther && left == original));
                    EXPECT_EQ(readFileBytes(first), left);
                    const std::vector<std::string> names =
                        oneFolder ? std::vector<std::string>{"list.txt", "other.txt"}
                                  : std::vector<std::string>{"list.txt"};
                    EXPECT_EQ(entries(folderA), names);
                    for (const fs::path& records :
                         {root / "state" / "quillan" / "kept", root / "shared" / "quillan-kept"})
                        EXPECT_TRUE(!fs::exists(records) || fs::is_empty(records)) << records;
                    if (step > 0 && !killed) {
                        steps = std::max(steps, step - 1);
                        break;
                    }
                }
            }
        }
    }
    second = (root / "b" / "other.txt").string();
    EXPECT_GE(steps, 6);
}

// A mark that names no copy kept of this very file (its copy gone, or a copy of another
// file) proves nothing: it goes, silently, and the file is read as it is.
TEST_P(KeptCopyElsewhere, AStaleMarkIsRemovedSilently) {
    makeList();
    const std::string copyOfAnother = (root / "a" / ".list.txt.original-1").string();
    for (const std::string& named : {(root / "a" / "gone").string(), copyOfAnother}) {
        SCOPED_TRACE(named);
        put(copyOfAnother, original);
        int fd = open(second.c_str(), O_RDWR);
        ASSERT_EQ(markKeptCopy(fd, named), 0);
        ASSERT_EQ(markedKeptCopy(fd), named);
        const InterruptedWrite found = recoverInterruptedWrite(second);
        EXPECT_TRUE(nothingFound(found));
        EXPECT_EQ(markedKeptCopy(fd), "");
        close(fd);
        EXPECT_EQ(readFileBytes(second), original);
        EXPECT_EQ(readFileBytes(copyOfAnother), original) << "a person's file stays";
    }
}

INSTANTIATE_TEST_SUITE_P(Marks, KeptCopyElsewhere, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("RecordedForTheUser")
                                               : std::string("OnTheFile");
                         });
