// What the calls of the hand-worked router export (CallLogFixture) would
// have cost.  Prices per call, worked out by hand (minutes × price per
// minute; Beta bills by the second, Gamma adds 0,01 a call):
//
//   C1  Fr 14.03. 10:00  06214412345 City   3 min  Alpha 0,06  Beta 0,09  Gamma -
//   C2  Fr 14.03. 19:00  0301234567  Fern  10 min  Alpha 0,30  Beta 0,40  Gamma 0,11
//   C3  Sa 15.03. 11:00  01712345678 Mobil  2 min  Alpha 0,40  Beta 0,30  Gamma -
//   C4  Sa 15.03. 12:00  0044...     Ausland 5 min Alpha -     Beta 0,50  Gamma -
//   C11 Mo 17.03. 09:00  044198765 (01013 Beta) 2  Alpha 0,10  Beta 0,08  Gamma 0,03
//   C12 Mi 30.04. 23:58  0301234567  Fern   4 min, two of them on 1 May (a
//       holiday: weekend lines)        Alpha 0,03+0,03+0,02+0,02 = 0,10
//                                      Beta 4 × 0,04 = 0,16; Gamma: gap at 00:00
//   C15 Di 18.03. 20:00  0301234567 (01099, no company) 1 min
//                                      Alpha 0,03  Beta 0,04  Gamma 0,02
//
//   Alpha 0,99 (6 calls, 1320 s, misses C4); Beta 1,57 (all 7, 1620 s);
//   Gamma 0,16 (3 calls, 780 s, misses 4).
//   Cheapest per call: 0,06 + 0,11 + 0,30 + 0,50 + 0,03 + 0,10 + 0,02 = 1,12,
//   0,45 below Beta; C11 dialled through Beta at 0,08 where 0,03 was possible.
//   Not priced: 0800 (Gebührenfrei, 7 min), 110 (Notruf), **610 (Intern),
//   0137 (Sonderrufnummer), 089 (no prefix: ohne Tarifzone), the incoming and
//   the missed call; 31.02.25 is refused when read.
#include "tariff/CallLogReport.h"

#include "tariff/CallData.h"
#include "tariff/CompanyFlags.h"
#include "tests/support/TempDir.h"
#include "tests/support/Text.h"
#include "tests/tariff/CallLogFixture.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using testsupport::u;
using Lines = std::vector<std::string>;

std::string money(Currency c)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", c.ToDouble());
    return text;
}

class CallLogReport : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    testsupport::InFolder in{dir.path()};

    calllog::TReport report(const std::string &export_, bool keepCalls = true,
                            const std::map<int, companyflags::TCompanyFlags> &flags = {})
    {
        calllogtest::makeTariffWorld();
        for (const auto &[id, flag] : flags) {
            companyflags::AddFlagFields();
            companyflags::WriteCompanyFlags(id, flag);
        }
        searchrules::TTariffReader reader(nullptr, "Data/tarife.mti", "Data/Telefon.mti");
        const std::string areaCode = calldata::ReadOwnAreaCode("vexal.ini");
        calllog::TReportBuilder builder(
            reader.Companies(),
            [&](const std::string &zone, const std::string &day) { return reader.Lines(zone, day); },
            calldata::ReadCallData(), areaCode, keepCalls);
        builder.SetLeftOut(companyflags::LeftOut(companyflags::ReadCompanyFlags()));
        std::istringstream file(export_);
        calllog::TCallLogReader calls(file, "anrufe.csv", std::nullopt, areaCode);
        calllog::TLoggedCall call;
        while (calls.Next(call))
            builder.Add(call);
        EXPECT_EQ(calls.Refused().size(), 1u);
        return builder.Result();
    }
};

TEST_F(CallLogReport, PerCompanyCompleteOnesFirstThenByWhatTheyMiss)
{
    const calllog::TReport r = report(calllogtest::routerExport());
    Lines companies;
    for (const auto &c : r.Companies)
        companies.push_back(c.Firma + " " + c.Netzvorwahl + " " + std::to_string(c.Calls) + " " +
                            std::to_string(c.Seconds) + " " + money(c.Total) + " " + std::to_string(c.Missing));
    EXPECT_EQ(companies, (Lines{"Beta 01013 7 1620 1.5700 0", "Alpha 01070 6 1320 0.9900 1",
                                "Gamma 01088 3 780 0.1600 4"}));
    EXPECT_EQ(u(r.PerCall.Firma), "Günstigste je Gespräch");
    EXPECT_EQ(r.PerCall.Calls, 7);
    EXPECT_EQ(r.PerCall.Seconds, 1620);
    EXPECT_EQ(money(r.PerCall.Total), "1.1200");
    EXPECT_EQ(r.PerCall.Missing, 0);
    ASSERT_TRUE(r.SavingAgainstCheapest);
    EXPECT_EQ(money(*r.SavingAgainstCheapest), "0.4500");
    EXPECT_EQ(r.DialledCalls, 1);
    EXPECT_EQ(money(r.DialledTotal), "0.0800");
    EXPECT_EQ(money(r.DialledCheapest), "0.0300");
    EXPECT_TRUE(r.WholeMinutes);
}

TEST_F(CallLogReport, EachCallWithItsZoneCheapestCompanyAndPriceAddsUpToTheTotal)
{
    const calllog::TReport r = report(calllogtest::routerExport());
    Lines calls;
    int64_t sum = 0;
    for (const auto &c : r.Calls) {
        calls.push_back(calllog::StartText(c.Call.Beginn) + " " + c.Call.Rufnummer + " " + u(c.Art) + " " +
                        c.Tarifzone + " " + c.CheapestFirma + " " + (c.Priced ? money(c.CheapestPrice) : "-"));
        if (c.Priced)
            sum += c.CheapestPrice.value;
    }
    EXPECT_EQ(calls, (Lines{"2025-03-14 10:00:00 06214412345 Festnetz City Alpha 0.0600",
                            "2025-03-14 19:00:00 0301234567 Festnetz Fern Gamma 0.1100",
                            "2025-03-15 11:00:00 01712345678 Mobilfunk Mobil Beta 0.3000",
                            "2025-03-15 12:00:00 00442079460958 Ausland Ausland Beta 0.5000",
                            "2025-03-16 12:00:00 08001234567 Gebührenfrei   -",
                            "2025-03-16 12:10:00 110 Notruf   -",
                            "2025-03-16 12:20:00 **610 Intern   -",
                            "2025-03-16 13:00:00 01712345678 Eingehend   -",
                            "2025-03-16 14:00:00 030999999 Verpasst   -",
                            "2025-03-17 09:00:00 044198765 Festnetz Fern Gamma 0.0300",
                            "2025-04-30 23:58:00 0301234567 Festnetz Fern Alpha 0.1000",
                            "2025-03-17 09:30:00 01371234567 Sonderrufnummer   -",
                            "2025-03-17 10:00:00 0891234567 ohne Tarifzone   -",
                            "2025-03-18 20:00:00 0301234567 Festnetz Fern Gamma 0.0200"}));
    EXPECT_EQ(sum, r.PerCall.Total.value);
    // The call dialled through Beta's prefix, and the one whose prefix no
    // company has.
    EXPECT_EQ(r.Calls[9].DialledID, 2);
    ASSERT_TRUE(r.Calls[9].DialledPrice);
    EXPECT_EQ(money(*r.Calls[9].DialledPrice), "0.0800");
    EXPECT_EQ(r.Calls[13].Call.Vorwahl, "01099");
    EXPECT_EQ(r.Calls[13].DialledID, 0);
}

// Gamma is blocked: each call's cheapest among Alpha and Beta (from the
// table above) is C1 Alpha 0,06, C2 Alpha 0,30, C3 Beta 0,30, C4 Beta 0,50,
// C11 Beta 0,08, C12 Alpha 0,10, C15 Alpha 0,03: 1,37, 0,20 below Beta.
// Gamma's total is still listed.  Alpha needs a registration it has.
TEST_F(CallLogReport, ABlockedCompanyIsNoCallsCheapestButKeepsItsTotal)
{
    const calllog::TReport r = report(calllogtest::routerExport(), true,
                                      {{3, {true, false, false, false}}, {1, {false, true, true, false}}});
    Lines companies;
    for (const auto &c : r.Companies)
        companies.push_back(c.Firma + " " + money(c.Total));
    EXPECT_EQ(companies, (Lines{"Beta 1.5700", "Alpha 0.9900", "Gamma 0.1600"}));
    Lines cheapest;
    for (const auto &c : r.Calls)
        if (c.Priced)
            cheapest.push_back(c.CheapestFirma + " " + money(c.CheapestPrice));
    EXPECT_EQ(cheapest, (Lines{"Alpha 0.0600", "Alpha 0.3000", "Beta 0.3000", "Beta 0.5000", "Beta 0.0800",
                               "Alpha 0.1000", "Alpha 0.0300"}));
    EXPECT_EQ(money(r.PerCall.Total), "1.3700");
    ASSERT_TRUE(r.SavingAgainstCheapest);
    EXPECT_EQ(money(*r.SavingAgainstCheapest), "0.2000");
    EXPECT_EQ(money(r.DialledCheapest), "0.0800");
}

// Alpha needs a registration not made, Beta is blocked: every call's
// cheapest is Gamma where it has a tariff (C2 0,11, C11 0,03, C15 0,02);
// the others find none that counts.
TEST_F(CallLogReport, WithoutTheRegistrationACompanyIsNoCallsCheapest)
{
    const calllog::TReport r = report(calllogtest::routerExport(), true,
                                      {{1, {false, true, false, false}}, {2, {true, false, false, false}}});
    Lines cheapest;
    for (const auto &c : r.Calls)
        if (c.Priced)
            cheapest.push_back(c.CheapestFirma + " " + money(c.CheapestPrice));
    EXPECT_EQ(cheapest, (Lines{"Gamma 0.1100", "Gamma 0.0300", "Gamma 0.0200"}));
    EXPECT_EQ(money(r.PerCall.Total), "0.1600");
    EXPECT_EQ(r.PerCall.Missing, 4);
    EXPECT_FALSE(r.SavingAgainstCheapest);
    ASSERT_EQ(r.Months.size(), 2u);
    EXPECT_EQ(r.Months[0].CheapestFirma, "");
}

TEST_F(CallLogReport, MonthsAndTheCallsNotPricedByKind)
{
    const calllog::TReport r = report(calllogtest::routerExport(), false);
    EXPECT_TRUE(r.Calls.empty());
    Lines months;
    for (const auto &m : r.Months)
        months.push_back(m.Month + " " + std::to_string(m.Calls) + " " + std::to_string(m.Seconds) + " " +
                         m.CheapestFirma + " " + money(m.CheapestTotal) + " " + money(m.PerCallTotal));
    // March: Beta is the only one with a tariff for all six (0,09 + 0,40 +
    // 0,30 + 0,50 + 0,08 + 0,04); April: Alpha 0,10 before Beta 0,16.
    EXPECT_EQ(months, (Lines{"2025-03 6 1380 Beta 1.4100 1.0200", "2025-04 1 240 Alpha 0.1000 0.1000"}));
    Lines kinds;
    for (const auto &k : r.NotPriced)
        kinds.push_back(u(k.Art) + " " + std::to_string(k.Calls) + " " + std::to_string(k.Seconds));
    EXPECT_EQ(kinds, (Lines{"Eingehend 1 720", "Gebührenfrei 1 420", "Intern 1 180", "Notruf 1 60",
                            "Sonderrufnummer 1 60", "Verpasst 1 0", "ohne Tarifzone 1 120"}));
}

TEST(CallLogReportAlone, NoCallsGiveEveryCompanyCompleteAtZeroAndNoSaving)
{
    std::map<int, searchrules::TCompany> companies{{1, {"Alpha", "01070"}}, {2, {"Beta", "01013"}}};
    calllog::TReportBuilder builder(companies, [](const std::string &, const std::string &) {
        return std::vector<searchrules::TResultLine>{};
    }, {}, "0621");
    const calllog::TReport r = builder.Result();
    ASSERT_EQ(r.Companies.size(), 2u);
    EXPECT_EQ(r.Companies[0].Firma, "Alpha");
    EXPECT_EQ(r.Companies[0].Missing, 0);
    ASSERT_TRUE(r.SavingAgainstCheapest);
    EXPECT_EQ(r.SavingAgainstCheapest->value, 0);
    EXPECT_FALSE(r.WholeMinutes);
    EXPECT_TRUE(r.Months.empty());
}

} // namespace
