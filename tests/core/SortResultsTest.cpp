/*
 * Tests saving and loading a sorted mailing's result file, a CRLF list with one value per line,
 * against a hand-built mailing. buildResult fills a mailing's tables, and expectedFile spells out
 * the exact lines a save must produce for it. Those bytes also seed the load tests, the
 * damaged-file tests and the random-damage tests. A refused load must leave the tables empty and
 * the sentinel counters untouched. The later tests use StagedSortResult, AtomicFileWriter and a
 * second writer holding the file lock to check that concurrent writers are waited out and that a
 * dropped stage leaves no file behind.
 */
#include "core/SortResults.h"
#include "core/SettingsList.h"
#include "core/StagedSortResult.h"
#include "platform/fs/AtomicFile.h"
#include "platform/fs/FileBytes.h"
#include "tests/support/MailingOf.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <thread>
#include <unistd.h>

using namespace quillan;

namespace {

// Two trays, three packages, four ZIP groups; record 17 rejected, record 5 a co-sacked
// piece without ZIP+4 (a negative ZIP value that is not a rejection).
void buildResult(test::TestMailing& m, const std::string& classCode) {
    // Dereferences the parsed class, so only codes that fromCode accepts may be passed; the tests
    // use RAL and PCOF.
    m.mailClass = *MailClass::fromCode(classCode);
    m.counters = MailingCounters{};
    m.counters.rejectedCount = 1;
    WorkTables& t = m.tables;
    // Clearing first lets one mailing be rebuilt between saves, as the save test does three times.
    t = {};
    t.containers = {{10, ContainerKind::FiveDigit, ContainerLevel::FiveDigit, EntryDiscount::None,
                     "SPRINGFIELD MA 01234"},
                    {9, ContainerKind::ThreeDigit, ContainerLevel::ThreeDigit, EntryDiscount::Dscf,
                     "DALLAS TX 752"}};
    // Each group holds its kind, key, pieces, 0-based tray index and flag: 6, 4 and 9 pieces,
    // matching the ZIP groups each owns (5 + 4 = 9 for the third). Only the second group sets the
    // flag, so the save shows whether it survives.
    t.sortGroups = {{GroupKind::FiveDigit, 1234, 6, 0, false},
                    {GroupKind::FiveDigit, 1234, 4, 0, true},
                    {GroupKind::ThreeDigit, 752, 9, 1, false}};
    // The fields are ZIP, pieces, in-county pieces and 0-based owning group. The pieces add up to
    // 6 + 4 + 5 + 4 = 19, one short of the 20 records because record 17 is rejected.
    t.zipGroups = {{1234, 6, 0, 0}, {-1234, 4, 0, 1}, {75201, 5, 2, 2}, {75202, 4, 0, 2}};
    for (int32_t r = 1; r <= 20; ++r)
        t.pieces.push_back(
            {.zip = r <= 10 ? 1234 : 75201, .city = t.cities.add("CITY " + std::to_string(r))});
    // Index 4 is record 5.
    t.pieces[4].withoutZip4 = true;
    // Index 16 is record 17, which is saved as "17" and "-212345": the leading 2 gives the Form
    // reason and the other five digits the ZIP.
    t.pieces[16] = {
        .zip = 12345, .rejection = ZipRejection::Form, .city = t.cities.add("PLANO TX")};
}

std::string expectedFile(const std::string& classCode, const char* secondFlag) {
    // The file has six header lines, then four per tray, four per sort group, four per ZIP group,
    // and a reject count followed by three lines per reject: 46 lines in all. Tray and owner
    // indexes are written 1-based (0 → "1"), and a 5-digit key is zero-padded (1234 → "5D 01234").
    std::vector<std::string> lines = {
        "20", "1", classCode, "4", "4", "3",
        // containers
        "SPRINGFIELD MA 01234", "10", "None", "5-Digit", "DALLAS TX 752", "9", "DSCF", "3-Digit",
        // sort groups
        "5D 01234", "6", "1", "0", "5D 01234", "4", "1", secondFlag, "3D 752", "9", "2", "0",
        // ZIP groups
        "1234", "6", "0", "1", "-1234", "4", "0", "2", "75201", "5", "2", "3", "75202", "4", "0",
        "3",
        // rejected records
        "1", "17", "-212345", "PLANO TX"};
    return SettingsList(lines).toBytes();
}

std::string fileBytes(AppContext& ctx) {
    // The fallback text makes a missing file fail the comparison readably instead of matching an
    // empty expectation.
    return platform::readFileBytes(ctx.sortResultPath()).value_or("<no file>");
}

void writeFile(AppContext& ctx, const std::string& bytes) {
    ASSERT_TRUE(platform::writeFileAtomically(ctx.sortResultPath(), bytes).ok);
}

// Counters a failed load must leave alone.
void setSentinels(test::TestMailing& m) {
    m.counters = MailingCounters{};
    m.counters.missingZip4Count = 777;
    m.counters.rejectedCount = 55;
    // FAL differs from both classes the tests save, so a load that touched the class would show
    // it.
    m.mailClass = *MailClass::fromCode("FAL");
}

void save(const test::TestMailing& m, const AppContext& ctx) {
    SaveSortResults(test::mailingOf(m, ctx.lists), ctx.sortResultPath());
}

// Why the context's sort-result file is refused, or "loaded".
std::string refusal(const AppContext& ctx, SortResultPart part) {
    try {
        // Only SortResultError is turned into its message; any other exception escapes and fails
        // the test.
        LoadSortResults(ctx.sortResultPath(), part, ctx.lists);
        return "loaded";
    } catch (const SortResultError& e) {
        return e.what();
    }
}

void expectSentinels(const test::TestMailing& m) {
    EXPECT_EQ(m.counters.missingZip4Count, 777);
    EXPECT_EQ(m.counters.rejectedCount, 55);
    EXPECT_EQ(m.mailClass.code(), "FAL");
}

} // namespace

TEST(SortResults, SaveWritesOneValuePerLineInTheFixedOrder) {
    test::TestEnvironment env(test::geographyFolder());
    AppContext& ctx = env.context();
    test::TestMailing m;

    buildResult(m, "RAL");
    save(m, ctx);
    EXPECT_EQ(fileBytes(ctx), expectedFile("RAL", "0")) << "RAL writes 0 whatever the flag";

    buildResult(m, "PCOF");
    save(m, ctx);
    EXPECT_EQ(fileBytes(ctx), expectedFile("PCOF", "1")) << "co-sacked classes keep the flag";

    // A sort without rejects ends with N = 0 and nothing after it.
    buildResult(m, "RAL");
    // Record 17 is no longer rejected and joins ZIP group 75201, so that group grows from 4 to 5
    // pieces. The groups then hold 6 + 4 + 5 + 5 = 20, matching the record count.
    m.tables.pieces[16] = {.zip = 75201};
    m.counters.rejectedCount = 0;
    m.tables.zipGroups[3].pieces = 5;
    save(m, ctx);
    std::string bytes = fileBytes(ctx);
    // The file ends with the last ZIP group's owner "3" and a reject count of 0.
    EXPECT_TRUE(bytes.ends_with("\r\n3\r\n0\r\n")) << bytes;
}

TEST(SortResults, CompleteLoadRestoresEveryTableAndCounter) {
    test::TestEnvironment env(test::geographyFolder());
    AppContext& ctx = env.context();
    test::TestMailing m;
    buildResult(m, "PCOF");
    // Line breaks inside a text must not shift the values after it.
    m.tables.containers[1].destination = "DALLAS\r\nTX 752";
    m.tables.pieces[16].city = m.tables.cities.add("PLANO\nTX");
    save(m, ctx);
    WorkTables saved = m.tables;

    m.tables = {};
    setSentinels(m);
    ASSERT_TRUE(test::loadSortResults(m, ctx, SortResultPart::Complete));

    EXPECT_EQ(m.counters.rejectedCount, 1);
    EXPECT_EQ(m.mailClass.code(), "PCOF");
    // Only the rejected record comes back; every other record keeps only its place.
    WorkTables expected = saved;
    // The save turned each CR and each LF into a space, so "\r\n" became two spaces and the values
    // after it kept their lines.
    expected.containers[1].destination = "DALLAS  TX 752";
    // Unrejected records return as default pieces, so record 5's withoutZip4 mark is lost on
    // reload.
    expected.pieces.assign(20, Piece{});
    // The city table is rebuilt holding only the rejected record's city, with its newline now a
    // space.
    expected.cities = {};
    expected.pieces[16] = {
        .zip = 12345, .rejection = ZipRejection::Form, .city = expected.cities.add("PLANO TX")};
    EXPECT_EQ(m.tables, expected);
    // A successful load must leave no busy cursor and show no message.
    EXPECT_FALSE(env.ui.busyCursor());
    EXPECT_TRUE(env.ui.messages().empty());
}

TEST(SortResults, LabelsLoadRestoresOnlyTheHeaderAndContainers) {
    test::TestEnvironment env(test::geographyFolder());
    AppContext& ctx = env.context();
    test::TestMailing m;
    buildResult(m, "RAL");
    save(m, ctx);
    WorkTables saved = m.tables;
    m.tables = {};

    ASSERT_TRUE(test::loadSortResults(m, ctx, SortResultPart::Labels));
    WorkTables expected;
    expected.containers = saved.containers;
    // A labels load sizes the records to the count but fills no pieces, sort groups, ZIP groups or
    // cities.
    expected.pieces.assign(20, Piece{});
    EXPECT_EQ(m.tables, expected);
    EXPECT_EQ(m.mailClass.code(), "RAL");
}

TEST(SortResults, RejectedRecordsKeepTheirZipAndReasonThroughTheFile) {
    test::TestEnvironment env(test::geographyFolder());
    AppContext& ctx = env.context();
    // After the six header lines come three rejects of record, ZIP line and city; record 1 has an
    // empty city.
    const std::string file =
        SettingsList(std::vector<std::string>{"3", "3", "RNAF", "0", "1", "1", "3", "1", "-200012",
                                              "", "2", "-600600", "NOWHERE XX", "3", "-775299",
                                              "PLANO TX"})
            .toBytes();
    writeFile(ctx, file);
    test::TestMailing m;
    ASSERT_TRUE(test::loadSortResults(m, ctx));
    CityNames cities;
    // Each ZIP line splits after the minus sign: -200012 gives reason 2 (Form) with ZIP 12,
    // -600600 gives 6 (NotServed) with 600, and -775299 gives 7 (Zip4Missing) with 75299. The
    // empty city gives a piece without one.
    EXPECT_EQ(m.tables.pieces, (std::vector<Piece>{{.zip = 12, .rejection = ZipRejection::Form},
                                                   {.zip = 600,
                                                    .rejection = ZipRejection::NotServed,
                                                    .city = cities.add("NOWHERE XX")},
                                                   {.zip = 75299,
                                                    .rejection = ZipRejection::Zip4Missing,
                                                    .city = cities.add("PLANO TX")}}));
    EXPECT_EQ(m.tables.cities, cities);
    save(m, ctx);
    // Saving the loaded mailing must reproduce the file byte for byte.
    EXPECT_EQ(fileBytes(ctx), file);
}

TEST(SortResults, WithoutAFileTheUserIsToldToSortFirst) {
    test::TestEnvironment env(test::geographyFolder());
    AppContext& ctx = env.context();
    test::TestMailing m;
    buildResult(m, "RAL"); // untouched by a load that finds no file
    WorkTables before = m.tables;

    // A missing file makes the load return false and leaves the tables exactly as they were.
    EXPECT_FALSE(test::loadSortResults(m, ctx, SortResultPart::Complete));
    EXPECT_EQ(refusal(ctx, SortResultPart::Labels),
              "You must sort a file before you print sack labels or reprint a report.");
    EXPECT_EQ(m.tables, before);
}

TEST(SortResults, SaveFailureThrowsAndWritesNothing) {
    test::TestEnvironment env(test::geographyFolder());
    AppContext& ctx = env.context();
    test::TestMailing m;
    buildResult(m, "RAL");
    // A directory in the file's place makes the save fail.
    std::filesystem::create_directory(ctx.sortResultPath());
    EXPECT_THROW(save(m, ctx), FileError);
    std::filesystem::remove(ctx.sortResultPath());

    // Once the directory is gone, nothing is left at the path: the failed save created no file.
    EXPECT_FALSE(platform::fileExists(ctx.sortResultPath()));
}

namespace {

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Sorting makes listings comparable whatever order the directory yields.
    std::sort(names.begin(), names.end());
    return names;
}

// Holds the lock a writer of the file takes, as another Quillan putting its own result in
// place does, and lets it go a moment later from another thread.
class AnotherWriter {
public:
    // Opens the existing file; if the open or the lock fails, locked() reports false.
    explicit AnotherWriter(const std::string& path) : fd_(open(path.c_str(), O_RDWR)) {
        locked_ = fd_ >= 0 && platform::lockForWriting(fd_);
    }
    // Joining first means a finishing thread has already closed the descriptor and set fd_ to -1,
    // so it is not closed twice.
    ~AnotherWriter() {
        if (finishing_.joinable())
            finishing_.join();
        if (fd_ >= 0)
            close(fd_);
    }
    bool locked() const { return locked_; }
    void finishSoon() {
        // Closing the descriptor after 100 ms is what lets the lock go.
        finishing_ = std::thread([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            close(fd_);
            fd_ = -1;
        });
    }

private:
    int fd_;
    bool locked_ = false;
    std::thread finishing_;
};

} // namespace

// Two sorts sharing a program folder each stage their result while they print and write
// their lists: neither holds the file meanwhile, the last one put in place is what the
// reprints print, and one dropped leaves the file and its folder as they were.
TEST(SortResults, AStagedResultHoldsNothingOfTheFileUntilItGoesIn) {
    test::TestEnvironment env(test::geographyFolder());
    AppContext& ctx = env.context();
    const std::string path = ctx.sortResultPath();
    writeFile(ctx, "the earlier sort\r\n");
    const std::vector<std::string> before = namesIn(env.folder());
    test::TestMailing first, second;
    buildResult(first, "RAL");
    buildResult(second, "PCOF");
    { StagedSortResult dropped(test::mailingOf(first, ctx.lists), path); }
    EXPECT_EQ(fileBytes(ctx), "the earlier sort\r\n");
    EXPECT_EQ(namesIn(env.folder()), before) << "a dropped result leaves nothing beside";

    StagedSortResult one(test::mailingOf(first, ctx.lists), path);
    StagedSortResult other(test::mailingOf(second, ctx.lists), path);
    // Two live stages must leave the earlier bytes in the file.
    EXPECT_EQ(fileBytes(ctx), "the earlier sort\r\n");
    other.putInPlace();
    EXPECT_EQ(fileBytes(ctx), expectedFile("PCOF", "1"));
    one.putInPlace();
    // The stage put in place last wins, even though it was staged first.
    EXPECT_EQ(fileBytes(ctx), expectedFile("RAL", "0"));
    // The folder listing matches the one taken before, so no staging file remains.
    EXPECT_EQ(namesIn(env.folder()), before);
}

// Another Quillan writing the sort result or a settings file holds its lock for a moment:
// staging, putting in place and saving the settings wait that moment out.
TEST(SortResults, AnotherWritersMomentIsWaitedOutNotRefused) {
    test::TestEnvironment env(test::geographyFolder());
    AppContext& ctx = env.context();
    const std::string path = ctx.sortResultPath();
    writeFile(ctx, "the earlier sort\r\n");
    test::TestMailing m;
    buildResult(m, "RAL");
    std::optional<StagedSortResult> staged;
    {
        AnotherWriter writing(path);
        ASSERT_TRUE(writing.locked());
        // A plain AtomicFileWriter does not wait for the lock; it reports failure.
        EXPECT_FALSE(platform::AtomicFileWriter(path).ok()) << "the lock keeps a writer out";
        writing.finishSoon();
        // Staging must block until the other writer closes, about 100 ms later; leaving the scope
        // joins that thread.
        staged.emplace(test::mailingOf(m, ctx.lists), path);
    }
    {
        AnotherWriter writing(path);
        ASSERT_TRUE(writing.locked());
        writing.finishSoon();
        // Putting in place must likewise wait out a held lock.
        staged->putInPlace();
    }
    EXPECT_EQ(fileBytes(ctx), expectedFile("RAL", "0"));

    const std::string settings = env.folder() + "prefs.dat";
    ASSERT_TRUE(platform::writeFileAtomically(settings, "0\r\n").ok);
    AnotherWriter writing(settings);
    ASSERT_TRUE(writing.locked());
    writing.finishSoon();
    const SettingsList saved({"1", "/mail/list.txt"});
    // Saving settings must also wait out the lock rather than fail.
    saved.saveToFile(settings);
    EXPECT_EQ(platform::readFileBytes(settings), saved.toBytes());
}

// Another Quillan that keeps putting its results in place, each time a new file under the
// name: a file it has just replaced may still be locked while the name is free again, and
// neither a staging nor a putting in place may take that for a refusal.
TEST(SortResults, ResultsPutInPlaceOverAndOverByAnotherAreWaitedOut) {
    test::TestEnvironment env(test::geographyFolder());
    AppContext& ctx = env.context();
    const std::string path = ctx.sortResultPath();
    writeFile(ctx, "the earlier sort\r\n");
    test::TestMailing m;
    buildResult(m, "RAL");
    const SortedMailing mailing = test::mailingOf(m, ctx.lists);
    std::atomic<bool> done = false;
    std::atomic<int> written = 0;
    // Rewrites the file under the same name until told to stop; adding each ok counts the
    // successful writes.
    std::thread other([&] {
        while (!done)
            written += platform::writeFileAtomically(path, "another sort\r\n",
                                                     platform::AtomicFileWriter::Links::Refuse)
                           .ok;
    });
    int refused = 0;
    for (int sort = 0; sort < 100; ++sort) {
        try {
            // Every staging and putting in place must succeed; any FileError is counted and
            // reported.
            StagedSortResult(mailing, path).putInPlace();
        } catch (const FileError& e) {
            ++refused;
            ADD_FAILURE() << e.what();
        }
    }
    done = true;
    other.join();
    EXPECT_EQ(refused, 0);
    // A positive count shows the two writers really overlapped.
    EXPECT_GT(written.load(), 0) << "the other writer wrote meanwhile";
}

namespace {

struct Damage {
    const char* what;
    size_t line; // 1-based line to replace, 0 to keep only the first `keep` lines
    const char* text;
    // Read only when line is 0; keep 0 gives an empty file.
    size_t keep;
    const char* reason; // part of the message that says why
};

std::string damaged(const Damage& d) {
    // Damage is always applied to the PCOF file, which has 46 lines.
    std::vector<std::string> lines = SettingsList::splitLines(expectedFile("PCOF", "1"));
    if (d.line == 0)
        lines.resize(d.keep);
    else
        lines[d.line - 1] = d.text;
    return SettingsList(lines).toBytes();
}

} // namespace

TEST(SortResults, DamagedFileIsRefusedWithAMessageAndSeededTables) {
    const Damage cases[] = {
        {"empty file", 0, "", 0, "it is empty"},
        {"header only", 0, "", 6, "ends after line 6,"},
        {"cut inside the containers", 0, "", 9, "ends after line 9,"},
        {"last city missing", 0, "", 45, "ends after line 45,"},
        {"negative record count", 1, "-3", 0, "line 1 holds"},
        {"more records than a mailing holds", 1, "100001", 0, "line 1 holds '100001'"},
        {"fewer records than the groups hold", 1, "19", 0, "ZIP groups hold 19 pieces"},
        {"more rejects than records", 2, "21", 0, "line 2 holds"},
        {"no sort-group counter", 5, "0", 0, "line 5 holds"},
        {"tray count not a number", 6, "three", 0, "line 6 holds"},
        {"an entry no tray has", 9, "DNDC", 0, "line 9 holds 'DNDC'"},
        {"a level no tray has", 14, "3-digit", 0, "line 14 holds '3-digit'"},
        {"a group label of no kind", 15, "XX 01234", 0, "line 15 holds 'XX 01234'"},
        {"a 5-digit key of four digits", 19, "5D 1234", 0, "line 19 holds '5D 1234'"},
        {"a mixed group with a key", 23, "MA 752", 0, "line 23 holds 'MA 752'"},
        {"package in a tray that does not exist", 17, "3", 0, "line 17 holds"},
        {"flag other than 0 or 1", 18, "2", 0, "line 18 holds"},
        {"ZIP group owned by no package", 30, "4", 0, "line 30 holds"},
        {"more in-county pieces than pieces", 37, "6", 0, "line 37 holds"},
        {"rejected record beyond the records", 44, "21", 0, "line 44 holds"},
        {"rejected record with a valid ZIP", 45, "75201", 0, "line 45 holds"},
        {"rejected for no reason a ZIP has", 45, "-312345", 0, "line 45 holds '-312345'"},
    };
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.what);
        test::TestEnvironment env(test::geographyFolder());
        AppContext& ctx = env.context();
        test::TestMailing m;
        // The sentinels are set once, so both the Complete and the Labels load must leave them
        // alone.
        setSentinels(m);
        writeFile(ctx, damaged(d));
        for (SortResultPart part : {SortResultPart::Complete, SortResultPart::Labels}) {
            EXPECT_FALSE(test::loadSortResults(m, ctx, part));
            EXPECT_EQ(m.tables, WorkTables{});
            expectSentinels(m);
        }
        const std::string why = refusal(ctx, SortResultPart::Complete);
        // Every refusal says the file cannot be used and names the particular reason.
        EXPECT_NE(why.find("cannot be used"), std::string::npos);
        EXPECT_NE(why.find(d.reason), std::string::npos) << why;
    }
}

TEST(SortResults, RandomlyDamagedFilesNeverCrash) {
    test::TestEnvironment env(test::geographyFolder());
    AppContext& ctx = env.context();
    test::TestMailing m;
    const std::string valid = expectedFile("PCOF", "1");
    // Replacements include the 32-bit extremes, a value beyond 32 bits, a non-number, a
    // reject-style ZIP line and non-ASCII bytes.
    const char* replacements[] = {"",        "-1",         "0",           "1",           "3",
                                  "21",      "2147483647", "-2147483648", "99999999999", "x",
                                  "-212345", "\x80\xff"};
    int loaded = 0;
    for (unsigned seed = 1; seed <= 400; ++seed) {
        std::mt19937 rng(seed);
        std::vector<std::string> lines = SettingsList::splitLines(valid);
        std::string bytes;
        // The damage is one of four kinds: a cut, a replaced line, a removed line or a changed
        // byte.
        switch (rng() % 4) {
        case 0: // cut anywhere, even inside a line end
            // The length is always below the file size, so the file is always cut and may be
            // empty.
            bytes = valid.substr(0, rng() % valid.size());
            break;
        case 1:
            lines[rng() % lines.size()] = replacements[rng() % std::size(replacements)];
            bytes = SettingsList(lines).toBytes();
            break;
        case 2:
            lines.erase(lines.begin() + static_cast<long>(rng() % lines.size()));
            bytes = SettingsList(lines).toBytes();
            break;
        default:
            bytes = valid;
            // The new byte can equal the old one, leaving the file valid.
            bytes[rng() % bytes.size()] = static_cast<char>(rng() % 256);
        }
        writeFile(ctx, bytes);
        m.tables = {};
        setSentinels(m);
        // Odd seeds load the Complete part and even seeds the Labels part.
        const SortResultPart part = seed % 2 ? SortResultPart::Complete : SortResultPart::Labels;
        if (!test::loadSortResults(m, ctx, part)) {
            EXPECT_EQ(m.tables, WorkTables{}) << "seed " << seed;
            expectSentinels(m);
            continue;
        }
        ++loaded;
        const WorkTables& t = m.tables;
        // Whatever loads must keep every stored index inside its table.
        for (const SortGroup& group : t.sortGroups)
            EXPECT_LT(group.container, static_cast<int32_t>(t.containers.size())) << seed;
        for (const ZipGroup& zip : t.zipGroups)
            EXPECT_LT(zip.owner, static_cast<int32_t>(t.sortGroups.size())) << seed;
        EXPECT_LE(t.pieces.size(), 20u) << seed;
    }
    // Some damage leaves a readable file (a changed label); most does not.
    EXPECT_GT(loaded, 0);
    // At least one file must load and at least one must be refused, so both paths are exercised.
    EXPECT_LT(loaded, 400);
}
