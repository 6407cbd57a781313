/*
 * Keeps two process-wide function pointers that tests set. Writes call them at each stage and
 * before each step on their own files; while a pointer is null the call does nothing.
 */
#include "platform/fs/WriteStage.h"

namespace platform {

namespace {

void (*stageHook)(WriteStage) = nullptr;
void (*stepHook)() = nullptr;

} // namespace

void setWriteStageHook(void (*hook)(WriteStage)) {
    stageHook = hook;
}

void reachedWriteStage(WriteStage stage) {
    if (stageHook)
        stageHook(stage);
}

void setOwnFileStepHook(void (*hook)()) {
    stepHook = hook;
}

void ownFileStep() {
    if (stepHook)
        stepHook();
}

} // namespace platform
