// Conversions between the texts of mti's CSV files and stored values.
//
// Date-time values are days since 1899-12-30 with the time of day as the
// fraction, split and joined by the framework's calendar (framework/Convert.h).
//
// Every parser takes the whole text and throws ValueError with a reason that
// follows the quoted text, as in "'0,12' is not a number".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mti {

// A decimal whole number within the signed 32-bit range.
int32_t parseInteger(std::string_view text);
// A decimal number with a decimal point and an optional exponent; no NaN or
// infinity.
double parseNumber(std::string_view text);
// As parseNumber, but a whole number of ten-thousandths: currency keeps four
// decimals, so a fifth would be lost.
double parseCurrency(std::string_view text);
// hh:mm, hh:mm:ss (date part zero), YYYY-MM-DD, YYYY-MM-DD hh:mm[:ss].
// "24:00" or "24:00:00" alone is the end of day zero, 1.0: the end of a time
// window that runs to midnight.
double parseDateTime(std::string_view text);
// TRUE or FALSE, without regard to letter case.
bool parseBoolean(std::string_view text);
// Two hexadecimal digits a byte.
std::string parseHex(std::string_view text);

// The shortest text that parseNumber reads back as the same double.
std::string formatNumber(double value);
// hh:mm:ss when the date part is zero, 24:00:00 for the end of day zero
// (1.0), else YYYY-MM-DD hh:mm:ss, to the nearest second.  A value outside the years 1 to 9999 (or not finite) has no
// such form and is written as a number.
std::string formatDateTime(double value);
std::string formatHex(std::string_view bytes);

} // namespace mti
