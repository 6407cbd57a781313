// Lists made by a generator that knows their truth: whether the list has a heading and what
// its names are (names that begin with digits, an unknown name for the ZIP field), what its
// first customer holds (a keyword, the letters ZIP, a ZIP code or none), and what the fields
// named for the sort information hold (nothing, what a sort wrote, as written or as a
// spreadsheet turns it, or the customer's own data). Each is sorted unattended into a separate
// file and into the list itself, in every kind of list, and what Quillan counted, wrote and
// refused is compared with what the generator knows: every customer sorted once and in step,
// the heading first, no cell of the customer's changed, Quillan's own fields written with
// this sort's numbers, and a sort field of the customer's refused by its name.

#include "core/Convert.h"
#include "platform/fs/FileBytes.h"
#include "tests/listio/ComponentListSupport.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

using namespace quillan;
using namespace quillan::test;

namespace {

using Row = std::vector<std::string>;

enum class Kind { Tab, Comma, Bar, Dbase, Excel97, Excel5, Access };
enum class Heading { None, Plain, DigitNames, UnknownZipName };
enum class FirstCustomer { Plain, KeywordNoZip, ZipNoteNoZip, ZipporahAndKeywords };
enum class Output { Empty, AsWritten, Converted, CustomerIds, CustomerNumbers, CustomerRemarks };

const char* const KindNames[] = {"tab", "comma", "bar", "dBase", "Excel 97", "Excel 5", "Access"};

bool textKind(Kind kind) {
    return kind == Kind::Tab || kind == Kind::Comma || kind == Kind::Bar;
}
bool workbook(Kind kind) {
    return kind == Kind::Excel97 || kind == Kind::Excel5;
}
bool customersOutput(Output output) {
    return output >= Output::CustomerIds;
}

// The fields of a customer; the four named for the sort information follow in a list with
// names.
constexpr size_t CustomerFields = 8, ZipField = 4;
enum OutputField : size_t { Sort = CustomerFields, Tray, Package, Endorsement };

// The list as the generator makes it, and what it knows of it.
struct Shape {
    Kind kind = Kind::Tab;
    Heading heading = Heading::Plain;
    FirstCustomer first = FirstCustomer::Plain;
    Output output = Output::Empty;
    OutputField customersField = Sort; // where the customer's data is, for those outputs

    bool named() const { return heading != Heading::None; }
    std::string describe() const {
        return std::string(KindNames[static_cast<int>(kind)]) + ", heading " +
               std::to_string(static_cast<int>(heading)) + ", first customer " +
               std::to_string(static_cast<int>(first)) + ", output " +
               std::to_string(static_cast<int>(output)) + " in field " +
               std::to_string(customersField);
    }
};

std::vector<Row> customers(FirstCustomer first) {
    std::vector<Row> rows = {
        {"ANN LEE", "1 MAIN ST", "DALLAS", "TX", "75201-1234", "1/5/2024", "25 USD", "NEW"},
        {"BO DIAZ", "2 ELM ST", "WACO", "TX", "77001", "2/9/2024", "100 USD", "PAID"},
        {"CY ROSS", "3 OAK ST", "DALLAS", "TX", "75201-0003", "3/1/2023", "5 USD", ""},
        {"DI LOPEZ", "4 PINE ST", "AUSTIN", "TX", "75301-0002", "4/4/2024", "15 USD", "NEW"},
        {"ED KIM", "5 ASH ST", "WACO", "TX", "77001-1111", "5/5/2024", "20 USD", ""},
        {"FAY WU", "6 ELM ST", "DALLAS", "TX", "75202", "6/6/2024", "30 USD", "PAID"},
        {"GUS NG", "7 BAY ST", "DALLAS", "TX", "7520", "7/7/2024", "40 USD", ""}};
    if (first == FirstCustomer::KeywordNoZip)
        rows[0] = {"Company", "PO BOX 12", "LAFAYETTE", "IN", "", "1/5/2024", "25 USD", "Sort"};
    else if (first == FirstCustomer::ZipNoteNoZip)
        rows[0] = {"Company", "RR 2",     "LAFAYETTE", "IN",
                   "",        "1/5/2024", "25 USD",    "ZIP unknown, ask"};
    else if (first == FirstCustomer::ZipporahAndKeywords)
        rows[0] = {"ZIPPORAH JONES", "9 ASH ST", "City", "State", "75201", "Order", "Tray", "Zip"};
    return rows;
}

Row names(const Shape& s) {
    Row row = {"NAME", "ADDRESS", "CITY", "ST", "ZIP", "CONTACT", "GIFT", "NOTE"};
    if (s.heading == Heading::DigitNames)
        row = {"NAME", "ADDRESS", "CITY", "ST", "ZIP", "1ST CONTACT", "2024 GIFT", "2ND NOTE"};
    if (s.heading == Heading::UnknownZipName)
        row = {"NAME", "ADDRESS", "CITY", "STATE", "Z", "CONTACT", "GIFT", "NOTE"};
    if (s.kind == Kind::Dbase)
        for (std::string& name : row)
            name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    for (const char* output : {"SORT", "TRAY", "PKG", "OEL"})
        row.push_back(output);
    return row;
}

// What a sort of last month wrote for customer r (from 1), as written or as a spreadsheet
// turned it; the customer's own data in the one field it is in.
Row outputsOf(const Shape& s, size_t r) {
    const int n = static_cast<int>(r);
    Row out(4);
    if (s.output == Output::AsWritten || s.output == Output::Converted) {
        const bool zeros = s.output == Output::AsWritten;
        out = {workbook(s.kind) ? "SORT" + zeroPad(n, 6)
               : zeros          ? zeroPad(n, 6)
                                : intToStr(n),
               zeros ? zeroPad(n % 3 + 1, 5) : intToStr(n % 3 + 1),
               zeros ? zeroPad(n, 5) : intToStr(n), "*******5-DIGIT 75201"};
    } else if (customersOutput(s.output)) {
        out[s.customersField - Sort] = s.output == Output::CustomerIds ? "A-1042" + intToStr(n)
                                       : s.output == Output::CustomerNumbers
                                           ? intToStr(104230 + n)
                                           : (n % 2 ? "Quote" : "Paid");
    }
    return out;
}

// Every row of the list as the generator writes it: the heading, then the customers.
std::vector<Row> listRows(const Shape& s) {
    std::vector<Row> rows;
    if (s.named())
        rows.push_back(names(s));
    size_t r = 0;
    for (Row customer : customers(s.first)) {
        if (s.named()) {
            const Row out = outputsOf(s, ++r);
            customer.insert(customer.end(), out.begin(), out.end());
        }
        rows.push_back(customer);
    }
    return rows;
}

char separatorOf(Kind kind) {
    return kind == Kind::Comma ? ',' : kind == Kind::Tab ? '\t' : '|';
}

std::string textLine(Kind kind, const Row& row) {
    std::string line;
    for (size_t c = 0; c < row.size(); ++c) {
        const bool quoted = kind == Kind::Comma && row[c].find(',') != std::string::npos;
        line +=
            (c ? std::string(1, separatorOf(kind)) : "") + (quoted ? "\"" + row[c] + "\"" : row[c]);
    }
    return kind == Kind::Bar ? line + "|" : line;
}

// dBase fields: a number written as a number lies right-aligned in a numeric field.
std::vector<TableField> dbaseFields(const Shape& s) {
    const Row row = names(s);
    const bool numbers = s.output == Output::Converted || s.output == Output::CustomerNumbers;
    std::vector<TableField> fields;
    for (size_t c = 0; c < row.size(); ++c)
        fields.push_back({row[c], c == Sort && numbers ? 'N' : 'C',
                          c == Endorsement ? 20
                          : c == Sort      ? 8
                          : c >= Tray      ? 8
                                           : 18});
    if (s.output == Output::Converted)
        fields[Tray].type = fields[Package].type = 'N';
    return fields;
}

std::string writeDbase(const std::string& path, const Shape& s) {
    const std::vector<TableField> fields = dbaseFields(s);
    std::vector<std::pair<bool, std::vector<std::string>>> records;
    std::vector<Row> rows = listRows(s);
    for (size_t r = 1; r < rows.size(); ++r) {
        for (size_t c = 0; c < fields.size(); ++c)
            if (fields[c].type == 'N' && !rows[r][c].empty())
                rows[r][c].insert(0, static_cast<size_t>(fields[c].width) - rows[r][c].size(), ' ');
        records.push_back({false, rows[r]});
    }
    std::ofstream(path, std::ios::binary) << dbfTable(fields, records);
    return path;
}

// The Access table holds the customer's name, address, city, state and ZIP, then the sort,
// tray and package fields under the names Access lists give them, and the note.
Row accessRow(const Row& row) {
    return {row[0], row[1], row[2], row[3], row[4], row[Sort], row[Tray], row[Package], row[7]};
}

std::string writeAccess(const std::string& path, const Shape& s) {
    std::vector<Row> rows;
    for (const Row& row : listRows(s))
        rows.push_back(accessRow(row));
    rows.erase(rows.begin());
    accessList(path, rows);
    renameAccessColumns(path, {{"data7", "USER6"}, {"data8", "USER7"}, {"data9", "USER8"}});
    return path;
}

std::string writeList(const std::string& folder, const Shape& s) {
    if (textKind(s.kind)) {
        std::vector<std::string> lines;
        for (const Row& row : listRows(s))
            lines.push_back(textLine(s.kind, row));
        const std::string path = folder + "list.txt";
        std::ofstream(path, std::ios::binary) << crlf(lines);
        return path;
    }
    if (s.kind == Kind::Dbase)
        return writeDbase(folder + "list.dbf", s);
    if (s.kind == Kind::Access)
        return writeAccess(folder + "list.mdb", s);
    SheetRows cells;
    const std::vector<Row> rows = listRows(s);
    for (size_t r = 0; r < rows.size(); ++r) {
        cells.emplace_back(rows[r].begin(), rows[r].end());
        // What a spreadsheet made of the tray and package numbers: number cells.
        if (s.output == Output::Converted && r > 0)
            for (size_t c : {size_t(Tray), size_t(Package)})
                cells.back()[c] = std::stod(rows[r][c]);
    }
    const std::string path = folder + "list.xls";
    writeWorkbook(path, {{"List", cells}}, s.kind == Kind::Excel5 ? 5 : 8);
    return path;
}

// What the sort gives each customer, in list order: its ZIP codes are grouped one to a
// package and a tray, ascending, and the records without one follow in list order.
struct Expected {
    std::vector<std::string> tray, sequence, endorsement;
    std::vector<size_t> writtenOrder; // a text list's records as rewritten
};

Expected expectedSort(const std::vector<Row>& customerRows) {
    std::map<std::string, std::vector<size_t>> byZip;
    std::vector<size_t> rejected;
    for (size_t r = 0; r < customerRows.size(); ++r) {
        const std::string& zip = customerRows[r][ZipField];
        if (zip.size() == 5 || zip.size() == 10)
            byZip[zip.substr(0, 5)].push_back(r);
        else
            rejected.push_back(r);
    }
    Expected e;
    e.tray.assign(customerRows.size(), "00000");
    e.sequence.resize(customerRows.size());
    e.endorsement.resize(customerRows.size());
    int group = 0;
    for (const auto& [zip, records] : byZip) {
        ++group;
        for (size_t r : records) {
            e.tray[r] = zeroPad(group, 5);
            e.endorsement[r] = "*******5-DIGIT " + zip;
            e.writtenOrder.push_back(r);
        }
    }
    e.writtenOrder.insert(e.writtenOrder.end(), rejected.begin(), rejected.end());
    for (size_t k = 0; k < e.writtenOrder.size(); ++k)
        e.sequence[e.writtenOrder[k]] = zeroPad(static_cast<int64_t>(k) + 1, 6);
    return e;
}

// The fields of a written text line; a comma list's quotes are taken off.
Row fieldsOf(Kind kind, const std::string& line) {
    Row fields(1);
    bool quoted = false;
    for (char c : line) {
        if (kind == Kind::Comma && c == '"')
            quoted = !quoted;
        else if (c == separatorOf(kind) && !quoted)
            fields.emplace_back();
        else
            fields.back() += c;
    }
    if (kind == Kind::Bar)
        fields.pop_back();
    return fields;
}

// The rows of the written list as other readers read them (xlrd, dbfread, mdb-export), each
// field without the blanks around it.
std::vector<Row> writtenRows(const std::string& path, Kind kind) {
    std::vector<Row> rows;
    if (kind == Kind::Access) {
        const std::vector<std::string> lines = mdbExport(path, "Table1");
        for (size_t i = 1; i < lines.size(); ++i)
            rows.push_back(csvCells(lines[i]));
        return rows;
    }
    const std::string script =
        workbook(kind)
            ? "sheet = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
              "for r in range(sheet.nrows):\n"
              "    print(chr(9).join(str(int(v)) if isinstance(v, float) else v for v in "
              "sheet.row_values(r)))"
            : "for r in dbfread.DBF(sys.argv[1], raw=True):\n"
              "    print(chr(9).join(v.decode().strip() for v in r.values()))";
    std::istringstream in(runCommand(std::string(QUILLAN_PYTHON) +
                                     " -c \"import sys, xlrd, dbfread\n" + script + "\" '" + path +
                                     "' 2>&1"));
    for (std::string line; std::getline(in, line);)
        rows.push_back(fieldsOf(Kind::Tab, line));
    return rows;
}

// Reads the list unattended, writing the sort into the list or into the separate file; the
// path read, or "" when it was refused.
std::string sortUnattended(WriterFixture& f, const std::string& path) {
    f.ui().clearRecords();
    if (f.open(path, 0) != path)
        return "";
    presortByZip(f.reading.mailing);
    f.mailClass = *MailClass::fromCode("RNAF");
    f.ui().clearRecords();
    return writeSortInformation(f).failed ? "" : path;
}

// Into the separate file: every customer is read and sorted once, the heading is none, and
// each line of the file is the sort of the customer in the same place of the list.
void expectSortedToTheSeparateFile(const Shape& s) {
    SCOPED_TRACE(s.describe() + ", into the separate file");
    ListFixture folder;
    const std::string path = writeList(folder.env.folder(), s);
    WriterFixture f({path, "NOSTOP"});
    f.setLine(&SettingsLists::prefsList, 2, "1");
    if (s.kind == Kind::Dbase && s.heading == Heading::UnknownZipName &&
        customers(s.first)[0][ZipField].empty()) {
        // A dBase table's fields are guessed from its first record alone: one without a ZIP
        // under a name Quillan does not know leaves the ZIP field to the person.
        EXPECT_EQ(sortUnattended(f, path), "");
        EXPECT_EQ(f.messageTexts(), std::vector<std::string>{"Quillan cannot proceed until you "
                                                             "tell it which field(s) contains the "
                                                             "zip codes."});
        return;
    }
    ASSERT_EQ(sortUnattended(f, path), path) << testing::PrintToString(f.messageTexts());
    const std::vector<Row> people = customers(s.first);
    const Expected expected = expectedSort(people);
    EXPECT_EQ(f.reading.mailing.recordCount(), static_cast<int32_t>(people.size()));
    EXPECT_EQ(f.reading.list.state.headingLine,
              s.named() && !(s.kind == Kind::Dbase) && !(s.kind == Kind::Access));
    const std::vector<std::string> lines = f.fileLines(f.ctx().separateFilePath());
    ASSERT_EQ(lines.size(), people.size());
    for (size_t r = 0; r < people.size(); ++r)
        EXPECT_EQ(fieldsOf(lines[r][0] == '"' ? Kind::Comma : Kind::Tab, lines[r]).at(0),
                  expected.tray[r])
            << "customer " << r + 1;
}

// The rows a list written back holds, as the generator knows them: the heading first with the
// names of the fields the sort gained; each customer's own fields as they were, and the sort
// in Quillan's fields, into fields it gains where the list has none or they hold the
// customer's data; a text list's records in presort order, the others in place.
std::vector<Row> expectedRows(const Shape& s) {
    const std::vector<Row> was = listRows(s);
    const std::vector<Row> people = customers(s.first);
    const Expected e = expectedSort(people);
    const bool customersField = customersOutput(s.output);
    auto own = [&](OutputField field) {
        return s.named() && !(customersField && s.customersField == field);
    };
    std::vector<Row> rows;
    if (workbook(s.kind) && s.named())
        rows.push_back(was.front());
    if (textKind(s.kind) && s.named()) {
        rows.push_back(was.front());
        for (OutputField field : {Tray, Package, Endorsement})
            if (!own(field))
                rows.back().push_back(field == Tray      ? "tray"
                                      : field == Package ? "package"
                                                         : "endorsement");
    }
    const size_t first = s.named() ? 1 : 0;
    for (size_t k = 0; k < people.size(); ++k) {
        const size_t r = textKind(s.kind) ? e.writtenOrder[k] : k;
        Row row = was[first + r];
        const std::string values[] = {e.tray[r], e.tray[r], e.endorsement[r]};
        for (OutputField field : {Tray, Package, Endorsement}) {
            const std::string& value = values[field - Tray];
            if (own(field))
                row[field] = value;
            else if (textKind(s.kind))
                row.push_back(value);
        }
        if (!textKind(s.kind))
            row[Sort] = (workbook(s.kind) ? "SORT" : "") + e.sequence[r];
        rows.push_back(row);
    }
    if (s.kind == Kind::Access)
        for (Row& row : rows)
            row = accessRow(row);
    return rows;
}

// Into the list: written as the generator knows it should be, or, where the list has no sort
// field of Quillan's that a table needs, refused with words naming the field, the list as it
// was.
void expectWrittenBack(const Shape& s) {
    SCOPED_TRACE(s.describe() + ", into the list");
    ListFixture folder;
    const std::string path = writeList(folder.env.folder(), s);
    const std::string before = platform::readFileBytes(path).value();
    WriterFixture f({path, "NOSTOP"});
    if (s.kind == Kind::Dbase && s.heading == Heading::UnknownZipName &&
        customers(s.first)[0][ZipField].empty())
        return; // refused as above
    const bool sortOfCustomers = customersOutput(s.output) && s.customersField == Sort;
    if (!textKind(s.kind) && (!s.named() || sortOfCustomers)) {
        EXPECT_EQ(sortUnattended(f, path), "");
        ASSERT_EQ(f.messageTexts().size(), 1u);
        EXPECT_NE(f.messageTexts()[0].find(
                      !s.named() ? "in which field to put the sorting sequence number."
                      : s.kind == Kind::Access ? "The field \"USER6\" holds your own data"
                                               : "The field \"SORT\" holds your own data"),
                  std::string::npos)
            << f.messageTexts()[0];
        EXPECT_EQ(platform::readFileBytes(path).value(), before);
        return;
    }
    ASSERT_EQ(sortUnattended(f, path), path) << testing::PrintToString(f.messageTexts());
    std::vector<Row> written;
    if (textKind(s.kind))
        for (const std::string& line : f.fileLines(path))
            written.push_back(fieldsOf(s.kind, line));
    else
        written = writtenRows(path, s.kind);
    EXPECT_EQ(written, expectedRows(s));
}

} // namespace

// Every kind of list, with a heading of every sort or none, over a first customer who holds a
// keyword, the letters ZIP, a ZIP code or none: no customer lost or counted twice, the heading
// first, no cell of the customer's changed.
TEST(GeneratedLists, EveryCustomerIsSortedOnceAndTheHeadingStaysFirst) {
    for (Kind kind : {Kind::Tab, Kind::Comma, Kind::Bar, Kind::Dbase, Kind::Excel97, Kind::Excel5,
                      Kind::Access})
        for (Heading heading :
             {Heading::None, Heading::Plain, Heading::DigitNames, Heading::UnknownZipName})
            for (FirstCustomer first :
                 {FirstCustomer::Plain, FirstCustomer::KeywordNoZip, FirstCustomer::ZipNoteNoZip,
                  FirstCustomer::ZipporahAndKeywords}) {
                const bool tables = kind == Kind::Dbase || kind == Kind::Access;
                if ((tables && heading == Heading::None) ||
                    (kind == Kind::Access && heading != Heading::Plain))
                    continue;
                const Shape shape{kind, heading, first};
                expectSortedToTheSeparateFile(shape);
                expectWrittenBack(shape);
            }
}

// The fields named for the sort, tray, package and endorsement line, in every kind of list
// that names its fields: written where they hold nothing or what a sort wrote (as written, or
// as a spreadsheet turned it), with this sort's numbers as a fresh list gets them; never
// written where they hold the customer's data.
TEST(GeneratedLists, OnlyFieldsOfQuillansOwnTakeTheSort) {
    for (Kind kind : {Kind::Tab, Kind::Comma, Kind::Bar, Kind::Dbase, Kind::Excel97, Kind::Excel5,
                      Kind::Access})
        for (Output output :
             {Output::Empty, Output::AsWritten, Output::Converted, Output::CustomerIds,
              Output::CustomerNumbers, Output::CustomerRemarks})
            for (OutputField field : {Sort, Tray}) {
                if (!customersOutput(output) && field != Sort)
                    continue;
                expectWrittenBack({kind, Heading::Plain, FirstCustomer::Plain, output, field});
            }
}

// The peers read what the generator knows of a list before its sort, and a list that has not
// been sorted is not what the sort writes: the comparison above can fail.
TEST(GeneratedLists, TheOtherReadersSeeTheListAsTheGeneratorWroteIt) {
    for (Kind kind : {Kind::Dbase, Kind::Excel97, Kind::Excel5, Kind::Access}) {
        SCOPED_TRACE(KindNames[static_cast<int>(kind)]);
        const Shape s{kind, Heading::Plain, FirstCustomer::Plain, Output::AsWritten};
        ListFixture folder;
        const std::string path = writeList(folder.env.folder(), s);
        std::vector<Row> was = listRows(s);
        if (kind == Kind::Access)
            for (Row& row : was)
                row = accessRow(row);
        if (!workbook(kind))
            was.erase(was.begin());
        EXPECT_EQ(writtenRows(path, kind), was);
        EXPECT_NE(writtenRows(path, kind), expectedRows(s));
    }
}
