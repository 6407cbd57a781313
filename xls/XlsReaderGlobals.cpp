// The reader's workbook records: the sheet directory, fonts, number formats, cell formats,
// palette, styles, settings, the shared strings and the name and link tables.

#include "platform/text/WindowsCodePage.h"
#include "xls/RecordId.h"
#include "xls/Workbook.h"
#include "xls/XlsError.h"
#include "xls/XlsReader.h"
#include "xls/XlsUtils.h"

#include <algorithm>

namespace xls {

namespace {

// onFont compares the font count with this after each add: when records 1 to 4 have filled indices
// 0 to 3, the count is 4, an empty font takes index 4, and the fifth record lands at index 5.
constexpr size_t DefaultFontsBeforePlaceholder = 4;
// onPalette reads at most this many colours and writes them from index PaletteOffset on, so a full
// palette fills indices 8 to 63.
constexpr size_t PaletteEntries = 56;
constexpr size_t PaletteOffset = 8;

// Blanks and control characters off both ends.
std::string trimmedText(std::string_view text) {
    // Every byte at or below 0x20 counts as blank, control characters included, while bytes above
    // 0x7F are kept because of the cast to uint8_t. Example: "  Ann\r\n" gives "Ann"; text made
    // only of blanks gives an empty string, because end stops at start.
    size_t start = 0;
    while (start < text.size() && static_cast<uint8_t>(text[start]) <= ' ')
        ++start;
    size_t end = text.size();
    while (end > start && static_cast<uint8_t>(text[end - 1]) <= ' ')
        --end;
    return std::string(text.substr(start, end - start));
}

} // namespace

// Returns true for each record id it handles and false for any other, so the caller can pass the
// record on. value is the body's first word, which most cases read; FilePass aborts the whole read
// by throwing.
bool XlsReader::onGlobalRecord() {
    const RecordCursor& b = body_;
    uint16_t value = b.u16(0);
    OptionsDialog& options = book_.optionsDialog();
    switch (header_.id) {
    case record::BoundSheet:
        onBoundSheet();
        break;
    case record::Font:
    case record::Font3:
        onFont();
        break;
    case record::Format:
        onFormat();
        break;
    case record::Format2:
        // Only Excel 3.0 and older files take this record: a length byte at 0 and the text at 1,
        // appended in order without an index.
        if (version_ <= ExcelVersion::Excel30)
            book_.formats().addNumberFormat(text8(1, body_.u8(0)));
        break;
    case record::Xf:
    case record::Xf2:
    case record::Xf3:
    case record::Xf4:
        onXf();
        break;
    case record::Ixfe2:
        ixfe_ = value;
        break;
    case record::Palette:
        onPalette();
        break;
    case record::Style:
        // Only records whose first word has its top bit set are kept, and then with their whole
        // body.
        if (value & 0x8000)
            book_.styles().addStyle(b.data());
        break;
    case record::CodePage:
        // The code page is always stored on the workbook, but a decoder is built from it only
        // before BIFF8; BIFF8 strings carry their own width flag instead.
        book_.setCodepage(value);
        if (!biff8())
            codePage_ = std::make_unique<platform::WindowsCodePage>(value);
        break;
    case record::DateMode:
        book_.date1904 = value == 1;
        break;
    case record::Backup:
        book_.backup = value != 0;
        break;
    case record::Window1: {
        WorkbookData& window = book_.window();
        window.left = b.u16(0);
        window.top = b.u16(2);
        window.width = b.u16(4);
        window.height = b.u16(6);
        // The option word is split by the NamedOptions mask, so that bits outside it are kept as
        // read in otherOptions.
        window.options = static_cast<uint8_t>(b.u16(8) & WorkbookData::NamedOptions);
        window.otherOptions = static_cast<uint16_t>(b.u16(8) & ~WorkbookData::NamedOptions);
        // With a body under 18 bytes the tab fields keep whatever values they held before.
        if (b.size() < 18)
            break; // the short form of older files ends with the options
        window.selectedTab = b.u16(10);
        window.firstVisibleTab = b.u16(12);
        window.selectedTabCount = b.u16(14);
        window.tabRatio = b.u16(16);
        break;
    }
    case record::WriteAccess:
        onWriteAccess();
        break;
    case record::WindowProtect:
        book_.bookProtected = (value & 0xFF) != 0;
        break;
    case record::Prot4Rev:
        book_.prot4Rev = value != 0;
        break;
    case record::RefreshAll:
        book_.refreshAll = (value & 0xFF) != 0;
        break;
    case record::SaveRecalc:
        book_.saveRecalc = value != 0;
        break;
    case record::BookBool:
        options.saveExtLinkVal = (value & 0x0001) != 0;
        // Bit 0 becomes saveExtLinkVal; every other bit is kept as read.
        options.bookBoolBits = static_cast<uint16_t>(value & ~0x0001);
        break;
    case record::CalcMode:
        // Each record first clears the unnamed value, so a later CALCMODE replaces an earlier one.
        // Only 0, 1 and 0xFFFF map to named modes; any other value is handed to keep along with
        // calcMode.
        options.unnamedCalcMode = {};
        if (value == 0)
            options.calcMode = CalcMode::Manual;
        else if (value == 1)
            options.calcMode = CalcMode::Automatic;
        else if (value == 0xFFFF)
            options.calcMode = CalcMode::AutoExTables;
        else
            options.unnamedCalcMode.keep(value, options.calcMode);
        break;
    case record::Precision: // the record says "full precision"
        // A nonzero low byte means full precision, so precisionAsDisplayed is true only when that
        // byte is 0.
        options.precisionAsDisplayed = (value & 0xFF) == 0;
        break;
    case record::HideObj:
        // Cleared for each record as for CALCMODE; values 0 to 2 cast straight to ShowObjects.
        options.unnamedShowObjects = {};
        if (value <= 2)
            options.showObjects = static_cast<ShowObjects>(value);
        else
            options.unnamedShowObjects.keep(value, options.showObjects);
        break;
    case record::Country:
        book_.countryDefault = value;
        book_.countryWinIni = b.u16(2);
        break;
    case record::Sst:
        onSst();
        break;
    case record::MsoDrawingGroup:
        // Drawing groups are read only from BIFF8 files.
        if (biff8())
            onDrawingGroup();
        break;
    case record::ExternCount:
    case record::ExternSheet:
    case record::Name:
    case record::Name3:
    case record::ExternName:
    case record::ExternName3:
    case record::SupBook:
        onNameRecord();
        break;
    case record::CodeName:
        onCodeName();
        break;
    case record::FilePass:
        throw XlsError("File is password protected");
    default:
        return false;
    }
    return true;
}

// The offset, visibility and kind come from fixed places, and byte 6 is the name's character
// count. In BIFF8 the name is kept in flagged form: the option byte plus count characters, two
// bytes each when wide, so a wide name of 3 characters takes 7 bytes. Its first byte is then
// rewritten to exactly 1 or 0, dropping the other option bits. Older names are 8-bit text; when
// decoded() yields wide text it is converted with wideXlsString, otherwise the raw bytes are kept.
void XlsReader::onBoundSheet() {
    BoundSheetEntry entry;
    entry.offset = body_.u32(0);
    entry.visibility = body_.u8(4);
    entry.kind = body_.u8(5);
    size_t count = body_.u8(6);
    if (biff8()) {
        bool wide = body_.u8(7) & 0x01;
        std::string flagged(body_.bytes(7, (wide ? 2 * count : count) + 1));
        flagged[0] = wide ? 1 : 0;
        entry.name = std::move(flagged);
    } else {
        std::string name = text8(7, count);
        std::optional<std::u16string> wide = decoded(name);
        entry.name = wide ? wideXlsString(*wide) : name;
    }
    sheetNames_.push_back(std::move(entry));
}

// Three layouts are chosen by version. Excel 2.1 divides the first word by 20 with integer
// division (200 and 210 both give 10). Excel 3.0 and 4.0 pass the height and colour words to
// setRecordValues. Later versions read the full record, with the name's length at byte 14 and its
// text from byte 15.
void XlsReader::onFont() {
    XFont font;
    uint16_t options = body_.u16(2);
    // Maps bit 0x01 to bold, 0x02 to italic, 0x08 to strikeout and 0x04 to a single underline.
    auto oldStyle = [&font, options]() {
        font.style = static_cast<uint8_t>(((options & 0x01) ? XFont::Bold : 0) |
                                          ((options & 0x02) ? XFont::Italic : 0) |
                                          ((options & 0x08) ? XFont::StrikeOut : 0));
        font.underline = (options & 0x04) ? Underline::Single : Underline::None;
    };
    if (version_ <= ExcelVersion::Excel21) {
        font.size = body_.u16(0) / 20;
        oldStyle();
        font.name = text8(5, body_.u8(4));
    } else if (version_ <= ExcelVersion::Excel40) {
        font.setRecordValues(body_.u16(0), body_.u16(4), 0, 0, 0);
        oldStyle();
        // Bits above the four mapped ones are kept as read.
        font.optionBits = static_cast<uint16_t>(options & ~0x000F);
        font.name = text8(7, body_.u8(6));
    } else {
        font.setRecordValues(body_.u16(0), body_.u16(4), body_.u16(6), body_.u16(8), body_.u8(10));
        // Italic and strikeout are ORed onto whatever style setRecordValues produced; bold is not
        // taken from the option word here.
        font.style = static_cast<uint8_t>(font.style | ((options & 0x02) ? XFont::Italic : 0) |
                                          ((options & 0x08) ? XFont::StrikeOut : 0));
        font.family = body_.u8(11);
        font.charset = body_.u8(12);
        font.reserved = body_.u8(13);
        font.name = readXlsString(version_, tail(15), body_.u8(14));
        // Only bits 0x02 and 0x08 are masked out, so the others, 0x01 and 0x04 included, stay in
        // optionBits.
        font.optionBits = static_cast<uint16_t>(options & ~0x000A);
        if (biff8())
            font.flaggedName = flaggedFromBody(tail(15), body_.u8(14));
    }
    XFonts& fonts = book_.fonts();
    fonts.add() = font;
    // The files have no font 4: a placeholder keeps the fifth FONT record at index 5.
    if (fonts.count() == DefaultFontsBeforePlaceholder)
        fonts.add();
}

// BIFF8 records hold the index at 0, the count at 2 and the option byte at 4, followed by the
// characters. available leaves out the option byte: a 9-byte wide tail gives (9 - 1) / 2 = 4, so a
// stated count of 5 is cut to 4, and an empty tail gives 0.
void XlsReader::onFormat() {
    CellFormats& formats = book_.formats();
    // Some writers count one character more than they store: the text is what is there.
    if (biff8()) {
        std::string_view text = tail(4);
        bool wide = body_.u8(4) & 0x01;
        size_t available = text.empty() ? 0 : (text.size() - 1) / (wide ? 2 : 1);
        size_t count = std::min<size_t>(body_.u16(2), available);
        formats.setNumberFormatAt(body_.u16(0), readXlsString(version_, text, count),
                                  flaggedFromBody(text, count));
        formats.markReadFromRecord(body_.u16(0));
        return;
    }
    // Older records have a length byte at 2 and the text at 3, and substr cuts the text to the
    // bytes present. Excel 5.0 places the format at its stated index; earlier versions append it
    // in order.
    std::string text(tail(3).substr(0, body_.u8(2)));
    if (version_ >= ExcelVersion::Excel50) {
        formats.setNumberFormatAt(body_.u16(0), text);
        formats.markReadFromRecord(body_.u16(0));
    } else
        formats.addNumberFormat(text);
}

// Only the XF record id that matches the file's version is read, with that layout's fixed byte
// count; any other pairing of id and version is ignored.
void XlsReader::onXf() {
    uint16_t id = header_.id;
    if (biff8() && id == record::Xf)
        return book_.formats().add().readXF8(body_.bytes(0, 20));
    if (version_ == ExcelVersion::Excel50 && id == record::Xf)
        return book_.formats().add().readXF5(body_.bytes(0, 16));
    if (version_ == ExcelVersion::Excel40 && id == record::Xf4)
        return book_.formats().add().readXF4(body_.bytes(0, 12));
    if (version_ == ExcelVersion::Excel30 && id == record::Xf3)
        return book_.formats().add().readXF3(body_.bytes(0, 12));
    if (version_ == ExcelVersion::Excel21 && id == record::Xf2) {
        biff2XfRecords_ = true;
        return book_.formats().add().readXF2(body_.bytes(0, 4));
    }
}

// PALETTE holds the colours 8 to 63; the first eight are fixed.
void XlsReader::onPalette() {
    // The count is capped at 56, and require checks that 4 bytes per colour follow the count word.
    // Of each 4-byte entry only the first three bytes are read.
    size_t count = std::min<size_t>(body_.u16(0), PaletteEntries);
    body_.require(2, 4 * count);
    Palette& palette = book_.palette();
    book_.paletteColoursRead = count;
    for (size_t i = 0; i < count; ++i)
        palette[PaletteOffset + i] = {body_.u8(2 + 4 * i), body_.u8(3 + 4 * i),
                                      body_.u8(4 + 4 * i)};
}

// The user name is kept only when the record holds it in its published form; other writers
// fill the record with text of their own, which is no reason to refuse the file.
void XlsReader::onWriteAccess() {
    // Besides the cleaned name, the raw body and the name as read are kept.
    readUserName();
    book_.writeAccessAsRead = body_.data();
    book_.userNameAsRead = book_.userName;
}

void XlsReader::readUserName() {
    // BIFF8 has a character count at 0 and a flag at 2, where flag 1 means two bytes a character.
    // The name is read only when the flag is 0 or 1 and the body holds 3 bytes plus the text:
    // count 4 with flag 1 needs at least 11 bytes. In any other case the name stays empty.
    if (biff8()) {
        size_t count = body_.u16(0);
        uint8_t flag = body_.u8(2);
        size_t bytes = flag == 1 ? 2 * count : count;
        book_.userName.clear();
        if (flag <= 1 && body_.size() >= 3 && body_.size() - 3 >= bytes)
            book_.userName = trimmedText(readXlsString(version_, tail(2), count));
        return;
    }
    // The length byte is capped at the bytes after it; an empty body gives 0.
    size_t count = std::min<size_t>(body_.u8(0), body_.size() > 0 ? body_.size() - 1 : 0);
    book_.userName = trimmedText(tail(1).substr(0, count));
}

// The stream stands behind the SST record; the table reads it and its CONTINUE records itself.
// A table that stops early (a count of 0, say) still leaves the stream behind its record.
void XlsReader::onSst() {
    // end is where the stream stands after the SST record. It seeks back to recordStart_ so the
    // table starts reading at the record itself. fileStrings_ fixes the count that fileString
    // checks against, and the stream moves forward to end only when the read stopped before it.
    uint64_t end = stream_.position();
    stream_.seek(static_cast<int64_t>(recordStart_), SeekOrigin::Begin);
    book_.sheets().strings().read(stream_);
    fileStrings_ = book_.sheets().strings().count();
    if (stream_.position() < end)
        stream_.seek(static_cast<int64_t>(end), SeekOrigin::Begin);
}

// A cell that names a string past those the table holds is damaged, or the table is: a
// string read out of other strings' bytes makes the table end early, and the cells after it
// would show other cells' texts.
int32_t XlsReader::fileString(int32_t index) const {
    // With 10 strings read, indices 0 to 9 pass, while 10 and any negative index throw.
    if (index < 0 || static_cast<size_t>(index) >= fileStrings_)
        throw XlsError(SharedStringTable::outOfRange(index, fileStrings_));
    return index;
}

void XlsReader::onCodeName() {
    // Only BIFF8 yields a flagged form; otherwise flagged stays empty. For older records a count
    // of 5 with a body of 8 bytes reads from 3, and any other size from 2. The name goes to the
    // current sheet when there is one, else to the workbook.
    size_t count = body_.u16(0);
    std::string name, flagged;
    if (biff8()) {
        name = readXlsString(version_, tail(2), count);
        flagged = flaggedFromBody(tail(2), count);
    } else {
        size_t at = body_.size() == 3 + count ? 3 : 2; // with or without an option byte
        name = text8(at, count);
    }
    Sheet* s = sheet();
    (s ? s->codeName : book_.codeName) = name;
    (s ? s->codeNameAsRead : book_.codeNameAsRead) = flagged;
}

void XlsReader::onNameRecord() {
    NameDefs& names = book_.nameDefs();
    // Before BIFF8 the records themselves are kept as read; a name is read for the texts of
    // formulas.
    if (!biff8()) {
        // Among older records only Excel 5.0 NAME records are read; all other name and link
        // records are skipped here.
        if (version_ == ExcelVersion::Excel50 && header_.id == record::Name)
            readBiff5Name();
        return;
    }
    switch (header_.id) {
    case record::ExternCount:
        // Each BIFF8 body goes whole to NameDefs; NAME records also get the area names.
        names.readExternCount(body_.data());
        break;
    case record::ExternSheet:
        names.readExternSheet(body_.data());
        break;
    case record::Name:
    case record::Name3:
        names.readName(body_.data(), book_.areaNames());
        break;
    case record::ExternName:
    case record::ExternName3:
        names.readExternName(body_.data());
        break;
    case record::SupBook:
        names.readSupBook(body_.data());
        break;
    default:
        break;
    }
}

// A BIFF5 name, for the texts of formulas.
void XlsReader::readBiff5Name() {
    // The option word is at 0, the name's length byte at 3, the token length at 4, and the tab
    // index at 8. The name's text starts at 14, with the tokens right after it. An area name is
    // added only for options of 0, a name with a character other than a blank or tab, and a name
    // not yet listed; it links back to the index that addName returns.
    uint16_t options = body_.u16(0);
    std::string name = text8(14, body_.u8(3));
    std::string_view tokens = body_.bytes(14 + name.size(), body_.u16(4));
    NameDefs& names = book_.nameDefs();
    int index = names.addName(options, body_.u16(6), tokens, name, body_.u16(8));
    AreaNames& areas = book_.areaNames();
    if (options != 0 || name.find_first_not_of(" \t") == std::string::npos ||
        areas.indexOfName(name) >= 0)
        return;
    AreaName& area = areas.add();
    area.setAreaName(name);
    area.setDefinitionTokens(tokens);
    area.linkedName = index;
    area.tabIndex = body_.u16(8);
}

} // namespace xls
