#include "listio/ExcelListSource.h"

#include "core/Convert.h"
#include "xls/Cell.h"
#include "xls/Sheet.h"
#include "xls/XlsError.h"

namespace quillan {

ExcelListSource::ExcelListSource(xls::Sheet& sheet, int fieldCount)
    : sheet_(sheet), fieldCount_(fieldCount) {}

std::vector<std::vector<std::string>> ExcelListSource::leadingRows() const {
    std::vector<std::vector<std::string>> rows;
    for (int row = 0; row <= 3 && row <= sheet_.lastRow; ++row) {
        rows.push_back(rowTexts(row));
        for (int c = 0; c < static_cast<int>(rows.back().size()); ++c)
            if (std::optional<std::string> zip = zipOfNumber(c, row))
                rows.back()[c] = *zip;
    }
    return rows;
}

// A whole number of three or four digits, or of eight, is what a spreadsheet makes of a ZIP
// code, or a ZIP+4, that begins with a zero.
std::optional<std::string> ExcelListSource::zipOfNumber(int col, int row) const {
    const xls::Cell* cell = sheet_.getCell(col, row);
    if (!cell || (cell->type() != xls::CellType::Integer && cell->type() != xls::CellType::Float))
        return std::nullopt;
    const double value = cell->type() == xls::CellType::Integer ? cell->integer() : cell->number();
    if (!(value >= 100 && value <= 99999999) ||
        value != static_cast<double>(static_cast<int64_t>(value)))
        return std::nullopt;
    const auto whole = static_cast<int64_t>(value);
    if (whole >= 100 && whole <= 9999)
        return zeroPad(whole, 5);
    if (whole >= 10000000 && whole <= 99999999)
        return zeroPad(whole, 9);
    return std::nullopt;
}

std::vector<std::string> ExcelListSource::rowTexts(int row) const {
    std::vector<std::string> texts;
    for (int c = 0; c < fieldCount_ && c <= xls::MaxColumn; ++c)
        texts.push_back(sheet_.getAsString(c, row));
    return texts;
}

std::vector<std::string> ExcelListSource::fieldNames() {
    return hasHeadingRow() ? rowTexts(0) : std::vector<std::string>{};
}

bool ExcelListSource::read(long k, int fields, ListRecord& record) {
    if (k < 1 || k - 1 + firstRow_ > sheet_.lastRow)
        return false;
    const int row = static_cast<int>(k - 1 + firstRow_);
    record.fillFields(std::min(fields, xls::MaxColumn + 1),
                      [&](int col, std::string& text) { fieldText(col, row, text); });
    return true;
}

void ExcelListSource::readFor(const FieldRoles& roles) {
    zipRoles_ = roles;
}

// A ZIP typed into a cell as a number lost its leading zeros: 1234 is the ZIP 01234, and a
// ZIP+4 of 123 is 0123.
int ExcelListSource::zipWidth(int col, int32_t value) const {
    if (col == zipRoles_.zipColumn)
        return value > 99999 ? 9 : 5;
    if (col == zipRoles_.zip5Column)
        return 5;
    if (col == zipRoles_.zip4Column)
        return 4;
    return 0;
}

void ExcelListSource::fieldText(int col, int row, std::string& text) {
    xls::CellType type = sheet_.getCellType(col, row);
    const bool number = type == xls::CellType::Integer || type == xls::CellType::Float;
    if (!number ||
        (col != zipRoles_.zipColumn && col != zipRoles_.zip5Column && col != zipRoles_.zip4Column))
        return sheet_.getAsString(col, row, text);
    try {
        int32_t value = sheet_.getAsInteger(col, row);
        text = zeroPad(value, zipWidth(col, value));
    } catch (const xls::XlsError&) {
        // A number too large for any ZIP stays as it reads, and fails as a ZIP.
        sheet_.getAsString(col, row, text);
    }
}

} // namespace quillan
