/*
 * Opens an Access table or an Excel worksheet through the request's components, settles which
 * table or sheet to read, and records in the ListState what was read. Both openers work the same
 * way: they clear the earlier choice, note the list as read, collect the names the file holds,
 * refuse a file with none, pick one through chooseName, and fill an OpenedList with a source, a
 * record count and a field count. The Access side also gathers each field's description and its
 * relationships. The Excel side refuses a workbook it could not write back before choosing
 * anything, then asks whether the first row names the fields. An empty OpenedList means refused or
 * cancelled, and the notices carry the reason.
 */
#include "listio/ComponentListOpener.h"

#include "accessdb/access/AccessComponents.h"
#include "accessdb/access/TtaSession.h"
#include "accessdb/access/TtaTable.h"
#include "accessdb/classlib/Fields.h"
#include "core/BusyCursor.h"
#include "core/Convert.h"
#include "listio/AccessListSource.h"
#include "listio/AccessTableHome.h"
#include "listio/ExcelListSource.h"
#include "listio/FirstRowQuestion.h"
#include "listio/ListComponents.h"
#include "listio/ListNotices.h"
#include "listio/ListPaths.h"
#include "listio/SortWriterSupport.h"
#include "mdbengine/tables/Names.h"
#include "xls/Workbook.h"

namespace quillan {

using namespace platform;

namespace {

// Finds the requested name among the file's names, ignoring ASCII case, and returns the first one
// that matches. For example, a request for "orders" matches "ORDERS" at index 1 of {"Mail",
// "ORDERS"}. An empty request matches nothing.
std::optional<size_t> namedInRequest(const ListRequest& request,
                                     const std::vector<std::string>& names) {
    const std::string wanted = upperAscii(request.tableName);
    if (wanted.empty())
        return std::nullopt;
    for (size_t i = 0; i < names.size(); ++i)
        if (upperAscii(names[i]) == wanted)
            return i;
    return std::nullopt;
}

// The refusal of a table or sheet named on the command line that the file lacks, naming
// the ones it has.
void refuseMissingName(ListOpening& opening, const std::vector<std::string>& names) {
    // The format's partName supplies the word for what is missing, and it is pluralised when the
    // file holds more than one.
    const std::string part = opening.format().partName;
    refuseList(opening.notices(),
               fileNameOf(opening.reading.list.path) + " has no " + part + " named \"" +
                   opening.request.tableName + "\": " +
                   (names.size() == 1 ? "its only " + part + " is " : "its " + part + "s are ") +
                   quotedNames(names) + ". Quillan has not sorted it.");
}

// A file of one table or sheet reads it, unless the command line named another: that name
// is never taken for the only one there is. Nor is a name the file lacks left to a person
// in an unattended run, where nobody can choose.
std::optional<size_t> chooseName(ListOpening& opening, const std::vector<std::string>& names) {
    // The refusal applies only when a name was given, it is not in the file, and nobody may choose
    // instead. For example, a file whose one table is "Mail" with a request for "Main" is refused
    // rather than reading "Mail".
    const bool named = !opening.request.tableName.empty();
    const bool nobodyChooses =
        names.size() == 1 || opening.request.reader == ListReader::Unattended;
    if (named && nobodyChooses && !namedInRequest(opening.request, names)) {
        refuseMissingName(opening, names);
        return std::nullopt;
    }
    // This is reached with a single name only when no name was requested or the requested name
    // matched it, so index 0 is the one to read.
    if (names.size() == 1)
        return 0;
    if (auto named = namedInRequest(opening.request, names))
        return named;
    // The arrow cursor lives only in this block, so it is held just while the person chooses.
    std::optional<size_t> chosen;
    {
        ArrowCursor arrow(opening.notices());
        chosen = opening.people.tables.choose(opening.format(), names);
    }
    // A choice outside the list counts the same as no choice: the opening is cancelled, not
    // refused.
    if (!chosen || *chosen >= names.size()) {
        opening.cancel();
        return std::nullopt;
    }
    return chosen;
}

// Points the reading's list at the request's components, so later stages reach the same table or
// workbook that was opened. It must run before table() or workbook() is used here.
ListComponents& componentsOf(ListOpening& opening) {
    ListComponents& components = opening.request.components();
    opening.reading.list.components = &components;
    return components;
}

// A Decimal field holds as many whole digits as its precision leaves beside its places.
std::optional<long long> largestNumberOf(const accessdb::TField& field) {
    if (const auto* integer = dynamic_cast<const accessdb::TIntegerField*>(&field))
        return integer->maxValue();
    const auto* decimal = dynamic_cast<const accessdb::TBCDField*>(&field);
    // More than 18 nines would not fit in a long long, so such fields, and any other type, have no
    // largest number.
    if (decimal == nullptr || decimal->precision() - decimal->size() > 18)
        return std::nullopt;
    long long largest = 0;
    for (int digit = decimal->size(); digit < decimal->precision(); ++digit)
        largest = largest * 10 + 9;
    return largest;
}

// Builds one AccessField per table field, in the table's field order, with the data type stored as
// its integer value.
std::vector<AccessField> fieldsOf(accessdb::TtaTable& table) {
    std::vector<AccessField> fields;
    for (int i = 0; i < table.fieldCount(); ++i) {
        const accessdb::TField& f = table.fields(i);
        fields.push_back({f.fieldName(), static_cast<int>(f.dataType()), f.size(), f.readOnly(),
                          largestNumberOf(f)});
    }
    return fields;
}

// The fields a relationship Access enforces ties to another table, wherever the table lives.
void markTiedFields(std::vector<AccessField>& fields, const TableHome& home) {
    // Every field whose name matches, as judged by sameName, takes the relationship. A later tied
    // name that matches the same field overwrites an earlier one.
    for (const auto& [name, relationship] : fieldsTiedByRelationships(home))
        for (AccessField& field : fields)
            if (mdbengine::file::sameName(field.name, name))
                field.relationship = relationship;
}

// Why the sort information could not be written back into this workbook, or nothing.
std::string whyNotWritable(const xls::Workbook& book) {
    // Only Excel 2.1 and 3.0 workbooks are refused. Every other version returns the empty string.
    const xls::ExcelVersion version = book.version();
    if (version == xls::ExcelVersion::Excel21 || version == xls::ExcelVersion::Excel30)
        return std::string("it is an Excel ") +
               (version == xls::ExcelVersion::Excel21 ? "2.1" : "3.0") +
               " workbook, and Quillan writes only Excel 4.0 and later workbooks. Choose \"Put "
               "it in a separate file.\" in the Preferences, or save the workbook in a later "
               "Excel version, and sort it again.";
    return {};
}

// Workbooks that cannot be written: a list whose sort information is to go into one is
// refused before it is sorted, not after. Everything else a workbook holds (drawn objects,
// protection, hidden sheets) goes back with it.
bool refusedForWriteBack(ListOpening& opening, const xls::Workbook& book, const std::string& path) {
    // The check matters only when the preferences put the sort information into the list itself.
    if (!opening.settings.prefsList.writesIntoList())
        return false;
    const std::string why = whyNotWritable(book);
    if (why.empty())
        return false;
    refuseList(opening.notices(),
               "Quillan cannot save the sorting information in " + fileNameOf(path) + ": " + why);
    return true;
}

} // namespace

OpenedList OpenAccessList(ListOpening& opening, const std::string& path) {
    ListState& state = opening.state();
    // The length is checked before the path reaches the engine, so an over-long path is never
    // opened.
    if (path.size() > LongestAccessPath) {
        refuseList(opening.notices(),
                   "Quillan cannot open " + fileNameOf(path) +
                       ": the path of an Access database "
                       "may have at most " +
                       std::to_string(LongestAccessPath) + " characters, and this one has " +
                       std::to_string(path.size()) +
                       ". Move the database to a folder with a shorter path, or give it a "
                       "shorter name.");
        return {};
    }
    accessdb::TtaTable& table = componentsOf(opening).table();
    // The table is closed and its name cleared before the new database is set, and the state's
    // table and fields are cleared too. A refusal further down therefore leaves no name or fields
    // from an earlier list.
    table.setActive(false);
    table.setDatabaseName(path);
    table.setTableName("");
    state.accessTableName.clear();
    state.accessFields.clear();
    noteListAsRead(state, path, opening.settings.prefsList.writesIntoList());
    accessdb::TStringList list;
    accessdb::AccessSession().getTableNames(path, "", list, false, true);
    const std::vector<std::string> names = list.lines();
    if (names.empty()) {
        refuseList(opening.notices(), "There are no tables in " + fileNameOf(path) +
                                          ", so there is nothing to "
                                          "sort.");
        return {};
    }
    std::optional<size_t> chosen = chooseName(opening, names);
    if (!chosen)
        return {};
    // The table name must be set before activation, because setActive(true) opens whatever table
    // is named.
    table.setTableName(names[*chosen]);
    state.accessTableName = names[*chosen];
    table.setActive(true);
    OpenedList opened;
    opened.source = std::make_unique<AccessListSource>(table);
    // The count is taken after moving to the last record. The cursor then goes back to the first
    // record so that reading starts from the beginning.
    table.first();
    table.last();
    opened.records = table.recordCount();
    opened.fields = table.fieldCount();
    table.first();
    state.accessFields = fieldsOf(table);
    markTiedFields(state.accessFields, homeOf(path, state.accessTableName));
    // An empty table is only reported, not refused: the opening is still returned, with any
    // negative count clamped to 0.
    if (opened.records <= 0) {
        ShowNoRecords(opening.notices(), path, "The table \"" + names[*chosen] + "\" holds none.");
        opened.records = 0;
    }
    return opened;
}

OpenedList OpenExcelList(ListOpening& opening, const std::string& path) {
    ListState& state = opening.state();
    xls::Workbook& book = componentsOf(opening).workbook();
    // The earlier selection is reset first, so a refusal or cancel leaves no stale sheet behind.
    state.selectedTableName.clear();
    state.selectedSheetIndex = 0;
    noteListAsRead(state, path, opening.settings.prefsList.writesIntoList());
    book.setFilename(path);
    // The workbook must be read before the write-back check, because its version is known only
    // from the file.
    book.read();
    // A workbook that could not take the sort information is refused before any sheet is offered.
    if (refusedForWriteBack(opening, book, path))
        return {};
    std::vector<std::string> names;
    for (size_t i = 0; i < book.sheets().count(); ++i)
        names.push_back(book.sheets().item(i).name());
    if (names.empty()) {
        refuseList(opening.notices(), "There are no worksheets in " + fileNameOf(path) +
                                          ", so there is nothing "
                                          "to sort.");
        return {};
    }
    std::optional<size_t> chosen = chooseName(opening, names);
    if (!chosen)
        return {};
    state.selectedSheetIndex = static_cast<int>(*chosen);
    state.selectedTableName = names[*chosen];
    xls::Sheet& sheet = book.sheets().item(*chosen);
    OpenedList opened;
    // lastCol is zero-based, so a lastCol of 4 gives 5 fields.
    opened.fields = static_cast<int>(sheet.lastCol) + 1;
    auto source = std::make_unique<ExcelListSource>(sheet, opened.fields);
    // No answer about the first row (nullopt) abandons the opening with an empty result.
    const std::optional<bool> heading =
        firstRowNamesFields(opening, source->leadingRows(), opened.fields, false);
    if (!heading)
        return {};
    // A heading row is no record: it is neither counted towards the limit nor read.
    source->setHeadingRow(*heading);
    state.headingLine = *heading;
    // lastRow is zero-based. For example, a lastRow of 9 with a heading row gives 10 rows minus 1,
    // which is 9 records.
    opened.records = static_cast<long>(sheet.lastRow) + 1 - (state.headingLine ? 1 : 0);
    // Only a sheet that holds nothing but a heading row is refused here.
    if (state.headingLine && opened.records <= 0) {
        ShowNoRecords(opening.notices(), path, "The sheet holds only the names of its fields.");
        return {};
    }
    // The source joins the result only at the end, so only a successful opening carries one.
    opened.source = std::move(source);
    return opened;
}

} // namespace quillan
