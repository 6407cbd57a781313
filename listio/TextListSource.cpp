/*
 * Reads a text list's records by number through a TextRecordReader that only moves forward.
 * position_ holds the last record handed out, so a later record costs only a skip over the gap,
 * while an earlier or the same one reopens the file from its start. fieldNames reads the heading
 * with a reader of its own, leaving that position as it was.
 */
#include "listio/TextListSource.h"

#include "listio/AsciiFields.h"
#include "listio/ListFileError.h"
#include "listio/ListFormat.h"

namespace quillan {

TextListSource::TextListSource(const ListFormat& format, std::string path, int fieldCount,
                               bool headingLine)
    : format_(format), path_(std::move(path)), fieldCount_(fieldCount), headingLine_(headingLine) {
    reopen();
}

void TextListSource::reopen() {
    reader_ = std::make_unique<TextRecordReader>(path_, format_, fieldCount_);
    position_ = 0;
    // The heading is skipped on every reopen, so record 1 is always the first line after it.
    if (headingLine_)
        reader_->skip(1);
}

std::vector<std::string> TextListSource::fieldNames() {
    if (!headingLine_)
        return {};
    TextRecordReader header(path_, format_, fieldCount_);
    std::string line;
    header.next(line);
    std::vector<std::string> names;
    SplitAsciiRecord(format_, fieldCount_, line, names);
    return names;
}

bool TextListSource::read(long k, int fields, ListRecord& record) {
    if (k <= position_)
        reopen();
    // After record 2, asking for record 6 skips 3 records (3 to 5), so the next one read is 6.
    if (k > position_ + 1 && !reader_->skip(k - position_ - 1))
        return false;
    auto status = reader_->next(record.line);
    if (status == TextRecordReader::Status::TooLong ||
        status == TextRecordReader::Status::BrokenQuote)
        throw ListFileError("Quillan cannot read the file \"" + path_ + "\". " +
                            reader_->problem());
    if (status == TextRecordReader::Status::End)
        return false;
    // The position moves only once a record was read, so a failed read leaves it where it was.
    position_ = k;
    SplitAsciiRecord(format_, fields, record.line, record.fields);
    record.deleted = false;
    return true;
}

} // namespace quillan
