// Starting another program with a file, as the desktop's shell does.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace platform {

// How long the desktop's opener is waited for.  It ends at once as a rule,
// telling by its exit status whether it found a program for the file; an
// opener still running after this long runs that program itself.
inline constexpr std::chrono::milliseconds kOpenerWait{3000};

// The shell that runs the opener as a job of its own.
inline constexpr const char *kShell = "/bin/sh";

// Told once whether the program was started.
using TShellStarted = std::function<void(bool started)>;

// Starts program with parameter in folder (UTF-8) and returns at once; the
// event loop of the calling thread (a QCoreApplication must exist) later
// tells started whether it was started.  Two program names of the desktop
// the read-me command names stand for what this desktop has: "notepad.exe"
// for its default opener of the file (xdg-open, given the file's whole path),
// "wordpad.exe" for the first of the usual text editors found on the search
// path.  Any other name is started as it is.  The opener is watched for up to
// openerWait while the event loop runs on: it started the file's program when
// it ends with status 0 or is still running then; any other end is a failure,
// and so is a shell that cannot be started.  Other programs are not waited
// for: started is success.
void ShellOpen(const std::string &program, const std::string &parameter, const std::string &folder,
               TShellStarted started, std::chrono::milliseconds openerWait = kOpenerWait,
               const char *shell = kShell);

} // namespace platform
