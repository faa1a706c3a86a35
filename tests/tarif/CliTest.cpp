// tarif as a black box: the real executable on table files made by mti from
// CSV text with the shipped schemas, and on the shipped sample data.
#include "tariff/CallData.h"
#include "tariff/OfferList.h"
#include "tariff/CallPrice.h"
#include "tariff/TariffReader.h"
#include "framework/Convert.h"
#include "framework/FormatSettings.h"
#include "tests/mti/RunMti.h"
#include "tests/support/MachineZone.h"
#include "tests/tariff/CallLogFixture.h"
#include "tests/support/TempDir.h"
#include "tests/tariff/AreaCodes.h"
#include "text/Cp1252.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

#include <sys/stat.h>

namespace {

// The folder of the shipped schemas and sample CSV files, built from the source-folder macro. The
// trailing slash lets callers append a bare file name.
const std::string kData = std::string(QUORVEL_SOURCE_DIR) + "/data/";

// A table file name in dir made from a schema file and the CSV text.
std::string tableOf(const testsupport::TempDir &dir, const std::string &name, const std::string &schemaFile,
                    const std::string &csv)
{
    // The steps run in this order: the CSV is written beside the table under the same base name,
    // the table is created from the schema, and then the CSV is imported into it.
    const std::string file = dir.file(name + ".mti");
    testsupport::writeFile(dir.file(name + ".csv"), csv);
    mtitest::runOk(dir, {"create", file, schemaFile});
    mtitest::runOk(dir, {"import", file, dir.file(name + ".csv")});
    return file;
}

// The same from a shipped schema.
std::string table(const testsupport::TempDir &dir, const std::string &name, const std::string &schema,
                  const std::string &csv)
{
    // Because kData ends in a slash, schema is a bare file name such as tarife.schema.
    return tableOf(dir, name, kData + schema, csv);
}

// Each test gets a fresh temporary folder, made current, with a company table and a tariff table
// that SetUp builds in it.
class TarifCli : public testing::Test {
protected:
    void SetUp() override
    {
        // "Brücke, Süd" holds a comma and must come back quoted in the CSV output. "O'Neil Tel"
        // carries a single quote that must pass through unchanged.
        companies = table(dir, "Telefon", "Telefon.schema",
                          "ID,Firma,Strasse,PLZ,Stadt,Netzvorwahl,Text\n"
                          "1,Alpha,,,,01011,\n"
                          "2,\"Brücke, Süd\",,,,01022,\n"
                          "3,O'Neil Tel,,,,01033,\n");
        // Alpha (ID 1) covers the working day in three windows, Brücke (ID 2) the whole day at
        // 0.09, and O'Neil (ID 3) only 08:00–18:00. The weekend zones O'Neil and O differ only by
        // a suffix, so a zone match must be exact.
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

    // Runs the built tarif executable with the test folder as its folder and returns its exit code
    // and both output streams.
    mtitest::Result tarif(std::vector<std::string> args)
    {
        return mtitest::runProgram(TARIF_PATH, dir, args);
    }

    // Builds the search command line from the fixture's two files and the three required options.
    // more is appended last, so extra options such as --minutes follow them.
    mtitest::Result search(const std::string &time, const std::string &zone, const std::string &day,
                           std::vector<std::string> more = {})
    {
        std::vector<std::string> args = {"search", tariffs, companies, "--time", time, "--zone", zone, "--day", day};
        args.insert(args.end(), more.begin(), more.end());
        return tarif(args);
    }

    // dir is declared before inDir, so the folder exists before it becomes current and is removed
    // only after inDir has gone back to the previous folder.
    testsupport::TempDir dir;
    // The tool reads the current folder's Data/ and vexal.ini: the folder's
    // are the test's own.
    testsupport::InFolder inDir{dir.path()};
    // SetUp sets these to the full paths of the two table files.
    std::string companies, tariffs;
};

TEST_F(TarifCli, SearchListsTheLinesOfTheTimeCheapestFirstAsCsv)
{
    // At 08:00 all three companies have a line. Rows are sorted by price ascending, prices carry
    // four decimals, and each line ends in CRLF.
    auto r = search("08:00", "City", "WT");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Tarif,Netzvorwahl,Firma,ZeitAnfang,ZeitEnde,Tarifzone,Tag\r\n"
                     "0.0200,01033,O'Neil Tel,08:00,18:00,City,WT\r\n"
                     "0.0900,01022,\"Brücke, Süd\",00:00,24:00,City,WT\r\n"
                     "0.1250,01011,Alpha,08:00,18:00,City,WT\r\n");
    // The end minute is not in the window; 23:59 is in one that ends at 24:00.
    r = search("23:59", "City", "WT");
    // At 23:59 O'Neil's 08:00–18:00 line no longer applies, and Alpha's 18:00–24:00 line takes the
    // place of its daytime one.
    EXPECT_EQ(r.out, "Tarif,Netzvorwahl,Firma,ZeitAnfang,ZeitEnde,Tarifzone,Tag\r\n"
                     "0.0700,01011,Alpha,18:00,24:00,City,WT\r\n"
                     "0.0900,01022,\"Brücke, Süd\",00:00,24:00,City,WT\r\n");
    // A zone with no lines is not an error: the exit code is 0 and only the header is printed.
    r = search("12:00", "Fern", "WT");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "Tarif,Netzvorwahl,Firma,ZeitAnfang,ZeitEnde,Tarifzone,Tag\r\n") << "nothing found";
}

TEST_F(TarifCli, AQuoteInAZoneFindsExactlyItsOwnLines)
{
    // The zone O'Neil matches only its own line and not the zone O, and the quote in it does not
    // disturb the lookup.
    EXPECT_EQ(search("12:00", "O'Neil", "WE").out,
              "Tarif,Netzvorwahl,Firma,ZeitAnfang,ZeitEnde,Tarifzone,Tag\r\n"
              "0.3000,01033,O'Neil Tel,00:00,24:00,O'Neil,WE\r\n");
    // The whole text counts as a single zone name, so it matches no line instead of adding a
    // condition on Tag.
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

TEST_F(TarifCli, MinutesUnderIncrementsOfPartMinutesShowTheWindowsInMinutesAndSeconds)
{
    // Alpha bills 45/45: from 17:58:00 three increments in 08:00-18:00
    // (135 s × 0.125 = 16.875) and one from 18:00:15 (45 s × 0.07 = 3.15):
    // 20.025 / 60 = 0.33375, rounded half away from zero to 0.3338.
    std::filesystem::create_directory(dir.file("Data"));
    table(dir, "Data/takte", "takte.schema",
          "ID,Tarifzone,ErsterTakt,Folgetakt,Einwahl,Mindestpreis\n"
          "1,,45,45,0,0\n");
    // Three minutes from 17:58 cross 18:00. Brücke has no billing row and bills whole minutes, so
    // 3 × 0.09 = 0.27. Alpha's windows are shown as M:SS because its increments are not whole
    // minutes.
    auto r = search("17:58", "City", "WT", {"--minutes", "3"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Firma,Netzvorwahl,Gesamt,Zeitfenster\r\n"
                     "\"Brücke, Süd\",01022,0.2700,\"\"\r\n"
                     "Alpha,01011,0.3338,\"08:00–18:00 × 2:15, 18:00–24:00 × 0:45\"\r\n"
                     "O'Neil Tel,01033,,Lücke um 18:00\r\n");
}

TEST_F(TarifCli, MinutesReadTheBillingFileAloneSoAFaultyPrefixFileDoesNotStopThem)
{
    std::filesystem::create_directory(dir.file("Data"));
    table(dir, "Data/takte", "takte.schema",
          "ID,Tarifzone,ErsterTakt,Folgetakt,Einwahl,Mindestpreis\n"
          "1,,45,45,0,0\n");
    // This is the same result as in the previous test: Alpha is billed 45/45 from takte.mti and
    // the others by whole minutes.
    const std::string expected = "Firma,Netzvorwahl,Gesamt,Zeitfenster\r\n"
                                 "\"Brücke, Süd\",01022,0.2700,\"\"\r\n"
                                 "Alpha,01011,0.3338,\"08:00–18:00 × 2:15, 18:00–24:00 × 0:45\"\r\n"
                                 "O'Neil Tel,01033,,Lücke um 18:00\r\n";
    // Each case puts a different unusable prefix file in Data/ before running the same search.
    struct Case {
        const char *what;
        std::function<void()> make;
    } cases[] = {
        {"rows that cannot serve", [&] {
             // 0621 appears twice with two zones and 06x is not all digits, which are rows a check
             // would report.
             table(dir, "Data/vorwahlen", "vorwahlen.schema", "Vorwahl,Tarifzone\n0621,City\n0621,Regio\n06x,City\n");
         }},
        {"no table file", [&] { testsupport::writeFile(dir.file("Data/vorwahlen.mti"), "keine Tabelle\n"); }},
        {"the fields of another table", [&] {
             // This is a real table file, but it has the billing table's fields instead of those
             // of a prefix table.
             std::filesystem::copy_file(dir.file("Data/takte.mti"), dir.file("Data/vorwahlen.mti"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without the previous case's file. std::filesystem::remove on a missing
        // path returns false and does not throw.
        std::filesystem::remove(dir.file("Data/vorwahlen.mti"));
        c.make();
        auto r = search("17:58", "City", "WT", {"--minutes", "3"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // Standard error must stay empty, so the prefix file does not draw even a note during a
        // search.
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, expected);
    }
    // The billing file it does read still stops it.
    std::filesystem::remove(dir.file("Data/takte.mti"));
    testsupport::writeFile(dir.file("Data/takte.mti"), "keine Tabelle\n");
    auto r = search("17:58", "City", "WT", {"--minutes", "3"});
    // A billing file that is not a table stops the search with exit code 1, and the message names
    // its path.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("Data/takte.mti"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

TEST_F(TarifCli, ACommandLineItDoesNotUnderstandEndsWithExitCode2)
{
    // Each pair is a command line and a substring that must appear in standard error. The short
    // ones, such as "--minutes braucht", pin only the start of the message. The cases show that
    // the time needs two-digit hours from 00 to 23, so 24:00 and 8:30 are refused, and that
    // --minutes accepts 1 to 600.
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
        // Every usage error gives exit code 2, the program name as prefix, the message and then
        // the usage text, and writes nothing to standard output.
        EXPECT_EQ(r.exitCode, 2) << args.size();
        EXPECT_NE(r.err.find("tarif: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("Aufruf: tarif search"), std::string::npos) << "the usage follows";
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(TarifCli, AFileItCannotUseGivesOneGermanLineNamingTheFileAndExitCode1)
{
    // Three inputs that cannot be used: a path that does not exist, a plain text file with the
    // table suffix, and a folder.
    const std::string missing = dir.file("fehlt.mti"), text = dir.file("notiz.mti"), folder = dir.file("ordner");
    testsupport::writeFile(text, "Tarife bitte bis Freitag eintragen.\n");
    std::filesystem::create_directory(folder);
    // The first 8 KiB of a table file: it starts like one, but its pages end early.
    const std::string cut = dir.file("kurz.mti");
    // The truncated copy keeps the start of a real table, so it is reported as damaged and not as
    // no table at all.
    testsupport::writeFile(cut, testsupport::readFile(tariffs).substr(0, 8192));
    // A tariff file whose ID holds text.
    const std::string textId = dir.file("textid.mti");
    // ID is declared with the S type that the text fields use, so the table has every tariff field
    // but the wrong type for ID.
    testsupport::writeFile(dir.file("textid.schema"), "field ZeitAnfang D\nfield ZeitEnde D\nfield Tarifzone S 13\n"
                                                      "field Tarif C\nfield Tag S 11\nfield ID S 11\n");
    // The table is created but never imported: the field check fails on the schema alone, with the
    // table empty.
    mtitest::runOk(dir, {"create", textId, dir.file("textid.schema")});

    struct Case {
        std::string tariffFile, companyFile, message;
    };
    // Each message is the whole of standard error without its newline. The tariff file is checked
    // first, so each case breaks only one of the two files, or shows which file is reported when
    // both are wrong.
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
    // Every case runs under three commands, so search with and without --minutes and check must
    // report the same file error in the same words.
    const std::vector<std::vector<std::string>> commands = {
        {"search", "--time", "08:00", "--zone", "City", "--day", "WT"},
        {"search", "--time", "08:00", "--zone", "City", "--day", "WT", "--minutes", "3"},
        {"check"},
    };
    for (const Case &c : cases) {
        for (const std::vector<std::string> &command : commands) {
            // The command word comes first, then the two files, then the command's options.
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
    // A copy of the tariff table under a .bak name: the file is recognised by its content, not by
    // its suffix.
    const std::string copy = dir.file("tarife.bak");
    testsupport::writeFile(copy, testsupport::readFile(tariffs));
    // check raises no warning about the name, and its findings are the fixture's two gaps in
    // O'Neil's working day.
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
    // Two faults: Alpha's rate of 0, and a line for ID 7, which no company has.
    const std::string bad = table(dir, "schlecht", "tarife.schema",
                                  "ZeitAnfang,ZeitEnde,Tarifzone,Tarif,Tag,ID\n"
                                  "00:00,24:00,City,0,WT,1\n"
                                  "00:00,24:00,City,0.1,WT,7\n");
    // Under en_US the price is written with a decimal point and under de_DE with a comma, while
    // the wording stays German.
    auto r = tarif({"check", bad, companies, "--locale", "en_US"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "Alpha (ID 1), City, WT: 00:00–24:00: der Tarif 0.0000 DM ist nicht positiv\n"
                     "ID 7, City, WT: 00:00–24:00: die ID 7 nennt keine Gesellschaft\n");
    r = tarif({"check", bad, companies, "--locale", "de_DE"});
    EXPECT_NE(r.out.find("der Tarif 0,0000 DM ist nicht positiv"), std::string::npos) << r.out;
}

// The call fixture: four companies in zone "Fern", billed as below, with
// City and Regio lines for the numbers.
//
//   Alpha 01011  Fern WT 00-24 0.12, WE 00-24 0.06   60/1, fee 0.05 (City: 1/1, no fee)
//   Beta  01022  Fern WT 00-24 0.10, WE 00-24 0.05   300/300
//   Gamma 01033  Fern WT 00-24 0.20                  1/1, least 0.30
//   Delta 01044  Fern WT 08-18 0.15                  no row: 60/60
class TarifCall : public testing::Test {
protected:
    void SetUp() override
    {
        companies = table(dir, "Telefon", "Telefon.schema",
                          "ID,Firma,Strasse,PLZ,Stadt,Netzvorwahl,Text\n"
                          "1,Alpha,,,,01011,\n"
                          "2,Beta,,,,01022,\n"
                          "3,Gamma,,,,01033,\n"
                          "4,Delta,,,,01044,\n");
        tariffs = table(dir, "tarife", "tarife.schema",
                        "ZeitAnfang,ZeitEnde,Tarifzone,Tarif,Tag,ID\n"
                        "00:00,24:00,Fern,0.12,WT,1\n"
                        "00:00,24:00,Fern,0.06,WE,1\n"
                        "00:00,24:00,Fern,0.1,WT,2\n"
                        "00:00,24:00,Fern,0.05,WE,2\n"
                        "00:00,24:00,Fern,0.2,WT,3\n"
                        "08:00,18:00,Fern,0.15,WT,4\n"
                        "00:00,24:00,City,0.06,WT,1\n"
                        "00:00,24:00,City,0.04,WT,2\n"
                        "00:00,24:00,Regio,0.5,WT,1\n");
        // An empty Tarifzone makes a billing row apply to all zones. Alpha's City row takes
        // precedence for City, without the fee.
        takte = table(dir, "takte", "takte.schema",
                      "ID,Tarifzone,ErsterTakt,Folgetakt,Einwahl,Mindestpreis\n"
                      "1,,60,1,0.05,0\n"
                      "1,City,1,1,0,0\n"
                      "2,,300,300,0,0\n"
                      "3,,1,1,0,0.3\n");
        // Both 062 and 0621 are present so that the longest matching prefix can be tested. 017
        // leads to Mobil, where no tariff line exists.
        vorwahlen = table(dir, "vorwahlen", "vorwahlen.schema",
                          "Vorwahl,Tarifzone\n"
                          "062,Regio\n"
                          "0621,City\n"
                          "017,Mobil\n");
    }

    // With withFiles false, --takte and --vorwahlen are left out, and the tool falls back to the
    // current folder's Data/ files if there are any. The options always follow the two table
    // files.
    mtitest::Result call(std::vector<std::string> options, bool withFiles = true)
    {
        std::vector<std::string> args = {"call", tariffs, companies};
        if (withFiles)
            args.insert(args.end(), {"--takte", takte, "--vorwahlen", vorwahlen});
        args.insert(args.end(), options.begin(), options.end());
        return mtitest::runProgram(TARIF_PATH, dir, args);
    }

    mtitest::Result tarif(const std::vector<std::string> &args) { return mtitest::runProgram(TARIF_PATH, dir, args); }

    // The fixture's billing and prefix files as the current folder's.
    void makeDefaultFiles()
    {
        // copy_file fails when the target already exists, so each test may call this only once.
        std::filesystem::create_directory(dir.file("Data"));
        std::filesystem::copy_file(takte, dir.file("Data/takte.mti"));
        std::filesystem::copy_file(vorwahlen, dir.file("Data/vorwahlen.mti"));
    }

    // As in TarifCli, dir comes before inDir, so the folder outlives the change into it.
    testsupport::TempDir dir;
    testsupport::InFolder inDir{dir.path()};
    std::string companies, tariffs, takte, vorwahlen;
};

// The header of a call result. Tests append the expected company rows in their expected order.
const std::string kCallHeader = "Firma,Netzvorwahl,Wahl,Takt,Einwahl,Gesamt,Zeitfenster\r\n";

TEST_F(TarifCall, PricesEachCompanyByItsIncrementsFeeAndLeastPrice)
{
    // Wednesday 12:00 for 61 s into Fern:
    //   Alpha 60/1:    60 + 1 s × 0.12 / 60 = 0.1220, + 0.05 fee = 0.1720
    //   Delta 60/60:   120 s × 0.15 / 60                        = 0.3000
    //   Gamma 1/1:     61 s × 0.20 / 60 = 0.2033, raised to the least 0.3000
    //   Beta 300/300:  300 s × 0.10 / 60                        = 0.5000
    // Delta and Gamma tie: by name.
    const std::string expected = kCallHeader + "Alpha,01011,01011,60/1,0.0500,0.1720,\"\"\r\n"
                                               "Delta,01044,01044,60/60,0.0000,0.3000,\"\"\r\n"
                                               "Gamma,01033,01033,1/1 mind. 0.3000,0.0000,0.3000,\"\"\r\n"
                                               "Beta,01022,01022,300/300,0.0000,0.5000,\"\"\r\n";
    // A plain number of seconds and the M:SS form must give the same prices.
    for (const std::string duration : {"61", "1:01"}) {
        // The date is a working day, so the WT lines apply.
        auto r = call({"--date", "2026-12-09", "--time", "12:00", "--duration", duration, "--zone", "Fern"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "") << "the zone was given, not found";
        EXPECT_EQ(r.out, expected) << duration;
    }
}

// --number reads a number as the call dialog does: international forms are
// dialled in the national one, a call-by-call prefix typed first is taken off.
TEST_F(TarifCall, EveryTypedFormOfANumberIsDialledInTheNationalForm)
{
    // As above: 0621 555-12 (City), Wednesday 10:00, 90 s.
    const std::string city = kCallHeader + "Alpha,01011,01011062155512,1/1,0.0000,0.0900,\"\"\r\n"
                                           "Beta,01022,01022062155512,300/300,0.0000,0.2000,\"\"\r\n";
    // This note on standard error reports which prefix chose the zone.
    const std::string cityNote = "tarif: Tarifzone 'City' nach der Vorwahl 0621\n";
    const struct {
        const char *typed;
        std::string out, err;
    } cases[] = {
        {"+49 621 555-12", city, cityNote},
        {"+4962155512", city, cityNote},
        {"0049 621 55512", city, cityNote},
        {"(0621) 555 12", city, cityNote},
        {"01070 0621 555-12", city, "tarif: die Netzvorwahl 01070 vor der Rufnummer ist abgetrennt\n" + cityNote},
        {"010012062155512", city, "tarif: die Netzvorwahl 010012 vor der Rufnummer ist abgetrennt\n" + cityNote},
        // No company has lines in Mobil.
        {"+49 171 2345678", kCallHeader, "tarif: Tarifzone 'Mobil' nach der Vorwahl 017\n"},
    };
    // Every typed form, whether it has spaces, parentheses, dashes, a country prefix or a leading
    // carrier prefix, must end up as the same national digits after each company's prefix in Wahl.
    // A removed carrier prefix adds a note before the zone note.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        auto r = call({"--date", "2026-12-09", "--time", "10:00", "--duration", "1:30", "--number", c.typed});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
}

TEST_F(TarifCall, AFridayCallPastMidnightGoesOnAtWeekendPricesAndGapsComeLast)
{
    // Friday 23:59:00 for 3:00:
    //   Alpha 60/1: 60 s at WT 0.12 = 7.20, then 120 × 1 s from Saturday
    //     00:00 at WE 0.06 = 7.20; 14.40 / 60 = 0.2400, + 0.05 = 0.2900
    //   Beta 300/300: one increment from Friday 23:59 at WT 0.10 = 0.5000
    //   Delta: nothing at 23:59; Gamma: no weekend line at Saturday 00:00.
    auto r = call({"--date", "2026-12-11", "--time", "23:59:00", "--duration", "180", "--zone", "Fern"});
    // Delta's only line is 08:00–18:00, so its gap lies at the start of the call. Gamma's gap
    // falls after midnight and is printed with its date. Rows with a gap come after every priced
    // row, ordered by name.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, kCallHeader + "Alpha,01011,01011,60/1,0.0500,0.2900,\"WT 00:00–24:00 × 1:00, WE 00:00–24:00 × 2:00\"\r\n"
                                   "Beta,01022,01022,300/300,0.0000,0.5000,\"\"\r\n"
                                   "Delta,01044,01044,60/60,0.0000,,Lücke um 23:59\r\n"
                                   "Gamma,01033,01033,1/1 mind. 0.3000,0.0000,,Lücke um 00:00 am 12.12.2026\r\n");
}

// A price change on 1 July 2026 (a Wednesday), in files made by mti from a
// schema with the two date fields and CSV with dates in those columns:
//   Alpha 01011  Fern 0.12 up to 30.06., 0.06 from 01.07.; 60/60 up to
//                30.06., 1/1 from 01.07.
//   Beta  01022  Fern 0.10 on every day, 60/60
TEST_F(TarifCall, ADatedPriceChangePricesEachSideAndAcrossMidnightAtItsOwnLines)
{
    // The two validity fields are appended to copies of the shipped schemas. An empty GueltigAb or
    // GueltigBis in the CSV leaves that side open, so Beta's rows hold on every date.
    const std::string dates = "field GueltigAb D\nfield GueltigBis D\n";
    testsupport::writeFile(dir.file("tarife-dated.schema"),
                           testsupport::readFile(kData + "tarife.schema") + dates);
    testsupport::writeFile(dir.file("takte-dated.schema"), testsupport::readFile(kData + "takte.schema") + dates);
    // The fixture's table and billing paths are replaced for this test only. call() reads the
    // members, so the price lambda uses the dated files.
    tariffs = tableOf(dir, "tarife-dated", dir.file("tarife-dated.schema"),
                      "ZeitAnfang,ZeitEnde,Tarifzone,Tarif,Tag,ID,GueltigAb,GueltigBis\n"
                      "00:00,24:00,Fern,0.12,WT,1,,2026-06-30\n"
                      "00:00,24:00,Fern,0.06,WT,1,2026-07-01,\n"
                      "00:00,24:00,Fern,0.1,WT,2,,\n");
    takte = tableOf(dir, "takte-dated", dir.file("takte-dated.schema"),
                    "ID,Tarifzone,ErsterTakt,Folgetakt,Einwahl,Mindestpreis,GueltigAb,GueltigBis\n"
                    "1,,60,60,0,0,,2026-06-30\n"
                    "1,,1,1,0,0,2026-07-01,\n"
                    "2,,60,60,0,0,,\n");
    auto price = [&](const std::string &date, const std::string &time, const std::string &seconds) {
        auto r = call({"--date", date, "--time", time, "--duration", seconds, "--zone", "Fern"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r.out;
    };
    // Tuesday 30 June 12:00, 90 s: Alpha 2 min × 0.12 = 0.24, Beta 0.20.
    EXPECT_EQ(price("2026-06-30", "12:00", "90"), kCallHeader + "Beta,01022,01022,60/60,0.0000,0.2000,\"\"\r\n"
                                                                "Alpha,01011,01011,60/60,0.0000,0.2400,\"\"\r\n");
    // Wednesday 1 July 12:00, 90 s: Alpha 90 s × 0.06 / 60 = 0.09 (1/1).
    EXPECT_EQ(price("2026-07-01", "12:00", "90"), kCallHeader + "Alpha,01011,01011,1/1,0.0000,0.0900,\"\"\r\n"
                                                                "Beta,01022,01022,60/60,0.0000,0.2000,\"\"\r\n");
    // 30 June 23:59, 3 min, billed 60/60 as on its start day: Alpha 1 min at
    // 0.12 and from midnight 2 min at 0.06 = 0.24; Beta 0.30.
    EXPECT_EQ(price("2026-06-30", "23:59", "180"), kCallHeader + "Alpha,01011,01011,60/60,0.0000,0.2400,\"\"\r\n"
                                                                 "Beta,01022,01022,60/60,0.0000,0.3000,\"\"\r\n");

    // The search of a date finds the lines valid on it.
    auto search = [&](const std::string &date) {
        auto r = tarif({"search", tariffs, companies, "--time", "12:00", "--zone", "Fern", "--day", "WT", "--date", date});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r.out;
    };
    const std::string header = "Tarif,Netzvorwahl,Firma,ZeitAnfang,ZeitEnde,Tarifzone,Tag\r\n";
    EXPECT_EQ(search("2026-06-30"), header + "0.1000,01022,Beta,00:00,24:00,Fern,WT\r\n"
                                             "0.1200,01011,Alpha,00:00,24:00,Fern,WT\r\n");
    EXPECT_EQ(search("2026-07-01"), header + "0.0600,01011,Alpha,00:00,24:00,Fern,WT\r\n"
                                             "0.1000,01022,Beta,00:00,24:00,Fern,WT\r\n");
    // A date that does not exist in the calendar is a usage error with exit code 2, even for
    // search.
    EXPECT_EQ(tarif({"search", tariffs, companies, "--time", "12:00", "--zone", "Fern", "--day", "WT", "--date",
                     "2026-02-30"})
                  .exitCode,
              2);
}

TEST_F(TarifCall, TheLongestPrefixOfTheNumberChoosesTheZoneAndTheNumberIsDialledAfterThePrefix)
{
    // 0621 555-12: 0621 (City) and not 062 (Regio).  Wednesday 10:00, 90 s:
    //   Alpha's City row 1/1 without fee: 90 × 0.06 / 60 = 0.0900
    //   Beta 300/300: 300 × 0.04 / 60 = 0.2000
    const std::string expected = kCallHeader + "Alpha,01011,01011062155512,1/1,0.0000,0.0900,\"\"\r\n"
                                               "Beta,01022,01022062155512,300/300,0.0000,0.2000,\"\"\r\n";
    // The date, time and duration shared by every call here. withNumber puts them in front of the
    // number options.
    const std::vector<std::string> when = {"--date", "2026-12-09", "--time", "10:00", "--duration", "1:30"};
    auto withNumber = [&](std::vector<std::string> more) {
        more.insert(more.begin(), when.begin(), when.end());
        return call(more);
    };
    // The note on standard error names the chosen zone and the prefix that chose it.
    auto r = withNumber({"--number", "0621 555-12"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.err, "tarif: Tarifzone 'City' nach der Vorwahl 0621\n");

    // A local number: the own area code of --ortsnetz goes before it.
    r = withNumber({"--number", "55512", "--ortsnetz", "0621"});
    // The local number 55512 behind 0621 gives the same digits, zone and note as the full number.
    EXPECT_EQ(r.out, expected) << r.err;
    EXPECT_EQ(r.err, "tarif: Tarifzone 'City' nach der Vorwahl 0621\n");

    // ... or the one in the current folder's vexal.ini, unless --ortsnetz is given.
    testsupport::writeFile(dir.file("vexal.ini"), "[Tag]\n0=WE\n1=WT\n\n[Anschluss]\nOrtsnetz=0621\n");
    r = withNumber({"--number", "55512"});
    EXPECT_EQ(r.out, expected) << r.err;
    // --ortsnetz 0170 takes precedence over the ini file's 0621, so 55512 becomes a number
    // starting 017, in Mobil.
    r = withNumber({"--number", "55512", "--ortsnetz", "0170"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, kCallHeader) << "no company has lines in Mobil";
    EXPECT_EQ(r.err, "tarif: Tarifzone 'Mobil' nach der Vorwahl 017\n");

    // A zone given wins over the number's; the number is still dialled.
    r = withNumber({"--number", "0621 555-12", "--zone", "Regio"});
    // With --zone Regio only Alpha has a line, and its all-zones billing row 60/1 with fee
    // applies: 90 s × 0.5 / 60 = 0.75, plus 0.05 makes 0.80. There is no note because the number
    // did not choose the zone.
    EXPECT_EQ(r.out, kCallHeader + "Alpha,01011,01011062155512,60/1,0.0500,0.8000,\"\"\r\n") << r.err;
    EXPECT_EQ(r.err, "");
}

TEST_F(TarifCall, AnOwnAreaCodeInVexalIniCountsOnlyWhenOrtsnetzWouldTakeIt)
{
    // 55512 after 0621 is City; Alpha's City row 1/1: 90 × 0.06 / 60.  An
    // area code that --ortsnetz refuses is no area code in vexal.ini either.
    const std::string city = kCallHeader + "Alpha,01011,01011062155512,1/1,0.0000,0.0900,\"\"\r\n"
                                           "Beta,01022,01022062155512,300/300,0.0000,0.2000,\"\"\r\n";
    const std::vector<std::string> when = {"--date", "2026-12-09", "--time", "10:00", "--duration", "90",
                                           "--number", "55512"};
    // A non-empty Taken string marks an entry that --ortsnetz accepts.
    for (const areacodetest::TAreaCode &c : areacodetest::kAreaCodes) {
        SCOPED_TRACE(c.Code);
        const bool taken = *c.Taken != '\0';
        std::vector<std::string> given = when;
        given.insert(given.end(), {"--ortsnetz", c.Code});
        auto r = call(given);
        // For an accepted code only exit code 2 is ruled out, because whether the call is priced
        // depends on the zone the code leads to.
        if (taken)
            EXPECT_NE(r.exitCode, 2) << r.err;
        else
            EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
                      std::string("tarif: --ortsnetz braucht eine Vorwahl aus Ziffern, die mit 0 und einer Ziffer von "
                                  "1 bis 9 beginnt, nicht '") + c.Code + "'");

        // The same code, written into the ini file instead of given as an option.
        testsupport::writeFile(dir.file("vexal.ini"), std::string("[Anschluss]\nOrtsnetz=") + c.Code + "\n");
        auto fromIni = call(when);
        // An accepted code must behave exactly as it does with --ortsnetz. A refused one counts as
        // no own area code at all, which gives the file error for a local number.
        if (taken) {
            // The same call as with --ortsnetz, priced or not.
            EXPECT_EQ(fromIni.exitCode, r.exitCode);
            EXPECT_EQ(fromIni.out, r.out);
            EXPECT_EQ(fromIni.err, r.err);
        } else {
            EXPECT_EQ(fromIni.exitCode, 1);
            EXPECT_EQ(fromIni.out, "");
            EXPECT_EQ(fromIni.err, "tarif: die Rufnummer '55512' beginnt nicht mit 0 und kein Ortsnetz ist bekannt: "
                                   "--ortsnetz VORWAHL angeben oder Ortsnetz im Abschnitt [Anschluss] der vexal.ini "
                                   "eintragen\n");
        }
    }
    // The one area code of the table that puts 55512 into City.
    testsupport::writeFile(dir.file("vexal.ini"), "[Anschluss]\nOrtsnetz=0621\n");
    EXPECT_EQ(call(when).out, city);
}

TEST_F(TarifCall, WithoutGivenFilesItTakesThoseOfTheCurrentFolder)
{
    const std::vector<std::string> options = {"--date", "2026-12-09", "--time", "10:00", "--duration", "90",
                                              "--number", "0621 555-12"};
    // With withFiles false and no Data/ folder yet, neither a billing file nor a prefix file is
    // available.
    auto r = call(options, false);
    EXPECT_EQ(r.exitCode, 1) << "no prefix file, no zone";
    EXPECT_EQ(r.err, "tarif: ohne Vorwahldatei (Data/vorwahlen.mti oder --vorwahlen) hat die Rufnummer "
                     "'0621 555-12' keine Tarifzone; die Zone mit --zone angeben\n");
    EXPECT_EQ(r.out, "");
    // Without a billing file every company bills 60/60: Alpha 120 × 0.06 / 60.
    r = call({"--date", "2026-12-09", "--time", "10:00", "--duration", "90", "--zone", "City"}, false);
    // Beta bills 120 × 0.04 / 60 = 0.08, cheaper than Alpha's 0.12, so Beta comes first.
    EXPECT_EQ(r.out, kCallHeader + "Beta,01022,01022,60/60,0.0000,0.0800,\"\"\r\n"
                                   "Alpha,01011,01011,60/60,0.0000,0.1200,\"\"\r\n")
        << r.err;

    // Data/takte.mti and Data/vorwahlen.mti now exist, so the same call prices as it does with the
    // files given explicitly.
    makeDefaultFiles();
    r = call(options, false);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, kCallHeader + "Alpha,01011,01011062155512,1/1,0.0000,0.0900,\"\"\r\n"
                                   "Beta,01022,01022062155512,300/300,0.0000,0.2000,\"\"\r\n");
}

TEST_F(TarifCall, WhatItCannotPriceEndsWithOneGermanLineAndNothingOnStandardOutput)
{
    const std::string missing = dir.file("fehlt.mti");
    const std::vector<std::string> when = {"--date", "2026-12-09", "--time", "10:00", "--duration", "90"};
    // Two rows for company 1, both with an empty zone, would each apply to every zone, so the
    // table is refused.
    const std::string faulty = table(dir, "faulty", "takte.schema", "ID,Tarifzone,ErsterTakt,Folgetakt,Einwahl,Mindestpreis\n"
                                                                    "1,,60,60,0,0\n"
                                                                    "1,,1,1,0,0\n");
    struct Case {
        std::vector<std::string> args;
        bool withFiles;
        std::string message;
    };
    // Each case adds its options to the shared date, time and duration. withFiles false keeps the
    // fixture's --takte and --vorwahlen from standing in for the file under test.
    const std::vector<Case> cases = {
        {{"--number", "0301234"}, true,
         "tarif: keine Vorwahl in '" + vorwahlen + "' passt zur Rufnummer '0301234'; die Zone mit --zone angeben"},
        {{"--number", "55512"}, true,
         "tarif: die Rufnummer '55512' beginnt nicht mit 0 und kein Ortsnetz ist bekannt: --ortsnetz VORWAHL "
         "angeben oder Ortsnetz im Abschnitt [Anschluss] der vexal.ini eintragen"},
        {{"--zone", "Fern", "--takte", missing}, false, "tarif: die Abrechnungsdatei '" + missing + "' gibt es nicht"},
        {{"--zone", "Fern", "--vorwahlen", missing}, false, "tarif: die Vorwahldatei '" + missing + "' gibt es nicht"},
        {{"--zone", "Fern", "--takte", tariffs}, false,
         "tarif: die Abrechnungsdatei '" + tariffs +
             "' hat nicht die Felder einer Abrechnungstabelle: es fehlen ErsterTakt, Folgetakt, Einwahl und "
             "Mindestpreis"},
        // Rows that cannot both be meant price nothing.
        {{"--zone", "Fern", "--takte", faulty}, false,
         "tarif: Die Abrechnungstabelle „" + faulty + "“: Gesellschaft 1, alle Zonen: steht zweimal in der Tabelle."},
    };
    for (const Case &c : cases) {
        std::vector<std::string> args = when;
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = call(args, c.withFiles);
        EXPECT_EQ(r.exitCode, 1) << c.message;
        EXPECT_EQ(r.err, c.message + "\n");
        EXPECT_EQ(r.out, "") << c.message;
    }
}

// The tool prices by the wall clock of the call's time zone (Europe/Berlin,
// or vexal.ini's "Zeitzone"), whatever zone the machine is set to, and
// refuses a start the clock skips.  Alpha in zone "Nacht": 0,01 a minute
// before 03:00, 0,10 from then on; no billing file: 60/60.
TEST_F(TarifCall, ACallAcrossTheClockChangeIsPricedAsTheWallClockShows)
{
    // The table has only weekend lines, because the clock-change days used below are Sundays.
    const std::string night = table(dir, "nacht", "tarife.schema",
                                    "ZeitAnfang,ZeitEnde,Tarifzone,Tarif,Tag,ID\n"
                                    "00:00,03:00,Nacht,0.01,WE,1\n"
                                    "03:00,24:00,Nacht,0.1,WE,1\n");
    // There is no billing file, so 60/60 applies, and a zone is given, so no prefix file is
    // needed.
    const auto nightCall = [&](const char *date, const char *time, const char *seconds) {
        return mtitest::runProgram(TARIF_PATH, dir,
                                   {"call", night, companies, "--date", date, "--time", time, "--duration", seconds,
                                    "--zone", "Nacht"});
    };
    const std::string header = kCallHeader;
    // Every machine time zone in kMachineZones must give the same prices. MachineZone sets TZ back
    // at the end of each pass.
    for (const char *machine : testsupport::kMachineZones) {
        SCOPED_TRACE(std::string("machine in ") + machine);
        const testsupport::MachineZone machineZone(machine);
        // Each pass starts without an ini file, because the previous pass left one naming another
        // zone.
        std::filesystem::remove(dir.file("vexal.ini"));
        // Sunday 31 March 2024 from 01:30 for two hours: the clock shows
        // 01:30-02:00 (30 × 0,01) and 03:00-04:30 (90 × 0,10): 9,30.
        auto r = nightCall("2024-03-31", "01:30", "7200");
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, header + "Alpha,01011,01011,60/60,0.0000,9.3000,"
                                  "\"00:00–03:00 × 30:00, 03:00–24:00 × 90:00\"\r\n");
        // Sunday 27 October 2024 from 02:30 (the earlier one) for an hour:
        // 02:30-03:00 and 02:00-02:30 again, 60 × 0,01.
        r = nightCall("2024-10-27", "02:30", "3600");
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, header + "Alpha,01011,01011,60/60,0.0000,0.6000,\"\"\r\n");
        // 02:30 is skipped in spring.
        r = nightCall("2024-03-31", "02:30", "60");
        // A start time inside the skipped hour is refused with exit code 1, not with the usage
        // code 2.
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, "tarif: Die Uhrzeit 02:30 gibt es am 31.03.2024 nicht: die Uhr springt von 02:00 auf "
                         "03:00.\n");
        EXPECT_EQ(r.out, "");

        // vexal.ini names New York: its clock jumps on Sunday 10 March 2024
        // at 02:00, so the same call there costs 9,30.
        testsupport::writeFile(dir.file("vexal.ini"), "[Anschluss]\nZeitzone = America/New_York\n");
        r = nightCall("2024-03-10", "01:30", "7200");
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find(",9.3000,"), std::string::npos) << r.out;
        // An unknown zone name in the ini file stops the call with exit code 1 and writes nothing
        // to standard output.
        testsupport::writeFile(dir.file("vexal.ini"), "[Anschluss]\nZeitzone=Europe/Nirgendwo\n");
        r = nightCall("2024-03-10", "01:30", "7200");
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, "tarif: Die Zeitzone „Europe/Nirgendwo“ ist unbekannt: in vexal.ini, Abschnitt [Anschluss], "
                         "gehört zu „Zeitzone“ ein Name wie „Europe/Berlin“.\n");
        EXPECT_EQ(r.out, "");
    }
    std::filesystem::remove(dir.file("vexal.ini"));
}

TEST_F(TarifCall, BadOptionValuesAreUsageErrors)
{
    // Each case replaces or adds one option in an otherwise valid call. The messages set the
    // bounds at 1 s to 36000 s, with M:SS up to 600 minutes and two-digit seconds below 60.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--duration", "0"}, "--duration braucht eine Dauer von 1 Sekunde bis 10 Stunden, in Sekunden (90) oder "
                              "als M:SS (1:30), nicht '0'"},
        {{"--duration", "36001"}, "--duration braucht eine Dauer von 1 Sekunde bis 10 Stunden, in Sekunden (90) "
                                  "oder als M:SS (1:30), nicht '36001'"},
        {{"--duration", "600:01"}, "--duration braucht eine Dauer von 1 Sekunde bis 10 Stunden, in Sekunden (90) "
                                   "oder als M:SS (1:30), nicht '600:01'"},
        {{"--duration", "1:60"}, "--duration braucht eine Dauer von 1 Sekunde bis 10 Stunden, in Sekunden (90) "
                                 "oder als M:SS (1:30), nicht '1:60'"},
        {{"--duration", "1:5"}, "--duration braucht eine Dauer von 1 Sekunde bis 10 Stunden, in Sekunden (90) "
                                "oder als M:SS (1:30), nicht '1:5'"},
        {{"--duration", "-5"}, "--duration braucht eine Dauer von 1 Sekunde bis 10 Stunden, in Sekunden (90) "
                               "oder als M:SS (1:30), nicht '-5'"},
        {{"--date", "2026-02-29"}, "--date braucht ein Datum JJJJ-MM-TT, nicht '2026-02-29'"},
        {{"--date", "9.12.2026"}, "--date braucht ein Datum JJJJ-MM-TT, nicht '9.12.2026'"},
        {{"--time", "24:00"}, "--time braucht eine Uhrzeit HH:MM oder HH:MM:SS von 00:00 bis 23:59:59, nicht '24:00'"},
        {{"--time", "12:00:60"},
         "--time braucht eine Uhrzeit HH:MM oder HH:MM:SS von 00:00 bis 23:59:59, nicht '12:00:60'"},
        {{"--number", "0621 +1"},
         "--number braucht eine Rufnummer aus Ziffern (ein + am Anfang, Leerzeichen, /, - und Klammern dürfen darin "
         "stehen), nicht '0621 +1'"},
        {{"--number", "0621 1a"},
         "--number braucht eine Rufnummer aus Ziffern (ein + am Anfang, Leerzeichen, /, - und Klammern dürfen darin "
         "stehen), nicht '0621 1a'"},
        {{"--ortsnetz", "621"},
         "--ortsnetz braucht eine Vorwahl aus Ziffern, die mit 0 und einer Ziffer von 1 bis 9 beginnt, nicht '621'"},
    };
    for (const auto &[change, message] : cases) {
        // A map keyed by option name lets a case override a default. It also orders the options by
        // name, an order the tool has to accept.
        std::map<std::string, std::string> options = {{"--date", "2026-12-09"}, {"--time", "10:00"},
                                                      {"--duration", "90"}, {"--zone", "Fern"}};
        // change holds name-value pairs, so i steps by two.
        for (size_t i = 0; i < change.size(); i += 2)
            options[change[i]] = change[i + 1];
        std::vector<std::string> args;
        for (const auto &[name, value] : options)
            args.insert(args.end(), {name, value});
        auto r = call(args);
        EXPECT_EQ(r.exitCode, 2) << message;
        // Only the first line of standard error is compared, because the usage text follows it.
        EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), "tarif: " + message + "\n");
        EXPECT_NE(r.err.find("Aufruf: tarif search"), std::string::npos) << "the usage follows";
        EXPECT_EQ(r.out, "") << message;
    }
    // The call has no --zone and no --number, so neither way of choosing the zone is given.
    auto r = call({"--date", "2026-12-09", "--time", "10:00", "--duration", "90"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("tarif call braucht --date, --time, --duration und --zone oder --number"), std::string::npos);
    // The bounds themselves are calls.
    for (const std::string duration : {"1", "600:00", "36000"}) {
        // 1 s, 600:00 and 36000 s are the smallest and largest durations accepted, and each must
        // be priced.
        r = call({"--date", "2026-12-09", "--time", "00:00:01", "--duration", duration, "--zone", "Fern"});
        EXPECT_EQ(r.exitCode, 0) << duration << r.err;
    }
}

TEST_F(TarifCall, SearchMinutesBillsByTheCurrentFoldersRules)
{
    // One minute from 12:00, Fern, WT.  Without billing files each started
    // minute: Beta 0.10, Alpha 0.12, Delta 0.15, Gamma 0.20.
    std::vector<std::string> args = {"search", tariffs, companies, "--time", "12:00", "--zone", "Fern", "--day", "WT",
                                     "--minutes", "1"};
    // search takes no --takte, so only Data/ under the current folder counts, and it does not
    // exist yet.
    auto r = mtitest::runProgram(TARIF_PATH, dir, args);
    EXPECT_EQ(r.out, "Firma,Netzvorwahl,Gesamt,Zeitfenster\r\n"
                     "Beta,01022,0.1000,\"\"\r\n"
                     "Alpha,01011,0.1200,\"\"\r\n"
                     "Delta,01044,0.1500,\"\"\r\n"
                     "Gamma,01033,0.2000,\"\"\r\n")
        << r.err;
    // With them: Alpha 0.12 + 0.05 fee, Gamma raised to 0.30, Beta 300 s.
    makeDefaultFiles();
    r = mtitest::runProgram(TARIF_PATH, dir, args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Beta's 300/300 bills five minutes, 5 × 0.10 = 0.50, while Delta has no billing row and stays
    // at 0.15.
    EXPECT_EQ(r.out, "Firma,Netzvorwahl,Gesamt,Zeitfenster\r\n"
                     "Delta,01044,0.1500,\"\"\r\n"
                     "Alpha,01011,0.1700,\"\"\r\n"
                     "Gamma,01033,0.3000,\"\"\r\n"
                     "Beta,01022,0.5000,\"\"\r\n");
}

TEST_F(TarifCall, CheckReportsBillingAndPrefixRowsThatCannotServe)
{
    const std::string tariffFindings = "Delta (ID 4), Fern, WT: Lücke von 00:00 bis 08:00\n"
                                       "Delta (ID 4), Fern, WT: Lücke von 18:00 bis 24:00\n";
    // Without Data/ files only the tariff findings appear: Delta's gaps outside 08:00–18:00.
    auto r = tarif({"check", tariffs, companies});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, tariffFindings) << "no billing or prefix file to check";

    // The current folder's files: no line is in Mobil, where 017 leads.
    makeDefaultFiles();
    r = tarif({"check", tariffs, companies});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    // Findings from the prefix file follow those from the tariff file and name the file by its
    // relative Data/ path.
    EXPECT_EQ(r.out, tariffFindings + "Data/vorwahlen.mti: Vorwahl „017“: keine Tarifzeile hat die Tarifzone „Mobil“.\n");

    // Rows the shipped schemas would refuse, stored under a schema without
    // their bounds: they are reported, not refused.
    testsupport::writeFile(dir.file("lose.schema"), "field ID I\nfield Tarifzone S 13\nfield ErsterTakt I\n"
                                                    "field Folgetakt I\nfield Einwahl C\nfield Mindestpreis C\n");
    // The rows are a valid one, a first increment of 0, an ID without a company, and a zone in
    // which company 2 has no line. The last is Alpha's Regio row, which matches a tariff line and
    // draws no finding.
    const std::string rules = tableOf(dir, "lose", dir.file("lose.schema"),
                                      "ID,Tarifzone,ErsterTakt,Folgetakt,Einwahl,Mindestpreis\n"
                                      "1,,60,1,0.05,0\n"
                                      "3,,0,60,0,0\n"
                                      "7,,60,60,0,0\n"
                                      "2,Mond,60,60,0,0\n"
                                      "1,Regio,60,60,0,0\n");
    // 0621 is valid, 06x1 is not all digits, and 089 names a zone that no tariff line has.
    const std::string prefixes = table(dir, "wahl", "vorwahlen.schema",
                                       "Vorwahl,Tarifzone\n"
                                       "0621,City\n"
                                       "06x1,City\n"
                                       "089,Mars\n");
    // Given files replace the Data/ ones. Findings keep the order of the rows, with billing
    // findings before prefix findings.
    r = tarif({"check", tariffs, companies, "--takte", rules, "--vorwahlen", prefixes});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, tariffFindings + rules + ": Gesellschaft 3, alle Zonen: der erste Takt (0 s) ist kürzer als eine Sekunde.\n" +
                         rules + ": Gesellschaft 7, alle Zonen: die ID 7 nennt keine Gesellschaft.\n" +
                         rules + ": Gesellschaft 2, Zone „Mond“: die Gesellschaft hat keine Tarifzeile in dieser Zone.\n" +
                         prefixes + ": Vorwahl „06x1“: eine Vorwahl besteht nur aus Ziffern.\n" +
                         prefixes + ": Vorwahl „089“: keine Tarifzeile hat die Tarifzone „Mars“.\n");

    // A given file that is not there is an error, not a pass.
    r = tarif({"check", tariffs, companies, "--takte", dir.file("fehlt.mti")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "tarif: die Abrechnungsdatei '" + dir.file("fehlt.mti") + "' gibt es nicht\n");
    EXPECT_EQ(r.out, "");
}

// The fields of one CSV line (quoted fields may hold commas and doubled
// quotes).
std::vector<std::string> csvFields(const std::string &line)
{
    // Starts with one empty field, so a line without commas, or an empty line, yields exactly one
    // field.
    std::vector<std::string> fields(1);
    bool quoted = false;
    // The quote marks themselves are dropped and commas inside them are kept. A carriage return is
    // dropped wherever it appears, because the tool ends its lines with CRLF.
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // Inside quotes a doubled quote stands for one quote character, and ++i skips its second
        // half.
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"')
            fields.back() += line[++i];
        else if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            fields.emplace_back();
        else if (c != '\r')
            fields.back() += c;
    }
    return fields;
}

// The call's dialog (its list, offerlist) and the tool price the same call on
// the same files alike, field by field: company, prefix, what to dial, the
// billing, the total and the windows or the gap, each in its own format.
TEST_F(TarifCall, TheDialogsListAndTheToolAgreeFieldByField)
{
    // The dialog formats with the German settings, with comma decimals, which the comparisons
    // below convert to.
    FormatSettings = TFormatSettings::German();
    std::filesystem::create_directory(dir.file("Data"));
    // The reader opens fixed relative Data/ paths, so the fixture's tables are copied there.
    // makeDefaultFiles then adds the billing and prefix files.
    std::filesystem::copy_file(tariffs, dir.file("Data/tarife.mti"));
    std::filesystem::copy_file(companies, dir.file("Data/Telefon.mti"));
    makeDefaultFiles();
    searchrules::TTariffReader reader(nullptr, "Data/tarife.mti", "Data/Telefon.mti");
    // The list fetches lines through the reader for each zone and day. It gets 0621 as its own
    // area code, matching --ortsnetz below.
    offerlist::TOfferList list([&](const std::string &zone, const std::string &day) { return reader.Lines(zone, day); },
                             calldata::ReadCallData(), "0621");
    struct Case {
        const char *date, *time;
        int seconds;
        const char *number; // or the zone, when it starts with none of the digits
    } cases[] = {
        {"2026-12-09", "12:00:00", 61, "0622 123"}, // Wednesday, by the shorter prefix, a fee
        {"2026-12-09", "12:00:00", 61, "Fern"},     // a least price, a tie, no number
        {"2026-12-11", "23:59:00", 180, "0621 99"}, // Friday into Saturday, a gap
        {"2026-12-09", "17:58:30", 150, "4711"},    // a local number
        {"9999-12-31", "23:30:00", 3600, "Fern"},   // into the year 10000, a gap on its New Year
    };
    int fees = 0, least = 0, gaps = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.date) + " " + c.time + " " + c.number);
        const bool isNumber = std::isdigit(static_cast<unsigned char>(c.number[0]));
        // With withFiles false, the tool uses the Data/ files of the current folder, the same ones
        // the dialog reads.
        auto r = call({"--date", c.date, "--time", c.time, "--duration", std::to_string(c.seconds),
                       isNumber ? "--number" : "--zone", c.number, "--ortsnetz", "0621"},
                      false);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::vector<std::vector<std::string>> tool;
        std::istringstream lines(r.out);
        // getline strips each newline, and csvFields drops the carriage return.
        for (std::string line; std::getline(lines, line);)
            tool.push_back(csvFields(line));
        ASSERT_FALSE(tool.empty());
        tool.erase(tool.begin()); // the header
        ASSERT_FALSE(tool.empty()) << "offers to compare";
        for (const std::vector<std::string> &offer : tool) {
            // Adding a bool to an int counts one for each matching row. The sums are checked after
            // the loop.
            fees += offer.size() > 4 && offer[4] != "0.0000";
            least += offer.size() > 3 && offer[3].find("mind.") != std::string::npos;
            // rfind starting at position 0 tests whether the field begins with the gap text.
            gaps += offer.size() > 6 && offer[6].rfind("L\xC3\xBC" "cke", 0) == 0;
        }

        callprice::TCall priced;
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
        ASSERT_EQ(std::sscanf(c.date, "%d-%d-%d", &year, &month, &day), 3);
        ASSERT_EQ(std::sscanf(c.time, "%d:%d:%d", &hour, &minute, &second), 3);
        // Start is a day number plus the time of day as a fraction of 86400 seconds, so 12:00:00
        // adds 0.5.
        priced.Start = EncodeDate(year, month, day) + (hour * 3600 + minute * 60 + second) / 86400.0;
        priced.Seconds = c.seconds;
        // For a number the zone comes from the dialog's own lookup, which is dereferenced, so
        // every number case has to be one the prefix table places in a zone.
        priced.Tarifzone = isNumber ? *list.ZoneOf(c.number).Tarifzone : c.number;
        // The dialog gets the number only when the case has one, just as the tool gets --number
        // only then.
        const offerlist::TRows dialog = list.Rows(priced, isNumber ? c.number : "");

        // Both sides must hold the same rows in the same order, because they are compared position
        // by position.
        ASSERT_EQ(dialog.size(), tool.size());
        for (size_t i = 0; i < dialog.size(); ++i) {
            SCOPED_TRACE(tool[i][0]);
            const std::vector<std::string> &d = dialog[i], &t = tool[i];
            // The dialog has six fields, with the fee and the least price inside its Takt text.
            // The tool has seven, with Einwahl as a separate field.
            ASSERT_EQ(d.size(), 6u);
            ASSERT_EQ(t.size(), 7u);
            // The dialog holds Windows-1252 text, so names and windows are converted before they
            // are compared.
            EXPECT_EQ(cp1252::toUtf8(d[0]), t[0]);  // Firma
            EXPECT_EQ(d[1], t[1]);                  // Netzvorwahl
            EXPECT_EQ(d[2], t[2]);                  // Wahl
            // Takt: the increments lead both; the fee and the least price
            // are the dialog's words for the tool's amounts.
            EXPECT_EQ(d[3].substr(0, d[3].find_first_of(" ,")), t[3].substr(0, t[3].find(' ')));
            EXPECT_EQ(d[3].find("mind.") != std::string::npos, t[3].find("mind.") != std::string::npos);
            std::string fee = t[4];
            std::replace(fee.begin(), fee.end(), '.', ',');
            // The fee appears in the dialog, written with a comma, exactly when the tool's Einwahl
            // is not zero.
            EXPECT_EQ(d[3].find("+ " + fee + " DM Einwahl") != std::string::npos, t[4] != "0.0000") << d[3];
            // Gesamt: "0,1720 DM" in the dialog, "0.1720" in the tool.
            std::string total = t[5];
            std::replace(total.begin(), total.end(), '.', ',');
            // A gap leaves the tool's total empty, and then the dialog's total must be empty as
            // well.
            EXPECT_EQ(d[4], total.empty() ? "" : total + " DM");
            EXPECT_EQ(cp1252::toUtf8(d[5]), t[6]); // Zeitfenster or the gap
        }
    }
    // The cases reach what differs in format between the two.
    EXPECT_GT(fees, 0);
    EXPECT_GT(least, 0);
    EXPECT_GT(gaps, 0);
}

TEST(TarifSampleData, TheShippedFilesPassTheCheck)
{
    testsupport::TempDir dir;
    // All four shipped CSV files are turned into tables with their shipped schemas, and check must
    // find nothing in them.
    const std::string companies = table(dir, "Telefon", "Telefon.schema", testsupport::readFile(kData + "Telefon.csv"));
    const std::string tariffs = table(dir, "tarife", "tarife.schema", testsupport::readFile(kData + "tarife.csv"));
    const std::string takte = table(dir, "takte", "takte.schema", testsupport::readFile(kData + "takte.csv"));
    const std::string vorwahlen =
        table(dir, "vorwahlen", "vorwahlen.schema", testsupport::readFile(kData + "vorwahlen.csv"));
    auto r = mtitest::runProgram(TARIF_PATH, dir,
                                 {"check", tariffs, companies, "--takte", takte, "--vorwahlen", vorwahlen});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "");
}

// ---- tarif log: the person's own calls --------------------------------------

// The hand-worked world of tests/tariff/CallLogFixture.h and its router
// export; the figures are worked out in tests/tariff/CallLogReportTest.cpp.
class TarifLog : public testing::Test {
protected:
    void SetUp() override
    {
        // SetUp runs after the members are constructed, so the test folder is already current
        // here.
        calllogtest::makeTariffWorld();
        // Two router exports: the current one and an older one that overlaps it.
        testsupport::writeFile(dir.file("anrufe.csv"), calllogtest::routerExport());
        testsupport::writeFile(dir.file("alt.csv"), calllogtest::olderRouterExport());
    }

    mtitest::Result tarif(std::vector<std::string> args) { return mtitest::runProgram(TARIF_PATH, dir, args); }

    testsupport::TempDir dir;
    testsupport::InFolder inDir{dir.path()};
};

// The one refused line of anrufe.csv, with its file name and line number, expected before the
// other messages on standard error.
const char kRefusedLine[] = "tarif: anrufe.csv, Zeile 12: Datum „31.02.25 10:00“ gibt es nicht\n";
// The note expected on standard error whenever prices rest on rounded whole-minute durations.
const char kWholeMinutes[] = "tarif: die Dauern sind zum Teil ganze, aufgerundete Minuten: für Gesellschaften, die "
                             "sekundengenau abrechnen, sind die Summen Obergrenzen\n";

TEST_F(TarifLog, ImportKeepsEachCallOnceAcrossOverlappingListsInAFileForItsOwner)
{
    // Import writes nothing to standard output; its counts and refused lines go to standard error.
    auto r = tarif({"log", "import", "anrufe.csv"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string(kRefusedLine) + "anrufe.csv: 14 neu, 0 schon vorhanden, 1 nicht lesbar\n");
    struct stat st {};
    ASSERT_EQ(::stat("Data/anrufe.mti", &st), 0);
    // The call log is created readable and writable by its owner only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Again, and the older list that overlaps it (two calls the same, one new).
    r = tarif({"log", "import", "anrufe.csv", "alt.csv", "--format", "fritzbox"});
    // Importing again finds all 14 calls already present, and the older list adds one, so 14 + 1 =
    // 15 records.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, std::string(kRefusedLine) +
                         "anrufe.csv: 0 neu, 14 schon vorhanden, 1 nicht lesbar\n"
                         "alt.csv: 1 neu, 2 schon vorhanden, 0 nicht lesbar\n");
    EXPECT_EQ(mtitest::recordCount(dir, "Data/anrufe.mti"), 15);
    const std::string stored = mtitest::runOk(dir, {"export", "Data/anrufe.mti"});
    EXPECT_NE(stored.find("044198765,01013,120,"), std::string::npos) << stored;
    EXPECT_NE(stored.find(",Büro,Festnetz"), std::string::npos) << stored;
}

TEST_F(TarifLog, ReportPerCompanyThenTheCheapestPerCallAsCsv)
{
    ASSERT_EQ(tarif({"log", "import", "anrufe.csv"}).exitCode, 0);
    // Without files, report reads the stored log. The last row prices each call at its cheapest
    // company and has no prefix.
    auto r = tarif({"log", "report"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Firma,Netzvorwahl,Gespraeche,Sekunden,Gesamt,OhneTarif\r\n"
                     "Beta,01013,7,1620,1.5700,0\r\n"
                     "Alpha,01070,6,1320,0.9900,1\r\n"
                     "Gamma,01088,3,780,0.1600,4\r\n"
                     "Günstigste je Gespräch,,7,1620,1.1200,0\r\n");
    EXPECT_EQ(r.err, kWholeMinutes);
    // April alone: the call across midnight into 1 May.
    r = tarif({"log", "report", "--von", "2025-04-01", "--bis", "2025-04-30"});
    EXPECT_EQ(r.out, "Firma,Netzvorwahl,Gespraeche,Sekunden,Gesamt,OhneTarif\r\n"
                     "Alpha,01070,1,240,0.1000,0\r\n"
                     "Beta,01013,1,240,0.1600,0\r\n"
                     "Gamma,01088,0,0,0.0000,1\r\n"
                     "Günstigste je Gespräch,,1,240,0.1000,0\r\n");
    r = tarif({"log", "report", "--monate"});
    // --monate gives one row per month, with the month's cheapest company and the
    // cheapest-per-call total.
    EXPECT_EQ(r.out, "Monat,Gespraeche,Sekunden,GuenstigsteFirma,Gesamt,GesamtJeGespraech\r\n"
                     "2025-03,6,1380,Beta,1.4100,1.0200\r\n"
                     "2025-04,1,240,Alpha,0.1000,0.1000\r\n");
}

TEST_F(TarifLog, ReportOfFilesGivenPricesEachCallWithoutStoringIt)
{
    // A file given to report is priced but not stored, which the last check confirms by
    // Data/anrufe.mti being absent.
    auto r = tarif({"log", "report", "anrufe.csv", "--gespraeche", "--bis", "2025-03-16"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Calls that are not billed are listed with an empty zone, company and price, and with their
    // kind in Art.
    EXPECT_EQ(r.out, "Beginn,Rufnummer,Tarifzone,Sekunden,Art,GuenstigsteFirma,Preis\r\n"
                     "2025-03-14 10:00:00,06214412345,City,180,Festnetz,Alpha,0.0600\r\n"
                     "2025-03-14 19:00:00,0301234567,Fern,600,Festnetz,Gamma,0.1100\r\n"
                     "2025-03-15 11:00:00,01712345678,Mobil,120,Mobilfunk,Beta,0.3000\r\n"
                     "2025-03-15 12:00:00,00442079460958,Ausland,300,Ausland,Beta,0.5000\r\n"
                     "2025-03-16 12:00:00,08001234567,\"\",420,Gebührenfrei,\"\",\r\n"
                     "2025-03-16 12:10:00,110,\"\",60,Notruf,\"\",\r\n"
                     "2025-03-16 12:20:00,**610,\"\",180,Intern,\"\",\r\n"
                     "2025-03-16 13:00:00,01712345678,\"\",720,Eingehend,\"\",\r\n"
                     "2025-03-16 14:00:00,030999999,\"\",0,Verpasst,\"\",\r\n");
    EXPECT_EQ(r.err, std::string(kRefusedLine) + kWholeMinutes);
    EXPECT_FALSE(std::filesystem::exists("Data/anrufe.mti"));
}

TEST_F(TarifLog, FailuresGiveOneGermanLineAndNothingOnStandardOutput)
{
    // A text file without any call-list layout. Giving it together with a good file makes the
    // whole import fail.
    testsupport::writeFile(dir.file("liste.txt"), "Lieber Hans,\nbis bald!\n");
    auto r = tarif({"log", "import", "anrufe.csv", "liste.txt"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "tarif: „liste.txt“ ist keine Anrufliste: erwartet ist der Export einer Fritz!Box "
                     "(Typ;Datum;Name;Rufnummer;…;Dauer), eine Master.csv von Asterisk oder eine Liste mit der "
                     "Kopfzeile Datum;Uhrzeit;Rufnummer;Dauer\n");
    // Nothing of the good file was stored either.
    EXPECT_FALSE(std::filesystem::exists("Data/anrufe.mti"));
    r = tarif({"log", "report", "fehlt.csv"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.lastErrorLine(), "tarif: die Anrufliste 'fehlt.csv' gibt es nicht");
    // Removing the tariff table that SetUp left in Data/ shows that report needs it.
    std::filesystem::remove("Data/tarife.mti");
    r = tarif({"log", "report"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.lastErrorLine(), "tarif: die Tarifdatei 'Data/tarife.mti' gibt es nicht");
}

TEST_F(TarifLog, TheShippedSampleExportImportsWhole)
{
    // The shipped sample is given by its full path, which the count line repeats as given.
    const auto r = tarif({"log", "import", kData + "anrufliste-beispiel.csv"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, kData + "anrufliste-beispiel.csv: 10 neu, 0 schon vorhanden, 0 nicht lesbar\n");
    const std::string stored = mtitest::runOk(dir, {"export", "Data/anrufe.mti"});
    EXPECT_NE(stored.find(",07115550188,01070,540,"), std::string::npos) << stored;
    EXPECT_NE(stored.find(",06214400987,,120,"), std::string::npos) << stored;
}

TEST_F(TarifLog, CommandLinesItDoesNotUnderstandEndWithExitCode2)
{
    // A missing subcommand or file, an unknown format, impossible or reversed dates, two report
    // kinds at once and an unknown option are all usage errors.
    for (const std::vector<std::string> &args : std::vector<std::vector<std::string>>{
             {"log"},
             {"log", "export"},
             {"log", "import"},
             {"log", "import", "anrufe.csv", "--format", "csv"},
             {"log", "report", "--von", "2025-02-30"},
             {"log", "report", "--bis", "1.3.2025"},
             {"log", "report", "--von", "2025-03-02", "--bis", "2025-03-01"},
             {"log", "report", "--monate", "--gespraeche"},
             {"log", "report", "--format", "liste"},
             {"log", "report", "--woche"}}) {
        const auto r = tarif(args);
        EXPECT_EQ(r.exitCode, 2) << args.back() << "\n" << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// Which companies count, on the call fixture's prices (Wednesday 12:00, 61 s
// into Fern: Alpha 0.1720, Delta 0.3000, Gamma 0.3000, Beta 0.5000): a
// company file of the shipped layout with the four flags after it.  A
// blocked company, and one that needs a registration not made, is no choice;
// --alle lists every company.
TEST_F(TarifCall, BlockedAndUnregisteredCompaniesAreLeftOutUnlessAllAreAsked)
{
    // A company schema with four boolean flags after the shipped fields, so that each case can
    // store its own combination of flags.
    testsupport::writeFile(dir.file("TelefonFlags.schema"), "field ID I\n"
                                                            "field Firma S 81\n"
                                                            "field Strasse S 41\n"
                                                            "field PLZ S 6\n"
                                                            "field Stadt S 33\n"
                                                            "field Netzvorwahl S 7\n"
                                                            "field Text M\n"
                                                            "field Gesperrt B\n"
                                                            "field AnmeldungNoetig B\n"
                                                            "field Angemeldet B\n"
                                                            "field Tarifansage B\n"
                                                            "index FirmaIx Firma\n"
                                                            "index IdIx ID\n");
    const std::string alpha = "Alpha,01011,01011,60/1,0.0500,0.1720,\"\"\r\n";
    const std::string delta = "Delta,01044,01044,60/60,0.0000,0.3000,\"\"\r\n";
    const std::string gamma = "Gamma,01033,01033,1/1 mind. 0.3000,0.0000,0.3000,\"\"\r\n";
    const std::string beta = "Beta,01022,01022,300/300,0.0000,0.5000,\"\"\r\n";
    // Each company's flags: Gesperrt, AnmeldungNoetig, Angemeldet, Tarifansage.
    const struct {
        const char *what;
        const char *alpha, *beta, *gamma, *delta;
        std::string listed;
    } cases[] = {
        {"Alpha, the cheapest, blocked", "TRUE,FALSE,FALSE,FALSE", "FALSE,FALSE,FALSE,FALSE",
         "FALSE,FALSE,FALSE,FALSE", "FALSE,FALSE,FALSE,FALSE", delta + gamma + beta},
        {"blocked though registered", "TRUE,TRUE,TRUE,FALSE", ",,,", ",,,", ",,,", delta + gamma + beta},
        {"Delta's registration missing, Gamma's made, Beta announcing its price", "FALSE,FALSE,FALSE,FALSE",
         "FALSE,FALSE,FALSE,TRUE", "FALSE,TRUE,TRUE,FALSE", "FALSE,TRUE,FALSE,FALSE", alpha + gamma + beta},
        {"Alpha's registration missing, Delta's made", "FALSE,TRUE,FALSE,FALSE", ",,,", ",,,",
         "FALSE,TRUE,TRUE,FALSE", delta + gamma + beta},
        {"no flag set anywhere", ",,,", ",,,", ",,,", ",,,", alpha + delta + gamma + beta},
    };
    const std::vector<std::string> when = {"--date", "2026-12-09", "--time", "12:00", "--duration", "61",
                                           "--zone", "Fern"};
    // n gives each case its own table file name, so no case creates its table over an earlier one.
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // companies is reassigned, so call() uses this case's table.
        companies = tableOf(dir, "Telefon" + std::to_string(++n), dir.file("TelefonFlags.schema"),
                            std::string("ID,Firma,Strasse,PLZ,Stadt,Netzvorwahl,Text,Gesperrt,AnmeldungNoetig,"
                                        "Angemeldet,Tarifansage\n") +
                                "1,Alpha,,,,01011,," + c.alpha + "\n2,Beta,,,,01022,," + c.beta +
                                "\n3,Gamma,,,,01033,," + c.gamma + "\n4,Delta,,,,01044,," + c.delta + "\n");
        // Without --alle the flags filter the list. A set Tarifansage does not exclude Beta, and
        // an empty flag counts like FALSE.
        auto r = call(when);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, kCallHeader + c.listed);
        std::vector<std::string> all = when;
        all.push_back("--alle");
        r = call(all);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // --alle lists every company in the same price order, whatever the flags say.
        EXPECT_EQ(r.out, kCallHeader + alpha + delta + gamma + beta);
    }
}

} // namespace
