#include "tariff/CivilTime.h"

#include "framework/Exceptions.h"
#include "text/Cp1252.h"

#include <date/tz.h>

#include <cstdio>
#include <exception>

namespace civiltime {
namespace {

using date::local_seconds;
using date::sys_seconds;
using std::chrono::seconds;

// Day 0 (1899-12-30) lies 25569 days before the library's epoch (1970-01-01).
constexpr int64_t kDayZeroSeconds = int64_t{25569} * 86400;

local_seconds localOf(int64_t wall)
{
    return local_seconds{seconds{wall - kDayZeroSeconds}};
}

int64_t wallOf(local_seconds local)
{
    return local.time_since_epoch().count() + kDayZeroSeconds;
}

// The zone, or nullptr when the zone data does not know it (or cannot be
// read at all).
const date::time_zone *findZone(const std::string &name)
{
    try {
        return date::locate_zone(name);
    } catch (const std::exception &) {
        return nullptr;
    }
}

std::string unknownZone(const std::string &name)
{
    return cp1252::fromUtf8("Die Zeitzone „") + name +
           cp1252::fromUtf8("“ ist unbekannt: in vexal.ini, Abschnitt [Anschluss], gehört zu „Zeitzone“ ein "
                            "Name wie „Europe/Berlin“.");
}

std::string twoDigits(long long n)
{
    char text[24];
    std::snprintf(text, sizeof text, "%02lld", n);
    return text;
}

std::string dateText(local_seconds local)
{
    const date::year_month_day ymd{date::floor<date::days>(local)};
    return twoDigits(static_cast<unsigned>(ymd.day())) + "." + twoDigits(static_cast<unsigned>(ymd.month())) + "." +
           std::to_string(static_cast<int>(ymd.year()));
}

// "02:30", with the seconds when there are any ("23:53:28").
std::string clockText(local_seconds local)
{
    const long long second = (local - date::floor<date::days>(local)).count();
    char text[32];
    if (second % 60 != 0)
        std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", second / 3600, second / 60 % 60, second % 60);
    else
        std::snprintf(text, sizeof text, "%02lld:%02lld", second / 3600, second / 60 % 60);
    return text;
}

// The clock skips local: it jumps at the start of after, from the time
// before shows to the time after shows.  A jump across midnight names the
// dates it joins.
std::string skippedText(local_seconds local, const date::sys_info &before, const date::sys_info &after)
{
    const local_seconds from{after.begin.time_since_epoch() + before.offset};
    const local_seconds to{after.begin.time_since_epoch() + after.offset};
    const bool sameDay = date::floor<date::days>(from) == date::floor<date::days>(to);
    const auto shown = [sameDay](local_seconds at) { return sameDay ? clockText(at) : dateText(at) + " " + clockText(at); };
    std::string text = "Die Uhrzeit ";
    text += clockText(local);
    text += " gibt es am ";
    text += dateText(local);
    text += " nicht: die Uhr springt von ";
    text += shown(from);
    text += " auf ";
    text += shown(to);
    text += ".";
    return text;
}

} // namespace

std::string StartFault(const std::string &zone, int64_t wall)
{
    const date::time_zone *found = findZone(zone);
    if (!found)
        return unknownZone(zone);
    const local_seconds local = localOf(wall);
    const date::local_info info = found->get_info(local);
    if (info.result == date::local_info::nonexistent)
        return skippedText(local, info.first, info.second);
    return {};
}

std::vector<TClockPiece> ClockOf(const std::string &zone, int64_t wall, int64_t length)
{
    if (const std::string fault = StartFault(zone, wall); !fault.empty())
        throw Exception(fault);
    const date::time_zone *found = findZone(zone);
    const local_seconds local = localOf(wall);
    // Unique or shown twice: first is the earlier moment's offset.
    const sys_seconds start{local.time_since_epoch() - found->get_info(local).first.offset};
    const sys_seconds end = start + seconds{length};
    std::vector<TClockPiece> pieces{{0, wall}};
    date::sys_info in = found->get_info(start);
    while (in.end < end) {
        const date::sys_info next = found->get_info(in.end);
        // A change of the zone's name or rules alone moves no clock.
        if (next.offset != in.offset)
            pieces.push_back({(in.end - start).count(), wallOf(local_seconds{in.end.time_since_epoch() + next.offset})});
        in = next;
    }
    return pieces;
}

} // namespace civiltime
