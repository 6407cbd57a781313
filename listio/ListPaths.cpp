/*
 * Path helpers that split a name at its last '/' or '\\' and compare extensions in upper case.
 */
#include "listio/ListPaths.h"

#include "core/Convert.h"
#include "platform/text/Listing.h"

namespace quillan {

std::string upperExtensionOf(const std::string& path) {
    std::string name = fileNameOf(path);
    // Searching the file name, not the whole path, keeps a dot in a folder name from counting. For
    // example, "a.b\\LIST" gives "", and "list.dbf" gives ".DBF", dot included.
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : upperAscii(name.substr(dot));
}

bool isDbaseMemoFile(const std::string& path) {
    return upperExtensionOf(path) == ".DBT";
}

std::string fileNameOf(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string quotedNames(const std::vector<std::string>& names) {
    return platform::listedInQuotes(names);
}

} // namespace quillan
