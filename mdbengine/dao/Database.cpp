/*
 * Gives access to one open database file, shared with the objects it hands out, and reports each
 * failure both as a returned Status and through the shared Errors. It builds table and query
 * collections from the file's catalogue. It resolves a name given to openRecordset or execute in a
 * fixed order: local or linked table, then stored query, then SQL text. Every method that fills an
 * out pointer resets it first, so a failure leaves it empty. After close the file pointer is null,
 * and the methods that call checkOpen fail with ObjectClosed.
 */
#include "mdbengine/dao/Database.h"

#include "mdbengine/dao/DatabaseFile.h"
#include "mdbengine/dao/LinkChain.h"
#include "mdbengine/dao/QueryDef.h"
#include "mdbengine/dao/Recordset.h"
#include "mdbengine/dao/SqlRunner.h"
#include "mdbengine/dao/TableDef.h"
#include "mdbengine/pages/FormatError.h"
#include "mdbengine/sql/SqlParser.h"
#include "mdbengine/tables/Names.h"
#include "mdbengine/tables/TableRows.h"

namespace mdbengine {

namespace {

// Keeps from the entry's flags only the bits in the mask, then adds the attached-table or
// attached-ODBC attribute according to the entry's kind; other kinds add nothing.
std::int32_t attributesOf(const file::CatalogEntry& entry) {
    std::int32_t attributes = static_cast<std::int32_t>(entry.flags & 0x80000002u);
    if (entry.kind == file::CatalogEntry::LinkedTable)
        attributes |= TableDef::attachedTable;
    if (entry.kind == file::CatalogEntry::LinkedOdbcTable)
        attributes |= TableDef::attachedOdbc;
    return attributes;
}

// Linear search that returns the first entry whose name matches by file::sameName, or null; the
// pointer points into the caller's vector and is valid only while that vector lives.
const file::CatalogEntry* findEntry(const std::vector<file::CatalogEntry>& entries,
                                    const std::string& name) {
    for (const file::CatalogEntry& entry : entries)
        if (file::sameName(entry.name, name))
            return &entry;
    return nullptr;
}

} // namespace

Database::Database(std::shared_ptr<DatabaseFile> file, std::shared_ptr<Errors> errors)
    : file_(std::move(file)), errors_(std::move(errors)), name_(file_->path()) {}

// Fails with ObjectClosed once close has reset the file pointer.
Status Database::checkOpen() const {
    return file_ ? statusOk : errors_->fail(ErrorNumber::ObjectClosed);
}

// An options value of -1 asks for nothing itself, so only the file's own read-only open can make
// the result true; any other value is read-only when its readOnly bit is set.
bool Database::readOnlyOptions(int options) const {
    return (options != -1 && (options & Recordset::readOnly) != 0) || file_->openedReadOnly();
}

Status Database::tableDefs(std::shared_ptr<Collection<TableDef>>& tables) const {
    tables.reset();
    if (Status status = checkOpen(); failed(status))
        return status;
    std::vector<std::shared_ptr<TableDef>> items;
    for (const file::CatalogEntry& entry : file_->catalog().tables()) {
        // Only links to another database get a ";DATABASE=" connect string; ODBC links and local
        // tables get an empty one.
        std::string connect = entry.kind == file::CatalogEntry::LinkedTable
                                  ? ";DATABASE=" + entry.linkedDatabase
                                  : std::string();
        items.push_back(std::make_shared<TableDef>(entry.name, attributesOf(entry), connect,
                                                   entry.foreignName, errors_));
    }
    tables = std::make_shared<Collection<TableDef>>(std::move(items), errors_);
    return statusOk;
}

// Reads the query's parameters from the catalogue pages, so it can throw file::FormatError; its
// callers catch that.
std::shared_ptr<QueryDef> Database::queryDef(const file::CatalogEntry& entry) const {
    std::vector<std::shared_ptr<Parameter>> parameters;
    for (const file::QueryParameter& p : file_->catalog().parameters(file_->pages(), entry))
        parameters.push_back(std::make_shared<Parameter>(p.name, p.type));
    return std::make_shared<QueryDef>(entry, std::move(parameters), file_, errors_);
}

Status Database::queryDefs(std::shared_ptr<Collection<QueryDef>>& queries) const {
    queries.reset();
    if (Status status = checkOpen(); failed(status))
        return status;
    std::vector<std::shared_ptr<QueryDef>> items;
    // One unreadable query fails the whole collection, and no partial collection is returned.
    try {
        for (const file::CatalogEntry& entry : file_->catalog().queries())
            items.push_back(queryDef(entry));
    } catch (const file::FormatError&) {
        return errors_->fail(ErrorNumber::UnrecognisedFormat, name_);
    }
    queries = std::make_shared<Collection<QueryDef>>(std::move(items), errors_);
    return statusOk;
}

// Does not check that the database is open, so callers check first. A name that is not a stored
// query is not an error: it returns statusOk with a null query, and callers test for that.
Status Database::storedQuery(const std::string& name, std::shared_ptr<QueryDef>& query) const {
    query.reset();
    const file::CatalogEntry* entry = findEntry(file_->catalog().queries(), name);
    if (!entry)
        return statusOk;
    try {
        query = queryDef(*entry);
        return statusOk;
    } catch (const file::FormatError&) {
        return errors_->fail(ErrorNumber::UnrecognisedFormat, name_);
    }
}

Status Database::openTable(const std::string& name, bool readOnly,
                           std::shared_ptr<Recordset>& recordset) const {
    recordset.reset();
    if (Status status = checkOpen(); failed(status))
        return status;
    TableHome home;
    // Finds which file and catalogue entry hold the table; the file may be a linked one rather
    // than this database's own.
    if (Status status = findTableHome(file_, name, *errors_, home); failed(status))
        return status;
    return openLocalTable(home, readOnly, recordset);
}

// Reports where the named table actually lives: its file's path and its name in that file's
// catalogue.
Status Database::tableHome(const std::string& name, std::string& path, std::string& table) const {
    if (Status status = checkOpen(); failed(status))
        return status;
    TableHome home;
    if (Status status = findTableHome(file_, name, *errors_, home); failed(status))
        return status;
    path = home.file->path();
    table = home.entry->name;
    return statusOk;
}

Status Database::openLocalTable(const TableHome& home, bool readOnly,
                                std::shared_ptr<Recordset>& recordset) const {
    DatabaseFile& file = *home.file;
    const file::CatalogEntry& entry = *home.entry;
    // A table in a file opened read-only is always opened read-only, whatever the caller asked.
    readOnly = readOnly || file.openedReadOnly();
    std::shared_ptr<const file::TableDefinition> table;
    try {
        table = file.tableDefinition(entry.tablePage());
    } catch (const file::FormatError&) {
        return errors_->fail(ErrorNumber::UnrecognisedFormat, file.path());
    }
    try {
        // A table read short, or with a row twice, is refused, never read so.
        std::vector<std::uint32_t> rows = file::countedLiveRows(file.pages(), *table);
        recordset = std::make_shared<Recordset>(home.file, errors_, entry.name, std::move(table),
                                                std::move(rows), readOnly);
        return statusOk;
    } catch (const file::FormatError& e) {
        return errors_->fail(ErrorNumber::UnrecognisedFormat, file.path(),
                             "Its table '" + entry.name + "' cannot be read: " + e.what() + ".");
    }
}

Status Database::openRecordset(const std::string& source, int options,
                               std::shared_ptr<Recordset>& recordset) const {
    recordset.reset();
    if (Status status = checkOpen(); failed(status))
        return status;
    // The order decides ambiguous names. A name found among the tables opens that table even if a
    // stored query or valid SQL text has the same spelling. A name that matches nothing and does
    // not parse as a statement fails with TableNotFound.
    if (findEntry(file_->catalog().tables(), source))
        return openTable(source, readOnlyOptions(options), recordset);
    std::shared_ptr<QueryDef> query;
    if (Status status = storedQuery(source, query); failed(status))
        return status;
    if (query)
        return query->openRecordset(-1, options, recordset);
    if (sql::looksLikeStatement(source))
        return SqlRunner(*this, *errors_).open(source, readOnlyOptions(options), recordset);
    return errors_->fail(ErrorNumber::TableNotFound, source);
}

Status Database::execute(const std::string& query) {
    // Reset before the open check, so a failed call never leaves the previous statement's count
    // behind.
    recordsAffected_ = 0;
    if (Status status = checkOpen(); failed(status))
        return status;
    std::shared_ptr<QueryDef> stored;
    if (Status status = storedQuery(query, stored); failed(status))
        return status;
    if (stored)
        return stored->execute(recordsAffected_);
    return SqlRunner(*this, *errors_).execute(query, recordsAffected_);
}

// Can be called again: a second call finds no file and succeeds. The file pointer is dropped even
// when the flush fails, and a failed flush drops its unwritten changes, so a failed close loses
// them.
Status Database::close() {
    if (!file_)
        return statusOk;
    Status status = file_->flush(*errors_);
    file_.reset();
    return status;
}

} // namespace mdbengine
