// Arbitrary bytes as a settings (INI) file through the profile functions.
// Beside not crashing: every section named in the bytes reads its keys and
// values, and a key written into a section of its own reads back while every
// other section keeps its keys and values, as vexal.ini's sections of other
// owners rely on.  The file lives in one folder made once.
#include "platform/Profile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <strings.h>
#include <vector>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

struct Folder {
    std::filesystem::path path;
    Folder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-profile-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        path = pattern;
    }
    ~Folder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// The names between '[' and ']' at the start of a line, as candidates.
std::vector<std::string> sectionNames(const std::string &text)
{
    std::vector<std::string> names;
    size_t line = 0;
    while (line < text.size()) {
        const size_t end = text.find('\n', line);
        const std::string current = text.substr(line, end == std::string::npos ? std::string::npos : end - line);
        const size_t close = current.find(']');
        if (!current.empty() && current[0] == '[' && close != std::string::npos)
            names.push_back(current.substr(1, close - 1));
        if (end == std::string::npos)
            break;
        line = end + 1;
    }
    return names;
}

// Section names match without regard to letter case, and a name reaches the
// settings as a C string, so "[FUZZeigene]" in the bytes is the section the
// target writes into.
bool isOwnSection(const std::string &name)
{
    return strcasecmp(name.c_str(), "FuzzEigene") == 0;
}

using Section = std::vector<std::pair<std::string, std::string>>;

Section read(const std::string &section, const std::string &file)
{
    Section values;
    for (const std::string &key : platform::GetPrivateProfileKeys(section, file))
        values.emplace_back(key, platform::GetPrivateProfileString(section, key, "\x01", file));
    return values;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Folder folder;
    const std::string file = (folder.path / "fuzz.ini").string();
    const std::string text(reinterpret_cast<const char *>(data), size);
    {
        FILE *out = std::fopen(file.c_str(), "wb");
        require(out && std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fclose(out) == 0);
    }
    std::map<std::string, Section> before;
    for (const std::string &name : sectionNames(text))
        if (!isOwnSection(name))
            before[name] = read(name, file);

    if (!platform::WritePrivateProfileString("FuzzEigene", "Schluessel", "Wert", file))
        return 0;
    require(platform::GetPrivateProfileString("FuzzEigene", "Schluessel", "", file) == "Wert");
    for (const auto &[name, values] : before)
        require(read(name, file) == values);
    return 0;
}
