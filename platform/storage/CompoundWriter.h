#pragma once

#include "platform/storage/StorageTree.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// Builds a compound file in memory: root streams and copied storages, in the order added.
// The bytes come out of finish(); the caller decides where they go. Every failure raises
// StorageError.
//
// A large stream can be written in pieces, beginStream, writeToStream for each piece and
// endStream, so that its writer can let each piece go: the compound file is then the only
// whole copy of it. One stream is open at a time, and nothing else is added meanwhile.
class CompoundWriter {
public:
    CompoundWriter();
    CompoundWriter(const CompoundWriter&) = delete;
    CompoundWriter& operator=(const CompoundWriter&) = delete;
    ~CompoundWriter();

    void addStream(std::string_view name, std::string_view bytes);
    void addStorage(const StorageTree& storage);

    void beginStream(std::string_view name);
    void writeToStream(std::string_view bytes);
    void endStream();

    // Closes the compound file and hands its bytes to `take` a piece at a time, each valid
    // for that call only and let go after it, so that a caller who saves them never holds
    // the file twice; nothing may be added afterwards.
    void finish(const std::function<void(std::string_view)>& take);
    // The same, the bytes returned.
    std::string finish();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
