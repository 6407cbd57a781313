/*
 * Reads a text file line by line through a 64 KiB buffer. fill refills the buffer when it has been
 * used up, peek looks at the next byte across a refill, and next builds each line from one or more
 * refills. After a line over the limit, every later call returns TooLong.
 */
#include "listio/TextLineReader.h"

#include "listio/ListFileError.h"

#include <cerrno>
#include <cstring>

namespace quillan {

TextLineReader::TextLineReader(const std::string& path) : path_(path), buffer_(64 * 1024) {
    file_ = openListFile(path);
}

TextLineReader::~TextLineReader() {
    if (file_)
        std::fclose(file_);
}

// A read that returns no bytes with the error flag set throws, using EIO when errno is 0; no bytes
// without an error means the end of the file.
bool TextLineReader::fill() {
    if (pos_ < size_)
        return true;
    size_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
    pos_ = 0;
    if (size_ == 0 && std::ferror(file_))
        throw ListFileError::cannotRead(path_, errno ? errno : EIO);
    return size_ > 0;
}

int TextLineReader::peek() {
    // Refilling here lets a CR LF pair split across two buffers still end a single line.
    return fill() ? static_cast<unsigned char>(buffer_[pos_]) : EOF;
}

TextLineReader::Status TextLineReader::next(std::string& line) {
    line.clear();
    if (failed_)
        return Status::TooLong;
    if (!started_) {
        started_ = true;
        static const char bom[] = "\xEF\xBB\xBF";
        // The mark is only three bytes: it always lies within the first fill.
        if (fill() && size_ >= 3 && std::memcmp(buffer_.data(), bom, 3) == 0)
            pos_ = 3;
    }
    bool any = false;
    while (fill()) {
        any = true;
        const char* begin = buffer_.data() + pos_;
        const char* end = buffer_.data() + size_;
        const char* stop = begin;
        while (stop != end && *stop != '\n' && *stop != '\r')
            ++stop;
        // The length is checked before appending, so the line never grows past MaxLineBytes.
        if (line.size() + static_cast<size_t>(stop - begin) > MaxLineBytes) {
            failed_ = true;
            line.clear();
            return Status::TooLong;
        }
        line.append(begin, stop);
        pos_ += static_cast<size_t>(stop - begin);
        if (stop == end)
            continue;
        char terminator = *stop;
        ++pos_;
        lastEnd_ = terminator == '\n' ? "\n" : "\r";
        // A line feed and a return, in either order, end one line.
        const char other = terminator == '\r' ? '\n' : '\r';
        // Only a different second byte joins the first: "\n\n" ends two lines, one of them empty,
        // while "\n\r" ends one.
        if (peek() == other) {
            ++pos_;
            lastEnd_ = terminator == '\r' ? "\r\n" : "\n\r";
        }
        ++lines_;
        return Status::Line;
    }
    // A last line with no terminator still counts as a line, with an empty end. A file that is
    // empty, or holds only the byte-order mark, gives End.
    lastEnd_ = "";
    if (!any)
        return Status::End;
    ++lines_;
    return Status::Line;
}

bool TextLineReader::skip(long n) {
    std::string line;
    for (long i = 0; i < n; ++i)
        if (next(line) != Status::Line)
            return false;
    return true;
}

} // namespace quillan
