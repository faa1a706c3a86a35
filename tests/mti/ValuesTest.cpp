/*
 * Checks the text forms of values: dates and times held as day counts, 32-bit integers, numbers,
 * currency amounts, booleans and hex data. Each parser meets a table of accepted texts and a table
 * of refused ones. A refusal is judged by the message of the mti::ValueError the parser throws.
 * Formatters are checked against fixed texts and, where text must survive a save and a reload, by
 * formatting what was parsed.
 */
#include "tools/mti/Error.h"
#include "tools/mti/Values.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <limits>

namespace {

// Returns the message of the mti::ValueError the parser throws, or "accepted" when it throws none,
// so a wrongly accepted text fails as a plain string mismatch; other exception types are not
// caught here.
std::string reason(void (*parse)(std::string_view), std::string_view text)
{
    try {
        parse(text);
    } catch (const mti::ValueError &e) {
        return e.what();
    }
    return "accepted";
}

// Day zero is 1899-12-30 and the fraction is the time of day: 12:00 is 0.5 and 8:30 is 8.5/24. A
// bare time lies on day zero, so 24:00 gives 1.0, the same value as 1899-12-31 00:00.
TEST(DateTimeText, Parses)
{
    struct Case {
        const char *text;
        double value;
    } cases[] = {
        {"00:00", 0.0},
        {"12:00", 0.5},
        {"06:00:00", 0.25},
        {"8:30", 8.5 / 24},
        {"23:59:59", 86399.0 / 86400},
        // The end of a window that runs to midnight.
        {"24:00", 1.0},
        {"24:00:00", 1.0},
        {"1899-12-30", 0.0},
        {"1899-12-31 00:00", 1.0},
        {"2000-02-29 12:00:00", 36585.5},
        // Before 1899-12-30 the time still counts forward from midnight.
        {"1899-12-29 06:00", -1.25},
        {"1899-12-29", -1.0},
        {"0001-01-01 18:00", -693593.75},
    };
    // 1899-12-29 06:00 is -1 for the day minus 0.25 for the time, so -1.25 and not -0.75.
    for (const Case &c : cases)
        EXPECT_EQ(mti::parseDateTime(c.text), c.value) << c.text;
}

// Field values out of range give the date or the time message. A wrong shape, such as blanks, a T
// between date and time, or a one-digit minute or month, gives the general one. 24:00 is refused
// once a date comes with it.
TEST(DateTimeText, Refuses)
{
    auto parse = [](std::string_view text) { mti::parseDateTime(text); };
    struct Case {
        const char *text;
        const char *reason;
    } cases[] = {
        {"24:01", "is not a valid time"},
        {"24:00:01", "is not a valid time"},
        {"2000-01-01 24:00", "is not a valid time"},
        {"12:60", "is not a valid time"},
        {"12:00:60", "is not a valid time"},
        {"2023-02-29", "is not a valid date"},
        {"1900-02-29 10:00", "is not a valid date"},
        {"2023-13-01", "is not a valid date"},
        {"0000-01-01", "is not a valid date"},
        {"", "is not a date or time"},
        {"12.30", "is not a date or time"},
        {"123:00", "is not a date or time"},
        {"12:0", "is not a date or time"},
        {" 12:00", "is not a date or time"},
        {"12:00 ", "is not a date or time"},
        {"12:00:00:00", "is not a date or time"},
        {"2023-1-01", "is not a date or time"},
        {"2023-01-01T12:00", "is not a date or time"},
        {"2023-01-01 ", "is not a date or time"},
        {"30.12.1899", "is not a date or time"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(reason(parse, c.text), c.reason) << "'" << c.text << "'";
}

// Output is rounded to the second and day zero prints as a time alone, so 1.0 reads 24:00:00 while
// 2.0 already carries a date.
TEST(DateTimeText, Formats)
{
    struct Case {
        double value;
        const char *text;
    } cases[] = {
        {0.0, "00:00:00"},
        {0.5, "12:00:00"},
        {86399.0 / 86400, "23:59:59"},
        {1.0, "24:00:00"}, // the end of day zero, as an end of a time window reads
        {2.0, "1900-01-01 00:00:00"},
        {-1.25, "1899-12-29 06:00:00"},
        {36585.5, "2000-02-29 12:00:00"},
        {-693593.0, "0001-01-01 00:00:00"},
        {2958465.5, "9999-12-31 12:00:00"},
        // Rounded to the second, across midnight into the next day.
        {0.9999999, "24:00:00"},
        {1.9999999, "1900-01-01 00:00:00"},
        {-1.9999999, "00:00:00"},
        // Outside the years 1 to 9999 there is no date form.
        {2958466.0, "2958466"},
        {-693595.0, "-693595"},
        {1e300, "1e+300"},
    };
    // -1.9999999 has the whole part -1 and a fraction that rounds to a full day; the carry lands
    // on day zero, which prints without a date.
    for (const Case &c : cases)
        EXPECT_EQ(mti::formatDateTime(c.value), c.text) << c.value;
    EXPECT_EQ(mti::formatDateTime(std::numeric_limits<double>::quiet_NaN()), "nan");
}

// Each text is already in the formatter's full form with seconds, so parsing and then formatting
// must return it unchanged.
TEST(DateTimeText, FormattedTextReadsBack)
{
    for (const char *text : {"00:00:00", "07:30:15", "23:59:59", "24:00:00", "1899-12-31 00:00:01",
                             "1899-12-29 06:00:00", "1752-09-14 23:00:01", "1998-03-31 18:00:00",
                             "2024-02-29 00:00:01", "0001-01-01 00:00:00", "9999-12-31 23:59:59"})
        EXPECT_EQ(mti::formatDateTime(mti::parseDateTime(text)), text);
}

// A digit string too long for 32 bits gets the range message, not the shape one, and both ends of
// the range are accepted.
TEST(IntegerText, ParsesAndRefuses)
{
    EXPECT_EQ(mti::parseInteger("0"), 0);
    EXPECT_EQ(mti::parseInteger("-17"), -17);
    EXPECT_EQ(mti::parseInteger("007"), 7);
    EXPECT_EQ(mti::parseInteger("2147483647"), 2147483647);
    EXPECT_EQ(mti::parseInteger("-2147483648"), INT32_MIN);

    auto parse = [](std::string_view text) { mti::parseInteger(text); };
    for (const char *text : {"2147483648", "-2147483649", "99999999999999999999999"})
        EXPECT_EQ(reason(parse, text), "is outside the range of a 32-bit integer") << text;
    for (const char *text : {"", "-", "+1", " 1", "1 ", "1.0", "1e3", "0x10", "1,000"})
        EXPECT_EQ(reason(parse, text), "is not a whole number") << text;
}

// 1e400 has a valid shape but overflows a double, so it gets its own message.
TEST(NumberText, ParsesAndRefuses)
{
    EXPECT_EQ(mti::parseNumber("0.12"), 0.12);
    EXPECT_EQ(mti::parseNumber("-3.5"), -3.5);
    EXPECT_EQ(mti::parseNumber("12"), 12.0);
    EXPECT_EQ(mti::parseNumber(".5"), 0.5);
    EXPECT_EQ(mti::parseNumber("5."), 5.0);
    EXPECT_EQ(mti::parseNumber("1E+20"), 1e20);
    EXPECT_EQ(mti::parseNumber("2.5e-3"), 0.0025);

    auto parse = [](std::string_view text) { mti::parseNumber(text); };
    for (const char *text : {"0,12", "", "-", ".", "1.2.3", "1e", "1e+", "+1", " 1", "nan", "inf",
                             "-inf", "0x1p3", "1 000", "12 DM"})
        EXPECT_EQ(reason(parse, text), "is not a number") << text;
    EXPECT_EQ(reason(parse, "1e400"), "is out of range");
}

TEST(NumberText, ShortestFormReadsBackExactly)
{
    for (double value : {0.0, -0.0, 0.1, 0.125, 1.0 / 3, 2.0 / 3, 1e20, 1e-7, 123456789.123, -98.76,
                         DBL_MAX, -DBL_MAX, DBL_MIN, 4.9406564584124654e-324}) {
        std::string text = mti::formatNumber(value);
        double back = mti::parseNumber(text);
        // memcmp compares the bits, so -0.0 must come back as -0.0; EXPECT_EQ on the doubles would
        // count it equal to 0.0.
        EXPECT_EQ(std::memcmp(&back, &value, sizeof value), 0) << text;
    }
    EXPECT_EQ(mti::formatNumber(0.1), "0.1");
    EXPECT_EQ(mti::formatNumber(0.125), "0.125");
    EXPECT_EQ(mti::formatNumber(42.0), "42");
}

// Four decimals are judged on the value, not on the digits written: 1e-4 passes and 1e-5 is
// refused. A text that is no number gets the number message.
TEST(CurrencyText, KeepsFourDecimals)
{
    EXPECT_EQ(mti::parseCurrency("0.1234"), 0.1234);
    EXPECT_EQ(mti::parseCurrency("12"), 12.0);
    EXPECT_EQ(mti::parseCurrency("-0.0001"), -0.0001);
    EXPECT_EQ(mti::parseCurrency("1e-4"), 0.0001);
    EXPECT_EQ(mti::parseCurrency("922337203685477.5807"), 922337203685477.5807);

    auto parse = [](std::string_view text) { mti::parseCurrency(text); };
    EXPECT_EQ(reason(parse, "0.12345"), "has more than four decimals");
    EXPECT_EQ(reason(parse, "1e-5"), "has more than four decimals");
    EXPECT_EQ(reason(parse, "1e16"), "is out of range for a currency field");
    EXPECT_EQ(reason(parse, "0,12"), "is not a number");
}

TEST(BooleanText, ParsesAndRefuses)
{
    EXPECT_TRUE(mti::parseBoolean("TRUE"));
    EXPECT_TRUE(mti::parseBoolean("true"));
    EXPECT_FALSE(mti::parseBoolean("False"));
    auto parse = [](std::string_view text) { mti::parseBoolean(text); };
    for (const char *text : {"", "ja", "1", "TRUE ", "yes"})
        EXPECT_EQ(reason(parse, text), "is not TRUE or FALSE") << text;
}

// Two upper-case digits are written per byte. Reading takes either case, turns empty text into no
// bytes, and refuses an odd count of digits.
TEST(HexText, RoundTripAndRefusal)
{
    std::string bytes("\x00\x01\x7F\x80\xFF", 5);
    EXPECT_EQ(mti::formatHex(bytes), "00017F80FF");
    EXPECT_EQ(mti::parseHex("00017f80Ff"), bytes);
    EXPECT_EQ(mti::parseHex(""), "");
    auto parse = [](std::string_view text) { mti::parseHex(text); };
    EXPECT_EQ(reason(parse, "0"), "is not hexadecimal data (two digits a byte)");
    EXPECT_EQ(reason(parse, "zz"), "is not hexadecimal data (two digits a byte)");
}

} // namespace
