/*
 * Reads a settings file once into an INI object kept in Data. Names and values are converted from
 * Windows-1252 to UTF-8 on the way in and back on the way out. Get and Keys read that in-memory
 * copy, and Set changes it and marks it changed. Save turns the copy back into text and hands it
 * to ReplaceFile only when the text differs from the bytes read. The free functions build a fresh
 * Profile for each call, so each write reads the file anew and replaces it whole. A file that is
 * there but could not be read or parsed makes Save refuse, so its content is not overwritten.
 */
#include "platform/Profile.h"

#include "platform/ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Texts are converted here, at the edge; the library keeps bytes as they are.
#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <algorithm>
#include <cerrno>

#include "text/Cp1252.h"

namespace platform {
namespace {

// The bytes of a regular file; nullopt when it is missing or cannot be read.
std::optional<std::string> readAll(const std::string &file)
{
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<std::string> bytes;
    struct stat st {};
    // Only a regular file is read; a folder or other kind leaves bytes empty, and the constructor
    // then marks it unreadable because it exists.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        bytes.emplace();
        char chunk[8192];
        for (;;) {
            ssize_t n = ::read(fd, chunk, sizeof chunk);
            // A read cut short by a signal is retried; a real error drops what was read so far,
            // and zero bytes ends the loop at end of file.
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                bytes.reset();
            if (n <= 0)
                break;
            bytes->append(chunk, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    return bytes;
}

// Names go into the library as UTF-8 because the loaded text was converted to UTF-8 too.
std::string utf8(const std::string &text) { return cp1252::toUtf8(text); }

} // namespace

struct Profile::Data {
    std::string file;
    CSimpleIniA ini;
    // Kept so that Text can give back the file unchanged and Save can skip writing identical
    // bytes.
    std::optional<std::string> bytes; // as read; nullopt: missing or unreadable
    bool unreadable = false;          // there, but not read
    bool changed = false;
};

Profile::Profile(std::string file) : FData(std::make_unique<Data>())
{
    FData->file = std::move(file);
    // Repeated keys are kept as separate entries rather than merged, so a key given twice survives
    // a rewrite; GetValue then returns the first.
    FData->ini.SetMultiKey(true);
    FData->ini.SetUnicode(true);
    FData->bytes = readAll(FData->file);
    if (!FData->bytes) {
        // A missing file is an empty profile that Save may create; one that exists but gave no
        // bytes blocks Save.
        FData->unreadable = ::access(FData->file.c_str(), F_OK) == 0;
        return;
    }
    // Valid UTF-8 is taken as it is; anything else is read as Windows-1252 and converted whole.
    std::string text = cp1252::isUtf8(*FData->bytes) ? *FData->bytes : cp1252::toUtf8(*FData->bytes);
    // A parse failure empties the object and blocks Save, so a half-loaded copy is never written
    // back.
    if (FData->ini.LoadData(text) < 0) {
        FData->ini.Reset();
        FData->unreadable = true;
    }
}

Profile::~Profile() = default;

std::string Profile::Get(const std::string &section, const std::string &key, const std::string &def) const
{
    // The default of nullptr tells a missing key apart from an empty value.
    const char *value = FData->ini.GetValue(utf8(section).c_str(), utf8(key).c_str(), nullptr);
    if (!value)
        return def;
    std::string text = cp1252::fromUtf8(value);
    // The cut comes after conversion, so the limit counts Windows-1252 characters: a
    // 3000-character value comes back as 2047.
    if (text.size() > kProfileValueLimit)
        text.resize(kProfileValueLimit);
    return text;
}

std::vector<std::string> Profile::Keys(const std::string &section) const
{
    std::vector<std::string> keys;
    CSimpleIniA::TNamesDepend entries;
    if (!FData->ini.GetAllKeys(utf8(section).c_str(), entries))
        return keys;
    // GetAllKeys gives no useful order; sorting by load order restores the order of the file.
    entries.sort(CSimpleIniA::Entry::LoadOrder());
    for (const auto &entry : entries) {
        std::string key = cp1252::fromUtf8(entry.pItem);
        // With repeated keys kept, a name can appear more than once; names are compared
        // case-folded, and the first spelling wins, so "Pfad" then "PFAD" gives just "Pfad".
        const bool seen = std::any_of(keys.begin(), keys.end(),
                                      [&](const std::string &k) { return cp1252::equalFolded(k, key); });
        if (!seen)
            keys.push_back(key);
    }
    return keys;
}

bool Profile::Set(const std::string &section, const std::optional<std::string> &key,
                  const std::optional<std::string> &value)
{
    const std::string name = utf8(section);
    // A missing value deletes the key; a missing key passes nullptr to Delete, which removes the
    // whole section.
    if (!key || !value) {
        // Removing what is not there changes nothing.
        if (FData->ini.Delete(name.c_str(), key ? utf8(*key).c_str() : nullptr))
            FData->changed = true;
        return true;
    }
    // The final true replaces an existing key instead of adding a second entry, which repeated
    // keys would otherwise allow.
    if (FData->ini.SetValue(name.c_str(), utf8(*key).c_str(), utf8(*value).c_str(), nullptr, true) < 0)
        return false;
    FData->changed = true;
    return true;
}

std::optional<std::string> Profile::Text() const
{
    // With no change, the file's own bytes are returned, and an empty string when it was missing.
    if (!FData->changed)
        return FData->bytes.value_or("");
    FData->ini.SetSpaces(false); // key=value, as the settings files have always been written
    std::string bytes;
    if (FData->ini.Save(bytes) < 0)
        return std::nullopt;
    return bytes;
}

bool Profile::Save()
{
    // Checked before anything else, so even an unchanged unreadable file reports false.
    if (FData->unreadable)
        return false; // writing would lose what the file holds
    if (!FData->changed)
        return true;
    const std::optional<std::string> bytes = Text();
    if (!bytes)
        return false;
    // The same bytes again: the file stays as it is.
    if (FData->bytes == bytes)
        return true;
    if (!ReplaceFile(FData->file, *bytes))
        return false;
    // The saved bytes become the new reference, so a second Save with no further change writes
    // nothing.
    FData->bytes = bytes;
    FData->changed = false;
    return true;
}

std::string GetPrivateProfileString(const std::string &section, const std::string &key,
                                    const std::string &def, const std::string &file)
{
    return Profile(file).Get(section, key, def);
}

std::vector<std::string> GetPrivateProfileKeys(const std::string &section, const std::string &file)
{
    return Profile(file).Keys(section);
}

bool WritePrivateProfileString(const std::string &section, const std::optional<std::string> &key,
                               const std::optional<std::string> &value, const std::string &file)
{
    Profile profile(file);
    // Save runs only when Set succeeded.
    return profile.Set(section, key, value) && profile.Save();
}

} // namespace platform
