#pragma once

#include "core/SortedMailing.h"

#include <memory>
#include <string>

namespace platform {
class FileBeside;
}

namespace quillan {

// A sort's result kept aside, and put in the sort-result file's place only once the sort
// has gone ahead: a sort stopped or refused before then leaves the file of the last sort
// that went ahead, so that a reprint prints that one. Dropped without putInPlace, nothing of
// it stays.
//
// Nothing of the sort-result file is held meanwhile, while the reports print or a box waits
// for its answer: another sort sharing the program folder puts its own result in place as
// it needs to, and the last one put in place is the one the reprints print. What would keep
// this result out (a link planted in the file's place, a file that may not be written, a
// full disk) is found when it is staged, before anything else is written, and the room it
// needs is held on the disk until it goes in.
class StagedSortResult {
public:
    // Makes sure the result can go in and holds its room; throws FileError when it cannot
    // (a full disk, say), the sort-result file then as it was.
    StagedSortResult(const SortedMailing& mailing, const std::string& path);
    ~StagedSortResult();
    StagedSortResult(const StagedSortResult&) = delete;
    StagedSortResult& operator=(const StagedSortResult&) = delete;

    // Puts the result in the file's place; throws FileError when it cannot, the file then as
    // it was. Once only.
    void putInPlace();

private:
    void holdRoom();
    [[noreturn]] void fail(const std::string& why) const;

    std::string path_;
    std::string bytes_;
    std::unique_ptr<platform::FileBeside> room_;
};

} // namespace quillan
