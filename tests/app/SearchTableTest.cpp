// The search's rules on the data module's own search table over a real
// tariff file, and the tariff reader beside it: both find the same lines in
// the same order.
#include "app/DMT.h"
#include "tariff/SearchRules.h"
#include "tariff/TariffReader.h"

#include "framework/Application.h"
#include "framework/Format.h"
#include "framework/FormatSettings.h"
#include "tests/tariff/Fixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>

namespace {

using tarifftest::at;
using testsupport::w;

const char kLongName[] = "Sechzig Zeichen Telefongesellschaft fuer Ferngespraeche mbH";

// The search table of the data module, filtered and ordered as a search does
// it, over a tariff file with lines of three companies.
class SearchTableTest : public testing::Test {
protected:
    void SetUp() override
    {
        FormatSettings = TFormatSettings::German();
        Application.SetMessageBoxHook([](const std::string &, const std::string &, int) { return IDOK; });
        tarifftest::makeCompanyFile({{1, "Billig", "", "", "", "01011"}, {2, w("Übersee"), "", "", "", "01022"},
                                  {3, "O'Neil Tel", "", "", "", "01033"}, {4, kLongName, "", "", "", "010444"}});
        tarifftest::makeTariffFile({
            {at(8, 0), at(18, 0), "City", 0.09, "WT", 1},
            {at(0, 0), DayEnd, "City", 0.12, "WT", 2},
            {at(8, 0), at(18, 0), "City", 0.05, "WE", 1},
            {at(18, 0), at(8, 0), "City", 0.01, "WT", 3}, // never found
            {at(8, 0), at(18, 0), "O'Neil", 0.07, "WT", 3},
            {at(8, 0), at(18, 0), "O", 0.02, "WT", 1},
            {at(0, 0), DayEnd, "Regio", 0.2, "WE", 9}, // no company has ID 9
            {at(0, 0), DayEnd, "Regio", 0.1234, "WE", 4},
            // Equal prices, in a file order that is neither by ID nor by time.
            {at(6, 0), DayEnd, "Gleich", 0.05, "WT", 3},
            {at(8, 0), at(18, 0), "Gleich", 0.05, "WT", 1},
            {at(0, 0), DayEnd, "Gleich", 0.03, "WT", 2},
            {at(0, 0), at(20, 0), "Gleich", 0.05, "WT", 2},
            {at(0, 0), DayEnd, "Gleich", 0.03, "WT", 4},
            {at(8, 0), at(18, 0), "Gleich", 0.05, "WT", 4},
        });
        module = std::make_unique<TDMT>(nullptr);
    }

    void TearDown() override
    {
        module.reset();
        Application.SetMessageBoxHook({});
    }

    // Runs a search at time, as the program does; answers its lines.
    std::vector<searchrules::TResultLine> lines(const std::string &zone, const std::string &day, TDateTime time,
                                                std::optional<TDateTime> date = std::nullopt)
    {
        TDidoZazuz &t = *module->MTbSuchErg;
        t.SetOnFilterRecord(
            [time, date](TDataSet &table, bool &accept) { accept = searchrules::Accepts(table, time, date); });
        module->MTbGesellschaft->Open();
        searchrules::Open(t, zone, day);
        return searchrules::ReadLines(t);
    }

    // "Firma Tarif" of each line the search finds, the price as the result
    // grid shows it.
    std::vector<std::string> search(const std::string &zone, const std::string &day, TDateTime time)
    {
        std::vector<std::string> shown;
        for (const searchrules::TResultLine &line : lines(zone, day, time)) {
            shown.push_back(testsupport::u(line.Firma + " " + FormatCurr(module->MTbSuchErgTarif->DisplayFormat(), line.Tarif)));
        }
        return shown;
    }

    testsupport::TempDir dir;
    testsupport::InFolder inDir{dir.path()};
    std::unique_ptr<TDMT> module;
};

TEST_F(SearchTableTest, FindsTheLinesOfTheTimeCheapestFirst)
{
    using Lines = std::vector<std::string>;
    EXPECT_EQ(search("City", "WT", at(8, 0)), (Lines{"Billig 0,0900 DM", "Übersee 0,1200 DM"}));
    EXPECT_EQ(search("City", "WT", at(17, 59)), (Lines{"Billig 0,0900 DM", "Übersee 0,1200 DM"}));
    EXPECT_EQ(search("City", "WT", at(18, 0)), (Lines{"Übersee 0,1200 DM"}));
    EXPECT_EQ(search("City", "WT", at(23, 59)), (Lines{"Übersee 0,1200 DM"})) << "a window to 24:00";
    EXPECT_EQ(search("City", "WT", at(7, 59)), (Lines{"Übersee 0,1200 DM"}));
    EXPECT_EQ(search("City", "WE", at(12, 0)), (Lines{"Billig 0,0500 DM"}));
    EXPECT_EQ(search("Fern", "WT", at(12, 0)), Lines{});
}

TEST_F(SearchTableTest, AQuoteInAZoneNameFindsExactlyItsOwnLines)
{
    using Lines = std::vector<std::string>;
    EXPECT_EQ(search("O'Neil", "WT", at(12, 0)), (Lines{"O'Neil Tel 0,0700 DM"}));
    EXPECT_EQ(search("O", "WT", at(12, 0)), (Lines{"Billig 0,0200 DM"}));
    // A text that would change the filter's meaning if it were not quoted.
    EXPECT_EQ(search("O' OR Tag = 'WT", "WT", at(12, 0)), Lines{});
}

TEST_F(SearchTableTest, AResultLineCarriesItsCompanysPrefixAndNameAsTheResultGridShowsThem)
{
    const auto found = lines("Regio", "WE", at(3, 0));
    ASSERT_EQ(found.size(), 2u);
    const searchrules::TResultLine &cheap = found[0];
    EXPECT_EQ(cheap.Tarif.value, 1234);
    EXPECT_EQ(cheap.ID, 4);
    EXPECT_EQ(cheap.Firma, std::string(kLongName).substr(0, 50)) << "cut to the lookup field's size";
    EXPECT_EQ(cheap.Netzvorwahl, "010444");
    EXPECT_DOUBLE_EQ(cheap.ZeitAnfang, 0);
    EXPECT_DOUBLE_EQ(cheap.ZeitEnde, DayEnd);
    EXPECT_EQ(cheap.Tarifzone, "Regio");
    EXPECT_EQ(cheap.Tag, "WE");
    EXPECT_EQ(found[1].ID, 9);
    EXPECT_EQ(found[1].Firma, "") << "a line whose ID names no company";
    EXPECT_EQ(found[1].Netzvorwahl, "");
    EXPECT_EQ(module->MTbSuchErg->FieldByName("ID").AsInteger(), 4) << "back on the cheapest line";
}

// The additions' reader finds what the search finds: the same lines in the
// same order with the same texts, for every zone and day at times around
// each window's edges; without a time, every line of the zone and day.
TEST_F(SearchTableTest, TheTariffReaderFindsWhatTheSearchFinds)
{
    searchrules::TTariffReader reader(nullptr, "Data\\Tarife.mti", "Data\\Telefon.mti");
    auto same = [](const searchrules::TResultLine &a, const searchrules::TResultLine &b) {
        return a.Tarif == b.Tarif && a.Netzvorwahl == b.Netzvorwahl && a.ID == b.ID && a.Firma == b.Firma &&
               a.ZeitAnfang == b.ZeitAnfang && a.ZeitEnde == b.ZeitEnde && a.Tarifzone == b.Tarifzone &&
               a.Tag == b.Tag;
    };
    int compared = 0;
    for (const char *zone : {"City", "O'Neil", "O", "Regio", "Fern", "Gleich"})
        for (const char *day : {"WT", "WE"})
            for (TDateTime time : {at(0, 0), at(7, 59), at(8, 0), at(17, 59), at(18, 0), at(23, 59)}) {
                const auto expected = lines(zone, day, time);
                const auto found = reader.Lines(zone, day, time);
                ASSERT_EQ(found.size(), expected.size()) << zone << " " << day << " " << time;
                for (size_t i = 0; i < found.size(); ++i, ++compared)
                    EXPECT_TRUE(same(found[i], expected[i])) << zone << " " << day << " line " << i;
            }
    EXPECT_GT(compared, 20);

    std::vector<std::string> all;
    for (const searchrules::TResultLine &line : reader.Lines("City", "WT"))
        all.push_back(std::to_string(line.ID) + " " + std::to_string(line.Tarif.value));
    EXPECT_EQ(all, (std::vector<std::string>{"3 100", "1 900", "2 1200"})) << "whatever the time, cheapest first";
    EXPECT_EQ(reader.AllLines(reader.Companies()).size(), 14u);
}

// Every field of the reader's lines, written out: the lines of a zone and day
// cheapest first, and every line of the file in its order, each with its
// company's name and prefix as the result grid cuts them (none for ID 9).
TEST_F(SearchTableTest, TheTariffReaderGivesEveryFieldOfItsLines)
{
    searchrules::TTariffReader reader(nullptr, "Data\\Tarife.mti", "Data\\Telefon.mti");
    auto shown = [](const std::vector<searchrules::TResultLine> &found) {
        std::vector<std::string> text;
        for (const searchrules::TResultLine &line : found)
            text.push_back(testsupport::u(std::to_string(line.ID) + " " + std::to_string(line.Tarif.value) + " " +
                                          searchrules::TimeText(line.ZeitAnfang) + "-" +
                                          searchrules::TimeText(line.ZeitEnde) + " " + line.Tarifzone + " " +
                                          line.Tag + " [" + line.Firma + "] [" + line.Netzvorwahl + "]"));
        return text;
    };
    using Lines = std::vector<std::string>;
    EXPECT_EQ(shown(reader.Lines("City", "WT")), (Lines{"3 100 18:00-08:00 City WT [O'Neil Tel] [01033]",
                                                        "1 900 08:00-18:00 City WT [Billig] [01011]",
                                                        "2 1200 00:00-24:00 City WT [Übersee] [01022]"}));
    EXPECT_EQ(shown(reader.Lines("Regio", "WE")),
              (Lines{"4 1234 00:00-24:00 Regio WE [Sechzig Zeichen Telefongesellschaft fuer Ferngespr] [010444]",
                     "9 2000 00:00-24:00 Regio WE [] []"}));
    EXPECT_EQ(shown(reader.Lines("Regio", "WT")), Lines{});
    EXPECT_EQ(shown(reader.AllLines(reader.Companies())),
              (Lines{"1 900 08:00-18:00 City WT [Billig] [01011]",
                     "2 1200 00:00-24:00 City WT [Übersee] [01022]",
                     "1 500 08:00-18:00 City WE [Billig] [01011]",
                     "3 100 18:00-08:00 City WT [O'Neil Tel] [01033]",
                     "3 700 08:00-18:00 O'Neil WT [O'Neil Tel] [01033]",
                     "1 200 08:00-18:00 O WT [Billig] [01011]",
                     "9 2000 00:00-24:00 Regio WE [] []",
                     "4 1234 00:00-24:00 Regio WE [Sechzig Zeichen Telefongesellschaft fuer Ferngespr] [010444]",
                     "3 500 06:00-24:00 Gleich WT [O'Neil Tel] [01033]",
                     "1 500 08:00-18:00 Gleich WT [Billig] [01011]",
                     "2 300 00:00-24:00 Gleich WT [Übersee] [01022]",
                     "2 500 00:00-20:00 Gleich WT [Übersee] [01022]",
                     "4 300 00:00-24:00 Gleich WT [Sechzig Zeichen Telefongesellschaft fuer Ferngespr] [010444]",
                     "4 500 08:00-18:00 Gleich WT [Sechzig Zeichen Telefongesellschaft fuer Ferngespr] [010444]"}));
    const std::vector<searchrules::TResultLine> city = reader.Lines("City", "WT");
    ASSERT_EQ(city.size(), 3u);
    EXPECT_EQ(city[1].ZeitAnfang, at(8, 0));
    EXPECT_EQ(city[1].ZeitEnde, at(18, 0));
    EXPECT_EQ(city[2].ZeitEnde, 1.0) << "the end of the day";
}

// Where prices are equal, the search's result and the reader's lines come in
// one order: the lines' order in the file, written out here.
TEST_F(SearchTableTest, EqualPricesComeInTheSameOrderFromTheSearchAndTheReader)
{
    searchrules::TTariffReader reader(nullptr, "Data\\Tarife.mti", "Data\\Telefon.mti");
    auto shown = [](const std::vector<searchrules::TResultLine> &found) {
        std::vector<std::string> text;
        for (const searchrules::TResultLine &line : found)
            text.push_back(std::to_string(line.ID) + " " + std::to_string(line.Tarif.value) + " " +
                           searchrules::TimeText(line.ZeitAnfang));
        return text;
    };
    using Lines = std::vector<std::string>;
    const Lines atNine = {"2 300 00:00", "4 300 00:00", "3 500 06:00", "1 500 08:00", "2 500 00:00", "4 500 08:00"};
    EXPECT_EQ(shown(lines("Gleich", "WT", at(9, 0))), atNine);
    EXPECT_EQ(shown(reader.Lines("Gleich", "WT", at(9, 0))), atNine);
    EXPECT_EQ(shown(reader.Lines("Gleich", "WT")), atNine) << "every line applies at 09:00";
    const Lines atSeven = {"2 300 00:00", "4 300 00:00", "3 500 06:00", "2 500 00:00"};
    EXPECT_EQ(shown(lines("Gleich", "WT", at(7, 0))), atSeven);
    EXPECT_EQ(shown(reader.Lines("Gleich", "WT", at(7, 0))), atSeven);

    // A line whose price is changed to an equal one keeps its place in the
    // file, and so among the equal prices.
    TDidoZazuz &tariffs = *module->MTbTarife;
    tariffs.SetFiltered(false);
    tariffs.Open();
    while (!tariffs.Eof() && !(tariffs.FieldByName("Tarifzone").AsString() == "Gleich" &&
                               tariffs.FieldByName("ID").AsInteger() == 3))
        tariffs.Next();
    ASSERT_FALSE(tariffs.Eof());
    tariffs.Edit();
    tariffs.FieldByName("Tarif").SetAsFloat(0.03);
    tariffs.Post();
    tariffs.Close();
    const Lines changed = {"3 300 06:00", "2 300 00:00", "4 300 00:00", "1 500 08:00", "2 500 00:00", "4 500 08:00"};
    EXPECT_EQ(shown(lines("Gleich", "WT", at(9, 0))), changed);
    EXPECT_EQ(shown(reader.Lines("Gleich", "WT", at(9, 0))), changed);
}

// Next month's prices entered today: today's search finds today's lines, a
// search of a day of next month the new ones; both sets stay in the file.
TEST_F(SearchTableTest, ADatedFileGivesTheLinesValidOnTheSearchsDate)
{
    using Lines = std::vector<std::string>;
    module.reset();
    std::filesystem::remove("Data/tarife.mti");
    const TDateTime jun30 = EncodeDate(2026, 6, 30), jul1 = EncodeDate(2026, 7, 1);
    tarifftest::makeDatedTariffFile({
        {at(0, 0), DayEnd, "City", 0.09, "WT", 1, enginetest::null, jun30},
        {at(0, 0), DayEnd, "City", 0.04, "WT", 1, jul1, enginetest::null},
        {at(0, 0), DayEnd, "City", 0.12, "WT", 2},
    });
    module = std::make_unique<TDMT>(nullptr);
    EXPECT_EQ(search("City", "WT", at(12, 0)), (Lines{"Billig 0,0400 DM", "Billig 0,0900 DM", "Übersee 0,1200 DM"}))
        << "without a date every line";
    const auto on = [&](TDateTime date) {
        Lines shown;
        for (const searchrules::TResultLine &line : lines("City", "WT", at(12, 0), date))
            shown.push_back(testsupport::u(line.Firma) + " " + std::to_string(line.Tarif.value));
        return shown;
    };
    EXPECT_EQ(on(jun30), (Lines{"Billig 900", "Übersee 1200"}));
    EXPECT_EQ(on(jul1), (Lines{"Billig 400", "Übersee 1200"}));
    const auto found = lines("City", "WT", at(12, 0), jul1);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].GueltigAb, jul1);
    EXPECT_EQ(found[0].GueltigBis, 0);
}

} // namespace
