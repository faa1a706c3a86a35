// Starting a program with a file: the stand-ins for the two editor names, and
// failure when this system has neither.
#include "platform/Shell.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

// Puts PATH to one folder for the test's life.
class OnlyPath {
public:
    explicit OnlyPath(const std::string &folder) : old_(std::getenv("PATH") ? std::getenv("PATH") : "")
    {
        ::setenv("PATH", folder.c_str(), 1);
    }
    ~OnlyPath() { ::setenv("PATH", old_.c_str(), 1); }

private:
    std::string old_;
};

// A program in folder that writes its folder and argument into a file.
void fakeProgram(const std::string &folder, const std::string &name)
{
    const std::string path = folder + "/" + name;
    const std::string out = folder + "/ran-" + name;
    // Written aside and renamed, so the test never reads half of it.
    writeFile(path, "#!/bin/sh\nprintf '%s %s' \"$(pwd)\" \"$1\" > \"" + out + ".part\" && /bin/mv \"" + out + ".part\" \"" +
                        out + "\"\n");
    ::chmod(path.c_str(), 0755);
}

// An opener in folder named xdg-open: it writes that it ran, waits seconds,
// then ends with status, as the desktop's opener reports whether it found a
// program for the file (0) or not (3: no program, 4: it failed).
void fakeOpener(const std::string &folder, int status, int seconds = 0)
{
    const std::string path = folder + "/xdg-open";
    writeFile(path, "#!/bin/sh\n: > \"" + folder + "/opener-started\"\n/bin/sleep " + std::to_string(seconds) +
                        "\n: > \"" + folder + "/opener-ended\"\nexit " + std::to_string(status) + "\n");
    ::chmod(path.c_str(), 0755);
}

bool waitFor(const std::string &file)
{
    for (int i = 0; i < 200 && !std::filesystem::exists(file); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return std::filesystem::exists(file);
}

TEST(ShellOpen, WithoutAnyEditorNothingStarts)
{
    TempDir bin, work;
    OnlyPath path(bin.path().string());
    EXPECT_FALSE(platform::ShellOpen("notepad.exe", "Liesdas.txt", work.path().string()));
    EXPECT_FALSE(platform::ShellOpen("wordpad.exe", "Liesdas.txt", work.path().string()));
}

TEST(ShellOpen, TheEditorNamesFindThisSystemsPrograms)
{
    TempDir bin, work;
    fakeProgram(bin.path().string(), "xdg-open");
    fakeProgram(bin.path().string(), "mousepad");
    OnlyPath path(bin.path().string());
    const std::string folder = work.path().string();

    ASSERT_TRUE(platform::ShellOpen("notepad.exe", "Liesdas.txt", folder));
    ASSERT_TRUE(waitFor(bin.file("ran-xdg-open")));
    EXPECT_EQ(readFile(bin.file("ran-xdg-open")), folder + " " + folder + "/Liesdas.txt");

    ASSERT_TRUE(platform::ShellOpen("wordpad.exe", "Liesdas.txt", folder));
    ASSERT_TRUE(waitFor(bin.file("ran-mousepad")));
    EXPECT_EQ(readFile(bin.file("ran-mousepad")), folder + " Liesdas.txt");
}

TEST(ShellOpen, TheOpenersExitStatusTellsWhetherItFoundAProgram)
{
    struct Case {
        int status;
        bool found;
    } cases[] = {{0, true}, {3, false}, {4, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        TempDir bin, work;
        fakeOpener(bin.path().string(), c.status);
        OnlyPath path(bin.path().string());
        EXPECT_EQ(platform::ShellOpen("notepad.exe", "Liesdas.txt", work.path().string()), c.found);
        EXPECT_TRUE(std::filesystem::exists(bin.file("opener-ended"))) << "waited for its end";
    }
}

TEST(ShellOpen, AnOpenerStillRunningAfterTheWaitRunsTheProgramAndIsLeftToEnd)
{
    TempDir bin, work;
    fakeOpener(bin.path().string(), 3, 1);
    OnlyPath path(bin.path().string());
    EXPECT_TRUE(platform::ShellOpen("notepad.exe", "Liesdas.txt", work.path().string(), std::chrono::milliseconds(100)));
    EXPECT_TRUE(std::filesystem::exists(bin.file("opener-started")));
    EXPECT_FALSE(std::filesystem::exists(bin.file("opener-ended"))) << "the wait is bounded";
    // Not ended with the call: it goes on to its own end.
    EXPECT_TRUE(waitFor(bin.file("opener-ended")));
}

} // namespace
