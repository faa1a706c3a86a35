/*
 * Turns numbers and date-times into text by format strings. A double becomes its shortest fixed
 * decimal text and a Currency its scaled integer split at four decimals. Both arrive as a
 * DigitText, a sign plus whole and fraction digit strings. formatDigits splits the format into up
 * to three sections and analyse reads a section's placeholders. prepare then rounds the digits or
 * turns them into a mantissa with an exponent, and render writes them into the section's pattern.
 * Date-times are split by partsOf into calendar and clock parts, which formatParts writes field by
 * field, recursing into the settings' own formats under a depth limit.
 */
#include "framework/Format.h"

#include "text/Cp1252.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// ASCII only: bytes outside a-z, including Windows-1252 letters, come back unchanged.
char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// ---- Numbers ----------------------------------------------------------------

// A number as the digits before and after its decimal point.
struct DigitText {
    bool negative = false;
    std::string whole;    // no leading zeros; "" for zero
    std::string fraction; // as many digits as there are

    bool isZero() const
    {
        // Also true for empty strings, so a DigitText with whole "" and fraction "" counts as
        // zero.
        return whole.find_first_not_of('0') == std::string::npos &&
               fraction.find_first_not_of('0') == std::string::npos;
    }
};

// Reads an optional '-', digits, and an optional '.' with digits, as written by to_chars or the
// currency builder below. Leading zeros of the whole part are dropped, so "0.50" gives whole ""
// and fraction "50"; the fraction keeps its trailing zeros.
DigitText splitDigits(std::string_view text)
{
    DigitText d;
    if (!text.empty() && text.front() == '-') {
        d.negative = true;
        text.remove_prefix(1);
    }
    size_t point = text.find('.');
    d.whole = std::string(text.substr(0, point));
    if (point != std::string_view::npos)
        d.fraction = std::string(text.substr(point + 1));
    size_t firstNonZero = d.whole.find_first_not_of('0');
    d.whole.erase(0, firstNonZero == std::string::npos ? d.whole.size() : firstNonZero);
    return d;
}

// The shortest decimal text that reads back as the same double, in plain
// (not exponent) form.
DigitText digitsOf(double value)
{
    // The fixed text of a finite double can run past 300 characters: 1e308 has 309 whole digits.
    // Callers pass only finite values, because FormatFloat sends non-finite ones to nonFinite
    // first.
    char buffer[400];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return splitDigits({buffer, static_cast<size_t>(written.ptr - buffer)});
}

DigitText digitsOf(Currency value)
{
    // Negating in unsigned arithmetic gives the smallest int64 a magnitude without signed
    // overflow.
    uint64_t magnitude = value.value < 0 ? 0 - static_cast<uint64_t>(value.value)
                                         : static_cast<uint64_t>(value.value);
    // The raw value counts ten-thousandths: -12345 gives magnitude 12345, whole "1" and fraction
    // "2345", read as -1.2345.
    std::string text = std::to_string(magnitude / 10000);
    std::string fraction = std::to_string(magnitude % 10000);
    text += '.';
    // Pads the remainder back to four digits, so a raw 50 becomes "0.0050" rather than "0.50".
    text.append(4 - fraction.size(), '0');
    text += fraction;
    DigitText d = splitDigits(text);
    // The text built above never carries a '-', so the sign is set here.
    d.negative = value.value < 0;
    return d;
}

// Rounds to the given number of decimals, halves away from zero.
void roundDigits(DigitText &d, size_t decimals)
{
    // Afterwards the fraction always has exactly `decimals` digits, padded with zeros when it was
    // shorter.
    if (d.fraction.size() <= decimals) {
        d.fraction.append(decimals - d.fraction.size(), '0');
        return;
    }
    // Only the first dropped digit decides. Because the digits are the shortest decimal text,
    // 2.675 rounds up to 2.68 here.
    bool up = d.fraction[decimals] >= '5';
    d.fraction.resize(decimals);
    if (!up)
        return;
    for (size_t i = d.fraction.size(); i-- > 0;) {
        if (d.fraction[i] != '9') {
            ++d.fraction[i];
            return;
        }
        d.fraction[i] = '0';
    }
    // The carry goes on into the whole part: 9.996 to two decimals becomes fraction "00" with
    // whole "9" turned into "10". With an empty whole, 0.996 gives whole "1".
    for (size_t i = d.whole.size(); i-- > 0;) {
        if (d.whole[i] != '9') {
            ++d.whole[i];
            return;
        }
        d.whole[i] = '0';
    }
    d.whole.insert(d.whole.begin(), '1');
}

// What one section of a number format asks for.
struct Section {
    std::string_view text;
    // Placeholders before the point, and the digits always shown, counted from the first '0' up to
    // the point.
    int wholePlaceholders = 0;
    int minWholeDigits = 0;
    bool point = false;
    // maxDecimals counts every placeholder after the point; minDecimals ends at the last '0' among
    // them, so "0.#0" gives 2 and 2.
    int maxDecimals = 0;
    int minDecimals = 0;
    // Set by a ',' anywhere before the point.
    bool thousands = false;
    // Exponent form: the position of its 'E' or 'e' (npos when none), the
    // sign written ('+' shows it always, '-' only for negative exponents) and
    // the digits the exponent gets at least.
    size_t exponentAt = std::string_view::npos;
    char exponentSign = '+';
    int exponentDigits = 0;
};

// True when text[i] starts an exponent mark: E or e followed by + or -.
bool isExponentMark(std::string_view text, size_t i)
{
    // Checks the bounds before reading the sign, so a trailing 'E' counts as a literal.
    return (text[i] == 'E' || text[i] == 'e') && i + 1 < text.size() && (text[i + 1] == '+' || text[i + 1] == '-');
}

// Calls visit(index, c) for every character outside quotes and skips quoted
// runs; answers nothing.
template <typename Visit> void eachUnquoted(std::string_view text, Visit visit)
{
    // A quote with no closing partner hides the rest of the text; the quote characters themselves
    // are never visited.
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"' || c == '\'') {
            size_t close = text.find(c, i + 1);
            i = close == std::string_view::npos ? text.size() : close;
            continue;
        }
        visit(i, c);
    }
}

std::vector<std::string_view> splitSections(std::string_view format)
{
    std::vector<std::string_view> sections;
    size_t start = 0;
    eachUnquoted(format, [&](size_t i, char c) {
        // Only the first two ';' split the format, so there are at most three sections and a later
        // ';' stays literal in the zero section. There is always at least one section, which is
        // why callers index [0] without a check.
        if (c == ';' && sections.size() < 2) {
            sections.push_back(format.substr(start, i - start));
            start = i + 1;
        }
    });
    sections.push_back(format.substr(start));
    return sections;
}

Section analyse(std::string_view text)
{
    Section s;
    s.text = text;
    int firstZero = -1;
    eachUnquoted(text, [&](size_t i, char c) {
        // Nothing after the exponent mark counts as a placeholder, so the exponent's own zeros and
        // any text after them do not change the digit counts.
        if (s.exponentAt != std::string_view::npos) {
            return; // everything after the exponent's digits is literal
        } else if (isExponentMark(text, i)) {
            s.exponentAt = i;
            s.exponentSign = text[i + 1];
            // "E+00" gives two exponent digits. "E+" with no zeros gives none, but render still
            // writes at least one digit.
            for (size_t k = i + 2; k < text.size() && text[k] == '0'; ++k)
                ++s.exponentDigits;
        } else if (c == '.' && !s.point) {
            s.point = true;
        } else if (c == ',' && !s.point) {
            s.thousands = true;
        } else if (c == '0' || c == '#') {
            if (s.point) {
                ++s.maxDecimals;
                if (c == '0')
                    s.minDecimals = s.maxDecimals;
            } else {
                // firstZero is an index among the whole placeholders. For "#,##0" there are four
                // placeholders with the first '0' at index 3, so minWholeDigits is 1.
                if (c == '0' && firstZero < 0)
                    firstZero = s.wholePlaceholders;
                ++s.wholePlaceholders;
            }
        }
    });
    if (firstZero >= 0)
        s.minWholeDigits = s.wholePlaceholders - firstZero;
    return s;
}

// The number as a mantissa with as many whole digits as the section has
// places (at least one) and its exponent, rounded to the section's decimals.
DigitText toMantissa(const DigitText &value, const Section &s, int &exponent)
{
    DigitText m;
    m.negative = value.negative;
    exponent = 0;
    std::string all = value.whole + value.fraction;
    size_t lead = all.find_first_not_of('0');
    if (lead == std::string::npos) {
        roundDigits(m, static_cast<size_t>(s.maxDecimals));
        return m;
    }
    // A section with no whole placeholders, such as ".00E+0", still gets one whole digit.
    const size_t wholeDigits = static_cast<size_t>(std::max(s.wholePlaceholders, 1));
    // The first significant digit stands for 10^firstPower.
    const long firstPower = static_cast<long>(value.whole.size()) - static_cast<long>(lead) - 1;
    std::string significant = all.substr(lead);
    // Too few significant digits are padded: 5 with "00E+0" gives whole "50" and exponent -1.
    if (significant.size() < wholeDigits)
        significant.append(wholeDigits - significant.size(), '0');
    m.whole = significant.substr(0, wholeDigits);
    m.fraction = significant.substr(wholeDigits);
    // 1234.5 with "0.00E+0" gives whole "1", fraction "2345" and exponent 3, which rounds to
    // 1.23E+3.
    exponent = static_cast<int>(firstPower - static_cast<long>(wholeDigits - 1));
    roundDigits(m, static_cast<size_t>(s.maxDecimals));
    // A carry into the whole part leaves only zeros after its first digit and in the fraction.
    // Shifting one zero into the fraction and dropping one from its end therefore keeps the digit
    // counts, and the extra power moves into the exponent.
    if (m.whole.size() > wholeDigits) { // 9.99 rounded up to 10.0: one more power
        m.fraction.insert(m.fraction.begin(), m.whole.back());
        m.whole.pop_back();
        m.fraction.pop_back();
        ++exponent;
    }
    return m;
}

// Writes the rounded digits into the section's pattern.
std::string render(const Section &s, DigitText d, bool withSign, int exponent,
                   const TFormatSettings &settings)
{
    // Trailing zeros beyond the required decimals go.
    while (static_cast<int>(d.fraction.size()) > s.minDecimals && d.fraction.back() == '0')
        d.fraction.pop_back();
    std::string whole = d.whole;
    // Pads to the section's required whole digits: "000" with 7 gives "007". "#.##" with 0.5 keeps
    // whole "" and writes ".5".
    if (static_cast<int>(whole.size()) < s.minWholeDigits)
        whole.insert(0, static_cast<size_t>(s.minWholeDigits) - whole.size(), '0');

    std::string out;
    if (withSign)
        out += '-';
    // A separator goes after a digit when a nonzero multiple of three digits still follows:
    // "1234567" gets one after the 1 and one after the 4.
    auto emitWholeDigit = [&](size_t position) {
        out += whole[position];
        size_t remaining = whole.size() - position - 1;
        if (s.thousands && remaining > 0 && remaining % 3 == 0)
            out += settings.ThousandSeparator;
    };
    // A positive excess means more digits than placeholders: all extra digits are written at the
    // first placeholder, so "#0" with 12345 gives "12345". A negative excess leaves the leading
    // placeholders empty, so "###0" with 42 writes digits only at the last two.
    const int excess = static_cast<int>(whole.size()) - s.wholePlaceholders;
    int wholeIndex = 0;
    size_t decimalIndex = 0;
    bool pointSeen = false;
    for (size_t i = 0; i < s.text.size(); ++i) {
        char c = s.text[i];
        if (c == '"' || c == '\'') {
            size_t close = s.text.find(c, i + 1);
            size_t end = close == std::string_view::npos ? s.text.size() : close;
            out += s.text.substr(i + 1, end - i - 1);
            // The loop's increment then steps past the closing quote.
            i = end;
        } else if (i == s.exponentAt) {
            out += c;
            if (exponent < 0)
                out += '-';
            else if (s.exponentSign == '+')
                out += '+';
            // Widening to long before negating keeps the minimum int from overflowing.
            std::string digits = std::to_string(exponent < 0 ? -static_cast<long>(exponent) : exponent);
            if (static_cast<int>(digits.size()) < s.exponentDigits)
                digits.insert(0, static_cast<size_t>(s.exponentDigits) - digits.size(), '0');
            out += digits;
            // Skips the sign and the zeros analyse counted. With "0.0E+00" and exponent -5 the
            // output is "E-05"; with "E-0" and exponent 3 it is "E3".
            i += 1 + static_cast<size_t>(s.exponentDigits);
        } else if (s.exponentAt != std::string_view::npos && i > s.exponentAt) {
            out += c; // literal text after the exponent
        } else if ((c == '0' || c == '#') && !pointSeen) {
            if (wholeIndex == 0)
                for (int k = 0; k < excess; ++k)
                    emitWholeDigit(static_cast<size_t>(k));
            int position = wholeIndex + excess;
            if (position >= 0)
                emitWholeDigit(static_cast<size_t>(position));
            ++wholeIndex;
        } else if ((c == '0' || c == '#') && pointSeen) {
            // Trimming keeps at least minDecimals digits, so every '0' placeholder gets a digit
            // and a '#' past the trimmed digits writes nothing.
            if (decimalIndex < d.fraction.size())
                out += d.fraction[decimalIndex];
            ++decimalIndex;
        } else if (c == '.' && !pointSeen) {
            pointSeen = true;
            // With no whole placeholders all whole digits come out at the point: ".00" with 12.345
            // gives "12.35".
            if (s.wholePlaceholders == 0)
                for (size_t k = 0; k < whole.size(); ++k)
                    emitWholeDigit(k);
            // "0.##" with 3 gives "3", with no separator.
            if (!d.fraction.empty())
                out += settings.DecimalSeparator;
        } else if (c == ',' || (c == '.' && pointSeen)) {
            // thousand marks are placed by the digits; a second point is ignored
        } else {
            out += c;
        }
    }
    return out;
}

// The value as one section shows it: rounded, or as a mantissa with its
// exponent.
DigitText prepare(const Section &s, const DigitText &value, int &exponent)
{
    if (s.exponentAt != std::string_view::npos)
        return toMantissa(value, s, exponent);
    exponent = 0;
    DigitText d = value;
    roundDigits(d, static_cast<size_t>(s.maxDecimals));
    return d;
}

std::string formatDigits(std::string_view format, const DigitText &value,
                         const TFormatSettings &settings)
{
    std::vector<std::string_view> sections = splitSections(format);
    Section first = analyse(sections[0]);
    int exponent = 0;
    // The first section's rounding decides whether the value counts as zero for every section
    // choice below.
    DigitText rounded = prepare(first, value, exponent);

    // "0.00;;zero" with 0.001 rounds to zero and so gives "zero".
    if (rounded.isZero() && sections.size() >= 3 && !sections[2].empty()) {
        Section zero = analyse(sections[2]);
        // The zero section rounds the original value by its own decimals.
        DigitText z = prepare(zero, value, exponent);
        return render(zero, z, false, exponent, settings);
    }
    // A negative number that rounds to zero is zero, not a negative one.
    if (value.negative && !rounded.isZero() && sections.size() >= 2 && !sections[1].empty()) {
        Section negative = analyse(sections[1]);
        DigitText n = prepare(negative, value, exponent);
        // The negative section supplies its own marks: "0.00;(0.00)" with -1.5 gives "(1.50)".
        return render(negative, n, false, exponent, settings);
    }
    // -0.001 with "0.00" rounds to zero and so prints "0.00", without a minus sign.
    return render(first, rounded, value.negative && !rounded.isZero(), exponent, settings);
}

std::string nonFinite(double value)
{
    if (std::isnan(value))
        return "NAN";
    return value < 0 ? "-INF" : "INF";
}

// ---- Dates and times --------------------------------------------------------

// The number with leading zeros up to width characters.
std::string padded(int value, size_t width)
{
    std::string text = std::to_string(value);
    return text.size() < width ? std::string(width - text.size(), '0') + text : text;
}

size_t runLength(std::string_view format, size_t at, char upper)
{
    // Counts letters without regard to case, so "dDd" is a run of three.
    size_t end = at;
    while (end < format.size() && upperAscii(format[end]) == upper)
        ++end;
    return end - at;
}

bool startsFolded(std::string_view format, size_t at, std::string_view word)
{
    // The length check comes before substr, so a word longer than the remaining format never
    // matches.
    return format.size() - at >= word.size() && cp1252::equalFolded(format.substr(at, word.size()), word);
}

struct DateParts {
    bool valid = false;
    int64_t days = 0;
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    int weekday = 0; // 0 = Sunday
};

DateParts partsOf(TDateTime value)
{
    DateParts p;
    int64_t ms = 0;
    // When the value cannot be split the parts stay invalid, and FormatDateTime prints the plain
    // number instead.
    if (!SplitDateTime(value, p.days, ms))
        return p;
    p.valid = true;
    CivilDate date = civilFromDays(p.days);
    p.year = date.year;
    p.month = date.month;
    p.day = date.day;
    p.hour = static_cast<int>(ms / 3600000);
    p.minute = static_cast<int>(ms / 60000 % 60);
    p.second = static_cast<int>(ms / 1000 % 60);
    p.millisecond = static_cast<int>(ms % 1000);
    // The second modulo keeps the weekday in 0-6 for negative day numbers.
    p.weekday = static_cast<int>(((p.days + 6) % 7 + 7) % 7);
    return p;
}

void formatParts(std::string &out, std::string_view format, const DateParts &p,
                 const TFormatSettings &settings, int depth)
{
    // A nested settings format past three levels writes nothing more.
    if (depth > 3) // a settings format that refers to itself
        return;
    bool twelveHour = false;
    // Any unquoted marker anywhere in the format switches every hour to the 12-hour clock, even an
    // hour written before the marker.
    eachUnquoted(format, [&](size_t i, char) {
        if (startsFolded(format, i, "am/pm") || startsFolded(format, i, "a/p") ||
            startsFolded(format, i, "ampm"))
            twelveHour = true;
    });
    bool afterHour = false;
    for (size_t i = 0; i < format.size();) {
        char c = format[i];
        char upper = upperAscii(c);
        if (c == '"' || c == '\'') {
            size_t close = format.find(c, i + 1);
            size_t end = close == std::string_view::npos ? format.size() : close;
            out += format.substr(i + 1, end - i - 1);
            // Steps past the closing quote. Literal text leaves afterHour unchanged, and so do
            // separators and other literal characters.
            i = end + 1;
            continue;
        }
        // Cases that write a single character, or a marker of fixed length, replace run before the
        // final advance.
        size_t run = runLength(format, i, upper);
        switch (upper) {
        case 'C': {
            // Day zero at 06:30 gives only LongTimeFormat; a nonzero day at midnight gives only
            // the date.
            bool hasTime = p.hour || p.minute || p.second || p.millisecond;
            // A time of day alone (day zero) is shown without its date.
            if (p.days != 0 || !hasTime)
                formatParts(out, settings.ShortDateFormat, p, settings, depth + 1);
            if (hasTime) {
                if (p.days != 0)
                    out += ' ';
                formatParts(out, settings.LongTimeFormat, p, settings, depth + 1);
            }
            // 'c' consumes one letter, so "cc" writes the value twice.
            i += 1;
            afterHour = false;
            continue;
        }
        case 'D':
            if (run == 1)
                out += std::to_string(p.day);
            else if (run == 2)
                out += padded(p.day, 2);
            else if (run == 3)
                out += settings.ShortDayNames[static_cast<size_t>(p.weekday)];
            else if (run == 4)
                out += settings.LongDayNames[static_cast<size_t>(p.weekday)];
            else if (run == 5)
                formatParts(out, settings.ShortDateFormat, p, settings, depth + 1);
            else
                formatParts(out, settings.LongDateFormat, p, settings, depth + 1);
            afterHour = false;
            break;
        case 'M':
            // Because separators keep afterHour, "hh:mm" writes the minute while "dd/mm" writes
            // the month.
            if (afterHour && run <= 2)
                out += run == 1 ? std::to_string(p.minute) : padded(p.minute, 2);
            else if (run == 1)
                out += std::to_string(p.month);
            else if (run == 2)
                out += padded(p.month, 2);
            else if (run == 3)
                out += settings.ShortMonthNames[static_cast<size_t>(p.month - 1)];
            else
                out += settings.LongMonthNames[static_cast<size_t>(p.month - 1)];
            afterHour = false;
            break;
        case 'Y':
            // Two or fewer letters give two digits; three or more give all four, so "yyy" acts as
            // "yyyy".
            out += run <= 2 ? padded(p.year % 100, 2) : padded(p.year, 4);
            afterHour = false;
            break;
        case 'H': {
            int hour = p.hour;
            if (twelveHour) {
                hour %= 12;
                // 13 becomes 1, and 0 or 12 become 12.
                if (hour == 0)
                    hour = 12;
            }
            out += run == 1 ? std::to_string(hour) : padded(hour, 2);
            afterHour = true;
            break;
        }
        case 'N':
            out += run == 1 ? std::to_string(p.minute) : padded(p.minute, 2);
            afterHour = false;
            break;
        case 'S':
            out += run == 1 ? std::to_string(p.second) : padded(p.second, 2);
            afterHour = false;
            break;
        case 'Z':
            out += run < 3 ? std::to_string(p.millisecond) : padded(p.millisecond, 3);
            afterHour = false;
            break;
        case 'T':
            formatParts(out, run == 1 ? settings.ShortTimeFormat : settings.LongTimeFormat, p, settings,
                        depth + 1);
            afterHour = false;
            break;
        case 'A': {
            bool pm = p.hour >= 12;
            // Case follows only the first letter: "Am/Pm" writes "AM" or "PM".
            bool lower = c == 'a';
            if (startsFolded(format, i, "am/pm")) {
                out += pm ? (lower ? "pm" : "PM") : (lower ? "am" : "AM");
                run = 5;
            } else if (startsFolded(format, i, "a/p")) {
                out += pm ? (lower ? "p" : "P") : (lower ? "a" : "A");
                run = 3;
            } else if (startsFolded(format, i, "ampm")) {
                const std::string &own = pm ? settings.TimePMString : settings.TimeAMString;
                out += !own.empty() ? own : (pm ? "PM" : "AM");
                run = 4;
            } else {
                out += c;
                run = 1;
            }
            break;
        }
        case '/':
            out += settings.DateSeparator;
            // runLength counted repeated separators, so run is reset to write each of them.
            run = 1;
            break;
        case ':':
            out += settings.TimeSeparator;
            run = 1;
            break;
        default:
            out += c;
            // Any other run of a repeated character is written one character at a time.
            run = 1;
            break;
        }
        i += run;
    }
}

} // namespace

std::string FormatFloat(std::string_view format, double value, const TFormatSettings &settings)
{
    // Checked before digitsOf, which expects finite values.
    if (!std::isfinite(value))
        return nonFinite(value);
    // An empty first section, as in ";(0)", also falls back to FloatToStr.
    if (format.empty() || splitSections(format)[0].empty())
        return FloatToStr(value, settings);
    return formatDigits(format, digitsOf(value), settings);
}

std::string FormatCurr(std::string_view format, Currency value, const TFormatSettings &settings)
{
    if (format.empty() || splitSections(format)[0].empty())
        return CurrToStr(value, settings);
    return formatDigits(format, digitsOf(value), settings);
}

std::string FloatToStr(double value, const TFormatSettings &settings)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    char buffer[64];
    // General form with 15 significant digits drops trailing zeros and switches to an exponent for
    // very large and very small magnitudes: 1e20 comes out as "1e+20" and 1e-7 as "1e-07".
    auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::string_view raw(buffer, static_cast<size_t>(written.ptr - buffer));
    std::string out;
    size_t e = raw.find('e');
    std::string_view mantissa = raw.substr(0, e);
    for (char c : mantissa)
        out += c == '.' ? settings.DecimalSeparator : c;
    if (e != std::string_view::npos) {
        std::string_view exponent = raw.substr(e + 1);
        bool negative = !exponent.empty() && exponent[0] == '-';
        if (!exponent.empty() && (exponent[0] == '-' || exponent[0] == '+'))
            exponent.remove_prefix(1);
        // Leading zeros of the exponent go but one digit is kept, so "1e+20" becomes "1E20" and
        // "1e-07" becomes "1E-7".
        while (exponent.size() > 1 && exponent[0] == '0')
            exponent.remove_prefix(1);
        out += 'E';
        if (negative)
            out += '-';
        out += exponent;
    }
    return out;
}

std::string CurrToStr(Currency value, const TFormatSettings &settings)
{
    // A raw 50 gives "0.005" and 10000 gives "1": at least one whole digit, at most four decimals,
    // no trailing zeros.
    return formatDigits("0.####", digitsOf(value), settings);
}

std::string IntToStr(int64_t value) { return std::to_string(value); }

std::string FormatDateTime(std::string_view format, TDateTime value, const TFormatSettings &settings)
{
    DateParts parts = partsOf(value);
    if (!parts.valid)
        return FloatToStr(value, settings);
    std::string out;
    formatParts(out, format.empty() ? std::string_view("c") : format, parts, settings, 0);
    return out;
}

std::string DateTimeToStr(TDateTime value, const TFormatSettings &settings)
{
    return FormatDateTime("c", value, settings);
}

std::string DateToStr(TDateTime value, const TFormatSettings &settings)
{
    return FormatDateTime(settings.ShortDateFormat, value, settings);
}

std::string TimeToStr(TDateTime value, const TFormatSettings &settings)
{
    return FormatDateTime(settings.LongTimeFormat, value, settings);
}
