// File names as callers write them, mapped onto this machine's file system.
#pragma once

#include <string>

namespace mt {

// name is Windows-1252.  '\' and '/' both separate folders.  Each part is
// matched among its folder's entries without regard to letter case, and of
// several entries that differ in case only the first in byte order of their
// names is taken, whichever of them the name spells: every spelling reaches
// the same file.  "." and ".." stay as written; from the first part that
// matches nothing on, the parts stay as written (a file still to be made).
// Answers the UTF-8 path.
std::string resolvePath(const std::string &name);

} // namespace mt
