// A temporary folder for one test, removed with everything in it at the end.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace testsupport {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::filesystem::path &path() const { return path_; }
    // The path of a file inside the folder, as a string.
    std::string file(const std::string &name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Makes a folder the current one for its lifetime, then returns to the one
// current before.
class InFolder {
public:
    explicit InFolder(const std::filesystem::path &folder);
    ~InFolder();
    InFolder(const InFolder &) = delete;
    InFolder &operator=(const InFolder &) = delete;

private:
    std::filesystem::path previous_;
};

std::string readFile(const std::string &path);
void writeFile(const std::string &path, const std::string &content);

// Every file of a folder, by name, with its content: two snapshots are equal
// when no byte changed and no file came or went.
std::map<std::string, std::string> snapshot(const std::filesystem::path &folder);

} // namespace testsupport
