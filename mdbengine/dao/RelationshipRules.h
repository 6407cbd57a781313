#pragma once

// The relationships Access enforces, kept by every change of a row: a row that refers must
// find the row it refers to (3201), a row referred to is neither deleted nor changed in the
// columns referred to while rows still refer to it (3200), unless the relationship cascades
// the deletion or change to them. Relationships with a linked table are kept where that
// table lives. One that names a table or column the file does not have cannot be kept: a
// change it would have judged is refused (3343, naming it and what is missing), others go
// through.
//
// What a change carries with it is worked out before anything is written, as a plan of the
// rows it reaches, each as the change leaves it (ChangePlan): rows waiting to pass their
// change on are taken one after the other, never by recursion, so that a chain of any length
// or a circle of relationships ends. A row reached twice (two ties to one parent) takes both
// changes, a record that refers to itself follows its own key, and every row the plan
// changes must still find the rows it refers to as the plan leaves them: a cascade another
// relationship forbids refuses the whole change. Related rows are found through an index
// that begins with their columns (Access keeps one on each side of an enforced
// relationship); a file without one has those columns' values looked up, the lookup made
// once from the table and kept by its writer from then on (ColumnLookup.h), so that a
// statement over many rows never reads the table once for each.

#include "mdbengine/dao/ChangePlan.h"
#include "mdbengine/tables/KeyOrder.h"
#include "mdbengine/tables/Relationships.h"
#include "mdbengine/tables/RowCodec.h"
#include "mdbengine/tables/TableRows.h"
#include "mdbengine/values/Status.h"
#include "mdbengine/values/Variant.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mdbengine {

class DatabaseFile;
namespace file {
struct TableDefinition;
}

// A change a relationship refuses; nothing was changed.
struct RelationshipViolation {
    ErrorNumber number;
    std::string table; // the table the description names
    std::string detail;
};

// Tests hold the lookups to the rule they stand for: with true, related rows are found by
// reading the tables they are in, row by row, as the rule reads.
void findRelatedRowsByReadingForTesting(bool reading);

class RelationshipRules {
public:
    // Reads the enforced relationships of the file. Throws file::FormatError.
    explicit RelationshipRules(DatabaseFile& file);

    // A row's values by column index (memo and long binary columns Null: no relationship
    // holds them).
    using Values = std::vector<Variant>;
    // A row another change carries with it: deleted, or given new values in some columns.
    struct Consequence {
        std::shared_ptr<const file::TableDefinition> table;
        std::uint32_t rowId = 0;
        std::vector<std::pair<std::size_t, Variant>> changes;
        bool deleted = false;
    };

    // Whether an enforced relationship names the table.
    bool concerns(const file::TableDefinition& table) const;

    // What a row of `table` going from `before` (none for a new row) to `after` (none for
    // a deletion) carries with it to other rows; `after` takes the changes the row carries to
    // itself. Throws RelationshipViolation when a relationship refuses the change.
    std::vector<Consequence> consequences(const file::TableDefinition& table,
                                          std::optional<std::uint32_t> rowId, const Values* before,
                                          Values* after);
    // Writes them (into the page cache).
    void apply(const std::vector<Consequence>& consequences);

    // The row's values as the rules read them.
    Values valuesOf(const file::TableDefinition& table, std::uint32_t rowId);

private:
    // An enforced relationship between two local tables: the child's columns refer to the
    // parent's, pair by pair.
    struct Link {
        const file::Relationship* relationship;
        std::shared_ptr<const file::TableDefinition> child;
        ChangePlan::Columns childColumns;
        std::shared_ptr<const file::TableDefinition> parent;
        ChangePlan::Columns parentColumns;
    };
    // A row that holds a key as the plan leaves it: stored, planned, or both.
    struct Holder {
        std::optional<std::uint32_t> rowId;
        std::optional<std::size_t> planned;
    };

    // A side of a relationship as the file has it.
    struct Side {
        std::shared_ptr<const file::TableDefinition> table; // none when missing
        ChangePlan::Columns columns;                        // those found
        std::string missing;                                // what is not there, or ""
    };
    // An enforced relationship that names a table or column the file does not have.
    struct Unkeepable {
        const file::Relationship* relationship;
        std::string missing;
        Side child;
        Side parent;
    };

    std::shared_ptr<const file::TableDefinition> localTable(const std::string& name);
    bool linkedTable(const std::string& name) const;
    Side sideOf(const std::string& table, const std::vector<std::string>& columns);
    void place(const file::Relationship& relationship);
    bool judges(const Unkeepable& unkeepable, const ChangePlan::Row& row) const;
    // Throws RelationshipViolation when a row of the plan changes what a relationship that
    // cannot be kept would judge.
    void refuseUnkeepable(const ChangePlan& plan) const;
    const std::vector<const Link*>&
    linksOf(const std::map<std::uint32_t, std::vector<const Link*>>& byTable,
            std::uint32_t page) const;

    // The stored rows whose columns hold the key.
    std::vector<std::uint32_t> storedRowsHolding(const file::TableDefinition& table,
                                                 const ChangePlan::Columns& columns,
                                                 const Values& key);
    // The rows that may hold the key, found by it; none when the table must be read instead.
    std::optional<std::vector<std::uint32_t>> candidateRows(const file::TableDefinition& table,
                                                            const ChangePlan::Columns& columns,
                                                            const Values& key);
    Values storedKey(const file::TableDefinition& table, std::uint32_t rowId,
                     const ChangePlan::Columns& columns);
    // The row as stored, read through a finder of its table that keeps its last page.
    file::RowView storedRow(const file::TableDefinition& table, std::uint32_t rowId);
    // The rows whose columns hold the key once the plan is written.
    std::vector<Holder> holding(ChangePlan& plan, const file::TableDefinition& table,
                                const ChangePlan::Columns& columns, const Values& key);

    // Passes the change of every row that waits on to the rows that refer to it.
    void follow(ChangePlan& plan);
    std::vector<Holder> referringRows(ChangePlan& plan, std::size_t at, const Values& from,
                                      const Link& link);
    void carry(ChangePlan& plan, std::size_t at, const Link& link,
               const std::vector<Holder>& referring, std::deque<std::size_t>& waiting);
    std::size_t planned(ChangePlan& plan, const Link& link, const Holder& holder);
    // Every row the plan changes finds the rows it refers to.
    void checkReferences(ChangePlan& plan);

    DatabaseFile& file_;
    file::TextOrder order_;
    std::vector<file::Relationship> relationships_;
    std::vector<Link> links_;
    std::vector<Unkeepable> unkeepable_;
    std::map<std::uint32_t, std::vector<const Unkeepable*>> unkeepableByTable_;
    // By table page: the links in which the table refers, and those in which it is referred to.
    std::map<std::uint32_t, std::vector<const Link*>> referring_;
    std::map<std::uint32_t, std::vector<const Link*>> referred_;
    std::map<std::uint32_t, file::RowFinder> finders_;
};

} // namespace mdbengine
