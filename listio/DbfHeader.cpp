/*
 * Reads the fixed header and field descriptors of a dBase table and checks that they fit together
 * before any record is read. The result is either a filled DbfHeader or a refusal sentence for the
 * user. Failing I/O throws ListFileError instead. The checks run in order: size, version byte,
 * record length, field count, descriptor end marker, the sum of the widths, and finally the first
 * record's mark. The record count is the smaller of the stated count and the whole records the
 * file really holds.
 */
#include "listio/DbfHeader.h"

#include "listio/ListFileError.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

namespace quillan {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Little-endian. The top byte is widened to uint32_t so that shifting it by 24 cannot overflow
// int. The bytes 01 02 00 00 give 513.
uint32_t le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
// Little-endian: the bytes 0x34 0x12 give 0x1234, which is 4660.
int le16(const unsigned char* p) {
    return p[0] | (p[1] << 8);
}

bool knownVersion(uint8_t v) {
    switch (v) {
    case 0x02: // FoxBASE
    case 0x03: // dBase III, FoxPro
    case 0x43: // dBase IV SQL table
    case 0x63: // dBase IV SQL system table
    case 0x83: // dBase III with memo
    case 0x8B: // dBase IV with memo
    case 0x8E: // dBase IV with SQL table
    case 0xCB: // dBase IV SQL table with memo
    case 0xF5: // FoxPro with memo
    case 0xFB: // FoxBASE
        return true;
    default:
        return false;
    }
}

// A refusal carries no header, only the reason.
DbfHeaderCheck refuse(std::string problem) {
    DbfHeaderCheck check;
    check.problem = std::move(problem);
    return check;
}

// Takes at most the first 10 bytes, stops at a NUL, then trims trailing blanks, so "NAME  "
// becomes "NAME".
std::string fieldName(const unsigned char* descriptor) {
    std::string name;
    for (int i = 0; i < 10 && descriptor[i] != 0; ++i)
        name += static_cast<char>(descriptor[i]);
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}

// After measuring, it rewinds to offset 0, so the next fread reads the header from the start.
long fileSize(std::FILE* f, const std::string& path) {
    if (std::fseek(f, 0, SEEK_END) != 0)
        throw ListFileError::cannotRead(path, errno);
    long size = std::ftell(f);
    if (size < 0 || std::fseek(f, 0, SEEK_SET) != 0)
        throw ListFileError::cannotRead(path, errno);
    return size;
}

} // namespace

// The mark is shown as two uppercase hex digits, and k counts from 1.
std::string recordMarkProblem(long k, unsigned char mark) {
    char byte[8];
    std::snprintf(byte, sizeof byte, "0x%02X", mark);
    return "Its records do not begin where its header says: record " + std::to_string(k) +
           " begins with the byte " + byte +
           " where every record begins with a blank, or with \"*\" when it is deleted. The "
           "table is damaged; please repair it in the program that made it.";
}

DbfHeaderCheck readDbfHeader(const std::string& path) {
    File file(openListFile(path));
    long size = fileSize(file.get(), path);
    unsigned char head[32];
    if (size < 32 || std::fread(head, 1, 32, file.get()) != 32)
        return refuse("The file is too short to be a dBase table.");
    DbfHeader h;
    h.version = head[0];
    if (!knownVersion(h.version))
        return refuse("It is not a dBase III, dBase IV or FoxPro table.");
    h.statedRecords = le32(head + 4);
    h.headerLength = le16(head + 8);
    h.recordLength = le16(head + 10);
    // Record length is checked before the fields so that this refusal alone sets recordsTooLong.
    if (h.recordLength > DbfHeader::MaxRecordLength) {
        DbfHeaderCheck check = refuse("Sorry, but the records in this file have too many "
                                      "characters for Quillan to handle.");
        check.recordsTooLong = true;
        return check;
    }
    // The header length, less its end-marker byte, divided by 32, less the 32-byte file header.
    // With a header length of 97: (97 - 1) / 32 - 1 = 2 fields. Leftover bytes are dropped by the
    // integer division.
    int fieldCount = (h.headerLength - 1) / 32 - 1;
    if (fieldCount < 1)
        return refuse("Its header names no fields.");
    if (fieldCount > DbfHeader::MaxFields)
        return refuse("It has more than 100 fields, more than Quillan can handle.");
    // The +1 covers the end-marker byte after the last descriptor.
    long descriptorsEnd = 32 + 32L * fieldCount;
    if (h.headerLength > size || descriptorsEnd + 1 > size)
        return refuse("Its header is damaged: the file ends inside it.");
    // The file position is right after the first 32 bytes, so this reads every descriptor and the
    // end marker in one call.
    std::vector<unsigned char> descriptors(static_cast<size_t>(32 * fieldCount + 1));
    if (std::fread(descriptors.data(), 1, descriptors.size(), file.get()) != descriptors.size())
        throw ListFileError::cannotRead(path, errno ? errno : EIO);
    if (descriptors.back() != 0x0D)
        return refuse("Its header is damaged: the list of fields does not end where the "
                      "header length says.");
    long widths = 0;
    for (int k = 0; k < fieldCount; ++k) {
        const unsigned char* d = descriptors.data() + 32 * k;
        // In each 32-byte descriptor, bytes 0 to 9 hold the name, byte 11 the type and byte 16 the
        // width, so a width is at most 255.
        DbfField field{fieldName(d), static_cast<char>(d[11]), d[16]};
        widths += field.width;
        h.fields.push_back(std::move(field));
    }
    // The +1 is each record's leading deletion-mark byte. Widths of 10 and 5 need a record length
    // of 16.
    if (widths + 1 != h.recordLength)
        return refuse("Its header is damaged: the field widths do not add up to the record "
                      "length.");
    // recordLength equals widths + 1 here, so it is at least 1 and the division is defined. A
    // partial trailing record is not counted. For example, size 1000, header 97 and record length
    // 16 give 903 / 16 = 56.
    long present = (size - h.headerLength) / h.recordLength;
    h.records = std::min<long>(present, static_cast<long>(h.statedRecords));
    // Only the first record's mark is checked here. Each later record is checked as DbfListSource
    // reads it.
    if (h.records > 0) {
        int mark = 0;
        if (std::fseek(file.get(), h.headerLength, SEEK_SET) != 0 ||
            (mark = std::fgetc(file.get())) == EOF)
            throw ListFileError::cannotRead(path, errno ? errno : EIO);
        if (mark != ' ' && mark != '*')
            return refuse(recordMarkProblem(1, static_cast<unsigned char>(mark)));
    }
    h.fileSize = size;
    DbfHeaderCheck check;
    check.header = std::move(h);
    return check;
}

} // namespace quillan
