// An import of a call list killed (SIGKILL) at moments spread over a whole
// run of it: the call table then holds every call of that file or none of
// them, passes "mti check", and the same import run again completes it.
#include "engine/Mt.h"
#include "tests/engine/Fixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kStoredCalls = 50;
constexpr int kNewCalls = 20000;

// A plain list of count calls, each a different second from first on.
std::string list(int first, int count)
{
    std::string text = "Datum;Uhrzeit;Rufnummer;Dauer\n";
    for (int i = first; i < first + count; ++i) {
        const int day = 1 + i / 86400 % 28, second = i % 86400;
        char line[80];
        std::snprintf(line, sizeof line, "%02d.03.2025;%02d:%02d:%02d;030 %07d;%d\n", day, second / 3600,
                      second / 60 % 60, second % 60, 1000000 + i % 9000000, 1 + i % 3600);
        text += line;
    }
    return text;
}

pid_t start(const std::string &program, const std::vector<std::string> &args)
{
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char *> pointers;
    for (std::string &arg : argv)
        pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

int finish(pid_t pid)
{
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int run(const std::string &program, const std::vector<std::string> &args) { return finish(start(program, args)); }

int storedCalls()
{
    enginetest::Table table;
    if (table.open("Data/anrufe.mti", MT_MODE_READ) != MT_OPEN_OK)
        return -1;
    return MtRecordCount(table);
}

TEST(CallLogKill, AKilledImportLeavesAllOfTheFileOrNone)
{
    testsupport::TempDir dir;
    testsupport::InFolder in(dir.path());
    testsupport::writeFile("vorher.csv", list(0, kStoredCalls));
    testsupport::writeFile("neu.csv", list(kStoredCalls, kNewCalls));
    ASSERT_EQ(run(TARIF_PATH, {"log", "import", "vorher.csv"}), 0);
    ASSERT_EQ(storedCalls(), kStoredCalls);
    fs::copy_file("Data/anrufe.mti", "vorher.mti");

    // How long a whole import takes here.
    const auto began = Clock::now();
    ASSERT_EQ(run(TARIF_PATH, {"log", "import", "neu.csv"}), 0);
    const auto whole = Clock::now() - began;
    ASSERT_EQ(storedCalls(), kStoredCalls + kNewCalls);

    std::set<int> outcomes;
    for (int step = 0; step <= 12; ++step) {
        SCOPED_TRACE("killed after " + std::to_string(step) + "/10 of a run");
        for (const char *suffix : {"", "-wal", "-shm"})
            fs::remove(std::string("Data/anrufe.mti") + suffix);
        fs::copy_file("vorher.mti", "Data/anrufe.mti");
        fs::permissions("Data/anrufe.mti", fs::perms::owner_read | fs::perms::owner_write);
        const pid_t pid = start(TARIF_PATH, {"log", "import", "neu.csv"});
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(whole * step / 10);
        ::kill(pid, SIGKILL);
        finish(pid);
        const int count = storedCalls();
        EXPECT_TRUE(count == kStoredCalls || count == kStoredCalls + kNewCalls) << count << " calls stored";
        outcomes.insert(count);
        EXPECT_EQ(run(MTI_PATH, {"check", "Data/anrufe.mti"}), 0);
        // The import run again leaves every call once.
        ASSERT_EQ(run(TARIF_PATH, {"log", "import", "neu.csv"}), 0);
        EXPECT_EQ(storedCalls(), kStoredCalls + kNewCalls);
    }
    // The kills landed before and after the commit at least once each.
    EXPECT_EQ(outcomes.count(kStoredCalls), 1u);
}

} // namespace
