// The person's call table: made at the first import for its owner alone,
// each call kept once across overlapping imports, an import stopped half-way
// storing nothing, calls read back by period and removed before a date.
#include "tariff/CallLog.h"

#include "framework/Exceptions.h"
#include "tests/support/TempDir.h"
#include "tests/support/Text.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <sstream>

namespace {

using calllog::TLogFormat;
using testsupport::u;
using Lines = std::vector<std::string>;

// A plain list with a header and the given lines (Datum;Uhrzeit;Rufnummer;Dauer).
std::string list(const Lines &lines)
{
    std::string text = "Datum;Uhrzeit;Rufnummer;Dauer\n";
    for (const std::string &line : lines)
        text += line + "\n";
    return text;
}

calllog::TImportResult import(const std::string &content, const calllog::TProgress &progress = {})
{
    std::istringstream in(content);
    calllog::TCallLogReader reader(in, "liste.csv", std::nullopt, "0621");
    return calllog::ImportCalls(reader, calllog::kCallFile, progress);
}

// The stored calls as "TT.MM.JJJJ HH:MM:SS Nummer Vorwahl Sekunden Art".
Lines stored(const calllog::TPeriod &period = {})
{
    Lines lines;
    for (const calllog::TLoggedCall &c : calllog::ReadCalls(period)) {
        // SplitDateTime gives the day number and the milliseconds into that day; for 18:05:00 ms
        // is 65100000, so 65100000 / 3600000 = 18 hours and 65100000 / 60000 % 60 = 5 minutes.
        int64_t day = 0, ms = 0;
        SplitDateTime(c.Beginn, day, ms);
        const CivilDate d = civilFromDays(day);
        char when[40];
        std::snprintf(when, sizeof when, "%02d.%02d.%04d %02d:%02d:%02d", d.day, d.month, d.year,
                      static_cast<int>(ms / 3600000), static_cast<int>(ms / 60000 % 60),
                      static_cast<int>(ms / 1000 % 60));
        std::string line = when;
        // An empty Vorwahl is shown as "-" so every line has the same columns; the call dialled
        // with 01070 shows "01070" in that place.
        line.append(" ").append(c.Rufnummer).append(" ").append(c.Vorwahl.empty() ? "-" : c.Vorwahl);
        line.append(" ").append(std::to_string(c.Sekunden)).append(" ").append(u(c.Art));
        lines.push_back(line);
    }
    return lines;
}

class CallLog : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    // Members are built in declaration order, so dir already exists when in is built from its
    // path.
    testsupport::InFolder in{dir.path()};
};

TEST_F(CallLog, FirstImportMakesTheFileForItsOwnerAloneWhateverTheUmask)
{
    // With umask 0, a 0600 mode can only come from the import itself. The old mask is restored on
    // both the throwing and the normal path, so later tests keep it.
    const mode_t before = ::umask(0);
    calllog::TImportResult result;
    try {
        result = import(list({"14.03.2025;18:05;030 1234567;95"}));
    } catch (...) {
        ::umask(before);
        throw;
    }
    ::umask(before);
    EXPECT_EQ(result.Added, 1);
    struct stat st {};
    ASSERT_EQ(::stat("Data/anrufe.mti", &st), 0);
    // Masking with 0777 keeps the permission bits and drops the file-type bits.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Nothing else was left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("Data"), std::filesystem::directory_iterator()), 1);
    EXPECT_EQ(stored(), (Lines{"14.03.2025 18:05:00 0301234567 - 95 Festnetz"}));
}

TEST_F(CallLog, OverlappingImportsKeepEachCallOnce)
{
    // Calls that differ only in the dialled 01070, in one second of duration or in their start all
    // count as separate calls.
    const Lines march = {"14.03.2025;18:05;030 1234567;95", "14.03.2025;18:05;01070 030 1234567;95",
                         "14.03.2025;18:05;030 1234567;96", "01.03.2025;09:00:30;0171 2345678;60"};
    auto first = import(list(march));
    EXPECT_EQ(first.Added, 4);
    EXPECT_EQ(first.Present, 0);
    // The same list again: nothing new.
    auto again = import(list(march));
    EXPECT_EQ(again.Added, 0);
    EXPECT_EQ(again.Present, 4);
    // A later list overlapping it, written another way, with a call twice.
    auto later = import(list({"14.03.2025;18:05:00;+49 30 1234567;1:35", "20.03.2025;10:00;110;30",
                              "20.03.2025;10:00;110;30", "kaputt;x;y;z"}));
    // "+49 30 1234567" lasting 1:35 (95 s) at 18:05:00 matches the first stored call and is
    // counted as present. The first "110" call is added, and its twin in the same list is present:
    // 1 added, 2 present.
    EXPECT_EQ(later.Added, 1);
    EXPECT_EQ(later.Present, 2);
    ASSERT_EQ(later.Refused.size(), 1u);
    EXPECT_EQ(later.Refused[0].Line, 5);
    // In the order of their start.
    EXPECT_EQ(stored(), (Lines{"01.03.2025 09:00:30 01712345678 - 60 Mobilfunk",
                               "14.03.2025 18:05:00 0301234567 - 95 Festnetz",
                               "14.03.2025 18:05:00 0301234567 - 96 Festnetz",
                               "14.03.2025 18:05:00 0301234567 01070 95 Festnetz",
                               "20.03.2025 10:00:00 110 - 30 Notruf"}));
}

TEST_F(CallLog, AListOlderThanTheStoredCallsKeepsItsOwnTwiceOnce)
{
    ASSERT_EQ(import(list({"14.03.2025;18:05;030 1234567;95"})).Added, 1);
    // Newest first, as the router writes it, one call twice and one between
    // them: each is looked up against what this import added too.
    auto older = import(list({"02.03.2025;08:00;0171 2345678;60", "01.03.2025;09:00;030 7654321;30",
                              "02.03.2025;08:00;0171 2345678;60", "01.03.2025;09:00;030 7654321;30"}));
    // The two repeats are found among the calls this same import has just added, so 2 are added
    // and 2 are present.
    EXPECT_EQ(older.Added, 2);
    EXPECT_EQ(older.Present, 2);
    EXPECT_EQ(stored(), (Lines{"01.03.2025 09:00:00 0307654321 - 30 Festnetz",
                               "02.03.2025 08:00:00 01712345678 - 60 Mobilfunk",
                               "14.03.2025 18:05:00 0301234567 - 95 Festnetz"}));
}

TEST_F(CallLog, AStoppedImportStoresNothing)
{
    import(list({"01.01.2025;08:00;030 1234567;60"}));
    Lines lines;
    // Each of the 2500 calls has a different duration (1 + i), so none duplicates another even
    // when their clock times coincide.
    for (int i = 0; i < 2500; ++i)
        lines.push_back("02.01.2025;" + std::to_string(10 + i / 3600) + ":" + std::to_string(10 + i / 60 % 60) + ":" +
                        std::to_string(10 + i % 60 % 50) + ";030 1234567;" + std::to_string(1 + i));
    int asked = 0;
    const auto result = import(list(lines), [&](const calllog::TCallLogReader &reader) {
        ++asked;
        EXPECT_EQ(reader.LineNumber(), 1 + 1000 * asked);
        return asked < 2;
    });
    EXPECT_TRUE(result.Cancelled);
    EXPECT_EQ(result.Added, 0);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(stored(), (Lines{"01.01.2025 08:00:00 0301234567 - 60 Festnetz"}));
    // Let through, the same list is stored whole.
    EXPECT_EQ(import(list(lines), [](const calllog::TCallLogReader &) { return true; }).Added, 2500);
    // 2501 is the earlier call plus the 2500 new ones.
    EXPECT_EQ(stored().size(), 2501u);
}

TEST_F(CallLog, PeriodsAndRemovalGoByTheStartDate)
{
    import(list({"31.12.2024;23:59:59;030 1234567;60", "01.01.2025;00:00;030 1234567;60",
                 "31.01.2025;23:59;030 1234567;60", "01.02.2025;00:00;030 1234567;60"}));
    // The period's end is a date, yet the call at 23:59 on 31 January falls inside it.
    calllog::TPeriod january{EncodeDate(2025, 1, 1), EncodeDate(2025, 1, 31)};
    EXPECT_EQ(stored(january), (Lines{"01.01.2025 00:00:00 0301234567 - 60 Festnetz",
                                      "31.01.2025 23:59:00 0301234567 - 60 Festnetz"}));
    // Each open-ended period leaves only one bound: up to 31 December finds one call, and from 1
    // February finds one call.
    EXPECT_EQ(stored({std::nullopt, EncodeDate(2024, 12, 31)}).size(), 1u);
    EXPECT_EQ(stored({EncodeDate(2025, 2, 1), std::nullopt}).size(), 1u);
    // Before a date: the calls of earlier days, whatever the time given.
    EXPECT_EQ(calllog::RemoveCalls(EncodeDate(2025, 1, 31) + 0.5), 2);
    EXPECT_EQ(stored(), (Lines{"31.01.2025 23:59:00 0301234567 - 60 Festnetz",
                               "01.02.2025 00:00:00 0301234567 - 60 Festnetz"}));
    EXPECT_EQ(calllog::RemoveCalls(std::nullopt), 2);
    EXPECT_TRUE(stored().empty());
    EXPECT_TRUE(std::filesystem::exists("Data/anrufe.mti"));
}

TEST_F(CallLog, AMissingFileHoldsNoCallsAndAForeignOneIsNamed)
{
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(calllog::RemoveCalls(std::nullopt), 0);
    EXPECT_FALSE(std::filesystem::exists("Data/anrufe.mti"));
    std::filesystem::create_directories("Data");
    testsupport::writeFile("Data/anrufe.mti", "keine Tabelle");
    const std::string expected = "Die Anruftabelle „Data/anrufe.mti“ lässt sich nicht öffnen: die Datei ist keine "
                                 "Tabellendatei, beschädigt oder in Gebrauch.";
    try {
        import(list({"01.01.2025;00:00;030 1234567;60"}));
        FAIL() << "imported into a file that is no table";
    } catch (const Exception &e) {
        EXPECT_EQ(u(e.Message()), expected);
    }
    // The failed import left the foreign file byte for byte as it was.
    EXPECT_EQ(testsupport::readFile("Data/anrufe.mti"), "keine Tabelle");
    try {
        // Creating the table refuses a path that already exists, whatever that file holds.
        calllog::CreateCallFile();
        FAIL() << "made a file over another";
    } catch (const Exception &e) {
        EXPECT_EQ(u(e.Message()), "Die Anruftabelle „Data/anrufe.mti“ lässt sich nicht anlegen: die Datei gibt es schon.");
    }
}

} // namespace
