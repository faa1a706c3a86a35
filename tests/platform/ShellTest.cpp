// Starting a program with a file: the stand-ins for the two editor names,
// failure when this system has neither or no shell starts, and the verdict
// coming through the event loop while it runs on.
#include "platform/Shell.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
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

// The event loop the opener's verdict comes through, for the suite's life.
class ShellOpen : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "platform_tests";
        static char *argv[] = {name, nullptr};
        app = new QCoreApplication(argc, argv);
    }
    static void TearDownTestSuite()
    {
        delete app;
        app = nullptr;
    }

    // What platform::ShellOpen tells, the event loop running until it does;
    // none when it has not told within ten seconds.  told is the count of
    // verdicts, to see each comes once.
    std::optional<bool> open(const std::string &program, const std::string &folder,
                             std::chrono::milliseconds wait = platform::kOpenerWait,
                             const char *shell = platform::kShell)
    {
        std::optional<bool> verdict;
        told = 0;
        platform::ShellOpen(program, "Liesdas.txt", folder, [&](bool started) {
            verdict = started;
            ++told;
        }, wait, shell);
        returnedBeforeVerdict = !verdict;
        for (int i = 0; i < 1000 && !verdict; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // A second verdict would come now.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return verdict;
    }

    static QCoreApplication *app;
    int told = 0;
    bool returnedBeforeVerdict = false;
};

QCoreApplication *ShellOpen::app = nullptr;

TEST_F(ShellOpen, WithoutAnyEditorNothingStarts)
{
    TempDir bin, work;
    OnlyPath path(bin.path().string());
    EXPECT_EQ(open("notepad.exe", work.path().string()), false);
    EXPECT_EQ(open("wordpad.exe", work.path().string()), false);
    EXPECT_EQ(told, 1);
}

TEST_F(ShellOpen, AShellThatCannotBeStartedIsAFailure)
{
    TempDir bin, work;
    fakeOpener(bin.path().string(), 0);
    OnlyPath path(bin.path().string());
    EXPECT_EQ(open("notepad.exe", work.path().string(), platform::kOpenerWait, "/keine/shell/sh"), false);
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(std::filesystem::exists(bin.file("opener-started")));
}

TEST_F(ShellOpen, TheEditorNamesFindThisSystemsPrograms)
{
    TempDir bin, work;
    fakeProgram(bin.path().string(), "xdg-open");
    fakeProgram(bin.path().string(), "mousepad");
    OnlyPath path(bin.path().string());
    const std::string folder = work.path().string();

    ASSERT_EQ(open("notepad.exe", folder), true);
    ASSERT_TRUE(waitFor(bin.file("ran-xdg-open")));
    EXPECT_EQ(readFile(bin.file("ran-xdg-open")), folder + " " + folder + "/Liesdas.txt");

    ASSERT_EQ(open("wordpad.exe", folder), true);
    ASSERT_TRUE(waitFor(bin.file("ran-mousepad")));
    EXPECT_EQ(readFile(bin.file("ran-mousepad")), folder + " Liesdas.txt");
}

TEST_F(ShellOpen, TheOpenersExitStatusTellsWhetherItFoundAProgram)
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
        EXPECT_EQ(open("notepad.exe", work.path().string()), c.found);
        EXPECT_EQ(told, 1);
        EXPECT_TRUE(std::filesystem::exists(bin.file("opener-ended"))) << "waited for its end";
    }
}

// The opener decides while the caller's event loop runs: the call returns
// at once, a timer of the caller fires during the wait, the verdict follows.
TEST_F(ShellOpen, TheCallReturnsAtOnceAndTheEventLoopRunsWhileTheOpenerDecides)
{
    TempDir bin, work;
    fakeOpener(bin.path().string(), 3, 1);
    OnlyPath path(bin.path().string());
    bool ticked = false, toldBeforeTick = false;
    std::optional<bool> verdict;
    QTimer::singleShot(100, app, [&] {
        ticked = true;
        toldBeforeTick = verdict.has_value();
    });
    verdict = open("notepad.exe", work.path().string());
    EXPECT_TRUE(returnedBeforeVerdict);
    EXPECT_TRUE(ticked);
    EXPECT_FALSE(toldBeforeTick);
    EXPECT_EQ(verdict, false) << "status 3 after a second";
}

TEST_F(ShellOpen, AnOpenerStillRunningAfterTheWaitRunsTheProgramAndIsLeftToEnd)
{
    TempDir bin, work;
    fakeOpener(bin.path().string(), 3, 1);
    OnlyPath path(bin.path().string());
    EXPECT_EQ(open("notepad.exe", work.path().string(), std::chrono::milliseconds(100)), true);
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(std::filesystem::exists(bin.file("opener-started")));
    EXPECT_FALSE(std::filesystem::exists(bin.file("opener-ended"))) << "the wait is bounded";
    // Not ended with the call: it goes on to its own end.
    EXPECT_TRUE(waitFor(bin.file("opener-ended")));
}

} // namespace
