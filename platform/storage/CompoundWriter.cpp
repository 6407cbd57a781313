/*
 * Writes a compound file through libgsf's MSOLE outfile into a WriteBuffer, by way of the buffer
 * output sink. Each stream or storage added is written as a child of the root at once; a storage
 * is copied recursively, its class id first, then its streams, then its inner storages. Impl holds
 * the sink, the root, the single stream being written in pieces and the finished flag, and
 * checkAdding guards every addition. finish closes the root, which lays out the whole file in the
 * sink, and then drains the buffer to the caller.
 */
#include "platform/storage/CompoundWriter.h"

#include "platform/storage/GsfBufferOutput.h"
#include "platform/storage/GsfSupport.h"

namespace platform {

namespace {

// The child is closed first and its error state checked with gsf::check before a plain failed
// close raises StorageError.
void closeChild(GsfOutput* child, const std::string& name) {
    bool closed = gsf_output_close(child);
    gsf::check(child, "cannot write \"" + name + "\" into the compound file");
    if (!closed)
        throw StorageError("cannot write \"" + name + "\" into the compound file");
}

gsf::Ref<GsfOutput> newChild(GsfOutfile* parent, const std::string& name, bool isStorage) {
    gsf::Ref<GsfOutput> child(gsf_outfile_new_child(parent, name.c_str(), isStorage));
    if (!child)
        throw StorageError("cannot create \"" + name + "\" in the compound file");
    return child;
}

void writeChild(GsfOutput* child, const std::string& name, std::string_view bytes) {
    // Empty bytes skip the library's write call entirely.
    if (!bytes.empty() &&
        !gsf_output_write(child, bytes.size(), reinterpret_cast<const guint8*>(bytes.data()))) {
        gsf::check(child, "cannot write \"" + name + "\" into the compound file");
        throw StorageError("cannot write \"" + name + "\" into the compound file");
    }
}

void writeStream(GsfOutfile* parent, const std::string& name, std::string_view bytes) {
    gsf::Ref<GsfOutput> child = newChild(parent, name, false);
    writeChild(child.get(), name, bytes);
    closeChild(child.get(), name);
}

void writeStorage(GsfOutfile* parent, const StorageTree& storage) {
    gsf::Ref<GsfOutput> child = newChild(parent, storage.name, true);
    GsfOutfile* folder = GSF_OUTFILE(child.get());
    // The class id is set on the new storage before any of its children are written.
    gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(folder), storage.classId.data());
    for (const StorageTree::Stream& stream : storage.streams)
        writeStream(folder, stream.name, stream.bytes);
    for (const StorageTree& inner : storage.storages)
        writeStorage(folder, inner);
    closeChild(child.get(), storage.name);
}

} // namespace

struct CompoundWriter::Impl {
    // Declared before sink, so it is destroyed after the sink that points into it.
    WriteBuffer bytes; // outlives the sink that fills it
    gsf::Ref<GsfOutput> sink;
    gsf::Ref<GsfOutfile> root;
    // Not null only between beginStream and endStream.
    gsf::Ref<GsfOutput> open; // the stream being written in pieces
    std::string openName;
    bool finished = false;

    // Nothing is added to a finished file, nor beside a stream still being written.
    void checkAdding() const {
        if (finished)
            throw StorageError("the compound file is already finished");
        if (open)
            throw StorageError("\"" + openName + "\" is still being written");
    }
};

CompoundWriter::CompoundWriter() : impl_(std::make_unique<Impl>()) {
    gsf::initialise();
    impl_->sink = gsf::newBufferOutput(impl_->bytes);
    impl_->root.reset(gsf_outfile_msole_new(impl_->sink.get()));
    if (!impl_->root)
        throw StorageError("cannot create a compound file in memory");
}

CompoundWriter::~CompoundWriter() {
    // An unfinished file is abandoned: closing the root would only build bytes no one takes.
    if (!impl_ || !impl_->root || impl_->finished)
        return;
    // A stream still open is closed before the root that holds it.
    if (impl_->open)
        gsf_output_close(impl_->open.get());
    gsf_output_close(GSF_OUTPUT(impl_->root.get()));
}

void CompoundWriter::addStream(std::string_view name, std::string_view bytes) {
    impl_->checkAdding();
    writeStream(impl_->root.get(), std::string(name), bytes);
}

void CompoundWriter::addStorage(const StorageTree& storage) {
    impl_->checkAdding();
    writeStorage(impl_->root.get(), storage);
}

void CompoundWriter::beginStream(std::string_view name) {
    impl_->checkAdding();
    impl_->openName = std::string(name);
    // If newChild raises, open stays null, so the writer can still add other entries.
    impl_->open = newChild(impl_->root.get(), impl_->openName, false);
}

void CompoundWriter::writeToStream(std::string_view bytes) {
    if (!impl_->open)
        throw StorageError("no stream of the compound file is being written");
    writeChild(impl_->open.get(), impl_->openName, bytes);
}

void CompoundWriter::endStream() {
    if (!impl_->open)
        throw StorageError("no stream of the compound file is being written");
    // Moving the child out first clears open even if closing it raises, so the writer is not left
    // holding a half-closed stream.
    gsf::Ref<GsfOutput> child = std::move(impl_->open);
    closeChild(child.get(), impl_->openName);
}

void CompoundWriter::finish(const std::function<void(std::string_view)>& take) {
    impl_->checkAdding();
    // Marked finished before closing, so after a failed close the destructor does not close the
    // root a second time.
    impl_->finished = true;
    GsfOutput* root = GSF_OUTPUT(impl_->root.get());
    bool closed = gsf_output_close(root);
    gsf::check(root, "cannot build the compound file");
    if (!closed)
        throw StorageError("cannot build the compound file");
    // The sink is checked as well, since closing the root writes the file through it.
    gsf::check(impl_->sink.get(), "cannot build the compound file");
    impl_->bytes.drain(take);
}

std::string CompoundWriter::finish() {
    std::string bytes;
    // Every piece is appended to one string; each block of the buffer is freed as soon as its
    // piece has been taken.
    finish([&bytes](std::string_view piece) { bytes.append(piece); });
    return bytes;
}

} // namespace platform
