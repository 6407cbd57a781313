#pragma once

#include "platform/fs/FileBeside.h"
#include "platform/fs/FileBytes.h"
#include "platform/fs/OwnNames.h"
#include "platform/fs/RegularFile.h"
#include "platform/fs/WriteResult.h"
#include "platform/fs/WriteStage.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Replaces a file's contents without ever leaving it half written: the bytes go to a
// temporary file in the same folder (unnamed where the file system allows it, so that no
// kill can leave it behind), which is flushed and put in the file's place only when
// everything was written. A symbolic link is followed to the real file. The file keeps its
// owner, group and permissions; a file this user may not write (or that nobody may write,
// which even the superuser takes as read-only) is refused before anything is written.
//
// A user's file that another program keeps open to write it is refused before anything is
// written, where the system can tell (OpenForWriting, WriteLease.h). While it writes, the writer
// holds the file's advisory write lock, so that two writers of the program never write one
// file at once. The file must stay what it was when it was
// read (`expected`; without it, what it is when the writer starts): it is looked at again
// right before it is replaced, and the replacing itself is an exchange that is undone should
// the file have changed in the instant between, so that a save that lands during the write
// is kept and the write fails as changed. Where the bytes it held when read are known
// (`expectedContents`, contentsSumOf), they are what it must still hold right before it is
// replaced or written over: a disk that keeps times to two seconds and gives no lease
// (FAT, exFAT), or a program that puts the file's times back, leaves a save of the same size
// that nothing else tells.
//
// Where a rename would lose what the file is (it has other hard links, or its owner or
// group cannot be given to the new file), the finished copy is checked and then written over
// the file in place, so that every name of it shows the new contents (InPlaceWrite.h). No
// interrupt or termination signal ends the process in the middle of putting the file in
// place.
//
// The program's own files (the sort result, the settings) are written with Links::Refuse:
// a symbolic link in their place is refused, never followed, so that a link planted in the
// program folder cannot make Quillan replace a file elsewhere.
class AtomicFileWriter {
public:
    enum class Links { Follow, Refuse };
    explicit AtomicFileWriter(const std::string& path, Links links = Links::Follow,
                              std::optional<FileStamp> expected = std::nullopt,
                              std::optional<unsigned long long> expectedContents = std::nullopt);
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
    ~AtomicFileWriter(); // abandons the temporary file unless committed

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // The target exists and this user may not write it: nothing was or will be written.
    bool targetReadOnly() const { return readOnly_; }
    // The target is no longer what it was expected to be: nothing was or will be written.
    bool targetChanged() const { return changed_; }
    // The target will be written over where it is (it has other names or another owner, or
    // it is the program's own file), not replaced: whoever reads it meanwhile reads it as it
    // is written.
    bool writesInPlace() const { return ownTarget_ || inPlace_; }
    void write(std::string_view bytes);
    WriteResult commit();

private:
    // Fails the write, once: `what` and, where an errno value is given, why.
    void fail(const std::string& what, int error = 0);
    void failChanged();
    bool heldOpenForWriting();
    bool openAndLockTarget(const std::optional<FileStamp>& expected, Links links);
    void giveTemporaryTheTargetsMode();
    bool stillAsExpected() const;
    void replaceByRename();
    std::string nameForTheFileInPlace();
    bool exchangeIntoPlace();
    void writeOverOwnFile();
    WriteResult result();

    std::string target_;
    std::unique_ptr<FileBeside> temp_;
    int targetFd_ = -1; // the target, open and locked for the whole write
    FileStamp expected_;
    std::optional<unsigned long long> expectedContents_;
    std::string error_;
    std::string keptCopy_;
    bool readOnly_ = false;
    bool changed_ = false;
    bool inPlace_ = false;
    bool ownTarget_ = false;
    bool targetExists_ = false;
    unsigned long long written_ = 0;
    ByteChecksum checksum_;
};

// The whole file, or nothing when it cannot be read.
WriteResult writeFileAtomically(const std::string& path, std::string_view bytes,
                                AtomicFileWriter::Links links = AtomicFileWriter::Links::Follow);

// A complete copy of a file, made beside it under its own name of the pattern
// (ownNameBeside), so that a copy a killed process left is known and removed; on failure
// nothing is left and error says why.
struct CopyBeside {
    std::string path;
    std::string error;
};
CopyBeside copyBeside(const std::string& path, const OwnFilePattern& pattern);

std::optional<std::string> readFileBytes(const std::string& path);

bool fileExists(const std::string& path);

} // namespace platform
