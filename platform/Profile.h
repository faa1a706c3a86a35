// The profile (INI) file functions the program's settings files go through:
// sections in square brackets, key=value lines below them.  They keep the
// rules the settings rely on: section and key names are compared without
// regard to letter case, blanks around names and values do not count, keys
// come in the order they stand in the file, and a value is read up to 2047
// characters.
//
// Names and values are Windows-1252; the file is UTF-8 (a file that is not
// valid UTF-8 is read as Windows-1252, so older files still load).  Every
// write replaces the file as a whole (a temporary file beside it, flushed to
// disk, then renamed over it), so a crash leaves the old file or the new one,
// never half of one.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The most characters a value is read with.
inline constexpr size_t kProfileValueLimit = 2047;

// The value of key in section, cut to kProfileValueLimit characters; def when
// the file, the section or the key is missing.  With a key given twice, the
// first counts.  file is a path of this file system (UTF-8).
std::string GetPrivateProfileString(const std::string &section, const std::string &key,
                                    const std::string &def, const std::string &file);

// The keys of section, each once, in the order they first stand in the file;
// empty when the file or the section is missing.
std::vector<std::string> GetPrivateProfileKeys(const std::string &section, const std::string &file);

// Several changes to one file, made in memory and written in one
// replacement: a settings pass that writes many keys leaves the file as it
// was or with all of them, never with some.
class Profile {
public:
    // Reads file (UTF-8 path); a missing file reads as empty.
    explicit Profile(std::string file);
    ~Profile();
    Profile(const Profile &) = delete;
    Profile &operator=(const Profile &) = delete;

    // As GetPrivateProfileString and GetPrivateProfileKeys, over the
    // changes made so far.
    std::string Get(const std::string &section, const std::string &key, const std::string &def) const;
    std::vector<std::string> Keys(const std::string &section) const;
    // As WritePrivateProfileString, in memory.  False when the value cannot
    // be taken.
    bool Set(const std::string &section, const std::optional<std::string> &key,
             const std::optional<std::string> &value);
    // The file's bytes with the changes made so far, as Save writes them
    // (the file's own when nothing changed); none when the changes cannot be
    // put into text.
    std::optional<std::string> Text() const;
    // Puts the changes in the file's place.  True, without touching the
    // file, when nothing changed; false when the file cannot be written or
    // is there but could not be read (it is then unchanged).
    bool Save();

private:
    struct Data;
    std::unique_ptr<Data> FData;
};

// Writes value under key in section, making the file and section when they
// are missing.  Without a value the key is removed; without a key the whole
// section.  False when the file cannot be written (it is then unchanged).
bool WritePrivateProfileString(const std::string &section, const std::optional<std::string> &key,
                               const std::optional<std::string> &value, const std::string &file);

} // namespace platform
