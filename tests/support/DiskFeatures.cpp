/*
 * Each probe tries one operation on scratch files in the folder, removes them, and reports whether
 * the kernel accepted it, so tests can leave out what the disk refuses.
 */
#include "tests/support/DiskFeatures.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace quillan::test {

bool diskHasHardLinks(const std::string& folder) {
    const std::string probe = folder + "/.hard-link-probe", second = probe + "-2";
    const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0)
        close(fd);
    // The link is tried even if the probe could not be made; it then fails and the answer is no.
    const bool linked = link(probe.c_str(), second.c_str()) == 0;
    unlink(second.c_str());
    unlink(probe.c_str());
    return linked;
}

bool diskHasExtendedAttributes(const std::string& folder) {
    const std::string probe = folder + "/.attribute-probe";
    const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const bool taken = fd >= 0 && fsetxattr(fd, "user.probe", "1", 1, 0) == 0;
    if (fd >= 0)
        close(fd);
    unlink(probe.c_str());
    return taken;
}

bool diskHasExchange(const std::string& folder) {
    const std::string a = folder + "/.exchange-probe-a", b = folder + "/.exchange-probe-b";
    for (const std::string& name : {a, b})
        if (const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600); fd >= 0)
            close(fd);
    // Both names are made first, since an exchange needs two existing files.
    const bool exchanged =
        renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
    unlink(a.c_str());
    unlink(b.c_str());
    return exchanged;
}

bool diskHasUnnamedFiles(const std::string& folder) {
    // O_TMPFILE opens the folder itself for a file with no name, so nothing is left to unlink.
    const int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0)
        close(fd);
    return fd >= 0;
}

} // namespace quillan::test
