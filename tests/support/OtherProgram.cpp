/*
 * Runs a test body in a forked child and returns to the parent only once the child is blocked
 * breaking a file lease this process holds, or has already ended; the parent then collects the
 * child's exit status with exitStatusOf.
 */
#include "tests/support/OtherProgram.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace quillan::test {

namespace {

// The kernel lists a lease that another process's opening is breaking as BREAKING.
bool aLeaseOfThisProcessIsBeingBroken() {
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fdinfo")) {
        std::ifstream info(fd.path());
        for (std::string line; std::getline(info, line);)
            if (line.rfind("lock:", 0) == 0 && line.find("LEASE") != std::string::npos &&
                line.find("BREAKING") != std::string::npos)
                return true;
    }
    return false;
}

bool hasEnded(pid_t child) {
    siginfo_t info{};
    // WNOWAIT leaves an ended child unreaped, so exitStatusOf can still collect its status.
    return waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == child;
}

} // namespace

pid_t startOtherProgram(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0)
        _exit(body());
    // A failed fork (-1) skips the polling and is returned as it is; otherwise the parent checks
    // once a millisecond.
    while (child > 0 && !aLeaseOfThisProcessIsBeingBroken() && !hasEnded(child))
        usleep(1000);
    return child;
}

pid_t startOtherProgramOpening(const std::string& path, int flags,
                               const std::function<int(int fd)>& then) {
    return startOtherProgram([&] { return then(open(path.c_str(), flags | O_CLOEXEC)); });
}

int exitStatusOf(pid_t child) {
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace quillan::test
