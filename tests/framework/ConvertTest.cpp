/*
 * Tests for the conversion layer. It covers day counts, where day 0 is 1899-12-30 and the calendar
 * is proleptic Gregorian from year 1 to 9999; the split of a TDateTime into a day and
 * milliseconds; time stamps; and the parsing of integers, floats, currency, times, dates and
 * booleans under a TFormatSettings. German and English are built once and shared by every test:
 * German uses a decimal comma and day.month.year, while English uses a decimal point,
 * month/day/year and a 12-hour clock with AM/PM.
 */
#include "framework/Convert.h"
#include "framework/Exceptions.h"
#include "tests/support/Raises.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>

namespace {

using testsupport::messageOf;

// Each one is built once at namespace scope and only read afterwards.
const TFormatSettings German = TFormatSettings::German();
const TFormatSettings English = TFormatSettings::English();

// Worked anchors: 1899-12-30 is day 0, 1900-01-01 is day 2 and 1899-12-29 is day -1. 1900-03-01 is
// day 61 because 1900 has no February 29 in this calendar, and 0001-01-01 is day -693593.
TEST(CivilDays, KnownDays)
{
    struct Case {
        CivilDate date;
        int64_t days;
    } cases[] = {
        {{1899, 12, 30}, 0},      {{1899, 12, 31}, 1},      {{1900, 1, 1}, 2},
        {{1899, 12, 29}, -1},     {{1899, 1, 1}, -363},     {{1800, 1, 1}, -36522},
        {{1900, 3, 1}, 61},       {{2000, 2, 29}, 36585},   {{2100, 3, 1}, 73110},
        {{1600, 2, 29}, -109512}, {{1582, 10, 15}, -115858}, {{1, 1, 1}, -693593},
        {{9999, 12, 31}, 2958465},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.date.year) + "-" + std::to_string(c.date.month) + "-" +
                     std::to_string(c.date.day));
        EXPECT_EQ(daysFromCivil(c.date), c.days);
        CivilDate back = civilFromDays(c.days);
        EXPECT_EQ(back.year, c.date.year);
        EXPECT_EQ(back.month, c.date.month);
        EXPECT_EQ(back.day, c.date.day);
    }
}

// Walking every day from year 1 to 9999 checks month ends and leap days in
// both directions at once: each day is the one after its predecessor.
TEST(CivilDays, EveryDayFollowsItsPredecessor)
{
    // The walk starts at 0001-01-01 and checks each following day up to 9999-12-31, day 2958465.
    CivilDate previous = civilFromDays(-693593);
    ASSERT_EQ(previous.year, 1);
    for (int64_t days = -693592; days <= 2958465; ++days) {
        CivilDate date = civilFromDays(days);
        ASSERT_TRUE(isValidDate(date)) << days;
        // A day either follows the previous one in the same month, or it is the 1st of the next
        // month; a year only rolls over from December to January.
        bool sameMonth = date.year == previous.year && date.month == previous.month &&
                         date.day == previous.day + 1;
        bool nextMonth = date.day == 1 && ((date.year == previous.year && date.month == previous.month + 1) ||
                                           (date.year == previous.year + 1 && date.month == 1 &&
                                            previous.month == 12));
        ASSERT_TRUE(sameMonth || nextMonth) << days;
        if (nextMonth) { // the day before the 1st is its month's last day
            // If previous.day + 1 is not a valid date, then previous was the last day of its
            // month.
            ASSERT_FALSE(isValidDate({previous.year, previous.month, previous.day + 1})) << days;
        }
        ASSERT_EQ(daysFromCivil(date), days);
        previous = date;
    }
}

TEST(CivilDays, ValidDates)
{
    EXPECT_TRUE(isValidDate({2000, 2, 29}));
    EXPECT_TRUE(isValidDate({2024, 2, 29}));
    EXPECT_FALSE(isValidDate({1900, 2, 29}));
    EXPECT_FALSE(isValidDate({2023, 2, 29}));
    EXPECT_FALSE(isValidDate({2024, 4, 31}));
    EXPECT_FALSE(isValidDate({2024, 13, 1}));
    EXPECT_FALSE(isValidDate({2024, 0, 1}));
    EXPECT_FALSE(isValidDate({2024, 1, 0}));
    EXPECT_FALSE(isValidDate({0, 1, 1}));
}

TEST(DateTime, DaysBeforeTheEpochCountTheirTimeForward)
{
    // Day -1 at 06:00 is -1.25, not -0.75.
    EXPECT_EQ(JoinDateTime(-1, 6 * 3600000), -1.25);
    EXPECT_EQ(JoinDateTime(2, 18 * 3600000), 2.75);
    int year, month, day, hour, minute, second, ms;
    DecodeDate(-1.25, year, month, day);
    DecodeTime(-1.25, hour, minute, second, ms);
    EXPECT_EQ((std::vector<int>{year, month, day, hour, minute, second, ms}),
              (std::vector<int>{1899, 12, 29, 6, 0, 0, 0}));
}

TEST(DateTime, SplitRoundsToMillisecondsAndCarriesMidnight)
{
    int64_t days = -7, ms = -7;
    // 1e-10 of a day is about 0.0000086 ms, so the value rounds to 0 ms of day 3 rather than
    // staying on day 2 at a full 86400000 ms.
    ASSERT_TRUE(SplitDateTime(3.0 - 1e-10, days, ms)); // a hair before midnight
    EXPECT_EQ(days, 3);
    EXPECT_EQ(ms, 0);
    // 23:59:59.999 gives 86399999 ms, the largest millisecond of a day.
    ASSERT_TRUE(SplitDateTime(EncodeTime(23, 59, 59, 999), days, ms));
    EXPECT_EQ(days, 0);
    EXPECT_EQ(ms, 86399999);
    EXPECT_FALSE(SplitDateTime(std::nan(""), days, ms));
    EXPECT_FALSE(SplitDateTime(1e12, days, ms));
    // -693594.5 lies on day -693594, one day before year 1 begins.
    EXPECT_FALSE(SplitDateTime(-693594.5, days, ms)); // before year 1
}

TEST(DateTime, EncodeRefusesWhatDoesNotExist)
{
    // Day count of 2024-12-24; 12:00 is half a day.
    EXPECT_EQ(EncodeDate(2024, 12, 24), 45650.0);
    EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
    EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
    EXPECT_THROW(EncodeDate(10000, 1, 1), EConvertError);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(1, 60, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(1, 0, 0, 1000), EConvertError);
}

TEST(DateTime, DayOfWeekStartsOnSunday)
{
    // 1 stands for Sunday and 7 for Saturday; negative day numbers work as well.
    EXPECT_EQ(DayOfWeek(0), 7);                         // 1899-12-30, a Saturday
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 12, 24)), 3);  // a Tuesday
    EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 24)), 1);  // before day zero: a Sunday
}

TEST(DateTime, TimeStampsOfFieldValues)
{
    TTimeStamp stamp;
    ASSERT_TRUE(TryDateTimeToTimeStamp(-1.25, stamp));
    // Stamp dates count from year 1 with 0001-01-01 as day 1, which is TDateTime day + 693594: day
    // -1 gives 693593, and the time is 6 h in positive milliseconds.
    EXPECT_EQ(stamp.Date, 693593);
    EXPECT_EQ(stamp.Time, 6 * 3600000);
    EXPECT_EQ(TimeStampToDateTime(stamp), -1.25);
    // Milliseconds of a stamp are Date * 86400000 + Time.
    EXPECT_EQ(TimeStampToMSecs(stamp), 693593.0 * 86400000 + 6 * 3600000);

    ASSERT_TRUE(TryDateTimeToTimeStamp(EncodeTime(8, 30, 0, 0), stamp)); // a time alone lies on day zero
    EXPECT_EQ(stamp.Date, 693594);
    EXPECT_EQ(stamp.Time, 30600000);

    TTimeStamp back;
    // The brace list is {Time, Date}, in that order.
    ASSERT_TRUE(TryMSecsToTimeStamp(TimeStampToMSecs({123, 739000}), back));
    EXPECT_EQ(back.Date, 739000);
    EXPECT_EQ(back.Time, 123);
    // 0 ms would be stamp day 0, which does not exist.
    EXPECT_FALSE(TryMSecsToTimeStamp(0, back)); // day 0 does not exist
    EXPECT_FALSE(TryMSecsToTimeStamp(std::nan(""), back));
    EXPECT_FALSE(TryDateTimeToTimeStamp(3e6, stamp));
}

TEST(DateTime, NowIsTheLocalClock)
{
    // The clock is read before Now, so the expected value cannot be later than now; the check then
    // allows five seconds of drift.
    std::time_t before = std::time(nullptr);
    TDateTime now = Now();
    std::tm local{};
    localtime_r(&before, &local);
    TDateTime expected = EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
                         EncodeTime(local.tm_hour, local.tm_min, local.tm_sec, 0);
    EXPECT_GE(now, expected);
    EXPECT_LT(now - expected, 5.0 / 86400); // the same moment, give or take a few seconds
}

TEST(StrToInt, AcceptsDecimalWholeNumbersOnly)
{
    struct Case {
        const char *text;
        int32_t value;
    } good[] = {{"0", 0}, {"-3", -3}, {"+7", 7}, {" 12 ", 12}, {"2147483647", 2147483647},
                {"-2147483648", std::numeric_limits<int32_t>::min()}, {"007", 7}};
    for (const Case &c : good)
        EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
    for (const char *text : {"", " ", "abc", "1.5", "1,5", "2147483648", "-2147483649", "1 2", "--1", "-", "0x10",
                             "99999999999999999999999"})
        EXPECT_EQ(messageOf<EConvertError>([&] { StrToInt(text); }),
                  std::string("'") + text + "' ist kein gültiger Integerwert");
    // The int64 variant takes its exact minimum and refuses one past its maximum.
    EXPECT_EQ(StrToInt64("-9223372036854775808"), std::numeric_limits<int64_t>::min());
    EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
}

TEST(StrToFloat, UsesTheSettingsDecimalSeparator)
{
    // The German decimal comma is taken and a point is refused, and a leading comma ("0,5" written
    // ",5") is accepted. "inf", "nan", overflow such as 1e400 and a blank after the sign are all
    // refused.
    EXPECT_EQ(StrToFloat("0,15", German), 0.15);
    EXPECT_EQ(StrToFloat("-1,5e3", German), -1500);
    EXPECT_EQ(StrToFloat(" 2E-2 ", German), 0.02);
    EXPECT_EQ(StrToFloat(",5", German), 0.5);
    EXPECT_EQ(StrToFloat("0.15", English), 0.15);
    for (const char *text : {"0.15", "1.000", "", "abc", "1e", "e5", "inf", "nan", "1e400", "1,2,3", "- 1"})
        EXPECT_EQ(messageOf<EConvertError>([&] { StrToFloat(text, German); }),
                  std::string("'") + text + "' ist kein gültiger Gleitkommawert");
}

TEST(StrToCurr, ReadsTheDecimalTextExactly)
{
    struct Case {
        const char *text;
        int64_t tenThousandths;
    } cases[] = {{"0,15", 1500},         {"0,12345", 1235},   {"-0,12345", -1235}, {"0,00004", 0},
                 {"-0,00005", -1},       {"1e-4", 1},         {"12", 120000},      {"0,1e2", 100000},
                 {"922337203685477,5807", std::numeric_limits<int64_t>::max()},
                 {"-922337203685477,5808", std::numeric_limits<int64_t>::min()}};
    for (const Case &c : cases)
        EXPECT_EQ(StrToCurr(c.text, German).value, c.tenThousandths) << c.text;
    // One past the int64 range is refused with the float message.
    EXPECT_EQ(messageOf<EConvertError>([] { StrToCurr("922337203685477,5808", German); }),
              "'922337203685477,5808' ist kein gültiger Gleitkommawert");
    EXPECT_THROW(StrToCurr("1e30", German), EConvertError);
    EXPECT_THROW(StrToCurr("0.15", German), EConvertError);
}

TEST(Currency, FromDoubleRoundsTheShortestDecimalText)
{
    EXPECT_EQ(Currency::FromDouble(0.15).value, 1500);
    // 0.00015 has a binary value slightly below the half, yet it rounds up to 2 because its
    // shortest decimal text ends exactly on the half.
    EXPECT_EQ(Currency::FromDouble(0.00015).value, 2);   // a binary value just below a half
    EXPECT_EQ(Currency::FromDouble(-0.00015).value, -2);
    EXPECT_EQ(Currency::FromDouble(1.0).ToDouble(), 1.0);
    EXPECT_THROW(Currency::FromDouble(1e300), EConvertError);
    EXPECT_THROW(Currency::FromDouble(std::nan("")), EConvertError);
}

// Every amount of whole ten-thousandths reads back as itself, whichever way
// it is rounded; amounts with a fifth decimal round half away from zero as
// their decimal text does, however the binary value lies.
TEST(Currency, FromDoubleGivesTheAmountItsDecimalTextNames)
{
    // Every k/10000 in this range converts back to exactly k.
    for (int64_t k = -300000; k <= 300000; ++k)
        ASSERT_EQ(Currency::FromDouble(static_cast<double>(k) / 10000.0).value, k) << k;
    struct Case {
        double amount;
        int64_t value;
    } cases[] = {
        {0.03885, 389},          {-0.03885, -389},          {0.038849999, 388},   {0.03884999999999, 388},
        {1234.56785, 12345679},  {1234.56784999, 12345678}, {0.00005, 1},         {0.000049999, 0},
        {123456789.12345, 1234567891235}, {1e12, 10000000000000000}, {-0.0, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Currency::FromDouble(c.amount).value, c.value) << c.amount;
}

TEST(StrToTime, ReadsTheTimeBoxTexts)
{
    struct Case {
        const char *text;
        TDateTime value;
    } good[] = {
        {"8:30", EncodeTime(8, 30, 0, 0)},    {" 8:30", EncodeTime(8, 30, 0, 0)}, // blank for a digit
        {"08:05", EncodeTime(8, 5, 0, 0)},    {"23:59", EncodeTime(23, 59, 0, 0)},
        {"12: 3", EncodeTime(12, 3, 0, 0)},   {"0:00", 0.0},
        {"7", EncodeTime(7, 0, 0, 0)},        {"10:20:30", EncodeTime(10, 20, 30, 0)},
        {"10:20:30,25", EncodeTime(10, 20, 30, 250)}, {" 9:15 ", EncodeTime(9, 15, 0, 0)},
    };
    for (const Case &c : good)
        EXPECT_EQ(StrToTime(c.text, German), c.value) << c.text;
    // Hour 24, minute 60, second 61, missing or blank minutes, a point as separator and trailing
    // text are all refused.
    for (const char *text : {"  :  ", "", "24:00", "12:60", " 8:  ", "8:", ":30", "8:30x", "8.30", "12:30:61",
                             "-1:00"})
        EXPECT_EQ(messageOf<EConvertError>([&] { StrToTime(text, German); }),
                  std::string("'") + text + "' ist keine gültige Uhrzeit");
}

TEST(DayEnd, OnlyTwentyFourHoursExactlyWithTheGivenSeparator)
{
    struct Case {
        const char *text;
        char separator;
        bool dayEnd;
    } cases[] = {
        {"24:00", ':', true},  {"24:00:00", ':', true}, {"24.00", '.', true},  {"24:01", ':', false},
        {"24:00:01", ':', false}, {" 24:00", ':', false}, {"24.00", ':', false}, {"00:00", ':', false},
        {"24", ':', false},    {"", ':', false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsDayEndText(c.text, c.separator), c.dayEnd) << "'" << c.text << "' " << c.separator;
    // A time of day stays below it.
    TDateTime time = 0;
    // A time-of-day parse still refuses 24:00; the day's end is the separate constant DayEnd, 1.0.
    EXPECT_FALSE(TryStrToTime("24:00", time, TFormatSettings::German()));
    EXPECT_EQ(DayEnd, 1.0);
}

TEST(StrToTime, TwelveHourClock)
{
    // 12 AM is midnight and 12 PM is noon; hour 13 and hour 0 are refused when a suffix is
    // present.
    EXPECT_EQ(StrToTime("8:30 PM", English), EncodeTime(20, 30, 0, 0));
    EXPECT_EQ(StrToTime("12:00 am", English), 0.0);
    EXPECT_EQ(StrToTime("12:15 PM", English), EncodeTime(12, 15, 0, 0));
    EXPECT_THROW(StrToTime("13:00 PM", English), EConvertError);
    EXPECT_THROW(StrToTime("0:30 AM", English), EConvertError);
}

TEST(StrToDate, FollowsTheShortDateOrder)
{
    EXPECT_EQ(StrToDate("24.12.2024", German), EncodeDate(2024, 12, 24));
    // Two-digit years are expanded: 24 becomes 2024 and 99 becomes 1999.
    EXPECT_EQ(StrToDate("1.2.24", German), EncodeDate(2024, 2, 1));
    EXPECT_EQ(StrToDate("1.2.99", German), EncodeDate(1999, 2, 1));
    EXPECT_EQ(StrToDate("12/24/2024", English), EncodeDate(2024, 12, 24));
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Without a year, the current local year is used.
    EXPECT_EQ(StrToDate("24.12.", German), EncodeDate(local.tm_year + 1900, 12, 24));
    // German refuses the English slash form, and also invalid days, trailing text and a lone
    // number.
    for (const char *text : {"29.02.2023", "32.1.2024", "1.13.2024", "24", "24.12.2024x", "12/24/2024", ""})
        EXPECT_EQ(messageOf<EConvertError>([&] { StrToDate(text, German); }),
                  std::string("'") + text + "' ist kein gültiges Datum");
}

TEST(StrToDateTime, DateTimeOrBoth)
{
    // The date and time are joined by a blank: 18:30 is 0.75 + 1/48 of a day. A date before day 0
    // joins as in JoinDateTime, so 29.12.1899 06:00 is -1.25.
    EXPECT_EQ(StrToDateTime("24.12.2024 18:30", German), EncodeDate(2024, 12, 24) + 0.75 + 1.0 / 48);
    EXPECT_EQ(StrToDateTime("24.12.2024", German), EncodeDate(2024, 12, 24));
    EXPECT_EQ(StrToDateTime("18:00", German), 0.75);
    EXPECT_EQ(StrToDateTime("29.12.1899 06:00", German), -1.25);
    EXPECT_EQ(StrToDateTime("12/24/2024 6:00 PM", English), EncodeDate(2024, 12, 24) + 0.75);
    // Refused: no date, an invalid hour, no blank between the parts, and an invalid date with a
    // valid time.
    for (const char *text : {"xyz", "", "24.12.2024 25:00", "24.12.2024x18:00", "31.04.2024 10:00"})
        EXPECT_EQ(messageOf<EConvertError>([&] { StrToDateTime(text, German); }),
                  std::string("'") + text + "' ist keine gültige Datums- und Uhrzeitangabe");
}

TEST(StrToBool, WordsAndNumbers)
{
    bool value = false;
    // The words are matched without regard to case, and numbers are read with the settings:
    // nonzero is true and "0,0" is false. "ja" and empty text are refused.
    EXPECT_TRUE(TryStrToBool("true", value, German) && value);
    EXPECT_TRUE(TryStrToBool("FALSE", value, German) && !value);
    EXPECT_TRUE(TryStrToBool("2", value, German) && value);
    EXPECT_TRUE(TryStrToBool("0,0", value, German) && !value);
    EXPECT_FALSE(TryStrToBool("ja", value, German));
    EXPECT_FALSE(TryStrToBool("", value, German));
}

} // namespace
