/*
 * Serves the pages of one database file from memory. Pages are read from the file in runs of 64
 * and decoded with RC4 when the file carries a key. page() looks first at the changed copies, then
 * at the run buffers, and reads a missing run when asked. walkPage() reads a run the store does
 * not hold into the caller's buffer instead of keeping it. pageForChange() and appendPage() put
 * copies into changed_, and keepForSavepoint() saves their earlier contents for rollback; a run
 * whose pages are all superseded is freed. writeAll() streams every page out, and adoptFile()
 * switches to the rewritten file and starts afresh from it.
 */
#include "mdbengine/pages/PageStore.h"

#include "mdbengine/pages/ByteOrder.h"
#include "mdbengine/pages/FormatError.h"
#include "mdbengine/pages/Rc4.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>
#include <unistd.h>

namespace mdbengine::file {

namespace {

// The most pages writeAll passes to one call of its callback for an unchanged stretch.
constexpr std::uint32_t pagesPerWrite = 256;
constexpr std::uint32_t pagesPerRun = 64;

// Rounds up, so a partial run at the end gets its own entry: 130 pages give (130 + 63) / 64 = 3
// runs.
std::size_t runsFor(std::uint32_t pages) {
    return (pages + pagesPerRun - 1) / pagesPerRun;
}

} // namespace

// Run entries start empty; no page is read until one is asked for.
PageStore::PageStore(int fd, std::uint64_t fileSize, const JetFormat& format,
                     std::uint32_t encodingKey)
    : fd_(fd), format_(format), encodingKey_(encodingKey),
      filePages_(static_cast<std::uint32_t>(fileSize / format.pageSize)), pageCount_(filePages_),
      runs_(runsFor(filePages_)) {}

PageStore::~PageStore() {
    if (fd_ >= 0)
        ::close(fd_);
}

std::span<const std::uint8_t> PageStore::page(std::uint32_t number) {
    // Checked against pageCount_, so pages added by appendPage are in range even though they lie
    // past the file's end.
    if (number >= pageCount_)
        throw FormatError("page " + std::to_string(number) + " lies beyond the end of the file");
    // A changed copy takes precedence over whatever the file or a run buffer holds.
    if (auto changed = changed_.find(number); changed != changed_.end())
        return changed->second;
    const Run& run = runs_[number / pagesPerRun];
    const std::uint8_t* bytes =
        run.bytes
            ? run.bytes.get() + static_cast<std::size_t>(number % pagesPerRun) * format_.pageSize
            : readFromFile(number);
    return {bytes, format_.pageSize};
}

// Only the last run can be short: with 130 pages, run 2 holds min(64, 130 - 128) = 2 pages.
std::uint32_t PageStore::pagesInRun(std::uint32_t run) const {
    return std::min(pagesPerRun, filePages_ - run * pagesPerRun);
}

// Reads `count` whole pages starting at page `first`, undecoded, looping until every byte has
// arrived.
void PageStore::readRaw(std::uint32_t first, std::uint32_t count, std::uint8_t* into) const {
    std::size_t length = static_cast<std::size_t>(count) * format_.pageSize;
    off_t offset = static_cast<off_t>(first) * format_.pageSize;
    std::size_t done = 0;
    while (done < length) {
        ssize_t n = ::pread(fd_, into + done, length - done, offset + static_cast<off_t>(done));
        // A read interrupted by a signal is retried.
        if (n < 0 && errno == EINTR)
            continue;
        // End of file (0) or any other error ends the read with a FormatError naming the first
        // page.
        if (n <= 0)
            throw FormatError("page " + std::to_string(first) + " cannot be read");
        done += static_cast<std::size_t>(n);
    }
}

void PageStore::readRun(std::uint32_t index, std::uint8_t* into) const {
    std::uint32_t first = index * pagesPerRun;
    std::uint32_t count = pagesInRun(index);
    // Pages are decoded in place after the raw read, so `into` ends up holding plain pages.
    readRaw(first, count, into);
    // Encoded databases mask each page but the header with the key mixed with its number.
    for (std::uint32_t page = first; encodingKey_ != 0 && page < first + count; ++page) {
        // Page 0, the header, is stored unmasked.
        if (page == 0)
            continue;
        // Each page gets its own four-byte RC4 key: the stored key XORed with the page number.
        std::array<std::uint8_t, 4> key{};
        put32(key.data(), encodingKey_ ^ page);
        applyRc4(key, std::span(into + static_cast<std::size_t>(page - first) * format_.pageSize,
                                format_.pageSize));
    }
}

// The whole run of the page is read; a page some change supersedes is read with it, as the
// run is kept whole.
const std::uint8_t* PageStore::readFromFile(std::uint32_t number) {
    std::uint32_t index = number / pagesPerRun;
    // The read fills it: no need to clear it first.
    auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(
        static_cast<std::size_t>(pagesInRun(index)) * format_.pageSize);
    // If the read throws, runs_ is left unchanged, so a later call tries again.
    readRun(index, buffer.get());
    runs_[index].bytes = std::move(buffer);
    return runs_[index].bytes.get() +
           static_cast<std::size_t>(number % pagesPerRun) * format_.pageSize;
}

// A walk moves forward through the file; a page behind the run in the buffer (a row's moved
// image, or the walk begun again) is read and kept as any other page is.
std::span<const std::uint8_t> PageStore::walkPage(std::uint32_t number, WalkBuffer& buffer) {
    // A page the store already has a view of (a changed copy, or a run it keeps) is served as
    // page() serves it. A page past the file's end can only be a changed copy, or else out of
    // range.
    if (number >= filePages_ || changed_.count(number) || runs_[number / pagesPerRun].bytes)
        return page(number);
    std::uint32_t index = number / pagesPerRun;
    // A page behind the buffer's run in the same file goes through page(), which keeps its run, so
    // that jumping back does not throw away the buffer the walk is moving through.
    if (buffer.file == file_ && index < buffer.run)
        return page(number);
    if (buffer.file != file_ || buffer.run != index) {
        // The buffer is sized for a full run, even when the run being read is the short last one,
        // so one allocation serves every run.
        if (!buffer.bytes)
            buffer.bytes = std::make_unique_for_overwrite<std::uint8_t[]>(
                static_cast<std::size_t>(pagesPerRun) * format_.pageSize);
        // The buffer is marked empty before reading, so if readRun throws, the buffer cannot
        // afterwards pass for holding a run it only partly received.
        buffer.file = 0;
        readRun(index, buffer.bytes.get());
        buffer.run = index;
        // Tagging the buffer with the file counter makes it stale once adoptFile moves to another
        // file.
        buffer.file = file_;
    }
    return {buffer.bytes.get() + static_cast<std::size_t>(number % pagesPerRun) * format_.pageSize,
            format_.pageSize};
}

// Saves a page's contents only at its first change after the innermost savepoint; later changes
// within that savepoint are already covered by the saved entry.
void PageStore::keepForSavepoint(std::uint32_t number) {
    if (savepoints_.empty())
        return;
    Savepoint& innermost = savepoints_.back();
    // A page at or beyond the savepoint's page count was appended after it and is removed on
    // rollback anyway, so there is nothing to save.
    if (number >= innermost.pageCount || innermost.before.count(number))
        return;
    // A missing copy is saved as nullopt: rollback then removes the copy, and the page reads from
    // the file again.
    auto changed = changed_.find(number);
    innermost.before.emplace(number, changed == changed_.end() ? std::nullopt
                                                               : std::optional(changed->second));
}

std::span<std::uint8_t> PageStore::pageForChange(std::uint32_t number) {
    // Bumped before anything else: the change can replace the bytes an earlier view points into,
    // and can free the run behind it.
    ++generation_;
    keepForSavepoint(number);
    if (auto changed = changed_.find(number); changed != changed_.end())
        return changed->second;
    auto original = page(number);
    // The copy is made from page(), so it starts as the decoded page, with any earlier change
    // already applied.
    auto& copy = changed_[number];
    copy.assign(original.begin(), original.end());
    // The copy supersedes the page read: keeping both would double the memory of a
    // rewrite of every row.
    if (number < filePages_) {
        // Only pages that lie in the file belong to a run; appended pages are never counted there.
        Run& run = runs_[number / pagesPerRun];
        // When every page of the run has a copy, nothing reads its buffer any more, so the buffer
        // is freed. dropCopy lowers the count again, and a freed run is read back on demand.
        if (++run.superseded == pagesInRun(number / pagesPerRun))
            run.bytes.reset();
    }
    return copy;
}

std::uint32_t PageStore::appendPage() {
    ++generation_;
    // New pages are numbered past every existing page and held only as changed copies until the
    // file is rewritten.
    std::uint32_t number = pageCount_++;
    changed_[number].assign(format_.pageSize, 0);
    return number;
}

void PageStore::commitSavepoint() {
    // The innermost savepoint is taken off first; if it was the only one, its saved pages are
    // simply dropped, because the changes stay.
    Savepoint inner = std::move(savepoints_.back());
    savepoints_.pop_back();
    if (savepoints_.empty())
        return;
    Savepoint& outer = savepoints_.back();
    // The outer savepoint keeps any version of the page it saved earlier, which is the older one
    // (try_emplace never overwrites). Pages appended after the outer savepoint began are skipped,
    // since its rollback removes them.
    for (auto& [number, before] : inner.before)
        if (number < outer.pageCount)
            outer.before.try_emplace(number, std::move(before));
}

void PageStore::dropCopy(std::uint32_t number) {
    // The superseded count is lowered only for a copy that really existed and belongs to a run of
    // the file.
    if (changed_.erase(number) != 0 && number < filePages_)
        --runs_[number / pagesPerRun].superseded;
}

void PageStore::rollbackSavepoint() {
    ++generation_;
    Savepoint inner = std::move(savepoints_.back());
    savepoints_.pop_back();
    // Each saved page gets its earlier copy back, or loses its copy if it had none, and then reads
    // from the file again.
    for (auto& [number, before] : inner.before) {
        if (before)
            changed_[number] = std::move(*before);
        else
            dropCopy(number);
    }
    // Pages appended since the savepoint are removed, and the page count is set back to what it
    // was then.
    changed_.erase(changed_.lower_bound(inner.pageCount), changed_.end());
    pageCount_ = inner.pageCount;
}

// Every copy and every savepoint is discarded. A run freed as fully superseded stays freed until
// one of its pages is asked for.
void PageStore::dropChanges() {
    ++generation_;
    changed_.clear();
    savepoints_.clear();
    pageCount_ = filePages_;
    for (Run& run : runs_)
        run.superseded = 0;
}

// Pages are produced in order from 0 to pageCount_ - 1: changed copies one page at a time,
// unchanged pages in stretches read straight from the file.
void PageStore::writeAll(const std::function<bool(std::span<const std::uint8_t>)>& write) {
    std::vector<std::uint8_t> buffer;
    std::uint32_t number = 0;
    while (number < pageCount_) {
        // A changed copy goes out as a single page; a false answer from `write` stops the output
        // at once.
        if (auto changed = changed_.find(number); changed != changed_.end()) {
            if (!write(changed->second))
                return;
            ++number;
            continue;
        }
        // A run of unchanged pages goes in one piece, straight from the file.
        std::uint32_t end = number + 1;
        // A stretch ends at the file's last page, at 256 pages, or at the next changed page. With
        // pages 0 to 9 unchanged and page 10 changed, pages 0 to 9 go out together.
        while (end < filePages_ && end - number < pagesPerWrite && !changed_.count(end))
            ++end;
        // One buffer is reused for every stretch and only resized when needed.
        buffer.resize(static_cast<std::size_t>(end - number) * format_.pageSize);
        // readRaw does not decode, so encoded pages are written exactly as they are stored in the
        // file.
        readRaw(number, end - number, buffer.data());
        if (!write(buffer))
            return;
        number = end;
    }
}

// Only the page count is carried over: the new file already holds every change, so the copies and
// run buffers are discarded.
void PageStore::adoptFile(int fd) {
    ++generation_;
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
    // Every WalkBuffer filled from the earlier file now holds a different file counter and is read
    // again.
    ++file_;
    filePages_ = pageCount_;
    changed_.clear();
    runs_.clear();
    // New run entries are sized for the adopted file's page count, with every entry empty.
    runs_.resize(runsFor(filePages_));
}

} // namespace mdbengine::file
