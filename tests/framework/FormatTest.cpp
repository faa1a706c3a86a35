#include "framework/Format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

const TFormatSettings German = TFormatSettings::German();
const TFormatSettings English = TFormatSettings::English();

struct FloatCase {
    const char *format;
    double value;
    const char *german;
};

// The display and edit formats of the tariff tables, and the general digit
// syntax around them.
TEST(FormatFloat, GermanCases)
{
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
        {"0.0", 99.96, "100,0"},
        {"0.###", 1.5, "1,5"},
        {"0.00", 1e20, "100000000000000000000,00"},
    };
    for (const FloatCase &c : cases)
        EXPECT_EQ(FormatFloat(c.format, c.value, German), c.german) << c.format << " " << c.value;
}

TEST(FormatFloat, EnglishSeparators)
{
    EXPECT_EQ(FormatFloat("#,##0.00", 1234.5, English), "1,234.50");
    EXPECT_EQ(FormatFloat("0.00## DM", 0.125, English), "0.125 DM");
}

TEST(FormatFloat, EmptyFormatAndNonFinite)
{
    EXPECT_EQ(FormatFloat("", 0.1, German), "0,1");
    EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<double>::infinity(), German), "INF");
    EXPECT_EQ(FormatFloat("0.00", std::nan(""), German), "NAN");
}

} // namespace
