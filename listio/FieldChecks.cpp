/*
 * Checks, before a sort, that the fields chosen for the list's roles can be used. checkFieldRoles
 * first asks for the ZIP, and for the county and state when the mailing is of Periodicals at
 * in-county rates. Only when those are present does it check the output fields, through a table of
 * the four results a sort writes. Each output check reads its column from the state through the
 * table's member pointer, and -1 there means no field was chosen and nothing is checked.
 * accessNumbersProblem is separate, for the point at which the largest numbers of a mailing are
 * known.
 */
#include "listio/FieldChecks.h"

#include "accessdb/classlib/TField.h"
#include "listio/ListFormat.h"

#include <optional>

namespace quillan {

bool inCountyRates(const SettingsLists& settings) {
    return settings.mailTypeList.isPeriodicals() && settings.periodicalList.inCountyRates();
}

namespace {

// One result the sort writes: its column among the roles, the width a dBase character field needs
// for it, whether a numeric field may take it, and for a number the member of OutputNumbers
// holding the mailing's largest; the endorsement line has none.
struct OutputField {
    int FieldRoles::*column;
    int minWidth;
    bool numberAllowed;
    const char* what;                  // as the messages name the field
    long long OutputNumbers::*largest; // the largest number the mailing writes, if a number
};

// The order of the entries is the order of the checks, so of two faulty fields the sort field's
// problem is the one reported.
const OutputField outputFields[] = {
    {&FieldRoles::sortColumn, 6, true, "the sorting information", &OutputNumbers::sequence},
    {&FieldRoles::trayColumn, 5, true, "the tray/sack number", &OutputNumbers::tray},
    {&FieldRoles::packageColumn, 5, true, "package number", &OutputNumbers::package},
    {&FieldRoles::endorsementColumn, 20, false, "the endorsement line (OEL)", nullptr},
};

// A column with no recorded width counts as width 0 and so fails any width check, while typeOf
// below falls back to C, which every type check accepts.
int widthOf(const ListState& s, int column) {
    return column >= 0 && column < static_cast<int>(s.dbfFieldWidths.size())
               ? s.dbfFieldWidths[column]
               : 0;
}

char typeOf(const ListState& s, int column) {
    return column >= 0 && column < static_cast<int>(s.dbfFieldTypes.size())
               ? s.dbfFieldTypes[column]
               : 'C';
}

// Example: a tray/sack column 4 characters wide is under its 5 and gives the too-short message; an
// unchosen column (-1) gives nothing.
std::optional<std::string> widthProblem(const ListState& s, const OutputField& f) {
    int column = s.*f.column;
    if (column == -1 || widthOf(s, column) >= f.minWidth)
        return std::nullopt;
    return std::string("The field you chose for ") + f.what +
           " is too short. It must be able to hold at least " + std::to_string(f.minWidth) +
           " characters.";
}

// Numbers are written as ASCII digits, which a numeric field holds whether it is of type N
// or F; a result written into a field of another type would be refused or changed.
bool typeTakes(char type, const OutputField& f) {
    return type == 'C' || (f.numberAllowed && (type == 'N' || type == 'F'));
}

std::optional<std::string> typeProblem(const ListState& s, const OutputField& f) {
    int column = s.*f.column;
    if (column == -1 || typeTakes(typeOf(s, column), f))
        return std::nullopt;
    return std::string("The field you chose for ") + f.what + " must be a " +
           (f.numberAllowed ? "character (type C) or numeric (type N or F)"
                            : "character (type C)") +
           " field.";
}

// An Access table takes the numbers in Text fields, as the dBase character fields, and in
// Number fields of every size (Byte, Integer, Long Integer, Single, Double, Decimal) and
// Currency fields, indexed or not (the engine keeps the indexes); the endorsement line in
// Text and Memo fields. A field the table numbers itself takes nothing. All this is known
// before the first record is changed; whether an Integer, Byte or Decimal field holds the
// mailing's numbers is known once it is sorted (accessNumbersProblem).
bool accessTypeTakes(accessdb::TFieldType type, const OutputField& f) {
    using accessdb::TFieldType;
    if (type == TFieldType::String)
        return true;
    if (!f.numberAllowed)
        return type == TFieldType::Memo;
    return type == TFieldType::Smallint || type == TFieldType::Integer ||
           type == TFieldType::AutoInc || type == TFieldType::Float ||
           type == TFieldType::Currency || type == TFieldType::BCD;
}

// Null when no field is chosen or the column lies beyond the table's fields, which lets every
// Access check pass for it.
const AccessField* accessFieldOf(const ListState& s, const OutputField& f) {
    int column = s.*f.column;
    if (column < 0 || column >= static_cast<int>(s.accessFields.size()))
        return nullptr;
    return &s.accessFields[static_cast<size_t>(column)];
}

// The checks stop at the first that fails, in this order: the field's type, a field the table
// fills itself, an enforced relationship, then the size, which only a Text field is held to.
// Example: the sort in a Text field of size 5 is too short for its 6.
std::optional<std::string> accessProblem(const ListState& s, const OutputField& f) {
    const AccessField* field = accessFieldOf(s, f);
    if (field == nullptr)
        return std::nullopt;
    const std::string chosen = std::string("The field you chose for ") + f.what;
    const auto type = static_cast<accessdb::TFieldType>(field->type);
    if (!accessTypeTakes(type, f))
        return chosen + " must be a " +
               (f.numberAllowed ? "Text, Number or Currency field." : "Text or Memo field.");
    if (field->readOnly)
        return chosen + " (\"" + field->name +
               "\") cannot be changed: the table numbers it itself. Please choose another field.";
    if (!field->relationship.empty())
        return chosen + " (\"" + field->name + "\") is tied to another table by the relationship " +
               field->relationship +
               ", which Access enforces: the sorting information would break it. Please choose "
               "another field.";
    if (type == accessdb::TFieldType::String && field->size < f.minWidth)
        return chosen + " is too short. It must be able to hold at least " +
               std::to_string(f.minWidth) + " characters.";
    return std::nullopt;
}

// Writing the results into a field the list needs would destroy its addresses.
std::optional<std::string> overlapProblem(const ListState& s, const OutputField& f) {
    int column = s.*f.column;
    if (column == -1)
        return std::nullopt;
    // Input roles left at -1 never match, since an unchosen output returned above.
    for (int input : {s.zipColumn, s.zip5Column, s.zip4Column, s.cityColumn, s.stateColumn,
                      s.cityStateColumn, s.countyColumn})
        if (input == column)
            return std::string("The field you chose for ") + f.what +
                   " already holds the zip code, city, state or county. Please choose "
                   "another field.";
    return std::nullopt;
}

// Runs only when the preferences write results into the list. A text list may go without a sort
// column; any other needs one, and the message names the customer's own sort field when one was
// found. Widths and types are checked for dBase lists, field kinds for Access lists, overlaps for
// all; each group covers all four outputs before the next begins, and only the first problem found
// is returned.
std::optional<std::string> outputProblem(const ListState& s, const SettingsLists& settings,
                                         const ListFormat& format) {
    if (!settings.prefsList.writesIntoList())
        return std::nullopt;
    if (!format.text && s.sortColumn == -1)
        return std::string("Quillan cannot proceed until you tell it in which field to put the "
                           "sorting sequence number.") +
               (s.customersSortField.empty()
                    ? ""
                    : " " + s.customersSortField +
                          ", which Quillan never writes over: give the list an empty field "
                          "named SORT for the sort, and sort again.");
    if (format.outputFieldCheck == OutputFieldCheck::DbaseWidthsAndTypes) {
        for (const auto& f : outputFields)
            if (auto problem = widthProblem(s, f))
                return problem;
        for (const auto& f : outputFields)
            if (auto problem = typeProblem(s, f))
                return problem;
    }
    if (format.outputFieldCheck == OutputFieldCheck::AccessFieldTypes)
        for (const auto& f : outputFields)
            if (auto problem = accessProblem(s, f))
                return problem;
    for (const auto& f : outputFields)
        if (auto problem = overlapProblem(s, f))
            return problem;
    return std::nullopt;
}

} // namespace

// Gives up to three input problems, or else at most one output problem, since outputs are checked
// only once the inputs are complete. The ZIP counts as present as one whole field or as both a
// 5-digit and a +4 field.
std::vector<std::string> checkFieldRoles(const ListState& s, const SettingsLists& settings,
                                         const ListFormat& format) {
    std::vector<std::string> problems;
    if (s.zipColumn == -1 && (s.zip5Column == -1 || s.zip4Column == -1))
        problems.push_back("Quillan cannot proceed until you tell it which field(s) contains "
                           "the zip codes.");
    if (s.countyColumn == -1 && inCountyRates(settings))
        problems.push_back("Quillan cannot proceed until you tell it which field contains the "
                           "county information.");
    if (s.stateColumn == -1 && s.cityStateColumn == -1 && inCountyRates(settings))
        problems.push_back("Quillan cannot proceed until you tell it which field contains the "
                           "state.");
    if (problems.empty())
        if (auto problem = outputProblem(s, settings, format))
            problems.push_back(*problem);
    return problems;
}

// Only the three numeric results, and only fields whose Access type records a largest number, are
// compared. Example: a tray field that holds up to 255 in a mailing whose trays go up to 300 gives
// the message; the first such field in table order is the one reported.
std::optional<std::string> accessNumbersProblem(const ListState& s, const OutputNumbers& largest) {
    for (const auto& f : outputFields) {
        const AccessField* field = accessFieldOf(s, f);
        if (field == nullptr || f.largest == nullptr || !field->largestNumber ||
            largest.*f.largest <= *field->largestNumber)
            continue;
        return std::string("The field you chose for ") + f.what + " (\"" + field->name +
               "\") holds whole numbers up to " + std::to_string(*field->largestNumber) +
               ", and this mailing's go up to " + std::to_string(largest.*f.largest) +
               ". Please choose a Long Integer, Double or Text field for it and sort the list "
               "again.";
    }
    return std::nullopt;
}

} // namespace quillan
