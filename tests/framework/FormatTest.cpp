/*
 * Checks FormatFloat, FormatCurr, FloatToStr, FormatDateTime and DateTimeToStr against fixed
 * German and English format settings. Most tests run a table of format, value and expected text
 * through one loop, so a failure names the format and value. The cases cover digit placeholders,
 * group and decimal separators, quoted literals, sections for negative and zero values, exponent
 * forms, date and time patterns with named days and months, and formats that are broken on
 * purpose.
 */
#include "framework/Format.h"
#include "tests/support/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Built once and shared read-only by every test in this namespace; the broken-format tests build
// their own copies because they change fields.
const TFormatSettings German = TFormatSettings::German();
const TFormatSettings English = TFormatSettings::English();

// One row of a table: the format text, the value, and the text expected with German settings.
struct FloatCase {
    const char *format;
    double value;
    const char *german;
};

// The display and edit formats of the tariff tables, and the general digit
// syntax around them.
TEST(FormatFloat, GermanCases)
{
    // The sections show how the value is picked: -0.001 rounds to zero, so with two sections it
    // uses the first one ("0,00"), and with three it uses the zero section ("null").
    const FloatCase cases[] = {
        {"0.00## DM", 0.125, "0,125 DM"},
        {"0.0000 DM", 0.125, "0,1250 DM"},
        {"0.00## DM", 0.1, "0,10 DM"},
        {"0.0000 DM", 0.1, "0,1000 DM"},
        {"0.00", 0.1234, "0,12"},
        {"0.00", 2.675, "2,68"},   // the decimal text is rounded, not the binary value
        {"0.00", 1.005, "1,01"},
        {"0.00", -2.675, "-2,68"}, // halves away from zero
        {"0.00", 0.125, "0,13"},
        {"0.00## DM", 0.12345, "0,1235 DM"},
        {"0.00## DM", 12, "12,00 DM"},
        {"0", 0.5, "1"},
        {"0", -0.5, "-1"},
        {"0", -0.4, "0"},          // no minus sign before a zero
        {"#.##", 0.5, ",5"},
        {"#.##", 5, "5"},
        {"#,##0.00", 1234567.891, "1.234.567,89"},
        {"#,##0", 999, "999"},
        {"#,##0", -1000, "-1.000"},
        {"000", 7, "007"},
        {"00", 12345, "12345"},
        {"\"Preis: \"0.00", 3, "Preis: 3,00"},
        {"'#'0", 4, "#4"},
        {"0.00;(0.00)", -1.5, "(1,50)"},
        {"0.00;(0.00);\"null\"", 0, "null"},
        {"0.00;(0.00);\"null\"", 0.001, "null"},
        {"0.00;;\"null\"", -2, "-2,00"},
        {"0.00;(0.00)", -0.001, "0,00"},
        {"0.00;(0.00);\"null\"", -0.001, "null"},
        {"0.0", 99.96, "100,0"},
        {"0.###", 1.5, "1,5"},
        {"0.00", 1e20, "100000000000000000000,00"},
    };
    // Streaming the format and value makes a failure name the row it came from.
    for (const FloatCase &c : cases)
        EXPECT_EQ(FormatFloat(c.format, c.value, German), c.german) << c.format << " " << c.value;
}

TEST(FormatFloat, ExponentForm)
{
    // With "E+" the exponent always carries a sign; with "E-" only a negative one does, as 1234.5
    // shows with "1,23E03".
    const FloatCase cases[] = {
        {"0.00E+00", 1234.5, "1,23E+03"},
        {"0.00E+00", 0.000123, "1,23E-04"},
        {"0.00E-00", 1234.5, "1,23E03"},
        {"0.00E-00", 0.000123, "1,23E-04"},
        {"0.00e+0", 9.999, "1,00e+1"},   // rounding carries into the exponent
        {"00.0E+0", 1234.5, "12,3E+2"},
        {"0.0E+00", 0, "0,0E+00"},
        {"0.0E+00", -2.5e-10, "-2,5E-10"},
        {"0.00E+00 DM", 1500, "1,50E+03 DM"},
        {"0.##E+0", 1e300, "1E+300"},
        {"#.00E+0", 0.5, "5,00E-1"},
    };
    for (const FloatCase &c : cases)
        EXPECT_EQ(FormatFloat(c.format, c.value, German), c.german) << c.format << " " << c.value;
}

TEST(FormatFloat, EnglishSeparators)
{
    // Same formats as the German cases; only the separators taken from the settings change.
    EXPECT_EQ(FormatFloat("#,##0.00", 1234.5, English), "1,234.50");
    EXPECT_EQ(FormatFloat("0.00## DM", 0.125, English), "0.125 DM");
}

TEST(FormatFloat, EmptyFormatAndNonFinite)
{
    // An empty format falls back to the general form, as FloatToStr gives.
    EXPECT_EQ(FormatFloat("", 0.1, German), "0,1");
    // Non-finite values skip the format entirely.
    EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<double>::infinity(), German), "INF");
    EXPECT_EQ(FormatFloat("0.00", std::nan(""), German), "NAN");
}

TEST(FormatCurr, SameRulesOnExactAmounts)
{
    // A Currency holds the amount times 10000, so 1250 is 0.125 and 26750 is 2.675; here it rounds
    // up exactly, with no binary error.
    EXPECT_EQ(FormatCurr("0.00## DM", Currency{1250}, German), "0,125 DM");
    EXPECT_EQ(FormatCurr("0.0000 DM", Currency{1000}, German), "0,1000 DM");
    EXPECT_EQ(FormatCurr("0.00", Currency{26750}, German), "2,68");
    // The smallest 64-bit value, -922337203685477.5808, still formats and rounds to two places.
    EXPECT_EQ(FormatCurr("#,##0.00", Currency{-9223372036854775807 - 1}, German),
              "-922.337.203.685.477,58");
    EXPECT_EQ(CurrToStr(Currency{-1500}, German), "-0,15");
    // 120000 is 12.0000, and the trailing zeros are dropped.
    EXPECT_EQ(CurrToStr(Currency{120000}, German), "12");
}

TEST(FloatToStr, FifteenDigitsAndExponents)
{
    EXPECT_EQ(FloatToStr(0.1, German), "0,1");
    // General form keeps 15 significant digits.
    EXPECT_EQ(FloatToStr(1.0 / 3, German), "0,333333333333333");
    EXPECT_EQ(FloatToStr(-2.5, English), "-2.5");
    // Large and tiny values switch to exponent form, with no plus sign and no padded exponent.
    EXPECT_EQ(FloatToStr(1e20, German), "1E20");
    EXPECT_EQ(FloatToStr(1.5e-7, German), "1,5E-7");
    EXPECT_EQ(FloatToStr(123456, German), "123456");
}

// Shares one fixed timestamp across the date and time pattern tests.
class FormatDateTimeTest : public ::testing::Test {
protected:
    // Tuesday, 24 December 2024, 18:05:09.042
    const TDateTime evening = EncodeDate(2024, 12, 24) + EncodeTime(18, 5, 9, 42);
};

TEST_F(FormatDateTimeTest, Patterns)
{
    // Expected texts are German only; the English output is checked separately below.
    struct Case {
        const char *format;
        const char *german;
    } cases[] = {
        {"hh:mm", "18:05"},          // m after h is the minute
        {"h:n:s", "18:5:9"},
        {"hh:nn:ss.zzz", "18:05:09.042"},
        {"dd/mm/yyyy", "24.12.2024"}, // the settings' separators
        {"d.m.yy", "24.12.24"},
        {"dddd", "Dienstag"},
        {"ddd, d. mmm", "Di, 24. Dez"},
        {"ddddd", "24.12.2024"},
        {"dddddd", "Dienstag, 24. Dezember 2024"},
        {"c", "24.12.2024 18:05:09"},
        {"t", "18:05"},
        {"tt", "18:05:09"},
        {"\"Uhr\" hh 'h'", "Uhr 18 h"},
        {"HH:MM", "18:05"},
        {"hh:mm am/pm", "06:05 pm"},
        {"hh AMPM", "06 PM"},
        {"h a/p", "6 p"},
        {"yyyy-mm-dd", "2024-12-24"},
        {"", "24.12.2024 18:05:09"},
    };
    // Streaming the format makes a failing row identify itself.
    for (const Case &c : cases)
        EXPECT_EQ(FormatDateTime(c.format, evening, German), c.german) << c.format;
}

TEST_F(FormatDateTimeTest, NamesAndTwelveHourClockInSettings)
{
    // The month name is passed through the test helper before comparison, since it holds a
    // non-ASCII letter.
    EXPECT_EQ(testsupport::u(FormatDateTime("d. mmmm yyyy", EncodeDate(2024, 3, 1), German)), "1. März 2024");
    // English settings switch the "c" and "t" forms to a 12-hour clock with AM/PM.
    EXPECT_EQ(FormatDateTime("c", evening, English), "12/24/2024 6:05:09 PM");
    // Half past midnight reads as 12, not 0, on the 12-hour clock.
    EXPECT_EQ(FormatDateTime("t", EncodeTime(0, 30, 0, 0), English), "12:30 AM");
    EXPECT_EQ(FormatDateTime("dddd, mmmm d", evening, English), "Tuesday, December 24");
}

TEST_F(FormatDateTimeTest, TimesAndDatesAlone)
{
    EXPECT_EQ(FormatDateTime("hh:mm", EncodeTime(9, 5, 0, 0), German), "09:05");
    // A value with no day part prints only its time, and a value with no time part prints only its
    // date.
    EXPECT_EQ(DateTimeToStr(EncodeTime(9, 5, 0, 0), German), "09:05:00");        // day zero
    EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 12, 24), German), "24.12.2024");    // midnight
    // Day -1 is 29.12.1899, and the fraction .25 is taken as six hours even though the value is
    // negative.
    EXPECT_EQ(DateTimeToStr(-1.25, German), "29.12.1899 06:00:00");
    // 0.4 ms before day 1 rounds up to the next whole millisecond, which is midnight.
    EXPECT_EQ(FormatDateTime("hh:mm", 1.0 - 0.4 / 86400000, German), "00:00"); // rounds up to midnight
    // A value no calendar holds is shown as its number, not a made-up date.
    EXPECT_EQ(FormatDateTime("dd.mm.yyyy", 1e12, German), "1000000000000");
    EXPECT_EQ(FormatDateTime("hh:mm", std::nan(""), German), "NAN");
}

} // namespace

namespace {

// Formats come from stored properties and settings; broken ones must give a
// text, never a crash or an endless loop.
TEST(FormatFloat, BrokenFormats)
{
    const TFormatSettings german = TFormatSettings::German();
    // Each expectation here is a text, so a broken format must still come back without throwing.
    EXPECT_EQ(FormatFloat("\"DM 0.00", 1.5, german), "DM 0.00"); // unterminated quote: all literal
    EXPECT_EQ(FormatFloat("0.00 'DM", 1.5, german), "1,50 DM");
    EXPECT_EQ(FormatFloat("0.0.0", 1.25, german), "1,25");      // a second point is ignored
    // ";;;" has an empty first section, so the general form is used.
    EXPECT_EQ(FormatFloat(";;;", 1.5, german), "1,5");          // empty first section: general form
    EXPECT_EQ(FormatFloat("DM", 1.5, german), "DM");            // no digits asked for
    // 400 placeholders check that long runs are not cut to a fixed length: 1 padded to 400 digits
    // is 399 zeros and then the 1.
    std::string zeros(400, '0');
    std::string ones = zeros;
    ones.back() = '1';
    EXPECT_EQ(FormatFloat(zeros, 1, german), ones);
    // 400 decimal places work the same way: 0.5 gives "0,5" followed by 399 zeros.
    std::string manyDecimals = "0.";
    manyDecimals.append(400, '0');
    std::string half = "0,5";
    half.append(399, '0');
    EXPECT_EQ(FormatFloat(manyDecimals, 0.5, german), half);
}

TEST(FormatDateTime, BrokenFormatsAndSettings)
{
    TFormatSettings german = TFormatSettings::German();
    const TDateTime value = EncodeDate(2024, 12, 24) + 0.75;
    EXPECT_EQ(FormatDateTime("'Uhr hh", value, german), "Uhr hh");
    EXPECT_EQ(FormatDateTime("dddddddd", value, german), "Dienstag, 24. Dezember 2024"); // a long run is one
    EXPECT_EQ(FormatDateTime("yyyyyy", value, german), "2024");
    EXPECT_EQ(FormatDateTime("mmmmmm", value, german), "Dezember");
    // A short date format that names itself must end, here giving an empty text.
    german.ShortDateFormat = "ddddd"; // refers to itself
    EXPECT_EQ(FormatDateTime("ddddd", value, german), "");
    // Both halves of "c" now refer to themselves, so only the space between date and time is left.
    german.LongTimeFormat = "tt";
    EXPECT_EQ(FormatDateTime("c", value, german), " ");
}

} // namespace
