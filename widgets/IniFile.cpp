/*
 * Sends every read and write either straight to the platform profile functions on the path or,
 * after BeginUpdate, to a platform::Profile copy held in FUpdate until UpdateFile saves and drops
 * it. All writes go through write, which turns a failed call into EIniFileException.
 */
#include "widgets/IniFile.h"

#include "framework/Exceptions.h"
#include "framework/Messages.h"
#include "platform/Profile.h"
#include "text/Cp1252.h"

TIniFile::TIniFile(std::string path) : FPath(std::move(path)) {}

TIniFile::~TIniFile() = default;

std::string TIniFile::ReadString(const std::string &section, const std::string &key, const std::string &def) const
{
    if (FUpdate)
        return FUpdate->Get(section, key, def);
    return platform::GetPrivateProfileString(section, key, def, FPath);
}

std::vector<std::string> TIniFile::ReadSection(const std::string &section) const
{
    if (FUpdate)
        return FUpdate->Keys(section);
    return platform::GetPrivateProfileKeys(section, FPath);
}

void TIniFile::WriteString(const std::string &section, const std::string &key, const std::string &value)
{
    write(section, key, value);
}

// DeleteKey passes no value, and EraseSection passes neither a key nor a value.
void TIniFile::DeleteKey(const std::string &section, const std::string &key) { write(section, key, std::nullopt); }

void TIniFile::EraseSection(const std::string &section) { write(section, std::nullopt, std::nullopt); }

void TIniFile::BeginUpdate()
{
    // A repeated BeginUpdate keeps the existing copy and its pending changes.
    if (!FUpdate)
        FUpdate = std::make_unique<platform::Profile>(FPath);
}

void TIniFile::UpdateFile()
{
    if (!FUpdate)
        return;
    const bool written = FUpdate->Save();
    // The copy is dropped before the error is raised, so after a failed save the update has ended
    // and later calls go to the file directly.
    FUpdate.reset();
    if (!written)
        writeError();
}

void TIniFile::write(const std::string &section, const std::optional<std::string> &key,
                     const std::optional<std::string> &value)
{
    const bool done = FUpdate ? FUpdate->Set(section, key, value)
                              : platform::WritePrivateProfileString(section, key, value, FPath);
    if (!done)
        writeError();
}

void TIniFile::writeError() const
{
    throw EIniFileException(FormatMessage(Messages().iniFileWriteError, {cp1252::fromUtf8(FPath)}));
}
