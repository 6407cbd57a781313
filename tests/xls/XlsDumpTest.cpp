// The dump tool prints what the library reads: texts as long as a cell holds, whatever their
// characters, come out whole.

#include "tests/xls/Json.h"
#include "tests/xls/XlsTestSupport.h"
#include "xls/Workbook.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>

using namespace xls;
using namespace xls::test;

namespace {

// Turns UTF-16 into UTF-8 to match the dump's text. A high surrogate with a unit after it joins
// that unit into one code point: D83D DE00 gives 0x1F600, written as the four bytes F0 9F 98 80.
std::string utf8(std::u16string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size())
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
        } else if (c < 0x10000) {
            out +=
                {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                 static_cast<char>(0x80 | (c & 0x3F))};
        } else {
            out +=
                {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
                 static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
        }
    }
    return out;
}

std::string dumpOf(const std::string& path) {
    // Runs the dump tool through the shell with the path in single quotes. If the process cannot
    // be started, the result is an empty string.
    FILE* pipe = popen((std::string(QUILLAN_XLSDUMP) + " '" + path + "'").c_str(), "r");
    if (!pipe)
        return {};
    std::string out;
    std::array<char, 65536> buffer{};
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        out.append(buffer.data(), n);
    // The tool's exit status must be 0. On failure the output is still returned, and its first 300
    // characters go into the failure message.
    EXPECT_EQ(pclose(pipe), 0) << out.substr(0, 300);
    return out;
}

} // namespace

// Every character a cell's text can hold, the longest such texts among them: control
// characters (six bytes each in the dump), quotes, characters beyond the first 65,536.
TEST(XlsDumpTest, TextsOfTheMostCharactersACellHoldsArePrintedWhole) {
    // Eight UTF-16 units per copy: a letter, a quote, a backslash, control 0x01, two characters
    // from the Basic Multilingual Plane, and one surrogate pair.
    const std::u16string pattern = u"a\"\\\x01\x00E9\x4E2D\xD83D\xDE00";
    std::u16string longest;
    // Only whole copies are added, so no pair is split: 8191 copies fill 65528 of the 65535 units.
    while (longest.size() + pattern.size() <= 0xFFFF)
        longest += pattern;
    // The last 7 units are control 0x1F, which the dump prints as six bytes each, to reach exactly
    // 0xFFFF.
    longest += std::u16string(0xFFFF - longest.size(), u'\x1F');
    ScratchFolder folder;
    const std::string path = folder.file("long.xls");
    {
        Workbook book;
        book.setVersion(ExcelVersion::Excel97);
        book.sheets().item(0).setWideString(0, 0, longest, -1);
        book.sheets().item(0).setString(0, 1, std::string(50000, 'x'), -1);
        book.setFilename(path);
        book.write();
    }
    Workbook read;
    read.setFilename(path);
    read.read();
    Sheet& sheet = read.sheets().item(0);
    // The dump is compared with what the library reads back, not with what was written.
    const std::u16string asRead =
        read.sheets().strings().getWideString(sheet.getCell(0, 0)->sstIndex());
    ASSERT_EQ(asRead.size(), 0xFFFFu);

    Json dump = Json::parse(dumpOf(path));
    // Each cell entry is [row, col, kind, value], so index 3 holds the text.
    const Json& cells = dump["sheets"][0]["cells"];
    ASSERT_EQ(cells.array.size(), 2u);
    EXPECT_EQ(cells[0][3].string, utf8(asRead));
    EXPECT_EQ(cells[1][3].string, std::string(50000, 'x'));
}
