// Putting a whole file in place at once: the settings files and the files a
// user saves are written this way, so that a crash or a full disk leaves the
// old file or the new one, never half of one.
#pragma once

#include <string>

namespace platform {

// Writes bytes to a temporary file beside file (a path of this file system,
// UTF-8), flushes it to disk and renames it over file.  False, with file
// unchanged and no temporary file left, when any step fails.
bool ReplaceFile(const std::string &file, const std::string &bytes);

// The same for a file that must not be there yet: the complete file appears
// under its name in one step, and never over anything that stands there.
// False, with nothing changed and no temporary file left, when something has
// that name or any step fails.
bool CreateNewFile(const std::string &file, const std::string &bytes);

} // namespace platform
