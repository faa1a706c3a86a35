#include "framework/ui/LocaleSettings.h"

#include "framework/ui/QtText.h"

namespace {

// One character of Windows-1252 for a separator; fallback when the locale's
// has none there.
char separator(const QString &text, char fallback)
{
    const std::string s = fromQString(text);
    return s.size() == 1 && s[0] != '?' ? s[0] : fallback;
}

// A Qt date or time pattern in the letters of FormatDateTime: months m, minutes
// n, hours h, the first separator of kind replaced by its placeholder ('/' for
// dates, ':' for times); quoted text stays literal.
std::string pattern(const QString &qt, char placeholder, char &found)
{
    std::string out;
    const std::string text = fromQString(qt);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        case 'M': out += 'm'; break;
        case 'm': out += 'n'; break;
        case 'H': out += 'h'; break;
        case 'd': case 'y': case 'h': case 's': out += c; break;
        case 'z': out += 'z'; break;
        case 't': break; // no time zones
        case 'A': case 'a':
            if (i + 1 < text.size() && (text[i + 1] == 'P' || text[i + 1] == 'p')) {
                out += "AMPM";
                ++i;
            }
            break;
        case '\'': {
            const size_t end = text.find('\'', i + 1);
            const std::string literal = text.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
            out += '"' + literal + '"';
            i = end == std::string::npos ? text.size() : end;
            break;
        }
        default:
            if (c == '.' || c == '/' || c == '-' || c == ':') {
                if (!found)
                    found = c;
                out += c == found ? placeholder : c;
            } else {
                out += c;
            }
        }
    }
    return out;
}

} // namespace

TFormatSettings FormatSettingsOf(const QLocale &locale)
{
    TFormatSettings s;
    s.DecimalSeparator = separator(locale.decimalPoint(), '.');
    s.ThousandSeparator = separator(locale.groupSeparator(), s.DecimalSeparator == ',' ? '.' : ',');
    char date = 0, time = 0;
    s.ShortDateFormat = pattern(locale.dateFormat(QLocale::ShortFormat), '/', date);
    s.LongDateFormat = pattern(locale.dateFormat(QLocale::LongFormat), '/', date);
    s.ShortTimeFormat = pattern(locale.timeFormat(QLocale::ShortFormat), ':', time);
    s.LongTimeFormat = pattern(locale.timeFormat(QLocale::LongFormat), ':', time);
    s.DateSeparator = date ? date : '/';
    s.TimeSeparator = time ? time : ':';
    s.TimeAMString = fromQString(locale.amText());
    s.TimePMString = fromQString(locale.pmText());
    for (int m = 1; m <= 12; ++m) {
        s.ShortMonthNames[static_cast<size_t>(m - 1)] = fromQString(locale.monthName(m, QLocale::ShortFormat));
        s.LongMonthNames[static_cast<size_t>(m - 1)] = fromQString(locale.monthName(m, QLocale::LongFormat));
    }
    for (int d = 1; d <= 7; ++d) { // Qt counts from Monday, the settings from Sunday
        const size_t at = static_cast<size_t>(d % 7);
        s.ShortDayNames[at] = fromQString(locale.dayName(d, QLocale::ShortFormat));
        s.LongDayNames[at] = fromQString(locale.dayName(d, QLocale::LongFormat));
    }
    return s;
}
