// The data module over the shipped sample data: the files built from data/
// the way the run script builds them, then opened through the module's
// tables, so that a schema that drifts from the stored fields shows here; and
// the billing rules and prefixes as the call's price reads them.
#include "tariff/CallData.h"
#include "app/DMT.h"

#include "framework/Application.h"
#include "framework/FormatSettings.h"
#include "platform/Profile.h"
#include "tests/support/TempDir.h"
#include "tests/support/Text.h"
#include "tools/mti/Commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testsupport::u;

const std::string kData = std::string(QUORVEL_SOURCE_DIR) + "/data/";

class ShippedData : public testing::Test {
protected:
    void SetUp() override
    {
        FormatSettings = TFormatSettings::German();
        Application.SetMessageBoxHook([this](const std::string &text, const std::string &, int) {
            boxes.push_back(u(text));
            return IDOK;
        });
        std::filesystem::create_directory("Data");
        for (const char *name : {"Telefon", "tarife", "takte", "vorwahlen"}) {
            const std::string file = std::string("Data/") + name + ".mti";
            std::ostringstream out;
            ASSERT_NO_THROW(mti::createTable(file, kData + name + ".schema"));
            ASSERT_NO_THROW(mti::importFile(file, kData + name + ".csv", out));
        }
    }

    void TearDown() override { Application.SetMessageBoxHook({}); }

    testsupport::TempDir dir_;
    testsupport::InFolder inDir_{dir_.path()};
    std::vector<std::string> boxes;
};

TEST_F(ShippedData, TheModuleOpensAndShowsTheSampleFiles)
{
    TDMT module(nullptr);
    EXPECT_TRUE(boxes.empty());
    for (TDidoZazuz *table : {module.MTbGesellschaft, module.MTbMaxID, module.MTbTarife, module.MTbSuchErg})
        ASSERT_NO_THROW(table->Open()) << table->Name();
    // The stored filter "ID = 0" names no company; the checks below look at
    // every line.
    EXPECT_TRUE(module.MTbSuchErg->IsEmpty());
    module.MTbSuchErg->SetFiltered(false);

    // The second line of the sample: 08:00 to 18:00, City, 0.125 on weekdays.
    module.MTbTarife->First();
    module.MTbTarife->Next();
    EXPECT_EQ(u(module.MTbTarifeZeitAnfang->DisplayText()), "08:00");
    EXPECT_EQ(u(module.MTbTarifeZeitEnde->DisplayText()), "18:00");
    EXPECT_EQ(u(module.MTbTarifeTarif->DisplayText()), "0,125 DM");
    EXPECT_EQ(module.MTbTarifeTarifzone->AsString(), "City");
    EXPECT_EQ(module.MTbTarifeTag->AsString(), "WT");
    module.MTbSuchErg->First();
    module.MTbSuchErg->Next();
    EXPECT_EQ(u(module.MTbSuchErgTarif->DisplayText()), "0,1250 DM");
    // A line that runs to midnight ends at 24:00, the end of the day.
    module.MTbTarife->Next();
    EXPECT_EQ(u(module.MTbTarifeZeitEnde->DisplayText()), "24:00");
    EXPECT_EQ(module.MTbTarifeZeitEnde->AsDateTime(), 1.0);

    // Both indexes the program selects are in the files; under TarifIx the
    // search result is ordered cheapest first.
    ASSERT_NO_THROW(module.MTbGesellschaft->SetIndexName("FirmaIx"));
    ASSERT_NO_THROW(module.MTbSuchErg->SetIndexName("TarifIx"));
    double previous = -1;
    int lines = 0;
    for (module.MTbSuchErg->First(); !module.MTbSuchErg->Eof(); module.MTbSuchErg->Next(), ++lines) {
        EXPECT_GE(module.MTbSuchErgTarif->AsFloat(), previous);
        previous = module.MTbSuchErgTarif->AsFloat();
    }
    module.MTbTarife->SetFiltered(false); // every line, not only the current company's
    EXPECT_EQ(lines, module.MTbTarife->RecordCount());

    // The company table shows a long name whole (the search result cuts it).
    const TField &name = module.MTbGesellschaft->FieldByName("Firma");
    size_t longest = 0;
    for (module.MTbGesellschaft->First(); !module.MTbGesellschaft->Eof(); module.MTbGesellschaft->Next())
        longest = std::max(longest, name.AsString().size());
    EXPECT_GT(longest, 50u);
    EXPECT_EQ(module.MTbGesellschaft->FieldByName("Netzvorwahl").Size(), module.MTbSuchErgNetzvorwahl->Size());
}

// The zone names of the shipped vexal.ini, in list order.
std::vector<std::string> shippedZones()
{
    std::vector<std::string> zones;
    for (const std::string &key : platform::GetPrivateProfileKeys("Tarifzone", kData + "vexal.ini"))
        zones.push_back(platform::GetPrivateProfileString("Tarifzone", key, "", kData + "vexal.ini"));
    return zones;
}

// Every company's notes by ID, read past the data module.
std::map<int, std::string> notes()
{
    TDidoZazuz companies(nullptr);
    companies.SetTableName("Data/Telefon.mti");
    companies.SetReadOnly(true);
    companies.Open();
    std::map<int, std::string> texts;
    for (companies.First(); !companies.Eof(); companies.Next())
        texts[companies.FieldByName("ID").AsInteger()] = u(companies.FieldByName("Text").AsString());
    return texts;
}

TEST_F(ShippedData, TheBillingRulesBelongToKnownCompaniesAndZones)
{
    calldata::TCallData data;
    ASSERT_NO_THROW(data = calldata::ReadCallData());
    EXPECT_GE(data.Takte.size(), 10u);
    const std::map<int, std::string> companies = notes();
    const std::vector<std::string> zones = shippedZones();
    std::set<std::string> kinds;
    bool fee = false, least = false;
    for (const callprice::TBillingRule &rule : data.Takte) {
        SCOPED_TRACE(std::to_string(rule.ID) + " " + u(rule.Tarifzone));
        EXPECT_EQ(companies.count(rule.ID), 1u) << "no company has this ID";
        if (!rule.Tarifzone.empty()) {
            EXPECT_NE(std::find(zones.begin(), zones.end(), rule.Tarifzone), zones.end()) << "zone not in vexal.ini";
        }
        kinds.insert(std::to_string(rule.ErsterTakt) + "/" + std::to_string(rule.Folgetakt));
        fee = fee || rule.Einwahl.value > 0;
        least = least || rule.Mindestpreis.value > 0;
    }
    // The kinds of billing the sample shows, a fee and a least price among them.
    for (const char *kind : {"60/60", "60/1", "1/1", "30/30", "300/300"})
        EXPECT_EQ(kinds.count(kind), 1u) << kind;
    EXPECT_TRUE(fee);
    EXPECT_TRUE(least);
    // Some companies have no row: they bill every started minute.
    std::set<int> billed;
    for (const callprice::TBillingRule &rule : data.Takte)
        billed.insert(rule.ID);
    EXPECT_LT(billed.size(), companies.size());
}

// What a company's notes say of its billing is what its row for every zone
// holds.  Each note that speaks of billing at all must be one the table
// below knows, so a note changed or added is checked too.
TEST_F(ShippedData, TheBillingRulesAgreeWithTheCompaniesNotes)
{
    const struct {
        const char *words;
        int first, next;
    } said[] = {
        {"Abrechnung im 60-Sekunden-Takt", 60, 60},
        {"Abrechnung im 30-Sekunden-Takt", 30, 30},
        {"Sekundengenaue Abrechnung ab der ersten Minute", 1, 1},
        {"erste Minute voll, danach sekundengenau", 60, 1},
    };
    const std::vector<callprice::TBillingRule> rules = calldata::ReadBillingRules();
    size_t agreed = 0;
    for (const auto &[id, text] : notes()) {
        SCOPED_TRACE(std::to_string(id) + ": " + text);
        bool known = false;
        for (const auto &s : said) {
            if (text.find(s.words) == std::string::npos)
                continue;
            known = true;
            const auto row = std::find_if(rules.begin(), rules.end(), [&](const callprice::TBillingRule &r) {
                return r.ID == id && r.Tarifzone.empty();
            });
            ASSERT_NE(row, rules.end()) << "no row for every zone";
            EXPECT_EQ(row->ErsterTakt, s.first);
            EXPECT_EQ(row->Folgetakt, s.next);
            ++agreed;
        }
        for (const char *word : {"Takt", "sekundengenau", "Sekunde", "Einwahl", "pro Gespräch"})
            if (text.find(word) != std::string::npos) {
                EXPECT_TRUE(known) << "the note speaks of billing in words the test does not know";
            }
    }
    EXPECT_EQ(agreed, std::size(said)) << "each saying is in some company's notes";
}

TEST_F(ShippedData, ThePrefixesCoverTheOwnAreaCodeMobileNetworksAbroadAndTheRest)
{
    const std::vector<callprice::TPrefix> prefixes = calldata::ReadPrefixes();
    std::map<std::string, std::string> zoneOf;
    for (const callprice::TPrefix &p : prefixes)
        zoneOf[p.Vorwahl] = p.Tarifzone;
    const std::vector<std::string> zones = shippedZones();
    for (const callprice::TPrefix &p : prefixes)
        EXPECT_NE(std::find(zones.begin(), zones.end(), p.Tarifzone), zones.end()) << p.Vorwahl << " " << p.Tarifzone;
    EXPECT_EQ(calldata::PrefixFaults(prefixes), std::vector<std::string>{});

    const std::string own = calldata::ReadOwnAreaCode(kData + "vexal.ini");
    EXPECT_EQ(own, "06251");
    EXPECT_EQ(zoneOf[own], "City");
    for (const auto &[prefix, zone] : std::map<std::string, std::string>{
             {"0", "Fern"}, {"00", "Ausland EU"}, {"015", "Mobilfunk"}, {"016", "Mobilfunk"}, {"017", "Mobilfunk"}})
        EXPECT_EQ(zoneOf[prefix], zone) << prefix;
    std::set<std::string> regional;
    for (const auto &[prefix, zone] : zoneOf)
        if (zone == "Regio 50" || zone == "Regio 200")
            regional.insert(zone);
    EXPECT_EQ(regional, (std::set<std::string>{"Regio 50", "Regio 200"}));
    // German area codes: none begins another, so only the catch-alls "0"
    // and "00" stand before longer prefixes.
    for (const auto &[a, za] : zoneOf)
        for (const auto &[b, zb] : zoneOf)
            if (a != b && b.rfind(a, 0) == 0) {
                EXPECT_TRUE(a == "0" || a == "00") << a << " begins " << b;
            }
}

} // namespace
