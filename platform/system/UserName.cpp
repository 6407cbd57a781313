/*
 * Finds user names in the system's account database, falling back on the USER environment variable
 * for the current user and on the number for any other user.
 */
#include "platform/system/UserName.h"

#include <cstdlib>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace platform {

std::string networkUserName() {
    if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_name)
        return entry->pw_name;
    const char* user = std::getenv("USER");
    return user ? user : "";
}

std::string userNameOf(unsigned user) {
    if (const passwd* entry = ::getpwuid(user); entry && entry->pw_name)
        return entry->pw_name;
    // A number with no account, such as 1234, gives "user 1234".
    return "user " + std::to_string(user);
}

} // namespace platform
