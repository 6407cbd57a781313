/*
 * Defines a GObject subclass of GsfOutput whose Write puts the library's bytes into a WriteBuffer
 * at the output's current offset. Seek and close always succeed, since the library keeps the
 * offset and the buffer needs no closing. newBufferOutput makes an instance and points it at the
 * caller's buffer.
 */
#include "platform/storage/GsfBufferOutput.h"

#include <algorithm>
#include <exception>

namespace platform::gsf {

namespace {

struct BufferOutput {
    GsfOutput output;
    WriteBuffer* buffer;
};

struct BufferOutputClass {
    GsfOutputClass outputClass;
};

G_DEFINE_TYPE(BufferOutput, buffer_output, GSF_OUTPUT_TYPE)

// The library moves the position itself once a write or seek succeeds.
gboolean writeAtPosition(GsfOutput* output, size_t count, const guint8* data) {
    WriteBuffer& buffer = *reinterpret_cast<BufferOutput*>(output)->buffer;
    const uint64_t at = static_cast<uint64_t>(output->cur_offset);
    try {
        static constexpr char zeros[4096] = {};
        // A gap before the write offset is filled with zeros, at most 4096 at a time: a buffer of
        // 10 bytes and an offset of 5000 take appends of 4096 and 894 bytes before the write.
        while (buffer.size() < at)
            buffer.append(
                std::string_view(zeros, std::min<uint64_t>(sizeof zeros, at - buffer.size())));
        buffer.write(at, std::string_view(reinterpret_cast<const char*>(data), count));
    } catch (const std::exception& e) {
        // No exception crosses back into the C library; it becomes the output's error, carrying
        // the exception's message.
        return gsf_output_set_error(output, 0, "%s", e.what());
    }
    return TRUE;
}

gboolean seekAnywhere(GsfOutput*, gsf_off_t, GSeekType) {
    return TRUE;
}

gboolean closeOutput(GsfOutput*) {
    return TRUE;
}

void buffer_output_class_init(BufferOutputClass* type) {
    GsfOutputClass* output = &type->outputClass;
    output->Write = writeAtPosition;
    output->Seek = seekAnywhere;
    output->Close = closeOutput;
}

void buffer_output_init(BufferOutput* self) {
    self->buffer = nullptr;
}

} // namespace

Ref<GsfOutput> newBufferOutput(WriteBuffer& buffer) {
    auto* output = static_cast<BufferOutput*>(g_object_new(buffer_output_get_type(), nullptr));
    // The buffer pointer is set after construction; init leaves it null until then.
    output->buffer = &buffer;
    return Ref<GsfOutput>(&output->output);
}

} // namespace platform::gsf
