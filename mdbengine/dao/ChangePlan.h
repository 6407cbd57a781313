#pragma once

// The rows one change of a record reaches through the relationships, each as the change
// leaves it, worked out before anything is written: the record itself first, then every
// row a relationship carries the change to. A row is held once, however many relationships
// reach it, so that it takes every change they carry. Rows whose values in some columns are
// not yet the ones they are stored with are found by those values here, as quickly as the
// stored rows are found through an index.

#include "mdbengine/tables/KeyOrder.h"
#include "mdbengine/values/Variant.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace mdbengine {

namespace file {
struct TableDefinition;
}

class ChangePlan {
public:
    using Values = std::vector<Variant>;
    using Columns = std::vector<std::size_t>;

    struct Row {
        std::shared_ptr<const file::TableDefinition> table;
        std::optional<std::uint32_t> rowId; // none: the record being added
        std::optional<Values> before;       // none: the record being added
        std::optional<Values> after;        // none: deleted
        // The values whose consequences were followed last (at first, the stored ones);
        // none when there is nothing left to follow.
        std::optional<Values> followed;
    };

    explicit ChangePlan(file::TextOrder order) : order_(order) {}

    std::size_t add(std::shared_ptr<const file::TableDefinition> table,
                    std::optional<std::uint32_t> rowId, std::optional<Values> before,
                    std::optional<Values> after);
    std::optional<std::size_t> find(std::uint32_t tablePage, std::uint32_t rowId) const;
    const Row& row(std::size_t at) const { return rows_[at]; }
    std::size_t size() const { return rows_.size(); }

    // The row's values from now on; none deletes it.
    void change(std::size_t at, std::optional<Values> after);
    // Its values since the consequences were last followed, which are followed from now on.
    std::optional<Values> follow(std::size_t at);

    // The key of `values` in `columns`, and whether it has a Null (which refers to nothing).
    static Values keyOf(const Values& values, const Columns& columns);
    static bool anyNull(const Values& key);
    static bool sameKey(const Values& a, const Values& b, file::TextOrder order);
    bool sameKey(const Values& a, const Values& b) const { return sameKey(a, b, order_); }

    // Rows of the table whose values in `columns` hold `key` here but not as stored (the
    // record being added among them).
    std::vector<std::size_t> movedTo(const file::TableDefinition& table, const Columns& columns,
                                     const Values& key);

private:
    // Keys by their sorting forms, compared as index keys compare.
    struct KeyLess {
        bool operator()(const Values& a, const Values& b) const;
    };
    using Moved = std::multimap<Values, std::size_t, KeyLess>;
    using MovedKey = std::pair<std::uint32_t, Columns>; // table page, columns

    // The key the row holds in `columns` and not as stored; none when there is no such key.
    std::optional<Values> movedKey(const Row& row, const Columns& columns) const;
    Values sorting(const Values& key) const;
    void forget(std::size_t at);
    void remember(std::size_t at);

    file::TextOrder order_;
    std::vector<Row> rows_;
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::size_t> byRow_;
    // Built for a table and its columns when first asked for, then kept up with every change.
    std::map<MovedKey, Moved> moved_;
};

} // namespace mdbengine
