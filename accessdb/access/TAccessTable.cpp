/*
 * Runs an engine cursor over a DAO recordset opened from source_. openCursor caches each DAO field
 * with its type and autonumber flag in three parallel vectors; readRecord turns each field's
 * Variant into the record buffer through field cache item i+1, and writeChangedFields carries
 * changed items back inside addNew or edit and update. editing_ is true only while a DAO edit
 * started by lockRecord is pending, and every move or search clears it. blobs_ owns the open
 * blobs, and a record's blob field stores a 1-based reference into it at offset 0. Bookmarks are 4
 * DAO bytes followed by the key area, and keys use the fields chosen by useIndex.
 */
#include "accessdb/access/TAccessTable.h"

#include "accessdb/access/AccessFieldTypes.h"
#include "accessdb/access/EAccessEngineError.h"
#include "accessdb/access/TAccessFieldListTable.h"
#include "accessdb/access/TAccessIndexListTable.h"
#include "accessdb/access/TAccessLongBinaryBlob.h"
#include "accessdb/access/TAccessMemoBlob.h"
#include "accessdb/access/TAccessSession.h"
#include "accessdb/access/TDAOBase.h"
#include "accessdb/access/TDAOEngine.h"
#include "accessdb/classlib/Bcd.h"
#include "accessdb/engine/EngineText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace accessdb {
namespace {

namespace at = accesstype;

// Stores into a field's place, never past its size.
template <typename T>
void store(Byte* place, std::uint16_t size, T value) {
    // A value of 8 bytes stored into a field of size 4 copies only its first 4 bytes, and a size
    // of 0 copies nothing.
    std::memcpy(place, &value, std::min<std::size_t>(sizeof value, size));
}

// Only the 4 DAO bytes are taken, and the key area that getBookmark writes after them is left out.
std::vector<std::uint8_t> bookmarkBytes(const Byte* bookmark) {
    return {bookmark, bookmark + 4};
}

} // namespace

// fullName_ is the name openRecordset receives; for a query result no source name is set.
TAccessTable::TAccessTable(TBapiListItem* database, TTorvaneCollection* cursors,
                           const std::string& tableName, std::uint32_t openMode,
                           std::uint32_t shareMode, TDAOBase* source, bool queryResult)
    : TAccessBaseTable(database, cursors, tableName, "", openMode, shareMode), fullName_(tableName),
      source_(source), queryResult_(queryResult) {
    if (!queryResult)
        setSourceName(tableName);
}

// closeCursor can throw through checkAccess, and letting that leave a destructor would end the
// program, so any error is dropped here.
TAccessTable::~TAccessTable() {
    try {
        closeCursor();
    } catch (...) {
    }
}

// The share mode is checked first, so shareMode 1 gives both deny flags whatever the open mode,
// and openMode 1 alone gives read-only. Any other pair gives -1.
int TAccessTable::optionsFor(std::uint32_t openMode, std::uint32_t shareMode) {
    if (shareMode == 1)
        return mdbengine::Recordset::denyWrite | mdbengine::Recordset::denyRead;
    if (openMode == 1)
        return mdbengine::Recordset::readOnly;
    return -1;
}

void TAccessTable::setTableName(const std::string& name) {
    // fullName_ is kept in step so the next openCursor opens the new name.
    fullName_ = name;
    TAccessBaseTable::setTableName(name);
}

std::uint16_t TAccessTable::recordSize() {
    // A zero means not yet worked out; buildFieldDescriptors sets it back to 0 so the size is
    // taken again.
    if (recordSize_ == 0)
        recordSize_ = TAccessBaseTable::recordSize();
    return recordSize_;
}

void TAccessTable::checkOpen() const {
    if (!recordset_)
        raiseEngineError(dbierr::INVALIDHNDL);
}

// Opening and closing.

void TAccessTable::openCursor() {
    // Calling it while a recordset is open does nothing.
    if (recordset_)
        return;
    recordset_ =
        checkHandle(source_)->openRecordset(fullName_, -1, optionsFor(openMode(), shareMode()));
    checkAccess(source_->lastResult());
    // The handle is dropped before raising, so recordset_ stays empty and a later call opens it
    // anew.
    if (!recordset_->hasInterface()) {
        recordset_.reset();
        raiseEngineError(dbierr::INVALIDHNDL);
    }
    fields_ = recordset_->getFields();
    checkAccess(recordset_->lastResult());
    // A negative field count from DAO is taken as no fields.
    std::int16_t count = std::max<std::int16_t>(fields_->count(), 0);
    // Vector position i is field number i+1 in the field cache, so all three vectors must keep the
    // same order and length.
    for (std::int16_t i = 0; i < count; ++i) {
        daoFields_.push_back(fields_->item(i));
        daoTypes_.push_back(daoFields_.back()->type());
        autoIncrement_.push_back(
            (daoFields_.back()->attributes() & TDAOField::autoIncrementAttribute) != 0);
    }
    // A table we could only read is refused read-write, so the caller opens it read-only.
    if (openMode() != 1 && !queryResult_ && !recordset_->updatable()) {
        // The refused recordset is closed first, so the error leaves no cursor open.
        closeCursor();
        raiseEngineErrorText(dbierr::TABLEREADONLY, fullName_);
    }
    setPositionState(PositionState::NoPosition);
}

// Closing an already closed cursor only marks it Closed.
void TAccessTable::closeCursor() {
    if (!recordset_) {
        setPositionState(PositionState::Closed);
        return;
    }
    // Blobs are released first, while recordset_ still exists for them.
    freeAllBlobs();
    daoFields_.clear();
    daoTypes_.clear();
    autoIncrement_.clear();
    fields_.reset();
    editing_ = false;
    recordset_->close();
    // Close's result is taken before the handle is reset, since nothing can be asked of it
    // afterwards.
    HResult closed = recordset_->lastResult();
    recordset_.reset();
    // Closing writes what the table changed; a write that failed must not pass unseen.
    HResult idled = 0;
    if (TDAOEngine* engine = TAccessSession::sharedEngine()) {
        engine->idle(0);
        idled = engine->lastResult();
    }
    setPositionState(PositionState::Closed);
    // Close and idle both run and the state is already Closed before either result is checked, so
    // a throw still leaves the cursor closed. A failed close is reported in preference to a failed
    // idle.
    checkAccess((closed & 0xFFFF) != 0 ? closed : idled);
}

// The field-list table raises a boundary error after its last record, and that error ends the
// loop. Any other error leaves the cache partly filled and propagates. Null offsets are assigned
// only once every field is in.
void TAccessTable::buildFieldDescriptors() {
    fieldCache().clear();
    recordSize_ = 0;
    TAccessFieldListTable list(owner(), recordset_.get(), fullName_, this, nullptr, nullptr);
    std::vector<Byte> record(FieldDesc::Size);
    try {
        for (;;) {
            list.getNextRecord(LockType::None, record.data(), nullptr);
            FieldDesc desc = FieldDesc::unpack(record.data());
            fieldCache().add(desc.localSize, desc.localType, desc.fieldNumber, desc);
        }
    } catch (const ETorvaneBoundryError&) {
    }
    assignNullOffsets();
}

// Field n is found by reading n records, so the last one read is the wanted field. For 0 nothing
// is read and a zeroed record is unpacked; past the last field the list's boundary error
// propagates.
void TAccessTable::getFieldDescriptor(std::uint16_t fieldNumber, FieldDesc& descriptor) {
    checkOpen();
    TAccessFieldListTable list(owner(), recordset_.get(), fullName_, this, nullptr, nullptr);
    std::vector<Byte> record(FieldDesc::Size);
    for (std::uint16_t i = 0; i < fieldNumber; ++i)
        list.getNextRecord(LockType::None, record.data(), nullptr);
    descriptor = FieldDesc::unpack(record.data());
}

// For a query result or a closed cursor, indexCount stays as the base class set it. A failed or
// negative index count becomes 0.
void TAccessTable::getCursorProps(CursorProps& props) {
    TAccessBaseTable::getCursorProps(props);
    props.tableName = leftChars(fullName_, 260);
    props.nameSize = 260;
    props.tableType = "ACCESS";
    if (recordset_ && !queryResult_) {
        auto indexes = recordset_->getIndexes();
        std::int16_t count = indexes->count();
        props.indexCount = (indexes->lastResult() & 0xFFFF) != 0 || count < 0
                               ? 0
                               : static_cast<std::uint16_t>(count);
    }
}

void TAccessTable::getRecordCount(std::uint32_t& count) {
    // DAO counts the table; only a range or a filter needs the records walked.
    if (hasRange() || filtered()) {
        TAccessBaseTable::getRecordCount(count);
        setRecordBuffer(nullptr);
        return;
    }
    checkOpen();
    std::int32_t records = recordset_->recordCount();
    checkAccess(recordset_->lastResult());
    // A negative count from DAO is reported as 0.
    count = static_cast<std::uint32_t>(std::max(records, 0));
}

// Moves.

void TAccessTable::moveFirst() {
    // On an empty table moveFirst reports the end of file and moveLast the beginning, as moveToEnd
    // turns DAO's no-current-record error into these.
    moveToEnd(&TDAORecordset::moveFirst, raiseEOF);
}

void TAccessTable::moveLast() {
    moveToEnd(&TDAORecordset::moveLast, raiseBOF);
}

void TAccessTable::moveNext() {
    moveOne(&TDAORecordset::moveNext, &TDAORecordset::eof, raiseEOF);
}

void TAccessTable::movePrior() {
    moveOne(&TDAORecordset::movePrevious, &TDAORecordset::bof, raiseBOF);
}

// An empty recordset has no current record at either end.
void TAccessTable::moveToEnd(RecordsetMove move, EndError raiseEmpty) {
    // Any move leaves a pending edit, so the flag is cleared first.
    editing_ = false;
    checkOpen();
    (recordset_.get()->*move)();
    try {
        checkAccess(recordset_->lastResult());
    } catch (const EAccessEngineError& error) {
        // Any other DAO error is rethrown unchanged.
        if (error.errorCode() == dbierr::NOCURRREC)
            raiseEmpty();
        throw;
    }
    // With no record buffer set, readRecord returns false and nothing is read.
    readRecord(recordBuffer());
}

// Stepping past the end is reported as the end, not as the recordset's own error.
void TAccessTable::moveOne(RecordsetMove move, RecordsetEnd atEnd, EndError raiseEnd) {
    editing_ = false;
    checkOpen();
    // At the end already, the end is raised without any DAO call.
    if ((recordset_.get()->*atEnd)())
        raiseEnd();
    (recordset_.get()->*move)();
    // The result is kept before asking atEnd, since the end check after the move takes precedence
    // over it.
    HResult moved = recordset_->lastResult();
    if ((recordset_.get()->*atEnd)())
        raiseEnd();
    checkAccess(moved);
    readRecord(recordBuffer());
}

// Reading the record buffer.

bool TAccessTable::readRecord(Byte* buffer) {
    // With no buffer or no fields nothing is read and false is returned.
    if (!buffer || daoFields_.empty())
        return false;
    for (std::size_t i = 0; i < daoFields_.size(); ++i)
        readField(i, buffer, !editing_);
    return true;
}

void TAccessTable::readField(std::size_t index, Byte* buffer, bool markBlank) {
    TFieldCacheItem& item = fieldCache().items(static_cast<int>(index + 1));
    item.setRecordBuffer(buffer);
    Byte* place = item.fieldData();
    std::uint16_t size = item.localSize();
    // The place is zeroed first, so shorter values and unread types leave zero bytes behind.
    std::memset(place, 0, size);
    TDAOField& field = *daoFields_[index];
    std::int16_t type = daoTypes_[index];
    bool blank = true;
    // Blob contents are not read here: the place gets the length at offset 4 and the 4 bookmark
    // bytes at offset 8, but only when it is at least BlobRecordSize. Offset 0, the open-blob
    // reference, stays 0.
    if (type == at::Memo || type == at::LongBinary) {
        std::int32_t length = field.fieldSize();
        checkAccess(field.lastResult());
        std::vector<std::uint8_t> bookmark = daoBookmark();
        if (size >= at::BlobRecordSize) {
            putU32(place, 4, static_cast<std::uint32_t>(std::max(length, 0)));
            std::memcpy(place + 8, bookmark.data(), std::min<std::size_t>(bookmark.size(), 4));
        }
        blank = length <= 0;
    } else if (type == at::Decimal) {
        blank = !readDecimal(field, item, place);
    } else if (type == at::Boolean || type == at::Byte || type == at::Integer || type == at::Long ||
               type == at::Currency || type == at::Single || type == at::Double ||
               type == at::Date || type == at::Text) {
        Variant value = storedValue(field);
        blank = value.isNull() || value.isEmpty();
        switch (type) {
        case at::Boolean:
            // True becomes -1 and anything else 0, and the field is never blank, so a Null Boolean
            // reads as false.
            store(place, size,
                  static_cast<std::int16_t>(
                      value.type() == Variant::Type::Boolean && value.booleanValue() ? -1 : 0));
            blank = false;
            break;
        case at::Byte:
            // A value of another Variant type leaves the place zeroed, while blank still follows
            // Null or Empty.
            if (value.type() == Variant::Type::Byte)
                store(place, size, static_cast<std::uint8_t>(value.integerValue()));
            break;
        case at::Integer:
            if (value.type() == Variant::Type::Integer)
                store(place, size, static_cast<std::int16_t>(value.integerValue()));
            break;
        case at::Long:
            if (value.type() == Variant::Type::Long)
                store(place, size, static_cast<std::int32_t>(value.integerValue()));
            break;
        case at::Currency:
            if (value.type() == Variant::Type::Currency)
                store(place, size, value.integerValue());
            break;
        case at::Single:
            if (value.type() == Variant::Type::Single)
                store(place, size, static_cast<float>(value.realValue()));
            break;
        case at::Double:
            if (value.type() == Variant::Type::Double)
                store(place, size, value.realValue());
            break;
        case at::Date: {
            // A non-date value reads as 0, and a date of exactly 0 is marked blank as well.
            double date = value.type() == Variant::Type::Date ? value.realValue() : 0;
            store(place, size, at::timestampFromDate(date));
            blank = date == 0;
            break;
        }
        case at::Text:
            // At most size-1 bytes are copied, so the zeroed place keeps a terminator: a size of
            // 11 holds up to 10 characters.
            if (value.type() == Variant::Type::Text && size > 0)
                std::memcpy(place, value.stringValue().data(),
                            std::min<std::size_t>(value.stringValue().size(), size - 1u));
            break;
        default:
            break;
        }
    }
    if (markBlank) {
        item.setChanged(false);
        item.setNull(blank);
    }
}

// A Decimal is kept as the engine's binary-coded decimal of the field's precision and scale,
// which holds every value the field does. False when it is Null.
bool TAccessTable::readDecimal(TDAOField& field, TFieldCacheItem& item, Byte* place) {
    Variant value = storedValue(field);
    // A place too small for BcdBytes, or a value of another type, is read as Null.
    if (value.type() != Variant::Type::Decimal || item.localSize() < std::tuple_size_v<BcdBytes>)
        return false;
    std::optional<BcdBytes> bcd =
        bcdFromText(value.stringValue(), item.desc().units1, item.desc().units2);
    if (!bcd)
        return false;
    std::memcpy(place, bcd->data(), bcd->size());
    return true;
}

// A value the engine could not read (a damaged row or memo) is no Null: read as one, the
// record would be taken as it is not.
Variant TAccessTable::storedValue(TDAOField& field) {
    Variant value = field.rawValue();
    checkAccess(field.lastResult());
    return value;
}

std::vector<std::uint8_t> TAccessTable::daoBookmark() {
    // Unlike getBookmark, the result is not checked, and the bookmark is cut or zero-padded to
    // exactly 4 bytes.
    std::vector<std::uint8_t> bookmark = recordset_->bookmark();
    bookmark.resize(4, 0);
    return bookmark;
}

TDAOField& TAccessTable::daoField(std::uint16_t fieldNumber) const {
    // Field numbers start at 1; 0 or one past the field count raises INVALIDRECSTRUCT.
    if (fieldNumber < 1 || fieldNumber > daoFields_.size())
        raiseEngineError(dbierr::INVALIDRECSTRUCT);
    return *daoFields_[fieldNumber - 1u];
}

// Value conversions.

void TAccessTable::translateFieldOut(std::uint16_t localType, std::uint16_t localSize,
                                     bool& isBlank, Byte* dest, const Byte* fieldData,
                                     std::uint16_t, std::uint16_t) {
    // Turns the stored form into the caller's form. A Byte widens to 2 bytes, Currency becomes a
    // double scaled down by 10000 (123450 gives 12.345), and Single widens to double, so dest
    // needs 8 bytes for these. The last two parameters are not used.
    switch (static_cast<std::int16_t>(localType)) {
    case at::Byte:
        store(dest, 2, static_cast<std::int16_t>(fieldData[0]));
        return;
    case at::Currency:
        store(dest, 8, static_cast<double>(load<std::int64_t>(fieldData)) / 10000.0);
        return;
    case at::Single:
        store(dest, 8, static_cast<double>(load<float>(fieldData)));
        return;
    case at::Text:
        // An all-zero text place is reported blank, and dest is left untouched.
        if (isAllZero(fieldData, localSize)) {
            isBlank = true;
            return;
        }
        std::memcpy(dest, fieldData, localSize);
        return;
    case at::Memo:
        // A memo with length 0 at offset 4 is marked blank, but its place is still copied so the
        // bookmark part travels with it.
        if (getU32(fieldData, 4) == 0)
            isBlank = true;
        std::memcpy(dest, fieldData, localSize);
        return;
    default:
        std::memcpy(dest, fieldData, localSize);
        return;
    }
}

void TAccessTable::translateFieldIn(std::uint16_t localType, std::uint16_t localSize,
                                    Byte* fieldData, const Byte* source, std::uint16_t,
                                    std::uint16_t storedType) {
    // Nothing is written with no source or when the stored type is UNKNOWN or BYTES, so the place
    // keeps what it held.
    if (!source || storedType == fldtype::UNKNOWN || storedType == fldtype::BYTES)
        return;
    switch (static_cast<std::int16_t>(localType)) {
    case at::Byte: {
        // A byte holds 0 to 255; anything else is refused rather than cut to its low byte.
        std::int16_t value = load<std::int16_t>(source);
        if (value < 0 || value > 255)
            raiseAccessError(3349);
        fieldData[0] = static_cast<Byte>(value);
        return;
    }
    case at::Currency: {
        // The value is scaled by 10000 and rounded to the nearest integer, so 12.3456 becomes
        // 123456. The negated comparison also refuses NaN along with anything near the int64
        // limit.
        double scaled = std::nearbyint(load<double>(source) * 10000.0);
        if (!(std::fabs(scaled) < 9.2e18))
            raiseAccessError(3349);
        store(fieldData, localSize, static_cast<std::int64_t>(scaled));
        return;
    }
    case at::Single: {
        double value = load<double>(source);
        // Only finite values beyond the float range are refused, so infinities and NaN pass
        // through to the cast.
        if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max())
            raiseAccessError(3349);
        store(fieldData, localSize, static_cast<float>(value));
        return;
    }
    default:
        std::memcpy(fieldData, source, localSize);
        return;
    }
}

// Bookmarks.

void TAccessTable::getBookmark(Byte* bookmark) {
    // The caller's buffer must hold BookmarkSize bytes: 4 DAO bytes, then the zeroed key area,
    // which is filled with the current key only when an index is in use.
    checkOpen();
    std::vector<std::uint8_t> bytes = recordset_->bookmark();
    checkAccess(recordset_->lastResult());
    bytes.resize(4, 0);
    std::memcpy(bookmark, bytes.data(), 4);
    std::memset(bookmark + 4, 0, KeyAreaSize);
    if (keyed())
        readKey(bookmark + 4);
}

// The current record's key, read from DAO field by field.
void TAccessTable::readKey(Byte* key) {
    // Only the key fields are read, into scratch_ and not the caller's buffer, with the null flags
    // set from this record. Key field numbers start at 1, so they are lowered to vector positions.
    scratch_.assign(std::max<std::size_t>(recordBufferSize(), 1), 0);
    for (std::uint16_t k = 0; k < keyFieldCount(); ++k)
        readField(currentIndex_.keyFields[k] - 1u, scratch_.data(), true);
    extractKey(scratch_.data(), key);
}

void TAccessTable::setToBookmark(const Byte* bookmark) {
    checkOpen();
    // Only the 4 DAO bytes are handed to DAO.
    recordset_->setBookmark(bookmarkBytes(bookmark));
    try {
        checkAccess(recordset_->lastResult());
    } catch (const EAccessEngineError&) {
        // DAO lost the record (the index changed under it): go to its key instead.
        if (keyed())
            setToKeyOrEnd(2, false, 0, 0, bookmark + 4);
        // Without an index the failure is dropped and the position state is left as it was.
        return;
    }
    setOnRecord();
}

void TAccessTable::getRecordAtBookmark(const Byte* bookmark, LockType lock, Byte* buffer) {
    // While an edit is pending, only the buffer is reread, so the position and the pending edit
    // stay as they are.
    if (editing_) {
        readRecord(buffer);
        return;
    }
    setToBookmark(bookmark);
    // With a lock the record is put into edit and the buffer is not filled here.
    if (lock != LockType::None)
        lockRecord();
    else
        readRecord(buffer);
}

int TAccessTable::compareBookmarks(const Byte* bookmark1, const Byte* bookmark2) {
    // Only the first 4 bytes are compared, as signed 32-bit numbers: 5 against 9 gives -1.
    std::int32_t a = getI32(checkParam(bookmark1), 0);
    std::int32_t b = getI32(checkParam(bookmark2), 0);
    return a > b ? 1 : (a < b ? -1 : 0);
}

void TAccessTable::setToRangeStart() {
    try {
        TAccessBaseTable::setToRangeStart();
    } catch (const ETorvaneEngineError& error) {
        // An empty range start is reported as the end of file.
        if (error.errorCode() == dbierr::RECNOTFOUND)
            raiseEOF();
        throw;
    }
}

void TAccessTable::setToRangeEnd() {
    try {
        TAccessBaseTable::setToRangeEnd();
    } catch (const ETorvaneEngineError& error) {
        // An empty range end is reported as the beginning of file.
        if (error.errorCode() == dbierr::RECNOTFOUND)
            raiseBOF();
        throw;
    }
}

// Locks and positions.

void TAccessTable::relRecordLock(bool all) {
    if (all)
        return TAccessBaseTable::relRecordLock(true);
    // Releasing one lock cancels the pending DAO edit and any changes made under it.
    editing_ = false;
    if (recordset_)
        recordset_->cancelUpdate();
}

void TAccessTable::lockRecord() {
    checkOpen();
    // The flag is cleared before edit, so a failed edit leaves it false; it turns true only once
    // DAO accepts.
    editing_ = false;
    recordset_->edit();
    checkAccess(recordset_->lastResult());
    editing_ = true;
}

void TAccessTable::getSequencePosition(std::uint32_t& position) {
    checkOpen();
    std::int32_t value = recordset_->absolutePosition();
    checkAccess(recordset_->lastResult());
    position = static_cast<std::uint32_t>(value);
}

void TAccessTable::setToSeqNo(std::uint32_t seqNo) {
    checkOpen();
    recordset_->setAbsolutePosition(static_cast<std::int32_t>(seqNo));
    checkAccess(recordset_->lastResult());
    setOnRecord();
}

// Changes.

void TAccessTable::insertRecord(LockType, Byte* buffer) {
    checkOpen();
    recordset_->addNew();
    checkAccess(recordset_->lastResult());
    try {
        writeChangedFields(checkParam(buffer));
        recordset_->update();
        checkAccess(recordset_->lastResult());
        releaseWrittenBlobs(buffer);
    } catch (...) {
        // A record that could not be added is not left half made.
        recordset_->cancelUpdate();
        throw;
    }
    std::vector<std::uint8_t> added = recordset_->lastModified();
    checkAccess(recordset_->lastResult());
    added.resize(4, 0);
    recordset_->setBookmark(added);
    checkAccess(recordset_->lastResult());
    setOnRecord();
    editing_ = false;
}

void TAccessTable::modifyRecord(Byte* buffer, bool freeLock) {
    checkOpen();
    // Writes the buffer's changed fields into the edit that lockRecord began. If the write fails,
    // editing_ keeps its value.
    writeChangedFields(checkParam(buffer));
    recordset_->update();
    checkAccess(recordset_->lastResult());
    releaseWrittenBlobs(buffer);
    editing_ = false;
    if (!freeLock)
        lockRecord();
}

void TAccessTable::deleteRecord(Byte* buffer) {
    checkOpen();
    editing_ = false;
    recordset_->deleteRecord();
    checkAccess(recordset_->lastResult());
    // The caller's buffer is made current so the move after deletion fills it.
    setRecordBuffer(buffer);
    try {
        // After deletion the cursor goes to the next record. If there is none it goes to the range
        // start, and if that fails too it is marked at the beginning and the error propagates.
        moveNext();
    } catch (const ETorvaneEngineError&) {
        try {
            setToRangeStart();
        } catch (const ETorvaneEngineError&) {
            setPositionState(PositionState::AtBeginning);
            throw;
        }
    }
    setOnRecord();
}

Variant TAccessTable::fieldValue(std::size_t index, TFieldCacheItem& item) {
    const Byte* place = item.fieldData();
    std::uint16_t size = item.localSize();
    // Turns a cached place back into a Variant by DAO type. Empty text and a memo without a
    // non-empty open blob give a default Variant. Types not listed, LongBinary among them, give
    // missing, which writeChangedFields skips.
    switch (daoTypes_[index]) {
    case at::Boolean:
        return Variant::boolean(load<std::int16_t>(place) != 0);
    case at::Byte:
        return Variant::byte(place[0]);
    case at::Integer:
        return Variant::integer(load<std::int16_t>(place));
    case at::Long:
        return Variant::longInteger(load<std::int32_t>(place));
    case at::Currency:
        return Variant::currency(load<std::int64_t>(place));
    case at::Single:
        return Variant::single(load<float>(place));
    case at::Double:
        return Variant::real(load<double>(place));
    case at::Date:
        return Variant::date(at::dateFromTimestamp(load<double>(place)));
    case at::Text: {
        std::size_t length = ::strnlen(reinterpret_cast<const char*>(place), size);
        if (length == 0)
            return Variant();
        return Variant::text(std::string(reinterpret_cast<const char*>(place), length));
    }
    case at::Decimal:
        return Variant::decimal(bcdToText(place));
    case at::Memo: {
        std::uint32_t reference = getU32(place, 0);
        if (reference == 0 || reference > blobs_.size() || !blobs_[reference - 1])
            return Variant();
        const std::string& text = blobs_[reference - 1]->contents();
        return text.empty() ? Variant() : Variant::text(text);
    }
    default:
        return Variant::missing();
    }
}

void TAccessTable::writeChangedFields(Byte* buffer) {
    for (std::size_t i = 0; i < daoFields_.size(); ++i) {
        TFieldCacheItem& item = fieldCache().items(static_cast<int>(i + 1));
        item.setRecordBuffer(buffer);
        // Only fields the caller changed are written; the rest keep DAO's values.
        if (!item.isChanged())
            continue;
        TDAOField& field = *daoFields_[i];
        if (item.isNull()) {
            field.setValue(Variant());
            checkAccess(field.lastResult());
            continue;
        }
        // An autonumber left at 0 is for DAO to number.
        if (daoTypes_[i] == at::Long && autoIncrement_[i] &&
            load<std::int32_t>(item.fieldData()) == 0)
            continue;
        // Binary data goes to DAO in pieces of 4096 bytes: 10000 bytes go as 4096, 4096 and 1808.
        if (daoTypes_[i] == at::LongBinary) {
            std::uint32_t reference = getU32(item.fieldData(), 0);
            bool open = reference != 0 && reference <= blobs_.size() && blobs_[reference - 1];
            // The local empty string gives bytes something to refer to when no blob is open.
            const std::string empty;
            const std::string& bytes = open ? blobs_[reference - 1]->contents() : empty;
            if (bytes.empty()) {
                field.setValue(Variant());
                checkAccess(field.lastResult());
                continue;
            }
            for (std::size_t start = 0; start < bytes.size(); start += 4096) {
                std::size_t piece = std::min<std::size_t>(4096, bytes.size() - start);
                auto from = bytes.begin() + static_cast<std::ptrdiff_t>(start);
                field.appendChunk(
                    std::vector<std::uint8_t>(from, from + static_cast<std::ptrdiff_t>(piece)));
                checkAccess(field.lastResult());
            }
            continue;
        }
        Variant value = fieldValue(i, item);
        if (value.isMissing())
            continue;
        field.setValue(value);
        checkAccess(field.lastResult());
    }
    // Flags of every field are cleared only after all writes succeed, so a failure leaves the
    // changes marked.
    for (std::size_t i = 0; i < daoFields_.size(); ++i) {
        TFieldCacheItem& item = fieldCache().items(static_cast<int>(i + 1));
        item.setChanged(false);
        item.setNull(false);
    }
}

// Indexes and keys.

void TAccessTable::useIndex(const IndexDesc& index) {
    currentIndex_ = index;
    std::vector<std::uint16_t> fields;
    std::vector<KeyFieldInfo> info;
    std::size_t size = 0;
    // Keys live in a 256-byte area: an index wider than that keys on its leading fields.
    for (std::uint16_t k = 0; k < index.keyFieldCount && k < IndexDesc::MaxKeyFields; ++k) {
        std::uint16_t number = index.keyFields[k];
        if (number == 0 || number > fieldCache().count())
            break;
        std::size_t fieldSize = fieldCache().items(number).localSize();
        if (size + fieldSize > KeyAreaSize)
            break;
        fields.push_back(number);
        KeyFieldInfo field;
        field.descending = index.descendingFields[k] != 0;
        info.push_back(field);
        size += fieldSize;
    }
    setKeyFields(fields, static_cast<std::uint16_t>(size), info, index.caseInsensitive != 0);
}

void TAccessTable::switchToIndex(const std::string& indexName, const std::string&, std::uint16_t,
                                 bool currentRecord) {
    checkOpen();
    std::vector<Byte> bookmark;
    // The current record's bookmark, key included, is taken before the index changes and is used
    // to return to it afterwards.
    if (currentRecord) {
        bookmark.assign(BookmarkSize, 0);
        getBookmark(bookmark.data());
    }
    recordset_->setIndex(indexName);
    checkAccess(recordset_->lastResult());
    resetRange();
    IndexDesc chosen;
    // An empty name, or one matching no index, leaves chosen as a default IndexDesc, so the cursor
    // has no key fields. Names match ignoring case on their first 260 characters.
    if (!indexName.empty()) {
        TAccessIndexListTable list(owner(), recordset_.get(), fullName_, this, nullptr, nullptr);
        IndexDesc entry;
        while (list.nextIndex(entry)) {
            if (equalsIgnoreCase(leftChars(entry.name, 260), leftChars(indexName, 260))) {
                chosen = entry;
                break;
            }
        }
    }
    useIndex(chosen);
    if (bookmark.empty())
        setPositionState(PositionState::NoPosition);
    else
        setToBookmark(bookmark.data());
}

std::uint16_t TAccessTable::searchFieldCount(std::uint16_t fieldCount, std::uint16_t length) const {
    // Zero fields and zero length mean the whole key. Otherwise one field is added for a partial
    // last field, so 1 field and length 3 give 2. The result is capped by the key field count and
    // by seekKeys.
    std::size_t count = fieldCount == 0 && length == 0
                            ? keyFieldCount()
                            : std::size_t{fieldCount} + (length > 0 ? 1 : 0);
    count = std::min<std::size_t>({count, keyFieldCount(), TDAORecordset::seekKeys});
    return static_cast<std::uint16_t>(count);
}

Variant TAccessTable::keyValue(TFieldCacheItem& item, const Byte* stored, bool partial,
                               std::uint16_t length) {
    // The buffer has at least 8 bytes plus one, as translateFieldOut writes doubles for Currency
    // and Single and text needs a terminator.
    std::vector<Byte> logical(std::max<std::size_t>(item.localSize(), 8) + 1, 0);
    bool blank = false;
    translateFieldOut(item.localType(), item.localSize(), blank, logical.data(), stored,
                      item.desc().length, item.desc().type);
    // A blank key field gives a default Variant.
    if (blank)
        return Variant();
    const Byte* v = logical.data();
    switch (static_cast<std::int16_t>(item.localType())) {
    case at::Boolean:
        return Variant::boolean(load<std::int16_t>(v) != 0);
    case at::Byte:
        return Variant::byte(static_cast<std::uint8_t>(load<std::int16_t>(v)));
    case at::Integer:
        return Variant::integer(load<std::int16_t>(v));
    case at::Long:
        return Variant::longInteger(load<std::int32_t>(v));
    case at::Currency:
        return Variant::currency(
            static_cast<std::int64_t>(std::nearbyint(load<double>(v) * 10000.0)));
    case at::Single:
        return Variant::single(static_cast<float>(load<double>(v)));
    case at::Double:
        return Variant::real(load<double>(v));
    case at::Date:
        return Variant::date(at::dateFromTimestamp(load<double>(v)));
    case at::Text: {
        std::string text(reinterpret_cast<const char*>(v),
                         ::strnlen(reinterpret_cast<const char*>(v), item.localSize()));
        // A partial last field is cut to length characters, so a length of 3 seeks on "abc" for
        // "abcdef".
        if (partial && text.size() > length)
            text.resize(length);
        return Variant::text(text);
    }
    default:
        return Variant();
    }
}

void TAccessTable::searchKey(const KeySearch& search, Byte* buffer) {
    checkOpen();
    checkParam(search.key);
    std::uint16_t fields = searchFieldCount(search.fieldCount, search.length);
    std::array<Variant, TDAORecordset::seekKeys> keys;
    // Fields not given stay missing, so DAO seeks on the leading values only.
    keys.fill(Variant::missing());
    // The search key in key form, for the check after a search on the leading fields.
    std::array<Byte, KeyAreaSize> wanted{};
    if (search.keyIsRecord)
        extractPartialKey(search.key, wanted.data(), search.fieldCount, search.length);
    else
        std::memcpy(wanted.data(), search.key, std::min<std::size_t>(keySize(), KeyAreaSize));
    bool anyValue = false;
    std::size_t offset = 0;
    for (std::uint16_t k = 0; k < fields; ++k) {
        TFieldCacheItem& item = fieldCache().items(currentIndex_.keyFields[k]);
        // Each field's bytes start where the previous field's end, in the layout extractPartialKey
        // writes.
        const Byte* stored = wanted.data() + offset;
        offset += item.localSize();
        if (search.keyIsRecord) {
            item.setRecordBuffer(const_cast<Byte*>(search.key));
            // In a record-form key, fields flagged Null are left missing.
            if (item.isNull())
                continue;
        }
        bool partial = search.length > 0 && k == search.fieldCount;
        Variant value = keyValue(item, stored, partial, search.length);
        if (value.isEmpty())
            continue;
        keys[k] = value;
        anyValue = true;
    }
    // A search with no usable value at all is reported as not found.
    if (!anyValue)
        raiseEngineError(dbierr::RECNOTFOUND);

    bool leadingOnly = fields < currentIndex_.keyFieldCount;
    static const char* const comparisons[] = {"=", ">=", ">", "<", ">"};
    int condition = search.condition >= 0 && search.condition <= 4 ? search.condition : 0;
    // An equal search on fewer fields than the index seeks with ">=" and is checked for a match on
    // those fields afterwards.
    std::string comparison = condition == 0 && leadingOnly ? ">=" : comparisons[condition];
    editing_ = false;
    recordset_->seek(comparison, keys);
    checkAccess(recordset_->lastResult());
    // For this condition the seek result is stepped back one record, or taken from the last record
    // when nothing matched. Landing before the first or past the last record is reported as not
    // found.
    if (condition == searchcond::Le) {
        // The last record not greater than the key.
        if (recordset_->noMatch())
            recordset_->moveLast();
        else
            recordset_->movePrevious();
        checkAccess(recordset_->lastResult());
        if (recordset_->bof() || recordset_->eof())
            raiseEngineError(dbierr::RECNOTFOUND);
    } else if (recordset_->noMatch()) {
        raiseEngineError(dbierr::RECNOTFOUND);
    }

    // Without a buffer the record is read into scratch_, so the check below still has a record to
    // compare.
    if (!buffer) {
        scratch_.assign(std::max<std::size_t>(recordBufferSize(), 1), 0);
        buffer = scratch_.data();
    }
    readRecord(buffer);
    setOnRecord();
    // The found record must equal the wanted key on the searched fields; otherwise a ">=" seek
    // that landed on a later record is reported as not found.
    if (condition == searchcond::Eq && leadingOnly) {
        std::array<Byte, KeyAreaSize> found{};
        extractPartialKey(buffer, found.data(), search.fieldCount, search.length);
        int result = 0;
        compareKeys(found.data(), wanted.data(), result, search.fieldCount, search.length);
        if (result != 0)
            raiseEngineError(dbierr::RECNOTFOUND);
    }
}

void TAccessTable::setToKey(int searchCond, bool keyItself, Byte* record, const Byte* key,
                            std::uint16_t length, std::uint16_t fieldCount) {
    // With keyItself the record holds the key in record form, and it doubles as the buffer that
    // receives the found record.
    searchKey({searchCond, keyItself, keyItself ? record : key, fieldCount, length}, record);
}

void TAccessTable::getRecordForKey(bool directKey, std::uint16_t fieldCount, std::uint16_t length,
                                   const Byte* key, Byte* buffer) {
    // A direct key is already in key form, so the search gets the opposite flag.
    searchKey({searchcond::Eq, !directKey, key, fieldCount, length}, buffer);
}

void TAccessTable::extractPartialKey(const Byte* record, Byte* key, std::uint16_t fieldCount,
                                     std::uint16_t length) {
    // Without an index there is no key to take, and NOASSOCINDEX is raised.
    if (keyFieldCount() == 0)
        raiseEngineError(dbierr::NOASSOCINDEX);
    checkParam(record);
    std::size_t fields = fieldCount == 0 && length == 0
                             ? keyFieldCount()
                             : std::min<std::size_t>(keyFieldCount(), std::size_t{fieldCount} +
                                                                          (length > 0 ? 1 : 0));
    std::size_t offset = 0;
    for (std::size_t k = 0; k < fields; ++k) {
        TFieldCacheItem& item = fieldCache().items(currentIndex_.keyFields[k]);
        item.setRecordBuffer(const_cast<Byte*>(record));
        std::size_t size = item.localSize();
        // A Null field fills its part of the key with zeros, while the key keeps the same width.
        if (item.isNull())
            std::memset(key + offset, 0, size);
        else
            std::memcpy(key + offset, item.fieldData(), size);
        offset += size;
    }
}

void TAccessTable::getIndexDesc(std::uint16_t indexId, IndexDesc& descriptor) {
    // Id 0 returns the index in use, if it has key fields; any other id walks the index list.
    if (indexId == 0 && currentIndex_.keyFieldCount > 0) {
        descriptor = currentIndex_;
        return;
    }
    if (queryResult_)
        raiseEngineError(dbierr::NOTINDEXED);
    descriptor = IndexDesc{};
    // Id 0 is the index in use; a cursor without one has none to describe.
    if (indexId == 0)
        return;
    // A closed cursor is opened only for the walk and closed again on both the success and the
    // error path.
    bool reopened = !recordset_;
    if (reopened)
        openCursor();
    try {
        TAccessIndexListTable list(owner(), recordset_.get(), fullName_, this, nullptr, nullptr);
        IndexDesc entry;
        // The walk stops at the id-th index. With fewer indexes the last one read is returned, or
        // an empty descriptor when there are none.
        for (std::uint16_t i = 0; i < indexId && list.nextIndex(entry); ++i)
            descriptor = entry;
    } catch (...) {
        if (reopened)
            closeCursor();
        throw;
    }
    if (reopened)
        closeCursor();
}

void TAccessTable::getIndexDescs(std::vector<IndexDesc>& descriptors) {
    descriptors.clear();
    // A query result has no indexes and gets an empty list.
    if (queryResult_)
        return;
    checkOpen();
    TAccessIndexListTable list(owner(), recordset_.get(), fullName_, this, nullptr, nullptr);
    IndexDesc entry;
    while (list.nextIndex(entry))
        descriptors.push_back(entry);
}

// Blobs.

TAccessBlob& TAccessTable::blobOf(Byte* record, std::uint16_t fieldNumber) {
    TFieldCacheItem& item = fieldCache().items(fieldNumber);
    item.setRecordBuffer(checkParam(record));
    if (item.desc().type != fldtype::BLOB)
        raiseEngineError(dbierr::NOTABLOB);
    // The reference at offset 0 is 1-based, with 0 meaning no blob open; a freed slot also counts
    // as not open.
    std::uint32_t reference = getU32(item.fieldData(), 0);
    if (reference == 0 || reference > blobs_.size() || !blobs_[reference - 1])
        raiseEngineError(dbierr::BLOBNOTOPENED);
    return *blobs_[reference - 1];
}

void TAccessTable::openBlob(Byte* record, std::uint16_t fieldNumber, int openMode) {
    checkOpen();
    TFieldCacheItem& item = fieldCache().items(fieldNumber);
    item.setRecordBuffer(checkParam(record));
    if (item.desc().type != fldtype::BLOB)
        raiseEngineError(dbierr::NOTABLOB);
    std::uint32_t reference = getU32(item.fieldData(), 0);
    // A field whose blob is already open is refused rather than opened twice.
    if (reference != 0 && reference <= blobs_.size() && blobs_[reference - 1])
        raiseEngineError(dbierr::BLOBOPENED);
    std::unique_ptr<TAccessBlob> blob;
    if (item.desc().subType == at::MemoSubtype)
        blob = std::make_unique<TAccessMemoBlob>(*this, openMode, fieldNumber, record);
    else
        blob = std::make_unique<TAccessLongBinaryBlob>(*this, openMode, fieldNumber, record);
    // The first freed slot is reused before the vector grows: with slots A, empty, C the new blob
    // takes slot 2 and the field stores reference 2.
    auto slot = std::find(blobs_.begin(), blobs_.end(), nullptr);
    if (slot == blobs_.end())
        slot = blobs_.insert(blobs_.end(), nullptr);
    *slot = std::move(blob);
    item.setRecordBuffer(record);
    putU32(item.fieldData(), 0, static_cast<std::uint32_t>(slot - blobs_.begin() + 1));
}

void TAccessTable::getBlobSize(Byte* record, std::uint16_t fieldNumber, std::uint32_t& size) {
    size = blobOf(record, fieldNumber).size();
}

void TAccessTable::getBlob(Byte* record, std::uint16_t fieldNumber, std::uint32_t offset,
                           std::uint32_t length, Byte* dest, std::uint32_t& read) {
    // read is cleared first, so it is 0 when blobOf raises.
    read = 0;
    blobOf(record, fieldNumber).read(offset, length, dest, read);
}

void TAccessTable::putBlob(Byte* record, std::uint16_t fieldNumber, std::uint32_t offset,
                           std::uint32_t length, const Byte* source) {
    blobOf(record, fieldNumber).write(offset, length, source);
}

void TAccessTable::freeBlob(Byte* record, std::uint16_t fieldNumber) {
    // A missing record or a non-blob field is ignored.
    if (!record)
        return;
    TFieldCacheItem& item = fieldCache().items(fieldNumber);
    item.setRecordBuffer(record);
    if (item.desc().type != fldtype::BLOB)
        return;
    std::uint32_t reference = getU32(item.fieldData(), 0);
    // The slot is emptied for reuse and not removed, so references held by other records stay
    // valid. The field's reference is set to 0 even when it was out of range.
    if (reference != 0 && reference <= blobs_.size())
        blobs_[reference - 1].reset();
    putU32(item.fieldData(), 0, 0);
}

void TAccessTable::releaseWrittenBlobs(Byte* buffer) {
    // Run after a successful update, it frees the blob of every Memo and LongBinary field in the
    // buffer.
    for (std::size_t i = 0; i < daoFields_.size(); ++i)
        if (daoTypes_[i] == at::Memo || daoTypes_[i] == at::LongBinary)
            freeBlob(buffer, static_cast<std::uint16_t>(i + 1));
}

void TAccessTable::freeAllBlobs() {
    // Newest first: each blob returns the recordset to where it found it.
    while (!blobs_.empty()) {
        blobs_.back().reset();
        blobs_.pop_back();
    }
}

} // namespace accessdb
