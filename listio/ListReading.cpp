#include "listio/ListReading.h"

#include "core/BusyCursor.h"
#include "core/SettingsList.h"
#include "listio/AsciiFormat.h"
#include "listio/ComponentListOpener.h"
#include "listio/FieldIdentification.h"
#include "listio/ListErrorText.h"
#include "listio/ListFormat.h"
#include "listio/ListNotices.h"
#include "listio/PaveReader.h"
#include "listio/RecordReader.h"
#include "platform/Interruption.h"
#include "platform/fs/RegularFile.h"
#include "platform/fs/StoppedWriteWords.h"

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

// A list that a write-back was stopped in the middle of (a kill, a power cut) is damaged,
// and the copy of it as it was lies beside it: it is put back before anything is read, and
// the person told. What such writes left beside it goes too. False when the list may still
// be half written: it is refused, and the person told where it is as it was.
bool recoverInterruptedWriteBack(Notices& notices, const std::string& path) {
    const platform::StoppedWriteWords words =
        platform::wordsFor(platform::recoverInterruptedWrite(path, {AccessWorkCopyPattern}), path,
                           {.thing = "list", .use = "sort", .used = "sorted"});
    for (const std::string& told : words.told)
        notices.tell({BeepKind::Asterisk, MessageKind::Information, MessageButtons::Ok, told});
    if (!words.refusal)
        return true;
    refuseList(notices, *words.refusal);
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
