/*
 * Turns what a reading found of a stopped write over a file in place into sentences for the
 * person. wordsFor makes one Telling from the path read and the reader's words. It asks that
 * Telling first for a damaged copy of another file, then for each copy handed over, then, through
 * std::visit, for the outcome. Outcomes that leave the file in doubt become the refusal that ends
 * the reading, and the others join `told`. The sentence builders share stopped, nameOfCopy,
 * checkWhole and notUsed, so the same phrases recur from one outcome to the next.
 */
#include "platform/fs/StoppedWriteWords.h"

#include "platform/fs/FileErrors.h"
#include "platform/fs/RegularFile.h"
#include "platform/system/UserName.h"
#include "platform/text/Listing.h"

#include <algorithm>
#include <filesystem>
#include <unistd.h>

namespace platform {

namespace fs = std::filesystem;

namespace {

// The words of one reading: the file read, and who reads it.
class Telling {
public:
    // read_ is the path with links followed, so it can be compared with the full paths an outcome
    // lists. readName_ is only the last part of the path as given, so a link's own name is the one
    // the person sees: "notes/list.txt" gives "list.txt".
    Telling(const std::string& pathRead, const FileReader& reader)
        : read_(followLinks(pathRead)), readName_(fs::path(pathRead).filename().string()),
          reader_(reader) {}

    // An outcome with nothing to say gives the empty string, which wordsFor leaves out of `told`.
    std::string operator()(const NothingToPutBack&) const { return {}; }
    std::string operator()(const PutBack& b) const;
    std::string operator()(const CopyNoLongerNeeded& c) const;
    std::string operator()(const FileMadeReadOnly& f) const;
    std::string operator()(const NotPutBack& n) const;
    std::string operator()(const DamagedCopy& d) const;
    std::string operator()(const CopyUnusableHere& u) const;
    std::string handedOver(const HandedOverCopy& h) const;
    std::string damagedCopyOfAnother(const DamagedCopyOfAnother& d) const;

private:
    // reader_ holds string_views, so the characters behind thing, use and used must outlive this
    // Telling.
    std::string thing() const { return std::string(reader_.thing); }
    std::string stopped(const std::string& fileName, const std::string& copy) const;
    std::string nameOfCopy(const std::string& copy) const;
    std::string checkWhole(const std::string& name) const;
    std::string notUsed() const;

    std::string read_;     // the file read, links followed
    std::string readName_; // the name it was read by, as the person gave it
    FileReader reader_;
};

// Only the last part of the path, by std::filesystem: "/d/a.txt" gives "a.txt", and a path ending
// in a separator gives an empty name.
std::string nameOf(const std::string& path) {
    return fs::path(path).filename().string();
}

// Each path is cut to its last part before the names are listed in quotes, so names in different
// folders can look alike in the list.
std::string namesOf(const std::vector<std::string>& paths) {
    std::vector<std::string> names;
    for (const std::string& path : paths)
        names.push_back(nameOf(path));
    return listedInQuotes(names);
}

// A file's names in other folders, which no reading can list, only count.
std::string namesInOtherFolders(int count) {
    // A count of 1 gives "one other name in another folder", and a count of 3 gives "3 other names
    // in other folders".
    return count == 1 ? "one other name in another folder"
                      : std::to_string(count) + " other names in other folders";
}

// `error` is the code that the removal of the copy failed with, put into words by
// describeFileError.
std::string noLongerNeeded(int error) {
    return "The copy is no longer needed, but it could not be removed (" +
           describeFileError(error) + "): it may be deleted.";
}

// Opens the sentences of outcomes whose copy is still known. It ends with a space so that the next
// sentence can follow it directly.
std::string Telling::stopped(const std::string& fileName, const std::string& copy) const {
    return "A write into " + fileName + " was stopped before it ended, and a copy of the " +
           thing() + " as it was before that write is in the file \"" + copy + "\". ";
}

// It ends with no punctuation, because each caller finishes the sentence with ": " or ". ".
std::string Telling::nameOfCopy(const std::string& copy) const {
    return "Beside " + readName_ + " lies the file \"" + copy +
           "\", which has the name of the copy kept of a " + thing() +
           " while it is written over in place, but which is damaged";
}

// It ends with no full stop, so callers can go on with ", and ..." or close the sentence with ".".
std::string Telling::checkWhole(const std::string& name) const {
    return "Please check that " + name + " is whole (put a copy of the " + thing() +
           " that you trust in its place if it is not), then move that file out of the folder";
}

// It begins with a space, because it is appended after a sentence that already ends with its full
// stop.
std::string Telling::notUsed() const {
    return " The " + thing() + " has not been " + std::string(reader_.used) +
           ", and nothing has been changed.";
}

// Tells where the file was put back, whether the copy went, and whether the name read is one of
// those put back.
std::string Telling::operator()(const PutBack& b) const {
    const std::string elsewhere = namesInOtherFolders(b.namesElsewhere);
    std::string where;
    // With no name beside the copy, the file is reached only through other folders. Otherwise the
    // wording picks "its name" or "its names" by count. One name plus namesElsewhere 2 gives
    // "under its name" followed by the quoted name, "and under its 2 other names in other
    // folders".
    if (b.names.empty())
        where = "into that file, which has no name beside the copy any more but " + elsewhere;
    else
        where = std::string("under ") + (b.names.size() == 1 ? "its name " : "its names ") +
                namesOf(b.names) + (b.namesElsewhere > 0 ? " and under its " + elsewhere : "");
    // copyNotRemoved holds the error of a removal that failed, and zero means the copy was
    // removed. That choice decides between the "may be deleted" sentence and "the copy is gone".
    std::string text = stopped(b.fileName, b.copy) + "The " + thing() +
                       " has been put back from that copy " + where +
                       ": it is as it was before that write" +
                       (b.copyNotRemoved != 0 ? ". " + noLongerNeeded(b.copyNotRemoved)
                                              : ", and the copy is gone.");
    // The name read is not one put back: the name written, saved since, or another file
    // whose long name begins like that one's, so that their copies' names meet.
    if (std::find(b.names.begin(), b.names.end(), read_) == b.names.end())
        text += " " + nameOf(read_) +
                (nameOf(read_) == b.fileName ? " is another file now" : " is another " + thing()) +
                ", and is read as it is.";
    return text;
}

// The file was already whole, so nothing was put back; only the leftover copy could not be
// removed, for c.error.
std::string Telling::operator()(const CopyNoLongerNeeded& c) const {
    return "Beside " + readName_ + " lies the file \"" + c.copy + "\", the copy of the " + thing() +
           " as it was that a write over it kept, which was stopped: " + readName_ + " holds the " +
           thing() + " as it was, and is whole. " + noLongerNeeded(c.error);
}

// The reading is refused. The copy stays, so the next use, once the file is writable, puts the
// file back before anything else.
std::string Telling::operator()(const FileMadeReadOnly& f) const {
    return stopped(f.fileName, f.copy) + readName_ +
           " may be half written, and it is read-only now, so it cannot be put back: the copy "
           "has been left where it is. Make " +
           readName_ + " writable again and " + std::string(reader_.use) +
           " it: it is put back first." + notUsed();
}

// With no names in the record, the name the write went to stands in for them.
std::string Telling::operator()(const NotPutBack& n) const {
    const std::string names = n.names.empty() ? n.fileName : namesOf(n.names);
    return stopped(n.fileName, n.copy) + "The " + thing() + " under " + names +
           " may be half written, and it could not be put back from that copy (" +
           describeFileError(n.error) + "): the copy has been left where it is. Once that is " +
           "mended, " + std::string(reader_.use) + " " + readName_ +
           " again: it is put back first." + notUsed();
}

// This copy cannot restore anything, so the person is asked to check the file by hand and move the
// copy aside.
std::string Telling::operator()(const DamagedCopy& d) const {
    return nameOfCopy(d.copy) + ": " + readName_ +
           " may have been left half written by a write that was stopped. " +
           checkWhole(readName_) + ", and " + std::string(reader_.use) + " it again." + notUsed();
}

std::string Telling::operator()(const CopyUnusableHere& u) const {
    // The copy's owner is named by user id through userNameOf, and that name is used in every case
    // below.
    const std::string owner = userNameOf(u.owner);
    std::string text = "Beside " + readName_ + " lies the file \"" + u.copy +
                       "\", the copy of the " + thing() +
                       " as it was that is kept while it is written over in place: that write "
                       "was stopped, and " +
                       readName_ + " may be half written. ";
    // Shared by the AnotherUsers case and the Unmarked case of another user: only the owner's own
    // use can deal with the copy.
    const std::string askOwner = "Ask " + owner + " to " + std::string(reader_.use) + " the " +
                                 thing() + ", which deals with the copy, and " +
                                 std::string(reader_.use) + " it again then.";
    switch (u.why) {
    case CopyUnusableHere::Why::AnotherUsers:
        text += "The copy belongs to " + owner + ", and you may not read it, so the " + thing() +
                " cannot be put back. " + askOwner;
        break;
    case CopyUnusableHere::Why::ReadOnlyDisk:
        text += "The disk can only be read (it may have been mounted read-only after a "
                "failure), so the " +
                thing() + " cannot be put back. Make the disk writable again and " +
                std::string(reader_.use) + " the " + thing() + ": it is put back first.";
        break;
    case CopyUnusableHere::Why::Unmarked:
        text += "The " + thing() +
                " carries no mark of that copy that you can see: the disk keeps no marks on its "
                "files, and the mark a write sets is kept in a record of its user's own, ";
        // The mark lives in the record of whoever wrote, and the effective user id tells whether
        // that record is this user's. If it is, a missing mark leaves the change unknown. If not,
        // the owner has to act.
        if (u.owner == geteuid())
            text += "and yours holds none for this " + thing() +
                    " (it may have been removed since), so it cannot be told whether that write "
                    "changed it. " +
                    checkWhole(readName_) + ", and " + std::string(reader_.use) + " it again.";
        else
            text += "which for this copy is " + owner + "'s, so the " + thing() +
                    " cannot be put back here. " + askOwner;
        break;
    }
    // All three reasons end with the same statement that nothing was used or changed.
    return text + notUsed();
}

// A copy handed over is one whose file changed after the stopped write, so the copy is left for
// the person to use if they want it.
std::string Telling::handedOver(const HandedOverCopy& h) const {
    const size_t count = h.changedNames.size();
    const int elsewhere = h.changedNamesElsewhere;
    std::string now;
    // No names here and none elsewhere means the file is gone or was replaced. Names only
    // elsewhere give the other-folders wording. With one name the quoted name stands alone, and
    // with more names it is prefixed "under its names".
    if (count == 0 && elsewhere == 0)
        now = "No file is that " + thing() + " any more (" + h.fileName +
              " has been replaced or deleted since)";
    else if (count == 0)
        now = "That " + thing() + ", which has no name beside the copy any more but " +
              namesInOtherFolders(elsewhere) + ", has been changed since that stopped write";
    else
        now = "That " + thing() + ", " + std::string(count == 1 ? "" : "under its names ") +
              namesOf(h.changedNames) +
              (elsewhere > 0 ? " (and " + namesInOtherFolders(elsewhere) + ")" : "") +
              ", has been changed since that stopped write";
    // The copy is never put back in this case: the person chooses whether the older version is the
    // one they want.
    return stopped(h.fileName, h.copy) + now +
           ", so it has been left as it is, and the copy has not been put back. The copy holds " +
           h.fileName +
           " as it was before that write: if that is the version you want, put the copy in "
           "place of it.";
}

// The file read is not the one the copy was kept for, so the reading goes on. The sentence names
// the other file's names so that the person can check that file.
std::string Telling::damagedCopyOfAnother(const DamagedCopyOfAnother& d) const {
    return nameOfCopy(d.copy) + ". " + readName_ +
           " is another file now, and is read as it is; "
           "but the " +
           thing() + " under " + namesOf(d.names) +
           " may have been left half written by a write that was stopped. " + checkWhole("it") +
           ".";
}

} // namespace

// Only these four outcomes leave the file possibly half written. A file that was put back, found
// whole, or had nothing to put back lets the reading go on.
bool leavesTheFileInDoubt(const StoppedWriteOutcome& outcome) {
    return std::holds_alternative<FileMadeReadOnly>(outcome) ||
           std::holds_alternative<NotPutBack>(outcome) ||
           std::holds_alternative<DamagedCopy>(outcome) ||
           std::holds_alternative<CopyUnusableHere>(outcome);
}

// Sentences come in a fixed order: the other file's damaged copy, then each handed-over copy, then
// the outcome.
StoppedWriteWords wordsFor(const InterruptedWrite& found, const std::string& pathRead,
                           const FileReader& reader) {
    const Telling telling(pathRead, reader);
    StoppedWriteWords words;
    if (found.damagedCopyOfAnother)
        words.told.push_back(telling.damagedCopyOfAnother(*found.damagedCopyOfAnother));
    for (const HandedOverCopy& copy : found.handedOver)
        words.told.push_back(telling.handedOver(copy));
    // std::visit calls the operator() overload that matches the outcome's alternative. handedOver
    // and damagedCopyOfAnother are not overloads, so visit never reaches them.
    std::string outcome = std::visit(telling, found.outcome);
    // An outcome in doubt becomes the refusal even when other sentences were told before it. An
    // empty outcome is dropped.
    if (leavesTheFileInDoubt(found.outcome))
        words.refusal = std::move(outcome);
    else if (!outcome.empty())
        words.told.push_back(std::move(outcome));
    return words;
}

} // namespace platform
