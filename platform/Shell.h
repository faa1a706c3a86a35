// Starting another program with a file, as the desktop's shell does.
#pragma once

#include <string>

namespace platform {

// Starts program with parameter in folder (UTF-8), without waiting for it;
// true when it was started.  Two program names of the desktop the read-me
// command names stand for what this desktop has: "notepad.exe" for its
// default opener of the file (xdg-open), "wordpad.exe" for the first of the
// usual text editors found on the search path.  Any other name is started as
// it is.
bool ShellOpen(const std::string &program, const std::string &parameter, const std::string &folder);

} // namespace platform
