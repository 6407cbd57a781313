#include "app/WriteBack.h"

#include "app/BarcodingProgram.h"

namespace quillan {

void TellSortInformationWritten(AppContext& ctx, const SortInformationResult& result,
                                MailClass mailClass) {
    if (!result.closing || ctx.parameterCount() > 0)
        return;
    // Only the offer of the barcoding program is answered Yes.
    Notice closing = closingNotice(*result.closing, mailClass);
    if (ctx.notices().tell(closing) == platform::ModalResult::Yes)
        RunBarcodingProgram(ctx, result.closing->barcodeList);
}

} // namespace quillan
