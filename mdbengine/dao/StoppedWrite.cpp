#include "mdbengine/dao/StoppedWrite.h"

#include "platform/fs/InterruptedWrite.h"
#include "platform/fs/KeptOriginal.h"

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

namespace mdbengine {

namespace fs = std::filesystem;

namespace {

std::string fileNameOf(const std::string& path) {
    return fs::path(path).filename().string();
}

// "\"a.mdb\"", "\"a.mdb\" and \"b.mdb\"", "\"a.mdb\", \"b.mdb\" and \"c.mdb\"".
std::string quoted(const std::vector<std::string>& paths) {
    std::string text;
    for (std::size_t i = 0; i < paths.size(); ++i)
        text += (i == 0 ? "" : (i + 1 == paths.size() ? " and " : ", ")) +
                ("\"" + fileNameOf(paths[i]) + "\"");
    return text;
}

std::string elsewhere(int count) {
    return count == 1 ? "one name in another folder"
                      : std::to_string(count) + " names in other folders";
}

std::string stopped(const std::string& fileName, const std::string& copy) {
    return "A write into " + fileName +
           " was stopped part way (the program was ended, or the power failed), and kept a "
           "copy of the database as it was in the file \"" +
           copy + "\". ";
}

std::string putBack(const std::string& path, const platform::InterruptedWrite& found) {
    std::string where;
    if (found.names.empty())
        where = "into that file, which has no name beside the copy any more but " +
                elsewhere(found.namesElsewhere);
    else
        where = std::string("under ") + (found.names.size() == 1 ? "its name " : "its names ") +
                quoted(found.names) +
                (found.namesElsewhere > 0 ? " and its " + elsewhere(found.namesElsewhere) : "");
    std::string text = stopped(found.fileName, found.keptCopy) +
                       "The database has been put back from that copy " + where +
                       ": it is as it was before that write, and the copy is gone.";
    if (std::find(found.names.begin(), found.names.end(), path) == found.names.end())
        text += " " + fileNameOf(path) + " is another file now, and is read as it is.";
    return text;
}

std::string leftAlone(const platform::InterruptedWrite::LeftCopy& left) {
    std::string now;
    if (left.changedNames.empty() && left.changedNamesElsewhere == 0)
        now = "No file is that database any more (" + left.fileName +
              " has been replaced or deleted since)";
    else
        now = "That database" +
              (left.changedNames.empty() ? std::string()
                                         : ", under " + quoted(left.changedNames) + ",") +
              " has been changed since that write";
    return stopped(left.fileName, left.copy) + now +
           ", so it has been left as it is. The copy holds " + left.fileName +
           " as it was before that write: put it in place of the database if that is the "
           "version you want.";
}

// A write stopped before it named its copy leaves only the name by which it held the file
// (`.NAME.held-INODE`, after whichever name of the file it wrote): another link of the file,
// so that a file with one name has none.
bool heldNameBeside(const std::string& path, const struct stat& info) {
    if (info.st_nlink < 2)
        return false;
    const fs::path folder = fs::path(path).parent_path();
    auto inode = static_cast<unsigned long long>(info.st_ino);
    const std::string ending = fs::path(platform::heldNamePath((folder / "x").string(), inode))
                                   .filename()
                                   .string()
                                   .substr(2);
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder.empty() ? fs::path(".") : folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > ending.size() && name.front() == '.' &&
            name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
            return true;
    }
    return false;
}

} // namespace

bool keptCopyMayLieBeside(const std::string& path, int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 &&
           (!platform::keptOriginalCandidates(path, static_cast<unsigned long long>(info.st_ino))
                 .empty() ||
            heldNameBeside(path, info));
}

Status putBackStoppedWrite(const std::string& path, Errors& errors,
                           std::vector<std::string>& notices) {
    const platform::InterruptedWrite found = platform::recoverInterruptedWrite(path);
    if (!found.damagedCopy.empty())
        return errors.fail(ErrorNumber::UnrecognisedFormat, path,
                           "Beside it lies the file \"" + found.damagedCopy +
                               "\", which has the name of the copy kept of a database while it "
                               "is written over, but which is damaged: the database may have "
                               "been left half written by a write that was stopped. Check that "
                               "it is whole (put a copy you trust in its place if it is not), "
                               "then move that file out of the folder.");
    if (!found.damagedCopyOfAnother.empty())
        notices.push_back("Beside " + fileNameOf(path) + " lies the file \"" +
                          found.damagedCopyOfAnother +
                          "\", which has the name of the copy kept of a database while it is "
                          "written over, but which is damaged: the database under " +
                          quoted(found.damagedCopyNames) +
                          " may have been left half written by a write that was stopped.");
    for (const platform::InterruptedWrite::LeftCopy& left : found.leftAlone)
        notices.push_back(leftAlone(left));
    if (found.restored)
        notices.push_back(putBack(path, found));
    else if (!found.error.empty())
        return errors.fail(ErrorNumber::UnrecognisedFormat, path,
                           stopped(found.fileName, found.keptCopy) + "It could not be put back (" +
                               found.error + "): put that copy in place of " + quoted(found.names) +
                               ".");
    return statusOk;
}

} // namespace mdbengine
