// A call across the clock change: each increment is priced at the line the
// wall clock of the call's time zone shows at its real start, whatever zone
// the machine is set to.  Every expected value is worked out by hand in the
// comments.
#include "tariff/CallPrice.h"
#include "tariff/CivilTime.h"

#include "framework/Exceptions.h"
#include "framework/Format.h"
#include "tests/support/MachineZone.h"
#include "tests/support/Raises.h"
#include "tests/support/Text.h"
#include "tests/tariff/Fixture.h"

#include <gtest/gtest.h>

namespace {

using callprice::TBillingRule;
using callprice::TCall;
using callprice::TOffer;
using searchrules::TResultLine;
using tarifftest::at;
using testsupport::u;

TDateTime moment(int year, int month, int day, int hour, int minute, int second = 0)
{
    return EncodeDate(year, month, day) + EncodeTime(hour, minute, second, 0);
}

// The lines, on both kinds of day: Alpha 0,01 a minute before 03:00
// and 0,10 from then on; Beta 0,01 before 03:00 and no line after.
std::vector<TResultLine> nightLines()
{
    std::vector<TResultLine> lines;
    for (const char *tag : {"WT", "WE"}) {
        for (TResultLine l : {tarifftest::resultLine(at(0, 0), at(3, 0), 0.01, 1, "Alpha", "0101"),
                              tarifftest::resultLine(at(3, 0), DayEnd, 0.10, 1, "Alpha", "0101"),
                              tarifftest::resultLine(at(0, 0), at(3, 0), 0.01, 2, "Beta", "0102")}) {
            l.Tag = tag;
            lines.push_back(l);
        }
    }
    return lines;
}

TBillingRule billing(int id, int first, int further)
{
    TBillingRule rule;
    rule.ID = id;
    rule.ErsterTakt = first;
    rule.Folgetakt = further;
    return rule;
}

// "Firma total windows" per offer, an incomplete one with its gap.
std::vector<std::string> shown(const std::vector<TOffer> &offers)
{
    std::vector<std::string> texts;
    for (const TOffer &o : offers)
        texts.push_back(u(o.Firma + " " + (o.Complete ? std::to_string(o.Total.value) + " " + o.WindowsText() : o.GapText())));
    return texts;
}

TEST(ClockChange, EachIncrementIsPricedAtTheLineTheWallClockShows)
{
    const struct {
        const char *why;
        TDateTime start;
        int seconds;
        int first, further;
        std::vector<std::string> offers;
        const char *zone = civiltime::kDefaultZone;
    } cases[] = {
        // Sunday 31 March 2024, 60/60: the clock shows 01:30-02:00 (30 min
        // at 0,01 = 0,30) and 03:00-04:30 (90 min at 0,10 = 9,00): 9,30.
        // Beta's line ends at 03:00, which the clock shows after 30 minutes.
        {"spring, two hours from 01:30", moment(2024, 3, 31, 1, 30), 7200, 60, 60,
         {"Alpha 93000 00:00–03:00 × 30:00, 03:00–24:00 × 90:00", "Beta Lücke um 03:00"}},
        // The increment from 01:59:30 is charged whole at 0,01; the next
        // starts 60 real seconds later, at 03:00:30, at 0,10: 0,11.
        {"spring, an increment across the jump", moment(2024, 3, 31, 1, 59, 30), 120, 60, 60,
         {"Alpha 1100 00:00–03:00 × 1:00, 03:00–24:00 × 1:00", "Beta Lücke um 03:00"}},
        // 1/1 from 01:59:50 for 20 s: 10 s at 0,01 and 10 s at 0,10 =
        // (10 × 100 + 10 × 1000) / 60 = 183,3 -> 0,0183.
        {"spring, second by second", moment(2024, 3, 31, 1, 59, 50), 20, 1, 1,
         {"Alpha 183 00:00–03:00 × 0:10, 03:00–24:00 × 0:10", "Beta Lücke um 03:00"}},
        // Sunday 27 October 2024, 02:30 is the earlier of its two: the
        // clock shows 02:30-03:00 and then 02:00-02:30 again, 60 min at
        // 0,01 = 0,60, and Beta prices it too.
        {"autumn, one hour from 02:30", moment(2024, 10, 27, 2, 30), 3600, 60, 60,
         {"Alpha 6000 ", "Beta 6000 "}},
        // 01:30-03:00 in summer time, 02:00-02:30 again: 120 min at 0,01.
        {"autumn, two hours from 01:30", moment(2024, 10, 27, 1, 30), 7200, 60, 60,
         {"Alpha 12000 ", "Beta 12000 "}},
        // The same day's clock after the change: 03:00 shows once, 30 min at
        // 0,10; Beta has no line from 03:00.
        {"autumn, after the change", moment(2024, 10, 27, 3, 0), 1800, 60, 60,
         {"Alpha 30000 ", "Beta Lücke um 03:00"}},
        // A day without a change moves nothing: 01:30-03:00 at 0,01 (0,90),
        // 03:00-03:30 at 0,10 (3,00).
        {"an ordinary Sunday", moment(2024, 4, 7, 1, 30), 7200, 60, 60,
         {"Alpha 39000 00:00–03:00 × 90:00, 03:00–24:00 × 30:00", "Beta Lücke um 03:00"}},
        // The zone named counts, not Germany's: New York's clock jumps on
        // Sunday 10 March 2024 at 02:00, Germany's not.
        {"New York's spring", moment(2024, 3, 10, 1, 30), 7200, 60, 60,
         {"Alpha 93000 00:00–03:00 × 30:00, 03:00–24:00 × 90:00", "Beta Lücke um 03:00"}, "America/New_York"},
        {"Germany on New York's spring day", moment(2024, 3, 10, 1, 30), 7200, 60, 60,
         {"Alpha 39000 00:00–03:00 × 90:00, 03:00–24:00 × 30:00", "Beta Lücke um 03:00"}},
    };
    const std::vector<TResultLine> lines = nightLines();
    for (const char *machine : testsupport::kMachineZones) {
        const testsupport::MachineZone machineZone(machine);
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.why) + ", machine in " + machine);
            TCall call{c.start, c.seconds, "City"};
            call.Zeitzone = c.zone;
            EXPECT_EQ(shown(callprice::PriceCall(lines, lines, {billing(1, c.first, c.further),
                                                                 billing(2, c.first, c.further)},
                                                 call)),
                      c.offers);
        }
    }
}

// Friday 25 October 2024 is a weekday, Saturday 26 a weekend day; the
// clock of a zone set back at midnight shows the day before again.  In
// Germany a change never falls at midnight, so the kinds follow the dates
// the clock shows: a call from Saturday night into Sunday's change stays on
// weekend lines, one from Monday 25 March 2024 (no change) on weekday ones.
TEST(ClockChange, TheKindsOfDayAreThoseOfTheDatesTheClockShows)
{
    const testsupport::MachineZone machineZone("UTC");
    EXPECT_EQ(callprice::DayKinds({moment(2024, 10, 26, 23, 30), 7200, "City"}), (std::vector<std::string>{"WE"}));
    EXPECT_EQ(callprice::DayKinds({moment(2024, 3, 29, 23, 30), 7200, "City"}), (std::vector<std::string>{"WE"}))
        << "Good Friday into Saturday";
    EXPECT_EQ(callprice::DayKinds({moment(2024, 3, 28, 23, 30), 7200, "City"}),
              (std::vector<std::string>{"WT", "WE"}))
        << "Thursday into Good Friday";
    // Friday 31 December 9999 into Saturday 1 January 10000: the day after
    // the last date a date value holds still has its kind.
    EXPECT_EQ(callprice::DayKinds({moment(9999, 12, 31, 23, 30), 3600, "City"}),
              (std::vector<std::string>{"WT", "WE"}));
}

TEST(ClockChange, AStartTheClockSkipsOrAnUnknownZoneIsRefusedInGerman)
{
    const struct {
        TDateTime start;
        const char *zone;
        const char *fault; // empty: priced
    } cases[] = {
        {moment(2024, 3, 31, 2, 30), "Europe/Berlin",
         "Die Uhrzeit 02:30 gibt es am 31.03.2024 nicht: die Uhr springt von 02:00 auf 03:00."},
        {moment(2024, 3, 31, 2, 0), "Europe/Berlin",
         "Die Uhrzeit 02:00 gibt es am 31.03.2024 nicht: die Uhr springt von 02:00 auf 03:00."},
        {moment(2024, 3, 31, 2, 59, 59), "Europe/Berlin",
         "Die Uhrzeit 02:59:59 gibt es am 31.03.2024 nicht: die Uhr springt von 02:00 auf 03:00."},
        {moment(2024, 3, 31, 1, 59, 59), "Europe/Berlin", ""},
        {moment(2024, 3, 31, 3, 0), "Europe/Berlin", ""},
        {moment(2024, 10, 27, 2, 30), "Europe/Berlin", ""},
        {moment(2024, 3, 10, 2, 30), "Europe/Berlin", ""},
        {moment(2024, 3, 10, 2, 30), "America/New_York",
         "Die Uhrzeit 02:30 gibt es am 10.03.2024 nicht: die Uhr springt von 02:00 auf 03:00."},
        // Samoa left out Friday 30 December 2011 entirely.
        {moment(2011, 12, 30, 12, 0), "Pacific/Apia",
         "Die Uhrzeit 12:00 gibt es am 30.12.2011 nicht: die Uhr springt von 30.12.2011 00:00 auf 31.12.2011 "
         "00:00."},
        {moment(2024, 6, 12, 12, 0), "Mars/Olympus",
         "Die Zeitzone „Mars/Olympus“ ist unbekannt: in vexal.ini, Abschnitt [Anschluss], gehört zu „Zeitzone“ ein "
         "Name wie „Europe/Berlin“."},
        {moment(2024, 6, 12, 12, 0), "../../../etc/passwd",
         "Die Zeitzone „../../../etc/passwd“ ist unbekannt: in vexal.ini, Abschnitt [Anschluss], gehört zu "
         "„Zeitzone“ ein Name wie „Europe/Berlin“."},
        {moment(2024, 6, 12, 12, 0), "", "Die Zeitzone „“ ist unbekannt: in vexal.ini, Abschnitt [Anschluss], "
                                         "gehört zu „Zeitzone“ ein Name wie „Europe/Berlin“."},
    };
    const std::vector<TResultLine> lines = nightLines();
    for (const char *machine : testsupport::kMachineZones) {
        const testsupport::MachineZone machineZone(machine);
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.zone) + " " + FormatDateTime("dd.mm.yyyy hh:nn:ss", c.start) + ", machine in " +
                         machine);
            TCall call{c.start, 60, "City"};
            call.Zeitzone = c.zone;
            EXPECT_EQ(u(callprice::CallFault(call)), c.fault);
            const std::string raised = testsupport::messageOf<Exception>([&] { callprice::CheckCall(call); });
            EXPECT_EQ(raised, *c.fault ? c.fault : "(nothing raised)");
            // Both ways of pricing refuse it alike and ask for no lines.
            bool asked = false;
            const auto linesOf = [&](const std::string &, const std::string &) {
                asked = true;
                return lines;
            };
            EXPECT_EQ(testsupport::messageOf<Exception>([&] { callprice::PriceCall(linesOf, {}, call); }), raised);
            EXPECT_EQ(asked, !*c.fault);
            if (*c.fault) {
                EXPECT_EQ(testsupport::messageOf<Exception>([&] { callprice::PriceCall(lines, lines, {}, call); }),
                          c.fault);
            }
        }
    }
}

// The gap of a call on the last day a date value holds lies on the day
// after, and is named as such.
TEST(ClockChange, AGapAfterMidnightOfTheLastDateIsNamed)
{
    std::vector<TResultLine> weekday = {tarifftest::resultLine(at(0, 0), DayEnd, 0.12, 1, "Alpha", "0101")};
    weekday[0].Tag = "WT";
    const TCall call{moment(9999, 12, 31, 23, 30), 3600, "City"};
    const std::vector<TOffer> offers = callprice::PriceCall(weekday, {}, {}, call);
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(u(offers[0].GapText()), "Lücke um 00:00 am 01.01.10000");
}

} // namespace
