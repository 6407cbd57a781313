#include "core/StagedSortResult.h"

#include "core/SettingsList.h"
#include "core/SortResults.h"
#include "platform/fs/AtomicFile.h"
#include "platform/fs/FileBeside.h"
#include "platform/fs/FileBytes.h"
#include "platform/fs/FileErrors.h"

namespace quillan {

using platform::AtomicFileWriter;

StagedSortResult::StagedSortResult(const SortedMailing& mailing, const std::string& path)
    : path_(path), bytes_(SortResultBytes(mailing)) {
    // The writer that puts the result in place refuses what it would refuse then; it is let
    // go at once, so that the file stays free for other sorts.
    const std::string refusal = platform::retryWhileAnotherWrites(
        path_, [this] { return AtomicFileWriter(path_, AtomicFileWriter::Links::Refuse).error(); });
    if (!refusal.empty())
        fail(refusal);
    holdRoom();
}

StagedSortResult::~StagedSortResult() = default;

// The result itself, written to a file of its own beside the sort-result file that nobody
// else uses, takes the room the file needs.
void StagedSortResult::holdRoom() {
    room_ = std::make_unique<platform::FileBeside>(path_, platform::TemporaryFilePattern, 0600);
    if (!room_->ok())
        fail("cannot create a file in " + platform::folderOf(path_) + ": " +
             platform::describeFileError(room_->error()));
    if (const int error = platform::writeAll(room_->fd(), bytes_); error != 0)
        fail("cannot write " + path_ + ": " + platform::describeFileError(error));
}

void StagedSortResult::putInPlace() {
    if (!room_)
        return;
    room_.reset(); // its room is the room the file now takes
    platform::WriteResult result;
    platform::retryWhileAnotherWrites(path_, [&] {
        result = platform::writeFileAtomically(path_, bytes_, AtomicFileWriter::Links::Refuse);
        return result.error;
    });
    if (!result.ok)
        fail(result.error);
}

void StagedSortResult::fail(const std::string& why) const {
    throw FileError("Cannot create file \"" + path_ + "\" (" + why + ").");
}

} // namespace quillan
