/*
 * Test helpers that build, patch and read back spreadsheet and Access list files for the list
 * import and export tests. Workbooks are written and reread through the xls library, while the
 * older worksheet streams are built byte by byte with `record` and `words`, and existing files are
 * patched in place. External tools (xlrd under Python, mdb-export, sha256sum and the mdbfill tool)
 * run through `runCommand`, and their output comes back as lines. `inReadOnlyFolder` restores the
 * folder's mode after every attempt, so callers can run it repeatedly.
 */
#include "tests/listio/ComponentListSupport.h"

#include "mdbengine/dao/DBEngine.h"
#include "mdbengine/dao/Database.h"
#include "mdbengine/dao/Recordset.h"
#include "platform/fs/FileBytes.h"
#include "xls/Workbook.h"

#include <algorithm>
#include <fstream>
#include <grp.h>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace quillan::test {

std::string openWithRoles(ListFixture& f, const std::string& path, const Roles& roles) {
    // The handler is registered before `open`, which shows the dialog. It sets each named combo to
    // its column index, then presses OK.
    f.ui().whenShown("VerifyDlog", [roles](platform::Form& form) {
        for (const auto& [combo, column] : roles)
            form.control(combo).userSetItemIndex(column);
        form.control("OKBtn").userClick();
    });
    return f.open(path, 0);
}

void writeWorkbook(const std::string& path, const std::vector<TestSheet>& sheets, int biff) {
    xls::Workbook book;
    // A `biff` of 8 or 5 picks that version, and any other value falls to Excel 4.0.
    book.setVersion(biff == 8   ? xls::ExcelVersion::Excel97
                    : biff == 5 ? xls::ExcelVersion::Excel50
                                : xls::ExcelVersion::Excel40);
    for (size_t s = 0; s < sheets.size(); ++s) {
        // The first sheet reuses the book's existing item 0, and each later sheet is added.
        xls::Sheet& sheet = s == 0 ? book.sheets().item(0) : book.sheets().add();
        sheet.setName(sheets[s].name);
        for (size_t r = 0; r < sheets[s].rows.size(); ++r)
            for (size_t c = 0; c < sheets[s].rows[r].size(); ++c) {
                const CellValue& value = sheets[s].rows[r][c];
                const int col = static_cast<int>(c), row = static_cast<int>(r);
                // Numbers are written as floats, and empty strings are skipped, so those cells
                // stay blank.
                if (const double* number = std::get_if<double>(&value))
                    sheet.setFloat(col, row, *number, -1);
                else if (!std::get<std::string>(value).empty())
                    sheet.setString(col, row, std::get<std::string>(value), -1);
            }
    }
    book.setFilename(path);
    book.write();
}

std::vector<std::vector<std::string>> sheetTexts(const std::string& path) {
    xls::Workbook book;
    book.setFilename(path);
    book.read();
    xls::Sheet& sheet = book.sheets().item(0);
    std::vector<std::vector<std::string>> rows;
    // `lastRow` and `lastCol` are inclusive, so a `lastRow` of 2 gives three rows, each padded to
    // the same width. Only the first sheet is read.
    for (int row = 0; row <= sheet.lastRow; ++row) {
        rows.emplace_back();
        for (int c = 0; c <= sheet.lastCol; ++c)
            rows.back().push_back(sheet.getAsString(c, row));
    }
    return rows;
}

void sortSheetOn(const std::string& path, int column) {
    std::vector<std::vector<std::string>> texts = sheetTexts(path);
    // Row 0 stays in place as the header. The compare is on text, so "10" sorts before "9", and
    // the stable sort keeps equal rows in order.
    if (texts.size() > 1)
        std::stable_sort(texts.begin() + 1, texts.end(), [column](const auto& a, const auto& b) {
            return a[static_cast<size_t>(column)] < b[static_cast<size_t>(column)];
        });
    SheetRows rows;
    for (const auto& row : texts)
        rows.emplace_back(row.begin(), row.end());
    // Every cell goes back as a string, on one sheet named "List".
    writeWorkbook(path, {{"List", rows}});
}

namespace {

// Appends the id and the body length, both as little-endian words, then the body. The length is
// one word, so the body must stay under 65536 bytes.
void record(std::string& out, uint16_t id, const std::string& body) {
    auto word = [&out](uint16_t w) {
        out += static_cast<char>(w & 0xFF);
        out += static_cast<char>(w >> 8);
    };
    word(id);
    word(static_cast<uint16_t>(body.size()));
    out += body;
}

// Each value becomes two bytes, low byte first, so `words({0x0010})` gives 0x10 then 0x00.
std::string words(std::initializer_list<uint16_t> values) {
    std::string out;
    for (uint16_t w : values) {
        out += static_cast<char>(w & 0xFF);
        out += static_cast<char>(w >> 8);
    }
    return out;
}

} // namespace

std::string oldWorksheet(const std::vector<std::vector<std::string>>& rows, int biff) {
    const bool biff2 = biff == 2;
    // The width written in the second record is the widest row's length.
    size_t columns = 0;
    for (const auto& row : rows)
        columns = std::max(columns, row.size());
    // Excel 3.0 records carry the version in their identifiers and a word more than 2.1's.
    const uint16_t version = biff2 ? 0x0000 : 0x0200;
    const std::string extraWord = biff2 ? std::string() : words({0});
    std::string out;
    record(out, version | 0x0009, words({0x0000, 0x0010}) + extraWord);
    // Its body holds 0, the row count, 0, then the column count.
    record(out, version | 0x0000,
           words({0, static_cast<uint16_t>(rows.size()), 0, static_cast<uint16_t>(columns)}) +
               extraWord);
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const std::string& text = rows[r][c];
            if (text.empty())
                continue;
            // Rows and columns are cast to 16 bits, so indexes past 65535 wrap.
            const std::string cell = words({static_cast<uint16_t>(r), static_cast<uint16_t>(c)});
            // A label: Excel 2.1's has three attribute bytes and a one-byte length, 3.0's an
            // XF index and a length word.
            if (biff2)
                record(out, 0x0004,
                       cell + std::string(3, '\0') + static_cast<char>(text.size()) + text);
            else
                record(out, 0x0204, cell + words({15, static_cast<uint16_t>(text.size())}) + text);
        }
    // Every stream ends with this empty record, the same four bytes `drawLineOnBiff4Sheet` looks
    // for.
    record(out, 0x000A, "");
    return out;
}

void drawLineOnBiff4Sheet(const std::string& path) {
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string eof("\x0A\0\0\0", 4);
    // The file must end in the four-byte 0x000A record, because the new record goes just before
    // it.
    ASSERT_GE(bytes.size(), eof.size());
    ASSERT_EQ(bytes.substr(bytes.size() - eof.size()), eof);
    // Object count, type 1 (a line), id, flags, then the anchor and the line's own data.
    std::string obj;
    // The body is 10 bytes of words plus 26 zero bytes, 36 in all.
    record(obj, 0x005D, words({1, 0, 1, 1, 0x0014}) + std::string(26, '\0'));
    bytes.insert(bytes.size() - eof.size(), obj);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string withEofAtCell(std::string bytes, uint16_t row, uint16_t column) {
    const std::string cell = words({row, column});
    // Past the compound file's header, so that only a record can match.
    const size_t at = bytes.find(words({0x00FD, 10}) + cell, 512);
    if (at == std::string::npos)
        throw std::runtime_error("no text cell at that place in one piece of the file");
    std::string damaged;
    // The empty 0x000A record (4 bytes) plus the 0x0201 record (4 + 6 bytes) come to 14 bytes.
    // They overwrite the matched record exactly, so the file keeps its size and later offsets.
    record(damaged, 0x000A, "");
    record(damaged, 0x0201, bytes.substr(at + 4, 6)); // its row, column and format
    return bytes.replace(at, damaged.size(), damaged);
}

std::vector<std::string> xlrdCells(const std::string& path) {
    // Prints one tab-separated line per non-empty cell: the sheet name, the row, the column, the
    // cell type and the value's repr.
    const std::string script =
        "import sys, xlrd\n"
        "book = xlrd.open_workbook(sys.argv[1])\n"
        "for sheet in book.sheets():\n"
        "    for r in range(sheet.nrows):\n"
        "        for c in range(sheet.ncols):\n"
        "            cell = sheet.cell(r, c)\n"
        "            if cell.ctype != 0:\n"
        "                print('%s\\t%d\\t%d\\t%d\\t%r' % (sheet.name, r, c, cell.ctype, "
        "cell.value))\n";
    std::string out =
        runCommand(std::string(QUILLAN_PYTHON) + " -c \"" + script + "\" '" + path + "' 2>&1");
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string accessTable(const std::string& path, const std::vector<std::string>& tabRecords) {
    std::string list = path + ".txt";
    std::string bytes;
    for (const auto& line : tabRecords)
        bytes += line + "\r\n";
    // Each record ends in CRLF. An empty `tabRecords` writes an empty list file.
    std::ofstream(list, std::ios::binary) << bytes;
    runCommand(std::string(QUILLAN_MDBFILL) + " '" + list + "' '" + path + "' --empty");
    std::remove(list.c_str());
    return path;
}

void renameAccessColumns(const std::string& path,
                         const std::vector<std::pair<std::string, std::string>>& names) {
    auto ucs2 = [](const std::string& name) {
        // A name becomes a length byte of twice its size, a zero byte, then each character
        // followed by a zero. "data1" gives 0x0A, 0x00 and then 10 bytes, 12 bytes in all, which
        // matches the replace length below.
        std::string out{static_cast<char>(2 * name.size()), '\0'};
        for (char c : name)
            out += std::string{c, '\0'};
        return out;
    };
    std::string bytes = platform::readFileBytes(path).value();
    // The search starts where data1, data3 and data4 appear back to back, and each rename takes
    // the first match from there.
    const size_t definition = bytes.find(ucs2("data1") + ucs2("data3") + ucs2("data4"));
    ASSERT_NE(definition, std::string::npos);
    for (const auto& [from, to] : names) {
        // Names must keep their length, so no later offset in the file moves.
        ASSERT_EQ(from.size(), to.size());
        const size_t at = bytes.find(ucs2(from), definition);
        ASSERT_NE(at, std::string::npos) << from;
        bytes.replace(at, 2 * from.size() + 2, ucs2(to));
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string accessList(const std::string& path, const std::vector<std::vector<std::string>>& rows) {
    namespace dao = mdbengine;
    // Starts from an empty table made by mdbfill, then fills it through the engine.
    accessTable(path, {});
    dao::DBEngine engine;
    std::shared_ptr<dao::Database> database;
    EXPECT_EQ(engine.openDatabase(path, false, false, {}, database), dao::statusOk);
    std::shared_ptr<dao::Recordset> recordset;
    EXPECT_EQ(database->openRecordset("Table1", -1, recordset), dao::statusOk);
    for (const auto& row : rows) {
        EXPECT_EQ(recordset->addNew(), dao::statusOk);
        for (size_t c = 0; c < row.size(); ++c)
            if (!row[c].empty())
                recordset->setColumnValue(c, dao::Variant::text(row[c]));
        EXPECT_EQ(recordset->update(), dao::statusOk);
    }
    EXPECT_EQ(database->close(), dao::statusOk);
    return path;
}

std::vector<std::string> mdbExport(const std::string& path, const std::string& table) {
    std::string out = runCommand("mdb-export '" + path + "' '" + table + "' 2>&1");
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> csvCells(const std::string& line) {
    std::vector<std::string> cells;
    std::string cell;
    bool quoted = false;
    // The trailing comma flushes the last cell. Quotes only toggle and are dropped, so `"a""b",c`
    // gives `ab` and `c`, and an empty line gives one empty cell.
    for (char c : line + ",") {
        if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            cells.push_back(std::exchange(cell, ""));
        else
            cell += c;
    }
    return cells;
}

std::string sha256Of(const std::string& path) {
    std::string out = runCommand("sha256sum '" + path + "'");
    // Keeps the hash, which is everything before the first space.
    return out.substr(0, out.find(' '));
}

int inReadOnlyFolder(const std::string& folder, const std::function<int()>& attempt) {
    chmod(folder.c_str(), 0555);
    int status = -1;
    // Root ignores permission bits, so under root the attempt runs in a child that drops its
    // groups and takes gid and uid 65534.
    if (geteuid() != 0) {
        status = attempt();
    } else {
        pid_t child = fork();
        if (child == 0) {
            if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
                _exit(99);
            _exit(attempt());
        }
        int waited = 0;
        waitpid(child, &waited, 0);
        status = WIFEXITED(waited) ? WEXITSTATUS(waited) : 98;
    }
    chmod(folder.c_str(), 0755);
    return status;
}

bool readOnlyWriteFails(WriterFixture& f, const std::string& path, bool listReadOnly) {
    chmod(path.c_str(), listReadOnly ? 0444 : 0666);
    // Under root the attempt runs in the child, so any changes to `f` stay there and only the
    // status comes back.
    int status = inReadOnlyFolder(f.env.folder(), [&] {
        bool failed = test::writeSortInformation(f).failed;
        const auto& said = f.ui().messages();
        bool advised =
            !listReadOnly ||
            (said.size() == 1 && said[0].text.find("The file is read-only") != std::string::npos);
        // Success requires that the write failed with exactly one message, that the message is an
        // error, and, for a read-only list, that it names the read-only file.
        return failed && said.size() == 1 && said[0].kind == platform::MessageKind::Error && advised
                   ? 0
                   : 1;
    });
    return status == 0;
}

} // namespace quillan::test
