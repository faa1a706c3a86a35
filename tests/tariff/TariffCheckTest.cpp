// The checks of the tariff lines, on lines that hold one fault of each kind.
#include "tariff/TariffCheck.h"

#include "framework/FormatSettings.h"
#include "tests/tariff/Fixture.h"
#include "tests/support/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

namespace {

using tarifftest::at;

// Fills the six fields the tests set; the price goes through Currency::FromDouble, so 0.125 keeps
// its fourth decimal.
searchrules::TResultLine line(double from, double to, const char *zone, double price, const char *day, int id)
{
    searchrules::TResultLine l;
    l.ZeitAnfang = from;
    l.ZeitEnde = to;
    l.Tarifzone = zone;
    l.Tarif = Currency::FromDouble(price);
    l.Tag = day;
    l.ID = id;
    return l;
}

// Company names come from a fixed map of IDs 1 to 3, so a line with ID 9 draws the finding that
// its ID names no company. The texts keep the order in which Check returns them.
std::vector<std::string> texts(const std::vector<searchrules::TResultLine> &lines)
{
    const std::map<int, std::string> companies = {{1, "Alpha"}, {2, testsupport::w("Brücke")}, {3, "Gamma"}};
    std::vector<std::string> shown;
    for (const tariffcheck::TFinding &f : tariffcheck::Check(lines, companies))
        shown.push_back(testsupport::u(f.Text));
    return shown;
}

// The lines are given out of order on purpose. Alpha's City WT lines cover the day once and draw
// nothing. Brücke's WT lines leave 03:00 to 05:00 open and overlap from 11:00, and Gamma's WT line
// ends at 23:59. A line that ends before its start, or at 00:00, covers no minute, so Gamma's
// 18:00–00:00 line overlaps nothing. Findings sort by company name, then zone, WE before WT, then
// time; ID 9 with no name comes last.
TEST(TariffCheck, FindsEachKindOfFaultSortedByCompanyZoneDayAndTime)
{
    // German settings give the decimal comma in "0,0000 DM".
    FormatSettings = TFormatSettings::German();
    const std::vector<searchrules::TResultLine> lines = {
        line(at(0, 0), DayEnd, "Fern", 0.2, "WT", 9),
        line(at(11, 0), DayEnd, "City", 0.08, "WT", 2),
        line(at(0, 0), at(8, 0), "City", 0.05, "WT", 1),
        line(at(0, 0), at(3, 0), "City", 0.09, "WT", 2),
        line(at(8, 0), at(18, 0), "City", 0.125, "WT", 1),
        line(at(18, 0), at(8, 0), "City", 0.1, "WE", 2),
        line(at(5, 0), at(12, 0), "City", 0.09, "WT", 2),
        line(at(0, 0), DayEnd, "City", 0, "WE", 2),
        line(at(18, 0), DayEnd, "City", 0.07, "WT", 1),
        line(at(0, 0), at(23, 59), "Fern", 0.1, "WT", 3),
        line(at(18, 0), at(0, 0), "Fern", -0.01, "WE", 3),
        line(at(0, 0), DayEnd, "Fern", 0.1, "WE", 3),
    };
    EXPECT_EQ(texts(lines), (std::vector<std::string>{
                                "Brücke (ID 2), City, WE: 00:00–24:00: der Tarif 0,0000 DM ist nicht positiv",
                                "Brücke (ID 2), City, WE: 18:00–08:00: das Ende liegt nicht nach dem Anfang, die "
                                "Suche findet die Zeile nie",
                                "Brücke (ID 2), City, WT: Lücke von 03:00 bis 05:00",
                                "Brücke (ID 2), City, WT: 05:00–12:00 überschneidet sich mit 11:00–24:00",
                                "Gamma (ID 3), Fern, WE: 18:00–00:00: das Ende liegt nicht nach dem Anfang, die "
                                "Suche findet die Zeile nie",
                                "Gamma (ID 3), Fern, WE: 18:00–00:00: der Tarif -0,0100 DM ist nicht positiv",
                                "Gamma (ID 3), Fern, WT: Lücke von 23:59 bis 24:00",
                                "ID 9, Fern, WT: 00:00–24:00: die ID 9 nennt keine Gesellschaft",
                            }));
}

// Lines that together cover each minute once, and no lines at all, both give an empty list.
TEST(TariffCheck, ADayCoveredOnceByValidLinesHasNoFinding)
{
    EXPECT_EQ(texts({line(at(0, 0), at(8, 0), "City", 0.05, "WT", 1), line(at(8, 0), DayEnd, "City", 0.1, "WT", 1),
                     line(at(0, 0), DayEnd, "City", 0.04, "WE", 1)}),
              std::vector<std::string>{});
    EXPECT_EQ(texts({}), std::vector<std::string>{});
}

// Lines that start or end half a minute past the minute: a minute belongs to
// a line when it is not before its start and before its end, so a window
// ending at 08:00:30 still covers 08:00 and one starting there covers it not.
TEST(TariffCheck, WindowsBetweenWholeMinutesAreJudgedByTheMinutesTheSearchGivesThem)
{
    // Thirty seconds as a fraction of the day.
    const double half = 30.0 / 86400;
    const struct {
        const char *what;
        std::vector<searchrules::TResultLine> lines;
        std::vector<std::string> findings;
    } cases[] = {
        {"meeting half a minute past",
         {line(at(0, 0), at(8, 0) + half, "City", 0.05, "WT", 1), line(at(8, 0) + half, DayEnd, "City", 0.1, "WT", 1)},
         {}},
        {"one ends at 08:00, the next starts at 08:00:30",
         {line(at(0, 0), at(8, 0), "City", 0.05, "WT", 1), line(at(8, 0) + half, DayEnd, "City", 0.1, "WT", 1)},
         {"Alpha (ID 1), City, WT: Lücke von 08:00 bis 08:01"}},
        {"one ends at 08:00:30, the next starts at 08:00",
         {line(at(0, 0), at(8, 0) + half, "City", 0.05, "WT", 1), line(at(8, 0), DayEnd, "City", 0.1, "WT", 1)},
         {"Alpha (ID 1), City, WT: 00:00–08:00 überschneidet sich mit 08:00–24:00"}},
        {"an end at 23:59:30 leaves the last minute covered",
         {line(at(0, 0), at(23, 59) + half, "City", 0.05, "WT", 1)},
         {}},
        {"a start at 00:00:30 leaves midnight open",
         {line(half, DayEnd, "City", 0.05, "WT", 1)},
         {"Alpha (ID 1), City, WT: Lücke von 00:00 bis 00:01"}},
    };
    // The checks judge whole minutes as Applies does: a window ending at 08:00:30 still holds
    // 08:00, so the next minute open is 08:01.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(texts(c.lines), c.findings);
    }
}

// "hh:mm" of a minute of the day, 1440 being "24:00".
std::string minuteText(int minute)
{
    // Pads hours and minutes to two digits: 65 gives "01:05" and 1440 gives "24:00".
    const std::string hours = std::to_string(minute / 60), minutes = std::to_string(minute % 60);
    return (hours.size() < 2 ? "0" : "") + hours + ":" + (minutes.size() < 2 ? "0" : "") + minutes;
}

// Random lines of a few companies, zones and days (starts and ends between
// whole minutes, at 24:00, before their start): the gaps and overlaps of
// each group are those a plain look at every minute gives, with the
// search's rule deciding which lines cover a minute.
TEST(TariffCheck, RandomLinesAgreeWithEveryMinuteLookedAtAlone)
{
    // A fixed seed makes each run draw the same 30 rounds of lines.
    std::mt19937 random(20260616);
    const std::map<int, std::string> companies = {{1, "Alpha"}, {2, "Beta"}};
    for (int round = 0; round < 30; ++round) {
        std::vector<searchrules::TResultLine> lines;
        // Between 1 and 12 lines per round, all at the same positive price, so only gaps and
        // overlaps are compared.
        const int count = 1 + static_cast<int>(random() % 12);
        for (int i = 0; i < count; ++i) {
            const double start = tarifftest::randomMoment(random);
            // One end in four is DayEnd, so windows that reach 24:00 are always tried.
            const double end = random() % 4 == 0 ? DayEnd : tarifftest::randomMoment(random, 1441);
            lines.push_back(line(start, end, random() % 2 ? "City" : "Fern", 0.05, random() % 2 ? "WT" : "WE",
                                 1 + static_cast<int>(random() % 2)));
        }
        SCOPED_TRACE("round " + std::to_string(round));
        // What the checks say of gaps and overlaps, by group.
        std::map<std::string, std::vector<std::string>> found;
        // Gaps are compared by their text from "Lücke von" on; overlaps only by the minute the
        // finding carries, since their text names the two lines.
        for (const tariffcheck::TFinding &f : tariffcheck::Check(lines, companies)) {
            const std::string text = testsupport::u(f.Text);
            const std::string group = std::to_string(f.ID) + " " + f.Tarifzone + " " + f.Tag;
            if (text.find(": Lücke von ") != std::string::npos)
                found[group].push_back(text.substr(text.find("Lücke von ")));
            else if (text.find(" überschneidet sich mit ") != std::string::npos)
                found[group].push_back("Überschneidung um " + minuteText(f.Minute));
        }
        // Every minute looked at alone.
        std::map<std::string, std::vector<std::string>> expected;
        std::map<std::string, std::vector<const searchrules::TResultLine *>> groups;
        // Lines whose start is not before their end never cover a minute, so they are left out,
        // and a group made only of such lines is never formed.
        for (const searchrules::TResultLine &l : lines)
            if (l.ZeitAnfang < l.ZeitEnde)
                groups[std::to_string(l.ID) + " " + l.Tarifzone + " " + l.Tag].push_back(&l);
        for (const auto &[group, members] : groups) {
            // covering[m] lists the group's lines that apply at minute m.
            std::vector<std::vector<const searchrules::TResultLine *>> covering(1440);
            for (int m = 0; m < 1440; ++m)
                for (const searchrules::TResultLine *l : members)
                    if (searchrules::Applies(l->ZeitAnfang, l->ZeitEnde, searchrules::TimeOfMinute(m)))
                        covering[m].push_back(l);
            std::vector<std::string> &says = expected[group];
            std::set<std::pair<const void *, const void *>> pairs;
            for (int m = 0; m < 1440; ++m) {
                // A gap begins at an uncovered minute that is minute 0 or follows a covered one,
                // and runs to the next covered minute or to 1440. Uncovered minutes 180 to 299
                // give "Lücke von 03:00 bis 05:00".
                if (covering[m].empty() && (m == 0 || !covering[m - 1].empty())) {
                    int end = m;
                    while (end < 1440 && covering[end].empty())
                        ++end;
                    says.push_back("Lücke von " + minuteText(m) + " bis " + minuteText(end));
                }
                // A pair of lines is told once, at the first minute both cover.
                for (size_t i = 0; i < covering[m].size(); ++i)
                    for (size_t j = i + 1; j < covering[m].size(); ++j)
                        if (pairs.insert(std::minmax<const void *>(covering[m][i], covering[m][j])).second)
                            says.push_back("Überschneidung um " + minuteText(m));
            }
        }
        // Groups without gaps or overlaps are dropped, since found only holds groups that drew a
        // finding.
        std::erase_if(expected, [](const auto &g) { return g.second.empty(); });
        // Both sides are sorted, so only the findings within a group are compared, not their
        // order.
        for (auto *side : {&found, &expected})
            for (auto &[group, says] : *side)
                std::sort(says.begin(), says.end());
        EXPECT_EQ(found, expected);
    }
}

} // namespace
