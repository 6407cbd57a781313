#include "listio/HeadingRecord.h"

#include "core/Convert.h"
#include "listio/FieldGuess.h"
#include "listio/ZipParser.h"

#include <algorithm>
#include <array>

namespace quillan {

namespace {

using Row = std::vector<std::string>;

const std::string& cell(const Row& row, int column) {
    static const std::string none;
    return column >= 0 && static_cast<size_t>(column) < row.size() ? row[column] : none;
}

bool holdsDigit(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The keyword of a field role, as the keyword step takes a name (the whole text).
bool namesARole(const std::string& text) {
    FieldRoles named;
    applyFieldKeywords(named, {upperAscii(trimmedAscii(text))});
    return named != FieldRoles{};
}

int rolesNamed(const Row& row) {
    return static_cast<int>(std::count_if(row.begin(), row.end(), namesARole));
}

// The fields where at least half of the rows under the first hold a ZIP code.
std::vector<int> zipFieldsUnder(const std::vector<Row>& rows, int fieldCount) {
    std::vector<int> fields;
    const size_t under = rows.size() - 1;
    for (int c = 0; c < fieldCount && under > 0; ++c) {
        const auto zips = std::count_if(rows.begin() + 1, rows.end(),
                                        [c](const Row& row) { return hasZipForm(cell(row, c)); });
        if (zips > 0 && 2 * static_cast<size_t>(zips) >= under)
            fields.push_back(c);
    }
    return fields;
}

// What a customer's record holds in place of a ZIP code: nothing, a number gone wrong, a
// mark without letters ("-"), a note about the ZIP ("no zip"), or a word for no value.
bool customersNoZip(const std::string& text) {
    const std::string upper = upperAscii(text);
    static const std::array<const char*, 7> noValue = {"N/A",  "NA",  "NONE", "UNKNOWN",
                                                       "NULL", "TBD", "NIL"};
    return text.empty() || holdsDigit(text) ||
           std::none_of(upper.begin(), upper.end(), [](char c) { return c >= 'A' && c <= 'Z'; }) ||
           upper.find("ZIP") != std::string::npos ||
           std::find(noValue.begin(), noValue.end(), upper) != noValue.end();
}

FirstRowReading reading(FirstRow row, std::string zipCell = {}) {
    return {row, std::move(zipCell)};
}

} // namespace

bool namesTheZipField(const std::string& text) {
    std::string letters;
    for (char c : upperAscii(text))
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+')
            letters += c;
    static const std::array<const char*, 20> names = {
        "ZIP",      "ZIPCODE",     "ZIPCODES",  "ZIP5",       "ZIPCODE5",
        "ZIP4",     "ZIP+4",       "ZIPPLUS4",  "ZIP9",       "POSTCODE",
        "POSTAL",   "POSTALCODE",  "ZIPPOSTAL", "POSTALZIP",  "ZIPPOSTALCODE",
        "OWNERZIP", "TAXPAYERZIP", "MAILZIP",   "MAILINGZIP", "HOMEZIP"};
    return std::find(names.begin(), names.end(), letters) != names.end();
}

FirstRowReading whatTheFirstRowIs(const std::vector<std::vector<std::string>>& rows, int fieldCount,
                                  bool kindNamesFields) {
    if (rows.empty())
        return reading(FirstRow::Record);
    const Row& first = rows.front();
    std::vector<int> zipFields = zipFieldsUnder(rows, fieldCount);
    const bool shown = !zipFields.empty();
    if (!shown)
        for (int c = 0; c < static_cast<int>(first.size()); ++c)
            zipFields.push_back(c);
    auto anyCell = [&](auto test) {
        return std::any_of(zipFields.begin(), zipFields.end(),
                           [&](int c) { return test(cell(first, c)); });
    };
    if (anyCell([](const std::string& text) { return hasZipForm(text); }))
        return reading(FirstRow::Record);
    if (anyCell(namesTheZipField))
        return reading(FirstRow::Heading);
    const bool namesFields = rolesNamed(first) >= 2;
    if (!shown)
        return reading(namesFields || kindNamesFields ? FirstRow::Heading : FirstRow::Record);
    // The ZIP field: the first that the row does not name for another role.
    const auto zip = std::find_if(zipFields.begin(), zipFields.end(),
                                  [&](int c) { return !namesARole(cell(first, c)); });
    if (zip == zipFields.end())
        return reading(FirstRow::Record);
    const std::string text = trimmedAscii(cell(first, *zip));
    if (customersNoZip(text))
        return reading(FirstRow::Record);
    return namesFields ? reading(FirstRow::Heading) : reading(FirstRow::Undecided, text);
}

} // namespace quillan
