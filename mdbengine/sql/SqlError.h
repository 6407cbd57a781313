#pragma once

// A statement that cannot be read or run: the engine's error number, the subject its text
// names and a sentence that says what is wrong. The runner turns it into the engine's
// error.

#include "mdbengine/values/Status.h"

#include <stdexcept>
#include <string>

namespace mdbengine::sql {

class SqlError : public std::runtime_error {
public:
    SqlError(ErrorNumber number, std::string subject, std::string detail = {})
        : std::runtime_error(detail), number_(number), subject_(std::move(subject)),
          detail_(std::move(detail)) {}
    // An error whose sentence says all there is to say: the error number's own words do
    // not fit it (a number in the statement too long for any field is out of no field's
    // range).
    static SqlError saying(ErrorNumber number, std::string words) {
        SqlError error(number, {}, std::move(words));
        error.ownWords_ = true;
        return error;
    }

    ErrorNumber number() const { return number_; }
    const std::string& subject() const { return subject_; }
    const std::string& detail() const { return detail_; }
    bool ownWords() const { return ownWords_; }

private:
    ErrorNumber number_;
    std::string subject_;
    std::string detail_;
    bool ownWords_ = false;
};

// A part of a statement as a message quotes it: whole when short, else its beginning and
// its length, so that a statement of a hundred thousand characters makes no message of
// that size.
inline std::string excerpt(const std::string& text) {
    constexpr std::size_t whole = 80;
    constexpr std::size_t shown = 40;
    if (text.size() <= whole)
        return text;
    return text.substr(0, shown) + "... (" + std::to_string(text.size()) + " characters)";
}

} // namespace mdbengine::sql
