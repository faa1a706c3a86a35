// The checks of the tariff lines, on lines that hold one fault of each kind.
#include "app/TariffCheck.h"

#include "framework/FormatSettings.h"
#include "tests/app/Fixture.h"
#include "tests/support/Text.h"

#include <gtest/gtest.h>

namespace {

using apptest::at;

// Fills only the time window, zone, price, day and ID; the company name and prefix stay as the
// type's defaults, because Check takes the names from the map that texts passes beside the lines.
searchrules::TResultLine line(double from, double to, const char *zone, double price, const char *day, int id)
{
    searchrules::TResultLine l;
    l.ZeitAnfang = from;
    l.ZeitEnde = to;
    l.Tarifzone = zone;
    // The price goes through Currency::FromDouble, so 0.125 and -0.01 come back in the findings as
    // "0,1250 DM" and "-0,0100 DM".
    l.Tarif = Currency::FromDouble(price);
    l.Tag = day;
    l.ID = id;
    return l;
}

// Runs the checks with a map of three companies and answers each finding's text in line order; ID
// 9 is not in the map, so its finding begins "ID 9," with no name.
std::vector<std::string> texts(const std::vector<searchrules::TResultLine> &lines)
{
    // The umlaut goes in through testsupport::w and the findings come back through testsupport::u,
    // so the expected texts can stay plain literals.
    const std::map<int, std::string> companies = {{1, "Alpha"}, {2, testsupport::w("Brücke")}, {3, "Gamma"}};
    std::vector<std::string> shown;
    for (const tariffcheck::TFinding &f : tariffcheck::Check(lines, companies))
        shown.push_back(testsupport::u(f.Text));
    return shown;
}

TEST(TariffCheck, FindsEachKindOfFaultSortedByCompanyZoneDayAndTime)
{
    // German settings give the comma decimals and the "DM" in the expected prices.
    FormatSettings = TFormatSettings::German();
    const std::vector<searchrules::TResultLine> lines = {
        line(at(0, 0), DayEnd, "Fern", 0.2, "WT", 9),
        line(at(11, 0), DayEnd, "City", 0.08, "WT", 2),
        line(at(0, 0), at(8, 0), "City", 0.05, "WT", 1),
        line(at(0, 0), at(3, 0), "City", 0.09, "WT", 2),
        line(at(8, 0), at(18, 0), "City", 0.125, "WT", 1),
        line(at(18, 0), at(8, 0), "City", 0.1, "WE", 2),
        line(at(5, 0), at(12, 0), "City", 0.09, "WT", 2),
        line(at(0, 0), DayEnd, "City", 0, "WE", 2),
        line(at(18, 0), DayEnd, "City", 0.07, "WT", 1),
        line(at(0, 0), at(23, 59), "Fern", 0.1, "WT", 3),
        line(at(18, 0), at(0, 0), "Fern", -0.01, "WE", 3),
        line(at(0, 0), DayEnd, "Fern", 0.1, "WE", 3),
    };
    EXPECT_EQ(texts(lines), (std::vector<std::string>{
                                "Brücke (ID 2), City, WE: 00:00–24:00: der Tarif 0,0000 DM ist nicht positiv",
                                "Brücke (ID 2), City, WE: 18:00–08:00: das Ende liegt nicht nach dem Anfang, die "
                                "Suche findet die Zeile nie",
                                "Brücke (ID 2), City, WT: Lücke von 03:00 bis 05:00",
                                "Brücke (ID 2), City, WT: 05:00–12:00 überschneidet sich mit 11:00–24:00",
                                "Gamma (ID 3), Fern, WE: 18:00–00:00: das Ende liegt nicht nach dem Anfang, die "
                                "Suche findet die Zeile nie",
                                "Gamma (ID 3), Fern, WE: 18:00–00:00: der Tarif -0,0100 DM ist nicht positiv",
                                "Gamma (ID 3), Fern, WT: Lücke von 23:59 bis 24:00",
                                "ID 9, Fern, WT: 00:00–24:00: die ID 9 nennt keine Gesellschaft",
                            }));
}

// 00:00–08:00 and 08:00–24:00 share only the instant 08:00, so there is neither a gap nor an
// overlap.
TEST(TariffCheck, ADayCoveredOnceByValidLinesHasNoFinding)
{
    EXPECT_EQ(texts({line(at(0, 0), at(8, 0), "City", 0.05, "WT", 1), line(at(8, 0), DayEnd, "City", 0.1, "WT", 1),
                     line(at(0, 0), DayEnd, "City", 0.04, "WE", 1)}),
              std::vector<std::string>{});
    // An empty list of lines has nothing to report.
    EXPECT_EQ(texts({}), std::vector<std::string>{});
}

} // namespace
