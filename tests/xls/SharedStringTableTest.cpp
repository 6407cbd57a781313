#include "xls/SharedStringTable.h"
#include "tests/xls/XlsTestSupport.h"
#include "xls/Workbook.h"
#include "xls/XlsError.h"
#include "xls/XlsStream.h"

#include <gtest/gtest.h>
#include <random>
#include <sstream>

using namespace xls;
using namespace xls::test;

namespace {

std::string written(const SharedStringTable& table, int maxRecordSize = 8224) {
    std::string out;
    XlsStream stream;
    stream.openWriteToMemory(out, ExcelVersion::Excel40);
    const_cast<SharedStringTable&>(table).setMaxRecordSize(maxRecordSize);
    table.write(stream, table.totalUseCount());
    stream.close();
    return out;
}

void readInto(SharedStringTable& table, std::string bytes) {
    XlsStream stream;
    stream.openReadBytes(std::move(bytes));
    table.read(stream);
}

// A hand-made SST: the header, then the given pieces, each a record of its own (the first an
// SST record, the rest CONTINUE records).
std::string sstRecords(const std::vector<std::string>& pieces) {
    std::string out;
    for (size_t i = 0; i < pieces.size(); ++i)
        out += record(i == 0 ? 0x00FC : 0x003C, pieces[i]);
    return out;
}

std::string text10(int n) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "s%09d", n);
    return buffer;
}

// The reference de-duplication: the first entry, in index order, with the same width and
// the same bytes.
struct LinearTable {
    std::vector<std::pair<bool, std::string>> entries;
    int add(bool wide, const std::string& bytes) {
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].first == wide && entries[i].second == bytes)
                return static_cast<int>(i);
        entries.emplace_back(wide, bytes);
        return static_cast<int>(entries.size()) - 1;
    }
};

} // namespace

TEST(SharedStringTableTest, TenThousandStringsSplitWithinTheRecordSizeAndReadBack) {
    SharedStringTable table;
    for (int i = 0; i < 10000; ++i)
        table.addString(text10(i));
    std::string bytes = written(table);
    std::vector<RawRecord> records = recordsOf(bytes);
    ASSERT_GT(records.size(), 1u);
    EXPECT_EQ(records[0].id, 0x00FC);
    size_t total = 0;
    for (const RawRecord& r : records) {
        EXPECT_LE(r.body.size(), 8224u);
        EXPECT_TRUE(r.id == 0x00FC || r.id == 0x003C);
        total += 4 + r.body.size();
    }
    EXPECT_EQ(total, bytes.size());

    SharedStringTable back;
    readInto(back, bytes);
    ASSERT_EQ(back.count(), 10000u);
    EXPECT_EQ(back.totalUseCount(), 10000u);
    for (int i = 0; i < 10000; ++i)
        ASSERT_EQ(back.getString(i), text10(i));
}

TEST(SharedStringTableTest, RichWideAndPhoneticStringsSurviveEverySplit) {
    // Built by reading, since only files bring runs and phonetic data: mixed widths, runs
    // and phonetic data, written at record sizes that cut them in every place.
    std::string body = dword(7) + dword(4);
    body += word(3) + std::string("\x00"
                                  "abc",
                                  4);
    body += word(2) + std::string("\x09", 1) + word(2) + std::string("\xAC\x20Z\x00", 4) +
            dword(0x00010002) + dword(0x00030004);
    body += word(4) + std::string("\x0C", 1) + word(1) + dword(5) + "rich" + dword(0x11223344) +
            "phone";
    body +=
        word(2) + std::string("\x05", 1) + dword(3) + std::string("\x42\x04\x43\x04", 4) + "xyz";
    SharedStringTable original;
    readInto(original, sstRecords({body}));
    ASSERT_EQ(original.count(), 4u);
    EXPECT_EQ(original.getWideString(1), u"\u20ACZ");
    EXPECT_EQ(original.runs(2).size(), 4u);
    EXPECT_EQ(original.phonetic(2), "phone");

    for (int max : {32, 33, 34, 35, 37, 40, 45, 64}) {
        SCOPED_TRACE(max);
        std::string bytes = written(original, max);
        for (const RawRecord& r : recordsOf(bytes))
            EXPECT_LE(r.body.size(), static_cast<size_t>(max));
        SharedStringTable back;
        readInto(back, bytes);
        ASSERT_EQ(back.count(), original.count());
        for (size_t i = 0; i < back.count(); ++i) {
            EXPECT_EQ(back.entry(i).options, original.entry(i).options);
            EXPECT_EQ(back.chars(i), original.chars(i));
            EXPECT_EQ(back.runs(i), original.runs(i));
            EXPECT_EQ(back.phonetic(i), original.phonetic(i));
        }
    }
}

TEST(SharedStringTableTest, ContinuationPiecesCarryTheirOwnWidth) {
    // A 16-bit string cut by a CONTINUE starts the continuation with option byte 1.
    SharedStringTable table;
    table.addWideString(std::u16string(40, u'\u0416'));
    std::vector<RawRecord> records = recordsOf(written(table, 32));
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records[1].id, 0x003C);
    EXPECT_EQ(records[1].body[0], '\x01');
    EXPECT_EQ(records[0].body.size() % 2, 1u)
        << "8 header bytes + 3 string bytes + whole characters";

    // A 16-bit string whose second piece is 8-bit reads back whole, as 16-bit text.
    SharedStringTable mixed;
    readInto(mixed,
             sstRecords({dword(1) + dword(1) + word(4) + std::string("\x01\x16\x04\x17\x04", 5),
                         std::string("\x00"
                                     "ab",
                                     3)}));
    EXPECT_EQ(mixed.getWideString(0), u"\u0416\u0417ab");
    // And an 8-bit string that goes on in 16 bits becomes 16-bit.
    SharedStringTable widened;
    readInto(widened, sstRecords({dword(1) + dword(1) + word(3) +
                                      std::string("\x00"
                                                  "a",
                                                  2),
                                  std::string(), std::string("\x01\x16\x04\x17\x04", 5)}));
    EXPECT_EQ(widened.getWideString(0), u"a\u0416\u0417");
    EXPECT_TRUE(widened.entry(0).options & SharedStringTable::Wide);
    // A run cut across two records, as an earlier writer of this library left it, reads whole.
    SharedStringTable cut;
    readInto(cut, sstRecords({dword(1) + dword(1) + word(2) + std::string("\x08", 1) + word(1) +
                                  "ab" + word(0),
                              word(5)}));
    EXPECT_EQ(cut.runs(0), word(0) + word(5));
}

TEST(SharedStringTableTest, DamagedTablesRaiseOrKeepWhatIsThere) {
    SharedStringTable table;
    EXPECT_THROW(readInto(table, sstRecords({dword(1) + dword(0x80000000)})), RangeError);

    // A count far above what the records hold keeps the strings there and leaves the stream
    // at the next record.
    XlsStream stream;
    stream.openReadBytes(
        sstRecords({dword(9) + dword(0x7FFFFFFF) + word(1) + std::string("\0x", 2)}) +
        record(0x00FF, "next"));
    table.read(stream);
    EXPECT_EQ(table.count(), 1u);
    RecordHeader header;
    ASSERT_TRUE(stream.readHeader(header));
    EXPECT_EQ(header.id, 0x00FF);

    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> damaged = {
        {"characters past the end",
         sstRecords({dword(1) + dword(1) + word(50) + std::string("\0abc", 4)})},
        {"unknown option byte",
         sstRecords({dword(1) + dword(1) + word(1) + std::string("\x02x", 2)})},
        {"negative phonetic size", sstRecords({dword(1) + dword(1) + word(1) +
                                               std::string("\x04", 1) + dword(0xFFFFFFF0) + "x"})},
        {"phonetic data past the end", sstRecords({dword(1) + dword(1) + word(1) +
                                                   std::string("\x04", 1) + dword(1000000) + "x"})},
        {"runs past the end",
         sstRecords({dword(1) + dword(1) + word(1) + std::string("\x08", 1) + word(5000) + "x"})},
        {"a string cut where no CONTINUE follows",
         sstRecords({dword(1) + dword(1) + word(5) + std::string("\0ab", 3)}) + record(0x00FF, "")},
        {"a character cut in half",
         sstRecords({dword(1) + dword(1) + word(2) + std::string("\x01\x41", 2),
                     std::string("\x01\x00\x42\x00", 4)})},
        {"header cut short", std::string("\xFC\x00\x08\x00\x01", 5)},
        // A count damaged from 3 to 5: the string runs on into the next one's header.
        {"characters going on where another string begins",
         sstRecords({dword(2) + dword(2) + word(5) + std::string("\0abc", 4),
                     word(2) + std::string("\0xy", 3)})},
        {"bytes after the last string counted",
         sstRecords({dword(2) + dword(1) + word(1) + std::string("\0a", 2) + word(1) +
                     std::string("\0b", 2)})},
        {"a CONTINUE record after the last string counted",
         sstRecords({dword(2) + dword(1) + word(1) + std::string("\0a", 2),
                     word(1) + std::string("\0b", 2)})},
    };
    for (Case& c : damaged) {
        SCOPED_TRACE(c.what);
        SharedStringTable t;
        EXPECT_THROW(readInto(t, c.bytes), XlsError);
    }
    SharedStringTable closed; // an empty CONTINUE after the last string holds nothing more
    readInto(closed, sstRecords({dword(1) + dword(1) + word(1) + std::string("\0a", 2), ""}));
    EXPECT_EQ(closed.count(), 1u);
    SharedStringTable missing;
    EXPECT_THROW(missing.addRef(0), XlsError);
    EXPECT_EQ(missing.getString(3), "");
}

TEST(SharedStringTableTest, EqualTextsShareTheFirstEntryAsALinearScanFinds) {
    SharedStringTable table;
    EXPECT_EQ(table.addString("abc"), table.addString("abc"));
    EXPECT_EQ(table.useCount(0), 2);
    EXPECT_EQ(table.totalUseCount(), 2u);
    EXPECT_NE(table.addWideString(u"ab"), table.addWideString(u"ac"));
    EXPECT_NE(table.addString("ab"), table.addWideString(u"ab")) << "8-bit and 16-bit texts differ";

    // Five thousand adds drawn from a small pool, wide and narrow, against the reference scan.
    SharedStringTable big;
    LinearTable reference;
    std::mt19937 random(11);
    for (int i = 0; i < 5000; ++i) {
        int n = static_cast<int>(random() % 1500);
        bool wide = random() % 3 == 0;
        std::string text = "t" + std::to_string(n);
        if (wide) {
            std::u16string wideText(text.begin(), text.end());
            std::string bytes;
            for (char16_t c : wideText)
                bytes += {static_cast<char>(c), '\0'};
            ASSERT_EQ(big.addWideString(wideText), reference.add(true, bytes));
        } else {
            ASSERT_EQ(big.addString(text), reference.add(false, text));
        }
    }
    EXPECT_EQ(big.count(), reference.entries.size());

    // Equal texts read from a file stay apart; an added text finds the first of them.
    SharedStringTable read;
    readInto(read, sstRecords({dword(2) + dword(2) + word(1) + std::string("\0q", 2) + word(1) +
                               std::string("\0q", 2)}));
    EXPECT_EQ(read.count(), 2u);
    EXPECT_EQ(read.addString("q"), 0);
    EXPECT_EQ(read.addRef(1), 1);
    EXPECT_EQ(read.useCount(1), 1);
}

TEST(SharedStringTableTest, TextOutsideLatinOneIsKeptAsUtf16) {
    SharedStringTable table;
    table.addString("ab");
    table.addString("\x80"); // "€" in code page 1252
    EXPECT_FALSE(table.entry(0).options & SharedStringTable::Wide);
    EXPECT_TRUE(table.entry(1).options & SharedStringTable::Wide);
    EXPECT_EQ(table.getString(1), "\x80");
    EXPECT_EQ(table.addString("\x80"), 1);

    ScratchFolder folder;
    std::string path = folder.file("euro.xls");
    std::string sstBytes = written(table);
    std::string cells = record(0x00FD, word(0) + word(0) + word(0) + dword(0)) +
                        record(0x00FD, word(0) + word(1) + word(0) + dword(1));
    XlsStream stream;
    stream.openWrite(path, ExcelVersion::Excel97);
    stream.writeRaw(biff8Book(sstBytes, cells));
    stream.close();
    EXPECT_EQ(runTool("xlrd_cells.py", {path}),
              "0 0 " + utf16Hex(u"ab") + "\n0 1 " + utf16Hex(u"\u20AC") + "\n");
}

TEST(SharedStringTableTest, TablesOfOtherWritersReadAsXlrdReadsThem) {
    REQUIRE_XLS_CORPUS();
    for (const char* name :
         {"calamine/sst_continue.xls", "poi/StringContinueRecords.xls", "poi/29942.xls",
          "exceldatareader/StringContinuationAfterCharacterData.xls",
          "exceldatareader/Test_git_issue_286_SST.xls",
          "exceldatareader/Test_git_issue_467_sst_empty_continue.xls"}) {
        SCOPED_TRACE(name);
        XlsStream stream;
        ASSERT_EQ(stream.openRead(corpusPath(name)), ExcelVersion::Excel97);
        std::string bytes(stream.size(), '\0');
        stream.read(bytes.data(), bytes.size());
        SharedStringTable table;
        for (const RawRecord& r : recordsOf(bytes))
            if (r.id == 0x00FC) {
                stream.seek(static_cast<int64_t>(r.position), SeekOrigin::Begin);
                table.read(stream);
                break;
            }
        std::ostringstream ours;
        ours << table.count() << "\n";
        for (size_t i = 0; i < table.count(); ++i)
            ours << utf16Hex(table.getWideString(static_cast<int32_t>(i))) << "\n";
        EXPECT_EQ(ours.str(), runTool("sst_strings.py", {corpusPath(name)}));
    }
}

TEST(SharedStringTableTest, MalformedTablesOfTheCorpusReadOrFailCleanly) {
    REQUIRE_XLS_CORPUS();
    std::vector<std::string> files = {corpusPath("calamine/gh548_incorrect_sst_unique_count.xls")};
    for (const std::string& path : corpusFiles("exceldatareader/corrupt"))
        if (path.find("sst") != std::string::npos)
            files.push_back(path);
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        XlsStream stream;
        stream.openRead(path);
        std::string bytes(stream.size(), '\0');
        stream.read(bytes.data(), bytes.size());
        for (const RawRecord& r : recordsOf(bytes)) {
            if (r.id != 0x00FC)
                continue;
            stream.seek(static_cast<int64_t>(r.position), SeekOrigin::Begin);
            SharedStringTable table;
            try {
                table.read(stream);
            } catch (const XlsError&) {
            }
            for (size_t i = 0; i < table.count(); ++i)
                table.getString(static_cast<int32_t>(i));
        }
    }
}

// A file's header may count up to 2^32 - 1 uses; adding texts past 2^31 must not overflow a
// signed count. What a write puts in the header is the count it is given: the cells that use
// the strings.
TEST(SharedStringTableTest, TheHeaderCountsWhatItIsGivenAndALargeCountReadDoesNotOverflow) {
    SharedStringTable table;
    readInto(table, sstRecords({dword(0x7FFFFFFF) + dword(1) + word(1) + std::string("\0q", 2)}));
    EXPECT_EQ(table.totalUseCount(), 0x7FFFFFFFu);
    table.addString("r");
    table.addString("q");
    EXPECT_EQ(table.totalUseCount(), 0x80000001u);
    std::string out;
    XlsStream stream;
    stream.openWriteToMemory(out, ExcelVersion::Excel40);
    table.write(stream, 3);
    stream.close();
    std::vector<RawRecord> records = recordsOf(out);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].body.substr(0, 8), dword(3) + dword(2));
}

namespace {

constexpr size_t MaxRecord = 8224;
// The fonts a test workbook adds to the five of a new one: a run in them is bold or italic.
constexpr uint16_t BoldFont = 5;
constexpr uint16_t ItalicFont = 6;

// A string as a file's table holds it.
struct FileString {
    std::u16string text;
    bool wide = false;
    std::vector<std::pair<uint16_t, uint16_t>> runs; // first character, font
    std::string phonetic;
};

std::string bytesOf(const FileString& s) {
    std::string out = word(static_cast<uint16_t>(s.text.size()));
    out += static_cast<char>((s.wide ? 0x01 : 0) | (s.phonetic.empty() ? 0 : 0x04) |
                             (s.runs.empty() ? 0 : 0x08));
    if (!s.runs.empty())
        out += word(static_cast<uint16_t>(s.runs.size()));
    if (!s.phonetic.empty())
        out += dword(static_cast<uint32_t>(s.phonetic.size()));
    for (char16_t c : s.text)
        out += s.wide ? word(c) : std::string(1, static_cast<char>(c));
    for (auto [first, font] : s.runs)
        out += word(first) + word(font);
    return out + s.phonetic;
}

// The strings as read from a file that holds each in a record of its own.
SharedStringTable tableOf(const std::vector<FileString>& strings) {
    std::vector<std::string> pieces;
    for (const FileString& s : strings)
        pieces.push_back(bytesOf(s));
    pieces.front().insert(0, dword(0) + dword(static_cast<uint32_t>(strings.size())));
    SharedStringTable table;
    readInto(table, sstRecords(pieces));
    return table;
}

FileString filler(size_t length) {
    FileString s;
    s.text.assign(length, u'-');
    return s;
}

std::vector<SharedStringTable::Place> placesOf(const SharedStringTable& table) {
    std::string out;
    XlsStream stream;
    stream.openWriteToMemory(out, ExcelVersion::Excel40);
    std::vector<SharedStringTable::Place> places;
    table.write(stream, 0, &places);
    stream.close();
    return places;
}

size_t roomAt(const SharedStringTable::Place& place) {
    return MaxRecord - (place.inRecord - 4);
}

// The room left in a record after the string, begun where its record had `room` bytes left.
size_t roomAfter(const FileString& string, size_t room) {
    return roomAt(placesOf(tableOf({filler(MaxRecord - 8 - 3 - room), string, filler(1)}))[2]);
}

struct Shape {
    bool wide;
    size_t chars, runs, phonetic;
    size_t bytes() const {
        return 3 + (runs ? 2 : 0) + (phonetic ? 4 : 0) + chars * (wide ? 2 : 1) + 4 * runs +
               phonetic;
    }
};

// A string of the shape whose characters tell it from the others: runs bold, plain and
// italic in turn, phonetic data as a file keeps it.
FileString stringOf(const Shape& shape, size_t number) {
    FileString s;
    s.wide = shape.wide;
    for (size_t i = 0; i < shape.chars; ++i)
        s.text += static_cast<char16_t>(shape.wide && i % 2 ? u'\u0410' + (number + i) % 32
                                                            : u'a' + (number + i) % 26);
    const uint16_t fonts[] = {BoldFont, 0, ItalicFont};
    for (size_t j = 0; j < shape.runs; ++j)
        s.runs.emplace_back(static_cast<uint16_t>(j * shape.chars / shape.runs), fonts[j % 3]);
    if (shape.phonetic)
        s.phonetic = word(1) + word(static_cast<uint16_t>(shape.phonetic - 4)) +
                     std::string(shape.phonetic - 4, '\0');
    return s;
}

// The lines peer_texts.py prints for the strings, each in a cell of column A, as both readers
// read them.
std::string peerLines(const std::vector<FileString>& strings) {
    std::string lines;
    for (const char* reader : {"xlrd", "gnumeric"})
        for (size_t row = 0; row < strings.size(); ++row) {
            const FileString& s = strings[row];
            std::vector<char> marks(s.text.size(), ' ');
            for (size_t j = 0; j < s.runs.size(); ++j) {
                size_t end = j + 1 < s.runs.size() ? s.runs[j + 1].first : s.text.size();
                char mark = s.runs[j].second == BoldFont     ? 'b'
                            : s.runs[j].second == ItalicFont ? 'i'
                                                             : ' ';
                std::fill(marks.begin() + s.runs[j].first, marks.begin() + end, mark);
            }
            std::string stretches;
            for (size_t start = 0, at = 1; at <= marks.size(); ++at)
                if (at == marks.size() || marks[at] != marks[start]) {
                    if (marks[start] != ' ')
                        stretches += (stretches.empty() ? "" : ",") + std::to_string(start) + "-" +
                                     std::to_string(at) + ":" + marks[start];
                    start = at;
                }
            lines += std::string(reader) + " " + std::to_string(row) + " 0 " + utf16Hex(s.text) +
                     " " + stretches + "\n";
        }
    return lines;
}

// A new Excel 97 workbook whose shared strings are the table, each named by a cell of
// column A, written to a file.
std::string workbookOf(const SharedStringTable& table, const std::string& path) {
    Workbook book;
    book.setVersion(ExcelVersion::Excel97);
    book.fonts().add().style = XFont::Bold;
    book.fonts().add().style = XFont::Italic;
    book.sheets().strings() = table;
    for (size_t row = 0; row < table.count(); ++row)
        book.sheets().item(0).setStringIndex(0, static_cast<int>(row), static_cast<int32_t>(row),
                                             -1);
    std::string file;
    book.writeToStream(file);
    writeFile(path, file);
    return file;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The first lines that differ, each cut short (a filler's is long); empty when none does.
std::string differingLines(const std::string& actual, const std::string& expected) {
    std::vector<std::string> got = linesOf(actual), wanted = linesOf(expected);
    std::string report;
    for (size_t i = 0, shown = 0; i < std::max(got.size(), wanted.size()) && shown < 4; ++i) {
        std::string a = i < got.size() ? got[i] : "(none)";
        std::string b = i < wanted.size() ? wanted[i] : "(none)";
        if (a != b) {
            report += "read:     " + a.substr(0, 160) + "\nexpected: " + b.substr(0, 160) + "\n";
            ++shown;
        }
    }
    return report;
}

uint32_t dwordAt(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    return value;
}

// Every bucket of the EXTSST names the stream position of its first string's header and its
// offset in the SST or CONTINUE record that holds it.
void expectExtSstFinds(const std::string& stream, const std::vector<FileString>& strings) {
    std::vector<RawRecord> records = recordsOf(stream);
    std::vector<std::string> ext = bodiesOf(records, 0x00FF);
    ASSERT_EQ(ext.size(), 1u);
    size_t perBucket = dwordAt(ext[0] + "\0\0", 0) & 0xFFFF;
    ASSERT_GE(perBucket, 8u);
    size_t buckets = (ext[0].size() - 2) / 8;
    EXPECT_EQ(buckets, (strings.size() + perBucket - 1) / perBucket);
    for (size_t b = 0; b < buckets; ++b) {
        SCOPED_TRACE(b);
        uint32_t at = dwordAt(ext[0], 2 + 8 * b);
        size_t inRecord = dwordAt(ext[0], 6 + 8 * b) & 0xFFFF;
        EXPECT_EQ(stream.substr(at, 3), bytesOf(strings[b * perBucket]).substr(0, 3));
        auto holder = std::find_if(records.begin(), records.end(), [&](const RawRecord& r) {
            return r.position < at && at < r.position + 4 + r.body.size();
        });
        ASSERT_NE(holder, records.end());
        EXPECT_TRUE(holder->id == 0x00FC || holder->id == 0x003C);
        EXPECT_EQ(at - holder->position, inRecord);
    }
}

} // namespace

// Strings of every kind (8-bit and 16-bit, with and without runs and phonetic data) begun at
// every distance from a record's end that cuts their header, characters, runs or phonetic
// data, written into a workbook: xlrd and gnumeric read every text with its bold and italic
// where they were, and so does this library, phonetic data included. The same workbook with
// one run cut across two records, as a writer that splits runs makes it, reads otherwise.
TEST(SharedStringTableTest, StringsCutAtEveryPlaceOfARecordEndReadWholeInOtherReaders) {
    const Shape shapes[] = {{false, 24, 0, 0}, {true, 12, 0, 0},   {false, 10, 3, 0},
                            {true, 6, 3, 0},   {false, 10, 0, 12}, {true, 6, 0, 12},
                            {false, 8, 2, 12}, {true, 6, 2, 12}};
    std::vector<FileString> strings;
    std::vector<std::pair<size_t, size_t>> probes; // string, room at its start
    size_t room = MaxRecord - 8;
    for (const Shape& shape : shapes)
        for (size_t distance = 10; distance <= shape.bytes() + 2; ++distance) {
            FileString probe = stringOf(shape, probes.size());
            if (room <= 15)
                room = MaxRecord;      // the next string begins a record
            if (room < distance + 4) { // no room for a filler of one character at least
                strings.push_back(filler(room - 3));
                room = MaxRecord;
            }
            strings.push_back(filler(room - 3 - distance));
            probes.emplace_back(strings.size(), distance);
            strings.push_back(probe);
            room = roomAfter(probe, distance);
        }
    SharedStringTable table = tableOf(strings);
    std::vector<SharedStringTable::Place> places = placesOf(table);
    for (auto [index, distance] : probes)
        ASSERT_EQ(roomAt(places[index - 1]) - 3 - strings[index - 1].text.size(), distance)
            << "the string before probe " << index << " ends where the probe is meant to begin";

    ScratchFolder folder;
    std::string path = folder.file("cut.xls");
    std::string file = workbookOf(table, path);
    EXPECT_EQ(differingLines(runTool("peer_texts.py", {path}), peerLines(strings)), "");
    expectExtSstFinds(workbookStream(file), strings);
    Workbook back;
    back.readBytes(file);
    for (size_t row = 0; row < strings.size(); ++row) {
        size_t index = static_cast<size_t>(back.sheets().item(0).getCell(0, row)->sstIndex());
        ASSERT_EQ(back.sheets().strings().chars(index), table.chars(row)) << row;
        ASSERT_EQ(back.sheets().strings().runs(index), table.runs(row)) << row;
        ASSERT_EQ(back.sheets().strings().phonetic(index), table.phonetic(row)) << row;
    }

    // The control: a run whose record has 2 bytes left for it, moved into that record's end.
    const Shape rich = {false, 10, 3, 0};
    std::vector<FileString> cut = {filler(MaxRecord - 8 - 3 - 17), stringOf(rich, 0), filler(1)};
    std::string stream = workbookStream(workbookOf(tableOf(cut), path));
    std::vector<RawRecord> records = recordsOf(stream);
    auto sst = std::find_if(records.begin(), records.end(),
                            [](const RawRecord& r) { return r.id == 0x00FC; });
    ASSERT_EQ(sst->body.size(), MaxRecord - 2);
    ASSERT_EQ(sst[1].id, 0x003C);
    stream.replace(sst->position, 8 + sst->body.size() + sst[1].body.size(),
                   record(0x00FC, sst->body + sst[1].body.substr(0, 2)) +
                       record(0x003C, sst[1].body.substr(2)));
    writeFile(path, compoundFile(stream));
    EXPECT_NE(differingLines(runTool("peer_texts.py", {path}), peerLines(cut)), "");
}
