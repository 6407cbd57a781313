#pragma once

namespace platform {

// The points of a write at which a test can stop it, to see what a kill there leaves.
enum class WriteStage {
    NewContentsWritten, // in the temporary file, before anything else happens
    OriginalKept,       // a write in place: the copy of the file as it was is beside it
    PartWrittenInPlace, // a write in place: the first block of the new contents is in it
    ReplacingTheFile,   // a rename: the last look at the file was taken, the rename follows
};
// Called at each of those points of every write of this process, when set; for tests.
void setWriteStageHook(void (*hook)(WriteStage));
void reachedWriteStage(WriteStage stage);

} // namespace platform
