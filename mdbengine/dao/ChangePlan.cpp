/*
 * Holds the rows one change reaches, each with its stored values (before), its planned ones
 * (after) and the ones last followed, and finds them two ways: byRow_ by table page and row id,
 * and moved_ by a key a row holds in given columns only after the change. A moved_ entry is built
 * for a table page and column list the first time movedTo asks for it. From then on, add and
 * change keep it current by removing a row's entry before its values change (forget) and inserting
 * the new one after (remember). Keys are stored in sorting form and ordered by KeyLess.
 */
#include "mdbengine/dao/ChangePlan.h"

#include "mdbengine/tables/TableDefinition.h"

#include <algorithm>

namespace mdbengine {

bool ChangePlan::KeyLess::operator()(const Values& a, const Values& b) const {
    // No text is left in sorting forms: either order compares them alike.
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (int order = file::compareKeyValues(a[i], b[i], file::TextOrder::Jet4); order != 0)
            return order < 0;
    // When one key is a prefix of the other, the shorter one sorts first.
    return a.size() < b.size();
}

ChangePlan::Values ChangePlan::keyOf(const Values& values, const Columns& columns) {
    Values key;
    key.reserve(columns.size());
    for (std::size_t column : columns)
        key.push_back(values[column]);
    return key;
}

bool ChangePlan::anyNull(const Values& key) {
    return std::any_of(key.begin(), key.end(),
                       [](const Variant& value) { return value.isNull() || value.isEmpty(); });
}

bool ChangePlan::sameKey(const Values& a, const Values& b, file::TextOrder order) {
    for (std::size_t i = 0; i < a.size(); ++i)
        if (file::compareKeyValues(a[i], b[i], order) != 0)
            return false;
    return true;
}

ChangePlan::Values ChangePlan::sorting(const Values& key) const {
    Values forms;
    forms.reserve(key.size());
    for (const Variant& value : key)
        forms.push_back(file::sortingForm(value, order_));
    return forms;
}

std::size_t ChangePlan::add(std::shared_ptr<const file::TableDefinition> table,
                            std::optional<std::uint32_t> rowId, std::optional<Values> before,
                            std::optional<Values> after) {
    std::size_t at = rows_.size();
    std::uint32_t page = table->page;
    // followed starts as a copy of before, so the first follow hands back the stored values.
    rows_.push_back({std::move(table), rowId, before, std::move(after), before});
    if (rowId)
        byRow_.emplace(std::pair{page, *rowId}, at);
    remember(at);
    return at;
}

std::optional<std::size_t> ChangePlan::find(std::uint32_t tablePage, std::uint32_t rowId) const {
    auto found = byRow_.find({tablePage, rowId});
    if (found == byRow_.end())
        return std::nullopt;
    return found->second;
}

void ChangePlan::change(std::size_t at, std::optional<Values> after) {
    // forget recomputes the row's old key from its current after, so it must run before after is
    // replaced.
    forget(at);
    rows_[at].after = std::move(after);
    remember(at);
}

std::optional<ChangePlan::Values> ChangePlan::follow(std::size_t at) {
    // Hands back what was followed last and marks after as followed: the first call gives before,
    // the next the after in place at the first call.
    return std::exchange(rows_[at].followed, rows_[at].after);
}

std::optional<ChangePlan::Values> ChangePlan::movedKey(const Row& row,
                                                       const Columns& columns) const {
    if (!row.after)
        return std::nullopt;
    Values key = keyOf(*row.after, columns);
    // A key equal to the stored one is not moved; such a row is found through the stored rows
    // instead.
    if (row.before && sameKey(key, keyOf(*row.before, columns)))
        return std::nullopt;
    return sorting(key);
}

void ChangePlan::forget(std::size_t at) {
    for (auto& [which, moved] : moved_) {
        if (which.first != rows_[at].table->page)
            continue;
        std::optional<Values> key = movedKey(rows_[at], which.second);
        if (!key)
            continue;
        auto [first, last] = moved.equal_range(*key);
        for (auto it = first; it != last; ++it)
            if (it->second == at) {
                moved.erase(it);
                break;
            }
    }
}

void ChangePlan::remember(std::size_t at) {
    for (auto& [which, moved] : moved_)
        if (which.first == rows_[at].table->page)
            if (std::optional<Values> key = movedKey(rows_[at], which.second))
                moved.emplace(std::move(*key), at);
}

std::vector<std::size_t> ChangePlan::movedTo(const file::TableDefinition& table,
                                             const Columns& columns, const Values& key) {
    MovedKey which{table.page, columns};
    auto found = moved_.find(which);
    if (found == moved_.end()) {
        Moved built;
        for (std::size_t at = 0; at < rows_.size(); ++at)
            if (rows_[at].table->page == table.page)
                if (std::optional<Values> moved = movedKey(rows_[at], columns))
                    built.emplace(std::move(*moved), at);
        found = moved_.emplace(std::move(which), std::move(built)).first;
    }
    std::vector<std::size_t> rows;
    auto [first, last] = found->second.equal_range(sorting(key));
    for (auto it = first; it != last; ++it)
        rows.push_back(it->second);
    return rows;
}

} // namespace mdbengine
