#include "widgets/IniFile.h"

#include "framework/Exceptions.h"
#include "framework/Messages.h"
#include "platform/Profile.h"
#include "text/Cp1252.h"

std::string TIniFile::ReadString(const std::string &section, const std::string &key, const std::string &def) const
{
    return platform::GetPrivateProfileString(section, key, def, FPath);
}

std::vector<std::string> TIniFile::ReadSection(const std::string &section) const
{
    return platform::GetPrivateProfileKeys(section, FPath);
}

void TIniFile::WriteString(const std::string &section, const std::string &key, const std::string &value)
{
    if (!platform::WritePrivateProfileString(section, key, value, FPath))
        writeError();
}

void TIniFile::DeleteKey(const std::string &section, const std::string &key)
{
    if (!platform::WritePrivateProfileString(section, key, std::nullopt, FPath))
        writeError();
}

void TIniFile::EraseSection(const std::string &section)
{
    if (!platform::WritePrivateProfileString(section, std::nullopt, std::nullopt, FPath))
        writeError();
}

void TIniFile::writeError() const
{
    throw EIniFileException(FormatMessage(Messages().iniFileWriteError, {cp1252::fromUtf8(FPath)}));
}
