// A list sorted last month sorts again this month: the numbers and lines an earlier sort wrote
// into the fields named for them are never taken for the ZIP, the +4, the state or the city
// of a list whose ZIP field has a name of its own, and a re-sort writes what the first did.

#include "platform/fs/FileBytes.h"
#include "tests/listio/ComponentListSupport.h"
#include "xls/Workbook.h"

#include <functional>
#include <gtest/gtest.h>

using namespace quillan;
using namespace quillan::test;

namespace {

// The contents of a sorted list as compared between sorts.
using Contents = std::function<std::vector<std::string>(const std::string& path)>;

std::vector<std::string> fileBytes(const std::string& path) {
    return {platform::readFileBytes(path).value_or("")};
}

// Reads the list unattended and writes its sort back as sortAndWrite() does; false, with the
// messages shown, when it was not read.
bool sortOnce(WriterFixture& f, const std::string& path, const std::string& classCode) {
    f.ui().clearRecords();
    if (f.open(path, 0) != path) {
        ADD_FAILURE() << "not read: " << testing::PrintToString(f.messageTexts());
        return false;
    }
    presortByZip(f.reading.mailing);
    f.mailClass = *MailClass::fromCode(classCode);
    return !writeSortInformation(f).failed;
}

// Sorts the list unattended three times; every sort reads it with the fields the first found
// and leaves it as the first left it.
void expectResortsLikeTheFirst(const std::string& path, const Contents& contents,
                               const std::string& classCode = "RNAF") {
    WriterFixture f({path, "NOSTOP"});
    if (!sortOnce(f, path, classCode))
        return;
    const FieldRoles first = f.reading.list.state.roles();
    const std::vector<std::string> sorted = contents(path);
    for (int again = 1; again <= 2; ++again) {
        SCOPED_TRACE("sort " + std::to_string(again + 1));
        if (!sortOnce(f, path, classCode))
            return;
        EXPECT_EQ(f.reading.list.state.roles(), first);
        EXPECT_EQ(contents(path), sorted);
    }
}

} // namespace

// The tray field comes first: its five-digit numbers stand where the ZIP is looked for.
TEST(Resort, DbaseListWithAZipFieldOfItsOwnName) {
    for (bool state : {false, true}) {
        SCOPED_TRACE(state ? "with STATE" : "without STATE");
        ListFixture folder;
        std::vector<TableField> fields = {
            {"NAME", 'C', 12}, {"ADDRESS", 'C', 12}, {"CITY", 'C', 10}, {"SORT", 'C', 6},
            {"TRAY", 'C', 5},  {"PKG", 'N', 5},      {"OEL", 'C', 20},  {"POSTCODE", 'C', 10}};
        std::vector<std::pair<bool, std::vector<std::string>>> records = {
            {false, {"ANN", "1 MAIN", "DALLAS", "", "", "", "", "75201"}},
            {false, {"BO", "2 ELM", "WACO", "", "", "", "", "76701"}},
            {false, {"CY", "3 OAK", "DALLAS", "", "", "", "", "75201"}},
            {false, {"DI", "4 PINE", "AUSTIN", "", "", "", "", "78701"}}};
        if (state) {
            fields.push_back({"STATE", 'C', 2});
            for (auto& record : records)
                record.second.push_back("TX");
        }
        const std::string path = folder.write("list.dbf", dbfTable(fields, records));
        expectResortsLikeTheFirst(path, fileBytes);
    }
}

// Written as text, the tray and package numbers are five digits; the sort number follows the
// heading's "SORT".
TEST(Resort, ExcelListWithAZipFieldOfItsOwnName) {
    for (bool state : {false, true}) {
        SCOPED_TRACE(state ? "with STATE" : "without STATE");
        ListFixture folder;
        const std::string path = folder.env.folder() + "list.xls";
        SheetRows rows = {{std::string("TRAY"), std::string("PKG"), std::string("SORT"),
                           std::string("OEL"), std::string("NAME"), std::string("TOWN"),
                           std::string(state ? "STATE" : "ST"), std::string("ZIP5")}};
        for (const char* zip : {"75201", "76701", "75201", "78701"})
            rows.push_back({std::string(), std::string(), std::string(), std::string(),
                            std::string("ANN LEE"), std::string("DALLAS"), std::string("TX"),
                            std::string(zip)});
        writeWorkbook(path, {{"List", rows}});
        // Byte for byte: the shared strings count the cells that use them, however often a
        // sort set their texts.
        expectResortsLikeTheFirst(path, fileBytes);
    }
}

// The tray and package fields come first, the sort field after the ZIP, which is named
// "data6"; Text fields, as the table is made.
TEST(Resort, AccessListWithAZipFieldOfItsOwnName) {
    for (bool state : {false, true}) {
        SCOPED_TRACE(state ? "with STATE" : "without STATE");
        ListFixture folder;
        const std::string path =
            accessTable(folder.env.folder() + "list.mdb",
                        {"\t\tDALLAS\tTX\t75201\tANN LEE", "\t\tWACO\tTX\t76701\tBO DIAZ",
                         "\t\tDALLAS\tTX\t75201\tCY ROSS", "\t\tAUSTIN\tTX\t78701\tDI LOPEZ"});
        std::vector<std::pair<std::string, std::string>> names = {
            {"data1", "USER7"}, {"data3", "USER8"}, {"data8", "USER6"}, {"data9", "USER9"}};
        if (state)
            names.push_back({"data5", "STATE"});
        renameAccessColumns(path, names);
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        ASSERT_EQ(mdbExport(path, "Table1").at(0), std::string("USER7,USER8,data4,") +
                                                       (state ? "STATE" : "data5") +
                                                       ",data6,data7,USER6,USER9,data10")
            << "renamed as another reader sees it";
        expectResortsLikeTheFirst(path,
                                  [](const std::string& p) { return mdbExport(p, "Table1"); });
    }
}

// A heading row whose ZIP field is named otherwise ("POSTCODE") still names the sort and
// city fields by their names: it is no record, and no sort writes into it.
TEST(Resort, ExcelHeadingRowWhoseZipFieldIsNotCalledZip) {
    ListFixture folder;
    const std::string path = folder.env.folder() + "list.xls";
    const std::vector<std::string> headings = {"NAME", "CITY", "STATE", "POSTCODE",
                                               "SORT", "TRAY", "PKG"};
    SheetRows rows = {{}};
    for (const std::string& heading : headings)
        rows[0].push_back(heading);
    for (const char* zip : {"75201", "76701", "75201", "78701"})
        rows.push_back({std::string("ANN LEE"), std::string("DALLAS"), std::string("TX"),
                        std::string(zip), std::string(), std::string(), std::string()});
    writeWorkbook(path, {{"List", rows}});

    WriterFixture f({path, "NOSTOP"});
    ASSERT_TRUE(sortOnce(f, path, "RNAF"));
    EXPECT_EQ(f.reading.mailing.recordCount(), 4);
    xls::Workbook book;
    book.setFilename(path);
    book.read();
    for (size_t c = 0; c < headings.size(); ++c)
        EXPECT_EQ(book.sheets().item(0).getAsString(static_cast<int>(c), 0), headings[c]);
    expectResortsLikeTheFirst(path, xlrdCells);
}

// A heading row never votes in the guess of the ZIP field: under a ZIP heading Quillan does
// not know, three records vote, so that first records with and without their +4 sort, as the
// same rows do as text, also once the mailer has sorted the sheet on its sort field.
TEST(Resort, AnUnknownZipHeadingIsGuessedFromTheRecordsUnderIt) {
    const std::vector<std::vector<std::string>> firstZips = {
        {"75201-1234", "77001", "75201", "75301-0001", "75201"},
        {"77001", "75201-1234", "75301-0001", "75201", "75201-0002"}};
    for (const std::string heading : {"Z", "POSTCODE"})
        for (const auto& zips : firstZips) {
            SCOPED_TRACE(heading + " over " + zips[0] + ", " + zips[1] + ", " + zips[2]);
            ListFixture folder;
            const std::string path = folder.env.folder() + "list.xls";
            SheetRows rows = {{std::string("NAME"), std::string("CITY"), std::string("ST"), heading,
                               std::string("SORT"), std::string("TRAY"), std::string("PKG"),
                               std::string("OEL")}};
            for (const std::string& zip : zips)
                rows.push_back({std::string("ANN LEE"), std::string("DALLAS"), std::string("TX"),
                                zip, std::string(), std::string(), std::string(), std::string()});
            writeWorkbook(path, {{"List", rows}});
            WriterFixture f({path, "NOSTOP"});
            ASSERT_TRUE(sortOnce(f, path, "RNAF"));
            EXPECT_EQ(f.reading.list.state.zipColumn, 3);
            EXPECT_EQ(f.reading.mailing.recordCount(), 5);
            EXPECT_EQ(f.reading.mailing.counters.rejectedCount, 0);
            sortSheetOn(path, 4);
            expectResortsLikeTheFirst(path, xlrdCells);
        }
}
