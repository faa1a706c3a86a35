// Conversions between the texts of mti's CSV files and stored values.
//
// Date-time values are days since 1899-12-30 with the time of day as the
// fraction.  Before that day the whole part still names the day and the
// fraction still counts forward from that day's midnight: -1.25 is
// 1899-12-29 06:00, not 1899-12-28 18:00.  So a value is split as
// day = trunc(v), time = |v - day|.
//
// Every parser takes the whole text and throws ValueError with a reason that
// follows the quoted text, as in "'0,12' is not a number".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mti {

struct CivilDate {
    int year;
    int month; // 1..12
    int day;   // 1..31
};

// Day number (days since 1899-12-30, proleptic Gregorian calendar) of a date
// and back.  daysFromCivil does not check the date.
int64_t daysFromCivil(CivilDate date);
CivilDate civilFromDays(int64_t days);
bool isValidDate(CivilDate date);

// Joins a day number and the seconds since that day's midnight into a stored
// date-time value, by the convention above.
double joinDateTime(int64_t days, int secondsOfDay);

// A decimal whole number within the signed 32-bit range.
int32_t parseInteger(std::string_view text);
// A decimal number with a decimal point and an optional exponent; no NaN or
// infinity.
double parseNumber(std::string_view text);
// As parseNumber, but a whole number of ten-thousandths: currency keeps four
// decimals, so a fifth would be lost.
double parseCurrency(std::string_view text);
// hh:mm, hh:mm:ss (date part zero), YYYY-MM-DD, YYYY-MM-DD hh:mm[:ss].
double parseDateTime(std::string_view text);
// TRUE or FALSE, without regard to letter case.
bool parseBoolean(std::string_view text);
// Two hexadecimal digits a byte.
std::string parseHex(std::string_view text);

// The shortest text that parseNumber reads back as the same double.
std::string formatNumber(double value);
// hh:mm:ss when the date part is zero, else YYYY-MM-DD hh:mm:ss, to the
// nearest second.  A value outside the years 1 to 9999 (or not finite) has no
// such form and is written as a number.
std::string formatDateTime(double value);
std::string formatHex(std::string_view bytes);

} // namespace mti
