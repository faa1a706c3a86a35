// Where the program keeps the person's files, in one of two forms.
//
// Portable: the executable's folder holds vexal.ini.  It is a folder with the
// program and its files: vexal.ini and Form.ini beside the executable, the
// tables named relative to the current folder, Liesdas.txt beside the
// executable.  Nothing is made or moved.
//
// Installed: anywhere else (/usr/bin, where no one may write).  The settings
// live in the user's configuration folder (~/.config/quorvel/), the tables
// and Liesdas.txt in the user's data folder (~/.local/share/quorvel/, with
// its Data/), which becomes the current folder so that the relative table
// names keep their meaning.  The folders follow XDG_CONFIG_HOME and
// XDG_DATA_HOME when these name absolute folders, and are absolute paths with
// the home folder's bytes as they are.  A data folder made new at this start
// is filled from the sample data installed with the program (share/quorvel/
// beside the executable's bin/); a later start makes only what is missing of
// the design's files (the two tables, vexal.ini without the sample's own area
// code, Liesdas.txt), so that an optional file the person deleted stays
// deleted.  What is there, the person's own, is never overwritten.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Qt's application name, with no organisation: it names the user's folders.
inline constexpr char kProgramName[] = "quorvel";

// Gives Qt the program's names, so that its configuration and data folders
// are the program's.  Before ProgramFolders.
void SetProgramNames();

struct TProgramFolders {
    bool Installed = false;
    // vexal.ini and Form.ini; ends with "/".
    std::string Settings;
    // The folder the tables are named relative to, ending with "/"; empty in
    // the portable form, which keeps the current folder it was started in.
    std::string Data;
    // Liesdas.txt's folder; ends with "/".
    std::string ReadMe;
    // The sample data installed with the program, ending with "/"; empty in
    // the portable form.
    std::string Samples;
};

// The form and the folders for a program in executableFolder (ending with
// "/"): portable when vexal.ini is there.  Looks, and changes nothing.
TProgramFolders ProgramFolders(const std::string &executableFolder);

// Readies the folders: in the installed form makes the user's folders, fills
// in from the samples each file that is missing there as above (each whole
// or not at all; a sample that is not installed is passed over, a file
// another start made meanwhile is taken) and makes the data folder, where it
// exists, the current one, also when it takes no files.  The portable form needs nothing.  Returns one
// German line (UTF-8) for each folder that cannot be made or written and each
// file that cannot be made; none when all went well.
std::vector<std::string> PrepareFolders(const TProgramFolders &folders);

} // namespace platform
