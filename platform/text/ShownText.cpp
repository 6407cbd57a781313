/*
 * Copies text, writing every control byte as an escape so the text stays on one line.
 */
#include "platform/text/ShownText.h"

#include <cstdio>

namespace platform {

std::string shownText(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x20 up, except DEL, pass through unchanged, including every byte of a UTF-8
        // multibyte character, since those are 0x80 or above.
        if (byte >= 0x20 && byte != 0x7f) {
            shown += c;
            continue;
        }
        switch (c) {
        case '\n':
            shown += "\\n";
            break;
        case '\r':
            shown += "\\r";
            break;
        case '\t':
            shown += "\\t";
            break;
        default: {
            // Five bytes hold "\x", two hex digits and the terminator: byte 0x01 becomes \x01.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            shown += escaped;
        }
        }
    }
    return shown;
}

} // namespace platform
