// File names as callers write them, mapped onto this machine's file system.
#pragma once

#include <string>

namespace mt {

// name is Windows-1252.  '\' and '/' both separate folders; a part that does
// not exist as written is matched, among its folder's entries, without regard
// to ASCII letter case (the first match in name order wins).  Answers the
// UTF-8 path; parts that match nothing stay as written.
std::string resolvePath(const std::string &name);

} // namespace mt
