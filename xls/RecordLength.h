#pragma once

#include "xls/ExcelVersion.h"
#include "xls/RecordCursor.h"

#include <cstdint>
#include <optional>
#include <string>

namespace xls {

// What makes the length of a record of Excel 5 or 97 impossible where its content tells how
// long it is: its texts and their counts (fonts, formats, styles, sheet names, headers,
// labels, names), its counted entries (palettes, page breaks, merged ranges, the sheets an
// EXTERNSHEET names, an INDEX's row blocks) and the few records of one size that keep no
// setting (WRITEACCESS, the interface and toolbar marks, PANE, SCL, the protection flags). A
// record longer than its content would take the records after it for its own, and what they
// hold (the number formats after a font, the cells after a label) would be lost without a
// word. Empty for a length the content can have, and for records this does not know.
// An 8-bit text of a file before Excel 97 that may be in a double-byte code page, where a
// character takes one or two bytes, is only bounded.
std::optional<std::string> recordLengthFault(uint16_t id, const RecordCursor& body,
                                             ExcelVersion version);

} // namespace xls
