// Prints the first sheet of a workbook as the program reads it as a mailing list: the
// version on the first line, then every row with its fields joined by tabs (a heading row's
// names, then the records), each field as the list input has it (its bytes in the ANSI code page;
// tab, CR, LF and backslash written as \t, \r, \n and \\). Exit status 1, with the library's
// message, when the file cannot be read.

#include "listio/ExcelListSource.h"
#include "listio/HeadingRecord.h"
#include "xls/Workbook.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

std::string escaped(const std::string& field) {
    std::string out;
    for (char c : field) {
        switch (c) {
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: xlslist WORKBOOK\n");
        return 2;
    }
    try {
        xls::Workbook book;
        book.setFilename(argv[1]);
        book.read();
        xls::Sheet& sheet = book.sheets().item(0);
        const int fields = sheet.lastCol + 1;
        quillan::ExcelListSource source(sheet, fields);
        source.setHeadingRow(quillan::whatTheFirstRowIs(source.leadingRows(), fields, false).row ==
                             quillan::FirstRow::Heading);
        std::printf("%d\n", static_cast<int>(book.version()));
        auto print = [](const std::vector<std::string>& fieldTexts) {
            std::string line;
            for (size_t c = 0; c < fieldTexts.size(); ++c)
                line += (c ? "\t" : "") + escaped(fieldTexts[c]);
            std::printf("%s\n", line.c_str());
        };
        if (source.hasHeadingRow())
            print(source.fieldNames());
        quillan::ListRecord record;
        for (long k = 1; source.read(k, fields, record); ++k)
            print(record.fields);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
