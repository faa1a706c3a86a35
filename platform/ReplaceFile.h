// Putting a whole file in place at once: the settings files and the files a
// user saves are written this way, so that a crash, a power cut or a full
// disk leaves the old file or the new one, never half of one.
#pragma once

#include <functional>
#include <string>

namespace platform {

// Writes bytes to a temporary file beside file (a path of this file system,
// UTF-8), flushes it to disk, renames it over file and flushes the folder,
// so that the new name survives a power cut too.  A symbolic link at file is
// followed: its target gets the new bytes and the link stays.  The file keeps
// the mode the old one had; a new one gets what the person's umask allows.
// False, with file unchanged and no temporary file left, when any step up to
// the rename fails; false too when the folder cannot be flushed after it (the
// new bytes then stand in the file but may not survive a power cut).
bool ReplaceFile(const std::string &file, const std::string &bytes);

// The same for a file that must not be there yet: the complete file appears
// under its name in one step, and never over anything that stands there
// (a symbolic link included).  False, with nothing changed and no temporary
// file left, when something has that name or any step fails.
bool CreateNewFile(const std::string &file, const std::string &bytes);

// What the two writes call to put a file's or a folder's content on disk:
// ::fsync unless something else is set.  Tests put a watcher in its place to
// see what is flushed in which order.  Returns the one it replaces; an empty
// function stands for ::fsync.
using TSyncFunction = std::function<int(int fd)>;
TSyncFunction SetSyncFunction(TSyncFunction sync);

} // namespace platform
