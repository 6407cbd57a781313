#pragma once

#include "listio/ListSource.h"

#include <optional>
#include <string>
#include <vector>

namespace xls {
class Sheet;
}

namespace quillan {

// A worksheet of the workbook held in the list components: field c is column c, each cell
// as its text, and record k is row k - 1, or row k when the first row is a heading row
// (listio/HeadingRecord.h), which then gives the field names.
class ExcelListSource : public ListSource {
public:
    ExcelListSource(xls::Sheet& sheet, int fieldCount);

    // The first row and up to three rows under it, as the heading rule reads them: a number
    // that a spreadsheet made of a ZIP code has the zeros it lost back.
    std::vector<std::vector<std::string>> leadingRows() const;
    // Whether the first row names the fields: it is no record.
    void setHeadingRow(bool heading) { firstRow_ = heading ? 1 : 0; }
    bool hasHeadingRow() const { return firstRow_ == 1; }
    std::vector<std::string> fieldNames() override;
    bool read(long k, int fields, ListRecord& record) override;
    void readFor(const FieldRoles& roles) override;

private:
    // The text of a cell; a number in a ZIP field has its digits padded back to the ZIP's
    // width.
    void fieldText(int col, int row, std::string& text);
    int zipWidth(int col, int32_t value) const;
    std::optional<std::string> zipOfNumber(int col, int row) const;
    std::vector<std::string> rowTexts(int row) const;

    xls::Sheet& sheet_;
    int fieldCount_;
    FieldRoles zipRoles_;
    int firstRow_ = 0; // the row of record 1
};

} // namespace quillan
