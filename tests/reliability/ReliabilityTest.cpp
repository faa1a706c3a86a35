// The program killed (SIGKILL) part way through a company edit, an insert
// with posted lines, a company deletion with many lines, and the close that
// writes Form.ini and vexal.ini.  The program runs as reliability_driver
// (the real window, offscreen) in a run folder copied from one made here.
//
// After every kill: both INI files are, byte for byte, the old file or the
// one a whole run writes; both table files pass "mti check"; every tariff
// line names a company, except the lines posted for a company whose insert
// never reached the file; the program starts again over the folder without
// an error; and both files still pass "mti check" after it.
//
// Where a kill lands is the only thing that varies.  Each scenario is killed
// while held at every step it reports, and after delays spread over the time
// a whole run of it took: the outcome at each moment is checked, never how
// long anything took.
#include "engine/Mt.h"
#include "tests/tariff/Fixture.h"
#include "tests/engine/Fixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <thread>

namespace {

namespace fs = std::filesystem;
using tarifftest::at;
using testsupport::readFile;
using testsupport::writeFile;

constexpr int kBigCompanyLines = 500;
constexpr int kInsertedLines = 20; // as the driver's insert scenario posts
constexpr int kNewCompanyID = 4;   // the last company in the file has ID 3

// Neither file is what the program writes from this state: a run ends with
// other contents in both (a close request writes Visible=0, and the window's
// placement is not this one).
const char *kOldVexalIni = "[Tarifzone]\n0=City\n1=Fern\n2=Nah\n[Tag]\n0=WE\n1=WT\n";
const char *kOldFormIni = "[TFRVexal]\nFlags=0\nShowCmd=1\nPixelsPerInch=96\nMinMaxPos=-1,-1,-1,-1\n"
                          "NormPos=10,20,650,500\nVisible=1\n[TFRVexalDBGrTarife]\nDBGrTarife.ZeitAnfang=0,70\n"
                          "DBGrTarife.ZeitEnde=1,70\nDBGrTarife.Tarifzone=2,90\nDBGrTarife.Tarif=3,64\n"
                          "DBGrTarife.Tag=4,40\n";

// The fixture's lines per company: 1 "Aaron Fon" (first in name order), 2, 3.
const std::map<int, int> kLinesBefore = {{1, kBigCompanyLines}, {2, 3}, {3, 2}};

// ---- A driver process ----

struct Outcome {
    std::vector<std::string> lines; // what it wrote, line by line
    bool killed = false;            // ended by our SIGKILL
    int exitCode = -1;              // when it exited by itself
};

class Driver {
public:
    Driver(const fs::path &folder, const std::string &scenario, const std::string &holdAt = {})
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(fds[1], STDOUT_FILENO);
            // Qt's notes about the offscreen platform are no concern here.
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDERR_FILENO);
            const std::string f = folder.string();
            if (holdAt.empty())
                ::execl(DRIVER_PATH, DRIVER_PATH, f.c_str(), scenario.c_str(), static_cast<char *>(nullptr));
            else
                ::execl(DRIVER_PATH, DRIVER_PATH, f.c_str(), scenario.c_str(), holdAt.c_str(),
                        static_cast<char *>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        out_ = fds[0];
    }

    ~Driver()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            finish();
        }
        ::close(out_);
    }

    // Reads until the line "at <step>" has come; false when the process
    // ended (or a minute passed) first.
    bool waitFor(const std::string &step)
    {
        const std::string wanted = "at " + step;
        for (size_t i = 0;; ++i) {
            while (i >= run_.lines.size())
                if (!readMore(60000))
                    return false;
            if (run_.lines[i] == wanted)
                return true;
        }
    }

    void kill()
    {
        ::kill(pid_, SIGKILL);
        finish();
    }

    // Lets it run to its end.
    Outcome finish()
    {
        while (readMore(120000)) {
        }
        if (pid_ > 0) {
            int status = 0;
            ::waitpid(pid_, &status, 0);
            pid_ = 0;
            run_.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
            run_.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return run_;
    }

    const Outcome &run() const { return run_; }

private:
    pid_t pid_ = 0;
    int out_ = -1;
    std::string pending_;
    Outcome run_;

    // False at the end of the output (or when nothing came for timeoutMs).
    bool readMore(int timeoutMs)
    {
        pollfd p{out_, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0)
            return false;
        char chunk[4096];
        ssize_t n = ::read(out_, chunk, sizeof chunk);
        if (n <= 0)
            return false;
        pending_.append(chunk, static_cast<size_t>(n));
        for (size_t end; (end = pending_.find('\n')) != std::string::npos;) {
            run_.lines.push_back(pending_.substr(0, end));
            pending_.erase(0, end + 1);
        }
        return true;
    }
};

// The lines that report a message box or an error the program showed.
std::vector<std::string> complaints(const Outcome &run)
{
    std::vector<std::string> found;
    for (const std::string &line : run.lines)
        if (line.rfind("at ", 0) != 0)
            found.push_back(line);
    return found;
}

std::string mtiCheck(const fs::path &file)
{
    const std::string command = std::string(MTI_PATH) + " check '" + file.string() + "' 2>&1";
    FILE *pipe = ::popen(command.c_str(), "r");
    std::string out;
    char chunk[512];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        out.append(chunk, n);
    ::pclose(pipe);
    return out;
}

// ---- The table files' contents ----

struct Company {
    std::string firma, stadt;
};

struct Tables {
    std::map<int, Company> companies;
    std::map<int, int> linesPerID; // tariff lines by their ID field
};

Tables readTables(const fs::path &folder)
{
    Tables t;
    enginetest::Table companies;
    EXPECT_EQ(companies.open((folder / "Data/Telefon.mti").string(), MT_MODE_READ), MT_OPEN_OK);
    const std::vector<enginetest::Value> ids = companies.column(0), names = companies.column(1),
                                         towns = companies.column(4);
    for (size_t i = 0; i < ids.size(); ++i)
        t.companies[static_cast<int>(ids[i].i)] = {names[i].s, towns[i].s};
    enginetest::Table lines;
    EXPECT_EQ(lines.open((folder / "Data/tarife.mti").string(), MT_MODE_READ), MT_OPEN_OK);
    for (const enginetest::Value &id : lines.column(5))
        ++t.linesPerID[static_cast<int>(id.i)];
    return t;
}

// ---- The scenarios ----

struct Scenario {
    const char *name;
    // Steps to hold at and kill, beyond every step "at" reports (for
    // scenarios reporting many, a selection of them).
    std::vector<std::string> holds;
    // Delayed kills: after this step, at delays spread over the time the
    // rest of a whole run took.
    const char *from;
    int delayedKills;
};

void PrintTo(const Scenario &s, std::ostream *out) { *out << s.name; }

class Reliability : public testing::TestWithParam<Scenario> {
protected:
    static void SetUpTestSuite()
    {
        origin = new testsupport::TempDir;
        testsupport::InFolder in(origin->path());
        tarifftest::makeCompanyFile({{1, "Aaron Fon", "Weg 1", "10115", "Berlin", "01011"},
                                  {2, "Berta Tel", "Gasse 2", "20095", "Hamburg", "01022"},
                                  {3, "Carl Net", "Kai 3", "28195", "Bremen", "01033"}});
        std::vector<tarifftest::Row> rows;
        for (const auto &[id, count] : kLinesBefore)
            for (int i = 0; i < count; ++i)
                rows.push_back({at(i % 24, 0), at(i % 24, 59), i % 2 ? "City" : "Fern", 0.01 * (i % 50 + 1),
                                i % 3 ? "WT" : "WE", id});
        tarifftest::makeTariffFile(rows);
        writeFile(origin->file("vexal.ini"), kOldVexalIni);
        writeFile(origin->file("Form.ini"), kOldFormIni);
    }

    static void TearDownTestSuite()
    {
        delete origin;
        origin = nullptr;
    }

    // A fresh run folder, as made above.
    fs::path freshRun(const std::string &name)
    {
        const fs::path run = runs.path() / name;
        fs::copy(origin->path(), run, fs::copy_options::recursive);
        return run;
    }

    // A whole run, unkilled: what it reports, the INI files it leaves, and
    // how long it took from each step to its end.
    void wholeRun(const Scenario &s)
    {
        const fs::path run = freshRun("whole");
        Driver driver(run, s.name);
        ASSERT_TRUE(driver.waitFor(s.from)) << "no step " << s.from;
        const auto from = std::chrono::steady_clock::now();
        const Outcome done = driver.finish();
        span = std::chrono::steady_clock::now() - from;
        ASSERT_EQ(done.exitCode, 0);
        ASSERT_EQ(complaints(done), std::vector<std::string>{});
        for (const std::string &line : done.lines)
            steps.push_back(line.substr(3));
        newVexal = readFile((run / "vexal.ini").string());
        newForm = readFile((run / "Form.ini").string());
        ASSERT_NE(newForm, kOldFormIni) << "a kill during the write could not be told from none";
        if (std::string(s.name) == "close") {
            ASSERT_NE(newVexal, kOldVexalIni) << "the scenario changes no list";
        }
        checkFolder(run, s, "whole run");
    }

    // What must hold in a run folder after the program ended, however.
    void checkFolder(const fs::path &run, const Scenario &s, const std::string &when)
    {
        SCOPED_TRACE(std::string(s.name) + ", " + when);
        const std::string vexal = readFile((run / "vexal.ini").string());
        EXPECT_TRUE(vexal == kOldVexalIni || vexal == newVexal) << "vexal.ini is neither old nor new:\n" << vexal;
        const std::string form = readFile((run / "Form.ini").string());
        EXPECT_TRUE(form == kOldFormIni || form == newForm) << "Form.ini is neither old nor new:\n" << form;

        for (const char *file : {"Data/Telefon.mti", "Data/tarife.mti"})
            EXPECT_EQ(mtiCheck(run / file), "ok\n") << file;
        checkTables(readTables(run), s);

        Driver restart(run, "restart");
        const Outcome again = restart.finish();
        EXPECT_EQ(again.exitCode, 0);
        EXPECT_EQ(complaints(again), std::vector<std::string>{}) << "the program's start over the folder";
        for (const char *file : {"Data/Telefon.mti", "Data/tarife.mti"})
            EXPECT_EQ(mtiCheck(run / file), "ok\n") << file << " after the restart";
    }

    void checkTables(const Tables &t, const Scenario &s)
    {
        const std::string name = s.name;
        // Companies 2 and 3 and their lines are never touched.
        EXPECT_EQ(t.companies.count(2), 1u);
        EXPECT_EQ(t.companies.count(3), 1u);
        EXPECT_EQ(t.linesPerID.count(2) ? t.linesPerID.at(2) : 0, 3);
        EXPECT_EQ(t.linesPerID.count(3) ? t.linesPerID.at(3) : 0, 2);

        for (const auto &[id, count] : t.linesPerID) {
            if (t.companies.count(id))
                continue;
            // Lines are stored as they are posted, while their company is
            // still being inserted: a company whose insert never reached
            // the file leaves them behind under its ID (the next new
            // company gets that ID and shows them).  No other line may lose
            // its company.
            EXPECT_TRUE(name == "insert" && id == kNewCompanyID)
                << count << " lines of company " << id << ", which is not in the file";
            EXPECT_LE(count, kInsertedLines);
        }

        const int ofBig = t.linesPerID.count(1) ? t.linesPerID.at(1) : 0;
        if (name == "delete") {
            // The lines go in one batch, then the company: a kill leaves
            // all of them or none, and the company is only gone with all
            // of them.  A count in between is a batch that stored half.
            if (t.companies.count(1)) {
                EXPECT_TRUE(ofBig == kBigCompanyLines || ofBig == 0) << ofBig << " lines of the company left";
            } else {
                EXPECT_EQ(ofBig, 0);
            }
        } else if (name == "tarifstand") {
            // The copies and the ends go in one batch, after the fields are
            // added whole: the old set alone, or both sets whole.
            ASSERT_EQ(t.companies.count(1), 1u);
            EXPECT_TRUE(ofBig == kBigCompanyLines || ofBig == 2 * kBigCompanyLines) << ofBig;
        } else if (name == "close") {
            // One line is typed in before the close: stored or not yet.
            ASSERT_EQ(t.companies.count(1), 1u);
            EXPECT_TRUE(ofBig == kBigCompanyLines || ofBig == kBigCompanyLines + 1) << ofBig;
        } else {
            ASSERT_EQ(t.companies.count(1), 1u);
            EXPECT_EQ(ofBig, kBigCompanyLines);
        }
        if (name == "edit") {
            // The company's record is written whole: old or new, not half.
            const Company &c = t.companies.at(1);
            EXPECT_TRUE((c.firma == "Aaron Fon" && c.stadt == "Berlin") ||
                        (c.firma == "Aaron Neu" && c.stadt == "Hannover"))
                << c.firma << ", " << c.stadt;
        }
        if (name == "insert" && t.companies.count(kNewCompanyID)) {
            // Its lines were all posted before the company was.
            EXPECT_EQ(t.companies.at(kNewCompanyID).firma, "Neue Fon");
            EXPECT_EQ(t.linesPerID.count(kNewCompanyID) ? t.linesPerID.at(kNewCompanyID) : 0, kInsertedLines);
        }
        if (name != "insert") {
            EXPECT_EQ(t.companies.size(), 3u - (t.companies.count(1) ? 0 : 1));
        }
    }

    void killAndCheck(const Scenario &s, const std::string &label, const std::string &holdAt, const std::string &after,
                      std::chrono::nanoseconds delay)
    {
        const fs::path run = freshRun(label);
        {
            Driver driver(run, s.name, holdAt);
            ASSERT_TRUE(driver.waitFor(holdAt.empty() ? after : holdAt)) << label;
            if (delay.count() > 0)
                std::this_thread::sleep_for(delay);
            driver.kill();
            const Outcome &r = driver.run();
            EXPECT_TRUE(r.killed || r.exitCode == 0) << label;
            EXPECT_EQ(complaints(r), std::vector<std::string>{}) << label;
        }
        checkFolder(run, s, label);
        fs::remove_all(run);
    }

    static testsupport::TempDir *origin;
    testsupport::TempDir runs;
    std::vector<std::string> steps;
    std::chrono::nanoseconds span{};
    std::string newVexal, newForm;
};

testsupport::TempDir *Reliability::origin = nullptr;

TEST_P(Reliability, KilledAnywhereLeavesWholeFiles)
{
    const Scenario &s = GetParam();
    ASSERT_NO_FATAL_FAILURE(wholeRun(s));

    // Held at a step, then killed: exactly there.
    std::vector<std::string> holds = s.holds;
    if (holds.empty())
        holds = steps;
    for (const std::string &step : holds) {
        ASSERT_NE(std::find(steps.begin(), steps.end(), step), steps.end()) << "no step " << step;
        killAndCheck(s, "held at " + step, step, {}, {});
    }
    // Killed while running on: the moments between the steps.
    for (int k = 0; k < s.delayedKills; ++k) {
        const auto delay = span * k / s.delayedKills;
        killAndCheck(s, "killed " + std::to_string(delay.count() / 1000) + " us after " + s.from, {}, s.from, delay);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Program, Reliability,
    testing::Values(Scenario{"edit", {}, "open", 12},
                    Scenario{"insert", {}, "open", 12},
                    Scenario{"delete",
                             {"open", "deleting", "line deleted 1", "line deleted 137", "line deleted 499",
                              "line deleted 500", "deleted", "closing", "closed", "destroyed"},
                             "deleting", 16},
                    Scenario{"close", {}, "closing", 40},
                    Scenario{"tarifstand", {}, "entering", 24}),
    [](const testing::TestParamInfo<Scenario> &info) { return std::string(info.param.name); });

} // namespace
