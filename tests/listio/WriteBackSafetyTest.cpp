// What happens to a list while its sort information is written back: another program saves
// it, or the write is killed. The person's version is never lost, and a list left damaged by
// a kill is put back the next time it is read.

#include "listio/FormatNames.h"
#include "platform/fs/AtomicFile.h"
#include "platform/fs/KeptMark.h"
#include "platform/fs/KeptOriginal.h"
#include "platform/fs/WriteLease.h"
#include "tests/listio/ComponentListSupport.h"
#include "tests/support/DiskFeatures.h"
#include "tests/support/OtherProgram.h"

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace quillan;
using namespace quillan::test;

namespace fs = std::filesystem;

namespace {

std::string savedCopy;
std::string listUnderTest;
platform::WriteStage saveStage{};

// Another program saves the list the way editors do: its new version is renamed over it.
void saveOverTheList() {
    std::error_code ec;
    if (fs::exists(savedCopy, ec))
        fs::rename(savedCopy, listUnderTest, ec);
}

struct StageHook {
    explicit StageHook(void (*hook)(platform::WriteStage)) { platform::setWriteStageHook(hook); }
    ~StageHook() { platform::setWriteStageHook(nullptr); }
};

// A variable of the environment set for as long as this lives, then as it was.
class EnvironmentFor {
public:
    EnvironmentFor(const char* name, const std::string& value) : name_(name) {
        if (const char* was = std::getenv(name))
            was_ = was;
        setenv(name, value.c_str(), 1);
    }
    ~EnvironmentFor() {
        if (was_)
            setenv(name_, was_->c_str(), 1);
        else
            unsetenv(name_);
    }
    EnvironmentFor(const EnvironmentFor&) = delete;
    EnvironmentFor& operator=(const EnvironmentFor&) = delete;

private:
    const char* name_;
    std::optional<std::string> was_;
};

std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

const std::vector<std::string> records = {"Ann\t1 ELM\tDALLAS\tTX\t75201\tDALLAS",
                                          "Bo\t2 OAK\tDALLAS\tTX\t75202\tDALLAS",
                                          "Cy\t3 ASH\tDALLAS\tTX\t75201\tDALLAS"};

// Sorts the open list by ZIP and writes it back while a person's save is renamed over it at
// `stage`: true when the write-back failed.
bool writeBackWithASaveAt(WriterFixture& f, const std::string& path, platform::WriteStage stage) {
    presortByZip(f.reading.mailing);
    f.mailClass = *MailClass::fromCode("RNAF");
    listUnderTest = path;
    savedCopy = f.write("saved", "the person's own save");
    f.ui().clearRecords();
    saveStage = stage;
    StageHook hook([](platform::WriteStage at) {
        if (at == saveStage)
            saveOverTheList();
    });
    return test::writeSortInformation(f).failed;
}

} // namespace

// A save that lands while the list is written back, after the list was compared with what
// was read, is kept for every kind of list: the write-back fails (the sort's status 3) and
// says so, and nothing is left beside the list.
TEST(WriteBackSafety, ASaveDuringTheWriteBackIsKeptForEveryKind) {
    for (const char* kind : {KindTab, KindDbase, KindExcel, KindAccess}) {
        SCOPED_TRACE(kind);
        WriterFixture f;
        std::string path;
        if (kind == KindTab) {
            path = f.write("list.txt", crlf(records));
            ASSERT_EQ(f.open(path), path);
        } else if (kind == KindDbase) {
            path = f.write("list.dbf",
                           dbfTable({{"NAME", 'C', 12}, {"ZIP", 'C', 10}, {"SORT", 'C', 10}},
                                    {{false, {"Ann", "75201"}}, {false, {"Bo", "75202"}}}));
            ASSERT_EQ(f.open(path), path);
        } else if (kind == KindExcel) {
            path = f.env.folder() + "list.xls";
            writeWorkbook(path,
                          {{"List",
                            {{std::string("Ann"), std::string("75201"), std::string("old")},
                             {std::string("Bo"), std::string("75202"), std::string("old")}}}});
            ASSERT_EQ(openWithRoles(f, path, {{"zip", 1}, {"sort", 2}}), path);
        } else {
            path = accessTable(f.env.folder() + "list.mdb", records);
            ASSERT_EQ(openWithRoles(f, path, {{"sort", 6}, {"tray", 7}, {"pkg", 8}}), path);
        }
        const std::vector<std::string> before = entries(f.env.folder());
        EXPECT_TRUE(writeBackWithASaveAt(f, path, platform::WriteStage::NewContentsWritten));
        expectNotSavedOnly(f, "was changed by another program while Quillan was writing");
        EXPECT_EQ(platform::readFileBytes(path), "the person's own save");
        EXPECT_EQ(entries(f.env.folder()), before);
    }
}

namespace {

// The list of a kind, opened in the fixture, and another version of it of the same size in
// which one record differs by a letter, as another program saves it.
struct TwoVersions {
    std::string path;
    std::string other;
};

TwoVersions listOfKind(WriterFixture& f, const std::string& kind) {
    const std::string folder = f.env.folder();
    const std::string extension = kind == KindTab     ? ".txt"
                                  : kind == KindDbase ? ".dbf"
                                  : kind == KindExcel ? ".xls"
                                                      : ".mdb";
    auto made = [&](const std::string& first, const std::string& file) {
        const std::string path = folder + file;
        if (kind == KindTab) {
            f.write(file, crlf({first + "\t1 ELM\tDALLAS\tTX\t75201\tDALLAS", records[1]}));
        } else if (kind == KindDbase) {
            f.write(file, dbfTable({{"NAME", 'C', 12}, {"ZIP", 'C', 10}, {"SORT", 'C', 10}},
                                   {{false, {first, "75201"}}, {false, {"Bo", "75202"}}}));
        } else if (kind == KindExcel) {
            writeWorkbook(path,
                          {{"List",
                            {{first, std::string("75201"), std::string("old")},
                             {std::string("Bo"), std::string("75202"), std::string("old")}}}});
        } else {
            accessTable(path, {first + "\t1 ELM\tDALLAS\tTX\t75201\tDALLAS", records[1]});
        }
        return path;
    };
    TwoVersions v{made("Ann", "list" + extension), ""};
    v.other = platform::readFileBytes(made("Amy", "other version" + extension)).value_or("");
    if (kind == KindTab || kind == KindDbase)
        EXPECT_EQ(f.open(v.path), v.path);
    else if (kind == KindExcel)
        EXPECT_EQ(openWithRoles(f, v.path, {{"zip", 1}, {"sort", 2}}), v.path);
    else
        EXPECT_EQ(openWithRoles(f, v.path, {{"sort", 6}, {"tray", 7}, {"pkg", 8}}), v.path);
    return v;
}

std::string sameSizeSave;

// Another program writes its version over the list where it stands and puts the list's times
// back, as a disk that keeps times to two seconds shows a save within them: size, times and
// identity all stay what they were.
void saveKeepingSizeAndTimes() {
    struct stat st {};
    const int fd = open(listUnderTest.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(fstat(fd, &st), 0);
    ASSERT_EQ(static_cast<size_t>(st.st_size), sameSizeSave.size());
    ASSERT_EQ(pwrite(fd, sameSizeSave.data(), sameSizeSave.size(), 0),
              static_cast<ssize_t>(sameSizeSave.size()));
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ASSERT_EQ(futimens(fd, times), 0);
    close(fd);
}

} // namespace

// A save that keeps the list's size and times, while the list is sorted or while its sort
// information is written, is told by the list's bytes: the write-back fails and the save
// stays, for every kind of list, and for a list with a second name, written over in place.
TEST(WriteBackSafety, ASaveKeepingTheListsSizeAndTimesIsKept) {
    const bool links = diskHasHardLinks(fs::temp_directory_path().string());
    for (const char* kind : {KindTab, KindDbase, KindExcel, KindAccess}) {
        for (bool duringTheSort : {true, false}) {
            for (bool secondName : {false, true}) {
                if (secondName && (!links || kind == KindExcel || kind == KindAccess))
                    continue;
                SCOPED_TRACE(std::string(kind) + (duringTheSort ? ", during the sort" : "") +
                             (secondName ? ", two names" : ""));
                WriterFixture f;
                const TwoVersions list = listOfKind(f, kind);
                ASSERT_EQ(list.other.size(), platform::readFileBytes(list.path)->size());
                ASSERT_NE(list.other, platform::readFileBytes(list.path));
                if (secondName) {
                    ASSERT_EQ(link(list.path.c_str(), (f.env.folder() + "second").c_str()), 0);
                }
                presortByZip(f.reading.mailing);
                f.mailClass = *MailClass::fromCode("RNAF");
                f.ui().clearRecords();
                listUnderTest = list.path;
                sameSizeSave = list.other;
                const std::vector<std::string> before = entries(f.env.folder());
                if (duringTheSort)
                    saveKeepingSizeAndTimes();
                StageHook hook(duringTheSort ? nullptr : +[](platform::WriteStage at) {
                    if (at == platform::WriteStage::NewContentsWritten)
                        saveKeepingSizeAndTimes();
                });
                EXPECT_TRUE(test::writeSortInformation(f).failed);
                // What was read is held in memory for these, and compared before writing.
                const bool comparedFirst = duringTheSort && (kind == KindTab || kind == KindDbase);
                expectNotSavedOnly(f, comparedFirst ? "no longer the one Quillan read"
                                                    : "was changed by another program");
                EXPECT_TRUE(platform::readFileBytes(list.path) == list.other);
                EXPECT_EQ(entries(f.env.folder()), before);
            }
        }
    }
}

// Another program that keeps the list open to write it, as a database program keeps its
// table and changes records where they stand, would write into a list replaced or written
// over behind its back: the write-back is refused (the sort's status 3), saying why, and the
// list is left as it is; once that program has closed it, the list is written back. For a
// list with one name and one with two (written over in place).
TEST(WriteBackSafety, AListAnotherProgramHoldsOpenToWriteIsLeftToIt) {
    for (const char* kind : {KindTab, KindDbase}) {
        for (bool secondName : {false, true}) {
            // A disk without hard links has no list with a second name.
            if (secondName && !diskHasHardLinks(fs::temp_directory_path().string()))
                continue;
            SCOPED_TRACE(std::string(kind) + (secondName ? ", two names" : ", one name"));
            WriterFixture f;
            const std::string path =
                kind == KindTab
                    ? f.write("list.txt", crlf(records))
                    : f.write("list.dbf",
                              dbfTable({{"NAME", 'C', 12}, {"ZIP", 'C', 10}, {"SORT", 'C', 10}},
                                       {{false, {"Ann", "75201"}}, {false, {"Bo", "75202"}}}));
            if (secondName) {
                ASSERT_EQ(link(path.c_str(), (f.env.folder() + "second name").c_str()), 0);
            }
            ASSERT_EQ(f.open(path), path);
            presortByZip(f.reading.mailing);
            f.mailClass = *MailClass::fromCode("RNAF");
            const std::string before = platform::readFileBytes(path).value_or("");
            int release[2];
            ASSERT_EQ(pipe(release), 0);
            const pid_t holder = fork();
            if (holder == 0) {
                const int fd = open(path.c_str(), O_RDWR);
                char go = 0;
                _exit(fd >= 0 && read(release[0], &go, 1) == 1 ? 0 : 1);
            }
            // Until the holder has the list open, a lease for reading can still be had.
            for (int tries = 0; tries < 5000 && platform::openForWritingAnywhere(path) !=
                                                    platform::OpenForWriting::Yes;
                 ++tries)
                usleep(1000);
            f.ui().clearRecords();
            EXPECT_TRUE(test::writeSortInformation(f).failed);
            expectNotSavedOnly(f, "has " + path + " open to change it");
            EXPECT_EQ(platform::readFileBytes(path), before);
            EXPECT_EQ(write(release[1], "x", 1), 1);
            EXPECT_EQ(test::exitStatusOf(holder), 0);
            close(release[0]);
            close(release[1]);
            f.ui().clearRecords();
            EXPECT_FALSE(test::writeSortInformation(f).failed);
            EXPECT_NE(platform::readFileBytes(path), before);
        }
    }
}

// Writes 200,000 bytes over the list at `path` in place (it has another name) in a child
// process that is killed once the first block is in it.
void killWhileWrittenOver(const std::string& path) {
    pid_t child = fork();
    if (child == 0) {
        StageHook hook([](platform::WriteStage stage) {
            if (stage == platform::WriteStage::PartWrittenInPlace)
                raise(SIGKILL);
        });
        platform::writeFileAtomically(path, std::string(200000, 'x'));
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
}

// A kill while a list with a second name was written over in place leaves it damaged under
// both names, with its copy as it was beside it: the next reading puts it back, says so, and
// reads the list as it was; nothing is left beside it. A list that the person saved after
// the kill is read as saved: the copy stays, and the person is told both names.
TEST(WriteBackSafety, AListLeftDamagedByAKillIsPutBackWhenItIsReadAgain) {
    WriterFixture f;
    const std::string original = crlf(records);
    const std::string path = f.write("list.txt", original);
    const std::string other = f.env.folder() + "other name.txt";
    ASSERT_EQ(link(path.c_str(), other.c_str()), 0);
    const std::vector<std::string> before = entries(f.env.folder());
    killWhileWrittenOver(path);
    ASSERT_NE(platform::readFileBytes(other), original);

    ASSERT_EQ(f.open(path), path);
    ASSERT_FALSE(f.messageTexts().empty());
    EXPECT_NE(f.messageTexts()[0].find("A write into list.txt was stopped before it ended, and "
                                       "a copy of the list as it was before that write is in "
                                       "the file"),
              std::string::npos)
        << f.messageTexts()[0];
    EXPECT_EQ(f.ui().messages()[0].kind, platform::MessageKind::Information);
    EXPECT_EQ(f.reading.mailing.recordCount(), 3);
    EXPECT_EQ(platform::readFileBytes(path), original);
    EXPECT_EQ(platform::readFileBytes(other), original);
    EXPECT_EQ(entries(f.env.folder()), before);

    killWhileWrittenOver(path);
    const std::string saved = crlf({records[0], records[1]});
    std::ofstream(path, std::ios::binary | std::ios::trunc) << saved;
    WriterFixture g;
    ASSERT_EQ(g.open(path), path);
    ASSERT_EQ(g.messageTexts().size(), 1u) << ::testing::PrintToString(g.messageTexts());
    EXPECT_EQ(g.ui().messages()[0].kind, platform::MessageKind::Information);
    EXPECT_NE(
        g.messageTexts()[0].find("That list, under its names \"list.txt\" and \"other "
                                 "name.txt\", has been changed since that stopped write, so it "
                                 "has been left as it is, and the copy has not been put back"),
        std::string::npos)
        << g.messageTexts()[0];
    EXPECT_EQ(g.reading.mailing.recordCount(), 2);
    EXPECT_EQ(platform::readFileBytes(path), saved);
    const std::vector<std::string> now = entries(f.env.folder());
    ASSERT_EQ(now.size(), before.size() + 1);
    const std::string kept = f.env.folder() + "list.txt.before-sorting";
    EXPECT_NE(g.messageTexts()[0].find("in the file \"" + kept + "\""), std::string::npos);
    EXPECT_EQ(platform::readFileBytes(kept), original);
}

// What a reading after a kill tells: the list replaced under the name written, its file is
// put back under its other name, and the new list is read as it is; a damaged copy under
// the program's own name refuses the list and names the copy; a list the person emptied is
// refused as empty, and the copy as it was is named too.
TEST(WriteBackSafety, TheReadingAfterAKillTellsWhereEveryVersionIs) {
    const std::string original = crlf(records);
    const std::string saved = crlf({records[0], records[1]});
    auto killed = [&](WriterFixture& f, const std::string& name = "list.txt") {
        const std::string path = f.write(name, original);
        const std::string other = f.env.folder() + "other name.txt";
        fs::remove(other);
        link(path.c_str(), other.c_str());
        killWhileWrittenOver(path);
        return path;
    };
    // A byte of the copy changed: its seal no longer holds. The copy's bytes now.
    auto damage = [](const std::string& copy) {
        std::string bytes = platform::readFileBytes(copy).value_or("");
        EXPECT_FALSE(bytes.empty());
        bytes.at(1) ^= 1;
        std::ofstream(copy, std::ios::binary | std::ios::trunc) << bytes;
        return bytes;
    };
    {
        SCOPED_TRACE("replaced by a save");
        WriterFixture f;
        const std::string path = killed(f);
        const std::string save = f.write("saved", saved);
        fs::rename(save, path);
        ASSERT_EQ(f.open(path), path);
        ASSERT_EQ(f.messageTexts().size(), 1u);
        EXPECT_NE(f.messageTexts()[0].find("The list has been put back from that copy under its "
                                           "name \"other name.txt\": it is as it was before "
                                           "that write, and the copy is gone. list.txt is "
                                           "another file now, and is read as it is."),
                  std::string::npos)
            << f.messageTexts()[0];
        EXPECT_EQ(f.reading.mailing.recordCount(), 2);
        EXPECT_EQ(platform::readFileBytes(f.env.folder() + "other name.txt"), original);
        for (const std::string& name : entries(f.env.folder()))
            EXPECT_NE(name.rfind(".list.txt", 0), 0u) << "the copy is gone";
    }
    {
        SCOPED_TRACE("another list whose long name begins like the list's");
        WriterFixture f;
        const std::string start(240, 'm');
        const std::string path = f.write(start + "-first.txt", original);
        ASSERT_EQ(link(path.c_str(), (f.env.folder() + "short.txt").c_str()), 0);
        const std::string another = f.write(start + "-second.txt", saved);
        killWhileWrittenOver(path);
        ASSERT_EQ(f.open(another), another);
        ASSERT_EQ(f.messageTexts().size(), 1u);
        EXPECT_NE(f.messageTexts()[0].find(start + "-second.txt is another list, and is read as "
                                                   "it is."),
                  std::string::npos)
            << f.messageTexts()[0];
        EXPECT_EQ(f.messageTexts()[0].find("another file now"), std::string::npos);
        EXPECT_EQ(platform::readFileBytes(path), original);
    }
    {
        SCOPED_TRACE("a damaged copy");
        WriterFixture f;
        const std::string path = killed(f);
        const std::string copy = platform::keptOriginalPath(path, platform::stampOf(path).inode);
        const std::string bytes = damage(copy);
        const std::string left = platform::readFileBytes(path).value_or("");
        EXPECT_EQ(f.open(path), "");
        EXPECT_EQ(f.outcome, ReadOutcome::Refused);
        ASSERT_EQ(f.messageTexts().size(), 1u);
        EXPECT_NE(f.messageTexts()[0].find("lies the file \"" + copy + "\""), std::string::npos)
            << f.messageTexts()[0];
        EXPECT_EQ(platform::readFileBytes(path), left);
        EXPECT_EQ(platform::readFileBytes(copy), bytes);
    }
    {
        SCOPED_TRACE("a damaged copy, the list saved by rename since");
        WriterFixture f;
        const std::string path = killed(f);
        const std::string copy = platform::keptOriginalPath(path, platform::stampOf(path).inode);
        const std::string bytes = damage(copy);
        const std::string left = platform::readFileBytes(path).value_or("");
        fs::rename(f.write("saved", saved), path);
        ASSERT_EQ(f.open(path), path);
        EXPECT_EQ(f.reading.mailing.recordCount(), 2);
        ASSERT_EQ(f.messageTexts().size(), 1u);
        EXPECT_NE(f.messageTexts()[0].find("lies the file \"" + copy + "\""), std::string::npos);
        EXPECT_NE(f.messageTexts()[0].find("the list under \"other name.txt\" may have been left "
                                           "half written"),
                  std::string::npos)
            << f.messageTexts()[0];
        EXPECT_EQ(platform::readFileBytes(f.env.folder() + "other name.txt"), left);
        EXPECT_EQ(platform::readFileBytes(copy), bytes);
    }
    {
        // A symbolic link to the list is the list, not another one.
        SCOPED_TRACE("read through a symbolic link");
        WriterFixture f;
        const std::string path = killed(f);
        const std::string link = f.env.folder() + "link.txt";
        fs::create_symlink(path, link);
        ASSERT_EQ(f.open(link), link);
        ASSERT_EQ(f.messageTexts().size(), 1u);
        EXPECT_NE(f.messageTexts()[0].find("The list has been put back from that copy under its "
                                           "names \"list.txt\" and \"other name.txt\": it is "
                                           "as it was before that write, and the copy is gone."),
                  std::string::npos)
            << f.messageTexts()[0];
        EXPECT_EQ(f.messageTexts()[0].find("another"), std::string::npos) << f.messageTexts()[0];
        EXPECT_EQ(platform::readFileBytes(path), original);
    }
    {
        // A disk that keeps its marks in records of each user's own, and a record this
        // reading does not see (another user's, or one removed since): the list carries no
        // mark this reading sees, and may be half written.
        SCOPED_TRACE("a copy the list carries no mark of");
        WriterFixture f;
        const EnvironmentFor state("XDG_STATE_HOME", f.env.folder() + "state");
        const EnvironmentFor shared("QUILLAN_SHARED_STATE", f.env.folder() + "state");
        platform::setExtendedAttributesRefused(true);
        const std::string path = killed(f);
        const int fd = open(path.c_str(), O_RDWR);
        platform::unmarkKeptCopy(fd);
        close(fd);
        const std::string left = platform::readFileBytes(path).value_or("");
        EXPECT_EQ(f.open(path), "");
        platform::setExtendedAttributesRefused(false);
        EXPECT_EQ(f.outcome, ReadOutcome::Refused);
        ASSERT_EQ(f.messageTexts().size(), 1u);
        EXPECT_NE(f.messageTexts()[0].find("list.txt may be half written. The list carries no "
                                           "mark of that copy that you can see"),
                  std::string::npos)
            << f.messageTexts()[0];
        EXPECT_NE(f.messageTexts()[0].find("The list has not been sorted, and nothing has been "
                                           "changed."),
                  std::string::npos);
        EXPECT_EQ(platform::readFileBytes(path), left);
    }
    {
        SCOPED_TRACE("emptied");
        WriterFixture f;
        const std::string path = killed(f);
        std::ofstream(path, std::ios::binary | std::ios::trunc).flush();
        EXPECT_EQ(f.open(path), "");
        const std::vector<std::string> texts = f.messageTexts();
        ASSERT_EQ(texts.size(), 2u) << ::testing::PrintToString(texts);
        const std::string copy = f.env.folder() + "list.txt.before-sorting";
        EXPECT_NE(texts[0].find("a copy of the list as it was before that write is in the file \"" +
                                copy),
                  std::string::npos)
            << texts[0];
        EXPECT_NE(texts[1].find("The file is empty."), std::string::npos) << texts[1];
        EXPECT_EQ(platform::readFileBytes(copy), original);
    }
}

// A list with a second name in another folder, killed while written over in place: read
// under that name, it is put back under both names and read as it was; saved by rename under
// the name written, that name is read as saved, and the file the write left is put back
// under its name in the other folder, which the person is told of.
TEST(WriteBackSafety, AListWithANameInAnotherFolderIsPutBackWhicheverNameIsRead) {
    const std::string original = crlf(records);
    for (bool savedFirst : {false, true}) {
        SCOPED_TRACE(savedFirst ? "saved by rename, read under the name written"
                                : "read under the name in the other folder");
        WriterFixture f;
        fs::create_directories(f.env.folder() + "a");
        fs::create_directories(f.env.folder() + "b");
        const std::string path = f.write("a/list.txt", original);
        const std::string other = f.env.folder() + "b/other.txt";
        ASSERT_EQ(link(path.c_str(), other.c_str()), 0);
        killWhileWrittenOver(path);
        ASSERT_NE(platform::readFileBytes(other), original);
        const std::string saved = crlf({records[0], records[1]});
        if (savedFirst)
            fs::rename(f.write("saved", saved), path);
        const std::string read = savedFirst ? path : other;
        ASSERT_EQ(f.open(read), read);
        ASSERT_EQ(f.messageTexts().size(), 1u) << ::testing::PrintToString(f.messageTexts());
        const std::string told = f.messageTexts()[0];
        const std::string where =
            savedFirst ? "into that file, which has no name beside the copy any more but one "
                         "other name in another folder: it is as it was"
                       : "under its names \"list.txt\" and \"other.txt\": it is as it was";
        EXPECT_NE(told.find(where), std::string::npos) << told;
        EXPECT_EQ(told.find("list.txt is another file now") != std::string::npos, savedFirst)
            << told;
        EXPECT_EQ(f.reading.mailing.recordCount(), savedFirst ? 2 : 3);
        EXPECT_EQ(platform::readFileBytes(other), original);
        EXPECT_EQ(platform::readFileBytes(path), savedFirst ? saved : original);
        EXPECT_EQ(entries(f.env.folder() + "a"), std::vector<std::string>{"list.txt"});
        EXPECT_EQ(entries(f.env.folder() + "b"), std::vector<std::string>{"other.txt"});
    }
}

// A list with a second name, read and sorted by ZIP, ready to be written over in place.
static void readyToWriteOverInPlace(WriterFixture& f, const std::string& original) {
    const std::string path = f.write("list.txt", original);
    ASSERT_EQ(link(path.c_str(), (f.env.folder() + "other name.txt").c_str()), 0);
    ASSERT_EQ(f.open(path), path);
    presortByZip(f.reading.mailing);
    f.mailClass = *MailClass::fromCode("RNAF");
    listUnderTest = path;
    f.ui().clearRecords();
}

// An editor that saves a list with a second name in place, while its sort information is
// written over it, leaves some of each in it: the write-back fails, says so, and names the
// copy of the list as it was.
TEST(WriteBackSafety, ASaveWrittenIntoTheListDuringItsOverwriteIsTold) {
    WriterFixture f;
    const std::string original = crlf(records);
    readyToWriteOverInPlace(f, original);
    const std::string path = listUnderTest;
    // Open elsewhere, the list gets no lease: only the reading back can see the save.
    const int elsewhere = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    StageHook hook([](platform::WriteStage at) {
        if (at == platform::WriteStage::PartWrittenInPlace)
            std::ofstream(listUnderTest, std::ios::binary | std::ios::trunc)
                << std::string(70000, 's');
    });
    EXPECT_TRUE(test::writeSortInformation(f).failed);
    close(elsewhere);
    const std::string copy = f.env.folder() + "list.txt.before-sorting";
    expectNotSavedOnly(f, "Another program wrote into the file while Quillan was writing the "
                          "sorting information into it: \"list.txt\" now holds part of what "
                          "that program wrote and part of the sorted list, and Quillan has left "
                          "it as it is. The list as it was before this sort is in the file \"" +
                              copy + "\".");
    EXPECT_EQ(platform::readFileBytes(copy), original);
}

// An editor that opens a list with a second name to save it while its sort information is
// written over it waits until the list is as it was again: its save then goes in whole, and
// the write-back says the list was changed.
TEST(WriteBackSafety, AnEditorOpeningTheListDuringItsOverwriteSavesOverItAsItWas) {
    WriterFixture f;
    const std::string original = crlf(records);
    readyToWriteOverInPlace(f, original);
    const std::string path = listUnderTest;
    const std::vector<std::string> before = entries(f.env.folder());
    static pid_t editor = -1;
    static const std::string saved = crlf({records[2], records[0]});
    static std::string asItWas;
    asItWas = original;
    StageHook hook([](platform::WriteStage at) {
        if (at != platform::WriteStage::PartWrittenInPlace)
            return;
        editor = test::startOtherProgramOpening(listUnderTest, O_RDWR, [](int fd) {
            if (platform::readFileBytes(listUnderTest) != asItWas)
                return 1;
            return ftruncate(fd, 0) == 0 && write(fd, saved.data(), saved.size()) > 0 ? 0 : 2;
        });
    });
    EXPECT_TRUE(test::writeSortInformation(f).failed);
    EXPECT_EQ(test::exitStatusOf(editor), 0);
    expectNotSavedOnly(f, "The file was changed by another program while Quillan was writing "
                          "the sorting information into it.");
    EXPECT_EQ(platform::readFileBytes(path), saved);
    EXPECT_EQ(entries(f.env.folder()), before);
}

// A save renamed over a list with a second name while it is written over in place holds the
// list's name; the sort went only into the other name, and the write-back fails, naming both.
TEST(WriteBackSafety, ASaveRenamedOverWhileTheListIsWrittenOverInPlaceIsTold) {
    WriterFixture f;
    const std::string original = crlf(records);
    const std::string path = f.write("list.txt", original);
    const std::string other = f.env.folder() + "other name.txt";
    ASSERT_EQ(link(path.c_str(), other.c_str()), 0);
    ASSERT_EQ(f.open(path), path);
    const std::vector<std::string> before = entries(f.env.folder());
    EXPECT_TRUE(writeBackWithASaveAt(f, path, platform::WriteStage::PartWrittenInPlace));
    expectNotSavedOnly(f, "\"list.txt\" now holds that program's version, kept as it is. The "
                          "sorted list went into \"other name.txt\", the other name of the list "
                          "as Quillan read it");
    EXPECT_EQ(platform::readFileBytes(path), "the person's own save");
    EXPECT_EQ(f.fileLines(other).size(), records.size());
    EXPECT_NE(platform::readFileBytes(other), original);
    EXPECT_EQ(entries(f.env.folder()), before);
}

// A kill while an Access list's sort information replaces the database leaves the work copy
// and the database's temporary file beside it: both prove to be the program's own, and the
// next reading removes them, and nothing else.
TEST(WriteBackSafety, AKilledAccessWriteBackLeavesNothingOnceTheListIsReadAgain) {
    WriterFixture f;
    const std::string path = accessTable(f.env.folder() + "list.mdb", records);
    const std::vector<std::string> before = entries(f.env.folder());
    const Roles roles = {{"sort", 6}, {"tray", 7}, {"pkg", 8}};
    ASSERT_EQ(openWithRoles(f, path, roles), path);
    presortByZip(f.reading.mailing);
    f.mailClass = *MailClass::fromCode("RNAF");
    pid_t child = fork();
    if (child == 0) {
        // The engine replaces the work copy first, then the copy replaces the database.
        StageHook hook([](platform::WriteStage stage) {
            static int replacing = 0;
            if (stage == platform::WriteStage::ReplacingTheFile && ++replacing == 1)
                raise(SIGKILL);
        });
        test::writeSortInformation(f);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(entries(f.env.folder()).size(), before.size() + 2);

    WriterFixture g;
    ASSERT_EQ(openWithRoles(g, path, roles), path);
    EXPECT_EQ(entries(f.env.folder()), before);
}

namespace {

int stepsLeft = 0;
void killAtTheLastStep() {
    if (--stepsLeft == 0)
        raise(SIGKILL);
}

// A list of each kind, made anew in the fixture's folder and opened by `open`.
struct ListKind {
    const char* name;
    std::function<std::string(WriterFixture&)> make;
    std::function<std::string(WriterFixture&, const std::string&)> open;
};

std::string openAsIs(WriterFixture& f, const std::string& path) {
    return f.open(path);
}

std::vector<ListKind> everyKind() {
    auto text = [](const char* name, std::vector<std::string> lines) {
        return [name, lines](WriterFixture& f) { return f.write(name, crlf(lines)); };
    };
    auto withRoles = [](Roles roles) {
        return [roles](WriterFixture& f, const std::string& path) {
            return openWithRoles(f, path, roles);
        };
    };
    return {
        {KindTab, text("list.txt", records), openAsIs},
        {KindComma,
         text("list.txt", {"Ann,DALLAS,TX,75201", "Bo,DALLAS,TX,75202", "Cy,DALLAS,TX,75201"}),
         openAsIs},
        {KindMerge, text("list.txt", {"NAME,ZIP", "Ann,75201", "Bo,75202", "Cy,75201"}), openAsIs},
        {KindBar,
         text("list.txt", {"NAME|CITY|ST|ZIP|", "Ann|DALLAS|TX|75201|", "Bo|DALLAS|TX|75202|",
                           "Cy|DALLAS|TX|75201|"}),
         openAsIs},
        {KindDbase,
         [](WriterFixture& f) {
             return f.write("list.dbf",
                            dbfTable({{"NAME", 'C', 12}, {"ZIP", 'C', 10}, {"SORT", 'C', 10}},
                                     {{false, {"Ann", "75201"}},
                                      {false, {"Bo", "75202"}},
                                      {false, {"Cy", "75201"}}}));
         },
         openAsIs},
        {KindExcel,
         [](WriterFixture& f) {
             const std::string path = f.env.folder() + "list.xls";
             writeWorkbook(path,
                           {{"List",
                             {{std::string("Ann"), std::string("75201"), std::string("old")},
                              {std::string("Bo"), std::string("75202"), std::string("old")},
                              {std::string("Cy"), std::string("75201"), std::string("old")}}}});
             return path;
         },
         withRoles({{"zip", 1}, {"sort", 2}})},
        {KindAccess,
         [](WriterFixture& f) { return accessTable(f.env.folder() + "list.mdb", records); },
         withRoles({{"sort", 6}, {"tray", 7}, {"pkg", 8}})},
    };
}

} // namespace

// A kill at every step at which a write-back of each kind of list names, exchanges, cuts or
// removes a file of the program's own beside the list (the temporary file, the Access work
// copy): the next reading finds the list whole, as it was or sorted, and removes every file
// of the program's, and a person's hidden files beside the list stay, whatever their names.
TEST(WriteBackSafety, AKillAtEveryStepOfTheProgramsOwnFilesLeavesNothingOfThemForEveryKind) {
    for (const ListKind& kind : everyKind()) {
        WriterFixture f;
        int steps = 0;
        for (int step = 1;; ++step) {
            SCOPED_TRACE(std::string(kind.name) + ", kill at step " + std::to_string(step));
            std::error_code ec;
            for (const std::string& name : entries(f.env.folder()))
                if (name.rfind("list.", 0) == 0 || name.rfind(".list.", 0) == 0)
                    fs::remove(f.env.folder() + name, ec);
            const std::string path = kind.make(f);
            const std::string hidden = "." + fs::path(path).filename().string();
            for (const char* ending :
                 {".quillan-0123456789abcdef", ".sorting-0123456789abcdef", ".Backup"})
                f.write(hidden + ending, "a person's own");
            const std::vector<std::string> before = entries(f.env.folder());
            pid_t child = fork();
            if (child == 0) {
                if (kind.open(f, path) != path)
                    _exit(2);
                presortByZip(f.reading.mailing);
                f.mailClass = *MailClass::fromCode("RNAF");
                stepsLeft = step;
                platform::setOwnFileStepHook(killAtTheLastStep);
                _exit(test::writeSortInformation(f).failed ? 1 : 0);
            }
            int status = 0;
            waitpid(child, &status, 0);
            const bool killed = WIFSIGNALED(status);
            if (!killed) {
                ASSERT_EQ(WEXITSTATUS(status), 0);
            }
            ASSERT_EQ(kind.open(f, path), path);
            EXPECT_EQ(f.reading.mailing.recordCount(), 3);
            EXPECT_EQ(entries(f.env.folder()), before);
            if (!killed) {
                steps = step - 1;
                break;
            }
        }
        EXPECT_GE(steps, 4) << kind.name;
    }
}

namespace {

// An access list as the system keeps it in system.posix_acl_access or _default: its version,
// then each entry's tag, permissions and user or group (none for the owner, the owning group,
// the mask and the others), in the order of their tags.
struct AclEntry {
    uint16_t tag;
    uint16_t permissions;
    uint32_t id = 0xffffffff;
};
constexpr uint16_t AclOwner = 0x01, AclUser = 0x02, AclGroup = 0x04, AclMask = 0x10,
                   AclOthers = 0x20;

std::string accessList(const std::vector<AclEntry>& entries) {
    std::string bytes;
    auto put = [&bytes](uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes += static_cast<char>((value >> (8 * i)) & 0xff);
    };
    put(2, 4);
    for (const AclEntry& e : entries) {
        put(e.tag, 2);
        put(e.permissions, 2);
        put(e.id, 4);
    }
    return bytes;
}

// The attribute's value; "" when the file has none.
std::string attributeOf(const std::string& path, const char* name) {
    std::string value(4096, '\0');
    const ssize_t n = getxattr(path.c_str(), name, value.data(), value.size());
    value.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return value;
}

// Everything that says who may use a file and what was noted on it.
struct WhoMayUseIt {
    std::string acl, comment;
    mode_t mode;
    uid_t owner;
    gid_t group;
    bool operator==(const WhoMayUseIt&) const = default;
};

WhoMayUseIt whoMayUse(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return {attributeOf(path, "system.posix_acl_access"), attributeOf(path, "user.comment"),
            st.st_mode & 07777, st.st_uid, st.st_gid};
}

} // namespace

// A list written back keeps who may use it and what a person noted on it, of every kind, with
// one name or two: its access list (a colleague who may save it, its group that may only read
// it, as the mask allows) and its user attributes. In a folder whose default access list
// names another colleague, a list that had no access list gets none: nobody gains access by
// the new file. On a disk that keeps no attributes, a list has none to keep.
TEST(WriteBackSafety, AListKeepsWhoMayUseItAndWhatWasNotedOnIt) {
    const std::string colleagueMaySave = accessList(
        {{AclOwner, 6}, {AclUser, 6, 4242}, {AclGroup, 4}, {AclMask, 6}, {AclOthers, 0}});
    const std::string folderDefault = accessList(
        {{AclOwner, 7}, {AclUser, 7, 4343}, {AclGroup, 5}, {AclMask, 7}, {AclOthers, 5}});
    for (const ListKind& kind : everyKind())
        for (const char* shape : {"access list", "access list, two names", "mode alone"}) {
            SCOPED_TRACE(std::string(kind.name) + ", " + shape);
            WriterFixture f;
            const std::string folder = f.env.folder();
            const bool attributes = diskHasExtendedAttributes(folder);
            const bool twoNames = std::string(shape).find("two") != std::string::npos;
            if (twoNames && !diskHasHardLinks(folder))
                continue;
            setxattr(folder.c_str(), "system.posix_acl_default", folderDefault.data(),
                     folderDefault.size(), 0);
            const std::string path = kind.make(f);
            const std::string original = platform::readFileBytes(path).value_or("");
            if (std::string(shape) == "mode alone") {
                removexattr(path.c_str(), "system.posix_acl_access");
                chmod(path.c_str(), 0640);
            } else {
                EXPECT_EQ(setxattr(path.c_str(), "system.posix_acl_access", colleagueMaySave.data(),
                                   colleagueMaySave.size(), 0) == 0,
                          attributes);
            }
            const std::string note = "a colleague's note";
            setxattr(path.c_str(), "user.comment", note.data(), note.size(), 0);
            const std::string other = folder + "other name" + fs::path(path).extension().string();
            if (twoNames) {
                ASSERT_EQ(link(path.c_str(), other.c_str()), 0);
            }
            const WhoMayUseIt before = whoMayUse(path);
            EXPECT_EQ(before.comment, attributes ? note : "");

            ASSERT_EQ(kind.open(f, path), path);
            presortByZip(f.reading.mailing);
            f.mailClass = *MailClass::fromCode("RNAF");
            EXPECT_FALSE(test::writeSortInformation(f).failed);
            EXPECT_NE(platform::readFileBytes(path), original);
            EXPECT_TRUE(whoMayUse(path) == before);
            if (twoNames) {
                EXPECT_TRUE(whoMayUse(other) == before);
                EXPECT_EQ(platform::readFileBytes(other), platform::readFileBytes(path));
            }
        }
}
