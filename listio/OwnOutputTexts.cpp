#include "listio/OwnOutputTexts.h"

#include "listio/ListSource.h"

#include <algorithm>

namespace quillan {

namespace {

bool blank(const std::string& text) {
    return text.find_first_not_of(' ') == std::string::npos;
}

bool digits(const std::string& text, size_t from, size_t count) {
    return text.size() == from + count &&
           std::all_of(text.begin() + static_cast<long>(from), text.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A sequence number has six digits; a worksheet with a heading puts the sort field's name
// before them ("SORT000001").
bool isSequenceNumber(const std::string& text, const std::string& fieldName) {
    const std::string prefix = trimmed(fieldName);
    return digits(text, 0, 6) ||
           (!prefix.empty() && text.rfind(prefix, 0) == 0 && digits(text, prefix.size(), 6));
}

// What a sort writes into a field of this role: a tray, sack or package number has five
// digits; an endorsement line is padded in front with stars.
bool isOwnText(int FieldRoles::*role, const std::string& text, const std::string& fieldName) {
    if (blank(text))
        return true;
    if (role == &FieldRoles::sortColumn)
        return isSequenceNumber(text, fieldName);
    if (role == &FieldRoles::endorsementColumn)
        return text.rfind("**", 0) == 0;
    return digits(text, 0, 5);
}

constexpr int FieldRoles::*outputRoles[] = {&FieldRoles::sortColumn, &FieldRoles::trayColumn,
                                            &FieldRoles::packageColumn,
                                            &FieldRoles::endorsementColumn};

} // namespace

void keepOutputFieldsOfOwnTexts(FieldRoles& roles, ListSource& source,
                                const std::vector<std::string>& names, long records) {
    int highest = -1;
    for (int FieldRoles::*role : outputRoles)
        highest = std::max(highest, roles.*role);
    if (highest < 0)
        return;
    auto nameOf = [&names](int column) {
        return static_cast<size_t>(column) < names.size() ? names[column] : std::string();
    };
    ListRecord record;
    for (long k = 1; k <= records && source.read(k, highest + 1, record); ++k)
        for (int FieldRoles::*role : outputRoles) {
            const int column = roles.*role;
            if (column >= 0 && static_cast<size_t>(column) < record.fields.size() &&
                !isOwnText(role, record.fields[column], nameOf(column)))
                roles.*role = -1;
        }
}

} // namespace quillan
