// The real price of one call: billing increments, fee and least price, the
// kind of day of every date the call touches, and the zone of a dialled
// number.  Every expected value is worked out by hand in the comments.
#include "tariff/CallPrice.h"

#include "framework/Exceptions.h"
#include "framework/Format.h"
#include "framework/FormatSettings.h"
#include "tests/tariff/Fixture.h"
#include "tests/support/Raises.h"
#include "tests/support/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <random>
#include <set>

namespace {

using tarifftest::at;
using callprice::TBillingRule;
using callprice::TCall;
using callprice::TOffer;
using searchrules::TResultLine;
using testsupport::u;

// A tariff line of the zone "City" on the kind of day tag.
TResultLine line(double from, double to, double price, int id, const std::string &firma, const char *tag = "WT")
{
    TResultLine l = tarifftest::resultLine(from, to, price, id, firma, "010" + std::to_string(id));
    l.Tag = tag;
    return l;
}

TBillingRule billing(int id, int first, int further, double fee = 0, double least = 0)
{
    TBillingRule rule;
    rule.ID = id;
    rule.ErsterTakt = first;
    rule.Folgetakt = further;
    rule.Einwahl = Currency::FromDouble(fee);
    rule.Mindestpreis = Currency::FromDouble(least);
    return rule;
}

// A date and a time of day to the second.
TDateTime moment(int year, int month, int day, int hour, int minute, int second)
{
    return EncodeDate(year, month, day) + EncodeTime(hour, minute, second, 0);
}

// Wednesday 10 June 2026, an ordinary weekday.
TCall wednesday(int hour, int minute, int second, int seconds)
{
    return {moment(2026, 6, 10, hour, minute, second), seconds, "City"};
}

// Prices on lines of one list that stands for both kinds of day.
std::vector<TOffer> price(const std::vector<TResultLine> &lines, const std::vector<TBillingRule> &rules,
                          const TCall &call)
{
    return callprice::PriceCall(lines, lines, rules, call);
}

const TOffer &offerOf(const std::vector<TOffer> &offers, int id)
{
    for (const TOffer &o : offers)
        if (o.ID == id)
            return o;
    throw std::runtime_error("no offer of company " + std::to_string(id));
}

// "Firma total" per offer, in the order given; an incomplete offer shows
// its gap in place of the total.
std::vector<std::string> ranking(const std::vector<TOffer> &offers)
{
    std::vector<std::string> shown;
    for (const TOffer &o : offers)
        shown.push_back(u(o.Firma + " " + (o.Complete ? std::to_string(o.Total.value) : o.GapText())));
    return shown;
}

using Texts = std::vector<std::string>;

// One company, one line the whole day at 0,12 DM a minute (1200
// ten-thousandths); what each billing rule makes of a call.
TEST(CallPrice, IncrementsFeeAndLeastPriceMakeTheTotal)
{
    const std::vector<TResultLine> lines = {line(at(0, 0), DayEnd, 0.12, 1, "Alpha")};
    const struct {
        TBillingRule rule;
        int seconds;
        int64_t total; // ten-thousandths
        const char *why;
    } cases[] = {
        {billing(1, 60, 60), 61, 2400, "60/60: two whole minutes, 2 x 0,12"},
        {billing(1, 60, 1), 61, 1220, "60/1: 61 s x 0,12 / 60"},
        {billing(1, 1, 1), 61, 1220, "1/1: 61 s"},
        {billing(1, 60, 60), 60, 1200, "a call exactly one increment long"},
        {billing(1, 60, 30), 61, 1800, "60/30: 60 + 30 s"},
        {billing(1, 30, 30), 61, 1800, "30/30: three increments, 90 s"},
        {billing(1, 60, 1), 1, 1200, "a first increment longer than the call is charged whole"},
        {billing(1, 300, 300), 61, 6000, "300/300: five minutes"},
        {billing(1, 60, 1, 0.039), 61, 1220 + 390, "a fee of 0,0390 on top"},
        {billing(1, 1, 1, 0, 0.05), 10, 500, "10 s cost 0,0200, raised to the least price 0,0500"},
        {billing(1, 1, 1, 0, 0.05), 61, 1220, "above the least price it does not count"},
        {billing(1, 1, 1, 0.01, 0.05), 10, 500, "fee and price 0,0300 together, still raised to 0,0500"},
        {billing(1, 1, 1, 0.01, 0.05), 30, 700, "0,0600 + fee 0,0100 is above the least price"},
        {billing(1, 1, 1), callprice::kLongestCall, 720000, "ten hours: 600 minutes x 0,12 = 72 DM"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        const std::vector<TOffer> offers = price(lines, {c.rule}, wednesday(9, 0, 0, c.seconds));
        ASSERT_EQ(offers.size(), 1u);
        ASSERT_TRUE(offers[0].Complete);
        EXPECT_EQ(offers[0].Total.value, c.total);
        EXPECT_EQ(callprice::TaktText(offers[0].Billing), callprice::TaktText(c.rule));
    }
}

// The increments are summed exactly and rounded once: at 0,1235 DM a minute
// each second costs 20,583... ten-thousandths; rounding every second would
// give 21 each.
TEST(CallPrice, TheSumIsRoundedOnceHalvesAwayFromZero)
{
    const std::vector<TResultLine> lines = {line(at(0, 0), DayEnd, 0.1235, 1, "Alpha")};
    const struct {
        int seconds;
        int64_t total;
        const char *why;
    } cases[] = {
        {6, 124, "1235 x 6 / 60 = 123,5: the half goes up (six seconds rounded alone: 126)"},
        {7, 144, "1235 x 7 / 60 = 144,083"},
        {11, 226, "1235 x 11 / 60 = 226,416"},
        {12, 247, "1235 x 12 / 60 = 247 exactly"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        const std::vector<TOffer> offers = price(lines, {billing(1, 1, 1)}, wednesday(9, 0, 0, c.seconds));
        ASSERT_EQ(offers.size(), 1u);
        EXPECT_EQ(offers[0].Total.value, c.total);
    }
}

// Alpha is the cheapest per minute but bills five minutes at once; Beta and
// Gamma bill every minute at the same price.
TEST(CallPrice, AFiveMinuteIncrementMakesTheCheapestMinuteDearForAShortCall)
{
    const std::vector<TResultLine> lines = {
        line(at(0, 0), DayEnd, 0.05, 1, "Alpha"),
        line(at(0, 0), DayEnd, 0.10, 2, "Gamma"),
        line(at(0, 0), DayEnd, 0.10, 3, "Beta"),
    };
    const std::vector<TBillingRule> rules = {billing(1, 300, 300)};
    // One minute: Alpha 300 s x 0,05 = 0,25; Beta and Gamma 0,10, equal, by name.
    EXPECT_EQ(ranking(price(lines, rules, wednesday(9, 0, 0, 60))),
              (Texts{"Beta 1000", "Gamma 1000", "Alpha 2500"}));
    // Ten minutes: Alpha 600 s x 0,05 = 0,50; the others 1,00.
    EXPECT_EQ(ranking(price(lines, rules, wednesday(9, 0, 0, 600))),
              (Texts{"Alpha 5000", "Beta 10000", "Gamma 10000"}));
    // The case of the old tariffs: one minute at 1,55 a minute in five-minute
    // increments costs 7,75.
    const std::vector<TResultLine> dear = {line(at(0, 0), DayEnd, 1.55, 1, "Alpha")};
    EXPECT_EQ(price(dear, rules, wednesday(9, 0, 0, 60)).at(0).Total.value, 77500);
}

// Alpha: 08:00-18:00 at 0,12, 18:00-24:00 at 0,06.  Beta: 08:00-18:00:30 at
// 0,12 and 18:00:30-24:00 at 0,06, ends between whole minutes.  Gamma only
// 08:00-18:00 at 0,02.  Each increment takes the line of its own start.
TEST(CallPrice, EachIncrementTakesTheLineAtItsOwnStart)
{
    const double second = 1.0 / 86400;
    const std::vector<TResultLine> lines = {
        line(at(8, 0), at(18, 0), 0.12, 1, "Alpha"),
        line(at(18, 0), DayEnd, 0.06, 1, "Alpha"),
        line(at(8, 0), at(18, 0) + 30 * second, 0.12, 2, "Beta"),
        line(at(18, 0) + 30 * second, DayEnd, 0.06, 2, "Beta"),
        line(at(8, 0), at(18, 0), 0.02, 3, "Gamma"),
    };
    const struct {
        int first, further;
        int hour, minute, second;
        int seconds;
        const char *alpha; // total and windows, or the gap
        const char *beta;
        const char *gamma;
    } cases[] = {
        // 17:59:30 (0,12) and 18:00:30 (0,06), a minute each: 0,18.  Beta's
        // second increment starts at its new window's first second (shown
        // as hours and minutes, 18:00).
        {60, 60, 17, 59, 30, 90, "1800 08:00–18:00 × 1:00, 18:00–24:00 × 1:00",
         "1800 08:00–18:00 × 1:00, 18:00–24:00 × 1:00", "Lücke um 18:00"},
        // 1/1: 30 s at 0,12 and 60 s at 0,06 = 0,12; Beta 60 s at 0,12 and
        // 30 s at 0,06 = 0,15.
        {1, 1, 17, 59, 30, 90, "1200 08:00–18:00 × 0:30, 18:00–24:00 × 1:00",
         "1500 08:00–18:00 × 1:00, 18:00–24:00 × 0:30", "Lücke um 18:00"},
        // 60/1: the first minute from 17:59:30 at 0,12, then 30 s at 0,06:
        // 0,15 at both.
        {60, 1, 17, 59, 30, 90, "1500 08:00–18:00 × 1:00, 18:00–24:00 × 0:30",
         "1500 08:00–18:00 × 1:00, 18:00–24:00 × 0:30", "Lücke um 18:00"},
        // 1/1 from 18:00:00 for a minute: Beta's first 30 s still at 0,12.
        {1, 1, 18, 0, 0, 60, "600", "900 08:00–18:00 × 0:30, 18:00–24:00 × 0:30", "Lücke um 18:00"},
        // 300/300 from 17:58 for 400 s: 17:58 at 0,12 and 18:03 at 0,06,
        // five minutes each: 0,90.  Gamma's one increment starts at 17:58
        // and is charged at 0,02 whole, though its line ends at 18:00.
        {300, 300, 17, 58, 0, 400, "9000 08:00–18:00 × 5:00, 18:00–24:00 × 5:00",
         "9000 08:00–18:00 × 5:00, 18:00–24:00 × 5:00", "Lücke um 18:03"},
        {300, 300, 17, 58, 0, 300, "6000", "6000", "1000"},
        // A gap from the start: before 08:00 no line.
        {60, 60, 7, 59, 59, 60, "Lücke um 07:59", "Lücke um 07:59", "Lücke um 07:59"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + "/" + std::to_string(c.further) + " from " + std::to_string(c.hour) +
                     ":" + std::to_string(c.minute) + ":" + std::to_string(c.second));
        std::vector<TBillingRule> rules;
        for (int id : {1, 2, 3})
            rules.push_back(billing(id, c.first, c.further));
        const std::vector<TOffer> offers = price(lines, rules, wednesday(c.hour, c.minute, c.second, c.seconds));
        ASSERT_EQ(offers.size(), 3u);
        const auto shown = [](const TOffer &o) {
            if (!o.Complete)
                return u(o.GapText());
            const std::string windows = u(o.WindowsText());
            return std::to_string(o.Total.value) + (windows.empty() ? "" : " " + windows);
        };
        EXPECT_EQ(shown(offerOf(offers, 1)), c.alpha);
        EXPECT_EQ(shown(offerOf(offers, 2)), c.beta);
        EXPECT_EQ(shown(offerOf(offers, 3)), c.gamma);
    }
}

// Alpha: weekdays 00:00-18:00 at 0,12 and 18:00-24:00 at 0,06, weekends the
// whole day at 0,03.  Beta has weekday lines only.
struct TWeek {
    std::vector<TResultLine> weekday = {
        line(at(0, 0), at(18, 0), 0.12, 1, "Alpha", "WT"),
        line(at(18, 0), DayEnd, 0.06, 1, "Alpha", "WT"),
        line(at(0, 0), DayEnd, 0.10, 2, "Beta", "WT"),
    };
    std::vector<TResultLine> weekend = {line(at(0, 0), DayEnd, 0.03, 1, "Alpha", "WE")};
    std::vector<std::string> asked; // the kinds of day linesOf was asked for

    searchrules::TLinesOf linesOf()
    {
        return [this](const std::string &zone, const std::string &day) {
            asked.push_back(zone + " " + day);
            return day == "WT" ? weekday : day == "WE" ? weekend : std::vector<TResultLine>{};
        };
    }
};

TEST(CallPrice, PastMidnightIntoASaturdayTheWeekendLinesCount)
{
    const struct {
        TDateTime start;
        int seconds;
        int first, further;
        Texts offers;
        Texts asked;
        const char *alphaWindows;
    } cases[] = {
        // Friday 12 June 2026 23:58:30 for three minutes: 23:58:30 and
        // 23:59:30 at 0,06, 00:00:30 on Saturday at 0,03.  Beta has no line
        // on Saturday.
        {moment(2026, 6, 12, 23, 58, 30), 180, 60, 60, {"Alpha 1500", "Beta Lücke um 00:00 am 13.06.2026"},
         {"City WT", "City WE"}, "WT 18:00–24:00 × 2:00, WE 00:00–24:00 × 1:00"},
        // 1/1 from 23:59:50 for 20 s: 10 s at 0,06 and 10 s at 0,03 = 0,015.
        {moment(2026, 6, 12, 23, 59, 50), 20, 1, 1, {"Alpha 150", "Beta Lücke um 00:00 am 13.06.2026"},
         {"City WT", "City WE"}, "WT 18:00–24:00 × 0:10, WE 00:00–24:00 × 0:10"},
        // 300/300 from 23:59:50 for 20 s: one increment, all on Friday, so
        // Saturday's lines are asked for (the call touches it) but not used.
        {moment(2026, 6, 12, 23, 59, 50), 20, 300, 300, {"Alpha 3000", "Beta 5000"}, {"City WT", "City WE"}, ""},
        // Within Friday: the weekend is not asked for, and Beta is complete.
        {moment(2026, 6, 12, 23, 58, 0), 120, 60, 60, {"Alpha 1200", "Beta 2000"}, {"City WT"}, ""},
        // Thursday into Friday stays on weekday lines: 0,06 then 0,12.
        {moment(2026, 6, 11, 23, 59, 30), 120, 60, 60, {"Alpha 1800", "Beta 2000"}, {"City WT"},
         "18:00–24:00 × 1:00, 00:00–18:00 × 1:00"},
        // Sunday into Monday: 0,03 then 0,12.  Beta's gap is on the start date.
        {moment(2026, 6, 14, 23, 59, 30), 120, 60, 60, {"Alpha 1500", "Beta Lücke um 23:59"}, {"City WT", "City WE"},
         "WE 00:00–24:00 × 1:00, WT 00:00–18:00 × 1:00"},
        // Saturday alone: Beta has no line on that kind of day and so no offer.
        {moment(2026, 6, 13, 10, 0, 0), 60, 60, 60, {"Alpha 300"}, {"City WE"}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(FormatDateTime("dd.mm.yyyy hh:nn:ss", c.start) + " for " + std::to_string(c.seconds) + " s");
        TWeek week;
        const std::vector<TOffer> offers =
            callprice::PriceCall(week.linesOf(), {billing(1, c.first, c.further), billing(2, c.first, c.further)},
                                 {c.start, c.seconds, "City"});
        EXPECT_EQ(ranking(offers), c.offers);
        EXPECT_EQ(week.asked, c.asked);
        EXPECT_EQ(u(offerOf(offers, 1).WindowsText()), c.alphaWindows);
    }
}

// Easter from the algorithm against dates looked up by hand, among them the
// earliest (22 March) and the latest (25 April) Easter can fall on.
TEST(CallPrice, EasterSundayIsComputed)
{
    const struct {
        int year, month, day;
    } easter[] = {
        {1818, 3, 22}, {1999, 4, 4},  {2000, 4, 23}, {2008, 3, 23}, {2011, 4, 24}, {2019, 4, 21},
        {2024, 3, 31}, {2025, 4, 20}, {2026, 4, 5},  {2027, 3, 28}, {2038, 4, 25}, {2285, 3, 22},
    };
    for (const auto &e : easter)
        EXPECT_EQ(callprice::EasterSunday(e.year), EncodeDate(e.year, e.month, e.day)) << e.year;
    EXPECT_THROW(callprice::EasterSunday(0), EConvertError);
    EXPECT_THROW(callprice::EasterSunday(10000), EConvertError);
}

// Every day of two years looked at: exactly the nine holidays written out
// here are holidays.
TEST(CallPrice, TheNationwideHolidaysOfTwoYears)
{
    const std::map<int, Texts> holidays = {
        {2025,
         {"01.01", "18.04" /* Good Friday */, "21.04" /* Easter Monday */, "01.05", "29.05" /* Ascension */,
          "09.06" /* Whit Monday */, "03.10", "25.12", "26.12"}},
        {2026, {"01.01", "03.04", "06.04", "01.05", "14.05", "25.05", "03.10", "25.12", "26.12"}},
    };
    for (const auto &[year, expected] : holidays) {
        Texts found;
        for (TDateTime d = EncodeDate(year, 1, 1); d < EncodeDate(year + 1, 1, 1); d += 1) {
            if (callprice::IsHoliday(d)) {
                int y = 0, m = 0, day = 0;
                DecodeDate(d, y, m, day);
                char text[8];
                std::snprintf(text, sizeof text, "%02d.%02d", day, m);
                found.push_back(text);
            }
        }
        EXPECT_EQ(found, expected) << year;
    }
}

TEST(CallPrice, WeekendsAndHolidaysAreWeOtherDaysWt)
{
    const struct {
        TDateTime date;
        const char *kind;
        const char *why;
    } cases[] = {
        {EncodeDate(2025, 5, 22), "WT", "a Thursday"},
        {EncodeDate(2025, 5, 29), "WE", "Ascension, a Thursday"},
        {moment(2025, 5, 29, 23, 59, 59), "WE", "its last second"},
        {moment(2025, 5, 30, 0, 0, 0), "WT", "the Friday after it"},
        {EncodeDate(2025, 5, 31), "WE", "a Saturday"},
        {EncodeDate(2025, 6, 1), "WE", "a Sunday"},
        {EncodeDate(2025, 6, 2), "WT", "a Monday"},
        {EncodeDate(2025, 6, 9), "WE", "Whit Monday"},
        {EncodeDate(2025, 4, 17), "WT", "Maundy Thursday is no holiday"},
        {EncodeDate(2025, 4, 18), "WE", "Good Friday"},
        {EncodeDate(2025, 12, 24), "WT", "Christmas Eve, a Wednesday, is no holiday"},
        {EncodeDate(2025, 12, 31), "WT", "New Year's Eve neither"},
        {EncodeDate(2026, 10, 3), "WE", "3 October on a Saturday"},
        {EncodeDate(2026, 10, 2), "WT", "the Friday before"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(callprice::DayKind(c.date), c.kind) << c.why;
    EXPECT_THROW(callprice::DayKind(std::nan("")), EConvertError);
}

TEST(CallPrice, TheCompanysRowForTheZoneWinsOverItsRowForEveryZone)
{
    const std::vector<TBillingRule> rules = {
        billing(1, 60, 1, 0.039),
        [] {
            TBillingRule r = billing(1, 1, 1, 0, 0.05);
            r.Tarifzone = "Mobil";
            return r;
        }(),
        [] {
            TBillingRule r = billing(2, 30, 30);
            r.Tarifzone = "City";
            return r;
        }(),
    };
    const auto text = [&](int id, const char *zone) {
        const TBillingRule r = callprice::BillingOf(rules, id, zone);
        return std::to_string(r.ID) + " " + callprice::TaktText(r) + " " + std::to_string(r.Einwahl.value) + " " +
               std::to_string(r.Mindestpreis.value);
    };
    EXPECT_EQ(text(1, "Mobil"), "1 1/1 0 500") << "the zone's row, though it comes second";
    EXPECT_EQ(text(1, "City"), "1 60/1 390 0") << "the row for every zone";
    EXPECT_EQ(text(2, "City"), "2 30/30 0 0");
    EXPECT_EQ(text(2, "Mobil"), "2 60/60 0 0") << "no row for the zone, none for every zone: 60/60";
    EXPECT_EQ(text(3, "City"), "3 60/60 0 0") << "a company without rows";
}

TEST(CallPrice, TheBillingReadsAsTheListShowsIt)
{
    FormatSettings = TFormatSettings::German();
    const TBillingRule withBoth = billing(1, 60, 1, 0.039, 0.05);
    EXPECT_EQ(callprice::TaktText(withBoth), "60/1");
    EXPECT_EQ(callprice::EinwahlText(withBoth), "+ 0,0390 DM Einwahl");
    EXPECT_EQ(callprice::MindestpreisText(withBoth), "mind. 0,0500 DM");
    const TBillingRule plain = billing(1, 60, 60);
    EXPECT_EQ(callprice::EinwahlText(plain), "");
    EXPECT_EQ(callprice::MindestpreisText(plain), "");
}

TEST(CallPrice, TheLongestPrefixThatBeginsTheNumberGivesTheZone)
{
    const std::vector<callprice::TPrefix> prefixes = {
        {"0", "Fern"},   {"071", "Region"}, {"0711", "City"},  {"07141", "Nachbar"},
        {"017", "Mobil"}, {"00", "Ausland"}, {"", "Leer"},
    };
    const struct {
        const char *number;
        const char *own;
        const char *zone; // "" for none
        const char *why;
    } cases[] = {
        {"0711 123456", "0711", "City", "0711 is longer than 071 and 0"},
        {"07141/98765", "0711", "Nachbar", "07141 over 071 and 0"},
        {"0712-345", "0711", "Region", "071"},
        {"(0171) 123 45 67", "0711", "Mobil", "017; blanks, brackets and dashes are ignored"},
        {"0043 1 234", "0711", "Ausland", "00"},
        {"089 12345", "0711", "Fern", "only 0 begins it"},
        {"123456", "0711", "City", "a local number: 0711123456"},
        {"123456", "07141", "Nachbar", "the same number at another own area code"},
        {"123456", "", "", "a local number without an own area code"},
        {"+49 711 123", "0711", "", "a plus sign"},
        {"0711 12a", "0711", "", "a letter"},
        {"", "0711", "", "nothing typed"},
        {" - ", "0711", "", "no digit"},
    };
    for (const auto &c : cases) {
        const std::optional<callprice::TPrefix> zone = callprice::ZoneOfNumber(prefixes, c.number, c.own);
        EXPECT_EQ(zone ? zone->Tarifzone : std::string(), c.zone) << c.why;
    }
    EXPECT_EQ(callprice::ZoneOfNumber(prefixes, "0711 1", "")->Vorwahl, "0711");
    EXPECT_FALSE(callprice::ZoneOfNumber({{"0711", "City"}}, "089 1", "0711")) << "no prefix begins it";
    EXPECT_EQ(callprice::NumberDigits("(0711) 12-34 56", "0711"), "0711123456");
    EXPECT_EQ(callprice::NumberDigits("12 34", " 0711 "), "07111234");
}

// The lines and calls of the whole-call tests, billed 60/60: the totals and
// gaps worked out there.
TEST(CallPrice, SixtySixtyIsTheWholeCallPrice)
{
    const std::vector<TResultLine> lines = {
        line(at(8, 0), at(18, 0), 0.125, 1, "Alpha"), line(at(0, 0), DayEnd, 0.09, 2, "Beta"),
        line(at(0, 0), at(8, 0), 0.05, 1, "Alpha"),   line(at(8, 0), at(18, 0), 0.02, 3, "Gamma"),
        line(at(18, 0), DayEnd, 0.07, 1, "Alpha"),    line(at(12, 0), at(13, 0), 0.01, 2, "Beta"),
    };
    const struct {
        int hour, minute, minutes;
        Texts offers;
    } cases[] = {
        {9, 0, 10, {"Gamma 2000", "Beta 9000", "Alpha 12500"}},
        // Alpha 5 x 0,125 + 7 x 0,07 = 1,115.
        {17, 55, 12, {"Beta 10800", "Alpha 11150", "Gamma Lücke um 18:00"}},
        // Beta's noon hour is cheaper where both its lines apply.
        {11, 59, 3, {"Gamma 600", "Beta 1100", "Alpha 3750"}},
    };
    for (const auto &c : cases) {
        const TCall call = wednesday(c.hour, c.minute, 0, c.minutes * 60);
        EXPECT_EQ(ranking(price(lines, {}, call)), c.offers) << "no rule: 60/60";
        EXPECT_EQ(ranking(price(lines, {billing(1, 60, 60), billing(2, 60, 60), billing(3, 60, 60)}, call)), c.offers)
            << "60/60 rows";
    }
}

// Random lines of both kinds of day (starts and ends between whole minutes,
// at 24:00, before their start), random billing rules and calls in the week
// of Monday 8 June 2026 (no holiday; Saturday and Sunday are the weekend),
// some running into the next Monday: each offer is what a plain walk through
// every increment gives, looking at every line of the company at the
// increment's start.
TEST(CallPrice, RandomCallsAgreeWithEveryIncrementLookedAtAlone)
{
    const TDateTime monday = EncodeDate(2026, 6, 8);
    const int takte[][2] = {{60, 60}, {60, 1}, {1, 1}, {30, 30}, {300, 300}, {90, 45}, {7, 13}};
    std::mt19937 random(20260608);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<TResultLine> byKind[2];
        const int count = 1 + static_cast<int>(random() % 20);
        for (int i = 0; i < count; ++i) {
            const double start = tarifftest::randomMoment(random);
            const double end = random() % 5 == 0 ? DayEnd : tarifftest::randomMoment(random, 1441);
            const int id = 1 + static_cast<int>(random() % 4);
            const int kind = static_cast<int>(random() % 2);
            byKind[kind].push_back(line(start, end, 0.0001 * (1 + random() % 2000), id, "Firma " + std::to_string(id),
                                        kind == 0 ? "WT" : "WE"));
        }
        std::vector<TBillingRule> rules;
        for (int id = 1; id <= 4; ++id) {
            const auto &t = takte[random() % std::size(takte)];
            rules.push_back(billing(id, t[0], t[1], 0.001 * (random() % 3), 0.01 * (random() % 3)));
        }
        const int64_t startSecond = static_cast<int64_t>(random() % (7 * 86400));
        const int seconds = 1 + static_cast<int>(random() % 4 == 0 ? random() % callprice::kLongestCall : random() % 900);
        const TCall call{JoinDateTime(static_cast<int64_t>(monday) + startSecond / 86400, startSecond % 86400 * 1000),
                         seconds, "City"};
        const std::vector<TOffer> offers = callprice::PriceCall(byKind[0], byKind[1], rules, call);

        // The kinds of day the call touches: days 5 and 6 of the week are the
        // weekend; day 7 is the next Monday.
        const auto kindOf = [](int64_t second) { return second / 86400 % 7 >= 5 ? 1 : 0; };
        std::set<int> companies;
        for (int kind : {0, 1})
            if (kindOf(startSecond) == kind || kindOf(startSecond + seconds - 1) == kind)
                for (const TResultLine &l : byKind[kind])
                    companies.insert(l.ID);
        ASSERT_EQ(offers.size(), companies.size());
        for (const TOffer &offer : offers) {
            SCOPED_TRACE("company " + std::to_string(offer.ID));
            const TBillingRule &rule = rules[offer.ID - 1];
            int64_t sum = 0;
            std::optional<int64_t> gap;
            for (int64_t at = 0, k = 0; at < seconds; at += (k == 0 ? rule.ErsterTakt : rule.Folgetakt), ++k) {
                const int64_t second = startSecond + at;
                const TResultLine *best = nullptr;
                for (const TResultLine &l : byKind[kindOf(second)])
                    if (l.ID == offer.ID &&
                        searchrules::Applies(l.ZeitAnfang, l.ZeitEnde,
                                             searchrules::TimeOfSecond(static_cast<int>(second % 86400))) &&
                        (!best || l.Tarif < best->Tarif))
                        best = &l;
                if (!best) {
                    gap = second;
                    break;
                }
                sum += best->Tarif.value * (k == 0 ? rule.ErsterTakt : rule.Folgetakt);
            }
            ASSERT_EQ(offer.Complete, !gap);
            if (gap) {
                EXPECT_EQ(std::llround(offer.GapAt * 86400), std::llround(monday * 86400) + *gap);
                EXPECT_EQ(offer.GapLaterDay, *gap / 86400 != startSecond / 86400);
                continue;
            }
            const int64_t total = std::max((sum + 30) / 60 + rule.Einwahl.value, rule.Mindestpreis.value);
            EXPECT_EQ(offer.Total.value, total);
        }
        for (size_t i = 1; i < offers.size(); ++i) {
            EXPECT_FALSE(!offers[i - 1].Complete && offers[i].Complete);
            if (offers[i - 1].Complete && offers[i].Complete) {
                EXPECT_LE(offers[i - 1].Total.value, offers[i].Total.value);
            }
        }
    }
}

TEST(CallPrice, CallsAndRulesThatCannotBePricedAreRefused)
{
    using testsupport::messageOf;
    const std::vector<TResultLine> lines = {line(at(0, 0), DayEnd, 0.12, 1, "Alpha")};
    TWeek week;
    const auto call = [&](TCall c, std::vector<TBillingRule> rules = {}) {
        return [&week, c, rules] { callprice::PriceCall(week.linesOf(), rules, c); };
    };
    const TDateTime start = moment(2026, 6, 10, 9, 0, 0);
    EXPECT_EQ(messageOf<Exception>(call({start, 0, "City"})),
              "Ein Gespräch dauert 1 Sekunde bis 10 Stunden (36000 Sekunden), nicht 0 Sekunden.");
    EXPECT_EQ(messageOf<Exception>(call({start, 36001, "City"})),
              "Ein Gespräch dauert 1 Sekunde bis 10 Stunden (36000 Sekunden), nicht 36001 Sekunden.");
    EXPECT_EQ(messageOf<Exception>(call({start, -5, "City"})),
              "Ein Gespräch dauert 1 Sekunde bis 10 Stunden (36000 Sekunden), nicht -5 Sekunden.");
    EXPECT_EQ(messageOf<Exception>(call({std::nan(""), 60, "City"})), "Der Beginn des Gesprächs ist kein gültiges Datum.");
    EXPECT_EQ(messageOf<Exception>(call({start, 1, "City"})), "(nothing raised)");
    EXPECT_EQ(messageOf<Exception>(call({start, 36000, "City"})), "(nothing raised)");
    EXPECT_TRUE(week.asked.size() == 2) << "the refused calls asked for no lines";
    EXPECT_EQ(messageOf<Exception>(call({start, 60, "City"}, {billing(1, 0, 60)})),
              "Ungültige Abrechnung für Gesellschaft 1: Takt 0/60 (ein Takt dauert mindestens 1 Sekunde).");
    EXPECT_EQ(messageOf<Exception>(call({start, 60, "City"}, {billing(2, 60, -1)})),
              "Ungültige Abrechnung für Gesellschaft 2: Takt 60/-1 (ein Takt dauert mindestens 1 Sekunde).");
    // A price no currency holds for ten hours.
    std::vector<TResultLine> dear = {lines[0]};
    dear[0].Tarif.value = INT64_MAX / 1000;
    EXPECT_EQ(messageOf<Exception>([&] { callprice::PriceCall(dear, dear, {}, {start, 36000, "City"}); }),
              "Der Preis des Gesprächs bei Gesellschaft 1 ist zu groß.");
}

} // namespace
