#pragma once

#include <string>
#include <vector>

namespace quillan {

// The command line as the program reads it: "--program-dir DIR" points it at another program
// folder (a portable copy or a test's scratch folder), "--" ends the options, and everything
// else is the program's own parameters (the list, "DUZIZ" or "NOSTOP", the table), in order.
struct CommandLine {
    std::string programFolder;
    std::vector<std::string> parameters;
};

// `arguments` without the program's own name. After "--" nothing is an option, so that a
// list whose name begins with "--" can be sorted.
CommandLine readCommandLine(const std::vector<std::string>& arguments);

} // namespace quillan
