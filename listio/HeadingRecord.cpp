#include "listio/HeadingRecord.h"

#include "core/Convert.h"
#include "listio/FieldGuess.h"
#include "listio/ZipParser.h"

#include <algorithm>

namespace quillan {

namespace {

using Row = std::vector<std::string>;

const std::string& cell(const Row& row, int column) {
    static const std::string none;
    return column >= 0 && static_cast<size_t>(column) < row.size() ? row[column] : none;
}

std::vector<std::string> upperCells(const Row& row) {
    std::vector<std::string> names;
    for (const std::string& text : row)
        names.push_back(upperAscii(text));
    return names;
}

bool beginsWithDigit(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    return first != std::string::npos && text[first] >= '0' && text[first] <= '9';
}

// The fields that may hold the ZIP: the one the first row's texts would name, and the one
// the records under it show, whole or as its five digits.
std::vector<int> zipFields(const std::vector<Row>& rows, int fieldCount) {
    FieldRoles named;
    applyFieldKeywords(named, upperCells(rows.front()));
    adjustZipRoles(named);
    FieldRoles shown;
    guessFieldsFromContent(shown, {rows.begin() + 1, rows.end()}, fieldCount);
    adjustZipRoles(shown);
    return {named.zipColumn, named.zip5Column, shown.zipColumn, shown.zip5Column};
}

bool holdsZipCode(const std::vector<Row>& rows, int fieldCount) {
    for (int column : zipFields(rows, fieldCount))
        if (column >= 0 && hasZipForm(cell(rows.front(), column)))
            return true;
    return false;
}

// Only digits, and a decimal point: an amount or a count, which a heading may name by a number
// as well ("2024").
bool isNumber(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789.") == std::string::npos;
}

// A cell beginning with a digit where each row under it has one, and not only numbers there:
// a house number over house numbers.
bool looksLikeTheRowsUnder(const std::vector<Row>& rows) {
    const std::vector<Row> under(rows.begin() + 1, rows.end());
    if (under.empty())
        return false;
    for (size_t column = 0; column < rows.front().size(); ++column) {
        const int c = static_cast<int>(column);
        const bool digitsFirst = std::all_of(under.begin(), under.end(), [c](const Row& row) {
            return beginsWithDigit(cell(row, c));
        });
        const bool numbersOnly = std::all_of(
            under.begin(), under.end(), [c](const Row& row) { return isNumber(cell(row, c)); });
        if (digitsFirst && !numbersOnly && beginsWithDigit(cell(rows.front(), c)))
            return true;
    }
    return false;
}

bool namesAField(const Row& row) {
    const std::vector<std::string> names = upperCells(row);
    const bool saysZip = std::any_of(names.begin(), names.end(), [](const std::string& name) {
        return name.find("ZIP") != std::string::npos;
    });
    FieldRoles named;
    applyFieldKeywords(named, names);
    return saysZip || named != FieldRoles{};
}

} // namespace

bool firstRowNamesFields(const std::vector<std::vector<std::string>>& rows, int fieldCount,
                         bool kindNamesFields) {
    if (rows.empty() || holdsZipCode(rows, fieldCount) || looksLikeTheRowsUnder(rows))
        return false;
    return kindNamesFields || namesAField(rows.front());
}

} // namespace quillan
