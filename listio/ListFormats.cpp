/*
 * Builds, once, the fixed table of list formats the program knows and answers lookups against it.
 * Each ListFormat entry carries a name, the upper-case extensions that pick it, an optional
 * file-dialog filter, flags, and the functions that open or reopen a list and make its writer.
 * listFormats() builds the table on first call and never changes it afterwards, so the pointers
 * and references the lookups return stay valid. The lookups scan in table order and return the
 * first match, so the order in makeFormats decides ties.
 */
#include "listio/ListFormat.h"

#include "listio/AccessListWriter.h"
#include "listio/ComponentListOpener.h"
#include "listio/DbfListSource.h"
#include "listio/DbfListWriter.h"
#include "listio/ExcelListWriter.h"
#include "listio/FileListOpener.h"
#include "listio/FormatNames.h"
#include "listio/ListPaths.h"
#include "listio/ListWriter.h"
#include "listio/PaveListWriter.h"
#include "listio/TextListSource.h"
#include "listio/TextListWriter.h"

namespace quillan {

namespace {

using WriteFunction = std::optional<ClosingMessage> (*)(const SortInformationJob&, Notices&,
                                                        WriterProgress&);

// Adapts a plain write function to the ListWriter interface: it keeps the function pointer, and
// write() forwards to it unchanged.
class FunctionWriter : public ListWriter {
public:
    explicit FunctionWriter(WriteFunction write) : write_(write) {}
    std::optional<ClosingMessage> write(const SortInformationJob& job, Notices& notices,
                                        WriterProgress& progress) override {
        return write_(job, notices, progress);
    }

private:
    WriteFunction write_;
};

// The write function is a template argument, so each instantiation is a factory that takes no
// arguments and fits the writer slot. Each call returns a new writer.
template <WriteFunction Write>
std::unique_ptr<ListWriter> writerOf() {
    return std::make_unique<FunctionWriter>(Write);
}

// Builds a fresh text source with the field count the caller passes and the format's own
// headerLine.
std::unique_ptr<ListSource> reopenText(const ListFormat& format, const std::string& path,
                                       int fieldCount) {
    return std::make_unique<TextListSource>(format, path, fieldCount, format.headerLine);
}

std::unique_ptr<ListSource> reopenDbase(const ListFormat&, const std::string& path, int) {
    // Ignores the format and the field count and rereads the header from disk. An empty
    // check.header gives nullptr instead of a source.
    DbfHeaderCheck check = readDbfHeader(path);
    if (!check.header)
        return nullptr;
    return std::make_unique<DbfListSource>(path, std::move(*check.header));
}

// Only ',' gives Comma splitting; any other delimiter gives TabOrBar. Only '|' sets
// closingDelimiter. For example, the bar format ('|', header true) gets TabOrBar, closingDelimiter
// true and headerLine true.
ListFormat textFormat(const char* name, std::optional<platform::FileFilter> filter, char delimiter,
                      bool headerLine) {
    // Text formats list no extensions, so formatForExtension never returns one of them.
    ListFormat f{.name = name, .filter = std::move(filter)};
    f.text = true;
    f.fieldSplit =
        delimiter == ',' ? ListFormat::FieldSplit::Comma : ListFormat::FieldSplit::TabOrBar;
    f.delimiter = delimiter;
    f.closingDelimiter = delimiter == '|';
    f.headerLine = headerLine;
    f.open = OpenTextList;
    f.reopen = reopenText;
    f.writer = writerOf<WriteTextList>;
    return f;
}

ListFormat accessFormat() {
    ListFormat f{.name = KindAccess, .extensions = {".MDB"}, .filter = {{"Access", {"*.MDB"}}}};
    f.readsToEnd = true;
    f.outputFieldCheck = OutputFieldCheck::AccessFieldTypes;
    f.partName = "table";
    f.open = OpenAccessList;
    f.writer = writerOf<WriteAccessList>;
    return f;
}

ListFormat excelFormat() {
    ListFormat f{.name = KindExcel, .extensions = {".XLS"}, .filter = {{"Excel", {"*.XLS"}}}};
    f.sortNumbersAfterName = true;
    f.partName = "sheet";
    f.open = OpenExcelList;
    f.writer = writerOf<WriteExcelList>;
    return f;
}

// A memo file (.DBT) is a dBase file too: the dBase format refuses it by name.
ListFormat dbaseFormat() {
    ListFormat f{
        .name = KindDbase, .extensions = {".DBF", ".DBT"}, .filter = {{"dBase", {"*.DBF"}}}};
    // .DBT is listed as an extension so formatForExtension maps memo files here, but the filter
    // offers only *.DBF.
    f.paddedRecords = true;
    f.outputFieldCheck = OutputFieldCheck::DbaseWidthsAndTypes;
    f.open = OpenDbaseList;
    f.reopen = reopenDbase;
    f.writer = writerOf<WriteDbfList>;
    return f;
}

ListFormat paveFormat() {
    ListFormat f{.name = KindPave, .extensions = {".SET"}};
    // With identifiesFields false, the records are read from fixed positions rather than through
    // field identification.
    f.identifiesFields = false;
    f.keepsPresortRecords = true;
    f.open = OpenPaveList;
    f.writer = writerOf<WritePaveList>;
    return f;
}

// Bar lists and PAVE files have no filter of their own: "All Files" shows them.
std::vector<ListFormat> makeFormats() {
    // Comma comes before Merge, and both use ','. So formatWithHeading returns the comma format
    // for header false and the merge format for header true.
    return {
        accessFormat(),
        excelFormat(),
        textFormat(KindComma, platform::FileFilter{"Ascii Comma-delimited", {"*.TXT"}}, ',', false),
        textFormat(KindTab, platform::FileFilter{"Ascii Tab-delimited", {"*.TXT"}}, '\t', false),
        textFormat(KindMerge, platform::FileFilter{"Ascii Merge", {"*.TXT"}}, ',', true),
        dbaseFormat(),
        textFormat(KindBar, std::nullopt, '|', true),
        paveFormat()};
}

} // namespace

const std::vector<ListFormat>& listFormats() {
    // A function-local static is initialised once, even when several threads make the first call.
    static const std::vector<ListFormat> formats = makeFormats();
    return formats;
}

// Linear search by name; nullptr for a name no format has.
const ListFormat* formatNamed(std::string_view name) {
    for (const ListFormat& format : listFormats())
        if (name == format.name)
            return &format;
    return nullptr;
}

// Returns the first text format whose split and delimiter match the given format and whose
// headerLine equals headingLine. With none, the given format comes back. Example: tab with true
// matches nothing (the tab format has header false), so the tab format is returned unchanged.
const ListFormat& formatWithHeading(const ListFormat& format, bool headingLine) {
    for (const ListFormat& other : listFormats())
        if (other.text && other.fieldSplit == format.fieldSplit &&
            other.delimiter == format.delimiter && other.headerLine == headingLine)
            return other;
    return format;
}

const ListFormat* formatForExtension(const std::string& path) {
    // Upper-casing lets "list.dbf" match ".DBF". A name without a dot gives "", which matches no
    // listed extension.
    const std::string extension = upperExtensionOf(path);
    for (const ListFormat& format : listFormats())
        for (const std::string& own : format.extensions)
            if (extension == own)
                return &format;
    return nullptr;
}

std::vector<platform::FileFilter> mailingListFilters() {
    // "All Files" comes first, then each format's filter in table order. The three text filters
    // each offer *.TXT.
    std::vector<platform::FileFilter> filters{{"All Files", {"*.*"}}};
    for (const ListFormat& format : listFormats())
        if (format.filter)
            filters.push_back(*format.filter);
    return filters;
}

} // namespace quillan
