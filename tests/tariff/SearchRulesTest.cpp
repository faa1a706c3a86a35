// The search's rules without a window: the filter text, the time the search
// looks for, the default day, the time window.
#include "tariff/SearchRules.h"

#include "framework/Format.h"
#include "tests/tariff/Fixture.h"
#include "tests/support/Text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using tarifftest::at;
using testsupport::w;

// Each single quote inside a value is doubled so it stays inside its literal: "O'Neil" becomes
// 'O''Neil', and "W''E", holding two quotes, becomes four. Empty values still give the whole
// filter, with empty literals.
TEST(SearchRules, TheFilterTextDoublesEveryQuote)
{
    EXPECT_EQ(searchrules::FilterText("City", "WT"), " Tarifzone = 'City' AND Tag = 'WT'");
    EXPECT_EQ(searchrules::FilterText("O'Neil", "W''E"), " Tarifzone = 'O''Neil' AND Tag = 'W''''E'");
    EXPECT_EQ(searchrules::FilterText("", ""), " Tarifzone = '' AND Tag = ''");
}

TEST(SearchRules, TheBoxTextBecomesATimeOrGivesWayToNow)
{
    // The expected texts are in German form, so the global format settings are set before
    // StartTimeText is called.
    FormatSettings = TFormatSettings::German();
    // The whole part of a TDateTime is the day and the fraction the time, so this is 09:05 on some
    // day; every text that is not a valid time gives back this 09:05.
    const TDateTime now = 45000 + at(9, 5); // a date with 09:05
    struct Case {
        const char *text, *started;
    } cases[] = {
        {"  :  ", "09:05"}, // untouched
        {" 8:30", " 8:30"}, // a blank in place of the first hour digit
        {"08:30", "08:30"}, {"23:59", "23:59"}, {"00:00", "00:00"},
        {"25:00", "09:05"}, {"24:00", "09:05"}, {"12:75", "09:05"}, {"  :30", "09:05"}, {"12:  ", "09:05"},
    };
    // A valid time keeps its own text, even the leading blank of " 8:30". An hour of 24 or 25, a
    // minute of 75 or a blank field gives now's time instead.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(searchrules::StartTimeText(c.text, now), c.started);
    }
    // t starts at -1, so the check below shows that TryTimeOfDay wrote the time.
    TDateTime t = -1;
    ASSERT_TRUE(searchrules::TryTimeOfDay(" 8:30", t));
    EXPECT_DOUBLE_EQ(t, at(8, 30));
}

TEST(SearchRules, TheDefaultDayGoesByTheGermanWeekendNamesExactly)
{
    // Only the exact German names Samstag and Sonntag give index 0; lower case, English, other
    // days and empty text give 1.
    EXPECT_EQ(searchrules::DefaultDayIndex("Samstag"), 0);
    EXPECT_EQ(searchrules::DefaultDayIndex("Sonntag"), 0);
    for (const char *other : {"Montag", "Freitag", "samstag", "Saturday", ""})
        EXPECT_EQ(searchrules::DefaultDayIndex(other), 1) << other;
}

TEST(SearchRules, ALineAppliesFromItsStartMinuteToBeforeItsEnd)
{
    const TDateTime from = at(8, 0), to = at(18, 0);
    // The window is half-open: 08:00 is inside, 18:00 is not, and 17:59 is the last minute it
    // covers.
    EXPECT_TRUE(searchrules::Applies(from, to, at(8, 0)));
    EXPECT_TRUE(searchrules::Applies(from, to, at(17, 59)));
    EXPECT_FALSE(searchrules::Applies(from, to, at(18, 0)));
    EXPECT_FALSE(searchrules::Applies(from, to, at(7, 59)));
    // A window whose end is not after its start never applies, so a window that runs past midnight
    // never matches.
    EXPECT_FALSE(searchrules::Applies(at(18, 0), at(8, 0), at(20, 0))) << "end before start";
    EXPECT_FALSE(searchrules::Applies(at(18, 0), at(0, 0), at(20, 0))) << "an end of 00:00";
    // An end of 24:00 (the day's end, 1.0) takes in the last minute; the
    // latest time the time box can name is 23:59.
    TDateTime latest = 0;
    ASSERT_TRUE(searchrules::TryTimeOfDay("23:59", latest));
    EXPECT_TRUE(searchrules::Applies(at(18, 0), DayEnd, latest));
    EXPECT_TRUE(searchrules::Applies(at(0, 0), DayEnd, at(0, 0)));
    EXPECT_FALSE(searchrules::Applies(at(18, 0), DayEnd, at(17, 59)));
    EXPECT_FALSE(searchrules::TryTimeOfDay("24:00", latest)) << "the time box still refuses 24:00";
}

// The seconds of the day at which a line applies, against Applies at every
// second of the day; the hand-picked ones first.
TEST(SearchRules, TheSecondsOfALineAreThoseAtWhichItApplies)
{
    // One second as a fraction of the day, since a TDateTime counts days.
    const double second = 1.0 / 86400;
    const struct {
        double start, end;
        // First is the first second the line applies at and End is one past its last; an empty
        // range has First equal to End.
        int first, end_; // seconds of the day
        const char *what;
    } cases[] = {
        {at(8, 0), at(18, 0), 28800, 64800, "whole minutes"},
        {at(8, 0) + 30 * second, at(18, 0) + 30 * second, 28830, 64830, "half a minute past"},
        {at(8, 0) + 0.4 * second, at(18, 0) - 0.4 * second, 28801, 64800, "between two seconds"},
        {at(8, 0) - 1e-12, at(18, 0) - 1e-12, 28800, 64800, "a hair before the second"},
        {at(8, 0) + 1e-12, at(18, 0) + 1e-12, 28801, 64801, "a hair after the second"},
        {at(0, 0), DayEnd, 0, 86400, "the whole day, to 24:00"},
        {at(23, 59) + 59 * second, DayEnd, 86399, 86400, "the last second"},
        {at(18, 0), at(8, 0), 64800, 64800, "an end before the start"},
        {at(8, 0), 0.0, 28800, 28800, "an end of 00:00"},
        {-0.5, at(1, 0), 0, 3600, "a start before the day"},
        {at(22, 0), 1.5, 79200, 86400, "an end after the day"},
        {1.2, 1.5, 86400, 86400, "a window after the day"},
        {std::nan(""), at(12, 0), 86400, 86400, "a start that is no number"},
        {at(12, 0), std::nan(""), 43200, 43200, "an end that is no number"},
    };
    // Worked case "between two seconds": a start 0.4 s after 08:00 leaves second 28800 before it,
    // so First is 28801; an end 0.4 s before 18:00 still lies after second 64799, so End is 64800.
    for (const auto &c : cases) {
        const searchrules::TSecondRange range = searchrules::SecondsOf(c.start, c.end);
        EXPECT_EQ(range.First, c.first) << c.what;
        EXPECT_EQ(range.End, c.end_) << c.what;
        // All 86400 seconds are checked, so SecondsOf and Applies must agree on every moment, even
        // for the NaN and out-of-day cases.
        for (int s = 0; s < searchrules::kSecondsOfDay; ++s) {
            const bool inRange = range.First <= s && s < range.End;
            ASSERT_EQ(inRange, searchrules::Applies(c.start, c.end, searchrules::TimeOfSecond(s)))
                << c.what << ", second " << s;
        }
    }
    // 17:59 is 64740 seconds and 1079 minutes into the day; both helpers must give the same
    // moment.
    EXPECT_EQ(searchrules::TimeOfSecond(17 * 3600 + 59 * 60), searchrules::TimeOfMinute(17 * 60 + 59));
}

} // namespace
