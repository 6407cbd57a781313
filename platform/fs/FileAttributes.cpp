#include "platform/fs/FileAttributes.h"

#include "platform/fs/KeptMark.h"

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <sys/xattr.h>
#include <vector>

namespace platform {

namespace {

constexpr std::string_view AccessList = "system.posix_acl_access";

// The attributes that say who may use the file or hold a person's notes: the security
// namespace (a label the system gives every new file itself) and the trusted one (the
// superuser's) are the system's to set.
bool carried(std::string_view name) {
    return name == AccessList || (name.rfind("user.", 0) == 0 && name != KeptMarkAttribute);
}

bool keepsNoAttributes(int error) {
    return error == ENOTSUP || error == ENOSYS;
}

// Asks for a list or a value of unknown size: its size, then as many bytes, again should it
// have grown between the two.
template <class Call>
std::optional<std::string> sizedRead(Call call) {
    for (;;) {
        const ssize_t size = call(nullptr, 0);
        if (size < 0)
            return std::nullopt;
        std::string bytes(static_cast<size_t>(size), '\0');
        const ssize_t got = call(bytes.data(), bytes.size());
        if (got >= 0) {
            bytes.resize(static_cast<size_t>(got));
            return bytes;
        }
        if (errno != ERANGE)
            return std::nullopt;
    }
}

// The names of the file's attributes; nullopt with errno set when they cannot be listed.
std::optional<std::vector<std::string>> attributeNames(int fd) {
    const auto list =
        sizedRead([fd](char* into, size_t size) { return flistxattr(fd, into, size); });
    if (!list)
        return std::nullopt;
    std::vector<std::string> names;
    for (size_t start = 0; start < list->size();) {
        const size_t end = list->find('\0', start);
        names.push_back(list->substr(start, end - start));
        start = end == std::string::npos ? list->size() : end + 1;
    }
    return names;
}

// Gives `to` the attribute `name` of `from`; 0, or the errno of the failure (ENODATA when
// `from` lost it in the meantime).
int copyAttribute(int from, int to, const std::string& name) {
    const auto value = sizedRead([from, &name](char* into, size_t size) {
        return fgetxattr(from, name.c_str(), into, size);
    });
    if (!value)
        return errno;
    return fsetxattr(to, name.c_str(), value->data(), value->size(), 0) == 0 ? 0 : errno;
}

} // namespace

int copyAccessAndAttributes(int from, int to) {
    const auto names = attributeNames(from);
    if (!names)
        return keepsNoAttributes(errno) ? 0 : errno;
    bool accessList = false;
    for (const std::string& name : *names) {
        if (!carried(name))
            continue;
        const int error = copyAttribute(from, to, name);
        if (error != 0 && error != ENODATA)
            return error;
        accessList = accessList || (error == 0 && name == AccessList);
    }
    if (!accessList && fremovexattr(to, AccessList.data()) != 0 && errno != ENODATA &&
        !keepsNoAttributes(errno))
        return errno;
    return 0;
}

} // namespace platform
