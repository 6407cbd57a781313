#pragma once

#include <string>
#include <vector>

namespace platform {

// Items as a sentence lists them: "a", "a and b", "a, b and c"; "" for none.
std::string listed(const std::vector<std::string>& items);

// The same, each item in double quotes: "\"a\", \"b\" and \"c\"".
std::string listedInQuotes(const std::vector<std::string>& items);

} // namespace platform
