#pragma once

#include "platform/fs/InterruptedWrite.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Who reads a file that a stopped write may have left, as the words name it: what the file
// is to the person ("list", "database") and what the reader does with it ("sort" and
// "sorted", "open" and "opened"). The copy's record does not say which program's write was
// stopped (a sort's, or an engine tool's change to a database): the words hold for any.
struct FileReader {
    std::string_view thing;
    std::string_view use;
    std::string_view used;
};

// What the person is told of the stopped writes a reading met: each of `told` while the
// reading goes on; `refusal` when the file may be half written, and the reading stops there.
struct StoppedWriteWords {
    std::vector<std::string> told;
    std::optional<std::string> refusal;
};

// The one place where what a reading of the file at `pathRead` found is put into words, for
// the program and the engine's tools alike.
StoppedWriteWords wordsFor(const InterruptedWrite& found, const std::string& pathRead,
                           const FileReader& reader);

} // namespace platform
