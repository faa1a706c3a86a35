#include "platform/Folders.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QString>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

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

std::string UserFolder(QStandardPaths::StandardLocation location)
{
    return WithSlash(QStandardPaths::writableLocation(location).toStdString());
}

// What the first start makes from the samples, and in which folder: the
// settings file among the settings, the rest in the data folder.
struct TSample {
    const char *name;
    std::string TProgramFolders::*folder;
};
const TSample kSamples[] = {
    {"vexal.ini", &TProgramFolders::Settings},
    {"Liesdas.txt", &TProgramFolders::Data},
    {"Data/Telefon.mti", &TProgramFolders::Data},
    {"Data/tarife.mti", &TProgramFolders::Data},
    {"Data/takte.mti", &TProgramFolders::Data},
    {"Data/vorwahlen.mti", &TProgramFolders::Data},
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

// Makes target from sample when target is missing and the sample installed;
// false when that failed.
bool FillIn(const std::string &sample, const std::string &target)
{
    std::error_code error;
    if (fs::exists(fs::symlink_status(target, error)) || !fs::is_regular_file(sample, error))
        return true;
    std::ifstream in(sample, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return in && !in.bad() && CreateNewFile(target, bytes.str());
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
    folders.Settings = UserFolder(QStandardPaths::AppConfigLocation);
    folders.Data = UserFolder(QStandardPaths::AppDataLocation);
    folders.ReadMe = folders.Data;
    folders.Samples = WithSlash((fs::path(folder) / ".." / "share" / kProgramName).lexically_normal().string());
    return folders;
}

std::vector<std::string> PrepareFolders(const TProgramFolders &folders)
{
    std::vector<std::string> problems;
    if (!folders.Installed)
        return problems;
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
        if (!usable[WithSlash(fs::path(target).parent_path().string())])
            continue;
        if (!FillIn(folders.Samples + sample.name, target))
            problems.push_back("Die Datei „" + target + "“ kann nicht aus „" + folders.Samples + sample.name +
                               "“ angelegt werden.");
    }
    std::error_code error;
    if (usable[folders.Data]) {
        fs::current_path(folders.Data, error);
        if (error)
            problems.push_back("Der Ordner „" + folders.Data + "“ kann nicht der aktuelle Ordner werden.");
    }
    return problems;
}

} // namespace platform
