// Tariff lines and billing rows with days of validity: which days a line is
// valid on, the price of calls either side of a price change on the 1st of
// a month and across midnight into it, the billing of the start's day, the
// call list's calls each at its own date, and reading the two date fields
// from files that have them and from files that do not.  Every expected
// price is worked out by hand in the comments.
#include "tariff/CallData.h"
#include "tariff/CallLogReport.h"
#include "tariff/CallPrice.h"
#include "tariff/TariffCheck.h"
#include "tariff/TariffReader.h"

#include "framework/Format.h"
#include "tests/support/TempDir.h"
#include "tests/support/Text.h"
#include "tests/tariff/Fixture.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using callprice::TBillingRule;
using callprice::TCall;
using callprice::TOffer;
using searchrules::TResultLine;

TDateTime date(int year, int month, int day) { return EncodeDate(year, month, day); }

TDateTime moment(int year, int month, int day, int hour, int minute, int second)
{
    return EncodeDate(year, month, day) + EncodeTime(hour, minute, second, 0);
}

std::string money(Currency c)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", c.ToDouble());
    return text;
}

// A whole-day line of "City" on the kind of day tag, valid from first to last.
TResultLine line(double price, int id, const std::string &firma, const char *tag, TDateTime first = 0,
                 TDateTime last = 0)
{
    TResultLine l = tarifftest::resultLine(0, 1, price, id, firma);
    l.Tag = tag;
    l.GueltigAb = first;
    l.GueltigBis = last;
    return l;
}

// The price change of 1 July 2026 (a Wednesday; 30 June is a Tuesday):
//   1 Alt/Neu  0,10 up to 30.06.2026, 0,05 from 01.07.2026
//   2 Fest     0,08 on every day (no dates)
//   3 Spaet    0,01 from 01.07.2026 only
// each on weekdays and weekends, all day.
std::vector<TResultLine> changeOfJuly()
{
    std::vector<TResultLine> lines;
    for (const char *tag : {"WT", "WE"}) {
        lines.push_back(line(0.10, 1, "Wechsel", tag, 0, date(2026, 6, 30)));
        lines.push_back(line(0.05, 1, "Wechsel", tag, date(2026, 7, 1)));
        lines.push_back(line(0.08, 2, "Fest", tag));
        lines.push_back(line(0.01, 3, "Spaet", tag, date(2026, 7, 1)));
    }
    return lines;
}

std::vector<TOffer> price(TDateTime start, int seconds, const std::vector<TBillingRule> &rules = {})
{
    const std::vector<TResultLine> lines = changeOfJuly();
    return callprice::PriceCall(lines, lines, rules, TCall{start, seconds, "City"});
}

// "ID total" for a complete offer, "ID gap dd.mm. hh:mm" for an incomplete one.
std::vector<std::string> summary(const std::vector<TOffer> &offers)
{
    std::vector<std::string> texts;
    for (const TOffer &offer : offers)
        texts.push_back(std::to_string(offer.ID) + " " +
                        (offer.Complete ? money(offer.Total) : FormatDateTime("dd.mm. hh:nn", offer.GapAt)));
    return texts;
}

using Texts = std::vector<std::string>;

TEST(ValidOn, EachEndCountsAndAnOpenEndReachesEveryDay)
{
    const TDateTime first = date(2026, 7, 1), last = date(2026, 7, 31);
    struct Case {
        TDateTime first, last, day;
        bool valid;
    } cases[] = {
        {0, 0, date(1999, 1, 1), true},                // no dates: every day
        {first, 0, date(2026, 6, 30), false},          // before the first day
        {first, 0, first, true},                       // the first day counts
        {first, 0, date(9999, 12, 31), true},          // open end
        {0, last, last, true},                         // the last day counts
        {0, last, date(2026, 8, 1), false},            // after it
        {first, last, moment(2026, 7, 31, 23, 59, 59), true}, // its time of day does not count
        {last, first, date(2026, 7, 15), false},       // last before first: never
    };
    for (const Case &c : cases)
        EXPECT_EQ(searchrules::ValidOn(c.first, c.last, c.day), c.valid)
            << FormatDateTime("dd.mm.yyyy", c.first) << " " << FormatDateTime("dd.mm.yyyy", c.last) << " "
            << FormatDateTime("dd.mm.yyyy hh:nn", c.day);
}

TEST(ValidTogether, SharedDaysOnly)
{
    const TDateTime jun30 = date(2026, 6, 30), jul1 = date(2026, 7, 1), jul31 = date(2026, 7, 31);
    EXPECT_FALSE(searchrules::ValidTogether(0, jun30, jul1, 0));   // one ends the day before the other
    EXPECT_TRUE(searchrules::ValidTogether(0, jul1, jul1, 0));     // both on 1 July
    EXPECT_TRUE(searchrules::ValidTogether(0, 0, jul1, jul31));    // an undated one shares every day
    EXPECT_TRUE(searchrules::ValidTogether(jul1, jul31, 0, 0));
    EXPECT_FALSE(searchrules::ValidTogether(jul31, jul1, 0, 0));   // never valid: no day to share
    EXPECT_FALSE(searchrules::ValidTogether(jul1, jul31, date(2026, 8, 1), 0));
}

TEST(DatedPrice, CallsEitherSideOfThePriceChange)
{
    // Tuesday 30 June, 10:00, 5 minutes (60/60): Wechsel 5 × 0,10 = 0,50;
    // Fest 5 × 0,08 = 0,40; Spaet has no line valid that day.
    EXPECT_EQ(summary(price(moment(2026, 6, 30, 10, 0, 0), 300)), (Texts{"2 0.4000", "1 0.5000"}));
    // Wednesday 1 July, 10:00, 5 minutes: Spaet 0,05; Wechsel 0,25; Fest 0,40.
    EXPECT_EQ(summary(price(moment(2026, 7, 1, 10, 0, 0), 300)), (Texts{"3 0.0500", "1 0.2500", "2 0.4000"}));
    // The last day of the new set's predecessor is Tuesday to its last minute:
    // 30 June 23:59, 1 minute: Wechsel 0,10.
    const std::vector<TOffer> lastMinute = price(moment(2026, 6, 30, 23, 59, 0), 60);
    EXPECT_EQ(summary(lastMinute), (Texts{"2 0.0800", "1 0.1000"}));
}

TEST(DatedPrice, ACallAcrossMidnightTakesTheNewLinesFromMidnight)
{
    // 30 June 23:58, 5 minutes: Wechsel 2 × 0,10 + 3 × 0,05 = 0,35; Fest
    // 5 × 0,08 = 0,40; Spaet has lines from midnight only: a gap at the start.
    const std::vector<TOffer> offers = price(moment(2026, 6, 30, 23, 58, 0), 300);
    EXPECT_EQ(summary(offers), (Texts{"1 0.3500", "2 0.4000", "3 30.06. 23:58"}));
    // The seconds charged at each price: 2 minutes and 3 minutes.
    ASSERT_EQ(offers[0].Windows.size(), 1u); // one window 00:00-24:00 on both days
    EXPECT_EQ(offers[0].Windows[0].Seconds, 300);
}

TEST(DatedPrice, TheBillingRowOfTheStartDayBillsTheWholeCall)
{
    // Wechsel bills 60/60 up to 30 June and 1/1 from 1 July.
    TBillingRule old{1, "", 60, 60, Currency(), Currency(), 0, date(2026, 6, 30)};
    TBillingRule fresh{1, "", 1, 1, Currency(), Currency(), date(2026, 7, 1), 0};
    const std::vector<TBillingRule> rules{old, fresh};
    // 30 June 23:59:30, 90 s, billed 60/60: the first minute at 0,10 (from
    // 23:59:30), the second at 0,05 (from 00:00:30) = 0,15.  At 1/1 it would
    // be 30 s × 0,10 + 60 s × 0,05 = 0,10.
    std::vector<TOffer> offers = price(moment(2026, 6, 30, 23, 59, 30), 90, rules);
    ASSERT_EQ(offers.back().ID, 3); // incomplete
    ASSERT_EQ(offers[0].ID, 1);
    EXPECT_EQ(money(offers[0].Total), "0.1500");
    EXPECT_EQ(offers[0].Billing.ErsterTakt, 60);
    // 1 July 10:00, 90 s, billed 1/1: 90 × 0,05 / 60 = 0,075.
    offers = price(moment(2026, 7, 1, 10, 0, 0), 90, rules);
    ASSERT_EQ(offers[1].ID, 1);
    EXPECT_EQ(money(offers[1].Total), "0.0750");
    EXPECT_EQ(offers[1].Billing.ErsterTakt, 1);
}

TEST(DatedPrice, AZoneKeptForManyCallsTakesEachCallsOwnDayForLinesAndBilling)
{
    // Wechsel bills 60/60 up to 30 June and 1/1 from 1 July; Fest bills
    // City 30/30 up to 30 June, then by no row of its own (60/60).
    const std::vector<TBillingRule> rules{{1, "", 60, 60, Currency(), Currency(), 0, date(2026, 6, 30)},
                                          {1, "", 1, 1, Currency(), Currency(), date(2026, 7, 1), 0},
                                          {2, "City", 30, 30, Currency(), Currency(), 0, date(2026, 6, 30)}};
    const std::vector<TResultLine> lines = changeOfJuly();
    const callprice::TZonePricing city(lines, lines, rules, "City");
    // 30 June 10:00, 90 s: Fest 90 s × 0,08 = 0,12; Wechsel two minutes at
    // 0,10 = 0,20; Spaet has no line valid that day, so no offer.
    const Texts june{"2 0.1200", "1 0.2000"};
    EXPECT_EQ(summary(city.Price(TCall{moment(2026, 6, 30, 10, 0, 0), 90, "City"})), june);
    // 1 July 10:00, 90 s: Spaet two minutes at 0,01 = 0,02; Wechsel 90 s ×
    // 0,05 = 0,075; Fest two minutes at 0,08 = 0,16.
    EXPECT_EQ(summary(city.Price(TCall{moment(2026, 7, 1, 10, 0, 0), 90, "City"})),
              (Texts{"3 0.0200", "1 0.0750", "2 0.1600"}));
    // And June again: nothing of July's call stayed behind.
    EXPECT_EQ(summary(city.Price(TCall{moment(2026, 6, 30, 10, 0, 0), 90, "City"})), june);
}

TEST(DatedPrice, BillingOfADateSkipsRowsNotValidThen)
{
    const TBillingRule zoneOld{1, "City", 30, 30, Currency(), Currency(), 0, date(2026, 6, 30)};
    const TBillingRule company{1, "", 10, 10, Currency(), Currency(), 0, 0};
    const std::vector<TBillingRule> rules{zoneOld, company};
    EXPECT_EQ(callprice::BillingOf(rules, 1, "City", date(2026, 6, 30)).ErsterTakt, 30);
    // From July the zone's row is gone: the company's row bills.
    EXPECT_EQ(callprice::BillingOf(rules, 1, "City", date(2026, 7, 1)).ErsterTakt, 10);
    // Without a date every row counts, as before.
    EXPECT_EQ(callprice::BillingOf(rules, 1, "City").ErsterTakt, 30);
}

TEST(DatedBillingRows, TwoRowsForOneZoneAreAFaultOnlyWhenTheirDaysMeet)
{
    const TBillingRule a{1, "City", 60, 60, Currency(), Currency(), 0, date(2026, 6, 30)};
    const TBillingRule b{1, "City", 1, 1, Currency(), Currency(), date(2026, 7, 1), 0};
    const TBillingRule c{1, "City", 1, 1, Currency(), Currency(), date(2026, 6, 30), 0};
    EXPECT_TRUE(calldata::BillingRuleFaults({a, b}).empty());
    // c meets a on 30 June and b from July: one fault, for c.
    EXPECT_EQ(calldata::BillingRuleFaults({a, b, c}).size(), 1u);
    EXPECT_TRUE(calldata::BillingRuleFaults(b, {a}).empty());
    EXPECT_EQ(calldata::BillingRuleFaults(c, {a}).size(), 1u);
}

class DatedFiles : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    testsupport::InFolder in{dir.path()};
};

TEST_F(DatedFiles, TheReaderGivesEachLineItsDaysAndNoneWithoutTheFields)
{
    tarifftest::makeCompanyFile({{1, "Wechsel", "", "", "", "01070"}});
    tarifftest::makeDatedTariffFile({{0.0, 1.0, "City", 0.10, "WT", 1, enginetest::null, date(2026, 6, 30)},
                                     {0.0, 1.0, "City", 0.05, "WT", 1, date(2026, 7, 1), enginetest::null}});
    searchrules::TTariffReader reader(nullptr, "Data/tarife.mti", "Data/Telefon.mti");
    const std::vector<TResultLine> lines = reader.Lines("City", "WT");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].GueltigAb, date(2026, 7, 1)); // cheapest first
    EXPECT_EQ(lines[0].GueltigBis, 0);
    EXPECT_EQ(lines[1].GueltigAb, 0);
    EXPECT_EQ(lines[1].GueltigBis, date(2026, 6, 30));
    // Priced from the file: 1 July 10:00, 5 minutes at 0,05.
    const std::vector<TOffer> offers = callprice::PriceCall(
        [&](const std::string &zone, const std::string &day) { return reader.Lines(zone, day); }, {},
        TCall{moment(2026, 7, 1, 10, 0, 0), 300, "City"});
    EXPECT_EQ(summary(offers), (Texts{"1 0.2500"}));

    std::filesystem::remove("Data/tarife.mti");
    tarifftest::makeTariffFile({{0.0, 1.0, "City", 0.10, "WT", 1}});
    searchrules::TTariffReader plain(nullptr, "Data/tarife.mti", "Data/Telefon.mti");
    const std::vector<TResultLine> undated = plain.Lines("City", "WT");
    ASSERT_EQ(undated.size(), 1u);
    EXPECT_EQ(undated[0].GueltigAb, 0);
    EXPECT_EQ(undated[0].GueltigBis, 0);
}

TEST_F(DatedFiles, BillingRowsWithAndWithoutTheDateFields)
{
    tarifftest::makeDatedBillingFile({{1, "", 60, 60, 0.0, 0.0, enginetest::null, date(2026, 6, 30)},
                                      {1, "", 1, 1, 0.0, 0.0, date(2026, 7, 1), enginetest::null}});
    const std::vector<TBillingRule> rules = calldata::ReadCheckedBillingRules();
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0].GueltigAb, 0);
    EXPECT_EQ(rules[0].GueltigBis, date(2026, 6, 30));
    EXPECT_EQ(rules[1].GueltigAb, date(2026, 7, 1));
    EXPECT_EQ(rules[1].GueltigBis, 0);

    std::filesystem::remove("Data/takte.mti");
    tarifftest::makeBillingFile({{1, "", 30, 30, 0.0, 0.0}});
    const std::vector<TBillingRule> plain = calldata::ReadCheckedBillingRules();
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].GueltigAb, 0);
    EXPECT_EQ(plain[0].GueltigBis, 0);
}

TEST(DatedCallList, EachCallIsPricedAtTheLinesOfItsOwnDate)
{
    const std::vector<TResultLine> lines = changeOfJuly();
    calldata::TCallData data;
    data.Vorwahlen = {{"0621", "City"}};
    calllog::TReportBuilder builder(
        {{1, {"Wechsel", "01070"}}, {2, {"Fest", "01013"}}, {3, {"Spaet", "01088"}}},
        [&](const std::string &zone, const std::string &day) {
            std::vector<TResultLine> of;
            for (const TResultLine &l : lines)
                if (l.Tarifzone == zone && l.Tag == day)
                    of.push_back(l);
            return of;
        },
        data, "0621");
    auto call = [](TDateTime start) {
        calllog::TLoggedCall c;
        c.Beginn = start;
        c.Rufnummer = "0621123456";
        c.Sekunden = 300;
        c.Art = "Festnetz";
        return c;
    };
    // 30 June: Fest 0,40 cheapest, Wechsel 0,50.  1 July: Spaet 0,05,
    // Wechsel 0,25, Fest 0,40.
    EXPECT_EQ(money(builder.Add(call(moment(2026, 6, 30, 10, 0, 0))).CheapestPrice), "0.4000");
    EXPECT_EQ(money(builder.Add(call(moment(2026, 7, 1, 10, 0, 0))).CheapestPrice), "0.0500");
    const calllog::TReport report = builder.Result();
    Texts companies;
    for (const calllog::TCompanyTotal &c : report.Companies)
        companies.push_back(c.Firma + " " + money(c.Total) + " " + std::to_string(c.Missing));
    // Wechsel 0,50 + 0,25; Fest 0,40 + 0,40; Spaet only the July call.
    EXPECT_EQ(companies, (Texts{"Wechsel 0.7500 0", "Fest 0.8000 0", "Spaet 0.0500 1"}));
    EXPECT_EQ(money(report.PerCall.Total), "0.4500");
    ASSERT_EQ(report.Months.size(), 2u);
    EXPECT_EQ(report.Months[0].Month, "2026-06");
    EXPECT_EQ(report.Months[0].CheapestFirma, "Fest");
    EXPECT_EQ(report.Months[1].CheapestFirma, "Spaet");
}

TEST(DatedCheck, OverlapsOnCommonDaysGapsOfEachStretchOfDaysDaysWithoutLinesAndLinesNeverValid)
{
    const TDateTime jun30 = date(2026, 6, 30), jul1 = date(2026, 7, 1), jul3 = date(2026, 7, 3),
                    jul15 = date(2026, 7, 15), jul31 = date(2026, 7, 31), aug1 = date(2026, 8, 1);
    auto dated = [](double from, double to, double price, int id, TDateTime first, TDateTime last) {
        TResultLine l = tarifftest::resultLine(from, to, price, id, "");
        l.GueltigAb = first;
        l.GueltigBis = last;
        return l;
    };
    const std::vector<TResultLine> lines{
        dated(0, 1, 0.10, 1, 0, jun30),
        dated(0, tarifftest::at(18, 0), 0.05, 1, jul1, 0),
        dated(tarifftest::at(8, 0), tarifftest::at(9, 0), 0.07, 1, jul15, jul31), // within the set from July
        dated(0, 1, 0.07, 1, aug1, jul1),                                          // last day before the first
        dated(0, 1, 0.08, 2, 0, jun30),
        dated(0, 1, 0.06, 2, jul3, 0), // 1 and 2 July without a line
    };
    Texts found;
    for (const tariffcheck::TFinding &f : tariffcheck::Check(lines, {{1, "Wechsel"}, {2, "Fest"}}))
        found.push_back(testsupport::u(f.Text));
    EXPECT_EQ(found, (Texts{
                         "Wechsel (ID 1), City, WT: 00:00–24:00 (01.08.2026–01.07.2026): der letzte Tag liegt vor "
                         "dem ersten, die Zeile gilt nie",
                         "Wechsel (ID 1), City, WT: 00:00–18:00 (ab 01.07.2026) überschneidet sich mit 08:00–09:00 "
                         "(15.07.2026–31.07.2026)",
                         "Wechsel (ID 1), City, WT: 01.07.2026–14.07.2026: Lücke von 18:00 bis 24:00",
                         "Wechsel (ID 1), City, WT: 15.07.2026–31.07.2026: Lücke von 18:00 bis 24:00",
                         "Wechsel (ID 1), City, WT: ab 01.08.2026: Lücke von 18:00 bis 24:00",
                         "Fest (ID 2), City, WT: an keinem Tag vom 01.07.2026 bis 02.07.2026 gilt eine Zeile",
                     }));
}

} // namespace
