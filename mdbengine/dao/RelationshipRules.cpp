/*
 * Checks a single row change against the file's enforced relationships and works out what that
 * change carries to other rows. The constructor reads the relationships once. It sorts each one
 * into a Link between two local tables or an Unkeepable entry, then indexes both kinds by table
 * page. consequences() seeds a ChangePlan with the row and lets follow() spread deletions and key
 * changes queue-wise along the referred_ links. It then refuses changes an unkeepable relationship
 * would judge, and with checkReferences() makes every changed row find its parent as the plan
 * leaves things. Rows that hold a key are found through candidateRows() (an index or the writer's
 * lookup), falling back to reading every live row, and apply() later writes the carried rows.
 */
#include "mdbengine/dao/RelationshipRules.h"

#include "mdbengine/dao/DatabaseFile.h"
#include "mdbengine/tables/Catalog.h"
#include "mdbengine/tables/ColumnValue.h"
#include "mdbengine/tables/Names.h"
#include "mdbengine/tables/RowCodec.h"
#include "mdbengine/tables/RowImage.h"
#include "mdbengine/tables/TableDefinition.h"
#include "mdbengine/tables/TableRows.h"
#include "mdbengine/tables/TableWriter.h"
#include "mdbengine/tables/UnencodableKey.h"
#include "mdbengine/tables/UnencodableText.h"

#include <algorithm>

namespace mdbengine {

namespace {

using Columns = ChangePlan::Columns;

// Gives the position of the first column whose name matches under file::sameName, or nullopt;
// sideOf() turns a nullopt into the side's missing message.
std::optional<std::size_t> columnIndex(const file::TableDefinition& table,
                                       const std::string& name) {
    for (std::size_t i = 0; i < table.columns.size(); ++i)
        if (file::sameName(table.columns[i].name, name))
            return i;
    return std::nullopt;
}

// Read only by candidateRows(). While it is true, every key search reads the whole table, row by
// row.
bool readingForTesting = false;

// Opening of every violation message; each caller appends why the change is refused.
std::string named(const file::Relationship& relationship) {
    return "The relationship '" + relationship.name + "' ties " + relationship.describeColumns() +
           " to " + relationship.describeReferencedColumns();
}

} // namespace

// Sets a process-wide flag, so it affects every RelationshipRules object, including ones already
// built.
void findRelatedRowsByReadingForTesting(bool reading) {
    readingForTesting = reading;
}

// relationships_ must be complete before place() runs, and links_ before the page maps are built,
// because Link, Unkeepable and the maps all hold raw pointers into those vectors; growing a vector
// afterwards would leave the pointers dangling.
RelationshipRules::RelationshipRules(DatabaseFile& file)
    : file_(file), order_(file::textOrderOf(file.pages().format().jet4)) {
    // Only relationships that are enforced and have a nonempty column list of the same length on
    // both sides are kept; the rest are ignored entirely, neither checked nor refused.
    for (file::Relationship& relationship : file::readRelationships(file.pages(), file.catalog()))
        if (relationship.enforced() && !relationship.columns.empty() &&
            relationship.columns.size() == relationship.referencedColumns.size())
            relationships_.push_back(std::move(relationship));
    for (const file::Relationship& relationship : relationships_)
        place(relationship);
    for (const Link& link : links_) {
        referring_[link.child->page].push_back(&link);
        referred_[link.parent->page].push_back(&link);
    }
    // A side whose table is missing has no page to file under, so an unkeepable relationship is
    // filed only under the tables it does have; with both tables missing it is never looked up.
    for (const Unkeepable& unkeepable : unkeepable_)
        for (const Side* side : {&unkeepable.child, &unkeepable.parent})
            if (side->table)
                unkeepableByTable_[side->table->page].push_back(&unkeepable);
}

// Only local tables match, so the name of a linked table gives nullptr here, as does a name the
// catalog lacks.
std::shared_ptr<const file::TableDefinition>
RelationshipRules::localTable(const std::string& name) {
    for (const file::CatalogEntry& entry : file_.catalog().tables())
        if (entry.kind == file::CatalogEntry::LocalTable && file::sameName(entry.name, name))
            return file_.tableDefinition(entry.tablePage());
    return nullptr;
}

bool RelationshipRules::linkedTable(const std::string& name) const {
    for (const file::CatalogEntry& entry : file_.catalog().tables())
        if (entry.isLinked() && file::sameName(entry.name, name))
            return true;
    return false;
}

// A side of a relationship as the file has it: its table and the columns of it found, and
// what of it is missing.
RelationshipRules::Side RelationshipRules::sideOf(const std::string& table,
                                                  const std::vector<std::string>& columns) {
    // Found columns are pushed in the relationship's order, so childColumns[i] pairs with
    // parentColumns[i] whenever neither side misses anything.
    Side side{localTable(table), {}, {}};
    if (!side.table)
        return {nullptr, {}, "the database has no table '" + table + "'"};
    // Every column is tried, but only the first absent one is named: for columns A, B, C with B
    // and C absent, missing names B and columns holds only A's index.
    for (const std::string& name : columns) {
        if (std::optional<std::size_t> column = columnIndex(*side.table, name))
            side.columns.push_back(*column);
        else if (side.missing.empty())
            side.missing = "its table '" + table + "' has no column '" + name + "'";
    }
    return side;
}

// A relationship with a linked table is kept by the database that table lives in; one whose
// tables or columns the file does not have cannot be kept, and the changes it would have
// to judge are refused (refuseUnkeepable()).
void RelationshipRules::place(const file::Relationship& relationship) {
    // A linked table on either side drops the relationship here: it becomes neither a Link nor an
    // Unkeepable, so no change of these rules touches it.
    if (linkedTable(relationship.table) || linkedTable(relationship.referencedTable))
        return;
    Side child = sideOf(relationship.table, relationship.columns);
    Side parent = sideOf(relationship.referencedTable, relationship.referencedColumns);
    // Both sides complete: a Link. Its column lists have equal length because the constructor kept
    // only relationships whose two lists match.
    if (child.missing.empty() && parent.missing.empty()) {
        links_.push_back({&relationship, child.table, child.columns, parent.table, parent.columns});
        return;
    }
    // When both sides lack something, the child's message is the one reported.
    std::string missing = child.missing.empty() ? parent.missing : child.missing;
    unkeepable_.push_back({&relationship, std::move(missing), std::move(child), std::move(parent)});
}

const std::vector<const RelationshipRules::Link*>&
RelationshipRules::linksOf(const std::map<std::uint32_t, std::vector<const Link*>>& byTable,
                           std::uint32_t page) const {
    // A static empty vector lets a reference be returned for a table with no entry without
    // inserting into the map.
    static const std::vector<const Link*> noLinks;
    auto found = byTable.find(page);
    return found == byTable.end() ? noLinks : found->second;
}

bool RelationshipRules::concerns(const file::TableDefinition& table) const {
    // True for a table on either side of a Link, and for a side of an Unkeepable whose table was
    // found.
    return referring_.count(table.page) > 0 || referred_.count(table.page) > 0 ||
           unkeepableByTable_.count(table.page) > 0;
}

namespace {

// Expects both before and after; compares the listed columns with Variant ==.
bool changesAny(const ChangePlan::Row& row, const Columns& columns) {
    for (std::size_t column : columns)
        if (!((*row.before)[column] == (*row.after)[column]))
            return true;
    return false;
}

// Empty values count as Null here, so a new row whose tied columns are all Null or empty refers to
// nothing.
bool allNull(const ChangePlan::Values& values, const Columns& columns) {
    return std::all_of(columns.begin(), columns.end(), [&](std::size_t column) {
        return values[column].isNull() || values[column].isEmpty();
    });
}

} // namespace

// What the relationship would have judged of the row's change: a deletion of a record that
// may be referred to, a record added that may refer (one whose columns of it are all there
// and Null refers to nothing), a change of any column it ties.
bool RelationshipRules::judges(const Unkeepable& unkeepable, const ChangePlan::Row& row) const {
    // Sides are matched to the row by table page; both can match when a relationship ties a table
    // to itself.
    auto is = [&](const Side& side) { return side.table && side.table->page == row.table->page; };
    const bool child = is(unkeepable.child);
    const bool parent = is(unkeepable.parent);
    // A deletion is judged only where the row's table is the referred-to side.
    if (!row.after)
        return parent;
    // An insertion on the child side is judged unless the side is complete and all its columns are
    // Null. When a child column is missing, every new child row is judged, since the absent
    // column's value cannot be seen.
    if (!row.before)
        return child &&
               !(unkeepable.child.missing.empty() && allNull(*row.after, unkeepable.child.columns));
    // An edit is judged only when a found column of a side its table is on changes; missing
    // columns cannot be compared.
    return (child && changesAny(row, unkeepable.child.columns)) ||
           (parent && changesAny(row, unkeepable.parent.columns));
}

void RelationshipRules::refuseUnkeepable(const ChangePlan& plan) const {
    // Walks every plan row, cascaded ones included. The first relationship that judges a row
    // throws, before anything has been written.
    for (std::size_t at = 0; at < plan.size(); ++at) {
        const ChangePlan::Row& row = plan.row(at);
        auto found = unkeepableByTable_.find(row.table->page);
        if (found == unkeepableByTable_.end())
            continue;
        for (const Unkeepable* unkeepable : found->second)
            if (judges(*unkeepable, row))
                throw RelationshipViolation{
                    ErrorNumber::UnrecognisedFormat, file_.path(),
                    named(*unkeepable->relationship) + ", but " + unkeepable->missing +
                        ": the change cannot be checked against it, so nothing was changed."};
    }
}

file::RowView RelationshipRules::storedRow(const file::TableDefinition& table,
                                           std::uint32_t rowId) {
    file::PageStore& pages = file_.pages();
    // One RowFinder per table page is created on first use and kept in finders_ for later reads of
    // that table.
    file::RowFinder& finder = finders_.try_emplace(table.page, pages, table.page).first->second;
    file::StoredRow stored = finder.find(rowId);
    return file::crackRow(stored.bytes, pages.format(), table.varColumnCount > 0);
}

RelationshipRules::Values RelationshipRules::valuesOf(const file::TableDefinition& table,
                                                      std::uint32_t rowId) {
    file::RowView row = storedRow(table, rowId);
    Values values;
    values.reserve(table.columns.size());
    // Long-value columns are set to Null rather than read, so the result has one entry per column
    // in table order.
    for (const file::Column& column : table.columns)
        values.push_back(column.isLongValue() ? Variant::null()
                                              : file::readColumnValue(column, row, file_.pages()));
    return values;
}

RelationshipRules::Values RelationshipRules::storedKey(const file::TableDefinition& table,
                                                       std::uint32_t rowId,
                                                       const Columns& columns) {
    file::RowView row = storedRow(table, rowId);
    Values key;
    key.reserve(columns.size());
    // Reads only the key's columns, in the key's order, so the result compares pair by pair with a
    // key made by keyOf().
    for (std::size_t column : columns)
        key.push_back(file::readColumnValue(table.columns[column], row, file_.pages()));
    return key;
}

// The key as the table's own columns store it, looked up in an index that begins with them,
// else in the table writer's lookup of those columns' values. A value those columns would
// store otherwise (another type, more places) is not looked up by a key that would miss it:
// the table is read instead.
std::optional<std::vector<std::uint32_t>>
RelationshipRules::candidateRows(const file::TableDefinition& table, const Columns& columns,
                                 const Values& key) {
    // Returning nullopt makes storedRowsHolding() read every live row.
    if (readingForTesting)
        return std::nullopt;
    file::PageStore& pages = file_.pages();
    bool jet4 = pages.format().jet4;
    try {
        // The key's values are put into a blank row of the table, so the writer can search by
        // column numbers and a cracked row.
        file::RowImage image = file::RowImage::blank(table);
        std::vector<std::uint16_t> numbers;
        bool indexable = true;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const file::Column& column = table.columns[columns[i]];
            // Long values are never searched for. A key value whose encode-and-decode round trip
            // does not compare equal under order_ sends the search to a full read.
            if (column.isLongValue() ||
                file::compareKeyValues(
                    file::decodeValue(column, file::encodeValue(column, key[i], jet4), jet4),
                    key[i], order_) != 0)
                return std::nullopt;
            // A Boolean column rules out the index but not the writer's lookup.
            indexable = indexable && column.type != file::ColumnType::Boolean;
            file::putValue(image, column, key[i], jet4);
            numbers.push_back(column.number);
        }
        std::vector<std::uint8_t> packed = image.pack(pages.format());
        file::RowView row = file::crackRow(packed, pages.format(), table.varColumnCount > 0);
        file::TableWriter& writer = file_.writer(table);
        // When rowsByIndex() finds no usable index it gives nullopt and the lookup is used
        // instead.
        if (indexable)
            if (std::optional<std::vector<std::uint32_t>> indexed =
                    writer.rowsByIndex(numbers, row))
                return indexed;
        return writer.rowsByLookup(numbers, row);
    } catch (const file::UnencodableKey&) {
        return std::nullopt;
    } catch (const file::UnencodableText&) {
        return std::nullopt;
    }
}

std::vector<std::uint32_t> RelationshipRules::storedRowsHolding(const file::TableDefinition& table,
                                                                const Columns& columns,
                                                                const Values& key) {
    // Candidates are only possible matches: each is reread and its key compared under order_, so
    // false candidates drop out. Without candidates every live row is checked.
    std::optional<std::vector<std::uint32_t>> candidates = candidateRows(table, columns, key);
    if (!candidates)
        candidates = file::liveRows(file_.pages(), table);
    std::vector<std::uint32_t> rows;
    for (std::uint32_t rowId : *candidates)
        if (ChangePlan::sameKey(storedKey(table, rowId, columns), key, order_))
            rows.push_back(rowId);
    return rows;
}

std::vector<RelationshipRules::Holder>
RelationshipRules::holding(ChangePlan& plan, const file::TableDefinition& table,
                           const Columns& columns, const Values& key) {
    std::vector<Holder> holders;
    // A stored row the plan does not touch counts as it is. A planned one counts only if its
    // planned values still hold the key, so rows the plan deletes or moves away drop out.
    for (std::uint32_t rowId : storedRowsHolding(table, columns, key)) {
        std::optional<std::size_t> at = plan.find(table.page, rowId);
        if (!at) {
            holders.push_back({rowId, std::nullopt});
            continue;
        }
        const std::optional<Values>& after = plan.row(*at).after;
        if (after && plan.sameKey(ChangePlan::keyOf(*after, columns), key))
            holders.push_back({rowId, at});
    }
    // Adds the rows whose planned values now hold the key, even though their stored values do not.
    for (std::size_t at : plan.movedTo(table, columns, key))
        holders.push_back({plan.row(at).rowId, at});
    return holders;
}

std::vector<RelationshipRules::Consequence>
RelationshipRules::consequences(const file::TableDefinition& table,
                                std::optional<std::uint32_t> rowId, const Values* before,
                                Values* after) {
    // Each call works on a fresh plan; row 0 is the change the caller asked for.
    ChangePlan plan(order_);
    plan.add(file_.tableDefinition(table.page), rowId,
             before ? std::optional<Values>(*before) : std::nullopt,
             after ? std::optional<Values>(*after) : std::nullopt);
    // The order matters. follow() must run first so that refuseUnkeepable() and checkReferences()
    // see every cascaded row, and references are checked last against the plan as it finally
    // stands.
    follow(plan);
    refuseUnkeepable(plan);
    checkReferences(plan);
    // The caller's values take row 0 as the plan left it, for instance when a record that refers
    // to itself follows its own key change.
    if (after)
        *after = *plan.row(0).after;
    std::vector<Consequence> carried;
    // Starts at 1 because row 0 is the caller's own change.
    for (std::size_t at = 1; at < plan.size(); ++at) {
        const ChangePlan::Row& row = plan.row(at);
        Consequence consequence{row.table, *row.rowId, {}, !row.after};
        // Lists only the columns whose planned value differs from the stored one. A row added
        // unchanged gives a Consequence with no changes, which apply() skips.
        for (std::size_t column = 0; row.after && column < row.after->size(); ++column)
            if (!((*row.after)[column] == (*row.before)[column]))
                consequence.changes.emplace_back(column, (*row.after)[column]);
        carried.push_back(std::move(consequence));
    }
    return carried;
}

// The rows that refer to a row by each relationship are found before any of them follows
// it: a record tied to it twice, or by two relationships over one column, follows by both.
void RelationshipRules::follow(ChangePlan& plan) {
    // A queue seeded with row 0: rows are taken in the order they were reached, with no recursion.
    std::deque<std::size_t> waiting{0};
    while (!waiting.empty()) {
        std::size_t at = waiting.front();
        waiting.pop_front();
        std::optional<Values> from = plan.follow(at);
        // A row for which plan.follow() gives no values has nothing to pass on.
        if (!from)
            continue;
        std::vector<std::pair<const Link*, std::vector<Holder>>> referring;
        for (const Link* link : linksOf(referred_, plan.row(at).table->page))
            referring.emplace_back(link, referringRows(plan, at, *from, *link));
        for (const auto& [link, holders] : referring)
            carry(plan, at, *link, holders, waiting);
    }
}

// The rows that still refer to what the row held before (when no other row of its table
// holds it now): they must follow it where the relationship cascades; else the change is
// refused.
std::vector<RelationshipRules::Holder> RelationshipRules::referringRows(ChangePlan& plan,
                                                                        std::size_t at,
                                                                        const Values& from,
                                                                        const Link& link) {
    Values key = ChangePlan::keyOf(from, link.parentColumns);
    const std::optional<Values>& to = plan.row(at).after;
    // Nothing refers once the plan is written when the old key has a Null, when the row keeps the
    // same key (say 5 stays 5), or when another row holds the key after the plan.
    if (ChangePlan::anyNull(key) ||
        (to && plan.sameKey(key, ChangePlan::keyOf(*to, link.parentColumns))) ||
        !holding(plan, *link.parent, link.parentColumns, key).empty())
        return {};
    std::vector<Holder> referring = holding(plan, *link.child, link.childColumns, key);
    const file::Relationship& relationship = *link.relationship;
    // An edit needs the relationship to cascade updates, and a deletion to cascade deletes. With
    // no referring rows nothing is thrown.
    if (!referring.empty() &&
        (to ? !relationship.cascadesUpdates() : !relationship.cascadesDeletes()))
        throw RelationshipViolation{
            ErrorNumber::RelatedRecordsExist, relationship.table,
            named(relationship) + (to ? " and carries no change" : " and carries no deletion") +
                " to the records that refer; nothing was changed."};
    return referring;
}

// They are deleted with it, or take its new key.
void RelationshipRules::carry(ChangePlan& plan, std::size_t at, const Link& link,
                              const std::vector<Holder>& referring,
                              std::deque<std::size_t>& waiting) {
    // A copy: the plan grows as rows join it.
    const std::optional<Values> to = plan.row(at).after;
    for (const Holder& holder : referring) {
        // Gives the child's place in the plan, adding it with its stored values if it is not there
        // yet.
        std::size_t child = planned(plan, link, holder);
        std::optional<Values> changed = plan.row(child).after;
        // A child the plan already deletes takes no further change.
        if (!changed)
            continue;
        // An edit copies the new parent key into the child's columns pair by pair (parent key 5 to
        // 7 sets the child's column to 7); a deletion deletes the child.
        if (to)
            for (std::size_t i = 0; i < link.childColumns.size(); ++i)
                (*changed)[link.childColumns[i]] = (*to)[link.parentColumns[i]];
        else
            changed.reset();
        plan.change(child, std::move(changed));
        // The child is queued so its own change passes on to the rows that refer to it in turn.
        waiting.push_back(child);
    }
}

std::size_t RelationshipRules::planned(ChangePlan& plan, const Link& link, const Holder& holder) {
    if (holder.planned)
        return *holder.planned;
    // A holder without a plan place may still have been added by an earlier carry, so the plan is
    // searched before reading the stored row.
    if (std::optional<std::size_t> found = plan.find(link.child->page, *holder.rowId))
        return *found;
    Values stored = valuesOf(*link.child, *holder.rowId);
    // Added with its stored values as both before and after, so carry() changes it from an
    // unchanged state.
    return plan.add(link.child, holder.rowId, stored, stored);
}

void RelationshipRules::checkReferences(ChangePlan& plan) {
    // plan.size() is read on each pass. Deleted rows are skipped because they refer to nothing.
    for (std::size_t at = 0; at < plan.size(); ++at) {
        const ChangePlan::Row& row = plan.row(at);
        if (!row.after)
            continue;
        for (const Link* link : linksOf(referring_, row.table->page)) {
            Values key = ChangePlan::keyOf(*plan.row(at).after, link->childColumns);
            const std::optional<Values>& before = plan.row(at).before;
            // A row passes when its key has a Null, when its key is what it stored before (editing
            // other columns rechecks nothing), or when a parent holds the key after the plan.
            if (ChangePlan::anyNull(key) ||
                (before && plan.sameKey(key, ChangePlan::keyOf(*before, link->childColumns))) ||
                !holding(plan, *link->parent, link->parentColumns, key).empty())
                continue;
            // The error names the referenced table as the one that lacks a match.
            throw RelationshipViolation{
                ErrorNumber::RelatedRecordRequired, link->relationship->referencedTable,
                named(*link->relationship) + ", and no record there matches; nothing was changed."};
        }
    }
}

void RelationshipRules::apply(const std::vector<Consequence>& consequences) {
    file::PageStore& pages = file_.pages();
    bool jet4 = pages.format().jet4;
    // Writes in plan order. Deletions go through remove(); any other row with changes is reread,
    // takes its changed columns, and is written back whole through update().
    for (const Consequence& consequence : consequences) {
        const file::TableDefinition& table = *consequence.table;
        file::TableWriter& writer = file_.writer(table);
        if (consequence.deleted) {
            writer.remove(consequence.rowId);
            continue;
        }
        if (consequence.changes.empty())
            continue;
        file::StoredRow stored = file::findRow(pages, table.page, consequence.rowId);
        file::RowImage row(file::crackRow(stored.bytes, pages.format(), table.varColumnCount > 0));
        for (const auto& [column, value] : consequence.changes)
            file::putValue(row, table.columns[column], value, jet4);
        writer.update(consequence.rowId, std::move(row));
    }
}

} // namespace mdbengine
