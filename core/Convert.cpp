/*
 * Parses and formats the plain decimal text that lists and settings hold. The try functions check
 * the text's shape by hand and return false on failure. strToInt and strToFloat wrap them and
 * throw ConvertError with the message the user sees. The other helpers pad, upper-case and trim
 * bytes without any locale.
 */
#include "core/Convert.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

namespace quillan {

namespace {

// Numbers may be typed after spaces or tabs.
size_t leadingBlanks(std::string_view text) {
    // Only leading spaces and tabs are skipped, so a trailing blank, as in "12 ", makes both
    // parsers fail.
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    return i;
}

} // namespace

bool tryStrToInt(std::string_view text, int32_t& value) {
    size_t i = leadingBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    // Blank text or a lone sign has no digits, so "" and "-" return false and leave value
    // untouched.
    if (i == text.size())
        return false;
    int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c < '0' || c > '9')
            return false;
        magnitude = magnitude * 10 + (c - '0');
        // The cap is 2147483648 rather than the maximum, so that "-2147483648" reaches the sign
        // step; it also keeps a long run of digits from overflowing int64.
        if (magnitude > int64_t(std::numeric_limits<int32_t>::max()) + 1)
            return false;
    }
    int64_t result = negative ? -magnitude : magnitude;
    if (result > std::numeric_limits<int32_t>::max() ||
        result < std::numeric_limits<int32_t>::min())
        return false;
    value = static_cast<int32_t>(result);
    return true;
}

int32_t strToInt(std::string_view text) {
    int32_t value = 0;
    if (!tryStrToInt(text, value))
        throw ConvertError("'" + std::string(text) + "' is not a valid integer value");
    return value;
}

bool tryStrToFloat(std::string_view text, double& value) {
    size_t i = leadingBlanks(text);
    size_t start = i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            ++i;
            ++digits;
        }
    }
    // One digit on either side of the point is enough: "." fails and "-.5" passes, while exponents
    // and trailing text fail.
    if (digits == 0 || i != text.size())
        return false;
    // strtod needs the NUL terminator that a string_view lacks.
    std::string copy(text.substr(start));
    // strtod only sets errno, to ERANGE when the digits overflow or underflow a double.
    errno = 0;
    value = std::strtod(copy.c_str(), nullptr);
    return errno == 0;
}

double strToFloat(std::string_view text) {
    double value = 0;
    if (!tryStrToFloat(text, value))
        throw ConvertError("'" + std::string(text) + "' is not a valid floating point value");
    return value;
}

std::string intToStr(int64_t value) {
    return std::to_string(value);
}

std::string zeroPad(int64_t value, int width) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

std::string upperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string trimmedAscii(std::string_view text) {
    // The unsigned cast keeps bytes above 0x7F from reading as negative chars, which would count
    // as blanks.
    auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    size_t first = 0, end = text.size();
    while (first < end && isBlank(text[first]))
        ++first;
    while (end > first && isBlank(text[end - 1]))
        --end;
    return std::string(text.substr(first, end - first));
}

} // namespace quillan
