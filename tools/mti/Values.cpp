/*
 * Converts CSV texts into stored values and back, checking each text whole before converting it.
 * Numbers pass hand-written shape checks ahead of the standard conversions. Dates and times become
 * day numbers and seconds, joined or split by the framework's calendar. Hex data maps two digits
 * to a byte.
 */
#include "tools/mti/Values.h"

#include "framework/Convert.h"
#include "text/Cp1252.h"
#include "tools/mti/Error.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace mti {

namespace {

// Day numbers of 0001-01-01 and 10000-01-01: the range the text forms reach.
constexpr int64_t kFirstDay = -693593;
constexpr int64_t kEndDay = 2958466;
constexpr int kSecondsPerDay = 86400;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads exactly count digits at text[at...]; -1 when they are not all digits.
int digits(std::string_view text, size_t at, size_t count)
{
    // This check also guards the reads below: a text too short for count digits fails instead of
    // reading past its end.
    if (at + count > text.size())
        return -1;
    int value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (!isDigit(text[i]))
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// A time of day, "h:mm", "hh:mm" or either with ":ss", as seconds since
// midnight.  Throws for a malformed text or a time that does not exist.
int parseTimeOfDay(std::string_view text)
{
    const ValueError malformed("is not a date or time");
    size_t colon = text.find(':');
    // A colon at position 1 or 2 allows one or two hour digits. "07:05:09" gives (7*60+5)*60+9 =
    // 25509 seconds, while "7:5" fails because minutes need two digits.
    if (colon != 1 && colon != 2)
        throw malformed;
    int hours = digits(text, 0, colon);
    int minutes = digits(text, colon + 1, 2);
    int seconds = 0;
    size_t end = colon + 3;
    if (end < text.size()) {
        if (text[end] != ':')
            throw malformed;
        seconds = digits(text, end + 1, 2);
        end += 3;
    }
    // A digit failure shows here as -1, checked together with leftover text such as "07:05:09x".
    if (hours < 0 || minutes < 0 || seconds < 0 || end != text.size())
        throw malformed;
    if (hours > 23 || minutes > 59 || seconds > 59)
        throw ValueError("is not a valid time");
    return (hours * 60 + minutes) * 60 + seconds;
}

} // namespace

int32_t parseInteger(std::string_view text)
{
    size_t at = (!text.empty() && text[0] == '-') ? 1 : 0;
    if (at == text.size())
        throw ValueError("is not a whole number");
    int64_t magnitude = 0;
    for (size_t i = at; i < text.size(); ++i) {
        if (!isDigit(text[i]))
            throw ValueError("is not a whole number");
        // Growth stops once the magnitude passes 2^31, so any run of digits stays within int64 yet
        // still ends out of range. "-2147483648" is exactly 2^31 and is kept.
        if (magnitude <= INT32_MAX + int64_t{1})
            magnitude = magnitude * 10 + (text[i] - '0');
    }
    int64_t value = at ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX)
        throw ValueError("is outside the range of a 32-bit integer");
    return static_cast<int32_t>(value);
}

double parseNumber(std::string_view text)
{
    // Checked by hand first: from_chars would also take "inf", "nan" and
    // hexadecimal forms, which are no numbers of a CSV file.
    size_t at = (!text.empty() && text[0] == '-') ? 1 : 0;
    size_t mantissaDigits = 0;
    while (at < text.size() && isDigit(text[at]))
        ++at, ++mantissaDigits;
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && isDigit(text[at]))
            ++at, ++mantissaDigits;
    }
    // At least one mantissa digit is needed, before or after the point: "5", ".5" and "5." pass,
    // while "-", "." and "+5" fail.
    bool wellFormed = mantissaDigits > 0;
    if (wellFormed && at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            ++at;
        size_t exponentDigits = 0;
        while (at < text.size() && isDigit(text[at]))
            ++at, ++exponentDigits;
        // An exponent mark needs a digit, so "1e" and "1e+" fail while "1e-3" passes.
        wellFormed = exponentDigits > 0;
    }
    if (!wellFormed || at != text.size())
        throw ValueError("is not a number");

    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range)
        throw ValueError("is out of range");
    if (error != std::errc() || end != text.data() + text.size())
        throw ValueError("is not a number");
    return value;
}

double parseCurrency(std::string_view text)
{
    double value = parseNumber(text);
    // The largest amount of the program's 64-bit count of ten-thousandths.
    if (std::fabs(value) > 922337203685477.5807)
        throw ValueError("is out of range for a currency field");
    // Below 2^52 ten-thousandths a double tells a fifth decimal apart; above
    // that it cannot hold one, so there is nothing to lose.
    double scaled = value * 10000.0;
    // "1.5" scales to 15000 and divides back to 1.5, so it passes. "0.12345" scales to 1234.5,
    // rounds to a whole number and no longer divides back, so it fails.
    if (std::fabs(scaled) < 4503599627370496.0 && std::nearbyint(scaled) / 10000.0 != value)
        throw ValueError("has more than four decimals");
    return value;
}

double parseDateTime(std::string_view text)
{
    // A date needs ten characters or more with '-' at positions 4 and 7; any other text is read as
    // a time of day alone.
    bool hasDate = text.size() >= 10 && text[4] == '-' && text[7] == '-';
    if (!hasDate) {
        // 24:00 ends a window that runs to midnight; the program reads it so too.
        if (IsDayEndText(text, ':'))
            return DayEnd;
        return JoinDateTime(0, int64_t{parseTimeOfDay(text)} * 1000);
    }

    CivilDate date{digits(text, 0, 4), digits(text, 5, 2), digits(text, 8, 2)};
    if (date.year < 0 || date.month < 0 || date.day < 0)
        throw ValueError("is not a date or time");
    int seconds = 0;
    if (text.size() > 10) {
        if (text[10] != ' ')
            throw ValueError("is not a date or time");
        // The time after the blank follows parseTimeOfDay, so hours stop at 23 and 24:00 is
        // refused here.
        seconds = parseTimeOfDay(text.substr(11));
    }
    // Digits are checked before validity, so a well-formed February 30 fails as no valid date.
    if (!isValidDate(date))
        throw ValueError("is not a valid date");
    return JoinDateTime(daysFromCivil(date), int64_t{seconds} * 1000);
}

bool parseBoolean(std::string_view text)
{
    if (cp1252::equalFolded(text, "TRUE"))
        return true;
    if (cp1252::equalFolded(text, "FALSE"))
        return false;
    throw ValueError("is not TRUE or FALSE");
}

std::string parseHex(std::string_view text)
{
    auto nibble = [](char c) {
        if (isDigit(c))
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    // An odd length is refused before the loop, which reads text[i + 1] on every step.
    if (text.size() % 2 != 0)
        throw ValueError("is not hexadecimal data (two digits a byte)");
    std::string bytes;
    bytes.reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2) {
        int high = nibble(text[i]);
        int low = nibble(text[i + 1]);
        if (high < 0 || low < 0)
            throw ValueError("is not hexadecimal data (two digits a byte)");
        bytes.push_back(static_cast<char>(high * 16 + low));
    }
    return bytes;
}

std::string formatNumber(double value)
{
    char buffer[64];
    // to_chars without a format gives the shortest text that reads back as the same double, such
    // as "0.1" or "1e+21"; 64 characters hold any double.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string formatDateTime(double value)
{
    if (!std::isfinite(value) || value <= static_cast<double>(kFirstDay - 1) ||
        value >= static_cast<double>(kEndDay))
        return formatNumber(value);
    double whole = std::trunc(value);
    int64_t days = static_cast<int64_t>(whole);
    // The fraction is taken as a magnitude, so -1.25 keeps day -1 with the time 06:00:00. Rounding
    // to the second can reach 86400.
    int64_t seconds = std::llround(std::fabs(value - whole) * kSecondsPerDay);
    if (seconds >= kSecondsPerDay) { // rounded up to the next midnight
        seconds -= kSecondsPerDay;
        days += 1;
    }
    // Rounding up can carry the last day into kEndDay, which then falls back to the number.
    if (days < kFirstDay || days >= kEndDay)
        return formatNumber(value);

    char buffer[32];
    int hours = static_cast<int>(seconds / 3600);
    int minutes = static_cast<int>(seconds / 60 % 60);
    int secs = static_cast<int>(seconds % 60);
    if (days == 0) {
        std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", hours, minutes, secs);
    } else if (days == 1 && seconds == 0) { // the end of day zero, as it was read
        std::snprintf(buffer, sizeof buffer, "24:00:00");
    } else {
        CivilDate date = civilFromDays(days);
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", date.year, date.month,
                      date.day, hours, minutes, secs);
    }
    return buffer;
}

std::string formatHex(std::string_view bytes)
{
    static const char digit[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (unsigned char byte : bytes) {
        // High nibble first, in upper case: the bytes 0x0A and 0xFF give "0AFF".
        text.push_back(digit[byte >> 4]);
        text.push_back(digit[byte & 15]);
    }
    return text;
}

} // namespace mti
