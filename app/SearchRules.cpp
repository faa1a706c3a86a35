#include "app/SearchRules.h"

#include "framework/Format.h"

namespace searchrules {
namespace {

std::string quoted(const std::string &text)
{
    std::string out = "'";
    for (char c : text) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out + "'";
}

} // namespace

std::string FilterText(const std::string &zone, const std::string &day)
{
    return " Tarifzone = " + quoted(zone) + " AND Tag = " + quoted(day);
}

bool TryTimeOfDay(const std::string &text, TDateTime &time)
{
    return TryStrToTime(text, time);
}

std::string StartTimeText(const std::string &text, TDateTime now)
{
    TDateTime ignored = 0;
    if (TryTimeOfDay(text, ignored))
        return text;
    return FormatDateTime("hh:mm", now);
}

int DefaultDayIndex(const std::string &weekdayName)
{
    return weekdayName == "Samstag" || weekdayName == "Sonntag" ? 0 : 1;
}

bool Applies(TDateTime start, TDateTime end, TDateTime time)
{
    return start <= time && time < end;
}

} // namespace searchrules
