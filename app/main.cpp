// Quillan: presorts a bulk mailing for the US Postal Service.

#include "app/AppContext.h"
#include "app/CommandLine.h"
#include "app/Program.h"
#include "app/RunMode.h"
#include "platform/Interruption.h"
#include "platform/qt/QtPlatform.h"

#include <csignal>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // A file-size limit must fail a write the way a full disk does (the write says so, the
    // temporary file goes, the list stays), not kill the program in the middle of it.
    std::signal(SIGXFSZ, SIG_IGN);
    const quillan::CommandLine line =
        quillan::readCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    // The program that started an unattended sort may stop it: the sort then ends at a safe
    // point and says so in its exit status. (A partner run catches them once its sort starts.)
    if (quillan::runModeOf(line.parameters) == quillan::RunMode::Unattended)
        platform::catchInterruptions();
    platform::ProgramPaths paths = platform::resolveProgramPaths(line.programFolder);
    int qtArgc = 1;
    platform::QtPlatform qt(qtArgc, argv, paths);
    quillan::AppContext ctx(qt.platform(), paths, line.parameters);
    quillan::Program program(ctx);
    return program.run();
}
