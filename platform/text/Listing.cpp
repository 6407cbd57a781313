/*
 * Joins items as a sentence writes them, and quotes each item first when asked.
 */
#include "platform/text/Listing.h"

namespace platform {

std::string listed(const std::vector<std::string>& items) {
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            text += i + 1 == items.size() ? " and " : ", ";
        text += items[i];
    }
    return text;
}

std::string listedInQuotes(const std::vector<std::string>& items) {
    std::vector<std::string> quoted;
    quoted.reserve(items.size());
    for (const std::string& item : items)
        quoted.push_back("\"" + item + "\"");
    return listed(quoted);
}

} // namespace platform
