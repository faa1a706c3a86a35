// The day's cheapest stretches: a small set of lines worked out by hand, the
// minute range of a line against the search's rule at odd times, and many
// random lines against a minute-by-minute reference.
#include "tariff/DayChart.h"

#include "tariff/WholeCall.h"
#include "framework/FormatSettings.h"
#include "tests/tariff/Fixture.h"
#include "tests/support/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace {

using tarifftest::at;
using tarifftest::resultLine;
using daychart::TStretch;

// Alpha is cheapest in the morning (two windows at one price), Beta and Gamma
// cost the same from 09:00 to 12:00, Gamma is cheaper at noon, nobody covers
// 15:00 to 16:00, Delta is cheapest in the evening up to 24:00, and
// Epsilon's line ends before it starts, so it never applies.
const std::vector<searchrules::TResultLine> kLines = {
    resultLine(at(9, 0), at(12, 0), 0.08, 3, "Gamma"),   resultLine(at(4, 0), at(9, 0), 0.05, 1, "Alpha"),
    resultLine(at(16, 0), DayEnd, 0.04, 4, "Delta"),     resultLine(at(7, 0), at(15, 0), 0.08, 2, "Beta"),
    resultLine(at(18, 0), at(8, 0), 0.01, 5, "Epsilon"), resultLine(at(12, 0), at(13, 0), 0.07, 3, "Gamma"),
    resultLine(at(0, 0), at(4, 0), 0.05, 1, "Alpha"),
};

// "HH:MM-HH:MM Firma price" per stretch, "HH:MM-HH:MM -" for a gap.
std::vector<std::string> shown(const std::vector<TStretch> &stretches)
{
    std::vector<std::string> out;
    for (const TStretch &s : stretches) {
        std::string text = daychart::MinuteText(s.First) + "-" + daychart::MinuteText(s.End);
        text += s.Covered ? " " + s.Firma + " " + std::to_string(s.Tarif.value) : " -";
        out.push_back(text);
    }
    return out;
}

TEST(DayChart, StretchesOfTheHandWorkedDay)
{
    using Texts = std::vector<std::string>;
    const Texts expected = {
        "00:00-09:00 Alpha 500",  // two windows of Alpha at one price: one stretch
        "09:00-12:00 Beta 800",   // Beta and Gamma at 0.08: Beta by name
        "12:00-13:00 Gamma 700",  // Gamma's noon hour
        "13:00-15:00 Beta 800",   //
        "15:00-16:00 -",          // no line
        "16:00-24:00 Delta 400",  // up to the day's end, 23:59 included
    };
    EXPECT_EQ(shown(daychart::Stretches(kLines)), expected);

    std::vector<searchrules::TResultLine> reversed(kLines.rbegin(), kLines.rend());
    EXPECT_EQ(shown(daychart::Stretches(reversed)), expected) << "the lines' order does not matter";
}

TEST(DayChart, AStretchIsToldWithItsTimesCompanyAndPriceInTheLocalesFormat)
{
    const std::vector<TStretch> stretches = daychart::Stretches(kLines);
    FormatSettings = TFormatSettings::German();
    EXPECT_EQ(testsupport::u(daychart::StretchText(stretches[1])), "09:00–12:00, Beta, 0,0800 DM");
    EXPECT_EQ(testsupport::u(daychart::StretchText(stretches.back())), "16:00–24:00, Delta, 0,0400 DM");
    FormatSettings = TFormatSettings::English();
    EXPECT_EQ(testsupport::u(daychart::StretchText(stretches[0])), "00:00–09:00, Alpha, 0.0500 DM");
    FormatSettings = TFormatSettings::German();

    TStretch unnamed = stretches[0];
    unnamed.Firma.clear();
    unnamed.ID = 17;
    EXPECT_EQ(daychart::CompanyText(unnamed), "ID 17") << "a line whose ID names no company";
}

TEST(DayChart, TheDayInWordsTellsEveryStretchAndGapInOrder)
{
    EXPECT_EQ(testsupport::u(daychart::DayText(daychart::Stretches(kLines))),
              "00:00–09:00, Alpha, 0,0500 DM; 09:00–12:00, Beta, 0,0800 DM; 12:00–13:00, Gamma, 0,0700 DM; "
              "13:00–15:00, Beta, 0,0800 DM; 15:00–16:00, kein Tarif; 16:00–24:00, Delta, 0,0400 DM");
    EXPECT_EQ(testsupport::u(daychart::DayText(daychart::Stretches({}))), "00:00–24:00, kein Tarif");
}

TEST(DayChart, NoLinesIsOneGapOverTheDay)
{
    const std::vector<TStretch> stretches = daychart::Stretches({});
    ASSERT_EQ(stretches.size(), 1u);
    EXPECT_FALSE(stretches[0].Covered);
    EXPECT_EQ(stretches[0].First, 0);
    EXPECT_EQ(stretches[0].End, 1440);
}

TEST(DayChart, EachMinuteGoesToTheCompanyTheWholeCallPutsFirst)
{
    // A call of one minute is priced at the line of that minute, and the
    // offers are ordered by the same rule of ties.
    const std::vector<TStretch> stretches = daychart::Stretches(kLines);
    for (const TStretch &s : stretches)
        for (int m = s.First; m < s.End; ++m) {
            const std::vector<wholecall::TOffer> offers = wholecall::PriceCall(kLines, m, 1);
            ASSERT_FALSE(offers.empty());
            if (!s.Covered) {
                EXPECT_FALSE(offers.front().Complete) << "minute " << m;
                continue;
            }
            EXPECT_TRUE(offers.front().Complete) << "minute " << m;
            EXPECT_EQ(offers.front().ID, s.ID) << "minute " << m;
            EXPECT_EQ(offers.front().Total, s.Tarif) << "minute " << m;
        }
}

TEST(DayChart, AtEqualPricesAndNamesTheSmallerIdWins)
{
    const std::vector<searchrules::TResultLine> lines = {
        resultLine(at(0, 0), DayEnd, 0.05, 9, "Same"),
        resultLine(at(6, 0), at(7, 0), 0.05, 8, "Same"),
    };
    EXPECT_EQ(shown(daychart::Stretches(lines)),
              (std::vector<std::string>{"00:00-06:00 Same 500", "06:00-07:00 Same 500", "07:00-24:00 Same 500"}))
        << "two companies of one name stay apart";
    const std::vector<TStretch> stretches = daychart::Stretches(lines);
    EXPECT_EQ(stretches[1].ID, 8);
}

// The range of minutes agrees with Applies at every minute of the day.
TEST(DayChart, MinuteRangeAgreesWithTheSearchsRule)
{
    const double second = 1.0 / 86400;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double start, end;
        const char *what;
    } cases[] = {
        {at(8, 0), at(18, 0), "whole minutes"},
        {at(8, 0) + 30 * second, at(18, 0) + 30 * second, "seconds inside a minute"},
        {at(8, 0) - 1e-12, at(18, 0) - 1e-12, "a hair before the minute"},
        {at(8, 0) + 1e-12, at(18, 0) + 1e-12, "a hair after the minute"},
        {at(0, 0), DayEnd, "the whole day, to 24:00"},
        {at(23, 59), DayEnd, "the last minute"},
        {at(23, 59) + 59 * second, DayEnd, "the last second"},
        {at(23, 0), at(23, 59) + 59 * second, "an end at 23:59:59"},
        {at(18, 0), at(8, 0), "an end before the start"},
        {at(8, 0), at(8, 0), "an end at the start"},
        {at(8, 0), 0.0, "an end of 00:00"},
        {-0.5, at(1, 0), "a start before the day"},
        {at(22, 0), 1.5, "an end after the day"},
        {1.2, 1.5, "a window after the day"},
        {nan, at(12, 0), "a start that is no number"},
        {at(12, 0), nan, "an end that is no number"},
    };
    for (const auto &c : cases) {
        const searchrules::TMinuteRange range = searchrules::MinutesOf(c.start, c.end);
        EXPECT_LE(range.First, range.End) << c.what;
        for (int m = 0; m < 1440; ++m) {
            const bool inRange = range.First <= m && m < range.End;
            ASSERT_EQ(inRange, searchrules::Applies(c.start, c.end, searchrules::TimeOfMinute(m)))
                << c.what << ", minute " << m;
        }
    }
}

// Many lines at random times (some between minutes, some ending at 24:00 or
// before they start) and few prices, so that ties are common: each minute's
// company and price is the one a plain look at every line gives.
TEST(DayChart, RandomLinesAgreeWithEveryMinuteLookedAtAlone)
{
    std::mt19937 random(20260614);
    const char *names[] = {"Alpha", "Beta", "Gamma", "Delta"};
    for (int round = 0; round < 20; ++round) {
        std::vector<searchrules::TResultLine> lines;
        const int count = 1 + static_cast<int>(random() % 60);
        for (int i = 0; i < count; ++i) {
            const double start = static_cast<double>(random() % 1440) / 1440 + (random() % 3 == 0 ? 17.0 / 86400 : 0);
            const double end = random() % 5 == 0 ? DayEnd : static_cast<double>(random() % 1441) / 1440;
            const int id = 1 + static_cast<int>(random() % 6);
            lines.push_back(resultLine(start, end, 0.01 * (1 + random() % 4), id, names[id % 4]));
        }
        const std::vector<TStretch> stretches = daychart::Stretches(lines);
        ASSERT_FALSE(stretches.empty());
        EXPECT_EQ(stretches.front().First, 0);
        EXPECT_EQ(stretches.back().End, 1440);
        for (size_t i = 0; i < stretches.size(); ++i) {
            const TStretch &s = stretches[i];
            ASSERT_LT(s.First, s.End);
            if (i > 0) {
                const TStretch &before = stretches[i - 1];
                ASSERT_EQ(before.End, s.First) << "stretches follow each other";
                EXPECT_FALSE(before.Covered == s.Covered && (!s.Covered || (before.ID == s.ID && before.Tarif == s.Tarif)))
                    << "equal neighbours are merged, round " << round << " at minute " << s.First;
            }
            for (int m = s.First; m < s.End; ++m) {
                const searchrules::TResultLine *best = nullptr;
                for (const searchrules::TResultLine &l : lines)
                    if (searchrules::Applies(l.ZeitAnfang, l.ZeitEnde, searchrules::TimeOfMinute(m)) &&
                        (!best || searchrules::CheaperFirst(l.Tarif, l.Firma, l.ID, best->Tarif, best->Firma, best->ID)))
                        best = &l;
                ASSERT_EQ(s.Covered, best != nullptr) << "round " << round << ", minute " << m;
                if (best) {
                    ASSERT_EQ(s.ID, best->ID) << "round " << round << ", minute " << m;
                    ASSERT_EQ(s.Tarif, best->Tarif) << "round " << round << ", minute " << m;
                }
            }
        }
    }
}

} // namespace
