/*
 * Helpers shared by the writers of sort information. WriterProgress counts the saving picture down
 * and checks for a stop; LineOutput buffers lines for an atomic file writer; PieceValues and
 * SortNumbers give each record its sequence, tray, package and endorsement text; the stamp
 * functions record the list as read so that a later change can be detected. A writer calls begin,
 * then before for each unit, then stopBeforeWriting just before the list changes. A failed commit
 * goes to reportListNotWritten, which picks one message from the WriteResult.
 */
#include "listio/SortWriterSupport.h"

#include "core/Convert.h"
#include "listio/ContainerLabel.h"
#include "listio/ListPaths.h"
#include "platform/Interruption.h"
#include "platform/fs/FileBytes.h"
#include "platform/fs/RegularFile.h"

namespace quillan {

using namespace platform;

void WriterProgress::begin(const std::string& caption) {
    sink_.showCaption(ProgressSink::Caption::Bottom, caption);
    sink_.showIcons(5);
}

// The picture steps down once per fifth of the work reached: with total 100, done 20 gives 4
// icons, done 40 gives 3, and done 100 gives 0. A total of zero or less returns early, because
// otherwise 1*0 <= 5*0 would drop every icon at once.
void WriterProgress::before(int64_t done, int64_t total) {
    if (total <= 0)
        return;
    while (step_ <= 5 && static_cast<int64_t>(step_) * total <= 5 * done) {
        ++step_;
        sink_.showIcons(6 - step_);
    }
}

// The answer is kept in stopped_, so the caller can still read it through stopped() after this
// check.
bool WriterProgress::stopBeforeWriting() {
    stopped_ = platform::interruptionRequested();
    return stopped_;
}

// Bytes build up in memory and go to the file in blocks of at least 1 MiB.
void LineOutput::raw(std::string_view bytes) {
    buffer_ += bytes;
    if (buffer_.size() >= (1u << 20))
        flush();
}

void LineOutput::line(std::string_view text) {
    buffer_ += text;
    buffer_ += lineEnd_;
    if (buffer_.size() >= (1u << 20))
        flush();
}

// The bytes go to the atomic writer, not the target itself; the target changes only in commit.
void LineOutput::flush() {
    file_.write(buffer_);
    buffer_.clear();
}

// The last partial block must be flushed first, or it would be missing from the committed file.
platform::WriteResult LineOutput::commit() {
    flush();
    return file_.commit();
}

// The cache grows on demand, and each ZIP group's label is built only the first time it is asked
// for. The returned reference stays valid until a later call resizes the vector.
const std::string& PieceValues::endorsement(int32_t zipGroup) {
    size_t z = static_cast<size_t>(zipGroup);
    if (endorsements_.size() <= z)
        endorsements_.resize(z + 1);
    if (!endorsements_[z])
        endorsements_[z] = BuildContainerLabel(mailing_, z);
    return *endorsements_[z];
}

// Indexes count from 0 and the numbers written count from 1: container 0 is written as "00001".
std::string PieceValues::numbered(int32_t index) {
    return padded(int64_t(index) + 1);
}

std::string PieceValues::padded(int64_t n) {
    return zeroPad(n, 5);
}

const std::string& PieceValues::notPlaced() {
    static const std::string zeros = "00000";
    return zeros;
}

// Each placed piece gets the next sequence number in presort order, starting at 1. After the walk,
// nextSequence_ equals the number of placed pieces, so valuesOf goes on numbering the records that
// were not placed. The largest sequence is set to every record, placed or not. The largest tray
// and package are the highest index plus one.
SortNumbers::SortNumbers(const SortedMailing& mailing)
    : values_(mailing), endorsed_(mailing.mailClass().hasEndorsementLine()) {
    assigned_.assign(mailing.pieces().size(), {});
    largest_.sequence = static_cast<long long>(assigned_.size());
    WalkPresortOrder(mailing, {}, [this](const PlacedPiece& p) {
        assigned_[static_cast<size_t>(p.record)] = {++nextSequence_, p};
        largest_.tray = std::max<long long>(largest_.tray, p.container + 1LL);
        largest_.package = std::max<long long>(largest_.package, p.sortGroup + 1LL);
    });
}

// A record out of range is treated like one that was not placed. With 10 records and 7 placed, the
// placed ones carry 1 to 7 and the first unplaced record asked for takes 8. Because that number
// comes from a counter, asking for the same record twice gives it a second number.
RecordSortValues SortNumbers::valuesOf(int32_t record) {
    const Assignment a = record >= 0 && static_cast<size_t>(record) < assigned_.size()
                             ? assigned_[static_cast<size_t>(record)]
                             : Assignment{};
    if (a.sequence == 0)
        return {false, zeroPad(++nextSequence_, 6), PieceValues::notPlaced(),
                PieceValues::notPlaced(), ""};
    return {true, zeroPad(a.sequence, 6), values_.tray(a.piece), values_.package(a.piece),
            endorsed_ ? values_.endorsement(a.piece.zipGroup) : " "};
}

FileStamp listStampOf(const std::string& path) {
    return platform::stampOf(path);
}

// The byte sum is taken only when the sort goes into the list itself. Otherwise it is cleared, and
// sameContentsAsRead then accepts any sum.
void noteListAsRead(ListState& state, const std::string& path, bool writtenInto) {
    state.listStamp = listStampOf(path);
    state.listContents = writtenInto ? platform::contentsSumOf(path) : std::nullopt;
}

bool sameContentsAsRead(const ListState& state, unsigned long long sum) {
    return !state.listContents || *state.listContents == sum;
}

// The path must still be a regular file, and its stamp must match the one noted when the list was
// read.
bool listUnchangedSinceRead(const ReadList& list) {
    return platform::statusOf(list.path).regular && listStampOf(list.path) == list.state.listStamp;
}

// barcodeList takes path through its member initializer, so the barcode offer is about this same
// file.
ClosingMessage sortedFileMessage(const std::string& path) {
    return {"Quillan has sorted the file named \"" + fileNameOf(path) + "\".",
            " If you have installed the program named \"Tarnwick\", you can now add barcodes to "
            "the file. Would you like to add barcodes?",
            path};
}

void reportNotSaved(Notices& notices, const std::string& path, const std::string& why) {
    notices.tell({BeepKind::Exclamation, MessageKind::Error, MessageButtons::Cancel,
                  "Quillan could not save the sorting information in the file \"" +
                      fileNameOf(path) + "\". " + why});
}

} // namespace quillan

namespace quillan {

// A save by another program that landed while the list was written is never overwritten.
static const char* const ChangedWhileWritten =
    "The file was changed by another program while Quillan was writing the sorting "
    "information into it. Your version has been kept as it is; please sort the list again.";

// Checked in this order: a change by another program comes first, then a failure that is not
// read-only, which shows the writer's error, then read-only.
static void reportNotWritable(Notices& notices, const std::string& path, bool readOnly,
                              bool changed, const std::string& error) {
    if (changed) {
        reportNotSaved(notices, path, ChangedWhileWritten);
        return;
    }
    if (!readOnly) {
        reportNotSaved(notices, path, "Your list has not been changed. (" + error + ")");
        return;
    }
    reportNotSaved(notices, path,
                   "The file is read-only: you may not change it, so Quillan has left it as it "
                   "is. Choose \"Put it in a separate file.\" in the Preferences to keep the "
                   "sorting information.");
}

void reportListNotWritten(Notices& notices, const std::string& path, const LineOutput& out) {
    reportNotWritable(notices, path, out.targetReadOnly(), out.targetChanged(), out.error());
}

void reportListNotWritten(Notices& notices, const std::string& path,
                          const platform::AtomicFileWriter& out) {
    reportNotWritable(notices, path, out.targetReadOnly(), out.targetChanged(), out.error());
}

// A list with other names, to be written over in place, that another program replaced with
// a file of its own meanwhile: that file holds the list's name now, and the list as read is
// under its other names, sorted when the replacing came while it was written over.
static void reportReplacedInPlace(Notices& notices, const std::string& path,
                                  const platform::WriteResult& result) {
    // The other names are shown by file name only, and the wording follows their count (one name
    // or several).
    std::vector<std::string> others;
    for (const std::string& name : result.otherNames)
        others.push_back(fileNameOf(name));
    const bool one = others.size() == 1;
    const std::string which = quotedNames(others) +
                              (one ? ", the other name" : ", the other names") +
                              " of the list as Quillan read it, which " + (one ? "is" : "are") +
                              " no longer the same file as \"" + fileNameOf(path) + "\"";
    // This depends on whether the sorted list went into the other names. If none went there and
    // none are left, nothing extra is said.
    std::string where;
    if (result.otherNamesWritten)
        where = others.empty() ? "The sorted list went into the file that was there before, "
                                 "which has no other name in that folder. "
                               : "The sorted list went into " + which + ". ";
    else if (!others.empty())
        where = which + (one ? ", still holds" : ", still hold") +
                " the list as it was, without the sorting information. ";
    reportNotSaved(notices, path,
                   "Another program put a file of its own in its place while Quillan was "
                   "writing the sorting information into it: \"" +
                       fileNameOf(path) + "\" now holds that program's version, kept as it is. " +
                       where + "Please check which version you want, and sort it again.");
}

// Checked in this order: a replacement in place, bytes written in by another program, a change
// with a kept copy that could not be put back, a plain change, a failure with nothing kept, and
// last a partial write with the old list kept.
void reportListNotWritten(Notices& notices, const std::string& path,
                          const platform::WriteResult& result) {
    if (result.replacedInPlace) {
        reportReplacedInPlace(notices, path, result);
        return;
    }
    if (result.writtenInto) {
        reportNotSaved(notices, path,
                       "Another program wrote into the file while Quillan was writing the "
                       "sorting information into it: \"" +
                           fileNameOf(path) +
                           "\" now holds part of what that program wrote and part of the "
                           "sorted list, and Quillan has left it as it is. The list as it was "
                           "before this sort is in the file \"" +
                           result.asItWas +
                           "\". Please check which version you want, put it in place, and "
                           "sort it again.");
        return;
    }
    if (result.changed && !result.keptCopy.empty()) {
        reportNotSaved(notices, path,
                       "The file was changed by another program while Quillan was writing it, "
                       "and Quillan could not put that version back in its place: it is in the "
                       "file \"" +
                           result.keptCopy + "\". Please put it back and sort the list again.");
        return;
    }
    if (result.changed) {
        reportNotSaved(notices, path, ChangedWhileWritten);
        return;
    }
    if (result.keptCopy.empty()) {
        reportNotSaved(notices, path, "Your list has not been changed. (" + result.error + ")");
        return;
    }
    reportNotSaved(notices, path,
                   "Your list could not be written in full and may be damaged; Quillan has kept "
                   "it as it was in the file \"" +
                       result.keptCopy +
                       "\", and puts it back from there the next time it reads the list. (" +
                       result.error + ")");
}

// The bytes go through the list's own writer, so its stamp and contents checks apply at commit.
bool replaceListWith(Notices& notices, const std::string& path, platform::AtomicFileWriter& target,
                     std::string_view bytes) {
    target.write(bytes);
    platform::WriteResult result = target.commit();
    if (!result.ok)
        reportListNotWritten(notices, path, result);
    return result.ok;
}

} // namespace quillan
