// The billing rules, the dialling prefixes and the own area code as the
// call's price reads them: from table files and a vexal.ini made by the test,
// the files missing, broken, with other fields, and with rows that cannot
// price a call.
#include "tariff/CallData.h"

#include "framework/Application.h"
#include "framework/Exceptions.h"
#include "tests/tariff/AreaCodes.h"
#include "tests/tariff/Fixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/Text.h"
#include "tools/mti/Commands.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tarifftest::Row;
using testsupport::u;
using testsupport::w;
using Lines = std::vector<std::string>;

// A rule as "ID Zone Erster/Folge Einwahl Mindestpreis" in ten-thousandths,
// the zone "-" when empty: 5 City 1/1 390 500.
Lines text(const std::vector<callprice::TBillingRule> &rules)
{
    // Each rule gives one line in the vector's order, so comparing the lines also checks the
    // order. The fee and minimum are the Currency's raw value, so 0.039 appears as 390. The zone
    // goes through u from the engine's text to UTF-8.
    Lines lines;
    for (const auto &r : rules)
        lines.push_back(std::to_string(r.ID) + " " + (r.Tarifzone.empty() ? "-" : u(r.Tarifzone)) + " " +
                        std::to_string(r.ErsterTakt) + "/" + std::to_string(r.Folgetakt) + " " +
                        std::to_string(r.Einwahl.value) + " " + std::to_string(r.Mindestpreis.value));
    return lines;
}

// A prefix as "Vorwahl Zone", the zone "-" when empty.
Lines text(const std::vector<callprice::TPrefix> &prefixes)
{
    // One line per prefix, in the order given. Both the prefix and the zone go through u, so
    // expectations can be plain UTF-8 literals.
    Lines lines;
    for (const auto &p : prefixes)
        lines.push_back(u(p.Vorwahl) + " " + (p.Tarifzone.empty() ? "-" : u(p.Tarifzone)));
    return lines;
}

// Converts each message to UTF-8 and keeps the order, so expected fault lists can hold umlauts and
// German quotes as written.
Lines utf8(const std::vector<std::string> &texts)
{
    Lines lines;
    for (const std::string &t : texts)
        lines.push_back(u(t));
    return lines;
}

// The message of what throws, as UTF-8; "" when nothing is thrown.
std::string raised(const std::function<void()> &what)
{
    // Only EDatabaseError is caught. Any other exception leaves this helper and fails the test, so
    // an expected "" means the call returned normally.
    try {
        what();
    } catch (const EDatabaseError &e) {
        return u(e.Message());
    }
    return "";
}

class CallData : public testing::Test {
protected:
    void SetUp() override
    {
        // Records the text of every message box and answers IDOK, so no dialog waits for input.
        // Tests compare boxes with an empty list to show that reading reports nothing on screen.
        Application.SetMessageBoxHook([this](const std::string &text, const std::string &, int) {
            boxes.push_back(u(text));
            return IDOK;
        });
        // Relative paths such as "Data/takte.mti" are used throughout, so the Data folder is made
        // afresh for each test in the folder given to inDir_.
        std::filesystem::create_directory("Data");
    }
    // The hook's lambda captures this, so it is cleared before the fixture and its boxes are
    // destroyed.
    void TearDown() override { Application.SetMessageBoxHook({}); }

    // Members are built in declaration order, so dir_ exists before inDir_ is given its path.
    testsupport::TempDir dir_;
    testsupport::InFolder inDir_{dir_.path()};
    Lines boxes;
};

TEST_F(CallData, ReadsTheBillingRulesInTheFilesOrder)
{
    // Fields per row are ID, zone, first unit, next unit, dial-in fee and minimum price. 0.039
    // reads back as 390 and 0.1234 as 1234. A null zone and "" both read as empty ("-"). ID 5
    // appears twice with different zones, and both rows come back.
    tarifftest::makeBillingFile({
        {5, "City", 1, 1, 0.0, 0.0},
        {5, enginetest::null, 60, 1, 0.039, 0.05},
        {10, "", 300, 300, 0.0, 0.0},
        {12, w("Zone Süd"), 30, 30, 0.1234, 0.0},
    });
    // Rows keep the file's order. They are not sorted by ID or zone.
    EXPECT_EQ(text(calldata::ReadBillingRules()), (Lines{
                                                      "5 City 1/1 0 0",
                                                      "5 - 60/1 390 500",
                                                      "10 - 300/300 0 0",
                                                      "12 Zone Süd 30/30 1234 0",
                                                  }));
    EXPECT_EQ(boxes, Lines{});
}

TEST_F(CallData, AFieldWithoutAValueReadsAsZeroOrEmpty)
{
    // A row with only an ID. The zone is empty, and the units and money are 0. Plain reading does
    // not check rows, so 0/0 is returned even though BillingRuleFaults would name it.
    tarifftest::makeBillingFile({{7}});
    tarifftest::makePrefixFile({{"0711"}});
    EXPECT_EQ(text(calldata::ReadBillingRules()), Lines{"7 - 0/0 0 0"});
    EXPECT_EQ(text(calldata::ReadPrefixes()), Lines{"0711 -"});
}

TEST_F(CallData, ReadsThePrefixesInTheFilesOrder)
{
    // "0" stays before "06251": no reordering by length or value.
    tarifftest::makePrefixFile({{"0", "Fern"}, {"06251", "City"}, {"015", "Mobilfunk"}, {"00", "Ausland EU"}});
    EXPECT_EQ(text(calldata::ReadPrefixes()), (Lines{"0 Fern", "06251 City", "015 Mobilfunk", "00 Ausland EU"}));
}

// Both files are optional: without them every company bills 60/60 and no
// number gives a zone.  Nothing is shown, not even the table name's warning.
TEST_F(CallData, MissingFilesReadAsNoRows)
{
    // The default names are read, and so is a name in a folder that does not exist. ReadCallData
    // fills Takte and Vorwahlen from the same two reads.
    EXPECT_TRUE(calldata::ReadBillingRules().empty());
    EXPECT_TRUE(calldata::ReadPrefixes().empty());
    EXPECT_TRUE(calldata::ReadBillingRules("Anderswo/takte.mti").empty());
    const calldata::TCallData data = calldata::ReadCallData();
    EXPECT_TRUE(data.Takte.empty());
    EXPECT_TRUE(data.Vorwahlen.empty());
    EXPECT_EQ(boxes, Lines{});
}

// The names are engine names: either separator and any letter case reach
// the file, as the tariff file's two spellings do.
TEST_F(CallData, TheFileIsFoundAsTheEngineFindsNames)
{
    // The file made as the lower-case default is reached through a backslash and an upper-case
    // extension.
    tarifftest::makePrefixFile({{"069", "Regio 200"}});
    EXPECT_EQ(text(calldata::ReadPrefixes("Data\\Vorwahlen.MTI")), Lines{"069 Regio 200"});
    EXPECT_EQ(boxes, Lines{});
}

TEST_F(CallData, AFileThatIsThereButNoTableIsRefusedWithItsName)
{
    // Content that is not a table, an empty file and a folder all give this same text. Only a
    // wrong extension gives a different reason.
    const std::string notATable =
        "Die Abrechnungstabelle „Data/takte.mti“ lässt sich nicht lesen: die Datei ist keine Tabellendatei oder "
        "beschädigt.";
    const struct {
        const char *what;
        std::function<void()> make;
        const char *file;
        std::string expected;
    } cases[] = {
        {"text", [] { testsupport::writeFile("Data/takte.mti", "ID,Tarifzone\n1,City\n"); }, "Data/takte.mti",
         notATable},
        {"empty", [] { testsupport::writeFile("Data/takte.mti", ""); }, "Data/takte.mti", notATable},
        {"folder", [] { std::filesystem::create_directory("Data/takte.mti"); }, "Data/takte.mti", notATable},
        {"another extension",
         [] {
             // A valid table renamed to .csv is refused for its extension alone. The message
             // quotes the name exactly as it was passed.
             tarifftest::makeBillingFile({{1, "", 60, 60, 0.0, 0.0}});
             std::filesystem::rename("Data/takte.mti", "Data/takte.csv");
         },
         "Data/takte.csv",
         "Die Abrechnungstabelle „Data/takte.csv“ lässt sich nicht lesen: eine Tabellendatei endet auf „.mti“."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Data is rebuilt for each case so the folder made by the "folder" case cannot affect the
        // next one.
        std::filesystem::remove_all("Data");
        std::filesystem::create_directory("Data");
        c.make();
        EXPECT_EQ(raised([&] { calldata::ReadBillingRules(c.file); }), c.expected);
        EXPECT_EQ(raised([&] { calldata::ReadCallData(c.file); }), c.expected);
    }
    // The prefix reader refuses a text file the same way, with its own table label and its default
    // name.
    testsupport::writeFile("Data/vorwahlen.mti", "0,Fern\n");
    EXPECT_EQ(raised([] { calldata::ReadPrefixes(); }),
              "Die Vorwahltabelle „Data/vorwahlen.mti“ lässt sich nicht lesen: die Datei ist keine Tabellendatei "
              "oder beschädigt.");
    // Faults are thrown, not shown as message boxes.
    EXPECT_EQ(boxes, Lines{});
}

// Another table in the place of one of ours: the tariff file under the
// billing file's name, a field missing, a field of another type.
TEST_F(CallData, ATableWithoutTheFieldsIsRefusedNamingTheField)
{
    std::filesystem::create_directories("Data");
    const struct {
        const char *what;
        // Each field spec is a name, a type letter and a size. Going by the expected messages, 'I'
        // is Ganzzahl, 'S' Text, 'C' Währung and 'F' Gleitkommazahl.
        std::vector<enginetest::FieldSpec> fields;
        bool billing;
        const char *expected;
    } cases[] = {
        {"the tariff file's fields",
         {{"ZeitAnfang", 'D', 0}, {"ZeitEnde", 'D', 0}, {"Tarifzone", 'S', 13}, {"Tarif", 'C', 0},
          {"Tag", 'S', 11}, {"ID", 'I', 0}},
         true,
         "Die Abrechnungstabelle „Data/takte.mti“ hat kein Feld „ErsterTakt“."},
        {"Folgetakt missing",
         {{"ID", 'I', 0}, {"Tarifzone", 'S', 13}, {"ErsterTakt", 'I', 0}, {"Einwahl", 'C', 0},
          {"Mindestpreis", 'C', 0}},
         true,
         "Die Abrechnungstabelle „Data/takte.mti“ hat kein Feld „Folgetakt“."},
        {"Einwahl a float",
         {{"ID", 'I', 0}, {"Tarifzone", 'S', 13}, {"ErsterTakt", 'I', 0}, {"Folgetakt", 'I', 0},
          {"Einwahl", 'F', 0}, {"Mindestpreis", 'C', 0}},
         true,
         "Die Abrechnungstabelle „Data/takte.mti“: das Feld „Einwahl“ ist vom Typ Gleitkommazahl, erwartet ist "
         "Währung."},
        {"ID a text",
         {{"ID", 'S', 5}, {"Tarifzone", 'S', 13}, {"ErsterTakt", 'I', 0}, {"Folgetakt", 'I', 0},
          {"Einwahl", 'C', 0}, {"Mindestpreis", 'C', 0}},
         true,
         "Die Abrechnungstabelle „Data/takte.mti“: das Feld „ID“ ist vom Typ Text, erwartet ist Ganzzahl."},
        {"Vorwahl a number",
         {{"Vorwahl", 'I', 0}, {"Tarifzone", 'S', 13}},
         false,
         "Die Vorwahltabelle „Data/vorwahlen.mti“: das Feld „Vorwahl“ ist vom Typ Ganzzahl, erwartet ist Text."},
        {"Tarifzone missing",
         {{"Vorwahl", 'S', 17}, {"Zone", 'S', 13}},
         false,
         "Die Vorwahltabelle „Data/vorwahlen.mti“ hat kein Feld „Tarifzone“."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The file is removed before createTable so each case starts from a table with exactly its
        // own fields.
        const char *file = c.billing ? "Data/takte.mti" : "Data/vorwahlen.mti";
        std::filesystem::remove(file);
        // createTable returns 0 on success. Otherwise the loop stops and shows the engine's last
        // create error.
        ASSERT_EQ(enginetest::createTable(file, c.fields, {}), 0) << enginetest::lastCreateError();
        if (c.billing)
            EXPECT_EQ(raised([] { calldata::ReadBillingRules(); }), c.expected);
        else
            EXPECT_EQ(raised([] { calldata::ReadPrefixes(); }), c.expected);
        // ReadCallData reports the same text whichever of the two files is wrong. The other file
        // is absent, and an absent file reads as no rows.
        EXPECT_EQ(raised([] { calldata::ReadCallData(); }), c.expected);
        std::filesystem::remove(file);
    }
}

// Extra fields and another field order do not matter: the fields are found
// by name.
TEST_F(CallData, FieldsAreFoundByNameWhateverTheirOrder)
{
    // Vorwahl is the third field, and Notiz is not in the reader's layout at all.
    ASSERT_EQ(enginetest::createTable("Data/vorwahlen.mti",
                                      {{"Notiz", 'S', 20}, {"Tarifzone", 'S', 13}, {"Vorwahl", 'S', 17}}, {}),
              0);
    enginetest::Table t;
    ASSERT_EQ(t.open("Data/vorwahlen.mti"), MT_OPEN_OK);
    // Values go in field order: "neu" to Notiz, "City" to Tarifzone and "06251" to Vorwahl. The
    // result "06251 City" shows the fields are looked up by name.
    t.insert({"neu", "City", "06251"});
    EXPECT_EQ(text(calldata::ReadPrefixes()), Lines{"06251 City"});
}

TEST_F(CallData, TheOwnAreaCodeComesFromTheAnschlussSection)
{
    // Section and key names match in any letter case, and blanks around the key and value are
    // dropped. An empty value, another key, or the key in another section all give "".
    const struct {
        const char *ini;
        const char *expected;
    } cases[] = {
        {"[Tarifzone]\n0=City\n[Anschluss]\nOrtsnetz=06251\n", "06251"},
        {"[Anschluss]\nOrtsnetz =  0711  \n", "0711"},
        {"[anschluss]\nORTSNETZ=0621\n", "0621"},
        {"[Anschluss]\nOrtsnetz=\n", ""},
        {"[Anschluss]\nVorwahl=0621\n", ""},
        {"[Tarifzone]\nOrtsnetz=0621\n", ""},
    };
    const std::string ini = dir_.file("vexal.ini");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ini);
        testsupport::writeFile(ini, c.ini);
        EXPECT_EQ(calldata::ReadOwnAreaCode(ini), c.expected);
    }
    EXPECT_EQ(calldata::ReadOwnAreaCode(dir_.file("fehlt.ini")), "");
}

TEST_F(CallData, AnOwnAreaCodeIsTakenFromTheIniFileOnlyWhenTheFieldWouldTakeIt)
{
    const std::string ini = dir_.file("vexal.ini");
    // Each code from the shared table is written to the ini. ReadOwnAreaCode returns Taken: "
    // 0711 " becomes "0711", and "0" becomes "". OwnAreaCodeFault is empty exactly when Taken is
    // not.
    for (const areacodetest::TAreaCode &c : areacodetest::kAreaCodes) {
        SCOPED_TRACE(c.Code);
        testsupport::writeFile(ini, std::string("[Anschluss]\nOrtsnetz=") + c.Code + "\n");
        EXPECT_EQ(calldata::ReadOwnAreaCode(ini), c.Taken) << "refused: as if there were none";
        EXPECT_EQ(calldata::OwnAreaCodeFault(c.Code).empty(), *c.Taken != '\0');
    }
}

TEST_F(CallData, TheTimeZoneComesFromTheAnschlussSectionElseBerlin)
{
    // Europe/Berlin is used when the key is empty, missing, in another section, or when there is
    // no file. A present value is trimmed but not checked.
    const struct {
        const char *ini;
        const char *expected;
    } cases[] = {
        {"[Anschluss]\nOrtsnetz=06251\nZeitzone=Europe/Vienna\n", "Europe/Vienna"},
        {"[anschluss]\nZEITZONE =  America/New_York  \n", "America/New_York"},
        {"[Anschluss]\nZeitzone=\n", "Europe/Berlin"},
        {"[Anschluss]\nOrtsnetz=06251\n", "Europe/Berlin"},
        {"[Tarifzone]\nZeitzone=UTC\n", "Europe/Berlin"},
        // Read as written: pricing names a zone it does not know.
        {"[Anschluss]\nZeitzone=Mars/Olympus\n", "Mars/Olympus"},
    };
    const std::string ini = dir_.file("vexal.ini");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ini);
        testsupport::writeFile(ini, c.ini);
        EXPECT_EQ(calldata::ReadTimeZone(ini), c.expected);
    }
    EXPECT_EQ(calldata::ReadTimeZone(dir_.file("fehlt.ini")), "Europe/Berlin");
}

TEST_F(CallData, RowsThatCannotPriceACallAreNamed)
{
    using R = callprice::TBillingRule;
    // The fee and minimum are raw Currency values in ten-thousandths and default to 0. The zone is
    // converted with w.
    const auto rule = [](int id, const char *zone, int first, int next, int64_t fee = 0, int64_t least = 0) {
        return R{id, w(zone), first, next, Currency{fee}, Currency{least}};
    };
    // ID 1 appears twice and City under two IDs, yet nothing is named. A duplicate needs the same
    // ID and the same zone, and 1/1 is allowed because one second is the lower bound.
    EXPECT_EQ(utf8(calldata::BillingRuleFaults({rule(1, "", 60, 60), rule(1, "City", 1, 1, 390, 500),
                                                rule(2, "City", 1, 1)})),
              Lines{});
    // Faults follow row order. The empty zone is written "alle Zonen". (5, City) is named once, on
    // its second row. (5, "") is a different pair and passes.
    EXPECT_EQ(utf8(calldata::BillingRuleFaults({
                  rule(1, "", 0, 60),
                  rule(2, "Süd", 60, -1),
                  rule(3, "", 60, 60, -1, 0),
                  rule(4, "City", 60, 60, 0, -500),
                  rule(5, "City", 60, 60),
                  rule(5, "City", 1, 1),
                  rule(5, "", 1, 1),
              })),
              (Lines{
                  "Gesellschaft 1, alle Zonen: der erste Takt (0 s) ist kürzer als eine Sekunde.",
                  "Gesellschaft 2, Zone „Süd“: der Folgetakt (-1 s) ist kürzer als eine Sekunde.",
                  "Gesellschaft 3, alle Zonen: die Einwahl ist kleiner als 0.",
                  "Gesellschaft 4, Zone „City“: der Mindestpreis ist kleiner als 0.",
                  "Gesellschaft 5, Zone „City“: steht zweimal in der Tabelle.",
              }));

    using P = callprice::TPrefix;
    // "0" and "00" do not conflict even though one starts with the other.
    EXPECT_EQ(utf8(calldata::PrefixFaults({P{"0", "Fern"}, P{"00", "Ausland EU"}, P{"06251", "City"}})), Lines{});
    // An empty prefix fails the digits rule. The second "069" is named as a duplicate even though
    // the first "069" was itself faulty for its missing zone.
    EXPECT_EQ(utf8(calldata::PrefixFaults({P{"", "Fern"}, P{"0621-1", "City"}, P{"+49", "Fern"}, P{"069", ""},
                                           P{"069", "Regio 200"}})),
              (Lines{
                  "Vorwahl „“: eine Vorwahl besteht nur aus Ziffern.",
                  "Vorwahl „0621-1“: eine Vorwahl besteht nur aus Ziffern.",
                  "Vorwahl „+49“: eine Vorwahl besteht nur aus Ziffern.",
                  "Vorwahl „069“: ohne Tarifzone.",
                  "Vorwahl „069“: steht zweimal in der Tabelle.",
              }));
}

// For pricing, a row that cannot be meant stops the reading with the file's
// name; sound files come back whole.
TEST_F(CallData, ReadingForPricingRefusesTheFirstFaultWithTheFilesName)
{
    // Rows 2 and 3 are both faulty, but only row 2's fault is reported. It is prefixed with the
    // table label and the file name.
    tarifftest::makeBillingFile({{1, "", 60, 60, 0.0, 0.0}, {2, "City", 60, 0, 0.0, 0.0}, {3, "", 0, 0, 0.0, 0.0}});
    tarifftest::makePrefixFile({{"0", "Fern"}, {"06251", "City"}});
    EXPECT_EQ(raised([] { calldata::ReadCallData(); }),
              "Die Abrechnungstabelle „Data/takte.mti“: Gesellschaft 2, Zone „City“: der Folgetakt (0 s) ist "
              "kürzer als eine Sekunde.");

    std::filesystem::remove("Data/takte.mti");
    std::filesystem::remove("Data/vorwahlen.mti");
    // The billing file is now missing, which reads as no rules. A faulty prefix file is still
    // refused.
    tarifftest::makePrefixFile({{"0", "Fern"}, {"06 251", "City"}});
    EXPECT_EQ(raised([] { calldata::ReadCallData(); }),
              "Die Vorwahltabelle „Data/vorwahlen.mti“: Vorwahl „06 251“: eine Vorwahl besteht nur aus Ziffern.");

    std::filesystem::remove("Data/vorwahlen.mti");
    // 60/1 with 0.039 passes, so the reader returns all rows, with the fee as 390.
    tarifftest::makeBillingFile({{1, "", 60, 1, 0.039, 0.0}});
    tarifftest::makePrefixFile({{"0", "Fern"}, {"06251", "City"}});
    const calldata::TCallData data = calldata::ReadCallData();
    EXPECT_EQ(text(data.Takte), Lines{"1 - 60/1 390 0"});
    EXPECT_EQ(text(data.Vorwahlen), (Lines{"0 Fern", "06251 City"}));
}

// One row checked against the file's other rows, as the dialog stores it: the
// faults of the row alone, and a company and zone (or a prefix) the others
// hold already.
TEST_F(CallData, OneRowIsCheckedAgainstTheOthers)
{
    using R = callprice::TBillingRule;
    // The checked row is not part of others. "Steht zweimal" means an existing row has the same ID
    // and zone.
    const std::vector<R> others{R{1, "", 60, 60, {}, {}}, R{1, "City", 1, 1, {}, {}}, R{2, "", 60, 1, {}, {}}};
    const struct {
        R row;
        Lines expected;
    } cases[] = {
        {R{1, w("Süd"), 60, 1, Currency{390}, Currency{500}}, {}},
        {R{3, "City", 1, 1, {}, {}}, {}},
        {R{1, "City", 30, 30, {}, {}}, {"Gesellschaft 1, Zone „City“: steht zweimal in der Tabelle."}},
        {R{2, "", 0, 60, Currency{-1}, {}},
         {"Gesellschaft 2, alle Zonen: der erste Takt (0 s) ist kürzer als eine Sekunde.",
          "Gesellschaft 2, alle Zonen: die Einwahl ist kleiner als 0.",
          "Gesellschaft 2, alle Zonen: steht zweimal in der Tabelle."}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row.ID);
        EXPECT_EQ(utf8(calldata::BillingRuleFaults(c.row, others)), c.expected);
    }

    using P = callprice::TPrefix;
    const std::vector<P> prefixes{P{"0", "Fern"}, P{"06251", "City"}};
    // "0621" is not a duplicate of "06251": only an equal prefix counts.
    EXPECT_EQ(utf8(calldata::PrefixFaults(P{"0621", "Regio"}, prefixes)), Lines{});
    EXPECT_EQ(utf8(calldata::PrefixFaults(P{"06251", "Regio"}, prefixes)),
              Lines{"Vorwahl „06251“: steht zweimal in der Tabelle."});
    // A row can fail both rules, and the digits fault comes before the missing zone.
    EXPECT_EQ(utf8(calldata::PrefixFaults(P{"06x", ""}, prefixes)),
              (Lines{"Vorwahl „06x“: eine Vorwahl besteht nur aus Ziffern.", "Vorwahl „06x“: ohne Tarifzone."}));
}

// The files the program creates are those mti creates from the shipped
// schemas: the same fields, limits, defaults and index.
TEST_F(CallData, CreatedFilesHaveTheShippedSchemasLayout)
{
    // QUORVEL_SOURCE_DIR is taken from the build and points at the source tree whose data folder
    // holds the schemas.
    const std::string data = std::string(QUORVEL_SOURCE_DIR) + "/data/";
    const auto info = [](const std::string &file) {
        std::ostringstream out;
        // The text from mti::showInfo is compared whole, so fields, limits, defaults and index
        // must all match.
        mti::showInfo(file, out);
        return out.str();
    };
    calldata::CreateBillingFile();
    calldata::CreatePrefixFile();
    // The mti copies get their own names so they sit next to the program's files in Data.
    mti::createTable("Data/takte_mti.mti", data + "takte.schema");
    mti::createTable("Data/vorwahlen_mti.mti", data + "vorwahlen.schema");
    EXPECT_EQ(info("Data/takte.mti"), info("Data/takte_mti.mti"));
    EXPECT_EQ(info("Data/vorwahlen.mti"), info("Data/vorwahlen_mti.mti"));
    // The index key is ID;Tarifzone, the same pair the fault check treats as unique.
    EXPECT_NE(info("Data/takte.mti").find("index IdIx ID;Tarifzone"), std::string::npos);
    // Newly created files read as empty tables without any fault.
    EXPECT_EQ(text(calldata::ReadBillingRules()), Lines{});
    EXPECT_EQ(text(calldata::ReadPrefixes()), Lines{});

    // Never over a file that is there.
    std::filesystem::remove("Data/takte.mti");
    // A file with one row already exists. Creating must throw and leave that row in place.
    tarifftest::makeBillingFile({{1, "", 60, 60, 0.0, 0.0}});
    EXPECT_EQ(raised([] { calldata::CreateBillingFile(); }),
              "Die Abrechnungstabelle „Data/takte.mti“ lässt sich nicht anlegen: die Datei gibt es schon.");
    EXPECT_EQ(text(calldata::ReadBillingRules()), Lines{"1 - 60/60 0 0"});
    EXPECT_TRUE(boxes.empty());
}

TEST_F(CallData, TheOwnAreaCodeIsWrittenIntoItsSectionAlone)
{
    const struct {
        const char *code;
        const char *fault;
    } codes[] = {
        {"06251", ""},
        {"  0711 ", ""},
        {"", ""},
        {"6251", "Das Ortsnetz „6251“ ist keine Vorwahl: sie beginnt mit 0 und einer Ziffer von 1 bis 9 und "
                 "besteht nur aus Ziffern, zum Beispiel 06251."},
        {" 0 ", "Das Ortsnetz „0“ ist keine Vorwahl: sie beginnt mit 0 und einer Ziffer von 1 bis 9 und besteht "
                "nur aus Ziffern, zum Beispiel 06251."},
    };
    // An empty code has no fault, so clearing the field is allowed. The message quotes the trimmed
    // code, so " 0 " appears as „0“.
    for (const auto &c : codes)
        EXPECT_EQ(u(calldata::OwnAreaCodeFault(c.code)), c.fault) << c.code;

    const std::string ini = dir_.file("vexal.ini");
    // A comment line and the sections before and after Anschluss must come back unchanged. Blank
    // lines are skipped in the comparison, and the value " 06251 " is stored trimmed.
    testsupport::writeFile(ini, "; Listen\n[Tarifzone]\n0=City\n[Anschluss]\nOrtsnetz=0621\n[Tag]\n0=WE\n");
    calldata::WriteOwnAreaCode(ini, " 06251 ");
    Lines written;
    std::istringstream file(testsupport::readFile(ini));
    for (std::string line; std::getline(file, line);)
        if (!line.empty())
            written.push_back(line);
    EXPECT_EQ(written, (Lines{"; Listen", "[Tarifzone]", "0=City", "[Anschluss]", "Ortsnetz=06251", "[Tag]", "0=WE"}));
    // After writing an empty code, reading gives "", the same as a file with no key.
    calldata::WriteOwnAreaCode(ini, "");
    EXPECT_EQ(calldata::ReadOwnAreaCode(ini), "");
    EXPECT_EQ(calldata::ReadOwnAreaCode(ini + ".fehlt"), "");
    const std::string fresh = dir_.file("neu.ini");
    // Writing to a file that does not exist creates it, and the code can be read back from it.
    calldata::WriteOwnAreaCode(fresh, "0711");
    EXPECT_EQ(calldata::ReadOwnAreaCode(fresh), "0711");
}

} // namespace
