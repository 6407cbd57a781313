#pragma once

#include <string>
#include <string_view>

namespace platform {

// Text as it may be shown on one line: every control character (a line break, a tab, an
// escape that would steer a terminal) is written out as "\n", "\r", "\t" or "\xHH". A file
// name that carries one is shown, never obeyed: it cannot start a line of its own on a log
// that one line per message is read from.
std::string shownText(std::string_view text);

} // namespace platform
