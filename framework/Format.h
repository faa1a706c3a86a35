// Numbers, dates and times as text, by format strings and the format settings
// (the global FormatSettings unless others are given).  Texts are
// Windows-1252.
#pragma once

#include "framework/Convert.h"
#include "framework/FormatSettings.h"

#include <string>
#include <string_view>

// A number by a format of up to three sections separated by ';': positive (and
// everything when alone), negative, zero.  A negative value formatted by its
// own section gets no minus sign; an empty section falls back to the first.
// In a section:
//   0      a digit, always shown
//   #      a digit, shown when it is significant
//   .      the decimal separator (the first one; it is shown only when
//          decimals follow it)
//   ,      thousand separators in the integer part (anywhere before the point)
//   E+0 E-0 e+0 e-0  exponent form: the whole places get that many digits
//          (at least one) and the exponent follows, with as many digits as
//          zeros are written (at least one); "+" shows its sign always, "-"
//          only when it is negative
//   "xx" 'xx'  literal text; any other character is literal too
// The number is rounded to the section's decimals, halves away from zero, on
// its shortest decimal text, so 2.675 with two decimals gives 2.68.  An empty
// format gives FloatToStr.
std::string FormatFloat(std::string_view format, double value,
                        const TFormatSettings &settings = FormatSettings);
std::string FormatCurr(std::string_view format, Currency value,
                       const TFormatSettings &settings = FormatSettings);

// Up to 15 significant digits, exponent form (1E20, 1E-7) for very large and
// very small numbers.
std::string FloatToStr(double value, const TFormatSettings &settings = FormatSettings);
// Up to four decimals, no trailing zeros.
std::string CurrToStr(Currency value, const TFormatSettings &settings = FormatSettings);
std::string IntToStr(int64_t value);

// A date-time by a format:
//   c       ShortDateFormat, then LongTimeFormat unless the time is midnight;
//           a time on day zero without the date
//   d dd    day without and with a leading zero; ddd dddd short and long day
//           name; ddddd ShortDateFormat; dddddd LongDateFormat
//   m mm    month (minute right after h or hh); mmm mmmm short and long name
//   yy yyyy year with two and four digits
//   h hh    hour; n nn minute; s ss second; z zzz millisecond
//   t tt    ShortTimeFormat, LongTimeFormat
//   am/pm a/p ampm   12-hour clock and its marker (AMPM uses the settings'
//           strings)
//   / :     the date and time separators
//   "xx" 'xx'  literal text
// Letters are read without regard to case; a run of one letter longer than
// listed counts as its longest form.  An empty format is "c".
std::string FormatDateTime(std::string_view format, TDateTime value,
                           const TFormatSettings &settings = FormatSettings);
// "c": the date, and the time unless it is midnight; a time on day zero
// without its date.
std::string DateTimeToStr(TDateTime value, const TFormatSettings &settings = FormatSettings);
std::string DateToStr(TDateTime value, const TFormatSettings &settings = FormatSettings);
std::string TimeToStr(TDateTime value, const TFormatSettings &settings = FormatSettings);
