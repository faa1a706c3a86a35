// The call list's texts without a window: the note on a number's zone in
// each of its cases, the billing text, the kind of day of a date.
#include "tariff/OfferList.h"

#include "framework/FormatSettings.h"
#include "tests/support/Text.h"
#include "tests/tariff/Fixture.h"

#include <gtest/gtest.h>

namespace {

using testsupport::u;

TEST(OfferList, TheNoteSaysWhereANumbersZoneCameFrom)
{
    const std::vector<callprice::TPrefix> prefixes{{"017", "Mobilfunk"}, {"06251", "City"}};
    const struct {
        const char *number, *ownArea;
        const char *zone; // "" for none
        const char *note;
    } cases[] = {
        {"", "06251", "", ""},
        {"   ", "06251", "", ""},
        {"0171/234 56", "06251", "Mobilfunk", "Zone aus der Rufnummer: Mobilfunk"},
        {"123456", "06251", "City", "Zone aus der Rufnummer: City"},
        {"0621 123", "06251", "", "Keine Tarifzone zu dieser Rufnummer bekannt: bitte die Tarifzone wählen"},
        {"123456", "", "",
         "Ohne eigene Ortsvorwahl (vexal.ini, [Anschluss] Ortsnetz) ist die Zone einer Ortsnummer unbekannt: bitte "
         "die Tarifzone wählen"},
        {"0171 23a", "06251", "",
         "Die Rufnummer darf nur Ziffern, ein „+“ am Anfang, Leerzeichen, „/“, „-“ und Klammern enthalten: bitte "
         "die Tarifzone wählen"},
        {"0171 +23", "06251", "",
         "Die Rufnummer darf nur Ziffern, ein „+“ am Anfang, Leerzeichen, „/“, „-“ und Klammern enthalten: bitte "
         "die Tarifzone wählen"},
        {"**610", "06251", "", "Keine Tarifzone zu dieser Rufnummer bekannt: bitte die Tarifzone wählen"},
        {"01070 0171 23456", "06251", "Mobilfunk", "Zone aus der Rufnummer: Mobilfunk (Netzvorwahl 01070 abgetrennt)"},
        {"01070 123456", "", "",
         "Ohne eigene Ortsvorwahl (vexal.ini, [Anschluss] Ortsnetz) ist die Zone einer Ortsnummer unbekannt: bitte "
         "die Tarifzone wählen (Netzvorwahl 01070 abgetrennt)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        const offerlist::TNumberZone found = offerlist::NumberZone(prefixes, c.number, c.ownArea);
        EXPECT_EQ(found.Tarifzone.value_or(""), c.zone);
        EXPECT_EQ(u(found.Note), c.note);
    }
}

// Every way of typing a number reaches the same zone and is dialled in the
// same national form; a call-by-call prefix typed first is taken off.
TEST(OfferList, EveryTypedFormOfANumberGivesTheSameZoneAndDigits)
{
    const std::vector<callprice::TPrefix> prefixes{
        {"017", "Mobilfunk"}, {"030", "Berlin"}, {"06251", "City"}, {"0044", "England"}};
    const struct {
        const char *typed, *ownArea;
        const char *zone;   // "" for none
        const char *digits; // what is dialled after a company's prefix, "" for nothing
        const char *vorwahl;
    } cases[] = {
        {"01712345678", "06251", "Mobilfunk", "01712345678", ""},
        {"+49 171 2345678", "06251", "Mobilfunk", "01712345678", ""},
        {"+491712345678", "", "Mobilfunk", "01712345678", ""},
        {"0049 171 2345678", "06251", "Mobilfunk", "01712345678", ""},
        {"(0171) 234 56-78", "06251", "Mobilfunk", "01712345678", ""},
        {"030/123 45-67", "06251", "Berlin", "0301234567", ""},
        {"+49 30 1234567", "06251", "Berlin", "0301234567", ""},
        {"0049301234567", "06251", "Berlin", "0301234567", ""},
        {"+44 20 1234567", "06251", "England", "0044201234567", ""},
        {"1234567", "06251", "City", "062511234567", ""},
        {"1234567", "06251 ", "City", "062511234567", ""},
        {"1234567", "", "", "", ""},
        {"01070 0171 2345678", "06251", "Mobilfunk", "01712345678", "01070"},
        {"010012 +49 30 1234567", "06251", "", "", ""}, // "+" inside: no number
        {"010012 030 1234567", "06251", "Berlin", "0301234567", "010012"},
        {"010701234567", "06251", "City", "062511234567", "01070"},
        // Emergency and other short numbers are no local numbers.
        {"110", "06251", "", "110", ""},
        {"116117", "06251", "", "116117", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " after '" + c.ownArea + "'");
        const offerlist::TNumberZone found = offerlist::NumberZone(prefixes, c.typed, c.ownArea);
        EXPECT_EQ(found.Tarifzone.value_or(""), c.zone) << u(found.Note);
        const std::optional<offerlist::TDialled> dialled = offerlist::ReadDialled(c.typed, c.ownArea);
        EXPECT_EQ(dialled && dialled->Digits ? *dialled->Digits : "", c.digits);
        EXPECT_EQ(dialled ? dialled->Vorwahl : "", c.vorwahl);
    }
}

TEST(OfferList, TheBillingTextNamesWhatTheRuleHas)
{
    FormatSettings = TFormatSettings::German();
    const struct {
        callprice::TBillingRule rule;
        const char *text;
    } cases[] = {
        {{1, "", 60, 60, {}, {}}, "60/60"},
        {{1, "", 60, 1, {390}, {}}, "60/1 + 0,0390 DM Einwahl"},
        {{1, "", 1, 1, {}, {500}}, "1/1, mind. 0,0500 DM"},
        {{1, "", 300, 300, {250}, {1000}}, "300/300 + 0,0250 DM Einwahl, mind. 0,1000 DM"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(offerlist::BillingText(c.rule), c.text);
}

TEST(OfferList, TheKindOfDayOfADate)
{
    // 23.12.2026 a Wednesday, 25.12.2026 Christmas Day (a Friday), 26.12.2026
    // a Saturday, 14.04.2025 a Monday, 21.04.2025 Easter Monday.
    EXPECT_EQ(offerlist::DayKindText(46379), "Werktag");
    EXPECT_EQ(offerlist::DayKindText(46381 + 0.75), "Wochenende/Feiertag");
    EXPECT_EQ(offerlist::DayKindText(46382), "Wochenende/Feiertag");
    EXPECT_EQ(offerlist::DayKindText(45761), "Werktag");
    EXPECT_EQ(offerlist::DayKindText(45768), "Wochenende/Feiertag");
}

// Hand-worked: a two-minute call on Wednesday 12.03.2025 at 10:00 in
// "City", every company billing per started minute: Billig 2 × 0,01 = 0,02,
// Anmeldung 2 × 0,02 = 0,04, Normal 2 × 0,05 = 0,10.  Billig is blocked and
// Anmeldung needs a registration not made: the list offers Normal alone,
// and all three, cheapest first, when all are shown.
TEST(OfferList, ABlockedCompanyThatWouldBeCheapestIsLeftOutUnlessAllAreShown)
{
    FormatSettings = TFormatSettings::German();
    const std::vector<searchrules::TResultLine> lines{
        tarifftest::resultLine(0, 1, 0.05, 3, "Normal"),
        tarifftest::resultLine(0, 1, 0.01, 1, "Billig"),
        tarifftest::resultLine(0, 1, 0.02, 2, "Anmeldung"),
    };
    offerlist::TOfferList list(
        [&](const std::string &zone, const std::string &day) {
            return zone == "City" && day == "WT" ? lines : std::vector<searchrules::TResultLine>{};
        },
        {}, "06251");
    callprice::TCall call;
    call.Start = 45728 + tarifftest::at(10, 0);
    call.Seconds = 120;
    call.Tarifzone = "City";
    const auto firmsAndTotals = [&] {
        std::vector<std::string> found;
        for (const auto &row : list.Rows(call, ""))
            found.push_back(row[0] + " " + row[4]);
        return found;
    };
    EXPECT_EQ(firmsAndTotals(), (std::vector<std::string>{"Billig 0,0200 DM", "Anmeldung 0,0400 DM", "Normal 0,1000 DM"}));
    list.SetLeftOut({1, 2});
    EXPECT_EQ(firmsAndTotals(), std::vector<std::string>{"Normal 0,1000 DM"});
    list.SetShowAll(true);
    EXPECT_EQ(firmsAndTotals(), (std::vector<std::string>{"Billig 0,0200 DM", "Anmeldung 0,0400 DM", "Normal 0,1000 DM"}));
    // The registration made: Anmeldung is offered again.
    list.SetShowAll(false);
    list.SetLeftOut({1});
    EXPECT_EQ(firmsAndTotals(), (std::vector<std::string>{"Anmeldung 0,0400 DM", "Normal 0,1000 DM"}));
}

} // namespace
