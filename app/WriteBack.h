#pragma once

#include "app/AppContext.h"
#include "listio/SortInformationWriter.h"

namespace quillan {

// What a person is told once the sort information is written: its closing message and, for
// automation classes, the offer of the barcoding program. A run started with command-line
// parameters is told neither (another program started the sort and reads the result
// itself), nor is a write that failed or was stopped (the person was told why).
void TellSortInformationWritten(AppContext& ctx, const SortInformationResult& result,
                                MailClass mailClass);

} // namespace quillan
