// Format settings taken from a Qt locale drive the conversions as the user's
// language writes numbers, dates and times.
#include "framework/Convert.h"
#include "framework/Format.h"
#include "framework/ui/LocaleSettings.h"
#include "tests/support/Text.h"

#include <gtest/gtest.h>

namespace {

using testsupport::u;

TEST(LocaleSettings, GermanWritesAndReadsAsGermansDo)
{
    // The separators are taken from the German locale, not set by hand; the same call with another
    // locale gives other values, as the English test shows.
    const TFormatSettings s = FormatSettingsOf(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(s.DecimalSeparator, ',');
    EXPECT_EQ(s.ThousandSeparator, '.');
    EXPECT_EQ(s.DateSeparator, '.');
    EXPECT_EQ(s.TimeSeparator, ':');
    // Adding a time to a date gives one value that holds both, here 13 December 2026 at 09:05.
    const TDateTime day = EncodeDate(2026, 12, 13) + EncodeTime(9, 5, 0, 0); // a Sunday
    EXPECT_EQ(u(FormatDateTime("dddd", day, s)), "Sonntag");
    EXPECT_EQ(u(FormatDateTime("mmmm", EncodeDate(2026, 3, 1), s)), "März");
    // The locale's short time format pads the hour to two digits, so 9:05 prints as "09:05".
    EXPECT_EQ(FormatDateTime(s.ShortTimeFormat, day, s), "09:05");
    // The point in "0.00" stands for the decimal separator and prints as the locale's comma; the
    // format has no grouping, so no thousand separator appears.
    EXPECT_EQ(FormatFloat("0.00", 1234.5, s), "1234,50");
    TDateTime read = 0;
    ASSERT_TRUE(TryStrToDate("13.12.2026", read, s));
    EXPECT_EQ(read, EncodeDate(2026, 12, 13));
}

TEST(LocaleSettings, EnglishHasItsOwnNamesAndSeparators)
{
    const TFormatSettings s = FormatSettingsOf(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(s.DecimalSeparator, '.');
    EXPECT_EQ(s.ThousandSeparator, ',');
    // 12 December 2026 is the day before the Sunday used in the German test.
    EXPECT_EQ(FormatDateTime("dddd", EncodeDate(2026, 12, 12), s), "Saturday");
    TDateTime read = 0;
    // US order is month/day/year, so "12/13/2026" reads as 13 December.
    ASSERT_TRUE(TryStrToDate("12/13/2026", read, s));
    EXPECT_EQ(read, EncodeDate(2026, 12, 13));
}

} // namespace
