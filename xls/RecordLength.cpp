#include "xls/RecordLength.h"

#include "xls/FormulaDecoder.h"
#include "xls/RecordId.h"

#include <algorithm>
#include <array>

namespace xls {

namespace {

constexpr uint16_t ObjProtect = 0x0063;
constexpr uint16_t ToolbarHdr = 0x00BF;
constexpr uint16_t ToolbarEnd = 0x00C0;
constexpr uint16_t ScenProtect = 0x00DD;
constexpr uint16_t Excel9File = 0x01C0;
// Records Excel 2007 and later add to a workbook of Excel 97, each behind a head of 12 bytes.
constexpr uint16_t SheetExt = 0x0862;
constexpr uint16_t BookExt = 0x0863;
constexpr uint16_t Compat12 = 0x088C;
constexpr uint16_t XfExt = 0x087D;
constexpr uint16_t TableStyles = 0x088E;
constexpr uint16_t StyleExt = 0x0892;
constexpr uint16_t HeaderFooter = 0x089C;
constexpr uint16_t PageLayoutView = 0x088B;
constexpr size_t FutureHead = 12;
constexpr uint16_t BuiltInStyle = 0x8000;
constexpr size_t RowsOfABlock = 32;

// The lengths a record's content gives it: the one it makes, or one of the few writers are
// known to give it too; or at most `size` where the content only bounds it.
struct Length {
    size_t size = 0;
    std::array<size_t, 2> others{};
    size_t otherCount = 0;
    bool atMost = false;

    static Length exactly(size_t size) { return {size}; }
    static Length either(size_t size, size_t other) { return {size, {other}, 1}; }
    static Length anyOf(size_t size, size_t other, size_t third) {
        return {size, {other, third}, 2};
    }
    static Length atMostOf(size_t size) { return {size, {}, 0, true}; }

    bool allows(size_t length) const {
        if (atMost)
            return length <= size;
        return length == size || std::find(others.begin(), others.begin() + otherCount, length) !=
                                     others.begin() + otherCount;
    }
};

// One record's body, read in its version.
class Content {
public:
    Content(const RecordCursor& body, ExcelVersion version)
        : b(body), biff8(version >= ExcelVersion::Excel97) {}

    // A text of count characters in Excel 97's form, whose option byte stands at optionAt.
    size_t chars8(size_t count, size_t optionAt) const {
        return (b.u8(optionAt) & 0x01) ? 2 * count : count;
    }
    // Whether the 8-bit text of count characters at textAt may take two bytes a character:
    // its count is of characters where its first bytes hold a lead byte of a double-byte
    // code page, whatever code page the file names.
    bool mayBeDoubleByte(size_t textAt, size_t count) const {
        for (size_t i = 0; i < count && textAt + i < b.size(); ++i)
            if (b.u8(textAt + i) >= 0x81)
                return true;
        return false;
    }
    // fixed bytes and an 8-bit text of count characters of an older file, at textAt.
    Length text5(size_t fixed, size_t textAt, size_t count) const {
        if (mayBeDoubleByte(textAt, count))
            return Length::atMostOf(fixed + 2 * count);
        return Length::exactly(fixed + count);
    }
    // A text counted at countAt, in 16 bits and followed by its option byte in Excel 97, in 8
    // bits before; fixed8 and fixed5 are the record's bytes but the characters.
    // An empty text of Excel 97 comes with or without its option byte.
    Length counted(size_t fixed8, size_t fixed5, size_t countAt) const {
        if (biff8 && b.u16(countAt) == 0)
            return Length::either(fixed8, fixed8 - 1);
        if (biff8)
            return Length::exactly(fixed8 + chars8(b.u16(countAt), countAt + 2));
        return text5(fixed5, countAt + 1, b.u8(countAt));
    }

    const RecordCursor& b;
    bool biff8;
};

bool isCharacters(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<uint8_t>(c) >= 0x20; });
}

std::optional<Length> fontLength(const Content& c) {
    if (c.biff8)
        return Length::exactly(16 + c.chars8(c.b.u8(14), 15));
    return c.text5(15, 15, c.b.u8(14));
}

// Some writer leaves a format's count at 0 and its text behind it, or counts one character
// more than it wrote: a format is only bounded by its text, and not at all without a count.
// A count that fell short leaves the rest of an 8-bit text behind the counted one: two or
// more bytes there that are all characters are no records the format took for its own (the
// high byte of a record's id is a control code), and the format is read as its count says.
std::optional<Length> formatLength(const Content& c) {
    if ((c.biff8 ? c.b.u16(2) : c.b.u8(2)) == 0)
        return std::nullopt;
    Length text = c.counted(5, 3, 2);
    text.atMost = true;
    bool wide = c.biff8 && (c.b.u8(4) & 0x01);
    if (!wide && c.b.size() > text.size + 1 && isCharacters(c.b.data().substr(text.size)))
        return std::nullopt;
    return text;
}

std::optional<Length> styleLength(const Content& c) {
    if (c.b.u16(0) & BuiltInStyle)
        return Length::exactly(4);
    return c.counted(5, 3, 2);
}

std::optional<Length> headerLength(const Content& c) {
    if (c.b.size() == 0)
        return std::nullopt;
    return c.counted(3, 1, 0);
}

// Excel 97 counts the sheets it names; an older file names one, whose encoded text some
// writers count with its leading type byte and others without.
std::optional<Length> externSheetLength(const Content& c) {
    if (c.biff8)
        return Length::exactly(2 + 6 * size_t{c.b.u16(0)});
    size_t count = c.b.u8(0);
    if (c.mayBeDoubleByte(1, count + 1))
        return Length::atMostOf(2 + 2 * count);
    return Length::either(1 + count, 2 + count);
}

std::optional<Length> pageBreaksLength(const Content& c) {
    return Length::exactly(2 + (c.biff8 ? 6 : 2) * size_t{c.b.u16(0)});
}

std::optional<Length> codeNameLength(const Content& c) {
    size_t count = c.b.u16(0);
    if (c.biff8)
        return Length::exactly(3 + c.chars8(count, 2));
    return Length::either(3 + count, 2 + count); // with or without an option byte
}

// A text cell of Excel 97 (LABEL) may end with a terminating zero character; one of an
// older file may go on in CONTINUE records, and is then shorter.
std::optional<Length> labelLength(const Content& c) {
    size_t count = c.b.u16(6);
    if (c.biff8)
        return Length::atMostOf(9 + c.chars8(count + 1, 8));
    return Length::atMostOf(8 + (c.mayBeDoubleByte(8, count) ? 2 * count : count));
}

// The text, then its runs: Excel 97's of 4 bytes with a 16-bit count, an older file's of 2
// bytes with an 8-bit count. In a double-byte code page the runs are found by their count,
// not by the text's; an older file's text too long for its record goes on in CONTINUE
// records.
std::optional<Length> richLabelLength(const Content& c) {
    size_t count = c.b.u16(6);
    if (c.biff8) {
        size_t runsAt = 9 + c.chars8(count, 8);
        return Length::exactly(runsAt + 2 + 4 * size_t{c.b.u16(runsAt)});
    }
    if (c.mayBeDoubleByte(8, count))
        return Length::atMostOf(8 + 2 * count + 1 + 2 * 0xFF);
    if (c.b.size() < 8 + count)
        return std::nullopt; // the text goes on in CONTINUE records, and its runs with it
    return Length::exactly(8 + count + 1 + 2 * size_t{c.b.u8(8 + count)});
}

// A formula's text result: what is not in the record goes on in CONTINUE records.
std::optional<Length> stringLength(const Content& c) {
    size_t count = c.b.u16(0);
    if (c.biff8)
        return Length::atMostOf(3 + c.chars8(count, 2));
    return Length::atMostOf(2 + (c.mayBeDoubleByte(2, count) ? 2 * count : count));
}

// The name, its tokens with the data they carry, and its four texts (menu, description,
// help, status bar), whose counts stand at 10 to 13.
std::optional<Length> nameLength(const Content& c, ExcelVersion version) {
    size_t count = c.b.u8(3);
    size_t tokensAt = 14 + (c.biff8 ? 1 + c.chars8(count, 14) : count);
    size_t tokenLength = c.b.u16(4);
    if (c.b.size() < tokensAt + tokenLength)
        return std::nullopt; // too short: its reading says so
    std::string_view body = c.b.data();
    std::optional<size_t> data = formulaDataLength(version, body.substr(tokensAt, tokenLength),
                                                   body.substr(tokensAt + tokenLength));
    if (!data)
        return std::nullopt;
    size_t size = tokensAt + tokenLength + *data;
    for (size_t i = 10; i < 14; ++i) {
        size_t texts = c.b.u8(i);
        if (texts > 0)
            size += c.biff8 ? 1 + c.chars8(texts, size) : texts;
    }
    return Length::exactly(size);
}

// A text box's text and runs follow in CONTINUE records; behind its fixed part stands the
// formula of a linked text, counted.
std::optional<Length> textObjectLength(const Content& c) {
    if (!c.biff8)
        return std::nullopt;
    return Length::exactly(18 + size_t{c.b.u16(16)});
}

// The printer's settings as the system keeps them: their fixed part counts itself and the
// driver's part; what the record cannot hold goes on in CONTINUE records.
std::optional<Length> printerSettingsLength(const Content& c) {
    constexpr size_t SizesAt = 2 + 68; // behind the environment word and the device's name
    if (!c.biff8 || c.b.size() < SizesAt + 4)
        return std::nullopt;
    return Length::atMostOf(2 + size_t{c.b.u16(SizesAt)} + c.b.u16(SizesAt + 2));
}

// The selected ranges, each of 6 bytes; one writer adds 2 bytes.
std::optional<Length> selectionLength(const Content& c) {
    size_t size = 9 + 6 * size_t{c.b.u16(7)};
    return Length::either(size, size + 2);
}

// A note's text in an older file, which goes on in NOTE records of its own when long; in
// Excel 97 the author's name, with a byte or two of padding.
std::optional<Length> noteLength(const Content& c) {
    if (!c.biff8)
        return Length::atMostOf(6 + size_t{c.b.u16(4)});
    return Length::atMostOf(11 + c.chars8(c.b.u16(8), 10) + 2);
}

// A run of properties, each with its size in its second 16 bits (at least its 4-byte head).
size_t propertiesEnd(const Content& c, size_t at, size_t count) {
    for (size_t i = 0; i < count && at < c.b.size(); ++i)
        at += std::max<size_t>(c.b.u16(at + 2), 4);
    return at;
}

// The records of later versions whose content tells their length.
std::optional<Length> futureLength(uint16_t id, const Content& c) {
    if (!c.biff8)
        return std::nullopt;
    switch (id) {
    case SheetExt:
    case BookExt:
        return Length::exactly(c.b.u32(FutureHead)); // they count their own bytes
    case Compat12:
    case PageLayoutView:
        return Length::exactly(FutureHead + 4);
    case XfExt:
        return Length::exactly(propertiesEnd(c, FutureHead + 8, c.b.u16(FutureHead + 6)));
    case TableStyles:
        return Length::exactly(FutureHead + 8 +
                               2 * (size_t{c.b.u16(FutureHead + 4)} + c.b.u16(FutureHead + 6)));
    case StyleExt: {
        size_t propertiesAt = FutureHead + 6 + 2 * size_t{c.b.u16(FutureHead + 4)} + 4;
        return Length::exactly(propertiesEnd(c, propertiesAt, c.b.u16(propertiesAt - 2)));
    }
    case HeaderFooter: {
        size_t size = FutureHead + 26;
        for (size_t i = 0; i < 4; ++i)
            if (size_t count = c.b.u16(FutureHead + 18 + 2 * i))
                size += 1 + c.chars8(count, size);
        return Length::exactly(size);
    }
    default:
        return std::nullopt;
    }
}

// The row blocks of the rows it spans; some writers count one block more.
std::optional<Length> indexLength(const Content& c) {
    size_t head = c.biff8 ? 16 : 12;
    uint32_t first = c.biff8 ? c.b.u32(4) : c.b.u16(4);
    uint32_t after = c.biff8 ? c.b.u32(8) : c.b.u16(6);
    size_t blocks = after > first ? (size_t{after} - first + RowsOfABlock - 1) / RowsOfABlock : 0;
    return Length::either(head + 4 * blocks, head + 4 * (blocks + 1));
}

std::optional<Length> fixedLength(uint16_t id, const Content& c) {
    switch (id) {
    case record::WriteAccess:
        // Older files pad the user's name to 31, 32 or 112 bytes.
        return c.biff8 ? Length::exactly(112) : Length::anyOf(32, 31, 112);
    case record::InterfaceHdr:
    case record::InterfaceEnd:
        return Length::either(0, 2);
    case ToolbarHdr:
    case ToolbarEnd:
        return Length::exactly(0);
    case record::Pane:
        return Length::exactly(10);
    case record::Scl:
        return Length::exactly(4);
    case ObjProtect:
    case ScenProtect:
        return Length::exactly(2);
    case Excel9File:
        return Length::exactly(0);
    default:
        return std::nullopt;
    }
}

std::optional<Length> lengthOf(uint16_t id, const Content& c, ExcelVersion version) {
    switch (id) {
    case record::Font:
        return fontLength(c);
    case record::Format:
        return formatLength(c);
    case record::Style:
        return styleLength(c);
    case record::BoundSheet:
        return c.biff8 ? Length::exactly(8 + c.chars8(c.b.u8(6), 7)) : c.text5(7, 7, c.b.u8(6));
    case record::Header:
    case record::Footer:
        return headerLength(c);
    case record::ExternSheet:
        return externSheetLength(c);
    case record::Palette:
        return Length::exactly(2 + 4 * size_t{c.b.u16(0)});
    case record::HorizontalPageBreaks:
    case record::VerticalPageBreaks:
        return pageBreaksLength(c);
    case record::MergedCells:
        return Length::exactly(2 + 8 * size_t{c.b.u16(0)});
    case record::CodeName:
        return codeNameLength(c);
    case record::Label:
        return labelLength(c);
    case record::RString:
        return richLabelLength(c);
    case record::String:
        return stringLength(c);
    case record::Name:
        return nameLength(c, version);
    case record::Index:
        return indexLength(c);
    case record::Selection:
        return selectionLength(c);
    case record::Note:
        return noteLength(c);
    case record::Txo:
        return textObjectLength(c);
    case record::Pls:
        return printerSettingsLength(c);
    default:
        if (std::optional<Length> length = futureLength(id, c))
            return length;
        return fixedLength(id, c);
    }
}

} // namespace

std::optional<std::string> recordLengthFault(uint16_t id, const RecordCursor& body,
                                             ExcelVersion version) {
    if (version < ExcelVersion::Excel50)
        return std::nullopt;
    Content content(body, version);
    std::optional<Length> length = lengthOf(id, content, version);
    if (!length || length->allows(body.size()))
        return std::nullopt;
    std::string size = "it is " + std::to_string(body.size()) + " bytes long";
    if (length->atMost)
        return size + ", longer than the " + std::to_string(length->size) +
               " bytes its content makes";
    return size + " where its content makes " + std::to_string(length->size);
}

} // namespace xls
