// TIniFile: one profile (INI) file, read and written through the platform's
// profile functions, each call a pass of its own over the file.  Names and
// values are Windows-1252; the path is one of this file system (UTF-8).
//
// Between BeginUpdate and UpdateFile the calls work on a copy in memory, and
// UpdateFile puts it in the file's place at once: a pass that writes several
// keys, killed or failing half way, leaves the file as it was.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {
class Profile;
}

class TIniFile {
public:
    explicit TIniFile(std::string path);
    // Changes not yet put in the file by UpdateFile are dropped.
    ~TIniFile();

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

    // Reads the file once; later calls read and change that copy only.
    void BeginUpdate();
    // Writes the copy's changes in one replacement of the file and ends the
    // update.  EIniFileException when the file cannot be written; the file
    // is then unchanged.
    void UpdateFile();

private:
    std::string FPath;
    std::unique_ptr<platform::Profile> FUpdate;

    void write(const std::string &section, const std::optional<std::string> &key,
               const std::optional<std::string> &value);

    [[noreturn]] void writeError() const;
};
