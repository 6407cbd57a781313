#pragma once

// The rows of a table by the values they hold in some of its columns, for columns that no
// index begins with: the enforced relationships of files that reached the engine without
// Access's indexes ask which rows hold a key once for every row a statement changes, and a
// walk of the table for each would make a statement over many rows take time that grows
// with the square of their number. It is read from the table once, when it is first asked,
// and the table's writer keeps it in step with every row it changes. Values are kept in
// their sorting forms (KeyOrder.h), so that two values the key order calls equal are found
// together, as a walk comparing them would find them; a row whose columns hold a Null
// refers to nothing and is left out.

#include "mdbengine/tables/KeyOrder.h"
#include "mdbengine/tables/RowCodec.h"
#include "mdbengine/values/Variant.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace mdbengine::file {

class PageStore;
struct TableDefinition;

class ColumnLookup {
public:
    ColumnLookup(const TableDefinition& table, std::vector<std::uint16_t> columnNumbers,
                 TextOrder order);

    // Throws FormatError when a value cannot be read.
    void add(std::uint32_t rowId, const RowView& row, PageStore& pages);
    void remove(std::uint32_t rowId, const RowView& row, PageStore& pages);
    // The rows, in row id order (the table's page order), whose columns hold what `row`
    // holds in them.
    std::vector<std::uint32_t> rowsHolding(const RowView& row, PageStore& pages) const;

private:
    using Key = std::vector<Variant>;
    struct KeyLess {
        bool operator()(const Key& a, const Key& b) const;
    };

    // None when a column holds a Null.
    std::optional<Key> keyOf(const RowView& row, PageStore& pages) const;

    const TableDefinition& table_;
    std::vector<std::uint16_t> columnNumbers_;
    TextOrder order_;
    std::map<Key, std::set<std::uint32_t>, KeyLess> rows_;
};

} // namespace mdbengine::file
