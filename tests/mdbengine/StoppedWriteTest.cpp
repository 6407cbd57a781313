// A database with a second name is written over where it is, with a copy of it as it was
// kept beside it: a write killed part way is put back by the engine's next opening, the
// tools say so, and nobody reads the file half old and half new while it is written.

#include "tests/mdbengine/DaoTestSupport.h"

#include "platform/fs/AtomicFile.h"
#include "platform/fs/KeptOriginal.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace daotest;
using quillan::test::runCommand;
namespace fs = std::filesystem;

namespace {

const std::string statement = "UPDATE Table1 SET data7 = 'NEW'";

std::set<std::string> entries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

std::string tool(const std::string& name) {
    return std::string(QUILLAN_BUILD_DIR) + "/" + name + " ";
}

// Stops the write of this process at one point of it: killed there, or, when a pipe is
// given, telling the pipe and pausing.
platform::WriteStage stopAt = platform::WriteStage::OriginalKept;
int pausedSignal = -1;
std::chrono::milliseconds pausedFor(400);
void stopThere(platform::WriteStage stage) {
    if (stage != stopAt)
        return;
    if (pausedSignal < 0)
        raise(SIGKILL);
    (void)!::write(pausedSignal, "p", 1);
    std::this_thread::sleep_for(pausedFor);
}

// The statement run on the database in a child process of its own.
pid_t writeInChild(const std::string& path) {
    pid_t child = fork();
    if (child == 0) {
        platform::setWriteStageHook(stopThere);
        DBEngine engine;
        std::shared_ptr<Database> database;
        bool done = engine.openDatabase(path, false, false, {}, database) == statusOk &&
                    database->execute(statement) == statusOk && database->close() == statusOk;
        _exit(done ? 0 : 1);
    }
    return child;
}

int exitOf(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class StoppedWriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_MDB_CORPUS();
        std::ofstream list(scratch.path("list.txt"));
        for (int i = 0; i < 2000; ++i)
            list << "NAME " << i << "\t" << i << " MAIN ST\tDALLAS\tTX\t75201\tDALLAS\r\n";
        list.close();
        runCommand(tool("mdbfill") + shellQuoted(scratch.path("list.txt")) + " " +
                   shellQuoted(path) + " --empty");
        fs::remove(scratch.path("list.txt"));
        ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
        before = sha256(path);
        exportedBefore = mdbExport(path, "Table1");
        const std::string copy = scratch.path("written.mdb");
        fs::copy_file(path, copy);
        ASSERT_EQ(runCommand(tool("mdbsql") + shellQuoted(copy) + " " + shellQuoted(statement)),
                  "2000 rows affected\n");
        exportedAfter = mdbExport(copy, "Table1");
        fs::remove(copy);
        folder = entries(scratch.path(""));
    }

    ScratchFolder scratch;
    const std::string path = scratch.path("list.mdb");
    const std::string other = scratch.path("other name.mdb");
    std::string before, exportedBefore, exportedAfter;
    std::set<std::string> folder;
};

} // namespace

// Killed once the copy is kept, and once part of the new contents is in the file: the next
// opening by either tool, under either name, puts the file back before it reads anything,
// says so where the write had begun, and leaves nothing beside it.
TEST_F(StoppedWriteTest, AWriteKilledInPlaceIsPutBackByTheToolsNextOpen) {
    const std::string dumped = runCommand(tool("mdbdump") + shellQuoted(path) + " Table1");
    for (platform::WriteStage stage :
         {platform::WriteStage::OriginalKept, platform::WriteStage::PartWrittenInPlace})
        for (const std::string reader : {"mdbdump", "mdbsql"}) {
            SCOPED_TRACE(reader +
                         (stage == platform::WriteStage::OriginalKept ? " kept" : " part"));
            stopAt = stage;
            ASSERT_EQ(exitOf(writeInChild(path)), 128 + SIGKILL);
            ASSERT_NE(entries(scratch.path("")), folder) << "the copy is beside it";
            const std::string said =
                runCommand(tool(reader) + shellQuoted(other) + " " +
                           (reader == "mdbdump" ? "Table1" : "'SELECT * FROM Table1'") +
                           " 2>&1 >/dev/null; echo status $?");
            // Killed before it wrote a byte into the file, the write left it as it was: its
            // copy simply goes, and there is nothing to say.
            if (stage == platform::WriteStage::OriginalKept) {
                EXPECT_EQ(said, "status 0\n");
            } else {
                EXPECT_EQ(said.find(reader + ": A write into list.mdb was stopped before it ended"),
                          0u)
                    << said;
                EXPECT_NE(said.find("The database has been put back from that copy under its "
                                    "names \"list.mdb\" and \"other name.mdb\": it is as it "
                                    "was before that write, and the copy is gone.\n"),
                          std::string::npos)
                    << said;
            }
            EXPECT_EQ(said.substr(said.size() - 9), "status 0\n") << said;
            EXPECT_EQ(sha256(path), before);
            EXPECT_EQ(entries(scratch.path("")), folder);
        }
    EXPECT_EQ(runCommand(tool("mdbdump") + shellQuoted(other) + " Table1 2>&1"), dumped)
        << "said once: nothing is left to put back";

    // A file under the copy's name that is no such copy (its seal fails): the database may
    // be half written, and is not read; neither file is touched.
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    const std::string forged = platform::keptOriginalPath(path, info.st_ino);
    std::ofstream(forged, std::ios::binary) << std::string(5000, 'x');
    EXPECT_EQ(
        runCommand(tool("mdbdump") + shellQuoted(path) + " Table1 2>&1; echo status $?"),
        "mdbdump: 3343 '" + path +
            "' is damaged, or is not a database file this engine can read. Beside list.mdb lies "
            "the file \"" +
            forged +
            "\", which has the name of the copy kept of a database while it is written "
            "over in place, but which is damaged: list.mdb may have been left half "
            "written by a write that was stopped. Please check that list.mdb is whole (put "
            "a copy of the database that you trust in its place if it is not), then move "
            "that file out of the folder, and open it again. The database has not been "
            "opened, and nothing has been changed.\nstatus 1\n");
    EXPECT_EQ(sha256(path), before);
    EXPECT_EQ(platform::readFileBytes(forged), std::string(5000, 'x'));
}

// Killed part way, then the database replaced under both its names by another program: the
// copy is the only whole version of the database as it was, so the tool leaves it and the
// new file alone, and never calls the copy one to delete.
TEST_F(StoppedWriteTest, ACopyLeftAloneIsNeverCalledOneToDelete) {
    const std::string saved = scratch.path("saved.mdb");
    fs::copy_file(path, saved);
    stopAt = platform::WriteStage::PartWrittenInPlace;
    ASSERT_EQ(exitOf(writeInChild(path)), 128 + SIGKILL);
    for (const std::string& name : {path, other}) {
        fs::copy_file(saved, name + ".new");
        fs::rename(name + ".new", name);
    }
    const std::string said =
        runCommand(tool("mdbdump") + shellQuoted(path) + " Table1 2>&1 >/dev/null");
    EXPECT_NE(
        said.find("has been left as it is, and the copy has not been put back. The copy holds "
                  "list.mdb as it was before that write: if that is the version you want, put "
                  "the copy in place of it.\n"),
        std::string::npos)
        << said;
    EXPECT_EQ(said.find("delete it"), std::string::npos) << said;
}

// Killed at random moments of its write over the file: whatever the moment, the next
// opening reads the database wholly as it was or wholly as written, as mdbtools reads them,
// and leaves nothing beside it.
TEST_F(StoppedWriteTest, AWriteKilledAnywhereInPlaceLeavesOneStateOrTheOther) {
    const std::string original = platform::readFileBytes(path).value_or("");
    stopAt = platform::WriteStage::OriginalKept;
    // From the copy kept to the end of the process, without a stop.
    auto written = [&] {
        int pipeEnds[2];
        EXPECT_EQ(::pipe(pipeEnds), 0);
        pausedSignal = pipeEnds[1];
        pausedFor = std::chrono::milliseconds(0);
        pid_t child = writeInChild(path);
        pausedSignal = -1;
        ::close(pipeEnds[1]);
        char kept = 0;
        EXPECT_EQ(::read(pipeEnds[0], &kept, 1), 1);
        ::close(pipeEnds[0]);
        return child;
    };
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(exitOf(written()), 0);
    // The moments to kill at close in on the end of the write: a kill that came after it
    // bounds the next ones.
    auto window = std::chrono::duration_cast<std::chrono::microseconds>(
                      std::chrono::steady_clock::now() - start)
                      .count();
    std::mt19937 random(7);
    std::map<std::string, int> outcomes;
    for (int round = 0; round < 16; ++round) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << original;
        pid_t child = written();
        const auto moment = static_cast<long>(random() % static_cast<unsigned long>(window));
        std::this_thread::sleep_for(std::chrono::microseconds(moment));
        ::kill(child, SIGKILL);
        exitOf(child);
        DBEngine engine;
        ASSERT_TRUE(open(engine, other));
        const std::string exported = mdbExport(path, "Table1");
        EXPECT_TRUE(exported == exportedBefore || exported == exportedAfter) << round;
        EXPECT_EQ(entries(scratch.path("")), folder) << round;
        ++outcomes[(exported == exportedBefore ? "as it was" : "as written") +
                   std::string(engine.notices().empty() ? "" : ", put back")];
        if (exported == exportedAfter)
            window = std::max<long>(moment, 100);
    }
    for (const auto& [outcome, count] : outcomes)
        std::printf("%s: %d\n", outcome.c_str(), count);
}

// While the write is paused half way, an opening waits for it to end and reads the file as
// written; a write waits for those who read the file to close it, and does not write while
// one stays.
TEST_F(StoppedWriteTest, ReadersAndAWriteInPlaceWaitForEachOther) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    stopAt = platform::WriteStage::PartWrittenInPlace;
    pausedSignal = pipeEnds[1];
    pausedFor = std::chrono::milliseconds(400);
    pid_t writer = writeInChild(path);
    pausedSignal = -1;
    ::close(pipeEnds[1]);
    char paused = 0;
    ASSERT_EQ(::read(pipeEnds[0], &paused, 1), 1) << "the write began";
    ::close(pipeEnds[0]);
    {
        DBEngine engine;
        auto database = open(engine, other);
        ASSERT_TRUE(database);
        auto table = openTable(*database, "Table1");
        std::size_t data7 = 0;
        while (table->table().columns[data7].name != "data7")
            ++data7;
        std::set<std::string> values;
        for (const Variant& value : column(*table, data7))
            values.insert(value.stringValue());
        EXPECT_EQ(values, std::set<std::string>{"NEW"}) << "read once the write was done";
        EXPECT_TRUE(engine.notices().empty());
    }
    EXPECT_EQ(exitOf(writer), 0);
    EXPECT_EQ(mdbExport(path, "Table1"), exportedAfter);

    // A reader that stays past the write's patience: the write is refused, nothing changed.
    const std::string written = sha256(path);
    DBEngine engine;
    auto reader = open(engine, path);
    ASSERT_TRUE(reader);
    EXPECT_EQ(runCommand(tool("mdbsql") + shellQuoted(other) +
                         " \"UPDATE Table1 SET data7 = 'LATER'\" 2>&1; echo status $?"),
              "mdbsql: 3045 The file '" + other +
                  "' is in use. It is written over where it is (it has other names, or another "
                  "owner), and other programs still read it: the changes were not written.\n"
                  "status 1\n");
    EXPECT_EQ(sha256(path), written);
    // One that closes within it: the write waits for it, then goes in.
    FILE* later = ::popen(
        (tool("mdbsql") + shellQuoted(other) + " \"UPDATE Table1 SET data7 = 'LATER'\" 2>&1")
            .c_str(),
        "r");
    ASSERT_NE(later, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_EQ(reader->close(), statusOk);
    reader.reset();
    char line[256] = {};
    ASSERT_NE(std::fgets(line, sizeof line, later), nullptr);
    EXPECT_STREQ(line, "2000 rows affected\n");
    EXPECT_EQ(::pclose(later), 0);
    EXPECT_NE(mdbExport(path, "Table1").find("\"LATER\""), std::string::npos);
}
