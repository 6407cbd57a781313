/*
 * Writes the rows of one table. insert, update and remove first size the new row, check required
 * columns and apply the index rules, and they load every index tree they will touch before
 * anything is written. Only then do they change the data pages, the row count in the definition
 * page, long values, the index trees and the in-memory column lookups. A row that outgrows its
 * slot moves elsewhere as an image flagged like a deleted slot, and a four-byte pointer stays in
 * its home slot. Index trees are loaded and checked once per stored index and written only by
 * flush().
 */
#include "mdbengine/tables/TableWriter.h"

#include "mdbengine/pages/ByteOrder.h"
#include "mdbengine/pages/DataPage.h"
#include "mdbengine/pages/DataPageEditor.h"
#include "mdbengine/pages/FormatError.h"
#include "mdbengine/pages/PageStore.h"
#include "mdbengine/pages/UsageMap.h"
#include "mdbengine/tables/ColumnValue.h"
#include "mdbengine/tables/DamagedIndex.h"
#include "mdbengine/tables/DeletedRow.h"
#include "mdbengine/tables/IndexKey.h"
#include "mdbengine/tables/IndexViolation.h"
#include "mdbengine/tables/KeyOrder.h"
#include "mdbengine/tables/RequiredValueMissing.h"
#include "mdbengine/tables/RowTooLarge.h"
#include "mdbengine/tables/TableDefinition.h"
#include "mdbengine/tables/TableRows.h"
#include "mdbengine/tables/UnencodableKey.h"

#include <algorithm>
#include <array>

namespace mdbengine::file {

namespace {

// An image carries the deleted flag, so walks over the pages skip it and reach it only through its
// pointer.
constexpr std::uint16_t movedImage = JetFormat::slotDeleted;
constexpr std::uint16_t pointerSlot = JetFormat::slotOverflow;
// A freed slot carries both flags.
constexpr std::uint16_t deletedSlot = JetFormat::slotDeleted | JetFormat::slotOverflow;

// A pointer row's bytes are the target's row id, written by put32.
std::array<std::uint8_t, 4> pointerTo(std::uint32_t rowId) {
    std::array<std::uint8_t, 4> bytes{};
    put32(bytes.data(), rowId);
    return bytes;
}

void checkFits(std::size_t rowSize, const JetFormat& format) {
    // The two extra bytes are the row's slot-table entry; the row and that entry must fit in the
    // space after the slot table's start.
    if (rowSize + 2 > format.pageSize - format.slotTableOffset())
        throw RowTooLarge();
}

} // namespace

TableWriter::TableWriter(PageStore& pages, const TableDefinition& table)
    : pages_(pages), table_(table), tablePage_(table.page), ownedPagesMap_(table.ownedPagesMap),
      freeSpace_(pages, table.freeSpaceMap, table.page, table.ownedPagesMap),
      longValues_(pages, table) {}

std::uint32_t TableWriter::newPage() {
    std::uint32_t page = allocatePage(pages_);
    // The page is initialised as this table's data page before it is marked as owned and as having
    // free space.
    DataPageEditor::initialise(pages_.pageForChange(page), pages_.format(), tablePage_);
    markInUsageMap(pages_, ownedPagesMap_, page);
    markInUsageMap(pages_, table_.freeSpaceMap, page);
    return page;
}

// A page with room, as the map of pages with free space says, else a new page.
std::uint32_t TableWriter::place(std::span<const std::uint8_t> row, std::uint16_t flags) {
    const JetFormat& format = pages_.format();
    checkFits(row.size(), format);
    // An existing page with room is tried first.
    if (std::optional<std::uint32_t> placed = freeSpace_.addRow(row, flags))
        return *placed;
    std::uint32_t page = newPage();
    // The free-space tracker learns of the page before the row goes in.
    freeSpace_.added(page);
    DataPageEditor editor(pages_.pageForChange(page), format);
    auto slot = editor.addRow(row, flags);
    // A fresh page that still cannot take the row reports it as too large.
    if (!slot)
        throw RowTooLarge();
    return DataPage::rowId(page, *slot);
}

void TableWriter::checkRequired(const RowView& row) const {
    for (std::uint16_t number : table_.requiredColumns) {
        // Required columns that name no column are passed over.
        const Column* column = table_.columnByNumber(number);
        // A Yes/No value is never Null.
        if (column != nullptr && column->type != ColumnType::Boolean && !columnBytes(*column, row))
            throw RequiredValueMissing(column->name);
    }
}

std::uint32_t TableWriter::ownerOf(std::uint32_t page) {
    // The owning table's definition page, read from the data page's header.
    return get32(pages_.page(page).data() + pages_.format().dataTableOffset);
}

void TableWriter::writeRow(std::uint32_t rowId, std::span<const std::uint8_t> row) {
    const JetFormat& format = pages_.format();
    std::uint32_t homePage = DataPage::pageOf(rowId);
    std::uint16_t homeSlot = DataPage::slotOf(rowId);
    DataPageEditor home(pages_.pageForChange(homePage), format);
    // Both the slot and the owner are checked, since the id may come from a caller.
    if (homeSlot >= home.rowCount() || ownerOf(homePage) != tablePage_)
        throw FormatError("a row id names no row of its table");
    std::uint16_t flags = home.flags(homeSlot);
    if (flags & JetFormat::slotDeleted)
        throw DeletedRow();

    // A plain row is rewritten in place when it fits. Otherwise it becomes an image on another
    // page, and its home slot takes a pointer.
    if (!(flags & pointerSlot)) {
        if (home.replaceRow(homeSlot, row, flags))
            return;
        std::uint32_t image = place(row, movedImage);
        // A fresh editor is opened because place may have written into the home page itself.
        DataPageEditor again(pages_.pageForChange(homePage), format);
        if (!again.replaceRow(homeSlot, pointerTo(image), pointerSlot))
            throw FormatError("a page cannot take a row pointer");
        return;
    }

    // From here the home slot is a pointer, and the image it names is rewritten.
    DataPage homeView(pages_.page(homePage), format);
    auto pointer = homeView.row(homeSlot);
    if (pointer.size() < 4)
        throw FormatError("an overflow pointer is too short");
    std::uint32_t oldImage = get32(pointer.data());
    std::uint32_t imagePage = DataPage::pageOf(oldImage);
    DataPageEditor image(pages_.pageForChange(imagePage), format);
    if (DataPage::slotOf(oldImage) >= image.rowCount() || ownerOf(imagePage) != tablePage_)
        throw FormatError("an overflow pointer leads nowhere");
    // A rewrite in place keeps the image flag, and the home pointer stays valid.
    if (image.replaceRow(DataPage::slotOf(oldImage), row, movedImage))
        return;
    DataPageEditor homeAgain(pages_.pageForChange(homePage), format);
    // The row is first tried back in its home slot as a plain row. If it does not fit there, a new
    // image is placed and the home slot points to it.
    if (!homeAgain.replaceRow(homeSlot, row, 0)) {
        std::uint32_t moved = place(row, movedImage);
        DataPageEditor homeLast(pages_.pageForChange(homePage), format);
        homeLast.replaceRow(homeSlot, pointerTo(moved), pointerSlot);
    }
    // Either way the old image is no longer referenced, so it is freed and its page is reported as
    // having room.
    DataPageEditor(pages_.pageForChange(imagePage), format)
        .setFlags(DataPage::slotOf(oldImage), deletedSlot);
    freeSpace_.gainedRoom(imagePage);
}

// A tree is read whole and checked the first time a change goes through it, before the
// change writes anything; a damaged one is refused each time it is asked for.
IndexTree& TableWriter::tree(std::size_t index) {
    if (auto found = trees_.find(index); found != trees_.end())
        return *found->second;
    // A tree is cached only after checkShape passes, so a damaged index throws DamagedIndex with
    // its user-facing name on every call.
    auto tree = std::make_unique<IndexTree>(pages_, tablePage_, table_.storedIndexes[index]);
    try {
        tree->checkShape();
    } catch (const FormatError& e) {
        throw DamagedIndex(indexName(index), e.what());
    }
    return *trees_.emplace(index, std::move(tree)).first->second;
}

std::optional<std::vector<std::uint32_t>>
TableWriter::rowsByIndex(const std::vector<std::uint16_t>& columnNumbers, const RowView& row) {
    for (std::size_t i = 0; i < table_.storedIndexes.size(); ++i) {
        const StoredIndex& stored = table_.storedIndexes[i];
        // An index qualifies when its leading columns are the wanted ones in any order. The first
        // such index is used: for wanted columns {2, 5}, an index over (5, 2, 7) matches.
        if (stored.columns.size() < columnNumbers.size())
            continue;
        // A copy cut to the leading columns gives a key that is a prefix of the full entries.
        StoredIndex leading = stored;
        leading.columns.resize(columnNumbers.size());
        std::vector<std::uint16_t> first;
        for (const IndexColumn& part : leading.columns)
            first.push_back(part.columnNumber);
        if (!std::is_permutation(first.begin(), first.end(), columnNumbers.begin(),
                                 columnNumbers.end()))
            continue;
        IndexKey key = indexKey(table_, leading, {row, pages_});
        std::vector<std::uint32_t> rows = tree(i).rowsWithPrefix(key.bytes);
        // Keys with an earlier form are looked up both ways, and the two results are merged by
        // sorting and removing repeats.
        if (key.earlierForm) {
            // One form may begin the other: each row once.
            for (std::uint32_t rowId : tree(i).rowsWithPrefix(*key.earlierForm))
                rows.push_back(rowId);
            std::sort(rows.begin(), rows.end());
            rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        }
        return rows;
    }
    // No stored index starts with these columns.
    return std::nullopt;
}

std::vector<std::uint32_t>
TableWriter::rowsByLookup(const std::vector<std::uint16_t>& columnNumbers, const RowView& row) {
    auto found = lookups_.find(columnNumbers);
    // The first request for a column list scans every live row into a lookup, which is then kept
    // per list. Lists with the same columns in another order build separate lookups.
    if (found == lookups_.end()) {
        ColumnLookup lookup(table_, columnNumbers, textOrderOf(pages_.format().jet4));
        RowFinder finder(pages_, tablePage_, RowFinder::Reading::Walk);
        RowView stored;
        for (std::uint32_t rowId : liveRows(pages_, table_)) {
            crackRow(finder.find(rowId).bytes, pages_.format(), table_.varColumnCount > 0, stored);
            lookup.add(rowId, stored, pages_);
        }
        found = lookups_.emplace(columnNumbers, std::move(lookup)).first;
    }
    return found->second.rowsHolding(row, pages_);
}

void TableWriter::updateLookups(std::uint32_t rowId, const RowView* before, const RowView* after) {
    // Every lookup drops the row's old values and takes its new ones; a null before or after skips
    // that side.
    for (auto& [columns, lookup] : lookups_) {
        if (before)
            lookup.remove(rowId, *before, pages_);
        if (after)
            lookup.add(rowId, *after, pages_);
    }
}

std::vector<std::uint8_t> TableWriter::storedBytes(std::uint32_t rowId) {
    StoredRow stored = findRow(pages_, tablePage_, rowId);
    // The bytes are copied because findRow's bytes last only until the generation changes, which a
    // write causes.
    return {stored.bytes.begin(), stored.bytes.end()};
}

void TableWriter::flush() {
    // Only trees that were loaded can hold changes.
    for (auto& [index, tree] : trees_)
        tree->flush();
}

// The name users know the index by: its primary key's, else the first over it.
std::string TableWriter::indexName(std::size_t index) const {
    const IndexDefinition* named = nullptr;
    for (const IndexDefinition& definition : table_.indexes)
        if (definition.storedIndex == index && (named == nullptr || definition.primary))
            named = &definition;
    return named ? named->name : "index " + std::to_string(index);
}

bool TableWriter::keyColumnsDiffer(std::size_t index, const RowView& before, const RowView& after,
                                   const LongValues& longValues) const {
    for (const IndexColumn& part : table_.storedIndexes[index].columns) {
        const Column* column = table_.columnByNumber(part.columnNumber);
        // A column that is missing, or a long value being replaced, is treated as changed, so the
        // key is recomputed.
        if (column == nullptr || (column->isLongValue() && longValues.count(column->number)))
            return true;
        // A Yes/No value lives in the row's bit, not in column bytes.
        if (column->type == ColumnType::Boolean) {
            if (before.bit(column->number) != after.bit(column->number))
                return true;
            continue;
        }
        auto was = columnBytes(*column, before);
        auto is = columnBytes(*column, after);
        // The key changes when the values go between Null and not Null, or when their bytes
        // differ.
        if (was.has_value() != is.has_value() ||
            (was && !std::equal(was->begin(), was->end(), is->begin(), is->end())))
            return true;
    }
    return false;
}

// The key a row will have, after the index's rules: nothing when it has no entry.
std::optional<std::vector<std::uint8_t>>
TableWriter::checkedNewKey(std::size_t index, const IndexKey& key,
                           std::optional<std::uint32_t> rowId) {
    const StoredIndex& stored = table_.storedIndexes[index];
    // A required index refuses a key with any Null column.
    if (stored.required && key.anyNull)
        throw IndexViolation(IndexViolation::Kind::Null, indexName(index));
    // An index that ignores Nulls gets no entry for an all-Null key.
    if (stored.ignoreNulls && key.allNull)
        return std::nullopt;
    // A Null equals nothing, so a key with one is never a duplicate: unique indexes Access
    // wrote hold keys of Null columns more than once.
    if (stored.unique && !key.anyNull &&
        (tree(index).holdsKey(key.bytes, rowId) ||
         (key.earlierForm && tree(index).holdsKey(*key.earlierForm, rowId))))
        throw IndexViolation(IndexViolation::Kind::Duplicate, indexName(index));
    return key.bytes;
}

// The packed row with its long values: stored, or (to measure the row and compute its keys
// before anything is written) stand-ins of their size.
std::vector<std::uint8_t>
TableWriter::packWithLongValues(RowImage& row, const LongValues& longValues, bool store) {
    for (const auto& [number, value] : longValues) {
        const Column* column = table_.columnByNumber(number);
        if (column == nullptr || !column->isLongValue())
            throw FormatError("a long value is given for a column that takes none");
        // A missing value makes the column Null.
        if (!value) {
            row.setValue(*column, std::nullopt);
            continue;
        }
        auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(value->data()), value->size());
        // When measuring, zero bytes of the reference's size stand in, so size and keys are known
        // without storing anything.
        row.setValue(*column,
                     store ? longValues_.store(*column, bytes)
                           : std::vector<std::uint8_t>(LongValueWriter::rowBytes(bytes.size()), 0));
    }
    return row.pack(pages_.format());
}

std::vector<std::uint8_t> TableWriter::measure(const RowImage& row, const LongValues& longValues) {
    // Without long values the row packs as it is.
    if (longValues.empty())
        return row.pack(pages_.format());
    RowImage measured = row;
    return packWithLongValues(measured, longValues, false);
}

namespace {

// The key a row has now; nothing when its values have none known here.
std::optional<IndexKey> currentKey(const TableDefinition& table, const StoredIndex& index,
                                   const KeyedRow& row) {
    // An old key that cannot be encoded becomes nothing, and applyIndexChanges then finds the old
    // entry by walking the leaves.
    try {
        return indexKey(table, index, row);
    } catch (const UnencodableKey&) {
        return std::nullopt;
    }
}

} // namespace

void TableWriter::applyIndexChanges(const std::vector<IndexChange>& changes, std::uint32_t rowId) {
    for (const IndexChange& change : changes) {
        IndexTree& index = tree(change.index);
        // The row's entry is found by its key, in either form, else by a walk.
        auto removedByKey = [&] {
            return change.oldKey &&
                   (index.remove(*change.oldKey, rowId) ||
                    (change.oldEarlierKey && index.remove(*change.oldEarlierKey, rowId)));
        };
        if (change.hadEntry && !removedByKey())
            index.removeRow(rowId);
        // A new key is inserted only when the index rules gave the row an entry.
        if (change.newKey)
            index.insert(*change.newKey, rowId);
    }
}

void TableWriter::update(std::uint32_t rowId, RowImage row, const LongValues& longValues) {
    const JetFormat& format = pages_.format();
    // Most changes (the sort information) touch no index and no long value: the row is
    // packed once and written.
    bool variable = table_.varColumnCount > 0;
    // The fast path touches no index and no long value, so the row is packed once.
    if (table_.storedIndexes.empty() && longValues.empty()) {
        std::vector<std::uint8_t> packed = row.pack(format);
        checkFits(packed.size(), format);
        // The row is cracked only when there are required columns to check.
        if (!table_.requiredColumns.empty())
            checkRequired(crackRow(packed, format, variable));
        if (lookups_.empty()) {
            writeRow(rowId, packed);
            return;
        }
        // Old bytes are needed only to update the lookups, and they are copied before the write
        // replaces them.
        std::vector<std::uint8_t> oldBytes = storedBytes(rowId);
        writeRow(rowId, packed);
        RowView before = crackRow(oldBytes, format, variable);
        RowView after = crackRow(packed, format, variable);
        updateLookups(rowId, &before, &after);
        return;
    }
    std::vector<std::uint8_t> oldBytes = storedBytes(rowId);
    RowView before = crackRow(oldBytes, format, variable);
    std::vector<std::uint8_t> sized = measure(row, longValues);
    checkFits(sized.size(), format);
    RowView after = crackRow(sized, format, variable);
    checkRequired(after);

    std::vector<IndexChange> changes;
    for (std::size_t i = 0; i < table_.storedIndexes.size(); ++i) {
        // Indexes whose columns kept their values are left alone.
        if (!keyColumnsDiffer(i, before, after, longValues))
            continue;
        const StoredIndex& index = table_.storedIndexes[i];
        // The tree is loaded and checked now, so a damaged index refuses the update before any
        // write.
        tree(i);
        IndexChange change;
        change.index = i;
        change.newKey =
            checkedNewKey(i, indexKey(table_, index, {after, pages_, &longValues}), rowId);
        std::optional<IndexKey> old = currentKey(table_, index, {before, pages_});
        // Only a known all-Null old key in an index that ignores Nulls means no entry existed.
        change.hadEntry = !(old && index.ignoreNulls && old->allNull);
        if (old) {
            change.oldKey = old->bytes;
            change.oldEarlierKey = old->earlierForm;
        }
        changes.push_back(std::move(change));
    }

    // Long values are stored only now that every check has passed.
    writeRow(rowId, longValues.empty() ? sized : packWithLongValues(row, longValues, true));
    // The references the old row held in replaced columns are released after the new row is
    // written.
    for (const auto& [number, value] : longValues)
        if (const Column* column = table_.columnByNumber(number))
            if (auto reference = columnBytes(*column, before))
                longValues_.release(*column, *reference);
    applyIndexChanges(changes, rowId);
    updateLookups(rowId, &before, &after);
}

std::uint32_t TableWriter::insert(RowImage row, const LongValues& longValues) {
    const JetFormat& format = pages_.format();
    std::vector<std::uint8_t> sized = measure(row, longValues);
    checkFits(sized.size(), format);
    RowView after = crackRow(sized, format, table_.varColumnCount > 0);
    checkRequired(after);

    std::vector<IndexChange> changes;
    for (std::size_t i = 0; i < table_.storedIndexes.size(); ++i) {
        // Each tree is loaded and checked before any write.
        tree(i);
        IndexChange change;
        change.index = i;
        // There is no row id yet, so any entry with the key counts as a duplicate.
        change.newKey = checkedNewKey(
            i, indexKey(table_, table_.storedIndexes[i], {after, pages_, &longValues}),
            std::nullopt);
        changes.push_back(std::move(change));
    }

    // The new row goes in as a plain row, with no flags.
    std::uint32_t rowId =
        place(longValues.empty() ? sized : packWithLongValues(row, longValues, true), 0);
    addToRowCount(1);
    // Index entries need the row id, which is known only once the row is placed.
    applyIndexChanges(changes, rowId);
    updateLookups(rowId, nullptr, &after);
    return rowId;
}

void TableWriter::remove(std::uint32_t rowId) {
    const JetFormat& format = pages_.format();
    // The old bytes are copied now, before the slot flags change.
    std::vector<std::uint8_t> oldBytes = storedBytes(rowId);
    RowView before = crackRow(oldBytes, format, table_.varColumnCount > 0);
    std::vector<IndexChange> changes;
    for (std::size_t i = 0; i < table_.storedIndexes.size(); ++i) {
        const StoredIndex& index = table_.storedIndexes[i];
        tree(i);
        IndexChange change;
        change.index = i;
        std::optional<IndexKey> old = currentKey(table_, index, {before, pages_});
        change.hadEntry = !(old && index.ignoreNulls && old->allNull);
        if (old) {
            change.oldKey = old->bytes;
            change.oldEarlierKey = old->earlierForm;
        }
        changes.push_back(std::move(change));
    }

    std::uint32_t homePage = DataPage::pageOf(rowId);
    std::uint16_t homeSlot = DataPage::slotOf(rowId);
    DataPage view(pages_.page(homePage), format);
    // For a moved row, the image is freed too, but only if the pointer names a slot of this table.
    if (view.isOverflowPointer(homeSlot)) {
        auto pointer = view.row(homeSlot);
        if (pointer.size() >= 4) {
            std::uint32_t image = get32(pointer.data());
            DataPage imageView(pages_.page(DataPage::pageOf(image)), format);
            if (DataPage::slotOf(image) < imageView.rowCount() && imageView.owner() == tablePage_) {
                DataPageEditor(pages_.pageForChange(DataPage::pageOf(image)), format)
                    .setFlags(DataPage::slotOf(image), deletedSlot);
                freeSpace_.gainedRoom(DataPage::pageOf(image));
            }
        }
    }
    // The home slot is freed last on the data pages.
    DataPageEditor(pages_.pageForChange(homePage), format).setFlags(homeSlot, deletedSlot);
    freeSpace_.gainedRoom(homePage);
    addToRowCount(-1);
    // Every long value the old row referenced is released.
    for (const Column& column : table_.columns)
        if (column.isLongValue())
            if (auto reference = columnBytes(column, before))
                longValues_.release(column, *reference);
    applyIndexChanges(changes, rowId);
    updateLookups(rowId, &before, nullptr);
}

void TableWriter::addToRowCount(std::int32_t delta) {
    auto definition = pages_.pageForChange(tablePage_);
    std::uint8_t* count = definition.data() + pages_.format().tdefRowCountOffset;
    // The sum is formed in 64 bits and wraps back to 32: a count of 0 with a delta of -1 stores
    // 0xFFFFFFFF.
    put32(count, static_cast<std::uint32_t>(static_cast<std::int64_t>(get32(count)) + delta));
}

std::uint32_t TableWriter::nextAutoNumber() {
    // The stored last number plus one; nothing is written here.
    return get32(pages_.page(tablePage_).data() + pages_.format().tdefAutonumberOffset) + 1;
}

void TableWriter::noteAutoNumber(std::uint32_t given) {
    auto definition = pages_.pageForChange(tablePage_);
    std::uint8_t* last = definition.data() + pages_.format().tdefAutonumberOffset;
    // Values are compared as signed 32-bit numbers, and only a larger one is stored: with 5
    // stored, 3 leaves it and 9 replaces it.
    if (static_cast<std::int32_t>(given) > static_cast<std::int32_t>(get32(last)))
        put32(last, given);
}

} // namespace mdbengine::file
