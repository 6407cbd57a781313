#pragma once

#include <string>

namespace platform {

// The name the current user is known by on the network: the account's login name, else
// $USER; empty when neither is known.
std::string networkUserName();

// The login name of the user with this number, or "user NUMBER" where the system knows none.
std::string userNameOf(unsigned user);

} // namespace platform
