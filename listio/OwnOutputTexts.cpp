/*
 * Decides whether the fields assigned to the sort, tray, package and endorsement roles hold only
 * text this program writes there itself. keepOwnOutputFields reads every record through readValues
 * and tests each assigned field with isOwnOutputText. A field holding anything else is reported
 * once in the returned list and its role set to -1, which frees it from the later records' checks
 * and from the sort's use. Blank values always count as the program's own.
 */
#include "listio/OwnOutputTexts.h"

#include "core/Convert.h"
#include "core/Mailing.h"
#include "listio/ListSource.h"

#include <algorithm>
#include <array>

namespace quillan {

namespace {

bool allDigits(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A whole number from `least` to the most records a mailing holds, written with or without
// zeros in front, as a number may come back from a spreadsheet or a database ("7", "7.0").
bool wholeNumber(std::string text, long least) {
    // Only zeros may follow the point: "7.0" and "7." become "7", while "7.5" is refused. ".0"
    // becomes "", which allDigits refuses.
    if (const size_t point = text.find('.'); point != std::string::npos) {
        if (text.find_first_not_of('0', point + 1) != std::string::npos)
            return false;
        text.erase(point);
    }
    if (!allDigits(text))
        return false;
    const size_t significant = std::min(text.find_first_not_of('0'), text.size());
    // Refusing more than six significant digits keeps stol from overflowing. An all-zero text such
    // as "000" has no significant digit and counts as 0.
    if (text.size() - significant > 6)
        return false;
    const long value = significant == text.size() ? 0 : std::stol(text.substr(significant));
    return value >= least && value <= MaxMailingRecords;
}

// An endorsement line: twenty characters, its text after the stars in front of it, or only
// stars.
bool isEndorsementLine(const std::string& text) {
    // Exactly twenty characters, starting with at least two stars.
    if (text.size() != 20 || text.rfind("**", 0) != 0)
        return false;
    const std::string label =
        text.substr(text.find_first_not_of('*') == std::string::npos ? text.size()
                                                                     : text.find_first_not_of('*'));
    if (label.empty())
        return true;
    static const std::array<const char*, 7> leads = {"MIXED ADC ",    "MIXED AADC ", "ALL FOR ADC ",
                                                     "ALL FOR AADC ", "SCF ",        "3-DIGIT ",
                                                     "5-DIGIT "};
    // The label must start with one of the leads and end in 3 or 5 characters without a space. For
    // example, seven stars then "5-DIGIT 12345" makes twenty and matches.
    return std::any_of(leads.begin(), leads.end(), [&](const char* lead) {
        const std::string rest =
            label.rfind(lead, 0) == 0 ? label.substr(std::string(lead).size()) : std::string();
        return (rest.size() == 3 || rest.size() == 5) && rest.find(' ') == std::string::npos;
    });
}

// Member pointers let both loops in keepOwnOutputFields treat the four roles alike.
constexpr std::array<int FieldRoles::*, 4> outputRoles = {
    &FieldRoles::sortColumn, &FieldRoles::trayColumn, &FieldRoles::packageColumn,
    &FieldRoles::endorsementColumn};

} // namespace

std::string sortNumberPrefix(const std::string& heading) {
    return trimmedAscii(heading);
}

// Checks run in order: blank first, then the endorsement shape, then tray and package as whole
// numbers from 0, then sort from 1. With a prefix, the value must be the prefix plus exactly six
// digits: with prefix "SEQ", "SEQ000042" passes (42 ≥ 1), while "SEQ42" fails on length.
bool isOwnOutputText(int FieldRoles::*role, const std::string& text,
                     const std::string& sortPrefix) {
    const std::string value = trimmedAscii(text);
    if (value.empty())
        return true;
    if (role == &FieldRoles::endorsementColumn)
        return isEndorsementLine(value);
    if (role != &FieldRoles::sortColumn)
        return wholeNumber(value, 0);
    if (sortPrefix.empty())
        return wholeNumber(value, 1);
    return value.size() == sortPrefix.size() + 6 && value.rfind(sortPrefix, 0) == 0 &&
           allDigits(value.substr(sortPrefix.size())) &&
           wholeNumber(value.substr(sortPrefix.size()), 1);
}

std::vector<CustomersOutputField> keepOwnOutputFields(FieldRoles& roles, ListSource& source,
                                                      const std::vector<std::string>& names,
                                                      long records, bool prefixedSort) {
    std::vector<CustomersOutputField> declined;
    auto nameOf = [&names](int column) {
        return static_cast<size_t>(column) < names.size() ? names[column] : std::string();
    };
    // The prefix is the trimmed heading of the sort field, used only when prefixedSort is set and
    // a sort field is assigned.
    const std::string prefix =
        prefixedSort && roles.sortColumn >= 0 ? sortNumberPrefix(nameOf(roles.sortColumn)) : "";
    ListRecord record;
    for (long k = 1; k <= records; ++k) {
        // Recomputed for each record because roles are cleared along the way. Once every role is
        // -1, the loop stops early.
        int highest = -1;
        for (int FieldRoles::*role : outputRoles)
            highest = std::max(highest, roles.*role);
        if (highest < 0 || !source.readValues(k, highest + 1, record))
            break;
        // Records marked deleted are not checked.
        if (record.deleted)
            continue;
        for (int FieldRoles::*role : outputRoles) {
            const int column = roles.*role;
            // A record too short to reach the field is skipped for that role, not refused.
            if (column < 0 || static_cast<size_t>(column) >= record.fields.size() ||
                isOwnOutputText(role, record.fields[column], prefix))
                continue;
            // Reports the role, the trimmed field name, the 1-based record number and the trimmed
            // offending text.
            declined.push_back(
                {role, trimmedAscii(nameOf(column)), k, trimmedAscii(record.fields[column])});
            roles.*role = -1;
        }
    }
    return declined;
}

} // namespace quillan
