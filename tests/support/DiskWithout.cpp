// disk-without WHAT COMMAND [ARGUMENT...]
//
// Runs a command (a test program) as if every disk lacked what some disks a mailer uses do:
// the system refuses it to the command and to every program it starts, with the error the
// kernel gives on such a disk. WHAT is one of
//   hard-links               link() and linkat() fail with EPERM, as on FAT and exFAT
//   extended-attributes      every *xattr call fails with EOPNOTSUPP, as on FAT
//   unnamed-temporary-files  open(O_TMPFILE) fails with EISDIR, as on a kernel older than
//                            3.11 (a file system without them gives EOPNOTSUPP)
//   stick                    all three, as a FAT or exFAT stick or a network share refuses
//                            them (EOPNOTSUPP for the temporary files), and a rename with
//                            flags (renameat2 RENAME_EXCHANGE or RENAME_NOREPLACE) fails
//                            with EINVAL, as on exFAT through FUSE and some network shares
// The refusal is a seccomp filter, which holds for the superuser and any other user alike,
// whatever file system the command's files are on, and which no sanitizer's interposition
// of library calls can miss.
//
// Without extended attributes, the program keeps its marks as records in the user's state
// folder and notices in a folder shared by every user. The command gets both in a folder made
// for the run in the system's temporary folder, open to every user as /var/tmp is, and removed
// when the command ends: the steps a test runs as another user reach it there, wherever the
// build tree is (a checkout in a folder of mode 700, such as root's home, is closed to them),
// and no run sees what another left.

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

#if defined(__x86_64__)
constexpr unsigned ThisArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned ThisArchitecture = AUDIT_ARCH_AARCH64;
#else
#error "disk-without knows the system calls of x86-64 and AArch64 only"
#endif

// The open flag that asks for an unnamed file (O_TMPFILE is it with O_DIRECTORY).
constexpr unsigned UnnamedFlag = 020000000;
// RENAME_NOREPLACE, RENAME_EXCHANGE and RENAME_WHITEOUT.
constexpr unsigned RenameFlags = 7;

struct Refusals {
    int links = 0;       // errno for link and linkat, 0 to allow them
    int xattrs = 0;      // errno for the extended-attribute calls
    int tmpfile = 0;     // errno for an open with O_TMPFILE
    int renameFlags = 0; // errno for renameat2 with any flag
};

bool refusalsOf(const std::string& what, Refusals& r) {
    if (what == "hard-links")
        r.links = EPERM;
    else if (what == "extended-attributes")
        r.xattrs = EOPNOTSUPP;
    else if (what == "unnamed-temporary-files")
        r.tmpfile = EISDIR;
    else if (what == "stick")
        r = {EPERM, EOPNOTSUPP, EOPNOTSUPP, EINVAL};
    else
        return false;
    return true;
}

class Filter {
public:
    void load(unsigned offset) { code_.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offset)); }
    // Refuses the system call `nr` with `error`; the syscall number must be loaded.
    void refuse(long nr, int error) {
        if (error == 0)
            return;
        code_.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(nr), 0, 1));
        code_.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | unsigned(error)));
    }
    // Refuses `nr` with `error` when argument `arg` has any of `bits`; the syscall number
    // must be loaded, and is loaded again after.
    void refuseWithBits(long nr, int arg, unsigned bits, int error) {
        if (error == 0)
            return;
        code_.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(nr), 0, 4));
        load(offsetof(seccomp_data, args) + 8 * static_cast<unsigned>(arg));
        code_.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, bits, 0, 1));
        code_.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | unsigned(error)));
        load(offsetof(seccomp_data, nr));
    }
    void allowOtherArchitectures() {
        load(offsetof(seccomp_data, arch));
        code_.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, ThisArchitecture, 1, 0));
        code_.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
        load(offsetof(seccomp_data, nr));
    }
    bool install() {
        code_.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
        sock_fprog program{static_cast<unsigned short>(code_.size()), code_.data()};
        return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
               prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
    }

private:
    std::vector<sock_filter> code_;
};

void addRefusals(Filter& f, const Refusals& r) {
#ifdef __NR_link
    f.refuse(__NR_link, r.links);
#endif
    f.refuse(__NR_linkat, r.links);
    for (long nr : {__NR_setxattr, __NR_lsetxattr, __NR_fsetxattr, __NR_getxattr, __NR_lgetxattr,
                    __NR_fgetxattr, __NR_listxattr, __NR_llistxattr, __NR_flistxattr,
                    __NR_removexattr, __NR_lremovexattr, __NR_fremovexattr})
        f.refuse(nr, r.xattrs);
#ifdef __NR_setxattrat
    for (long nr : {__NR_setxattrat, __NR_getxattrat, __NR_listxattrat, __NR_removexattrat})
        f.refuse(nr, r.xattrs);
#endif
#ifdef __NR_open
    f.refuseWithBits(__NR_open, 1, UnnamedFlag, r.tmpfile);
#endif
    f.refuseWithBits(__NR_openat, 2, UnnamedFlag, r.tmpfile);
    // Its flags are behind a pointer, out of the filter's reach; its callers fall back.
    f.refuse(__NR_openat2, r.tmpfile != 0 ? ENOSYS : 0);
    f.refuseWithBits(__NR_renameat2, 4, RenameFlags, r.renameFlags);
}

// The folder of the run's records and notices: sticky and open to every user. "" when it
// cannot be made.
std::string makeStateFolder() {
    const char* temporary = std::getenv("TMPDIR");
    std::string folder =
        std::string(temporary && *temporary ? temporary : "/tmp") + "/quillan-disk-without-XXXXXX";
    if (!mkdtemp(folder.data()) || chmod(folder.c_str(), 01777) != 0)
        return {};
    return folder;
}

volatile pid_t command = 0;

// An interrupt or termination of the run goes to the command, whose end the run still waits
// for, so that the folder goes too.
void passOn(int signal) {
    if (command > 0)
        kill(command, signal);
}

// Runs the command under the filter, in a child of this process, and waits for its end.
int runFiltered(const Refusals& refusals, char** commandLine) {
    command = fork();
    if (command == 0) {
        Filter filter;
        filter.allowOtherArchitectures();
        addRefusals(filter, refusals);
        if (!filter.install()) {
            std::fprintf(stderr, "disk-without: the system refused the filter: %s\n",
                         std::strerror(errno));
            _exit(2);
        }
        execvp(commandLine[0], commandLine);
        std::fprintf(stderr, "disk-without: cannot run %s: %s\n", commandLine[0],
                     std::strerror(errno));
        _exit(2);
    }
    if (command < 0) {
        std::fprintf(stderr, "disk-without: cannot start %s: %s\n", commandLine[0],
                     std::strerror(errno));
        return 2;
    }
    int status = 0;
    while (waitpid(command, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

int main(int argc, char** argv) {
    Refusals refusals;
    if (argc < 3 || !refusalsOf(argv[1], refusals)) {
        std::fprintf(stderr, "usage: disk-without hard-links|extended-attributes|"
                             "unnamed-temporary-files|stick COMMAND [ARGUMENT...]\n");
        return 2;
    }
    const std::string state = makeStateFolder();
    if (state.empty()) {
        std::fprintf(stderr, "disk-without: cannot make a folder for the run: %s\n",
                     std::strerror(errno));
        return 2;
    }
    setenv("XDG_STATE_HOME", (state + "/state").c_str(), 1);
    setenv("QUILLAN_SHARED_STATE", state.c_str(), 1);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signal, passOn);
    const int status = runFiltered(refusals, argv + 2);
    std::error_code removing;
    std::filesystem::remove_all(state, removing);
    if (removing)
        std::fprintf(stderr, "disk-without: cannot remove %s: %s\n", state.c_str(),
                     removing.message().c_str());
    return status;
}
