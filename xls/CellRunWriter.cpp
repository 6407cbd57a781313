/*
 * Gathers RK numbers and blanks into runs of adjacent columns in one row, and writes a run when a
 * cell breaks it or flush() is called. One member goes out as RK or BLANK, several as MULRK or
 * MULBLANK. The run's type, row and first column persist between add() calls, so flush() must come
 * before any other record is written.
 */
#include "xls/CellRunWriter.h"

#include "xls/RecordBody.h"
#include "xls/RecordId.h"
#include "xls/XlsStream.h"

namespace xls {

CellRunWriter::CellRunWriter(XlsStream& stream, ExcelVersion version)
    : stream_(stream), version_(version) {}

// RK records came with Excel 3, runs of cells with Excel 5.
bool CellRunWriter::takes(const Cell& cell) const {
    if (cell.form() == CellForm::Plain)
        return false;
    if (cell.type() == CellType::Float)
        return version_ >= ExcelVersion::Excel30;
    return cell.type() == CellType::Blank && version_ >= ExcelVersion::Excel50;
}

bool CellRunWriter::continuesRun(const Cell& cell) const {
    // Only a RunMember of the same type and row in the next column continues a run: a run starting
    // at column 4 with 2 members goes on with column 6. A RunStart cell always begins a new run.
    return !members_.empty() && cell.form() == CellForm::RunMember && cell.type() == type_ &&
           cell.row() == row_ &&
           cell.column() == firstColumn_ + static_cast<int>(members_.size()) &&
           version_ >= ExcelVersion::Excel50;
}

void CellRunWriter::add(const Cell& cell, uint16_t xf) {
    if (!continuesRun(cell)) {
        flush();
        type_ = cell.type();
        row_ = cell.row();
        firstColumn_ = cell.column();
    }
    // A blank carries no value, so its rk is 0 and is never written.
    members_.push_back({type_ == CellType::Float ? cell.rkValue() : 0, xf});
}

void CellRunWriter::flush() {
    if (members_.empty())
        return;
    bool number = type_ == CellType::Float;
    RecordBody body;
    body.u16(row_).u16(firstColumn_);
    if (members_.size() == 1) {
        body.u16(members_[0].xf);
        if (number)
            body.u32(members_[0].rk);
        stream_.writeRecord(number ? record::Rk : record::Blank, body.str());
    } else {
        for (const Member& member : members_) {
            body.u16(member.xf);
            if (number)
                body.u32(member.rk);
        }
        // The last column trails the entries: a run from column 4 of 3 members ends with 6, which
        // is what the reader checks.
        body.u16(firstColumn_ + static_cast<int>(members_.size()) - 1);
        stream_.writeRecord(number ? record::MulRk : record::MulBlank, body.str());
    }
    members_.clear();
}

} // namespace xls
