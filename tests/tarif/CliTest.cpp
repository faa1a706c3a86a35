// tarif as a black box: the real executable on table files made by mti from
// CSV text with the shipped schemas, and on the shipped sample data.
#include "tests/mti/RunMti.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const std::string kData = std::string(QUORVEL_SOURCE_DIR) + "/data/";

// A table file name in dir made from a shipped schema and the CSV text.
std::string table(const testsupport::TempDir &dir, const std::string &name, const std::string &schema,
                  const std::string &csv)
{
    const std::string file = dir.file(name + ".mti");
    testsupport::writeFile(dir.file(name + ".csv"), csv);
    mtitest::runOk(dir, {"create", file, kData + schema});
    mtitest::runOk(dir, {"import", file, dir.file(name + ".csv")});
    return file;
}

class TarifCli : public testing::Test {
protected:
    void SetUp() override
    {
        companies = table(dir, "Telefon", "Telefon.schema",
                          "ID,Firma,Strasse,PLZ,Stadt,Netzvorwahl,Text\n"
                          "1,Alpha,,,,01011,\n"
                          "2,\"Brücke, Süd\",,,,01022,\n"
                          "3,O'Neil Tel,,,,01033,\n");
        tariffs = table(dir, "tarife", "tarife.schema",
                        "ZeitAnfang,ZeitEnde,Tarifzone,Tarif,Tag,ID\n"
                        "00:00,08:00,City,0.05,WT,1\n"
                        "08:00,18:00,City,0.125,WT,1\n"
                        "18:00,24:00,City,0.07,WT,1\n"
                        "00:00,24:00,City,0.09,WT,2\n"
                        "08:00,18:00,City,0.02,WT,3\n"
                        "00:00,24:00,O'Neil,0.3,WE,3\n"
                        "00:00,24:00,O,0.1,WE,1\n");
    }

    mtitest::Result tarif(std::vector<std::string> args)
    {
        return mtitest::runProgram(TARIF_PATH, dir, args);
    }

    mtitest::Result search(const std::string &time, const std::string &zone, const std::string &day,
                           std::vector<std::string> more = {})
    {
        std::vector<std::string> args = {"search", tariffs, companies, "--time", time, "--zone", zone, "--day", day};
        args.insert(args.end(), more.begin(), more.end());
        return tarif(args);
    }

    testsupport::TempDir dir;
    std::string companies, tariffs;
};

TEST_F(TarifCli, SearchListsTheLinesOfTheTimeCheapestFirstAsCsv)
{
    auto r = search("08:00", "City", "WT");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Tarif,Netzvorwahl,Firma,ZeitAnfang,ZeitEnde,Tarifzone,Tag\r\n"
                     "0.0200,01033,O'Neil Tel,08:00,18:00,City,WT\r\n"
                     "0.0900,01022,\"Brücke, Süd\",00:00,24:00,City,WT\r\n"
                     "0.1250,01011,Alpha,08:00,18:00,City,WT\r\n");
    // The end minute is not in the window; 23:59 is in one that ends at 24:00.
    r = search("23:59", "City", "WT");
    EXPECT_EQ(r.out, "Tarif,Netzvorwahl,Firma,ZeitAnfang,ZeitEnde,Tarifzone,Tag\r\n"
                     "0.0700,01011,Alpha,18:00,24:00,City,WT\r\n"
                     "0.0900,01022,\"Brücke, Süd\",00:00,24:00,City,WT\r\n");
    r = search("12:00", "Fern", "WT");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "Tarif,Netzvorwahl,Firma,ZeitAnfang,ZeitEnde,Tarifzone,Tag\r\n") << "nothing found";
}

TEST_F(TarifCli, AQuoteInAZoneFindsExactlyItsOwnLines)
{
    EXPECT_EQ(search("12:00", "O'Neil", "WE").out,
              "Tarif,Netzvorwahl,Firma,ZeitAnfang,ZeitEnde,Tarifzone,Tag\r\n"
              "0.3000,01033,O'Neil Tel,00:00,24:00,O'Neil,WE\r\n");
    EXPECT_EQ(search("12:00", "O' OR Tag = 'WE", "WE").out,
              "Tarif,Netzvorwahl,Firma,ZeitAnfang,ZeitEnde,Tarifzone,Tag\r\n");
}

TEST_F(TarifCli, MinutesGiveTheWholeCallsTotalsCheapestFirstAndGapsLast)
{
    // 17:55 for 12 minutes: Alpha 5 x 0.125 + 7 x 0.07 = 1.115, Brücke 12 x
    // 0.09 = 1.08, O'Neil has nothing from 18:00.
    auto r = search("17:55", "City", "WT", {"--minutes", "12"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Firma,Netzvorwahl,Gesamt,Zeitfenster\r\n"
                     "\"Brücke, Süd\",01022,1.0800,\"\"\r\n"
                     "Alpha,01011,1.1150,\"08:00–18:00 × 5, 18:00–24:00 × 7\"\r\n"
                     "O'Neil Tel,01033,,Lücke um 18:00\r\n");
}

TEST_F(TarifCli, ACommandLineItDoesNotUnderstandEndsWithExitCode2)
{
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, "kein Befehl angegeben"},
        {{"find"}, "unbekannter Befehl 'find'"},
        {{"search", "a", "b", "--zone", "City", "--day", "WT"}, "braucht --time, --zone und --day"},
        {{"search", "a", "b", "--time", "24:00", "--zone", "City", "--day", "WT"}, "--time braucht eine Uhrzeit"},
        {{"search", "a", "b", "--time", "8:30", "--zone", "City", "--day", "WT"}, "--time braucht eine Uhrzeit"},
        {{"search", "a", "b", "--time", "08:00", "--zone", "C", "--day", "WT", "--minutes", "0"},
         "--minutes braucht eine ganze Zahl von 1 bis 600, nicht '0'"},
        {{"search", "a", "b", "--time", "08:00", "--zone", "C", "--day", "WT", "--minutes", "601"},
         "--minutes braucht"},
        {{"search", "a", "b", "--time", "08:00", "--zone", "C", "--day", "WT", "--minutes", "5x"}, "--minutes braucht"},
        {{"search", "a", "b", "--time", "08:00", "--time", "09:00", "--zone", "C", "--day", "WT"},
         "--time ist doppelt angegeben"},
        {{"search", "a", "b", "--time"}, "--time braucht einen Wert"},
        {{"search", "a", "b", "--time", "08:00", "--zone", "C", "--day", "WT", "--fast"},
         "unerwartetes Argument '--fast'"},
        {{"check", "a"}, "tarif check braucht genau eine Tarifdatei und eine Gesellschaftsdatei"},
        {{"check", "a", "b", "--locale", "fr_FR"}, "unbekannte Sprache 'fr_FR'"},
        {{"check", "a", "b", "--locale"}, "--locale braucht einen Namen"},
    };
    for (const auto &[args, message] : cases) {
        auto r = tarif(args);
        EXPECT_EQ(r.exitCode, 2) << args.size();
        EXPECT_NE(r.err.find("tarif: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("Aufruf: tarif search"), std::string::npos) << "the usage follows";
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(TarifCli, AFileItCannotUseGivesOneGermanLineNamingTheFileAndExitCode1)
{
    const std::string missing = dir.file("fehlt.mti"), text = dir.file("notiz.mti"), folder = dir.file("ordner");
    testsupport::writeFile(text, "Tarife bitte bis Freitag eintragen.\n");
    std::filesystem::create_directory(folder);
    // The first 8 KiB of a table file: it starts like one, but its pages end early.
    const std::string cut = dir.file("kurz.mti");
    testsupport::writeFile(cut, testsupport::readFile(tariffs).substr(0, 8192));
    // A tariff file whose ID holds text.
    const std::string textId = dir.file("textid.mti");
    testsupport::writeFile(dir.file("textid.schema"), "field ZeitAnfang D\nfield ZeitEnde D\nfield Tarifzone S 13\n"
                                                      "field Tarif C\nfield Tag S 11\nfield ID S 11\n");
    mtitest::runOk(dir, {"create", textId, dir.file("textid.schema")});

    struct Case {
        std::string tariffFile, companyFile, message;
    };
    const std::vector<Case> cases = {
        {missing, companies, "tarif: die Tarifdatei '" + missing + "' gibt es nicht"},
        {tariffs, missing, "tarif: die Gesellschaftsdatei '" + missing + "' gibt es nicht"},
        {text, companies, "tarif: die Tarifdatei '" + text + "' ist keine Tabellendatei"},
        {tariffs, text, "tarif: die Gesellschaftsdatei '" + text + "' ist keine Tabellendatei"},
        {folder, companies, "tarif: die Tarifdatei '" + folder + "' ist ein Ordner"},
        {cut, companies, "tarif: die Tarifdatei '" + cut + "' ist beschädigt"},
        // The two files in the wrong order: the tariff file is read first.
        {companies, tariffs,
         "tarif: die Tarifdatei '" + companies +
             "' hat nicht die Felder einer Tariftabelle: es fehlen ZeitAnfang, ZeitEnde, Tarifzone, Tarif und Tag"},
        {tariffs, tariffs,
         "tarif: die Gesellschaftsdatei '" + tariffs +
             "' hat nicht die Felder einer Gesellschaftstabelle: es fehlen Firma und Netzvorwahl"},
        {textId, companies,
         "tarif: die Tarifdatei '" + textId + "' hat nicht die Felder einer Tariftabelle: ID ist keine ganze Zahl"},
    };
    const std::vector<std::vector<std::string>> commands = {
        {"search", "--time", "08:00", "--zone", "City", "--day", "WT"},
        {"search", "--time", "08:00", "--zone", "City", "--day", "WT", "--minutes", "3"},
        {"check"},
    };
    for (const Case &c : cases) {
        for (const std::vector<std::string> &command : commands) {
            std::vector<std::string> args = {command[0], c.tariffFile, c.companyFile};
            args.insert(args.end(), command.begin() + 1, command.end());
            const auto r = tarif(args);
            EXPECT_EQ(r.exitCode, 1) << c.message;
            EXPECT_EQ(r.err, c.message + "\n");
            EXPECT_EQ(r.out, "") << c.message;
        }
    }
}

TEST_F(TarifCli, ATableFileUnderAnotherNameServesWithoutAWord)
{
    const std::string copy = dir.file("tarife.bak");
    testsupport::writeFile(copy, testsupport::readFile(tariffs));
    auto r = tarif({"check", copy, companies});
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "O'Neil Tel (ID 3), City, WT: Lücke von 00:00 bis 08:00\n"
                     "O'Neil Tel (ID 3), City, WT: Lücke von 18:00 bis 24:00\n");
}

TEST_F(TarifCli, CheckWritesOneLinePerFindingAndExits1)
{
    // Alpha covers City WT; Brücke too; O'Neil has only the working day, and
    // O'Neil's and Alpha's WE zones cover the whole day.
    auto r = tarif({"check", tariffs, companies, "--locale", "de_DE"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.out, "O'Neil Tel (ID 3), City, WT: Lücke von 00:00 bis 08:00\n"
                     "O'Neil Tel (ID 3), City, WT: Lücke von 18:00 bis 24:00\n");
}

TEST_F(TarifCli, CheckWritesPricesInTheChosenLocale)
{
    const std::string bad = table(dir, "schlecht", "tarife.schema",
                                  "ZeitAnfang,ZeitEnde,Tarifzone,Tarif,Tag,ID\n"
                                  "00:00,24:00,City,0,WT,1\n"
                                  "00:00,24:00,City,0.1,WT,7\n");
    auto r = tarif({"check", bad, companies, "--locale", "en_US"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "Alpha (ID 1), City, WT: 00:00–24:00: der Tarif 0.0000 DM ist nicht positiv\n"
                     "ID 7, City, WT: 00:00–24:00: die ID 7 nennt keine Gesellschaft\n");
    r = tarif({"check", bad, companies, "--locale", "de_DE"});
    EXPECT_NE(r.out.find("der Tarif 0,0000 DM ist nicht positiv"), std::string::npos) << r.out;
}

TEST(TarifSampleData, TheShippedFilesPassTheCheck)
{
    testsupport::TempDir dir;
    const std::string companies = table(dir, "Telefon", "Telefon.schema", testsupport::readFile(kData + "Telefon.csv"));
    const std::string tariffs = table(dir, "tarife", "tarife.schema", testsupport::readFile(kData + "tarife.csv"));
    auto r = mtitest::runProgram(TARIF_PATH, dir, {"check", tariffs, companies});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "");
}

} // namespace
