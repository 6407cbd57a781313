#pragma once

#include "listio/ListSource.h"
#include "listio/TextRecordReader.h"

#include <memory>
#include <string>

namespace quillan {

struct ListFormat;

// A text list: a record is a line (after a heading line, listio/HeadingRecord.h), or more
// than one when a quoted field holds a line break, split by the rules of its format.
class TextListSource : public ListSource {
public:
    // `headingLine`: the first line names the fields and is no record.
    TextListSource(const ListFormat& format, std::string path, int fieldCount, bool headingLine);

    std::vector<std::string> fieldNames() override;
    bool read(long k, int fields, ListRecord& record) override;

private:
    void reopen();

    const ListFormat& format_;
    std::string path_;
    int fieldCount_;
    bool headingLine_;
    std::unique_ptr<TextRecordReader> reader_;
    long position_ = 0; // the last record read
};

} // namespace quillan
