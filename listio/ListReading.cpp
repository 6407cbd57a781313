#include "listio/ListReading.h"

#include "core/BusyCursor.h"
#include "core/SettingsList.h"
#include "listio/AsciiFormat.h"
#include "listio/ComponentListOpener.h"
#include "listio/FieldIdentification.h"
#include "listio/ListErrorText.h"
#include "listio/ListFormat.h"
#include "listio/ListNotices.h"
#include "listio/ListPaths.h"
#include "listio/PaveReader.h"
#include "listio/RecordReader.h"
#include "platform/Interruption.h"
#include "platform/fs/InterruptedWrite.h"
#include "platform/fs/RegularFile.h"
#include "platform/system/UserName.h"

#include <algorithm>

namespace quillan {

using namespace platform;

namespace {

// A list must be a plain file: anything else is refused before it is opened (a named pipe
// would never end, a device never stop).
bool plainFile(Notices& notices, const std::string& path) {
    platform::FileStatus status = platform::statusOf(path);
    if (status.exists && !status.regular) {
        cannotReadList(notices, path, status.notRegularReason, false);
        return false;
    }
    return true;
}

// An empty list is refused; asked after a stopped write-back was dealt with, so that the
// person also hears of a copy of the list as it was kept beside it.
bool holdsSomething(Notices& notices, const std::string& path) {
    platform::FileStatus status = platform::statusOf(path);
    if (status.regular && status.size == 0) {
        ShowNoRecords(notices, path, "The file is empty.");
        return false;
    }
    return true;
}

bool overLimit(ListOpening& opening, long n) {
    if (static_cast<long long>(opening.mailing().recordCount()) + n <= MaxMailingRecords)
        return false;
    opening.notices().tell({BeepKind::Asterisk, MessageKind::Information, MessageButtons::Cancel,
                            "You have tried to load more than 100,000 zip codes, exceeding the "
                            "limit of the program."});
    return true;
}

// The records of a list whose fields must be found.
long identifyAndReadRecords(ListOpening& opening, OpenedList& list) {
    long n = IdentifyFields(opening, *list.source, list.records, list.fields);
    if (n <= 0)
        return 0;
    list.source->readFor(opening.state().roles());
    if (overLimit(opening, n))
        return 0;
    opening.mailing().tables.pieces.reserve(opening.mailing().tables.pieces.size() +
                                            static_cast<size_t>(n));
    ReadListRecords(opening, *list.source, n, list.fields);
    return n;
}

// A record that cannot be read, while the fields are found or the records read: nothing of
// the list is kept.
long readIdentifiedRecords(ListOpening& opening, OpenedList& list) {
    std::vector<Piece>& pieces = opening.mailing().tables.pieces;
    const size_t start = pieces.size();
    try {
        return identifyAndReadRecords(opening, list);
    } catch (const OwnFileFault&) {
        pieces.resize(start);
        throw; // one of Quillan's own tables, not the list
    } catch (const std::exception& e) {
        // A file damaged past the records counted, or taken away while it is read.
        pieces.resize(start);
        cannotReadList(opening.notices(), opening.reading.list.path, e,
                       opening.state().accessTableName);
        return 0;
    }
}

long readRecords(ListOpening& opening, OpenedList& list) {
    if (opening.format().identifiesFields)
        return readIdentifiedRecords(opening, list);
    // The format fixes the fields: the pieces are read from their positions.
    long n = list.records;
    return overLimit(opening, n)
               ? 0
               : ReadPaveRecords(opening, *list.source, opening.reading.list.path, n);
}

std::string namesOf(const std::vector<std::string>& paths) {
    std::vector<std::string> names;
    for (const std::string& path : paths)
        names.push_back(fileNameOf(path));
    return quotedNames(names);
}

// The copy's record does not say which program's write was stopped (a sort's, or the Access
// engine tool's changing the database): the words hold for either.
std::string stoppedWhileWriting(const std::string& fileName, const std::string& copy) {
    return "A write into " + fileName +
           " was stopped before it ended, and a copy of the list as it was before that write "
           "is in the file \"" +
           copy + "\". ";
}

// A copy of a list that a stopped write-back kept, which is not put back: the file it was
// kept of is no longer what that write left. Nothing of either is lost: the person is told
// where each is.
// "N other names in other folders", for a file whose names there no reading can list.
std::string namesInOtherFolders(int count) {
    return count == 1 ? "one other name in another folder"
                      : std::to_string(count) + " other names in other folders";
}

void tellCopyLeftAlone(Notices& notices, const platform::InterruptedWrite::LeftCopy& left) {
    const size_t count = left.changedNames.size();
    const int elsewhere = left.changedNamesElsewhere;
    std::string now;
    if (count == 0 && elsewhere == 0)
        now = "No file is that list any more (" + left.fileName +
              " has been replaced or deleted since)";
    else if (count == 0)
        now = "That list, which has no name beside the copy any more but " +
              namesInOtherFolders(elsewhere) + ", has been changed since that stopped write";
    else
        now = "That list, " + std::string(count == 1 ? "" : "under its names ") +
              namesOf(left.changedNames) +
              (elsewhere > 0 ? " (and " + namesInOtherFolders(elsewhere) + ")" : "") +
              ", has been changed since that stopped write";
    notices.tell({BeepKind::Asterisk, MessageKind::Information, MessageButtons::Ok,
                  stoppedWhileWriting(left.fileName, left.copy) + now +
                      ", so Quillan has left it as it is and has not put the copy back. The "
                      "copy holds " +
                      left.fileName +
                      " as it was before that write: if that is the version you want, put the "
                      "copy in place of it."});
}

// A copy put back that this user may not remove (a folder they may not write).
std::string copyNoLongerNeeded() {
    return ". The copy is no longer needed, but Quillan may not remove it (you may not change "
           "the folder): you may delete it.";
}

void tellPutBack(Notices& notices, const std::string& path,
                 const platform::InterruptedWrite& found) {
    const bool one = found.names.size() == 1;
    const std::string elsewhere = namesInOtherFolders(found.namesElsewhere);
    std::string where;
    if (found.names.empty())
        where = "into that file, which has no name beside the copy any more but " + elsewhere;
    else
        where = std::string("under ") + (one ? "its name " : "its names ") + namesOf(found.names) +
                (found.namesElsewhere > 0 ? " and under its " + elsewhere : "");
    std::string text = stoppedWhileWriting(found.fileName, found.keptCopy) +
                       "Quillan has put the list back from that copy " + where +
                       ": the list is as it was before that write" +
                       (found.copyStays ? copyNoLongerNeeded() : ", and the copy is gone.");
    // The name read is not one put back: the name written, saved since, or another list
    // whose long name begins like that one's, so that their copies' names meet. A symbolic
    // link is the list it leads to.
    const std::string read = platform::followLinks(path);
    if (std::find(found.names.begin(), found.names.end(), read) == found.names.end())
        text += " " + fileNameOf(read) +
                (fileNameOf(read) == found.fileName ? " is another file now" : " is another list") +
                ", and is read as it is.";
    notices.tell(
        {BeepKind::Asterisk, MessageKind::Information, MessageButtons::Ok, std::move(text)});
}

// Why a copy of the list read cannot be used here, and what to do: the list may be half
// written, and is not sorted while the copy stands.
std::string unusableCopyText(const std::string& path, const platform::InterruptedWrite& found) {
    using Unusable = platform::InterruptedWrite::Unusable;
    const std::string list = fileNameOf(path);
    const std::string owner = platform::userNameOf(found.unusableOwner);
    std::string text = "Beside " + list + " lies the file \"" + found.unusableCopy +
                       "\", the copy of the list as it was that Quillan keeps while it writes "
                       "the sorting information into it: that write was stopped, and " +
                       list + " may be half written. ";
    switch (found.unusable) {
    case Unusable::AnotherUsers:
        text += "The copy belongs to " + owner +
                ", and you may not read it, so Quillan cannot put the list back. Ask " + owner +
                " to open the list in Quillan, which puts it back from the copy, and sort it "
                "again then.";
        break;
    case Unusable::ReadOnlyDisk:
        text += "The disk can only be read (it may have been mounted read-only after a "
                "failure), so Quillan cannot put the list back. Make the disk writable again "
                "and sort the list: Quillan puts it back first.";
        break;
    default:
        text += "The list carries no mark of that copy that you can see (the disk keeps no "
                "marks on its files, and " +
                owner +
                "'s Quillan kept it in a record of its own), so Quillan cannot put the list "
                "back. Ask " +
                owner +
                " to open the list in Quillan, which puts it back from the copy, and sort it "
                "again then.";
    }
    return text + " Quillan has not sorted the list, and has changed nothing.";
}

// A list that a write-back was stopped in the middle of (a kill, a power cut) is damaged,
// and the copy of it as it was lies beside it: it is put back before anything is read, and
// the person told. What such writes left beside it goes too. False when it could not be
// put back, or when a damaged copy lies beside it: the list is refused, and the person told
// where it is as it was.
bool recoverInterruptedWriteBack(Notices& notices, const std::string& path) {
    const platform::InterruptedWrite found =
        platform::recoverInterruptedWrite(path, {AccessWorkCopyPattern});
    if (!found.damagedCopy.empty()) {
        refuseList(notices,
                   "Beside " + fileNameOf(path) + " lies the file \"" + found.damagedCopy +
                       "\", which has the name of the copy Quillan keeps of a list while it "
                       "writes the sorting information into it, but which is damaged: " +
                       fileNameOf(path) +
                       " may have been left half written by a write that was stopped, so "
                       "Quillan has not sorted it. Please check that " +
                       fileNameOf(path) +
                       " is whole (put a copy of the list that you trust in its place if it "
                       "is not), then move that file out of the folder, and sort again.");
        return false;
    }
    if (found.unusable != platform::InterruptedWrite::Unusable::None) {
        refuseList(notices, unusableCopyText(path, found));
        return false;
    }
    if (!found.damagedCopyOfAnother.empty())
        notices.tell({BeepKind::Asterisk, MessageKind::Information, MessageButtons::Ok,
                      "Beside " + fileNameOf(path) + " lies the file \"" +
                          found.damagedCopyOfAnother +
                          "\", which has the name of the copy Quillan keeps of a list while it "
                          "writes the sorting information into it, but which is damaged. " +
                          fileNameOf(path) +
                          " is another file now, and is read as it is; but the list under " +
                          namesOf(found.damagedCopyNames) +
                          " may have been left half written by a write that was stopped. "
                          "Please check that it is whole (put a copy of the list that you trust "
                          "in its place if it is not), then move that file out of the folder."});
    for (const platform::InterruptedWrite::LeftCopy& left : found.leftAlone)
        tellCopyLeftAlone(notices, left);
    if (found.restored) {
        tellPutBack(notices, path, found);
        return true;
    }
    if (found.fileReadOnly) {
        refuseList(notices, stoppedWhileWriting(found.fileName, found.keptCopy) + fileNameOf(path) +
                                " may be half written, and it is read-only now, so Quillan "
                                "cannot put it back: it has not sorted it, and has left the "
                                "copy where it is. Make " +
                                fileNameOf(path) +
                                " writable again and sort it: Quillan puts it back first.");
        return false;
    }
    if (found.copyStays)
        notices.tell({BeepKind::Asterisk, MessageKind::Information, MessageButtons::Ok,
                      "Beside " + fileNameOf(path) + " lies the file \"" + found.keptCopy +
                          "\", a copy of the list as it was that Quillan kept while it wrote "
                          "the sorting information into it. " +
                          fileNameOf(path) + " is whole" + copyNoLongerNeeded()});
    if (found.error.empty())
        return true;
    refuseList(notices, stoppedWhileWriting(found.fileName, found.keptCopy) +
                            "It could not put the list back (" + found.error +
                            "). Please put that copy in place of " + namesOf(found.names) +
                            " and sort it again.");
    return false;
}

// The list's format: its extension's, else the one its first line tells. Nothing after the
// person was told why the file cannot be read.
const ListFormat* formatOf(Notices& notices, const std::string& path) {
    if (!plainFile(notices, path) || !recoverInterruptedWriteBack(notices, path) ||
        !holdsSomething(notices, path))
        return nullptr;
    if (std::string newer = newerWorkbookRefusal(path); !newer.empty()) {
        refuseList(notices, newer);
        return nullptr;
    }
    if (const ListFormat* format = formatForExtension(path))
        return format;
    return DetectAsciiFormat(notices, path);
}

long readList(ListOpening& opening) {
    const std::string& path = opening.reading.list.path;
    // Goes with the reading: an Access table is read once, and closing its source lets the
    // database go.
    OpenedList list;
    try {
        opening.reading.list.format = formatOf(opening.notices(), path);
        if (!opening.reading.list.format)
            return 0;
        list = opening.format().open(opening, path);
    } catch (const OwnFileFault&) {
        throw; // one of Quillan's own tables, not the list
    } catch (const std::exception& e) {
        cannotReadList(opening.notices(), path, e, opening.state().accessTableName);
        return 0;
    }
    return list.records > 0 ? readRecords(opening, list) : 0;
}

} // namespace

ListReading ReadMailingList(const ListRequest& request, const SettingsLists& settings,
                            ListPeople& people) {
    ListReading reading;
    reading.list.path = request.path;
    people.progress.clearPicture();
    people.progress.clearCaptions();
    BusyCursor busy(people.notices);
    ListOpening opening{request, settings, people, reading};
    const long n = readList(opening);
    if (n > 0 && platform::interruptionRequested())
        reading.outcome = ReadOutcome::Stopped;
    else if (n > 0 && reading.mailing.recordCount() > 0)
        reading.outcome = ReadOutcome::Read;
    return reading;
}

} // namespace quillan
