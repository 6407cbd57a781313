#pragma once

#include "xls/Cell.h"
#include "xls/ExcelVersion.h"

#include <cstdint>
#include <vector>

namespace xls {

class XlsStream;

// Writes the numbers and blanks that were read as RK values or as runs of cells in a row
// (MULRK, MULBLANK) in those records again, so that a sheet nobody changed keeps its records
// and every number its exact value: a run goes on while its cells follow one another as
// read, and a cell left alone of its run goes in a record of its own.
class CellRunWriter {
public:
    CellRunWriter(XlsStream& stream, ExcelVersion version);

    // Whether the cell goes through the run writer; false for one that is written plainly.
    bool takes(const Cell& cell) const;
    // Adds a cell that takes() accepted, written with the format index xf.
    void add(const Cell& cell, uint16_t xf);
    // Writes the run held so far; to be called before any other cell is written and at the
    // end of the sheet.
    void flush();

private:
    struct Member {
        uint32_t rk;
        uint16_t xf;
    };
    bool continuesRun(const Cell& cell) const;

    XlsStream& stream_;
    ExcelVersion version_;
    CellType type_ = CellType::None;
    int row_ = 0;
    int firstColumn_ = 0;
    std::vector<Member> members_;
};

} // namespace xls
