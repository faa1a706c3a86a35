/*
 * Reads numbers, dates and times from text, converts date-time doubles to and from day numbers and
 * time stamps, and rounds amounts to Currency. Numeric text goes through readDecimal into a
 * Decimal, which decimalToCurrency rounds to ten-thousandths or TryStrToFloat hands to from_chars.
 * Dates and times are read by scanDate and scanTime, which advance a shared position through the
 * text. Each StrTo function wraps a TryStrTo one and raises EConvertError when it answers false.
 * Calendar arithmetic rests on daysFromCivil and civilFromDays, with SplitDateTime and
 * JoinDateTime moving between day numbers and doubles.
 */
#include "framework/Convert.h"

#include "framework/Exceptions.h"
#include "framework/Format.h"
#include "framework/Messages.h"
#include "text/Cp1252.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>

namespace {

char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Day numbers of 0001-01-01 and 10000-01-01.
constexpr int64_t kFirstDay = -693593;
// The range is half-open: kFirstDay is a valid day, and kEndDay is the first day refused.
constexpr int64_t kEndDay = 2958466;
constexpr int64_t kMillisecondsPerDay = 86400000;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Only space and tab count as blanks; a newline or other whitespace stays in the text and makes
// the parse fail.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The pattern receives the unconverted text as its only argument.
[[noreturn]] void fail(const std::string &pattern, std::string_view text)
{
    throw EConvertError(FormatMessage(pattern, {text}));
}

// A number as decimal digits: value = digits * 10^exponent, digits without
// leading zeros ("" for zero).
struct Decimal {
    bool negative = false;
    // Trailing zeros are kept: "1.50" gives digits "150" with exponent -2.
    std::string digits;
    int64_t exponent = 0;
};

// Reads [sign] digits [separator digits] [e [sign] digits] as a whole text.
bool readDecimal(std::string_view text, char separator, Decimal &out)
{
    // Worked example with ',' as separator: "-012,5e3" gives digits "0125" and exponent -1+3 = 2;
    // dropping the leading zero leaves "125" * 10^2, negative, which is -12500.
    text = trimmed(text);
    size_t at = 0;
    Decimal d;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        d.negative = text[at++] == '-';
    // Digits are counted on both sides of the separator, so ".5" and "5." pass, while a bare sign
    // or separator fails.
    size_t mantissaDigits = 0;
    while (at < text.size() && isDigit(text[at])) {
        d.digits += text[at++];
        ++mantissaDigits;
    }
    if (at < text.size() && text[at] == separator) {
        ++at;
        while (at < text.size() && isDigit(text[at])) {
            d.digits += text[at++];
            --d.exponent;
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        bool negativeExponent = false;
        if (at < text.size() && (text[at] == '-' || text[at] == '+'))
            negativeExponent = text[at++] == '-';
        int64_t exponent = 0;
        size_t exponentDigits = 0;
        while (at < text.size() && isDigit(text[at])) {
            // Once the value reaches 100000, further digits are still consumed but no longer
            // added, so the count cannot overflow.
            if (exponent < 100000)
                exponent = exponent * 10 + (text[at] - '0');
            ++at;
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return false;
        d.exponent += negativeExponent ? -exponent : exponent;
    }
    // Anything left over, such as a thousand separator or a second decimal separator, makes the
    // whole text fail.
    if (at != text.size())
        return false;
    // Every form of zero ("0", "0,000", "0e5") ends with empty digits, which the callers read as
    // zero; the sign stays in negative.
    size_t firstNonZero = d.digits.find_first_not_of('0');
    d.digits.erase(0, firstNonZero == std::string::npos ? d.digits.size() : firstNonZero);
    out = std::move(d);
    return true;
}

// A decimal rounded to ten-thousandths, halves away from zero.  False when it
// does not fit 64 bits.
bool decimalToCurrency(const Decimal &d, Currency &out)
{
    if (d.digits.empty()) {
        out.value = 0;
        return true;
    }
    // Worked example: 1.23456 is digits "123456" with exponent -5, so shift = -1 and kept = 5; the
    // magnitude is 12345, and the sixth digit '6' rounds it up to 12346.
    int64_t shift = d.exponent + 4; // value * 10^4 = digits * 10^shift
    int64_t length = static_cast<int64_t>(d.digits.size());
    // A magnitude of more than 19 digits cannot fit 64 bits; a 19-digit magnitude can still be too
    // large, which the check further down catches.
    if (length + shift > 19)
        return false;
    uint64_t magnitude = 0;
    int64_t kept = length + shift; // digits left of the ten-thousandths' point
    for (int64_t i = 0; i < kept && i < length; ++i)
        magnitude = magnitude * 10 + static_cast<uint64_t>(d.digits[static_cast<size_t>(i)] - '0');
    // A positive shift pads zeros: "25" with exponent 0 has kept = 6 and gives 250000.
    for (int64_t i = length; i < kept; ++i)
        magnitude *= 10;
    // Only the first dropped digit decides, and it works on the magnitude, so halves go away from
    // zero on both sides. When kept < 0, every digit lies past that position and the amount rounds
    // to 0; for example, 0.000005 gives 0.
    if (kept >= 0 && kept < length && d.digits[static_cast<size_t>(kept)] >= '5')
        ++magnitude;
    uint64_t limit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    // The negative side admits one more, the magnitude of the lowest int64; the unsigned 0 -
    // magnitude then casts to it.
    if (magnitude > limit + (d.negative ? 1 : 0))
        return false;
    out.value = d.negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    return true;
}

// ---- Dates and times from text ----------------------------------------------

// Reads up to maxDigits digits at text[at...], blanks before them skipped.
bool scanNumber(std::string_view text, size_t &at, int &value, int &digitCount, int maxDigits = 9)
{
    // The position moves only on success, so a failed read leaves at where it was, with any blanks
    // before it still unread. The default limit of 9 digits keeps the result within int.
    size_t i = at;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    int result = 0;
    int count = 0;
    while (i < text.size() && isDigit(text[i]) && count < maxDigits) {
        result = result * 10 + (text[i] - '0');
        ++i;
        ++count;
    }
    if (count == 0)
        return false;
    at = i;
    value = result;
    digitCount = count;
    return true;
}

bool scanChar(std::string_view text, size_t &at, char c)
{
    if (at < text.size() && text[at] == c) {
        ++at;
        return true;
    }
    return false;
}

bool scanWord(std::string_view text, size_t &at, std::string_view word)
{
    // An empty word never matches, so an empty AM or PM string in the settings cannot match at
    // every position. The comparison folds case, so "am" matches "AM".
    if (word.empty() || text.size() - at < word.size())
        return false;
    if (!cp1252::equalFolded(text.substr(at, word.size()), word))
        return false;
    at += word.size();
    return true;
}

void skipBlanks(std::string_view text, size_t &at)
{
    while (at < text.size() && isBlank(text[at]))
        ++at;
}

int currentYear()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

// The order of day, month and year in a date format: 'D', 'M', 'Y' in order.
std::string dateOrder(std::string_view format)
{
    // Worked examples: "dd.MM.yyyy" gives "DMY" and "M/d/yy" gives "MDY"; a format lacking any of
    // the three letters falls back to "DMY".
    std::string order;
    for (char c : format) {
        char upper = upperAscii(c);
        if ((upper == 'D' || upper == 'M' || upper == 'Y') && order.find(upper) == std::string::npos)
            order += upper;
    }
    return order.size() == 3 ? order : "DMY";
}

// A date at text[at...]; at moves past it.
bool scanDate(std::string_view text, size_t &at, const TFormatSettings &settings, TDateTime &result)
{
    // The scan works on the copy i and writes at only after the date has been encoded.
    size_t i = at;
    int values[3];
    int digitCounts[3];
    int count = 0;
    if (!scanNumber(text, i, values[0], digitCounts[0], 4))
        return false;
    count = 1;
    while (count < 3) {
        size_t before = i;
        if (!scanChar(text, i, settings.DateSeparator))
            break;
        if (!scanNumber(text, i, values[count], digitCounts[count], 4)) {
            i = before + 1; // a separator after the last part, as in "24.12."
            break;
        }
        ++count;
    }
    if (count < 2)
        return false;

    std::string order = dateOrder(settings.ShortDateFormat);
    int year = 0, month = 0, day = 0;
    bool yearGiven = count == 3;
    int yearDigits = 4;
    // With two parts the order loses its year: "DMY" becomes "DM", so "24.12" is day 24 of month
    // 12.
    if (!yearGiven) // two parts: day and month in their order, year left out
        order.erase(order.find('Y'), 1);
    for (int k = 0; k < count; ++k) {
        switch (order[static_cast<size_t>(k)]) {
        case 'D': day = values[k]; break;
        case 'M': month = values[k]; break;
        default:
            year = values[k];
            yearDigits = digitCounts[k];
            break;
        }
    }
    // Only a year written with one or two digits is moved: "24.12.49" is 2049 and "24.12.50" is
    // 1950, while "024" stays the year 24.
    if (!yearGiven)
        year = currentYear();
    else if (yearDigits <= 2)
        year += year < 50 ? 2000 : 1900;
    // Impossible dates such as 31.02, or years outside 1 to 9999, fail here, and at then stays
    // unmoved.
    if (!TryEncodeDate(year, month, day, result))
        return false;
    at = i;
    return true;
}

// A time at text[at...] running to the end of the text.
bool scanTime(std::string_view text, size_t at, const TFormatSettings &settings, TDateTime &result)
{
    int hour = 0, minute = 0, second = 0, millisecond = 0, digits = 0;
    if (!scanNumber(text, at, hour, digits))
        return false;
    if (scanChar(text, at, settings.TimeSeparator)) {
        if (!scanNumber(text, at, minute, digits))
            return false;
        if (scanChar(text, at, settings.TimeSeparator)) {
            if (!scanNumber(text, at, second, digits))
                return false;
            // Both '.' and the settings' decimal separator introduce milliseconds. A fourth digit
            // is left unread and later fails the end-of-text check.
            if (scanChar(text, at, '.') || scanChar(text, at, settings.DecimalSeparator)) {
                if (!scanNumber(text, at, millisecond, digits, 3))
                    return false;
                // The fraction is scaled by its digit count: "5" is 500 ms, "05" is 50 ms.
                for (; digits < 3; ++digits)
                    millisecond *= 10;
            }
        }
    }
    skipBlanks(text, at);
    int halfDay = -1; // 0 before noon, 1 after, -1 on the 24-hour clock
    // The settings' strings are tried before the plain "AM" and "PM", each without regard to
    // letter case.
    if (scanWord(text, at, settings.TimeAMString) || scanWord(text, at, "AM"))
        halfDay = 0;
    else if (scanWord(text, at, settings.TimePMString) || scanWord(text, at, "PM"))
        halfDay = 1;
    skipBlanks(text, at);
    if (at != text.size())
        return false;
    if (halfDay >= 0) {
        if (hour < 1 || hour > 12)
            return false;
        // 12 AM becomes 0, 12 PM stays 12, and 1 PM becomes 13.
        hour = hour % 12 + 12 * halfDay;
    }
    return TryEncodeTime(hour, minute, second, millisecond, result);
}

} // namespace

// ---- Currency ---------------------------------------------------------------

Currency Currency::FromDouble(double amount)
{
    Currency result;
    // Most amounts lie well away from a half ten-thousandth: then the product
    // and the shortest decimal text differ by far less than the distance to
    // the half (under 2^-12 below 2^40 ten-thousandths), and both round to
    // the same whole number.  The text is needed only near a half.
    const double scaled = amount * 10000.0;
    // Worked example: 1.00005 scales to about 10000.5, which is too near a half, so it takes the
    // text path. That path reads "1.00005" as "100005" * 10^-5 and rounds it to 10001. NaN,
    // infinity and values of 2^40 ten-thousandths or more also go down the text path.
    if (std::fabs(scaled) < 0x1p40) {
        const double whole = std::nearbyint(scaled);
        if (std::fabs(scaled - whole) < 0.49) {
            result.value = static_cast<int64_t>(whole);
            return result;
        }
    }
    if (std::isfinite(amount)) {
        // Rounded on the shortest decimal text of the number, so 0.15 is
        // 1500 ten-thousandths and not one less.
        char buffer[400];
        // Without a precision, to_chars writes the shortest text that reads back to the same
        // double. The fixed notation of any finite double fits in 400 characters.
        auto written = std::to_chars(buffer, buffer + sizeof buffer, amount, std::chars_format::fixed);
        Decimal d;
        if (written.ec == std::errc() && readDecimal({buffer, static_cast<size_t>(written.ptr - buffer)}, '.', d) &&
            decimalToCurrency(d, result))
            return result;
    }
    // The number as the user's settings write it, as every message of the
    // conversions shows it.
    throw EConvertError(FormatMessage(Messages().currencyOverflow, {FloatToStr(amount)}));
}

// ---- Calendar ---------------------------------------------------------------

// The day count of the proleptic Gregorian calendar, by eras of 400 years
// (146097 days), with years starting on 1 March so that the leap day is last.
int64_t daysFromCivil(CivilDate date)
{
    // January and February count as months 10 and 11 of the previous year, so the leap day falls
    // at the end of a year.
    int64_t year = date.year - (date.month <= 2 ? 1 : 0);
    // Subtracting 399 makes the division round down for negative years.
    int64_t era = (year >= 0 ? year : year - 399) / 400;
    int64_t yearOfEra = year - era * 400;
    // Maps the shifted month to the days before it: March gives 0 and April gives 31. Worked
    // example: 1899-12-30 gives era 4, yearOfEra 299 and dayOfYear 304, so dayOfEra is 109511;
    // adding 584388 gives 693899, and the result is 0.
    int64_t dayOfYear = (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
    int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // era * 146097 + dayOfEra counts from 0000-03-01; 693899 days lie
    // between that and 1899-12-30.
    return era * 146097 + dayOfEra - 693899;
}

CivilDate civilFromDays(int64_t days)
{
    // Moves the count back to days since 0000-03-01, the start of the era arithmetic.
    days += 693899;
    int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    int64_t dayOfEra = days - era * 146097;
    int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    int day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    // A shifted month of 0 is March, and 10 and 11 are January and February of the next year.
    int month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return {static_cast<int>(year), month, day};
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool isValidDate(CivilDate date)
{
    static const int monthLength[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (date.year < 1 || date.year > 9999 || date.month < 1 || date.month > 12 || date.day < 1)
        return false;
    int length = monthLength[date.month - 1] + (date.month == 2 && IsLeapYear(date.year) ? 1 : 0);
    return date.day <= length;
}

TDateTime JoinDateTime(int64_t days, int64_t millisecondsOfDay)
{
    double time = static_cast<double>(millisecondsOfDay) / kMillisecondsPerDay;
    // For a negative day, the time is subtracted: day -1 with 6 hours gives -1.25.
    return days >= 0 ? static_cast<double>(days) + time : static_cast<double>(days) - time;
}

bool SplitDateTime(TDateTime value, int64_t &days, int64_t &milliseconds)
{
    // trunc moves toward zero, so values just above kFirstDay - 1 still name kFirstDay; that is
    // why the lower bound is kFirstDay - 1.
    if (!std::isfinite(value) || value <= static_cast<double>(kFirstDay - 1) ||
        value >= static_cast<double>(kEndDay))
        return false;
    double whole = std::trunc(value);
    int64_t day = static_cast<int64_t>(whole);
    // For a negative value, the fraction still counts forward from midnight; -1.9999999999 rounds
    // up to the next midnight and so becomes day 0.
    int64_t ms = std::llround(std::fabs(value - whole) * kMillisecondsPerDay);
    if (ms >= kMillisecondsPerDay) { // rounded up to the next midnight
        ms -= kMillisecondsPerDay;
        day += 1;
    }
    // Checked again because rounding up to midnight can carry a value just below kEndDay into
    // kEndDay.
    if (day < kFirstDay || day >= kEndDay)
        return false;
    days = day;
    milliseconds = ms;
    return true;
}

bool TryEncodeDate(int year, int month, int day, TDateTime &result)
{
    if (!isValidDate({year, month, day}))
        return false;
    result = static_cast<double>(daysFromCivil({year, month, day}));
    return true;
}

bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime &result)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        millisecond < 0 || millisecond > 999)
        return false;
    // The largest count, 86399999, fits in int.
    result = JoinDateTime(0, ((hour * 60 + minute) * 60 + second) * 1000 + millisecond);
    return true;
}

bool IsDayEndText(std::string_view text, char separator)
{
    const std::string hoursAndMinutes = std::string("24") + separator + "00";
    return text == hoursAndMinutes || text == hoursAndMinutes + separator + "00";
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime result;
    if (!TryEncodeDate(year, month, day, result))
        throw EConvertError(Messages().invalidDateEncode);
    return result;
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond)
{
    TDateTime result;
    if (!TryEncodeTime(hour, minute, second, millisecond, result))
        throw EConvertError(Messages().invalidTimeEncode);
    return result;
}

void DecodeDate(TDateTime value, int &year, int &month, int &day)
{
    int64_t days = 0, ms = 0;
    // A value outside the range decodes as 0/0/0.
    if (!SplitDateTime(value, days, ms)) {
        year = month = day = 0;
        return;
    }
    CivilDate date = civilFromDays(days);
    year = date.year;
    month = date.month;
    day = date.day;
}

void DecodeTime(TDateTime value, int &hour, int &minute, int &second, int &millisecond)
{
    int64_t days = 0, ms = 0;
    SplitDateTime(value, days, ms); // ms stays 0 for a value without a time
    // A value that does not split leaves ms at 0 and decodes as midnight.
    hour = static_cast<int>(ms / 3600000);
    minute = static_cast<int>(ms / 60000 % 60);
    second = static_cast<int>(ms / 1000 % 60);
    millisecond = static_cast<int>(ms % 1000);
}

int DayOfWeek(TDateTime value)
{
    int64_t days = 0, ms = 0;
    // A value that does not split leaves days at 0 and answers 7. The double modulo keeps negative
    // days in range: day -1 gives 6, a Friday.
    SplitDateTime(value, days, ms);
    // Day 0, 1899-12-30, was a Saturday.
    return static_cast<int>(((days + 6) % 7 + 7) % 7) + 1;
}

TDateTime Now()
{
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // Milliseconds come from the clock itself, since std::tm holds only whole seconds. The
    // correction keeps them in 0..999 for times before the epoch.
    int64_t ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    if (ms < 0)
        ms += 1000;
    int64_t days = daysFromCivil({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday});
    return JoinDateTime(days, ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000 + ms);
}

bool TryDateTimeToTimeStamp(TDateTime value, TTimeStamp &result)
{
    int64_t days = 0, ms = 0;
    if (!SplitDateTime(value, days, ms))
        return false;
    // Day 0 becomes 693594, and 0001-01-01 becomes 1.
    result.Date = static_cast<int32_t>(days + kDateDelta);
    result.Time = static_cast<int32_t>(ms);
    return true;
}

TDateTime TimeStampToDateTime(const TTimeStamp &stamp)
{
    return JoinDateTime(int64_t{stamp.Date} - kDateDelta, stamp.Time);
}

double TimeStampToMSecs(const TTimeStamp &stamp)
{
    return static_cast<double>(stamp.Date) * kMillisecondsPerDay + stamp.Time;
}

bool TryMSecsToTimeStamp(double milliseconds, TTimeStamp &result)
{
    if (!std::isfinite(milliseconds))
        return false;
    // The count is rounded to whole milliseconds. The accepted range starts at the first
    // millisecond of day 1 and ends before the first day past 9999.
    double whole = std::round(milliseconds);
    // Day numbers 1 (0001-01-01) to the last day of 9999.
    if (whole < static_cast<double>(kMillisecondsPerDay) ||
        whole >= static_cast<double>((kEndDay + kDateDelta) * kMillisecondsPerDay))
        return false;
    int64_t count = static_cast<int64_t>(whole);
    result.Date = static_cast<int32_t>(count / kMillisecondsPerDay);
    result.Time = static_cast<int32_t>(count % kMillisecondsPerDay);
    return true;
}

TDateTime MSecsToDateTime(double milliseconds)
{
    TTimeStamp stamp;
    // A count that names no date-time gives 0.0, which is 1899-12-30.
    return TryMSecsToTimeStamp(milliseconds, stamp) ? TimeStampToDateTime(stamp) : 0.0;
}

// ---- From text --------------------------------------------------------------

bool TryStrToInt64(std::string_view text, int64_t &result)
{
    text = trimmed(text);
    size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        negative = text[at++] == '-';
    // An empty text or a lone sign fails.
    if (at == text.size())
        return false;
    uint64_t magnitude = 0;
    // The negative limit is one higher, so "-9223372036854775808" fits.
    const uint64_t limit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + (negative ? 1 : 0);
    for (; at < text.size(); ++at) {
        if (!isDigit(text[at]))
            return false;
        uint64_t digit = static_cast<uint64_t>(text[at] - '0');
        // The integer-division test is equivalent to magnitude * 10 + digit <= limit, without ever
        // computing the possibly overflowing product.
        if (magnitude > (limit - digit) / 10)
            return false;
        magnitude = magnitude * 10 + digit;
    }
    result = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    return true;
}

bool TryStrToInt(std::string_view text, int32_t &result)
{
    int64_t wide = 0;
    if (!TryStrToInt64(text, wide) || wide < std::numeric_limits<int32_t>::min() ||
        wide > std::numeric_limits<int32_t>::max())
        return false;
    result = static_cast<int32_t>(wide);
    return true;
}

int32_t StrToInt(std::string_view text)
{
    int32_t result = 0;
    if (!TryStrToInt(text, result))
        fail(Messages().invalidInteger, text);
    return result;
}

int64_t StrToInt64(std::string_view text)
{
    int64_t result = 0;
    if (!TryStrToInt64(text, result))
        fail(Messages().invalidInteger, text);
    return result;
}

bool TryStrToFloat(std::string_view text, double &result, const TFormatSettings &settings)
{
    Decimal d;
    if (!readDecimal(text, settings.DecimalSeparator, d))
        return false;
    if (d.digits.empty()) {
        // A negative zero keeps its sign: "-0" gives -0.0.
        result = d.negative ? -0.0 : 0.0;
        return true;
    }
    // The digits with a point-free exponent, read by from_chars.
    std::string plain = (d.negative ? "-" : "") + d.digits + "e" + std::to_string(d.exponent);
    double value = 0;
    // The digits and exponent are rebuilt without any separator, so the settings' decimal
    // separator never reaches from_chars: "1,5" becomes "15e-1". An overflow shows up as an error
    // code and fails.
    auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (error != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value))
        return false;
    result = value;
    return true;
}

double StrToFloat(std::string_view text, const TFormatSettings &settings)
{
    double result = 0;
    if (!TryStrToFloat(text, result, settings))
        fail(Messages().invalidFloat, text);
    return result;
}

bool TryStrToCurr(std::string_view text, Currency &result, const TFormatSettings &settings)
{
    Decimal d;
    // The text is rounded directly, without passing through a double, so "0,00005" gives exactly 1
    // ten-thousandth.
    return readDecimal(text, settings.DecimalSeparator, d) && decimalToCurrency(d, result);
}

Currency StrToCurr(std::string_view text, const TFormatSettings &settings)
{
    Currency result;
    if (!TryStrToCurr(text, result, settings))
        fail(Messages().invalidFloat, text);
    return result;
}

bool TryStrToDate(std::string_view text, TDateTime &result, const TFormatSettings &settings)
{
    size_t at = 0;
    TDateTime date = 0;
    if (!scanDate(text, at, settings, date))
        return false;
    // Blanks before the date are skipped by scanNumber, and blanks after it are skipped here;
    // anything else fails.
    skipBlanks(text, at);
    if (at != text.size())
        return false;
    result = date;
    return true;
}

TDateTime StrToDate(std::string_view text, const TFormatSettings &settings)
{
    TDateTime result = 0;
    if (!TryStrToDate(text, result, settings))
        fail(Messages().invalidDate, text);
    return result;
}

bool TryStrToTime(std::string_view text, TDateTime &result, const TFormatSettings &settings)
{
    return scanTime(text, 0, settings, result);
}

TDateTime StrToTime(std::string_view text, const TFormatSettings &settings)
{
    TDateTime result = 0;
    if (!TryStrToTime(text, result, settings))
        fail(Messages().invalidTime, text);
    return result;
}

bool TryStrToDateTime(std::string_view text, TDateTime &result, const TFormatSettings &settings)
{
    size_t at = 0;
    TDateTime date = 0;
    if (scanDate(text, at, settings, date)) {
        size_t afterDate = at;
        skipBlanks(text, at);
        if (at == text.size()) {
            result = date;
            return true;
        }
        TDateTime time = 0;
        // at > afterDate requires at least one blank between the date and the time.
        if (at > afterDate && scanTime(text, at, settings, time)) {
            // The date carries no fraction, so its whole part is its day number. JoinDateTime then
            // applies the convention, which for a negative date subtracts the time.
            int64_t days = static_cast<int64_t>(date);
            int64_t ms = std::llround(time * kMillisecondsPerDay);
            result = JoinDateTime(days, ms);
            return true;
        }
    }
    // When no date leads the text, the whole text is read as a time: with '.' as DateSeparator,
    // "10:30" reads only one date part, so it falls through to here.
    return scanTime(text, 0, settings, result);
}

TDateTime StrToDateTime(std::string_view text, const TFormatSettings &settings)
{
    TDateTime result = 0;
    if (!TryStrToDateTime(text, result, settings))
        fail(Messages().invalidDateTime, text);
    return result;
}

bool TryStrToBool(std::string_view text, bool &result, const TFormatSettings &settings)
{
    std::string_view t = trimmed(text);
    // The words come first, then any number: with ',' as the separator, "0,0" is false and "2" is
    // true.
    if (cp1252::equalFolded(t, Messages().trueText)) {
        result = true;
        return true;
    }
    if (cp1252::equalFolded(t, Messages().falseText)) {
        result = false;
        return true;
    }
    double number = 0;
    if (!TryStrToFloat(t, number, settings))
        return false;
    result = number != 0;
    return true;
}
