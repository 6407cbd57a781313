/*
 * Maps each row's key in the chosen columns to the set of row ids holding it. keyOf reads those
 * columns and reduces them to sorting forms, and add, remove and rowsHolding all go through it, so
 * a row is filed, unfiled and looked up under the same key.
 */
#include "mdbengine/tables/ColumnLookup.h"

#include "mdbengine/tables/ColumnValue.h"
#include "mdbengine/tables/TableDefinition.h"

namespace mdbengine::file {

// table_ is held by reference, so the TableDefinition must outlive the lookup.
ColumnLookup::ColumnLookup(const TableDefinition& table, std::vector<std::uint16_t> columnNumbers,
                           TextOrder order)
    : table_(table), columnNumbers_(std::move(columnNumbers)), order_(order) {}

bool ColumnLookup::KeyLess::operator()(const Key& a, const Key& b) const {
    // No text is left in sorting forms: either order compares them alike.
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (int order = compareKeyValues(a[i], b[i], TextOrder::Jet4); order != 0)
            return order < 0;
    // Keys equal up to the shorter length order the shorter one first.
    return a.size() < b.size();
}

std::optional<ColumnLookup::Key> ColumnLookup::keyOf(const RowView& row, PageStore& pages) const {
    Key key;
    key.reserve(columnNumbers_.size());
    for (std::uint16_t number : columnNumbers_) {
        const Column* column = table_.columnByNumber(number);
        // A column number the table lacks reads as Null, so no row then gets a key.
        Variant value = column ? readColumnValue(*column, row, pages) : Variant::null();
        // Empty values are left out, just as Nulls are.
        if (value.isNull() || value.isEmpty())
            return std::nullopt;
        key.push_back(sortingForm(value, order_));
    }
    return key;
}

void ColumnLookup::add(std::uint32_t rowId, const RowView& row, PageStore& pages) {
    if (std::optional<Key> key = keyOf(row, pages))
        rows_[std::move(*key)].insert(rowId);
}

void ColumnLookup::remove(std::uint32_t rowId, const RowView& row, PageStore& pages) {
    std::optional<Key> key = keyOf(row, pages);
    if (!key)
        return;
    auto found = rows_.find(*key);
    if (found == rows_.end())
        return;
    found->second.erase(rowId);
    // A key with no rows left is dropped, so the map holds only keys in use.
    if (found->second.empty())
        rows_.erase(found);
}

std::vector<std::uint32_t> ColumnLookup::rowsHolding(const RowView& row, PageStore& pages) const {
    std::optional<Key> key = keyOf(row, pages);
    if (!key)
        return {};
    auto found = rows_.find(*key);
    if (found == rows_.end())
        return {};
    // The set is ordered, so the ids come out ascending.
    return {found->second.begin(), found->second.end()};
}

} // namespace mdbengine::file
