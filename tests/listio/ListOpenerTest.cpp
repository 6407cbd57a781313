// Opening a mailing list end to end: golden reads of every text kind and PAVE, the record
// limit, unreadable files, unattended runs, the in-county rule and the reading picture.

#include "listio/FormatNames.h"
#include "listio/ListFormat.h"
#include "listio/TextLineReader.h"
#include "platform/Interruption.h"
#include "platform/testing/RecordingCanvas.h"
#include "tests/listio/ComponentListSupport.h"
#include "tests/listio/ListTestSupport.h"
#include "tests/support/RecordingProgress.h"
#include "tests/support/SortTables.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

using namespace quillan;
using namespace quillan::test;
using platform::BeepKind;
using platform::MessageButtons;
using platform::MessageKind;
using platform::ModalResult;

namespace {

// Expectations for one golden read: the record and rejected counts, then one ZIP value, city text
// and in-county mark for each piece, in the order the pieces are read.
struct Expected {
    int32_t records = 0, rejected = 0;
    std::vector<int32_t> zips;
    std::vector<std::string> cities;
    std::vector<bool> inCounty; // the file's "t" and "f"
};

// The first line holds the record count and the rejected count, split at whitespace; every later
// line is cut at its first and its last tab, so a city may hold tabs of its own. For
// "75201\tDALLAS TX\tt" this gives ZIP 75201, city "DALLAS TX" and in county true.
Expected readExpected(const std::string& name) {
    std::ifstream in(fixturePath("lists/" + name));
    Expected e;
    std::string line;
    std::getline(in, line);
    std::istringstream(line) >> e.records >> e.rejected;
    while (std::getline(in, line)) {
        auto tab1 = line.find('\t');
        auto tab2 = line.rfind('\t');
        e.zips.push_back(std::stoi(line.substr(0, tab1)));
        e.cities.push_back(line.substr(tab1 + 1, tab2 - tab1 - 1));
        // Only the exact text "t" marks a piece in county; "f", or anything else, reads as false.
        e.inCounty.push_back(line.substr(tab2 + 1) == "t");
    }
    return e;
}

// Drops one trailing carriage return from each line, so a CRLF file and an LF file give the same
// lines; binary mode leaves the line-end bytes for this loop to handle.
std::vector<std::string> fileLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Opens a fixture list and checks each piece's ZIP, city and in-county mark, the record and
// rejected counts, and the lines the reader keeps, against the expectations file and the list
// itself. With `header` set, the file's first line is left out of that last comparison.
void expectGolden(ListFixture& f, const std::string& list, const std::string& expectations,
                  bool header) {
    std::string path = fixturePath("lists/" + list);
    // Every golden read runs under the same mail type, so the expectations files do not depend on
    // the settings a fixture starts with.
    f.setLine(&SettingsLists::mailTypeList, 1, "0");
    ASSERT_EQ(f.open(path), path) << list;
    Expected e = readExpected(expectations);
    const auto& t = f.reading.mailing.tables;
    EXPECT_EQ(zipValues(t), e.zips) << list;
    EXPECT_EQ(cityTexts(t), e.cities) << list;
    EXPECT_EQ(column(t.pieces, &Piece::inCounty), e.inCounty) << list;
    EXPECT_EQ(f.reading.mailing.recordCount(), e.records) << list;
    EXPECT_EQ(f.reading.mailing.counters.rejectedCount, e.rejected) << list;
    auto lines = fileLines(path);
    if (header)
        lines.erase(lines.begin());
    // A PAVE reader is expected to keep only the first 128 bytes of each line, so the file's lines
    // are cut the same way before comparing.
    if (f.formatRead() == KindPave)
        for (auto& l : lines)
            l = l.substr(0, 128);
    EXPECT_EQ(f.reading.list.lines, lines) << list;
    EXPECT_TRUE(f.ui().unexpected().empty());
}

// Bare ZIP lines, each seven bytes with its CRLF (the size the reserve uses): "01234" at even
// indexes and "75201" at odd ones. For 3 records this gives 01234, 75201, 01234.
std::string zipList(long records) {
    std::string bytes;
    bytes.reserve(static_cast<size_t>(records) * 7);
    for (long i = 0; i < records; ++i)
        bytes += i % 2 ? "75201\r\n" : "01234\r\n";
    return bytes;
}

} // namespace

// Merge and bar lists begin with a heading line: the comparison drops it, and the reader keeps it
// as listHeaderLine, which stays empty for tab and comma lists.
TEST(OpenList, GoldenReadsOfEveryTextKind) {
    for (const char* kind : {"tab", "comma", "merge", "bar"}) {
        ListFixture f;
        std::string k = kind;
        expectGolden(f, "golden-" + k + ".txt", "golden-" + k + ".exp", k == "merge" || k == "bar");
        EXPECT_EQ(f.reading.list.state.listHeaderLine.empty(), !(k == "merge" || k == "bar"));
    }
}

TEST(OpenList, GoldenReadOfPave) {
    ListFixture f;
    expectGolden(f, "golden.SET", "golden-pave.exp", true);
    EXPECT_EQ(f.formatRead(), KindPave);
    // The PAVE header kept is the first 67 bytes of the file's first line.
    EXPECT_EQ(f.reading.list.state.listHeaderLine,
              fileLines(fixturePath("lists/golden.SET"))[0].substr(0, 67));
    EXPECT_TRUE(f.ui().formLog().size() == 1) << "only the open dialog, no field dialog";
}

// The CRLF merge golden is rewritten with each of three line endings, and all three must give the
// same pieces as the CRLF read.
TEST(OpenList, LineEndsDoNotChangeWhatIsRead) {
    std::string crlfBytes;
    {
        std::ifstream in(fixturePath("lists/golden-merge.txt"), std::ios::binary);
        crlfBytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::vector<Piece>> pieces;
    for (const char* end : {"\r\n", "\n", "\r"}) {
        std::string bytes;
        for (size_t i = 0; i < crlfBytes.size(); ++i) {
            // Each CR LF pair becomes the chosen ending, and the extra increment skips its LF; a
            // lone CR or LF in the file is copied as it is.
            if (crlfBytes.compare(i, 2, "\r\n") == 0) {
                bytes += end;
                ++i;
            } else {
                bytes += crlfBytes[i];
            }
        }
        ListFixture f;
        ASSERT_FALSE(f.open(f.write("list.txt", bytes)).empty()) << "ending " << end[0];
        pieces.push_back(f.reading.mailing.tables.pieces);
    }
    EXPECT_EQ(pieces[1], pieces[0]);
    EXPECT_EQ(pieces[2], pieces[0]);
}

// With no file chosen the read ends empty after showing the verify list's open dialog; a later
// open of a chosen file must remember its path, both in prefsList entry 10 and in prefs.dat.
TEST(OpenList, NoChoiceReadsNothingAndNewChoiceIsRemembered) {
    ListFixture f;
    f.ui().chooseFile(std::nullopt);
    EXPECT_EQ(f.read(f.dialog, ListPurpose::Verify), "");
    EXPECT_EQ(f.ui().formLog().back(), "open Find the mailing list you wish to verify");
    std::string path = f.write("zips.txt", zipList(3));
    EXPECT_EQ(f.open(path), path);
    EXPECT_EQ(f.ctx().lists.prefsList[10], path);
    EXPECT_NE(f.env.readTable("prefs.dat").find(path), std::string::npos);
    EXPECT_EQ(f.ui().formLog()[1], "open Find the mailing list you wish to sort");
}

// Exactly MaxMailingRecords records are read whole; one record more refuses the whole file and
// keeps no piece and no count.
TEST(OpenList, ExactlyTheRecordLimitLoadsOneMoreIsRefused) {
    ListFixture f;
    std::string path = f.write("limit.txt", zipList(MaxMailingRecords));
    EXPECT_EQ(f.open(path), path);
    EXPECT_EQ(f.reading.mailing.recordCount(), 100000);
    EXPECT_EQ(f.reading.mailing.tables.pieces.size(), 100000u);
    // Index 99999 is odd, so zipList wrote 75201 there, which shows the last record was read.
    EXPECT_EQ(test::zipValues(f.reading.mailing.tables)[99999], 75201);

    ListFixture g;
    path = g.write("over.txt", zipList(MaxMailingRecords + 1));
    EXPECT_EQ(g.open(path), "");
    ASSERT_EQ(g.ui().messages().size(), 1u);
    const auto& box = g.ui().messages()[0];
    EXPECT_EQ(box.text, "You have tried to load more than 100,000 zip codes, exceeding the limit "
                        "of the program.");
    EXPECT_EQ(box.kind, MessageKind::Information);
    EXPECT_EQ(box.buttons, MessageButtons::Cancel);
    EXPECT_EQ(g.ui().beeps().back(), BeepKind::Asterisk);
    EXPECT_EQ(g.reading.mailing.tables.pieces.size(), 0u);
    EXPECT_EQ(g.reading.mailing.recordCount(), 0);
}

// A folder, a named pipe, a device and a missing file are each refused, with an error box that
// names the file by the last part of its path and says what it is.
TEST(OpenList, UnreadableFilesSayWhichAndReadNothing) {
    ListFixture f;
    std::string folder = f.env.folder() + "folder.txt";
    std::filesystem::create_directory(folder);
    std::string pipe = f.env.folder() + "pipe.txt";
    // mkfifo is the POSIX call, so this test needs a POSIX system.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    struct Case {
        std::string path, says;
    };
    for (const Case& c :
         {Case{folder, "Quillan could not read folder.txt. It is a folder, not a file."},
          Case{pipe, "Quillan could not read pipe.txt. It is not a regular file: it is a named "
                     "pipe."},
          Case{"/dev/null", "Quillan could not read null. It is not a regular file: it is a "
                            "device."},
          Case{f.env.folder() + "missing.dbf",
               "Quillan could not read missing.dbf. The file may be in use by another "
               "application. Cannot open file"}}) {
        // Clears the messages and beeps the previous case left, so that each case must give
        // exactly one box.
        f.ui().clearRecords();
        EXPECT_EQ(f.open(c.path, 0), "");
        ASSERT_EQ(f.ui().messages().size(), 1u) << c.path;
        const auto& box = f.ui().messages()[0];
        // Only the beginning is compared, because the text for the missing file goes on after
        // "Cannot open file".
        EXPECT_EQ(box.text.rfind(c.says, 0), 0u) << box.text;
        EXPECT_EQ(box.kind, MessageKind::Error);
        EXPECT_EQ(box.buttons, MessageButtons::Cancel);
        EXPECT_EQ(f.ui().beeps().back(), BeepKind::Exclamation);
    }
    EXPECT_EQ(f.reading.mailing.tables.pieces.size(), 0u);
}

TEST(OpenList, AccessAndExcelFilesThatCannotBeReadSayWhy) {
    ListFixture f;
    // The extension alone sends these files to the Access and Excel readers; the single byte "x"
    // is neither, so each read fails with its reader's own reason.
    EXPECT_EQ(f.open(f.write("members.mdb", "x"), 0), "");
    EXPECT_EQ(f.open(f.write("members.XLS", "x"), 0), "");
    auto texts = f.messageTexts();
    ASSERT_EQ(texts.size(), 2u);
    // The library's own words follow the program's, the engine's error number after them.
    EXPECT_EQ(texts[0].rfind("Quillan could not read members.mdb. '", 0), 0u) << texts[0];
    EXPECT_TRUE(texts[0].ends_with("members.mdb' is damaged, or is not a database file this "
                                   "engine can read. (Access error 3343)"))
        << texts[0];
    EXPECT_EQ(texts[1], "Quillan could not read members.XLS. It is not an Excel workbook Quillan "
                        "can read, or it is damaged (BOF is missing in file).");
}

// A heading with no record under it is refused: only the open dialog was shown, and no field
// dialog.
TEST(OpenList, HeaderOnlyListReadsNothing) {
    ListFixture f;
    EXPECT_EQ(f.open(f.write("h.txt", "NAME,ZIP\r\n"), 0), "");
    EXPECT_TRUE(f.ui().formLog().size() == 1);
}

// Cancel in the field dialog ends the read with no message and no pieces.
TEST(OpenList, CancelledFieldDialogReadsNothing) {
    ListFixture f;
    f.ui().pressWhenShown("VerifyDlog", "CancelBtn");
    EXPECT_EQ(f.open(f.write("z.txt", zipList(5)), 0), "");
    EXPECT_TRUE(f.ui().messages().empty());
    EXPECT_EQ(f.reading.mailing.tables.pieces.size(), 0u);
}

// A check the roles fail is told over the field dialog, which stays open to be mended.
TEST(OpenList, FailedCheckIsToldOverTheOpenDialogUntilMended) {
    // A list with no ZIP field: one handler presses OK on the roles as they were guessed, so the
    // check fails and its message is shown over the dialog; the other sets the zip control to item
    // 1 and presses OK, and the read completes with column 1 as the ZIP field.
    ListFixture f;
    std::string path = f.write("nozip.txt", crlf({"NAME,CITY", "ANN,WACO", "BO,AUSTIN"}));
    f.ui().pressWhenShown("VerifyDlog", "OKBtn");
    f.ui().whenShown("VerifyDlog", [](platform::Form& form) {
        form.control("zip").userSetItemIndex(1);
        form.control("OKBtn").userClick();
    });
    f.ui().chooseFile(path);
    EXPECT_EQ(f.read(f.dialog), path);
    ASSERT_EQ(f.messageTexts().size(), 1u);
    EXPECT_EQ(f.ui().messages()[0].over, "VerifyDlog");
    EXPECT_EQ(std::count(f.ui().formLog().begin(), f.ui().formLog().end(), "modal VerifyDlog"), 1)
        << "the dialog stayed open";
    EXPECT_EQ(f.reading.list.state.zipColumn, 1);
    EXPECT_EQ(test::zipValues(f.reading.mailing.tables)[0], -200000);
}

// Each unattended mode refuses a list whose ZIP field is not known, with its own message, and
// shows no dialog. The probe fixture only writes the file, so the second fixture can be built with
// that path in its arguments.
TEST(OpenList, UnattendedRunsEndAFailedCheckWithoutRecords) {
    for (const char* mode : {"NOSTOP", "duziz"}) {
        ListFixture probe;
        std::string path = probe.write("nozip.txt", crlf({"NAME,CITY", "ANN,WACO"}));
        ListFixture f({path, mode});
        EXPECT_EQ(f.open(path, 0), "") << mode;
        auto texts = f.messageTexts();
        ASSERT_EQ(texts.size(), 1u) << mode;
        EXPECT_EQ(texts[0], std::string(mode) == "NOSTOP"
                                ? "Quillan cannot proceed until you tell it which field(s) "
                                  "contains the zip codes."
                                : "Your VaveVedadov file is not set up properly. Please contact "
                                  "Duziz for help.");
        EXPECT_TRUE(f.ui().formLog().empty()) << "no open dialog, no field dialog";
        // The refused path is not remembered as the last list.
        EXPECT_EQ(f.ctx().lists.prefsList[10], "");
    }
}

TEST(OpenList, ControlCharactersInACityBecomeBlanks) {
    ListFixture f;
    // The 0x01 in DALLAS and the 0x7F after T become blanks, and the state follows the city after
    // one blank, with no trailing blank after the T.
    std::string path = f.write("c.txt", crlf({"ZIP,CITY,STATE", "75201,DAL\x01LAS,T\x7F",
                                              "75201,ABCDEFGHIJKLMNOPQ\xC3\x89X,TX"}));
    ASSERT_EQ(f.open(path), path);
    const WorkTables& t = f.reading.mailing.tables;
    EXPECT_EQ(t.cities.text(t.pieces[0].city), "DAL LAS T");
    // 18 bytes would split the two-byte capital E acute: the cut keeps whole characters.
    EXPECT_EQ(t.cities.text(t.pieces[1].city), "ABCDEFGHIJKLMNOPQ TX");
}

namespace {

// A merge list of 12,000 Periodicals pieces, `inCounty` of them in the mailer's county.
std::string countyList(int inCounty) {
    // The in-county rows spell the state "tx" and the county "Dallas", while the settings hold
    // "DALLAS", so the county match is expected to ignore case.
    std::vector<std::string> lines = {"ZIP,STATE,COUNTY"};
    for (int i = 0; i < 12000; ++i)
        lines.push_back(i < inCounty ? "75201,tx,Dallas" : "75201,TX,COLLIN");
    return crlf(lines);
}

// Sets the mail type (by default "5"), periodicalList entry 4 to "t", which a No to the question
// turns to "f", and entry 5 to the county the rows are matched against.
struct InCounty : ListFixture {
    explicit InCounty(const char* mailType = "5") {
        setLine(&SettingsLists::mailTypeList, 1, mailType);
        setLine(&SettingsLists::periodicalList, 4, "t");
        setLine(&SettingsLists::periodicalList, 5, "DALLAS");
    }
    const char* question = "For in-county rates, you must have fewer than 10000 total pcs, or, "
                           "more than half of the pcs must be incounty. This mailing appears not "
                           "to qualify. Do you want to use incounty rates anyway?";
};

} // namespace

// 6001 of 12,000 pieces is more than half, so nothing is asked; the marks follow list order,
// pieces 0 to 6000 in county and 6001 onward out.
TEST(InCountyRule, MoreThanHalfInCountyAsksNothing) {
    InCounty f;
    ASSERT_FALSE(f.open(f.write("c.txt", countyList(6001))).empty());
    EXPECT_TRUE(f.ui().messages().empty());
    EXPECT_EQ(f.reading.mailing.counters.inCountyCount, 6001);
    EXPECT_TRUE(f.reading.mailing.tables.pieces[6000].inCounty);
    EXPECT_FALSE(f.reading.mailing.tables.pieces[6001].inCounty);
}

// 6000 of 12,000 is exactly half, not more, and 12,000 is not fewer than 10,000, so the question
// is asked; No clears every mark, sets the count to zero and stores "f".
TEST(InCountyRule, HalfInCountyAsksAndNoClearsEveryMark) {
    InCounty f;
    f.ui().answerNextMessage(ModalResult::No);
    ASSERT_FALSE(f.open(f.write("c.txt", countyList(6000))).empty());
    ASSERT_EQ(f.ui().messages().size(), 1u);
    EXPECT_EQ(f.ui().messages()[0].text, f.question);
    EXPECT_EQ(f.ui().messages()[0].buttons, MessageButtons::OkNo);
    EXPECT_EQ(f.ui().beeps().back(), BeepKind::Asterisk);
    EXPECT_EQ(column(f.reading.mailing.tables.pieces, &Piece::inCounty),
              std::vector<bool>(12000, false));
    EXPECT_EQ(f.reading.mailing.counters.inCountyCount, 0);
    EXPECT_EQ(f.ctx().lists.periodicalList[4], "f");

    // With no answer queued, the question is answered OK.
    InCounty ok;
    ASSERT_FALSE(ok.open(ok.write("c.txt", countyList(6000))).empty());
    EXPECT_EQ(ok.reading.mailing.counters.inCountyCount, 6000) << "OK keeps the marks";
}

// Under mail type "2" the same county rows are neither marked nor asked about.
TEST(InCountyRule, OnlyPeriodicalsMarkPiecesInCounty) {
    InCounty f("2");
    ASSERT_FALSE(f.open(f.write("c.txt", countyList(3000))).empty());
    EXPECT_TRUE(f.ui().messages().empty());
    EXPECT_EQ(f.reading.mailing.counters.inCountyCount, 0);
    EXPECT_FALSE(f.reading.mailing.tables.pieces[0].inCounty);
}

namespace {

// The reading's picture, which raises a stop once it shows `trays` trays: what the person's
// Yes to the question whether to stop, or a caught signal, does while the picture pauses.
struct StopAtTrays : RecordingProgress {
    // When `trays` is -1 no shown count ever equals it, so the picture never raises a stop.
    explicit StopAtTrays(int trays) : trays(trays) {}
    void showIcons(int shown) override {
        RecordingProgress::showIcons(shown);
        // Sets the process-wide interruption flag, which the reader checks while it reads the
        // records.
        if (shown == trays)
            platform::setInterruptionRequested(true);
    }
    int trays;
};

// countyList(6000) as each kind of list holds it: text, dBase, workbook and Access.
std::string countyListOfKind(const ListFixture& f, const std::string& kind) {
    // The same 12,000 records in four stores: the text list from countyList, a dBase table with
    // fields ZIP, STATE and COUNTY of widths 5, 2 and 10, a workbook sheet whose first row names
    // them, and an Access table built from tab-joined records.
    const std::string path = f.env.folder() + "county." + kind;
    if (kind == "txt")
        return f.write("county.txt", countyList(6000));
    std::vector<std::vector<std::string>> records;
    for (int i = 0; i < 12000; ++i)
        records.push_back({"75201", "TX", i < 6000 ? "DALLAS" : "COLLIN"});
    if (kind == "dbf") {
        std::vector<std::pair<bool, std::vector<std::string>>> rows;
        for (auto& r : records)
            rows.push_back({false, r});
        return f.write("county.dbf",
                       dbfTable({{"ZIP", 'C', 5}, {"STATE", 'C', 2}, {"COUNTY", 'C', 10}}, rows));
    }
    if (kind == "xls") {
        SheetRows rows = {{std::string("ZIP"), std::string("STATE"), std::string("COUNTY")}};
        for (auto& r : records)
            rows.push_back({r[0], r[1], r[2]});
        writeWorkbook(path, {{"Mailing", rows}});
        return path;
    }
    std::vector<std::string> tabRecords;
    for (auto& r : records)
        tabRecords.push_back(r[0] + "\t" + r[1] + "\t" + r[2]);
    return accessTable(path, tabRecords);
}

} // namespace

// A stop asked for while the records are read (here under the picture's third step, at
// record 4,800 of 12,000) ends the reading at that record, whatever kind of list it is: what
// was read is no mailing, so the in-county question the whole list brings is not asked, and
// the picture steps no further. Without the stop the same lists are read to the end and ask.
TEST(InCountyRule, AStopWhileTheRecordsAreReadEndsThemThereAndAsksNothing) {
    for (const char* kind : {"txt", "dbf", "xls", "mdb"})
        for (bool stop : {true, false}) {
            SCOPED_TRACE(std::string(kind) + (stop ? " stopped" : " read to the end"));
            // -1 never equals a count of shown trays, so the run that is not stopped reads all
            // 12,000 records.
            StopAtTrays picture(stop ? 3 : -1);
            InCounty f;
            f.ctx().setProgress(picture);
            // Into a separate file: a workbook needs no sort field then.
            f.setLine(&SettingsLists::prefsList, 2, "1");
            const std::string path = countyListOfKind(f, kind);
            // Read to the end, each list has 6000 of 12,000 pieces in county, exactly half, so the
            // question comes; No is queued for it.
            if (!stop)
                f.ui().answerNextMessage(ModalResult::No);
            // The roles are given as columns 0, 1 and 2, so each kind is read with the same ZIP,
            // state and county fields.
            openWithRoles(f, path, {{"zip", 0}, {"state", 1}, {"county", 2}});
            // The flag is process-wide: clearing it here keeps a stop from reaching the next case
            // or test.
            platform::setInterruptionRequested(false);
            const size_t pieces = f.reading.mailing.tables.pieces.size();
            if (stop) {
                EXPECT_EQ(f.outcome, ReadOutcome::Stopped);
                EXPECT_EQ(f.messageTexts(), std::vector<std::string>{});
                EXPECT_EQ(pieces, 4799u) << "the records before the step the stop came under";
                EXPECT_EQ(picture.calls.back(), "icons 3");
            } else {
                EXPECT_EQ(f.outcome, ReadOutcome::Read);
                EXPECT_EQ(f.messageTexts(), std::vector<std::string>{f.question});
                EXPECT_EQ(pieces, 12000u);
                EXPECT_EQ(picture.calls.back(), "icons 0");
                EXPECT_EQ(f.ctx().lists.periodicalList[4], "f") << "No was taken";
            }
        }
}

// Ten records: the reading pauses for the first picture and for each fifth of the list, six pauses
// of 500 units of the fixture's virtual clock, so no real time passes.
TEST(ReadingPicture, DrawsThePageAndPausesInVirtualTime) {
    ListFixture f;
    long long before = f.ui().now();
    ASSERT_FALSE(f.open(f.write("Zips.TXT", zipList(10))).empty());
    // The first picture, then one step for each fifth of the list.
    EXPECT_EQ(f.ui().now() - before, 6 * 500);
    // The test window draws on a recording canvas, whose log lists every drawing call.
    auto& image =
        dynamic_cast<platform::RecordingCanvas&>(f.window.form().control("Image1").canvas());
    const auto& log = image.log();
    EXPECT_NE(std::find(log.begin(), log.end(), "polygon 60,10 60,30 80,30"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "polygon 20,10 60,10 60,30 80,30 80,90 20,90"),
              log.end());
    EXPECT_EQ(f.window.form().control("TopLabel").caption(), "Reading");
    // The file name is shown in lower case: "Zips.TXT" is shown as "zips.txt".
    EXPECT_EQ(f.window.form().control("BottomLabel").caption(), "zips.txt");
    // The next list read begins with an empty picture.
    EXPECT_EQ(f.open(f.write("empty.txt", ""), 0), "");
    EXPECT_EQ(f.window.form().control("TopLabel").caption(), "");
    EXPECT_EQ(log.back(), "pen (0,0,0) 1");
}

TEST(OpenList, DamagedPaveLinesRefuseTheWholeFile) {
    std::string header(67, 'H');
    // 67 name bytes, the city at 68 to 73 and blanks to 95, the state at 96 to 97, the ZIP at 98
    // to 102 and four more digits at 103 to 106 (all one-based), then blanks up to 128 bytes.
    std::string piece = std::string(67, 'N') + "DALLAS" + std::string(22, ' ') + "TX" + "75201" +
                        "1234" + std::string(22, ' ');
    std::string letters = piece;
    // Index 97 is the ZIP's first byte, so "7520A" puts a letter at position 102.
    letters.replace(97, 5, "7520A");
    for (const auto& [bad, says] : std::vector<std::pair<std::string, std::string>>{
             {piece.substr(0, 100), "Line 3 of p.SET is too short to be a PAVE record."},
             {letters, "Line 3 of p.SET has no 5-digit zip code in positions 98 to 102."}}) {
        ListFixture f;
        f.setLine(&SettingsLists::mailTypeList, 1, "3");
        EXPECT_EQ(f.open(f.write("p.SET", crlf({header, piece, bad})), 0), "");
        ASSERT_EQ(f.messageTexts().size(), 1u);
        EXPECT_EQ(f.messageTexts()[0], says + " Quillan cannot read this file.");
        EXPECT_EQ(f.reading.mailing.tables.pieces.size(), 0u);
        EXPECT_EQ(f.reading.mailing.recordCount(), 0);
    }
    ListFixture f;
    f.setLine(&SettingsLists::mailTypeList, 1, "3");
    // A piece cut at 102 bytes ends right after its ZIP, so it has no four extra digits.
    std::string path = f.write("p.SET", crlf({header, piece, piece.substr(0, 102)}));
    ASSERT_EQ(f.open(path, 0), path);
    // Automation: the piece with ZIP+4 is accepted, the one without is rejected.
    EXPECT_EQ(zipValues(f.reading.mailing.tables), (std::vector<int32_t>{75201, -775201}));
    const WorkTables& t = f.reading.mailing.tables;
    // The city's trailing blanks are dropped before the state is joined to it.
    EXPECT_EQ(t.cities.text(t.pieces[0].city), "DALLAS TX");
}

TEST(OpenList, RefusalsSayWhatTheFileHolds) {
    std::string utf16;
    // A zero after each ASCII byte gives little-endian UTF-16 text; wide.txt puts the byte-order
    // mark FF FE before it and wide2.txt has none, yet both are told apart from plain text.
    for (char c : std::string("NAME,ZIP\r\nAnn,75201\r\n")) {
        utf16 += c;
        utf16 += '\0';
    }
    std::string longLine =
        "NAME,ZIP\r\nAnn,75201\r\n" + std::string(TextLineReader::MaxLineBytes + 1, 'x') + "\r\n";
    const std::string unknown = "Quillan cannot figure out the format of the file";
    struct Case {
        std::string name, bytes, begins, ends;
    };
    // book.xls begins with the same zip signature as book.xlsx and gets the same answer, so the
    // file's first bytes decide over its extension.
    for (const Case& c : {
             Case{"empty.txt", "", "There are no records to sort in empty.txt.",
                  "The file is empty."},
             Case{"wide.txt", "\xFF\xFE" + utf16, unknown,
                  "The file holds UTF-16 (Unicode) text. "
                  "Please save the mailing list as plain "
                  "(ANSI) text and sort that."},
             Case{"wide2.txt", utf16, unknown, "and sort that."},
             Case{"book.xlsx", "PK\x03\x04" + std::string(40, '\0'),
                  "Quillan cannot read book.xlsx: it is an Excel 2007 or later workbook.",
                  "Save it as Excel 97-2003 (.xls) and sort that."},
             Case{"book.xls", "PK\x03\x04" + std::string(40, '\0'),
                  "Quillan cannot read book.xls: it is an Excel 2007 or later workbook.",
                  "Save it as Excel 97-2003 (.xls) and sort that."},
             Case{"long.txt", longLine, "Quillan cannot read long.txt. Line 3 of the file",
                  "Line 3 of the file is longer than 1,048,576 bytes, more than Quillan reads "
                  "as one line."},
             Case{"blanks.txt", "\t\t\r\n \t\t \r\n\t\t\r\n",
                  "There are no records to sort in blanks.txt.",
                  "Its lines hold nothing but blanks and tabs."},
             Case{"header.txt", "NAME,ADDRESS,ZIP\r\n",
                  "There are no records to sort in header.txt.",
                  "The file holds only its first line, the one naming the fields."},
             Case{"one.txt", "Ann,1 Elm St,75201\r\n", "There are no records to sort in one.txt.",
                  "which Quillan cannot tell from a line naming the fields."},
         }) {
        ListFixture f;
        EXPECT_EQ(f.open(f.write(c.name, c.bytes), 0), "") << c.name;
        auto texts = f.messageTexts();
        ASSERT_EQ(texts.size(), 1u) << c.name << ": " << ::testing::PrintToString(texts);
        EXPECT_EQ(texts[0].rfind(c.begins, 0), 0u) << texts[0];
        EXPECT_TRUE(texts[0].ends_with(c.ends)) << texts[0];
        EXPECT_EQ(f.reading.mailing.tables.pieces.size(), 0u);
    }
}

// The open dialog offers the formats it always offered, in their order; the extension of a
// file decides its format whatever its case, and a text list is told by its first line.
TEST(ListFormats, OpenDialogFiltersAndExtensionsStayAsTheyWere) {
    // The open dialog's filters, each as its description and first pattern, must stay in this
    // order.
    std::vector<std::string> filters;
    for (const platform::FileFilter& filter : mailingListFilters())
        filters.push_back(filter.description + " " + filter.patterns.at(0));
    EXPECT_EQ(filters,
              (std::vector<std::string>{"All Files *.*", "Access *.MDB", "Excel *.XLS",
                                        "Ascii Comma-delimited *.TXT", "Ascii Tab-delimited *.TXT",
                                        "Ascii Merge *.TXT", "dBase *.DBF"}));
    // Returns the empty text when no format owns the extension.
    auto formatOf = [](const std::string& path) {
        const ListFormat* format = formatForExtension(path);
        return std::string(format ? format->name : "");
    };
    EXPECT_EQ(formatOf("/a.b/list.mdb"), KindAccess);
    EXPECT_EQ(formatOf("LIST.Xls"), KindExcel);
    EXPECT_EQ(formatOf("memo.dbt"), KindDbase) << "refused as a memo file by the dBase format";
    EXPECT_EQ(formatOf("test.set"), KindPave);
    // A .txt file has no format by extension: its first line decides which text kind it is.
    EXPECT_EQ(formatOf("list.txt"), "");
    // Only the last part of the path is looked at for an extension.
    EXPECT_EQ(formatOf("/a.mdb/list"), "") << "a dot in a folder is no extension";
}
