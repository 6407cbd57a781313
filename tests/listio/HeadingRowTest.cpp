// A record is never taken for a heading: whatever a cell of a list's first record says (a
// field's keyword, a customer called ZIPPORAH), a first row holding a customer is read,
// counted, sorted and written back as one in every kind of list whose names would be its
// texts; a heading row names the fields and is no record; and a field holding the
// customer's data is never written over for a word in it.

#include "listio/FormatNames.h"
#include "listio/HeadingRecord.h"
#include "platform/fs/FileBytes.h"
#include "tests/listio/ComponentListSupport.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace quillan;
using namespace quillan::test;

namespace {

using Row = std::vector<std::string>;

const char* const UnsortedTheSortField =
    "Quillan cannot proceed until you tell it in which field to put the sorting sequence number.";

// Four customers without a heading: name, address, city, state, ZIP, remark.
std::vector<Row> customers() {
    return {{"ANN LEE", "1 MAIN ST", "DALLAS", "TX", "75201", "NEW"},
            {"BO DIAZ", "2 ELM ST", "WACO", "TX", "77001", "PAID"},
            {"CY ROSS", "3 OAK ST", "DALLAS", "TX", "75201", "NEW"},
            {"DI LOPEZ", "4 PINE ST", "AUSTIN", "TX", "75301-0001", "PAID"}};
}

// The kinds of list whose first row would give the field names.
enum class Kind { Workbook, Comma, Tab, Bar };

const char* nameOf(Kind kind) {
    switch (kind) {
    case Kind::Workbook:
        return "workbook";
    case Kind::Comma:
        return "comma";
    case Kind::Tab:
        return "tab";
    case Kind::Bar:
        return "bar";
    }
    return "";
}

std::string textLine(Kind kind, const Row& row) {
    const char separator = kind == Kind::Comma ? ',' : kind == Kind::Tab ? '\t' : '|';
    std::string line;
    for (size_t c = 0; c < row.size(); ++c)
        line += (c ? std::string(1, separator) : "") + row[c];
    return kind == Kind::Bar ? line + "|" : line;
}

// Writes the rows as a list of that kind in the fixture's folder.
std::string writeList(ListFixture& f, Kind kind, const std::vector<Row>& rows) {
    if (kind != Kind::Workbook) {
        std::vector<std::string> lines;
        for (const Row& row : rows)
            lines.push_back(textLine(kind, row));
        return f.write("list.txt", crlf(lines));
    }
    SheetRows cells;
    for (const Row& row : rows)
        cells.emplace_back(row.begin(), row.end());
    const std::string path = f.env.folder() + "list.xls";
    writeWorkbook(path, {{"List", cells}});
    return path;
}

// Reads the list unattended; false, with the messages shown, when it was not read.
bool readUnattended(WriterFixture& f, const std::string& path) {
    if (f.open(path, 0) == path)
        return true;
    ADD_FAILURE() << "not read: " << testing::PrintToString(f.messageTexts());
    return false;
}

SortInformationResult sortAndWriteBack(WriterFixture& f) {
    presortByZip(f.reading.mailing);
    f.mailClass = *MailClass::fromCode("RNAF");
    f.ui().clearRecords();
    return writeSortInformation(f);
}

// Every line of the list as it was begins one line written back, the rest of which holds
// the sort: no customer is lost and none of their fields is changed.
void expectEveryLineKept(const std::vector<std::string>& was,
                         const std::vector<std::string>& written) {
    ASSERT_EQ(written.size(), was.size());
    std::vector<std::string> kept;
    for (const std::string& line : written) {
        auto original = std::find_if(was.begin(), was.end(), [&](const std::string& w) {
            return line.rfind(w, 0) == 0 && line.size() > w.size();
        });
        kept.push_back(original == was.end() ? "<changed> " + line : *original);
    }
    std::vector<std::string> expected = was;
    std::sort(expected.begin(), expected.end());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, expected);
}

} // namespace

// The rule itself, over rows as a list's first row and the rows under it.
TEST(HeadingRow, AFirstRowIsAHeadingExactlyWhenItsZipFieldNamesTheField) {
    const std::vector<Row> under = {{"ANN LEE", "1 MAIN ST", "DALLAS", "TX", "75201"},
                                    {"BO DIAZ", "2 ELM ST", "WACO", "TX", "77001-1234"},
                                    {"CY ROSS", "3 OAK ST", "DALLAS", "TX", "75201"}};
    auto firstRow = [&](const Row& first, bool kindNamesFields = false) {
        std::vector<Row> rows{first};
        rows.insert(rows.end(), under.begin(), under.end());
        return whatTheFirstRowIs(rows, 5, kindNamesFields).row;
    };
    EXPECT_EQ(firstRow({"NAME", "ADDRESS", "CITY", "ST", "ZIP"}), FirstRow::Heading);
    EXPECT_EQ(firstRow({"Name", "Street", "Town", "Province", "Postcode"}), FirstRow::Heading);
    EXPECT_EQ(firstRow({"NAME", "ADDR1", "TOWN", "ST", "ZIP CODE 5"}), FirstRow::Heading);
    EXPECT_EQ(firstRow({"NAME", "ADDRESS", "CITY", "State", "Z"}), FirstRow::Heading)
        << "an unknown ZIP name in a row that names two fields";
    EXPECT_EQ(firstRow({"NAME", "STREET", "TOWN", "PROVINCE", "PC"}, true), FirstRow::Undecided)
        << "nothing tells an unknown ZIP name from a customer's word";

    // A customer, whatever its other cells say, also where the kind would begin with a
    // heading: a ZIP code, or what a customer holds in place of one.
    for (const Row& customer :
         std::vector<Row>{{"ZIPPORAH JONES", "9 ASH ST", "DALLAS", "TX", "75201"},
                          {"Order", "CITY", "State", "County", "75201"},
                          {"ANN LEE", "1 MAIN ST", "CITY", "ZIP", ""},
                          {"ANN LEE", "Sort", "DALLAS", "TX", "75201-1234"},
                          {"Company", "PO BOX 12", "City", "State", "Sort"},
                          {"Company", "RR 2", "City", "State", "ZIP unknown, ask"},
                          {"Company", "RR 2", "Tray", "Order", "4790"}})
        EXPECT_EQ(firstRow(customer, true), FirstRow::Record) << testing::PrintToString(customer);

    // Names that begin with digits over values that begin with digits, as house numbers do
    // under an address: the ZIP field's name tells the heading.
    const std::vector<Row> dated = {{"ANN LEE", "1/5/2024", "25 USD", "214-555-0101", "75201"},
                                    {"BO DIAZ", "2/9/2024", "100 USD", "214-555-0102", "77001"},
                                    {"CY ROSS", "3/1/2023", "5 USD", "214-555-0103", "75201-0001"}};
    auto overDated = [&](const Row& first) {
        std::vector<Row> rows{first};
        rows.insert(rows.end(), dated.begin(), dated.end());
        return whatTheFirstRowIs(rows, 5, false).row;
    };
    EXPECT_EQ(overDated({"NAME", "1ST CONTACT", "2024 GIFT", "2ND PHONE", "ZIP"}),
              FirstRow::Heading);
    EXPECT_EQ(overDated({"DI LOPEZ", "1/5/2022", "2024 GIFT", "2ND PHONE", "75301"}),
              FirstRow::Record);

    // A sheet sorted last month: its tray and package numbers are five digits, as a ZIP is,
    // and a spreadsheet may have made numbers of them since.
    EXPECT_EQ(whatTheFirstRowIs({{"TRAY", "PKG", "SORT", "NAME", "POSTCODE"},
                                 {"00001", "00001", "SORT000001", "ANN", "75201"},
                                 {"00001", "00001", "SORT000002", "CY", "75201"},
                                 {"00002", "00002", "SORT000003", "BO", "77001"}},
                                5, false)
                  .row,
              FirstRow::Heading);
    // Where the rows under it show no ZIP field, a ZIP code still tells a customer, and the
    // kind a heading.
    const std::vector<Row> badZips = {{"BO DIAZ", "2 ELM ST", "WACO", "TX", "7700"},
                                      {"CY ROSS", "3 OAK ST", "DALLAS", "TX", ""}};
    auto overBadZips = [&](const Row& first, bool kindNamesFields) {
        std::vector<Row> rows{first};
        rows.insert(rows.end(), badZips.begin(), badZips.end());
        return whatTheFirstRowIs(rows, 5, kindNamesFields).row;
    };
    EXPECT_EQ(overBadZips({"ZIPPORAH JONES", "9 ASH ST", "DALLAS", "TX", "75201"}, true),
              FirstRow::Record);
    EXPECT_EQ(overBadZips({"NAME", "STREET", "TOWN", "PROVINCE", "PC"}, true), FirstRow::Heading);
    EXPECT_EQ(overBadZips({"NAME", "STREET", "TOWN", "PROVINCE", "PC"}, false), FirstRow::Record);
    EXPECT_EQ(whatTheFirstRowIs({{"NAME", "ZIP"}}, 2, false).row, FirstRow::Heading)
        << "a heading with nothing under it";
}

// Each keyword (in any case) and the letters ZIP in any column of the first record of a
// list without a heading, of every kind: the record is read, and the separate file has a
// line for every record.
TEST(HeadingRow, AKeywordInTheFirstRecordIsTheCustomersDataInEveryKindOfList) {
    const std::vector<std::string> words = {
        "City", "STATE", "county", "Sort", "ORDER", "Sequence",    "package",
        "Pkg",  "TRAY",  "sack",   "Oel",  "zip",   "Endorsement", "ZIPPORAH JONES"};
    for (Kind kind : {Kind::Workbook, Kind::Comma, Kind::Tab, Kind::Bar})
        for (size_t w = 0; w < words.size(); ++w) {
            const size_t column = words[w] == "ZIPPORAH JONES" ? 0 : w % 6;
            SCOPED_TRACE(std::string(nameOf(kind)) + ": " + words[w] + " in column " +
                         std::to_string(column));
            WriterFixture f;
            std::vector<Row> rows = customers();
            rows[0][column] = words[w];
            const std::string path = writeList(f, kind, rows);
            WriterFixture g({path, "NOSTOP"});
            g.setLine(&SettingsLists::prefsList, 2, "1");
            if (!readUnattended(g, path))
                continue;
            EXPECT_EQ(g.reading.mailing.recordCount(), 4);
            EXPECT_EQ(g.reading.mailing.counters.rejectedCount, column == 4 ? 1 : 0);
            EXPECT_FALSE(g.reading.list.state.headingLine);
            if (kind == Kind::Comma) {
                EXPECT_EQ(g.formatRead(), KindComma);
            }
            const SortInformationResult result = sortAndWriteBack(g);
            ASSERT_EQ(result.path, g.ctx().separateFilePath());
            EXPECT_EQ(g.fileLines(result.path).size(), 4u);
        }
}

// Written back, a text list keeps every customer and their fields; a workbook, whose sort
// field nothing names, is refused as the same workbook without the word is, and stays as it
// was.
TEST(HeadingRow, AFirstRecordWithAKeywordIsWrittenBackAsACustomer) {
    for (Kind kind : {Kind::Workbook, Kind::Comma, Kind::Tab, Kind::Bar})
        for (const std::string word : {"Order", "Zip", "Tray", "", "ZIPPORAH JONES"}) {
            SCOPED_TRACE(std::string(nameOf(kind)) + ": " + word);
            WriterFixture f;
            std::vector<Row> rows = customers();
            if (!word.empty())
                rows[0][word == "ZIPPORAH JONES" ? 0 : 5] = word;
            const std::string path = writeList(f, kind, rows);
            const std::string before = platform::readFileBytes(path).value();
            WriterFixture g({path, "NOSTOP"});
            if (kind == Kind::Workbook) {
                EXPECT_EQ(g.open(path, 0), "");
                EXPECT_EQ(g.messageTexts(), std::vector<std::string>{UnsortedTheSortField});
                EXPECT_EQ(platform::readFileBytes(path).value(), before);
                continue;
            }
            if (!readUnattended(g, path))
                continue;
            const std::vector<std::string> was = g.fileLines(path);
            EXPECT_FALSE(sortAndWriteBack(g).failed);
            expectEveryLineKept(was, g.fileLines(path));
        }
}

// A heading row names the fields in every kind of list, whatever the ZIP field is called, and
// its names give the fields their roles; written back it stays first, and a workbook's sort
// numbers begin with its sort field's name.
TEST(HeadingRow, AHeadingRowNamesTheFieldsAndIsNoRecord) {
    for (Kind kind : {Kind::Workbook, Kind::Comma, Kind::Tab, Kind::Bar})
        for (const std::string zipName : {"Zip Code", "POSTCODE"}) {
            SCOPED_TRACE(std::string(nameOf(kind)) + ": " + zipName);
            WriterFixture f;
            std::vector<Row> rows = customers();
            rows.insert(rows.begin(), Row{"NAME", "ADDRESS", "City", "ST", zipName, "SORT"});
            for (Row& row : rows)
                if (&row != &rows.front())
                    row[5] = "";
            const std::string path = writeList(f, kind, rows);
            WriterFixture g({path, "NOSTOP"});
            if (!readUnattended(g, path))
                continue;
            EXPECT_TRUE(g.reading.list.state.headingLine);
            EXPECT_EQ(g.reading.mailing.recordCount(), 4);
            EXPECT_EQ(g.reading.mailing.counters.rejectedCount, 0);
            EXPECT_EQ(g.reading.list.state.cityColumn, 2);
            EXPECT_EQ(g.reading.list.state.zipColumn, 4);
            if (kind == Kind::Comma) {
                EXPECT_EQ(g.formatRead(), KindMerge);
            }
            EXPECT_FALSE(sortAndWriteBack(g).failed);
            if (kind != Kind::Workbook) {
                EXPECT_EQ(g.fileLines(path).front().rfind(textLine(kind, rows[0]), 0), 0u);
                continue;
            }
            const std::vector<Row> written = sheetTexts(path);
            ASSERT_EQ(written.size(), 5u);
            EXPECT_EQ(written[0], rows[0]);
            EXPECT_EQ(written[1][5].substr(0, 4), "SORT");
        }
}

// The field dialog opens a list with a heading on its names, as the field list before record
// 1, and one whose first row holds a customer on that customer, as record 1.
TEST(HeadingRow, TheFieldDialogShowsAHeadingAsTheFieldListAndAFirstCustomerAsRecordOne) {
    for (Kind kind : {Kind::Workbook, Kind::Tab, Kind::Bar})
        for (bool heading : {true, false}) {
            SCOPED_TRACE(std::string(nameOf(kind)) + (heading ? " with" : " without") +
                         " a heading");
            WriterFixture f;
            f.setLine(&SettingsLists::prefsList, 2, "1");
            std::vector<Row> rows = customers();
            if (heading)
                rows.insert(rows.begin(), Row{"NAME", "ADDRESS", "CITY", "ST", "ZIP", "NOTE"});
            const std::string path = writeList(f, kind, rows);
            std::vector<std::string> seen;
            f.ui().whenShown("VerifyDlog", [&seen](platform::Form& form) {
                auto show = [&] {
                    seen.push_back(form.control("CurrentRecordLabel").caption() + ":" +
                                   form.control("zip").items().at(0) + ":" +
                                   (form.control("prevbtn").enabled() ? "prev" : "-"));
                };
                show();
                form.control("nextbtn").userClick();
                show();
                form.control("prevbtn").userClick();
                show();
                form.control("OKBtn").userClick();
            });
            ASSERT_EQ(f.open(path), path);
            EXPECT_EQ(f.reading.mailing.recordCount(), 4);
            const std::vector<std::string> expected =
                heading ? std::vector<std::string>{"Field List:NAME:-", "Record 1:ANN LEE:prev",
                                                   "Field List:NAME:-"}
                        : std::vector<std::string>{"Record 1:ANN LEE:-", "Record 2:BO DIAZ:prev",
                                                   "Record 1:ANN LEE:-"};
            EXPECT_EQ(seen, expected);
        }
}

// A field named for the sort information by a heading row takes it only while it holds
// nothing but what a sort wrote there: a field of the customer's data keeps it, even when
// only a record far down the list holds any.
TEST(HeadingRow, AFieldOfTheCustomersDataIsNeverNamedForTheSort) {
    {
        SCOPED_TRACE("an ORDER field of order states: no field for the sort");
        WriterFixture f;
        std::vector<Row> rows = customers();
        rows.insert(rows.begin(), Row{"NAME", "ADDRESS", "CITY", "ST", "ZIP", "ORDER"});
        const std::string path = writeList(f, Kind::Workbook, rows);
        const std::string before = platform::readFileBytes(path).value();
        WriterFixture g({path, "NOSTOP"});
        EXPECT_EQ(g.open(path, 0), "");
        EXPECT_EQ(g.messageTexts(),
                  std::vector<std::string>{std::string(UnsortedTheSortField) +
                                           " The field \"ORDER\" holds your own data (\"NEW\" in "
                                           "record 1), which Quillan never writes over: give the "
                                           "list an empty field named SORT for the sort, and sort "
                                           "again."});
        EXPECT_EQ(platform::readFileBytes(path).value(), before);
    }
    {
        SCOPED_TRACE("a TRAY field holding one customer's note, under a SORT field");
        WriterFixture f;
        std::vector<Row> rows = {{"NAME", "ZIP", "SORT", "TRAY", "PKG"}};
        for (const char* zip : {"75201", "77001", "75201", "75301", "75201"})
            rows.push_back({"ANN", zip, "", "", "00007"});
        rows.back()[3] = "CALL FIRST";
        const std::string path = writeList(f, Kind::Workbook, rows);
        WriterFixture g({path, "NOSTOP"});
        if (readUnattended(g, path)) {
            EXPECT_EQ(g.reading.list.state.trayColumn, -1);
            EXPECT_EQ(g.reading.list.state.packageColumn, 4);
            EXPECT_FALSE(sortAndWriteBack(g).failed);
            const std::vector<Row> written = sheetTexts(path);
            for (size_t r = 0; r < rows.size(); ++r)
                EXPECT_EQ(written[r][3], rows[r][3]) << "row " << r;
            EXPECT_EQ(written[1][2].substr(0, 4), "SORT");
            EXPECT_NE(written[1][4], "00007");
        }
    }
    {
        SCOPED_TRACE("a merge list's OEL field of notes: the endorsement line goes after it");
        WriterFixture f;
        const std::string path =
            f.write("list.txt", crlf({"NAME,ZIP,TRAY,OEL", "ANN,75201,00003,", "BO,77001,,",
                                      "CY,75201,00003,", "DI,75301,,CALL FIRST"}));
        WriterFixture g({path, "NOSTOP"});
        if (readUnattended(g, path)) {
            EXPECT_EQ(g.reading.list.state.trayColumn, 2);
            EXPECT_EQ(g.reading.list.state.endorsementColumn, -1);
            const std::vector<std::string> was = g.fileLines(path);
            EXPECT_FALSE(sortAndWriteBack(g).failed);
            const std::vector<std::string> written = g.fileLines(path);
            ASSERT_EQ(written.size(), 5u);
            EXPECT_EQ(written[0], "NAME,ZIP,TRAY,OEL,package,endorsement");
            EXPECT_EQ(std::count_if(written.begin(), written.end(),
                                    [](const std::string& line) {
                                        return line.rfind("DI,75301,\"00002\",CALL FIRST,", 0) == 0;
                                    }),
                      1);
        }
    }
}

// Where the rows cannot tell whether the first line names the fields (a word in the ZIP field
// that names no ZIP field, in a row that names no more than one), the person is asked, and an
// unattended run refuses, saying what to change, the list as it was.
TEST(HeadingRow, WhereTheRowsCannotTellThePersonIsAskedAndAnUnattendedRunRefuses) {
    std::vector<Row> rows = customers();
    rows.insert(rows.begin(), Row{"NAME", "STREET", "TOWN", "PROVINCE", "PC", "NOTE"});
    {
        WriterFixture f;
        const std::string path = writeList(f, Kind::Tab, rows);
        const std::string before = platform::readFileBytes(path).value();
        WriterFixture g({path, "NOSTOP"});
        EXPECT_EQ(g.open(path, 0), "");
        ASSERT_EQ(g.messageTexts().size(), 1u);
        EXPECT_EQ(g.messageTexts()[0].rfind("Quillan cannot tell whether the first line of "
                                            "list.txt names the fields or holds a customer: it "
                                            "holds \"PC\" where the lines under it hold ZIP codes",
                                            0),
                  0u)
            << g.messageTexts()[0];
        EXPECT_NE(g.messageTexts()[0].find("If it names the fields, call that field ZIP"),
                  std::string::npos);
        EXPECT_EQ(platform::readFileBytes(path).value(), before);
    }
    for (const platform::ModalResult answer :
         {platform::ModalResult::Yes, platform::ModalResult::No, platform::ModalResult::Cancel}) {
        SCOPED_TRACE(platform::toString(answer));
        WriterFixture f;
        f.setLine(&SettingsLists::prefsList, 2, "1");
        const std::string path = writeList(f, Kind::Workbook, rows);
        f.ui().answerNextMessage(answer);
        const std::string read = f.open(path);
        ASSERT_FALSE(f.ui().messages().empty());
        EXPECT_EQ(f.ui().messages()[0].buttons, platform::MessageButtons::YesNoCancel);
        EXPECT_EQ(read, answer == platform::ModalResult::Cancel ? "" : path);
        if (answer == platform::ModalResult::Cancel) {
            EXPECT_EQ(f.outcome, ReadOutcome::Cancelled);
            continue;
        }
        EXPECT_EQ(f.reading.list.state.headingLine, answer == platform::ModalResult::Yes);
        EXPECT_EQ(f.reading.mailing.recordCount(), answer == platform::ModalResult::Yes ? 4 : 5);
    }
}
