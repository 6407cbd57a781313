// Writing the sort information into a dBase table: field forms, numbering, which bytes
// change, what independent tools read back, and tables changed since they were read. Also
// workbooks and databases the program no longer holds as they were read.

#include "listio/FormatNames.h"
#include "listio/ListFormat.h"
#include "listio/PaveListWriter.h"
#include "tests/listio/WriterTestSupport.h"
#include "tests/support/SortTables.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <numeric>
#include <sstream>

using namespace quillan;
using namespace quillan::test;
using platform::MessageButtons;

namespace {

// Six character fields of widths 12, 10, 10, 5, 5 and 20; the last four (SORT, TRAY, PKG, OEL,
// indexes 2 to 5) are the ones a sort may write. The widths add up to 62, so each record takes 63
// bytes with its deletion mark.
const std::vector<TableField> fields = {{"NAME", 'C', 12}, {"ZIP", 'C', 10}, {"SORT", 'C', 10},
                                        {"TRAY", 'C', 5},  {"PKG", 'C', 5},  {"OEL", 'C', 20}};

// Ann and Cy hold what an earlier sort wrote; the deleted record holds anything.
std::string table() {
    // Five records, the third marked deleted. Records 1 and 4 start with output fields already
    // filled, so the checks can see them overwritten with new values or blanked.
    return dbfTable(fields,
                    {{false, {"Ann", "75201", "000007", "00003", "00002", "*******5-DIGIT 75202"}},
                     {false, {"Bo", "75202"}},
                     {true, {"Gone", "75201", "keep", "k", "k", "k"}},
                     {false, {"Cy", "ABCDE", "", "", "", "*********3-DIGIT 752"}},
                     {false, {"Ed", "75201"}}});
}

// A 32-byte table header, one 32-byte descriptor for each of the six fields, and the terminator
// byte make 225 bytes. A record is its one-byte deletion mark plus the field widths, which makes
// 63 bytes.
constexpr size_t kHeader = 32 + 32 * 6 + 1;
constexpr size_t kRecord = 1 + 12 + 10 + 10 + 5 + 5 + 20;

// The bytes of one field of record k (1-based, deleted ones counted).
std::string field(const std::string& bytes, size_t k, size_t column) {
    // Skips the header, the records before k and record k's deletion mark. For example, record 2,
    // column 2 starts at 225 + 63 + 1 + 12 + 10 = 311.
    size_t at = kHeader + (k - 1) * kRecord + 1;
    for (size_t c = 0; c < column; ++c)
        at += static_cast<size_t>(fields[c].width);
    return bytes.substr(at, static_cast<size_t>(fields[column].width));
}

// True only for the SORT to OEL bytes of records 1, 2, 4 and 5. Every other byte, including all of
// deleted record 3 and the header, must come out of the write unchanged. Example: offset 248 gives
// k = 1 and inRecord = 23, the first byte of SORT.
bool isOutputByte(size_t offset) {
    if (offset < kHeader || offset >= kHeader + 5 * kRecord)
        return false;
    size_t k = (offset - kHeader) / kRecord + 1, inRecord = (offset - kHeader) % kRecord;
    return k != 3 && inRecord >= 1 + 12 + 10; // SORT, TRAY, PKG and OEL of a live record
}

} // namespace

// Writes the sort into the table in place. Every byte outside the output fields is compared with
// the table as written before, then the values placed in each output field are checked.
TEST(DbfWriter, FieldsOfLiveRecordsGetTheirValuesAndNothingElseChanges) {
    WriterFixture f;
    std::string before = table();
    std::string path = f.write("list.dbf", before);
    f.sortAndWrite(path);
    std::string after = platform::readFileBytes(path).value();
    // The write changes fields in place and never adds or drops records, so the size holds.
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        if (!isOutputByte(i)) {
            ASSERT_EQ(after[i], before[i]) << "byte " << i;
        }
    }

    // The endorsement label expected for the 75201 group, padded to the OEL field's full 20
    // characters.
    const std::string label75201 = "*******5-DIGIT 75201";
    // Placed in presort order (75201: Ann, Ed; then 75202: Bo), then the rejected Cy.
    EXPECT_EQ(field(after, 1, 2), "000001    ");
    EXPECT_EQ(field(after, 5, 2), "000002    ");
    EXPECT_EQ(field(after, 2, 2), "000003    ");
    EXPECT_EQ(field(after, 4, 2), "000004    ");
    // TRAY is column 3 and PKG column 4, each holding five zero-padded digits.
    EXPECT_EQ(field(after, 1, 3), "00001");
    EXPECT_EQ(field(after, 2, 4), "00002");
    EXPECT_EQ(field(after, 5, 5), label75201);
    // The rejected Cy gets zeros in TRAY and PKG and a blank OEL, which replaces the 3-DIGIT label
    // it held before.
    EXPECT_EQ(field(after, 4, 3) + field(after, 4, 4), "0000000000");
    EXPECT_EQ(field(after, 4, 5), std::string(20, ' '));
    // The deleted record's SORT field still holds "keep" padded with blanks.
    EXPECT_EQ(field(after, 3, 2), field(before, 3, 2)) << "deleted record untouched";

    // Reads the SORT values back with dbfread, a separate dBase reader, one integer a line.
    std::string sortNumbers =
        runCommand(std::string(QUILLAN_PYTHON) + " -c \"import dbfread\nfor r in dbfread.DBF('" +
                   path + "'):\n    print(int(r['SORT']))\"");
    std::istringstream in(sortNumbers);
    std::vector<int> numbers{std::istream_iterator<int>(in), std::istream_iterator<int>()};
    std::sort(numbers.begin(), numbers.end());
    // The numbers, once sorted, must run from 1 to the record count, with none missing and none
    // repeated.
    std::vector<int> expected(static_cast<size_t>(f.reading.mailing.recordCount()));
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(numbers, expected) << sortNumbers;

    // A single OK-only message tells which field to sort on.
    ASSERT_EQ(f.ui().messages().size(), 1u);
    EXPECT_EQ(f.ui().messages()[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(f.ui().messages()[0].text,
              "Quillan has saved sorting information in the file named \"list.dbf\". Using your "
              "mailing list software, you should now sort the file in ascending order based on "
              "the field named \"SORT\".");
}

// With the class code RAL, record 1's OEL comes out blank instead of carrying a label. The one
// message then becomes a Yes/No question about barcodes.
TEST(DbfWriter, UnendorsedAutomationClassBlanksTheEndorsementAndOffersBarcodes) {
    WriterFixture f;
    std::string path = f.write("list.dbf", table());
    f.sortAndWrite(path, "RAL");
    std::string after = platform::readFileBytes(path).value();
    EXPECT_EQ(field(after, 1, 5), std::string(20, ' '));
    ASSERT_EQ(f.ui().messages().size(), 1u);
    EXPECT_EQ(f.ui().messages()[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(f.ui().messages()[0].text,
              "Quillan has saved sorting information in the file named \"list.dbf\". Using your "
              "mailing list software, you should now sort the file in ascending order based on "
              "the field named \"SORT\". Before you do, would you like to add barcodes to this "
              "file?");
}

// For each change made to the file between reading and writing, the file must keep the changed
// bytes exactly, and a single not-saved message must appear.
TEST(DbfWriter, TableChangedOrUnwritableSinceReadingIsLeftAsItIs) {
    enum Change { Truncated, Grown, Undeleted, TooBig };
    for (Change change : {Truncated, Grown, Undeleted, TooBig}) {
        WriterFixture f;
        std::string path = f.write("list.dbf", table());
        // Reads the unchanged table, then presorts and sets a mail class, just as a finished sort
        // would leave the state.
        ASSERT_EQ(f.open(path), path);
        presortByZip(f.reading.mailing);
        f.mailClass = *MailClass::fromCode("RNAF");
        std::string changed = table();
        // Truncated ends 7 bytes into the fourth record. Grown adds a record's worth of blanks.
        // Undeleted blanks record 3's deletion mark, which changes the live count. TooBig keeps
        // the bytes.
        if (change == Truncated)
            changed.resize(kHeader + 3 * kRecord + 7);
        else if (change == Grown)
            changed += std::string(kRecord, ' ');
        else if (change == Undeleted)
            changed[kHeader + 2 * kRecord] = ' ';
        f.write("list.dbf", changed);
        f.ui().clearRecords();
        {
            // During the write alone, the size limit applies, and it is lifted at the end of the
            // block. A limit of 300 bytes is below the 540 (225 + 5 × 63) that the table takes, so
            // the write cannot finish.
            FileSizeLimit limit(change == TooBig ? 300 : RLIM_INFINITY);
            test::writeSortInformation(f);
        }
        // Nothing was half-written: the bytes are exactly those the change left.
        EXPECT_EQ(platform::readFileBytes(path), changed) << change;
        expectNotSavedOnly(f, "Quillan could not save the sorting information in the file "
                              "\"list.dbf\".");
    }
}

// The list is never read: format, path and sort column are set by hand on a file of nine plain
// bytes. The write must therefore refuse it and leave the bytes as they are.
TEST(OtherKindsWriter, AccessAndExcelListsNotReadAsTheyAreNowAreNotWritten) {
    for (const char* kind : {KindAccess, KindExcel}) {
        WriterFixture f;
        std::string path = f.write("list.bin", "untouched");
        f.reading.list.format = formatNamed(kind);
        f.reading.list.path = path;
        f.reading.list.state.sortColumn = 0;
        test::writeSortInformation(f);
        EXPECT_EQ(platform::readFileBytes(path), "untouched");
        expectNotSavedOnly(f, "Quillan could not save the sorting information in the file "
                              "\"list.bin\".");
    }
}

TEST(OtherKindsWriter, PaveTestFileNeedsThePaveRecordsOfEveryPiece) {
    WriterFixture f;
    // A header line of 67 characters and list records of 128 characters each.
    std::string header(67, 'H'), record(128, 'R');
    std::string path = f.write("JOB.SET", crlf({header, record, record}));
    f.reading.list.format = formatNamed(KindPave);
    f.reading.list.path = path;
    WorkTables& t = f.reading.mailing.tables;
    f.reading.list.state.listHeaderLine = header;
    // Two pieces in ZIP 75201. The first is rejected for a missing ZIP+4, which matches
    // rejectedCount below.
    t.pieces = {{.zip = 75201, .rejection = ZipRejection::Zip4Missing}, {.zip = 75201}};
    f.reading.list.lines = {record, record};
    test::addSortGroup(t, false, 1, "5D 75201", 1);
    test::addContainer(t, 1, "", "None", "5-Digit");
    test::addZipGroup(t, 75201, 1, 0, 1);
    f.reading.mailing.counters = {.rejectedCount = 1};
    f.mailClass = *MailClass::fromCode("RNML");
    std::string tst = f.env.folder() + "JOB.tst";
    // The test file sits in the list's folder with the list's name and the extension .tst.
    EXPECT_EQ(paveTestFilePath(path), tst);

    test::writeSortInformation(f); // the sort made no PAVE records
    EXPECT_FALSE(std::filesystem::exists(tst));
    expectNotSavedOnly(f, "The sort made 0 PAVE records, but 1 pieces were found");

    f.ui().clearRecords();
    // more records than pieces: they cannot be matched up
    test::writeSortInformation(
        f, {std::string(160, 'P') + "0000002", std::string(160, 'P') + "0000003"});
    EXPECT_FALSE(std::filesystem::exists(tst));
    expectNotSavedOnly(f, "The sort made 2 PAVE records, but 1 pieces");

    f.ui().clearRecords();
    // A PAVE record of 160 characters followed by a seven-digit number, 167 characters in all.
    const std::string part = std::string(160, 'P') + "0000002";
    test::writeSortInformation(f, {part});
    auto lines = f.fileLines(tst);
    // The header line plus one line for each of the two list records.
    ASSERT_EQ(lines.size(), 3u);
    for (const auto& line : lines)
        EXPECT_EQ(line.size(), 358u);
    // The 128-character list record, the 5-digit ZIP, 58 blanks and the 167-character PAVE record
    // add up to the 358 characters of each line.
    EXPECT_EQ(lines[1], record + "75201" + std::string(58, ' ') + part);
    EXPECT_EQ(lines[2].substr(317, 2), "XX");
    // The other record line gets XX at columns 317 and 318 and ends with the number 0000003, one
    // past the number given.
    EXPECT_EQ(lines[2].substr(351), "0000003");
    // The list itself stays as written; output goes only to the .tst file.
    EXPECT_EQ(platform::readFileBytes(path), crlf({header, record, record}));
    EXPECT_EQ(f.ui().messages().back().text, "Quillan has sorted the file named \"JOB.tst\".");
}
