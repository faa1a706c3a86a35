// The rules of the tariff search that need no window: the filter text the
// search table gets, the time the search looks for, the day chosen when the
// user chose none, and which tariff lines apply at that time.  The main
// window's handlers (TarifeClick, MTbSuchErgFilterRecord) apply them to its
// boxes.
#pragma once

#include <string>

#include "framework/Convert.h"

namespace searchrules {

// The filter text of a search: " Tarifzone = 'ZONE' AND Tag = 'DAY'".  A quote
// inside either text is doubled, so the filter language reads it as part of
// the text: a zone named O'Neil finds exactly its own lines.
std::string FilterText(const std::string &zone, const std::string &day);

// The time box's text as a time of day (blanks before a number are skipped);
// false when it names none: no hour digits, an hour above 23, minutes above 59.
bool TryTimeOfDay(const std::string &text, TDateTime &time);

// The text the time box holds once a search starts: its own when it names a
// time, else the time of day of now as "hh:mm".  The untouched box reads
// "  :  " and so also gets now.
std::string StartTimeText(const std::string &text, TDateTime now);

// The day box's item when the user chose none, by position: 0 (the weekend
// entry) when today's long day name is exactly "Samstag" or "Sonntag", else
// 1 (the weekday entry).  Under another language no name matches.
int DefaultDayIndex(const std::string &weekdayName);

// A tariff line applies at time when its window holds it: the start minute
// belongs to the window, the end minute does not.  A line whose end is not
// after its start never applies, so an end of 00:00 is never reached; an end
// of 24:00 (DayEnd) takes in 23:59, the last minute a search can name.
bool Applies(TDateTime start, TDateTime end, TDateTime time);

} // namespace searchrules
