/*
 * Implements a worksheet's cell access and upkeep. Each typed setter builds a Cell under the key
 * cellKey(col, row) and hands it to CellStorage, replacing what was there; text setters first add
 * the text to the workbook's shared string table (reached through the owning Sheets) and store
 * only the index it returns. Reading goes the other way: string cells are looked up in that table,
 * and every other kind is formatted by valueText from the workbook's true and false texts, decimal
 * separator and show-formulas setting. The sheet name, the WINDOW2 and WSBOOL option words, ROW
 * record bodies and the used range are also derived here from the sheet's fields.
 */
#include "xls/Sheet.h"

#include "platform/text/AnsiCodePage.h"
#include "xls/FormulaDecoder.h"
#include "xls/NumberText.h"
#include "xls/OptionBits.h"
#include "xls/Sheets.h"
#include "xls/Workbook.h"
#include "xls/XlsError.h"
#include "xls/XlsUtils.h"

#include <cmath>
#include <limits>

namespace xls {

namespace {

// Each word becomes two bytes, low byte first: 0x1234 gives 0x34 then 0x12, so eight words make a
// 16-byte body.
std::string littleEndianWords(std::initializer_list<uint16_t> words) {
    std::string bytes;
    for (uint16_t w : words) {
        bytes += static_cast<char>(w & 0xFF);
        bytes += static_cast<char>(w >> 8);
    }
    return bytes;
}

} // namespace

// The default name counts from 1 (id 0 gives "Sheet 1") and is stored flagged through toXlsString.
// The three callbacks capture this and forward to the workbook: messages, print titles as a name
// of this sheet's index, and name texts for validations.
Sheet::Sheet(Sheets& owner, int id)
    : owner_(owner), name_(toXlsString("Sheet " + std::to_string(id + 1))),
      sheetPictures_(&owner.owner().pictures()), charts_(owner.owner().chartContext()) {
    printSettings_.onMessage = [this](const std::string& message) {
        owner_.owner().showMessage(message);
    };
    printSettings_.onPrintTitles = [this](int firstCol, int lastCol, int firstRow, int lastRow) {
        owner_.owner().nameDefs().setPrintTitles(index(), firstCol, lastCol, firstRow, lastRow);
    };
    validations_.nameText = [this](int kind, int index, int second) {
        return owner_.owner().nameText(kind, index, second);
    };
}

Sheet::~Sheet() = default;

int Sheet::index() const {
    return owner_.indexOf(*this);
}

std::string Sheet::name() const {
    return fromXlsString(name_);
}

std::u16string Sheet::wideName() const {
    if (!isWideXlsString(name_))
        return platform::AnsiCodePage::toUtf16(name());
    // A wide flagged name is one flag byte followed by UTF-16LE pairs, so a 5-byte name_ gives 2
    // characters, each built from a low and a high byte.
    std::u16string text((name_.size() - 1) / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(static_cast<uint8_t>(name_[1 + 2 * i]) |
                                        (static_cast<uint8_t>(name_[2 + 2 * i]) << 8));
    return text;
}

void Sheet::setName(std::string_view text) {
    // A text whose first byte is 0 or 1 is kept as it stands; any other goes through
    // toXlsString(text, false). An empty text leaves name_ empty rather than a lone flag byte.
    std::string flagged = !text.empty() && static_cast<uint8_t>(text[0]) < 2
                              ? std::string(text)
                              : toXlsString(text, false);
    if (text.empty())
        flagged.clear();
    // The new name is put in place first so that wideName() can give its UTF-16 form for the
    // comparison; on a clash the old name is moved back, so a failed rename changes nothing.
    std::string old = std::move(name_);
    name_ = std::move(flagged);
    std::u16string wanted = wideName();
    // Setting a sheet's own name again is no clash: only the other sheets count.
    for (size_t i = 0; i < owner_.count(); ++i) {
        const Sheet& other = owner_.item(i);
        // Names are compared as UTF-16 text, so an 8-bit name and a wide name with the same
        // characters clash, while names differing only in letter case do not.
        if (&other != this && other.wideName() == wanted) {
            owner_.owner().showMessage("Sheet name \"" + name() + "\" allready exists");
            name_ = std::move(old);
            return;
        }
    }
}

SharedStringTable& Sheet::strings() const {
    return owner_.strings();
}

Cell* Sheet::getCell(int col, int row) {
    return cells_.get(cellKey(col, row));
}

CellType Sheet::getCellType(int col, int row) {
    const Cell* cell = getCell(col, row);
    return cell ? cell->type() : CellType::None;
}

int32_t Sheet::getAsInteger(int col, int row) {
    const Cell* cell = getCell(col, row);
    if (cell && cell->type() == CellType::Integer)
        return cell->integer();
    if (!cell || cell->type() != CellType::Float)
        throw XlsError("Cell is missing/is of wrong type");
    // The default rounding mode rounds halves to the even neighbour.
    double rounded = std::nearbyint(cell->number());
    // The test is written negated so that NaN, for which every comparison is false, also raises;
    // 2147483647.4 rounds to 2147483647 and passes, while 2147483648.0 raises.
    if (!(rounded >= std::numeric_limits<int32_t>::min() &&
          rounded <= std::numeric_limits<int32_t>::max()))
        throw RangeError();
    return static_cast<int32_t>(rounded);
}

std::string Sheet::getAsString(int col, int row) {
    std::string text;
    getAsString(col, row, text);
    return text;
}

void Sheet::getAsString(int col, int row, std::string& text) {
    const Cell* cell = getCell(col, row);
    // A string cell is written straight into the caller's text and reuses its room; every other
    // kind goes through valueText and is assigned.
    if (cell && cell->type() == CellType::String)
        return strings().getString(cell->sstIndex(), text);
    text = valueText(cell);
}

std::string Sheet::valueText(const Cell* cell) const {
    if (!cell)
        return {};
    const Workbook& book = owner_.owner();
    auto booleanText = [&](bool value) { return value ? book.strTrue : book.strFalse; };
    auto number = [&](double value) { return numberText(value, book.decimalSeparator()); };
    // With formulas shown, every formula cell, array formulas included, gives its decoded formula
    // before any cached result is looked at.
    if (cell->isFormula() && book.showFormulas)
        return formulaText(*cell);
    // An array formula holds its result kind apart from its type. Its error result is a BIFF code
    // and is turned into an ordinal here, while plain error cells and error formulas already hold
    // the ordinal.
    if (cell->type() == CellType::ArrayFormula) {
        switch (cell->arrayResultKind()) {
        case Cell::ResultKind::Text:
            return fromXlsString(cell->flaggedResult());
        case Cell::ResultKind::Boolean:
            return booleanText(cell->arrayResultValue() != 0);
        case Cell::ResultKind::Error:
            return errorIndexToText(errorCodeToIndex(cell->arrayResultValue()));
        case Cell::ResultKind::Empty:
            return {};
        case Cell::ResultKind::Number:
            return number(cell->number());
        }
    }
    switch (cell->type()) {
    case CellType::Integer:
        // Integer cells are written with std::to_string, so the locale's decimal separator is
        // never involved; floats and number formulas go through numberText.
        return std::to_string(cell->integer());
    case CellType::Float:
    case CellType::NumberFormula:
        return number(cell->number());
    case CellType::String:
        return strings().getString(cell->sstIndex());
    case CellType::Boolean:
    case CellType::BooleanFormula:
        return booleanText(cell->boolean());
    case CellType::Error:
    case CellType::ErrorFormula:
        return errorIndexToText(cell->errorOrdinal());
    case CellType::StringFormula:
        return fromXlsString(cell->flaggedResult());
    default:
        return {};
    }
}

void Sheet::setAsString(int col, int row, std::string_view text) {
    setString(col, row, text, -1);
}

void Sheet::setBlank(int col, int row, int32_t xf, CellForm form) {
    Cell blank = Cell::blank(cellKey(col, row), xf);
    blank.setForm(form);
    cells_.set(std::move(blank));
}

void Sheet::setBoolean(int col, int row, bool value, int32_t xf) {
    cells_.set(Cell::boolean(cellKey(col, row), value, xf));
}

void Sheet::setError(int col, int row, uint8_t ordinal, int32_t xf) {
    cells_.set(Cell::error(cellKey(col, row), ordinal, xf));
}

void Sheet::setInteger(int col, int row, int32_t value, int32_t xf) {
    cells_.set(Cell::integer(cellKey(col, row), value, xf));
}

void Sheet::setFloat(int col, int row, double value, int32_t xf) {
    cells_.set(Cell::number(cellKey(col, row), value, xf));
}

void Sheet::setRk(int col, int row, uint32_t rk, int32_t xf, CellForm form) {
    cells_.set(Cell::rk(cellKey(col, row), rk, xf, form));
}

void Sheet::setString(int col, int row, std::string_view text, int32_t xf) {
    // The key is computed before addString, so a place outside the sheet raises before the text
    // joins the shared strings.
    int32_t key = cellKey(col, row);
    cells_.set(Cell::string(key, strings().addString(text), xf));
}

void Sheet::setWideString(int col, int row, std::u16string_view text, int32_t xf) {
    int32_t key = cellKey(col, row);
    cells_.set(Cell::string(key, strings().addWideString(text), xf));
}

void Sheet::setRichString(int col, int row, std::string_view text, std::string_view runs,
                          int32_t xf) {
    int32_t key = cellKey(col, row);
    cells_.set(Cell::string(key, strings().addRichString(text, runs), xf));
}

void Sheet::setRichWideString(int col, int row, std::u16string_view text, std::string_view runs,
                              int32_t xf) {
    int32_t key = cellKey(col, row);
    cells_.set(Cell::string(key, strings().addRichWideString(text, runs), xf));
}

void Sheet::setCompressedString(int col, int row, std::string_view chars, int32_t xf) {
    int32_t key = cellKey(col, row);
    cells_.set(Cell::string(key, strings().addCompressed(chars), xf));
}

void Sheet::setRichCompressedString(int col, int row, std::string_view chars, std::string_view runs,
                                    int32_t xf) {
    int32_t key = cellKey(col, row);
    cells_.set(Cell::string(key, strings().addRichCompressed(chars, runs), xf));
}

void Sheet::setStringIndex(int col, int row, int32_t sstIndex, int32_t xf) {
    int32_t key = cellKey(col, row);
    // A cell handed on is not kept: it holds no use of the string.
    int32_t index = cells_.passing() ? strings().validIndex(sstIndex) : strings().addRef(sstIndex);
    cells_.set(Cell::string(key, index, xf));
}

void Sheet::storeFormula(CellType type, int col, int row, std::string_view tokens, int32_t xf) {
    cells_.set(Cell::formula(type, cellKey(col, row), tokens, xf));
}

void Sheet::setNumberFormula(int col, int row, std::string_view tokens, int32_t xf, double result) {
    storeFormula(CellType::NumberFormula, col, row, tokens, xf);
    // storeFormula has just replaced the cell at this key, so it is looked up again to set its
    // cached result.
    cells_.get(cellKey(col, row))->setNumberResult(result);
}

void Sheet::setStringFormula(int col, int row, std::string_view tokens, int32_t xf,
                             std::string result) {
    storeFormula(CellType::StringFormula, col, row, tokens, xf);
    // The result is kept as a flagged string, which valueText reads back with fromXlsString.
    cells_.get(cellKey(col, row))->setFlaggedResult(toXlsString(result));
}

void Sheet::setBooleanFormula(int col, int row, std::string_view tokens, int32_t xf, bool result) {
    storeFormula(CellType::BooleanFormula, col, row, tokens, xf);
    cells_.get(cellKey(col, row))->setByteResult(result ? 1 : 0);
}

void Sheet::setErrorFormula(int col, int row, std::string_view tokens, int32_t xf,
                            uint8_t errorCode) {
    storeFormula(CellType::ErrorFormula, col, row, tokens, xf);
    // The BIFF error code is stored as its ordinal, so valueText hands it to errorIndexToText just
    // as it does for a plain error cell.
    cells_.get(cellKey(col, row))->setByteResult(static_cast<uint8_t>(errorCodeToIndex(errorCode)));
}

void Sheet::setArrayFormula(int col, int row, std::string_view tokens, std::string_view arrayData,
                            int32_t xf, double result) {
    cells_.set(Cell::arrayFormula(cellKey(col, row), tokens, arrayData, result, xf));
}

std::string Sheet::formulaText(const Cell& cell) const {
    const Workbook& book = owner_.owner();
    // Apart from array formulas, the formula's constants are appended after its tokens. The token
    // length is passed separately to tell the decoder where the tokens end and the trailing data
    // begins.
    std::string buffer = cell.tokens();
    if (cell.type() != CellType::ArrayFormula)
        buffer += cell.constants();
    NameTextCallback names = [&book](int kind, int index, int second) {
        return book.nameText(kind, index, second);
    };
    // The cell's row and column are passed so that references are decoded relative to the
    // formula's own place.
    return decodeFormulaTokens(book.version(), buffer, cell.tokens().size(), names,
                               book.formulaSyntax(), cell.row(), cell.column());
}

std::string Sheet::rowRecordBody(size_t index) const {
    const RowRecord& r = rowRecords_.at(index);
    // Eight words: row, first column, last column + 1, height, the 32 reserved bits as low word
    // then high word, options and format, 16 bytes in all.
    return littleEndianWords({r.row, r.firstCol, r.lastColPlus1, r.height,
                              static_cast<uint16_t>(r.reserved & 0xFFFF),
                              static_cast<uint16_t>(r.reserved >> 16), r.options, r.xf});
}

namespace {

// Only these five options have a WINDOW2 bit; Protected, R1C1Mode and Iteration have no entry
// here.
constexpr NamedBit WindowBits[] = {{Sheet::ShowFormulas, 0x0001},
                                   {Sheet::Gridlines, 0x0002},
                                   {Sheet::RowColHeadings, 0x0004},
                                   {Sheet::FrozenPanes, 0x0008},
                                   {Sheet::ShowZeros, 0x0010}};

// The workspace options and their WSBOOL bits.
constexpr NamedBit WsBoolBits[] = {
    {Sheet::ShowAutoBreaks, 0x0001}, {Sheet::ApplyStyles, 0x0020}, {Sheet::RowSumsBelow, 0x0040},
    {Sheet::ColSumsRight, 0x0080},   {Sheet::FitToPage, 0x0100},   {Sheet::OutlineSymbols, 0x0400}};

} // namespace

uint16_t Sheet::windowOptionWord() const {
    // The window's other option bits are passed along with the named options, so bits the sheet
    // does not name go back as they were read.
    return optionWord(options, window.otherOptions, WindowBits);
}

void Sheet::setWindowOptionWord(uint16_t word) {
    // Unlike setWsBoolWord, which starts from 0, this passes the current options in along with the
    // word.
    options = optionsOfWord(word, options, window.otherOptions, WindowBits);
}

uint16_t Sheet::wsBoolWord() const {
    return optionWord(workspaceOptions, workspaceBits, WsBoolBits);
}

void Sheet::setWsBoolWord(uint16_t word) {
    // The narrowing to uint8_t loses nothing: every WorkspaceOption flag is at most 0x20.
    workspaceOptions = static_cast<uint8_t>(optionsOfWord(word, 0, workspaceBits, WsBoolBits));
}

void Sheet::calcDimensions() {
    CellStorage::Dimensions d = cells_.calcDimensions();
    // All four bounds are checked before any field is set, so a RangeError leaves the used range
    // as it was.
    for (int32_t value : {d.firstCol, d.lastCol, d.firstRow, d.lastRow})
        if (value < 0 || value > 0xFFFF)
            throw RangeError();
    firstCol = static_cast<uint16_t>(d.firstCol);
    lastCol = static_cast<uint16_t>(d.lastCol);
    firstRow = static_cast<uint16_t>(d.firstRow);
    lastRow = static_cast<uint16_t>(d.lastRow);
}

void Sheet::setOption(Option option, bool on) {
    // The bitwise operators promote the operands to int, so the result is cast back to the 16-bit
    // field.
    options = static_cast<uint16_t>(on ? options | option : options & ~option);
}

void Sheet::clear() {
    // This is the same empty range a new sheet starts with: first 0xFFFF and last 0.
    firstCol = 0xFFFF;
    lastCol = 0;
    firstRow = 0xFFFF;
    lastRow = 0;
    validations_.clear();
    notes_.clear();
    sheetPictures_.clear();
    charts_.clear();
    inFileCharts_.clear();
    legacyNotes_.clear();
    unkeptShapes_.clear();
    keptRecords_.clear();
    textsAsRead_.clear();
    hyperlinks_.clear();
    mergedCells_.clear();
    printSettings_.reset();
    columnFormats_.clear();
    rowRecords_.clear();
    // Only the window goes back to a new sheet's values; the name, options, workspace options,
    // default sizes and zoom fields keep their values.
    window = SheetWindow{};
    cells_.clear();
}

} // namespace xls
