#pragma once

#include "listio/ListReading.h"

#include <optional>
#include <string>
#include <vector>

namespace quillan {

// Whether the first row of a worksheet, or the first line of a text list, names the list's
// fields (listio/HeadingRecord.h). Where its rows cannot tell, the person is asked; a run
// without one (unattended, or the partner program's) refuses the list and says what to change
// so that they can. Nothing when the list was refused or the person cancelled.
// `rows` holds the first row and up to three rows under it, split into the list's fields.
std::optional<bool> firstRowNamesFields(ListOpening& opening,
                                        const std::vector<std::vector<std::string>>& rows,
                                        int fieldCount, bool kindNamesFields);

} // namespace quillan
