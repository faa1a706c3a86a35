#include "platform/Folders.h"

#include <QCoreApplication>
#include <QString>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

#include "platform/Profile.h"
#include "platform/ReplaceFile.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

std::string WithSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

// The person's home folder, its bytes as the system has them (a name that
// is not UTF-8 stays the same name).
std::string HomeFolder()
{
    if (const char *home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd *entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return ".";
}

// The program's folder below the XDG base folder named by variable, or below
// its default in the home folder.  A relative value is no base folder, as the
// XDG standard says, and passed over; the result is absolute, so that it
// keeps its meaning when the data folder becomes the current one.
std::string UserFolder(const char *variable, const char *inHome)
{
    const char *value = std::getenv(variable);
    const fs::path base = value && value[0] == '/' ? fs::path(value) : fs::path(HomeFolder()) / inHome;
    return WithSlash((fs::absolute(base) / kProgramName).lexically_normal().string());
}

// What a start makes from the samples when it is missing, and in which
// folder: the settings file among the settings, the rest in the data folder.
// The optional files (and the sample's own area code) only come with a data
// folder made new: a later start that misses them finds them deleted, and
// their absence means every company billed per started minute.
struct TSample {
    const char *name;
    std::string TProgramFolders::*folder;
    bool optional;
};
const TSample kSamples[] = {
    {"vexal.ini", &TProgramFolders::Settings, false},
    {"Liesdas.txt", &TProgramFolders::Data, false},
    {"Data/Telefon.mti", &TProgramFolders::Data, false},
    {"Data/tarife.mti", &TProgramFolders::Data, false},
    {"Data/takte.mti", &TProgramFolders::Data, true},
    {"Data/vorwahlen.mti", &TProgramFolders::Data, true},
};

// The folder is there, made if need be, and takes a new file.  Asked by
// writing one, since permissions alone do not tell (root may write anywhere,
// a full or read-only file system takes nothing).
bool UsableFolder(const std::string &folder)
{
    std::error_code error;
    fs::create_directories(folder, error);
    if (error || !fs::is_directory(folder, error))
        return false;
    std::string probe = folder + ".quorvel-XXXXXX";
    const int fd = ::mkstemp(probe.data());
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

std::string FolderLine(const std::string &folder, const std::string &purpose)
{
    return "Der Ordner „" + folder + "“ für " + purpose + " kann nicht angelegt oder nicht beschrieben werden.";
}

// The sample's bytes as the target gets them: vexal.ini keeps the sample's
// own area code only for a data folder made new.  None when unreadable.
std::optional<std::string> SampleBytes(const std::string &sample, bool withAreaCode)
{
    std::ifstream in(sample, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in || in.bad())
        return std::nullopt;
    if (withAreaCode || fs::path(sample).filename() != "vexal.ini")
        return bytes.str();
    Profile ini(sample);
    ini.Set("Anschluss", "Ortsnetz", std::nullopt);
    return ini.Text();
}

// Makes target from sample when target is missing and the sample installed;
// false when that failed.  A target that another start of the program made
// meanwhile is as good as one made here.
bool FillIn(const std::string &sample, const std::string &target, bool fresh)
{
    std::error_code error;
    const auto there = [&] { return fs::exists(fs::symlink_status(target, error)); };
    if (there() || !fs::is_regular_file(sample, error))
        return true;
    const std::optional<std::string> bytes = SampleBytes(sample, fresh);
    return (bytes && CreateNewFile(target, *bytes)) || there();
}

} // namespace

void SetProgramNames()
{
    QCoreApplication::setOrganizationName({});
    QCoreApplication::setApplicationName(QString::fromLatin1(kProgramName));
}

TProgramFolders ProgramFolders(const std::string &executableFolder)
{
    TProgramFolders folders;
    const std::string folder = WithSlash(executableFolder);
    std::error_code error;
    if (fs::exists(folder + "vexal.ini", error)) {
        folders.Settings = folder;
        folders.ReadMe = folder;
        return folders;
    }
    folders.Installed = true;
    folders.Settings = UserFolder("XDG_CONFIG_HOME", ".config");
    folders.Data = UserFolder("XDG_DATA_HOME", ".local/share");
    folders.ReadMe = folders.Data;
    folders.Samples = WithSlash((fs::path(folder) / ".." / "share" / kProgramName).lexically_normal().string());
    return folders;
}

std::vector<std::string> PrepareFolders(const TProgramFolders &folders)
{
    std::vector<std::string> problems;
    if (!folders.Installed)
        return problems;
    std::error_code error;
    const bool fresh = !fs::exists(fs::symlink_status(folders.Data, error));
    // Each folder that cannot take files is named once; its files are not
    // tried.
    std::map<std::string, bool> usable;
    const struct {
        std::string folder;
        const char *purpose;
    } needed[] = {
        {folders.Settings, "die Einstellungen (vexal.ini, Form.ini)"},
        {folders.Data, "die Tabellen und Liesdas.txt"},
        {folders.Data + "Data/", "die Tabellen"},
    };
    for (const auto &[folder, purpose] : needed) {
        // A folder inside one already named fails with it.
        const bool inFailed = folder != folders.Data && usable.count(folders.Data) && !usable[folders.Data];
        usable[folder] = !inFailed && UsableFolder(folder);
        if (!usable[folder] && !inFailed)
            problems.push_back(FolderLine(folder, purpose));
    }
    for (const TSample &sample : kSamples) {
        const std::string target = folders.*sample.folder + sample.name;
        if (!usable[WithSlash(fs::path(target).parent_path().string())] || (sample.optional && !fresh))
            continue;
        if (!FillIn(folders.Samples + sample.name, target, fresh))
            problems.push_back("Die Datei „" + target + "“ kann nicht aus „" + folders.Samples + sample.name +
                               "“ angelegt werden.");
    }
    // A data folder that takes no files still holds the person's tables,
    // read only.
    if (fs::is_directory(folders.Data, error)) {
        fs::current_path(folders.Data, error);
        if (error)
            problems.push_back("Der Ordner „" + folders.Data + "“ kann nicht der aktuelle Ordner werden.");
    }
    return problems;
}

} // namespace platform
