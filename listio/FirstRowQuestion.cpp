/*
 * Settles whether a list's first row names its fields, leaving the judgement to whatTheFirstRowIs
 * and acting only when that reading is Undecided. It then builds one explanation around the
 * unreadable ZIP cell. A run without a person refuses the list with it, and a person is asked Yes,
 * No or Cancel. Cancel marks the opening cancelled, and that call, like a refusal, gives nothing.
 */
#include "listio/FirstRowQuestion.h"

#include "core/BusyCursor.h"
#include "listio/HeadingRecord.h"
#include "listio/ListFormat.h"
#include "listio/ListNotices.h"
#include "listio/ListPaths.h"

namespace quillan {

using namespace platform;

namespace {

// Why the rows cannot tell, about the first row of this list.
std::string undecidedText(ListOpening& opening, const FirstRowReading& first) {
    // Also made plural below by adding "s", giving "the rows under it" or "the lines under it".
    const std::string row = opening.format().text ? "line" : "row";
    return "Quillan cannot tell whether the first " + row + " of " +
           fileNameOf(opening.reading.list.path) + " names the fields or holds a customer: it " +
           "holds \"" + first.zipCell + "\" where the " + row +
           "s under it hold ZIP codes, which is neither a ZIP code nor a name Quillan knows "
           "for the ZIP field, and it names fewer than two other fields by names Quillan "
           "knows.";
}

} // namespace

std::optional<bool> firstRowNamesFields(ListOpening& opening,
                                        const std::vector<std::vector<std::string>>& rows,
                                        int fieldCount, bool kindNamesFields) {
    const FirstRowReading first = whatTheFirstRowIs(rows, fieldCount, kindNamesFields);
    if (first.row != FirstRow::Undecided)
        return first.row == FirstRow::Heading;
    const std::string why = undecidedText(opening, first);
    // Unattended and partner runs both land here, since nobody could answer; the refusal names the
    // change that would let the rows decide.
    if (opening.request.reader != ListReader::Person) {
        refuseList(opening.notices(),
                   why + " If it names the fields, call that field ZIP; if it holds a customer, "
                         "put that customer's ZIP code there. Quillan has not sorted the list.");
        return std::nullopt;
    }
    ArrowCursor arrow(opening.notices());
    const ModalResult answer = opening.notices().tell(
        {BeepKind::Question, MessageKind::Confirmation, MessageButtons::YesNoCancel,
         why + " Does it name the fields? (Yes: it names the fields. No: it holds a customer.)"});
    if (answer == ModalResult::Cancel) {
        // Recorded on the opening because a refusal also returns nothing.
        opening.cancel();
        return std::nullopt;
    }
    return answer == ModalResult::Yes;
}

} // namespace quillan
