// TIniFile: one profile (INI) file, read and written through the platform's
// profile functions, each call a pass of its own over the file.  Names and
// values are Windows-1252; the path is one of this file system (UTF-8).
#pragma once

#include <string>
#include <utility>
#include <vector>

class TIniFile {
public:
    explicit TIniFile(std::string path) : FPath(std::move(path)) {}

    const std::string &FileName() const { return FPath; }

    // def when the file, the section or the key is missing.
    std::string ReadString(const std::string &section, const std::string &key, const std::string &def) const;
    // The keys of section in file order.
    std::vector<std::string> ReadSection(const std::string &section) const;

    // Each raises EIniFileException ("nach <path> kann nicht geschrieben
    // werden") when the file cannot be written; the file is then unchanged.
    void WriteString(const std::string &section, const std::string &key, const std::string &value);
    void DeleteKey(const std::string &section, const std::string &key);
    void EraseSection(const std::string &section);

private:
    std::string FPath;

    [[noreturn]] void writeError() const;
};
