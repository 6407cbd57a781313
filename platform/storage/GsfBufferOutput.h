#pragma once

// Part of the libgsf backend of the storage layer, like GsfSupport.h.

#include "platform/storage/GsfSupport.h"
#include "platform/storage/WriteBuffer.h"

namespace platform::gsf {

// An output of the storage library that builds its file in `buffer`, which must outlive it.
// A compound file of hundreds of megabytes then grows a block at a time, reusing the blocks
// the workbook stream let go as it went in, where the library's own memory output would
// grow one piece of memory by copying it, and the finished file leaves a block at a time.
// A seek past the end leaves zeros up to where the next write starts.
Ref<GsfOutput> newBufferOutput(WriteBuffer& buffer);

} // namespace platform::gsf
