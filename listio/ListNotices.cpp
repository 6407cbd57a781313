/*
 * Builds the messages for lists that are refused or cannot be read, and hands each to
 * Notices::tell with a beep, a message kind and buttons. Files are named by their file name alone,
 * never the full path.
 */
#include "listio/ListNotices.h"

#include "listio/ListErrorText.h"
#include "listio/ListPaths.h"

namespace quillan {

using namespace platform;

void refuseList(Notices& notices, const std::string& text) {
    notices.tell({BeepKind::Hand, MessageKind::Error, MessageButtons::Cancel, text});
}

void refuseUnreadableList(Notices& notices, const std::string& path, const std::string& why) {
    refuseList(notices, "Quillan cannot read " + fileNameOf(path) + ". " + why);
}

// The Exclamation beep sets read failures apart from refusals, which beep Hand.
void cannotReadList(Notices& notices, const std::string& path, const std::string& why, bool inUse) {
    notices.tell({BeepKind::Exclamation, MessageKind::Error, MessageButtons::Cancel,
                  "Quillan could not read " + fileNameOf(path) + ". " +
                      (inUse ? "The file may be in use by another application. " : "") + why});
}

void cannotReadList(Notices& notices, const std::string& path, const std::exception& error,
                    const std::string& table) {
    ListFailure failure = describeListFailure(error);
    if (!table.empty())
        failure.text = "Its table \"" + table + "\" cannot be read: " + failure.text;
    // A failure that describeListFormat leaves unexplained keeps the hint that the file may be in
    // use.
    cannotReadList(notices, path, failure.text, !failure.explained);
}

void showUnknownFormat(Notices& notices, const std::string& why) {
    // A warning with an OK button. `why` follows after a space only when it is not empty.
    notices.tell({BeepKind::Hand, MessageKind::Warning, MessageButtons::Ok,
                  std::string("Quillan cannot figure out the format of the file you are "
                              "trying to sort.  Please make sure it is a type that Quillan can "
                              "read, or send a copy of the file to ") +
                      SupportAddress + " for help." + (why.empty() ? "" : " " + why)});
}

void ShowNoRecords(Notices& notices, const std::string& path, const std::string& why) {
    refuseList(notices, "There are no records to sort in " + fileNameOf(path) + ". " + why);
}

} // namespace quillan
