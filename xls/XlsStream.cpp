/*
 * Reads a workbook into memory, either as a plain file of records or as the "Book" or "Workbook"
 * stream of a compound file, and builds written records in an in-memory buffer that close() hands
 * out. For BIFF5 and later, close() wraps that buffer in a compound file. Every open calls
 * abandon() first, so one object serves one read or one write at a time, and reading and writing
 * share position_. While writing, writeData counts the bytes of the current record. Between
 * beginSplit and endSplit, it patches the open header's length and starts CONTINUE records once
 * splitMax_ bytes are filled.
 */
#include "xls/XlsStream.h"

#include "platform/fs/AtomicFile.h"
#include "platform/storage/CompoundFile.h"
#include "platform/storage/CompoundWriter.h"
#include "xls/RecordId.h"
#include "xls/XlsError.h"
#include "xls/XlsUtils.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>

namespace xls {

namespace {

// Compares ASCII letters without regard to case by adding 32 to 'A'..'Z'; all other bytes must
// match exactly, so "WORKBOOK" matches "Workbook".
bool isNamed(std::string_view name, std::string_view wanted) {
    return name.size() == wanted.size() &&
           std::equal(name.begin(), name.end(), wanted.begin(), [](char a, char b) {
               auto lower = [](char c) {
                   return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
               };
               return lower(a) == lower(b);
           });
}

// Writes the low byte first, so 0x0209 becomes "\x09\x02".
std::string littleEndianWord(uint16_t value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

} // namespace

XlsStream::XlsStream() = default;

XlsStream::~XlsStream() {
    abandon();
}

ExcelVersion XlsStream::openRead(const std::string& fileName) {
    abandon();
    std::error_code error;
    // A folder is refused before any read, so its message differs from that of an unreadable file.
    if (std::filesystem::is_directory(fileName, error))
        throw XlsError("\"" + fileName + "\" is a folder, not a workbook");
    std::optional<std::string> bytes = platform::readFileBytes(fileName);
    if (!bytes)
        throw XlsError("Cannot open file \"" + fileName + "\"");
    return openReadBytes(std::move(*bytes));
}

ExcelVersion XlsStream::openReadBytes(std::string fileBytes) {
    abandon();
    // openCompound sets mode_ to Read and reads from compound_. A plain file leaves mode_ Closed,
    // so the block below keeps its bytes in data_ and points input_ at them. This happens even
    // when plainVersion gives None.
    ExcelVersion version = platform::CompoundFile::hasSignature(fileBytes)
                               ? openCompound(std::move(fileBytes))
                               : plainVersion(fileBytes);
    if (mode_ == Mode::Closed) {
        data_ = std::move(fileBytes);
        input_ = data_;
        mode_ = Mode::Read;
    }
    position_ = 0;
    return version;
}

ExcelVersion XlsStream::openCompound(std::string fileBytes) {
    compound_ = std::make_unique<platform::CompoundFile>(
        platform::CompoundFile::open(std::move(fileBytes)));
    platform::CompoundFile& file = *compound_;
    const platform::CompoundFile::Entry* book = nullptr;
    const platform::CompoundFile::Entry* workbook = nullptr;
    // With copying on, every other storage is captured into kept_ and every other stream into
    // keptStreams_, but only where those lists were set. If several entries share a name, the last
    // one wins.
    for (const platform::CompoundFile::Entry& entry : file.entries()) {
        if (!entry.isStorage && isNamed(entry.name, "Book"))
            book = &entry;
        else if (!entry.isStorage && isNamed(entry.name, "Workbook"))
            workbook = &entry;
        else if (entry.isStorage && copyStorages_ && kept_)
            kept_->push_back(file.captureStorage(entry.name));
        else if (!entry.isStorage && copyStorages_ && keptStreams_)
            keptStreams_->push_back({entry.name, file.readStream(entry.name)});
    }
    // When both streams are present, "Workbook" is preferred over "Book", and the result is
    // Excel97.
    const platform::CompoundFile::Entry* chosen = workbook ? workbook : book;
    if (!chosen)
        throw XlsError("File is not a Excel Workbook");
    if (chosen->size > std::numeric_limits<uint32_t>::max())
        throw RangeError();
    // The workbook stream is read where the compound file holds it, not copied.
    input_ = file.streamView(chosen->name);
    mode_ = Mode::Read;
    return workbook ? ExcelVersion::Excel97 : ExcelVersion::Excel50;
}

ExcelVersion XlsStream::plainVersion(std::string_view fileBytes) {
    if (fileBytes.size() < 4)
        return ExcelVersion::None;
    // The first two bytes are a record id, low byte first. Bytes 09 04 give 0x0409: the low byte
    // is 0x09 and the high byte is 0x04, so the result is Excel40.
    uint16_t id = static_cast<uint16_t>(static_cast<uint8_t>(fileBytes[0]) |
                                        (static_cast<uint8_t>(fileBytes[1]) << 8));
    if ((id & 0xFF) != 0x09)
        return ExcelVersion::None;
    switch (id >> 8) {
    case 0x00:
        return ExcelVersion::Excel21;
    case 0x02:
        return ExcelVersion::Excel30;
    case 0x04:
        return ExcelVersion::Excel40;
    default:
        return ExcelVersion::None;
    }
}

void XlsStream::openWrite(const std::string& fileName, ExcelVersion version) {
    abandon();
    fileName_ = fileName;
    startWrite(version);
}

void XlsStream::openWriteToMemory(std::string& target, ExcelVersion version) {
    openWriteTo([&target](std::string_view piece) { target.append(piece); }, version);
}

void XlsStream::openWriteTo(Take take, ExcelVersion version) {
    abandon();
    take_ = std::move(take);
    startWrite(version);
}

void XlsStream::startWrite(ExcelVersion version) {
    mode_ = Mode::Write;
    writeVersion_ = version;
    output_.clear();
    position_ = 0;
}

// A read or closed stream is only abandoned. The state is cleared only after finish and commit
// succeed; if either throws, the stream stays in Write mode until abandon() or the destructor
// runs.
void XlsStream::close() {
    if (mode_ != Mode::Write) {
        abandon();
        return;
    }
    if (take_) {
        finish(take_);
    } else {
        platform::AtomicFileWriter file(fileName_);
        finish([&file](std::string_view piece) { file.write(piece); });
        platform::WriteResult result = file.commit();
        if (!result.ok)
            throw XlsError("Cannot create file \"" + fileName_ + "\". " + result.error);
    }
    abandon();
}

// The finished file, handed over in pieces: a workbook can be hundreds of megabytes, and
// each piece is let go once it is taken, so that no more than one whole copy is held.
void XlsStream::finish(const Take& take) {
    // Below Excel50, the buffer goes out as it is. Kept streams and storages are added behind the
    // workbook stream only after writeExtraObjects() has set writeKept_.
    if (writeVersion_ < ExcelVersion::Excel50) {
        output_.drain(take);
        return;
    }
    platform::CompoundWriter writer;
    writer.beginStream(writeVersion_ == ExcelVersion::Excel50 ? "Book" : "Workbook");
    output_.drain([&writer](std::string_view block) { writer.writeToStream(block); });
    writer.endStream();
    if (writeKept_ && keptStreams_)
        for (const platform::StorageTree::Stream& stream : *keptStreams_)
            writer.addStream(stream.name, stream.bytes);
    if (writeKept_ && kept_)
        for (const platform::StorageTree& storage : *kept_)
            writer.addStorage(storage);
    writer.finish(take);
}

// The caller's settings survive: kept_, keptStreams_, copyStorages_, unicodeStrings_ and
// recordHook_. shrink_to_fit releases the memory of a plain file that was read.
void XlsStream::abandon() {
    mode_ = Mode::Closed;
    data_.clear();
    data_.shrink_to_fit();
    output_.clear();
    input_ = {};
    compound_.reset();
    position_ = 0;
    fileName_.clear();
    take_ = nullptr;
    writeKept_ = false;
    splitMax_ = 0;
    recordCount_ = 0;
    headerPosition_ = -1;
}

size_t XlsStream::read(void* buffer, size_t count) {
    std::string_view view = readView(count);
    if (!view.empty())
        std::memcpy(buffer, view.data(), view.size());
    return view.size();
}

std::string_view XlsStream::readView(size_t count) {
    if (position_ >= input_.size())
        return {};
    size_t available = input_.size() - static_cast<size_t>(position_);
    // With 10 bytes left and a count of 100, the view holds 10 bytes and the position moves 10.
    std::string_view view(input_.data() + position_, std::min(count, available));
    position_ += view.size();
    return view;
}

bool XlsStream::readHeader(RecordHeader& header) {
    // The first test keeps the unsigned subtraction from wrapping when position_ lies past the
    // end.
    if (position_ > input_.size() || input_.size() - position_ < 4)
        return false;
    const auto* at = reinterpret_cast<const uint8_t*>(input_.data() + position_);
    header.id = static_cast<uint16_t>(at[0] | (at[1] << 8));
    header.length = static_cast<uint16_t>(at[2] | (at[3] << 8));
    position_ += 4;
    return true;
}

void XlsStream::seek(int64_t offset, SeekOrigin origin) {
    // In write mode, size() is the output buffer. A target may equal the size but not exceed it:
    // with a size of 100 and a position of 90, Current +20 gives 110 and raises RangeError.
    int64_t base = origin == SeekOrigin::Begin     ? 0
                   : origin == SeekOrigin::Current ? static_cast<int64_t>(position_)
                                                   : static_cast<int64_t>(size());
    int64_t target = base + offset;
    if (target < 0 || target > static_cast<int64_t>(size()))
        throw RangeError();
    position_ = static_cast<uint64_t>(target);
}

void XlsStream::put(std::string_view bytes) {
    if (mode_ != Mode::Write)
        throw XlsError("The stream is not open for writing");
    // Writing behind the end overwrites bytes in place; this is how a field is patched after
    // seeking back.
    output_.write(position_, bytes);
    position_ += bytes.size();
}

void XlsStream::writeHeader(uint16_t id, uint16_t length) {
    put(littleEndianWord(id) + littleEndianWord(length));
}

void XlsStream::announceRecord(uint16_t id, std::string_view body) {
    // inHook_ keeps a hook that writes records from being told of its own records. The flag is
    // cleared on both paths, so a hook that throws does not silence later records.
    if (!recordHook_ || inHook_)
        return;
    inHook_ = true;
    try {
        recordHook_(id, body);
    } catch (...) {
        inHook_ = false;
        throw;
    }
    inHook_ = false;
}

void XlsStream::writeRecord(uint16_t id, std::string_view body) {
    if (body.size() > 0xFFFF)
        throw RangeError();
    announceRecord(id, body);
    // The body goes through writeData, so during a split it counts towards the open record.
    writeHeader(id, static_cast<uint16_t>(body.size()));
    writeData(body);
}

void XlsStream::writeWordRecord(uint16_t id, uint16_t value) {
    writeRecord(id, littleEndianWord(value));
}

void XlsStream::writeRaw(std::string_view bytes) {
    put(bytes);
}

void XlsStream::writeWord(uint16_t value) {
    writeData(littleEndianWord(value));
}

void XlsStream::writeData(std::string_view bytes) {
    // Example: with splitMax_ 8224, recordCount_ 8000 and 500 new bytes, room is 224. The open
    // header is patched to 8224, 224 bytes go out, a CONTINUE header of length 0 starts, and the
    // remaining 276 bytes fit. An exact fill does not split, because the test is strict.
    while (splitMax_ > 0 && bytes.size() > static_cast<size_t>(splitMax_) - recordCount_) {
        size_t room = static_cast<size_t>(splitMax_) - recordCount_;
        patchLength(static_cast<uint64_t>(headerPosition_), static_cast<size_t>(splitMax_));
        put(bytes.substr(0, room));
        bytes.remove_prefix(room);
        headerPosition_ = static_cast<int64_t>(position_);
        writeHeader(record::Continue, 0);
        recordCount_ = 0;
    }
    put(bytes);
    recordCount_ += bytes.size();
}

void XlsStream::patchLength(uint64_t headerPosition, size_t length) {
    if (length > 0xFFFF)
        throw RangeError();
    // The header must already lie whole in the buffer; its length word is at bytes 2 and 3.
    if (headerPosition + 4 > output_.size())
        throw XlsError("The record header to complete is missing");
    output_.write(headerPosition + 2, littleEndianWord(static_cast<uint16_t>(length)));
}

void XlsStream::beginSplit(int max) {
    splitMax_ = max;
    recordCount_ = 0;
    // The current position is taken as where the next header goes, so beginSplit must come before
    // writeHeader.
    headerPosition_ = static_cast<int64_t>(position_);
}

void XlsStream::endSplit() {
    // With nothing written since the last header, that header keeps the length 0 it was written
    // with.
    if (recordCount_ > 0 && headerPosition_ >= 0)
        patchLength(static_cast<uint64_t>(headerPosition_), recordCount_);
    splitMax_ = 0;
}

void XlsStream::writeContinuedRecord(uint16_t id, std::string_view body, size_t max) {
    // A longer body is announced once, whole; writeData then cuts it up. With max 8224, 20000
    // bytes give pieces of 8224, 8224 and 3552.
    if (body.size() <= max)
        return writeRecord(id, body);
    announceRecord(id, body);
    beginSplit(static_cast<int>(max));
    writeHeader(id, 0);
    writeData(body);
    endSplit();
}

void XlsStream::writeXlsString(std::string_view text) {
    // The count and the bytes both go raw, outside the record count. An empty text writes nothing
    // at all, unlike writeFlaggedString.
    if (text.empty())
        return;
    std::string flagged = toXlsString(text, unicodeStrings_);
    size_t count = xlsStringCount(flagged);
    if (count > 0xFFFF)
        throw RangeError();
    writeRaw(littleEndianWord(static_cast<uint16_t>(count)));
    writeRaw(flagged);
}

void XlsStream::writeFlaggedString(std::string_view flagged) {
    if (flagged.empty()) {
        writeRaw(littleEndianWord(0));
        return;
    }
    size_t count = xlsStringCount(flagged);
    if (count > 0xFFFF)
        throw RangeError();
    writeRaw(littleEndianWord(static_cast<uint16_t>(count)));
    // Only the bytes go through writeData, so during a split the string can run on into a CONTINUE
    // record.
    writeData(flagged);
}

void XlsStream::writeExtraObjects() {
    // This only sets a flag; finish() acts on it when close() runs.
    writeKept_ = true;
}

} // namespace xls
