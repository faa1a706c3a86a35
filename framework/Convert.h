// Numbers, dates and times: the currency type, date-time arithmetic and the
// conversions from text.
//
// A date-time is a double: days since 1899-12-30, the fraction being the time
// of day.  Before that day the whole part still names the day and the fraction
// still counts forward from that day's midnight: -1.25 is 1899-12-29 06:00.
// So a value splits as day = trunc(v), time = |v - day|.
//
// Every StrTo function reads the whole text (blanks around it allowed) with the
// given settings, the global FormatSettings by default, and raises
// EConvertError naming the text when it does not convert.
#pragma once

#include "framework/FormatSettings.h"

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

using TDateTime = double;

// An amount as a whole number of ten-thousandths.
struct Currency {
    int64_t value = 0;

    static constexpr int64_t kScale = 10000;
    // The nearest amount, halves away from zero; EConvertError when the number
    // is not finite or beyond the range.
    static Currency FromDouble(double amount);
    double ToDouble() const { return static_cast<double>(value) / kScale; }

    auto operator<=>(const Currency &) const = default;
};

// ---- Calendar ---------------------------------------------------------------

struct CivilDate {
    int year;
    int month; // 1..12
    int day;   // 1..31
};

// Day number (days since 1899-12-30, proleptic Gregorian calendar) of a date
// and back.  daysFromCivil does not check the date.
int64_t daysFromCivil(CivilDate date);
CivilDate civilFromDays(int64_t days);
// Years 1 to 9999 only.
bool isValidDate(CivilDate date);
bool IsLeapYear(int year);

// Joins a day number and the milliseconds since that day's midnight by the
// convention above.
TDateTime JoinDateTime(int64_t days, int64_t millisecondsOfDay);
// The day number and the milliseconds since its midnight, to the nearest
// millisecond (a value that rounds up to midnight moves to the next day).
// False when the value is not finite or outside the years 1 to 9999.
bool SplitDateTime(TDateTime value, int64_t &days, int64_t &milliseconds);

// EConvertError for a date or time that does not exist.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int millisecond);
bool TryEncodeDate(int year, int month, int day, TDateTime &result);
bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime &result);
void DecodeDate(TDateTime value, int &year, int &month, int &day);
void DecodeTime(TDateTime value, int &hour, int &minute, int &second, int &millisecond);
// 1 = Sunday ... 7 = Saturday.
int DayOfWeek(TDateTime value);

// The local date and time of the machine, to the millisecond.
TDateTime Now();

// The forms in which field objects exchange dates and times: a day number
// counted from 0001-01-01 as day 1 (so 1899-12-30 is kDateDelta) and the
// milliseconds since that day's midnight; or both as one count of
// milliseconds, Date * 86400000 + Time.
constexpr int32_t kDateDelta = 693594;
struct TTimeStamp {
    int32_t Time = 0; // milliseconds since midnight
    int32_t Date = 0; // day number, 1 = 0001-01-01
};
// False when the value has no such form (not finite, outside the years 1 to
// 9999).
bool TryDateTimeToTimeStamp(TDateTime value, TTimeStamp &result);
TDateTime TimeStampToDateTime(const TTimeStamp &stamp);
double TimeStampToMSecs(const TTimeStamp &stamp);
// False for a count that is not finite or outside the years 1 to 9999.
bool TryMSecsToTimeStamp(double milliseconds, TTimeStamp &result);
// The date-time of a count of milliseconds as a date-time field reads it:
// a count that names no date-time reads as day zero.
TDateTime MSecsToDateTime(double milliseconds);

// ---- From text --------------------------------------------------------------

// Decimal, optional sign; 32 or 64 bits.
int32_t StrToInt(std::string_view text);
int64_t StrToInt64(std::string_view text);
bool TryStrToInt(std::string_view text, int32_t &result);
bool TryStrToInt64(std::string_view text, int64_t &result);

// Optional sign, digits with the settings' decimal separator, optional
// exponent.  No thousand separators, no NaN or infinity.
double StrToFloat(std::string_view text, const TFormatSettings &settings = FormatSettings);
bool TryStrToFloat(std::string_view text, double &result,
                   const TFormatSettings &settings = FormatSettings);

// As StrToFloat, read exactly as decimal text and rounded to four decimals,
// halves away from zero.
Currency StrToCurr(std::string_view text, const TFormatSettings &settings = FormatSettings);
bool TryStrToCurr(std::string_view text, Currency &result,
                  const TFormatSettings &settings = FormatSettings);

// A date in the order of ShortDateFormat (day, month, year for German
// settings), parts separated by DateSeparator.  The year may be left out (the
// current year) or given with two digits (00-49 are 2000-2049, 50-99 are
// 1950-1999).
TDateTime StrToDate(std::string_view text, const TFormatSettings &settings = FormatSettings);
bool TryStrToDate(std::string_view text, TDateTime &result,
                  const TFormatSettings &settings = FormatSettings);

// Hours[:minutes[:seconds[.milliseconds]]] with the settings' time separator,
// and an optional AM or PM (or the settings' own strings).  Blanks before each
// number are skipped.  Hours above 23 (above 12 with AM or PM), minutes or
// seconds above 59 fail.  The date part of the result is zero.
TDateTime StrToTime(std::string_view text, const TFormatSettings &settings = FormatSettings);
bool TryStrToTime(std::string_view text, TDateTime &result,
                  const TFormatSettings &settings = FormatSettings);

// The end of a day as the end of a time window: 24:00, the value 1.0 (the
// midnight that ends day zero).  A time of day stops at 23:59:59, and
// StrToTime refuses 24:00, so only a window's end may name it: a window that
// runs to midnight would otherwise lose its last minute.
constexpr TDateTime DayEnd = 1.0;
// True for exactly "24:00" or "24:00:00" with separator between the parts.
bool IsDayEndText(std::string_view text, char separator);

// A date, a time, or a date followed by blanks and a time.
TDateTime StrToDateTime(std::string_view text, const TFormatSettings &settings = FormatSettings);
bool TryStrToDateTime(std::string_view text, TDateTime &result,
                      const TFormatSettings &settings = FormatSettings);

// "True" or "False" without regard to letter case, or a number (anything but
// zero is true).  Answers false when the text is neither.
bool TryStrToBool(std::string_view text, bool &result,
                  const TFormatSettings &settings = FormatSettings);
