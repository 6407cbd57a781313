#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace xls {

// The texts of a sheet's cells read from a file before Excel 97 whose records a write would
// not give again: longer than a cell of those versions holds (other writers put them there,
// their records going on in CONTINUE records), counted in characters of a double-byte code
// page, or with bytes after the text or its runs. Each keeps the record it came in from its
// character count on (a LABEL's or RSTRING's, or the STRING of a formula's result), and what
// the cell held then, so that a write in the version read can give back the text it did not
// change as it was read.
class TextsAsRead {
public:
    struct Text {
        uint16_t id = 0;      // the record it came in
        std::string asRead;   // its body from the character count on
        std::string identity; // what the cell held: its text, runs or result
    };

    void keep(int32_t key, Text text) { texts_[key] = std::move(text); }
    // The text read at the cell while the cell still holds it; null otherwise.
    const Text* unchanged(int32_t key, std::string_view identity) const;
    void clear() { texts_.clear(); }

private:
    std::unordered_map<int32_t, Text> texts_;
};

} // namespace xls
