// Where the running program lives: the folder its settings files sit in.
#pragma once

#include <string>

namespace platform {

// The folder of the running executable, ending with "/" (UTF-8).  Falls back
// to the current folder, "./", when the system does not say.
std::string ExecutableFolder();

} // namespace platform
