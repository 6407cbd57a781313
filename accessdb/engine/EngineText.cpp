/*
 * Implements the shared byte, string and path helpers: byte comparison, ASCII-only case folding,
 * trimming, cutting and small text edits. cutAtWord has logic of its own. It searches backwards
 * from the cut point for a blank in the second half of the room that does not stand inside a path,
 * and appends "..." after the kept part.
 */
#include "accessdb/engine/EngineText.h"

#include <algorithm>
#include <cstring>

namespace accessdb {

int compareBytes(const Byte* a, const Byte* b, std::size_t length) {
    int r = std::memcmp(a, b, length);
    // Only the sign of memcmp is kept, so callers can compare against -1, 0 and 1.
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

bool isAllZero(const Byte* p, std::size_t length) {
    return std::all_of(p, p + length, [](Byte b) { return b == 0; });
}

std::string upperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i]))
            return false;
    return true;
}

bool containsText(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

std::string trimBlanks(std::string_view text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    // Every byte up to the blank (0x20), control characters included, counts as blank; bytes from
    // 0x80 up do not, so UTF-8 text keeps its edges.
    while (first < last && static_cast<unsigned char>(text[first]) <= ' ')
        ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ')
        --last;
    return std::string(text.substr(first, last - first));
}

std::string leftChars(std::string_view text, std::size_t count) {
    return std::string(text.substr(0, std::min(count, text.size())));
}

namespace {

// A blank within a path (a folder or file name with blanks in it) is no place to cut: after
// a folder separator the path goes on to the point of its file's extension.
bool blankInPath(std::string_view text, std::size_t blank) {
    // Example: in "C:\My Files\a.db not found", the blank after "My" has "\My" since its separator
    // and no dot, so it is in a path. The blank after "a.db" has "\a.db", which holds a dot, so it
    // ends a word. A blank with no separator before it is never in a path.
    std::size_t separator = text.find_last_of("/\\", blank);
    return separator != std::string_view::npos &&
           text.substr(separator, blank - separator).find('.') == std::string_view::npos;
}

} // namespace

std::string cutAtWord(std::string_view text, std::size_t most) {
    constexpr std::string_view mark = "...";
    if (text.size() <= most)
        return std::string(text);
    // A limit under 6 bytes gets a plain cut without the mark.
    if (most < 2 * mark.size())
        return std::string(text.substr(0, most));
    std::size_t room = most - mark.size();
    std::size_t end = room;
    // With most 255, room is 252. The search starts at index 251 and stops below 126, so a usable
    // blank keeps 127 to 252 bytes before the mark. Since room is at least 3 here, blank is at
    // least 1 and blank - 1 cannot wrap.
    for (std::size_t blank = text.rfind(' ', room - 1);
         blank != std::string_view::npos && blank >= room / 2; blank = text.rfind(' ', blank - 1))
        if (!blankInPath(text, blank)) {
            end = blank + 1;
            break;
        }
    // No usable blank was found. While the byte at the cut is a UTF-8 continuation byte
    // (10xxxxxx), the cut steps back, so it lands on a character's lead byte. text[end] exists
    // because the text is longer than most.
    if (end == room)
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
    return std::string(text.substr(0, end)) + std::string(mark);
}

std::string includeBackslash(std::string_view path) {
    std::string out(path);
    // An empty path gives "\".
    if (out.empty() || out.back() != '\\')
        out += '\\';
    return out;
}

bool isPathName(std::string_view name, bool dotCounts) {
    if (containsText(name, ":") || containsText(name, "\\"))
        return true;
    return dotCounts && containsText(name, ".");
}

std::string removeChar(std::string_view text, char c) {
    std::string out;
    for (char ch : text)
        if (ch != c)
            out += ch;
    return out;
}

bool replaceSubStr(std::string& text, std::string_view find, const std::string* replacement,
                   std::size_t capacity) {
    std::size_t at = text.find(find);
    if (find.empty() || at == std::string::npos)
        return false;
    // A null replacement removes the found text. The cut to capacity happens after the
    // replacement.
    text.replace(at, find.size(), replacement ? *replacement : std::string());
    if (text.size() > capacity)
        text.resize(capacity);
    return true;
}

std::string truncateAtChar(std::string_view text, char c) {
    // find gives npos when c is absent, and substr then keeps the whole text.
    return std::string(text.substr(0, text.find(c)));
}

} // namespace accessdb
