#pragma once

#include <string>
#include <vector>

namespace platform {

// How a write of a file ended (AtomicFile.h). Built field by field, by name.
struct WriteResult {
    bool ok = false;
    std::string error; // why it failed, for the user's message
    // Someone else changed or replaced the file while it was being written: what they made
    // of it was kept, and nothing of this write went in.
    bool changed = false;
    // When a write over the file in place failed and the file could not be put back as it
    // was: this file beside it holds it as it was (KeptOriginal.h), and the next reading of
    // the file puts it back.
    std::string keptCopy;
    // A file with other names, to be written over in place, in whose place another program
    // put a file of its own meanwhile (`changed` is set too): the path holds that file, kept
    // as it is. The file that was there keeps its other names in the folder, `otherNames`
    // (none where it has none there), and holds the new contents when `otherNamesWritten`
    // (the replacing came while it was written over), else what it held.
    bool replacedInPlace = false;
    bool otherNamesWritten = false;
    std::vector<std::string> otherNames;
    // A file written over in place into which another program wrote while it was written
    // (`changed` is set too): it holds some of that program's bytes and some of the new
    // contents, left as they are. The file as it was is in `asItWas`, handed over to the
    // person (KeptOriginal.h).
    bool writtenInto = false;
    std::string asItWas;
};

} // namespace platform
