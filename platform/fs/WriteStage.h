#pragma once

namespace platform {

// Where a test can stop a write of the program's, to see what a kill there leaves.

// The points of a write at which a test can stop it.
enum class WriteStage {
    NewContentsWritten, // in the temporary file, before anything else happens
    OriginalKept,       // a write in place: the copy of the file as it was is beside it
    PartWrittenInPlace, // a write in place: the first block of the new contents is in it
    ReplacingTheFile,   // a rename: the last look at the file was taken, the rename follows
};
// Called at each of those points of every write of this process, when set.
void setWriteStageHook(void (*hook)(WriteStage));
void reachedWriteStage(WriteStage stage);

// Called before each call that names, exchanges, removes or cuts one of the program's own
// files beside another (a temporary file, a kept copy, a held name, a mark) while it writes
// or puts a file back, when set.
void setOwnFileStepHook(void (*hook)());
void ownFileStep();

} // namespace platform
