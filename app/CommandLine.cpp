/*
 * Splits the arguments in one pass: options count only before "--", and every other argument joins
 * the parameters in order.
 */
#include "app/CommandLine.h"

namespace quillan {

CommandLine readCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    bool options = true;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (options && argument == "--") {
            options = false;
            continue;
        }
        // A final "--program-dir" with no folder after it becomes a parameter.
        if (options && argument == "--program-dir" && i + 1 < arguments.size()) {
            line.programFolder = arguments[++i];
            continue;
        }
        line.parameters.push_back(argument);
    }
    return line;
}

} // namespace quillan
