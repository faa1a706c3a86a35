// The progress line of long imports: what a terminal shows, and when; and
// that anything else gets nothing at all.
#include "engine/Mt.h"
#include "tools/mti/Commands.h"
#include "tools/mti/Locale.h"
#include "tools/mti/Progress.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

namespace {

using namespace std::chrono_literals;
using testsupport::writeFile;

// A clock a test moves by hand.
struct FakeClock {
    std::chrono::steady_clock::time_point now{};
    mti::Progress::Clock clock()
    {
        return [this] { return now; };
    }
};

TEST(ProgressText, LinesAndWholePercentOfTheBytes)
{
    struct Case {
        uint64_t lines, bytes, total;
        const char *text;
    } cases[] = {
        {0, 0, 1000, "Zeile 0 gelesen, 0 %"},
        {120000, 120, 1000, "Zeile 120000 gelesen, 12 %"},
        {7, 999, 1000, "Zeile 7 gelesen, 99 %"}, // cut, never rounded up to 100
        {8, 1000, 1000, "Zeile 8 gelesen, 100 %"},
        {0, 0, 0, "Zeile 0 gelesen, 100 %"}, // an empty file is read at once
        {3, 5000000000, 10000000000, "Zeile 3 gelesen, 50 %"}, // past 4 GB
    };
    for (const Case &c : cases)
        EXPECT_EQ(mti::progressText(c.lines, c.bytes, c.total), c.text) << c.lines << " " << c.bytes;
}

TEST(Progress, ATerminalSeesOneLineRewrittenAtMostEveryInterval)
{
    FakeClock time;
    std::ostringstream out;
    {
        mti::Progress progress(out, true, 100, time.clock());
        progress.update(1, 10);
        time.now += 100ms;
        progress.update(2, 20);
        EXPECT_EQ(out.str(), "") << "nothing before the first interval has passed";
        time.now += 150ms;
        progress.update(3, 30);
        EXPECT_EQ(out.str(), "\rZeile 3 gelesen, 30 %");
        time.now += 249ms;
        progress.update(4, 40);
        EXPECT_EQ(out.str(), "\rZeile 3 gelesen, 30 %") << "at most every 250 ms";
        time.now += 1ms;
        progress.update(5, 50);
        time.now += 10ms;
        progress.update(9, 100);
        progress.finish();
        EXPECT_EQ(out.str(), "\rZeile 3 gelesen, 30 %\rZeile 5 gelesen, 50 %\rZeile 9 gelesen, 100 %\n")
            << "finish shows the last state and ends the line";
    }
    EXPECT_EQ(out.str().back(), '\n') << "the line is ended once";
    EXPECT_EQ(out.str().find("\n\n"), std::string::npos);
}

TEST(Progress, NoTerminalNoOutput)
{
    FakeClock time;
    std::ostringstream out;
    {
        mti::Progress progress(out, false, 100, time.clock());
        for (int i = 1; i <= 10; ++i) {
            time.now += 1s;
            progress.update(static_cast<uint64_t>(i), static_cast<uint64_t>(i * 10));
        }
        progress.finish();
    }
    EXPECT_EQ(out.str(), "");
}

TEST(Progress, AShortImportShowsNothing)
{
    FakeClock time;
    std::ostringstream out;
    {
        mti::Progress progress(out, true, 100, time.clock());
        progress.update(1, 100);
        time.now += 200ms;
        progress.finish();
    }
    EXPECT_EQ(out.str(), "");
}

TEST(Progress, AnImportThatFailsEndsItsLineSoTheMessageStandsAlone)
{
    FakeClock time;
    std::ostringstream out;
    {
        mti::Progress progress(out, true, 100, time.clock());
        time.now += 1s;
        progress.update(4, 40);
    }
    EXPECT_EQ(out.str(), "\rZeile 4 gelesen, 40 %\n");
}

// The import hands its reader's place to the progress: lines of the file
// (a quoted value over two lines counts both) and bytes read.
TEST(Progress, ImportReportsLinesAndBytesOfTheFile)
{
    mti::useLocale("de_DE");
    testsupport::TempDir dir;
    const std::string table = dir.file("t.mti");
    writeFile(dir.file("t.schema"), "field Name S 20\nfield Zone S 10\n");
    mti::createTable(table, dir.file("t.schema"));
    // Header 10 bytes, then records of 10, 16 (two lines, "ü" two bytes) and 10 bytes, the
    // last without a line break: 46 bytes in all.
    const std::string csv = "Name,Zone\nMeier,Nah\n\"Mül\nler\",Fern\nSchulz,Nah";
    ASSERT_EQ(csv.size(), 46u);

    FakeClock time;
    std::ostringstream out;
    TDidoZazuz open;
    open.SetTableName(table);
    open.Open();
    mti::Progress progress(out, true, csv.size(), [&time] {
        time.now += 1s; // every record is shown
        return time.now;
    });
    EXPECT_EQ(mti::importRecords(open, csv, &progress), 3u);
    progress.finish();
    EXPECT_EQ(out.str(), "\rZeile 2 gelesen, 43 %"
                         "\rZeile 4 gelesen, 78 %"
                         "\rZeile 5 gelesen, 100 %"
                         "\rZeile 5 gelesen, 100 %\n");
}

} // namespace
