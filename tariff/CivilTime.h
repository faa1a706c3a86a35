// The wall clock of one time zone over a call.  Tariff windows are civil
// time, and twice a year that clock jumps: a call's real seconds are mapped
// to what the clock on the wall shows at each of them.  The zone's rules are
// the system's zone data (/usr/share/zoneinfo), read by the date library;
// the machine's own time zone never counts.
//
// Wall times are seconds since midnight of day 0 (30 December 1899), the
// date-time values' day count read as a clock, not as an instant.  Texts
// are Windows-1252.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace civiltime {

// The zone when vexal.ini names none.
inline constexpr char kDefaultZone[] = "Europe/Berlin";

// A stretch of real time in which the clock runs without a jump.
struct TClockPiece {
    // Its first second, in real seconds after the call's start.
    int64_t From = 0;
    // What the clock shows then.
    int64_t Wall = 0;
};

// What keeps a call starting at the wall time wall in zone (an IANA name
// such as "Europe/Berlin") from being priced, as a German sentence; empty
// when nothing does.  An unknown zone, and a time the clock skips when it
// jumps forward ("Die Uhrzeit 02:30 gibt es am 31.03.2024 nicht: die Uhr
// springt von 02:00 auf 03:00.").
std::string StartFault(const std::string &zone, int64_t wall);

// The clock of zone over a call starting at wall and lasting seconds real
// seconds: the first piece From 0 at wall, then one at each jump before the
// call's end.  A wall time the clock shows twice (when it is set back) is
// the earlier of its two moments.  Exception with StartFault's text.
std::vector<TClockPiece> ClockOf(const std::string &zone, int64_t wall, int64_t seconds);

} // namespace civiltime
