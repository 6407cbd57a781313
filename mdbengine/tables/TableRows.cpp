/*
 * Lists a table's live rows and finds the stored bytes of any one row. liveRows walks each page
 * marked in the owned-pages usage map through a walk buffer and skips pages whose header names
 * another table. It collects every slot not flagged deleted, and separately remembers the slots
 * that hold overflow pointers. checkMovedRows then follows those pointers through a RowFinder.
 * countedLiveRows and readWhole build on liveRows, and readWhole decodes every value so that
 * damage surfaces as FormatError. RowFinder keeps one decoded DataPage, which it reloads when the
 * page number or the store's generation changes.
 */
#include "mdbengine/tables/TableRows.h"

#include "mdbengine/pages/ByteOrder.h"
#include "mdbengine/pages/DataPage.h"
#include "mdbengine/pages/FormatError.h"
#include "mdbengine/pages/PageStore.h"
#include "mdbengine/pages/UsageMap.h"
#include "mdbengine/tables/ColumnValue.h"
#include "mdbengine/tables/DeletedRow.h"
#include "mdbengine/tables/RowCodec.h"
#include "mdbengine/tables/TableDefinition.h"

#include <algorithm>
#include <string>

namespace mdbengine::file {

namespace {

// Each moved row's image is its own: two pointers to one image would read a row twice.
void checkMovedRows(PageStore& pages, const TableDefinition& table,
                    const std::vector<std::uint32_t>& pointers) {
    // With no pointer slot there is nothing to resolve, so no finder is built.
    if (pointers.empty())
        return;
    RowFinder finder(pages, table.page);
    std::vector<std::uint32_t> images;
    images.reserve(pointers.size());
    for (std::uint32_t rowId : pointers)
        images.push_back(finder.find(rowId).rowId);
    std::sort(images.begin(), images.end());
    // After sorting, a shared image shows up as two equal neighbours: pointers that both lead to
    // image C give [C, C].
    if (std::adjacent_find(images.begin(), images.end()) != images.end())
        throw FormatError("two of its rows point to the same moved row");
}

} // namespace

std::vector<std::uint32_t> liveRows(PageStore& pages, const TableDefinition& table) {
    std::vector<std::uint32_t> rows;
    std::vector<std::uint32_t> pointers;
    const std::vector<std::uint32_t> owned = readUsageMap(pages, table.ownedPagesMap);
    // As many as the table counts, which a damaged count cannot take beyond what its pages
    // could hold.
    rows.reserve(
        std::min<std::size_t>(countedRows(pages, table), owned.size() * (pages.pageSize() / 2)));
    PageStore::WalkBuffer buffer;
    for (std::uint32_t number : owned) {
        auto bytes = pages.walkPage(number, buffer);
        // Another table's page, which a damaged map marks, is that table's to refuse.
        if (bytes[0] != static_cast<std::uint8_t>(PageType::Data) ||
            get32(bytes.data() + pages.format().dataTableOffset) != table.page)
            continue;
        std::optional<DataPage> read;
        try {
            read.emplace(bytes, pages.format());
        } catch (const FormatError& e) {
            // The rethrown message names the page, so the error points to where the damage is.
            throw FormatError(std::string(e.what()) + " (page " + std::to_string(number) + ")");
        }
        const DataPage& page = *read;
        for (std::uint16_t slot = 0; slot < page.rowCount(); ++slot) {
            if (page.isDeleted(slot))
                continue;
            // A pointer slot is still the row's live id: it is listed as a row and also queued for
            // the image check.
            rows.push_back(DataPage::rowId(number, slot));
            if (page.isOverflowPointer(slot))
                pointers.push_back(rows.back());
        }
    }
    checkMovedRows(pages, table, pointers);
    return rows;
}

std::uint32_t countedRows(PageStore& pages, const TableDefinition& table) {
    return get32(pages.page(table.page).data() + pages.format().tdefRowCountOffset);
}

std::vector<std::uint32_t> countedLiveRows(PageStore& pages, const TableDefinition& table) {
    std::vector<std::uint32_t> rows = liveRows(pages, table);
    // A data page skipped for a foreign header drops its rows, and this comparison is what exposes
    // that.
    if (std::uint32_t counted = countedRows(pages, table); rows.size() != counted)
        throw FormatError("it counts " + std::to_string(counted) + " rows, but its pages hold " +
                          std::to_string(rows.size()));
    return rows;
}

void readWhole(PageStore& pages, const TableDefinition& table) {
    // Walk reading fits here because liveRows yields rows in page and slot order.
    RowFinder finder(pages, table.page, RowFinder::Reading::Walk);
    RowView row;
    for (std::uint32_t rowId : countedLiveRows(pages, table)) {
        crackRow(finder.find(rowId).bytes, pages.format(), table.varColumnCount > 0, row);
        for (const Column& column : table.columns)
            readColumnValue(column, row, pages);
    }
}

std::span<const std::uint8_t> RowFinder::read(std::uint32_t number) {
    if (!walking_)
        return pages_.page(number);
    // The buffer's file and run are noted before the read. If walkPage replaces them, bytes found
    // earlier from the buffer are gone, so version_ moves on.
    const std::uint64_t file = buffer_.file;
    const std::uint32_t run = buffer_.run;
    try {
        auto bytes = pages_.walkPage(number, buffer_);
        if (buffer_.file != file || buffer_.run != run)
            ++version_;
        return bytes;
    } catch (...) {
        // A read that failed may have overwritten part of the buffer.
        ++version_;
        throw;
    }
}

const DataPage& RowFinder::page(std::uint32_t number) {
    if (!cached_ || cachedNumber_ != number || cachedGeneration_ != pages_.generation()) {
        // The old page is dropped first, so a constructor that throws leaves nothing cached and
        // the next call reads the page again.
        cached_.reset();
        cached_.emplace(read(number), pages_.format());
        cachedNumber_ = number;
        cachedGeneration_ = pages_.generation();
    }
    // The owner is checked on every call, a cached page included, because a row id from another
    // table can name any page.
    if (cached_->owner() != tablePage_)
        throw FormatError("a row pointer leads to another table's page");
    return *cached_;
}

// A moved row points straight at its image, which is flagged as one: never at a row of its
// own (which would be read twice), a deleted row or another pointer.
StoredRow RowFinder::find(std::uint32_t rowId) {
    const DataPage& home = page(DataPage::pageOf(rowId));
    std::uint16_t slot = DataPage::slotOf(rowId);
    if (slot >= home.rowCount())
        throw FormatError("a row pointer names a slot the page does not have");
    if (home.isDeleted(slot))
        throw DeletedRow();
    auto row = home.row(slot);
    if (!home.isOverflowPointer(slot))
        return {rowId, row};
    if (row.size() < 4)
        throw FormatError("a moved row's pointer is too short");
    // A pointer row's first four bytes are the image's row id.
    std::uint32_t imageId = get32(row.data());
    const DataPage& image = page(DataPage::pageOf(imageId));
    std::uint16_t imageSlot = DataPage::slotOf(imageId);
    // The image slot must exist and carry the moved-image flag; a plain row, a deleted slot or
    // another pointer is refused.
    if (imageSlot >= image.rowCount() || !image.isMovedImage(imageSlot))
        throw FormatError("a moved row's pointer leads to a row that did not move there");
    return {imageId, image.row(imageSlot)};
}

} // namespace mdbengine::file
