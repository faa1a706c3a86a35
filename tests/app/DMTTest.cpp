// The data module: its stored components and fields, the warnings its table
// names draw, opening its tables on both spellings of each file, the German
// price and time formats, the search table's lookup fields, and the refusal of
// a file whose fields differ from the stored ones.
#include "app/DMT.h"

#include "framework/Application.h"
#include "framework/FormatSettings.h"
#include "tests/engine/Fixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/Text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using enginetest::FieldSpec;
using enginetest::Value;
using testsupport::u;
using testsupport::w;

// Days of a time of day.
double at(int hours, int minutes) { return (hours * 60 + minutes) / 1440.0; }

// A company name of more than 50 characters with an umlaut among the first
// 50, so that a cut counting bytes of another encoding would show.
const std::string kLongName =
    w("Süddeutsche Fernsprech- und Datenvermittlungsgesellschaft mbH & Co. KG");
const std::string kLongNameCut = w("Süddeutsche Fernsprech- und Datenvermittlungsgesel");

// The company file as shipped, except for a dial prefix of up to 8
// characters, so that the search result's cut to 6 shows.
const std::vector<FieldSpec> kCompanyFields = {
    {"ID", 'I', 0},      {"Firma", 'S', 81}, {"Strasse", 'S', 41},     {"PLZ", 'S', 6},
    {"Stadt", 'S', 33}, {"Netzvorwahl", 'S', 9}, {"Text", 'M', 0},
};
const std::vector<FieldSpec> kTariffFields = {
    {"ZeitAnfang", 'D', 0}, {"ZeitEnde", 'D', 0}, {"Tarifzone", 'S', 13},
    {"Tarif", 'C', 0},      {"Tag", 'S', 11},     {"ID", 'I', 0},
};

// Runs the test inside a temporary folder holding Data/Telefon.mti and
// Data/tarife.mti (the shipped schemas, a few rows), with German settings and
// the application's message boxes captured.
class DataModuleTest : public testing::Test {
protected:
    void SetUp() override
    {
        FormatSettings = TFormatSettings::German();
        Application.SetMessageBoxHook([this](const std::string &text, const std::string &, int flags) {
            boxes.push_back(u(text));
            flagsSeen.push_back(flags);
            return IDOK;
        });
        Application.SetExceptionReporter([this](const std::string &message) { reported.push_back(u(message)); });
        std::filesystem::create_directory("Data");
    }

    void TearDown() override
    {
        Application.SetMessageBoxHook({});
        Application.SetExceptionReporter({});
    }

    // Companies 1 (a short name) and 2 (a long name with a 7-character
    // dial prefix); tariff lines of both, prices as the display cases need.
    void makeSampleFiles()
    {
        makeCompanyFile();
        makeTariffFile(kTariffFields);
        enginetest::Table t;
        ASSERT_EQ(t.open("Data/tarife.mti"), MT_OPEN_OK);
        t.insert({at(8, 0), at(18, 0), "City", 0.125, "WT", 1});
        t.insert({at(18, 5), at(23, 59), "City", 0.1, "WT", 2});
        t.insert({at(0, 0), at(8, 0), "Fern", 0.1234, "WE", 3});
    }

    void makeCompanyFile()
    {
        ASSERT_EQ(enginetest::createTable("Data/Telefon.mti", kCompanyFields, {{"FirmaIx", {1}, true}}), 0);
        enginetest::Table t;
        ASSERT_EQ(t.open("Data/Telefon.mti"), MT_OPEN_OK);
        t.insert({1, "Kurztel", w("Hauptstraße 1"), "10115", "Berlin", "01033"});
        t.insert({2, kLongName, "Am Hafen 7", "28217", "Bremen", "0109876"});
    }

    void makeTariffFile(const std::vector<FieldSpec> &fields)
    {
        ASSERT_EQ(enginetest::createTable("Data/tarife.mti", fields, {{"TarifIx", {3}, false}}), 0)
            << enginetest::lastCreateError();
    }

    // The display texts of field in every record, from the first on.
    static std::vector<std::string> column(TDataSet &table, TField &field, bool display = true)
    {
        std::vector<std::string> texts;
        table.First();
        for (int n = 0; !table.Eof() && n < 100; ++n) {
            texts.push_back(u(display ? field.DisplayText() : field.Text()));
            table.Next();
        }
        return texts;
    }

    testsupport::TempDir dir_;
    testsupport::InFolder inDir_{dir_.path()};
    std::vector<std::string> boxes;
    std::vector<int> flagsSeen;
    std::vector<std::string> reported;
};

TEST_F(DataModuleTest, TablesAndSourcesCarryTheirStoredProperties)
{
    makeSampleFiles();
    TDMT module(nullptr);
    struct Table {
        const char *name;
        TDidoZazuz *table;
        const char *tableName;
        bool readOnly;
        const char *filter;
        bool filtered;
        int storedFields;
    };
    for (const Table &c : {
             Table{"MTbGesellschaft", module.MTbGesellschaft, "Data\\Telefon.mti", false, "", false, 0},
             Table{"MTbTarife", module.MTbTarife, "Data\\tarife.mti", false, "", true, 6},
             Table{"MTbSuchErg", module.MTbSuchErg, "Data\\Tarife.mti", true, "ID = 0", true, 8},
             Table{"MTbMaxID", module.MTbMaxID, "Data/Telefon.mti", true, "", false, 0},
         }) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.table, nullptr);
        EXPECT_EQ(module.FindComponent(c.name), c.table);
        EXPECT_EQ(c.table->Name(), c.name);
        EXPECT_EQ(c.table->Owner(), &module);
        EXPECT_EQ(c.table->TableName(), c.tableName);
        EXPECT_EQ(c.table->ReadOnly(), c.readOnly);
        EXPECT_EQ(c.table->Filter(), c.filter);
        EXPECT_EQ(c.table->Filtered(), c.filtered);
        EXPECT_EQ(c.table->FieldCount(), c.storedFields);
        EXPECT_EQ(c.table->About(), "V4.0");
        EXPECT_FALSE(c.table->Active());
        EXPECT_FALSE(c.table->Loading());
    }
    struct Source {
        const char *name;
        TDataSource *source;
        TDidoZazuz *table;
    };
    for (const Source &c : {Source{"DSGesellschaft", module.DSGesellschaft, module.MTbGesellschaft},
                            Source{"DSTarife", module.DSTarife, module.MTbTarife},
                            Source{"DSSuchErg", module.DSSuchErg, module.MTbSuchErg}}) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.source, nullptr);
        EXPECT_EQ(module.FindComponent(c.name), c.source);
        EXPECT_EQ(c.source->DataSet(), c.table);
        EXPECT_FALSE(c.source->AutoEdit());
    }
    // The files exist: no table name drew a warning.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DataModuleTest, StoredFieldsInTheirOrder)
{
    TDMT module(nullptr);
    struct Stored {
        const char *fieldName;
        TFieldKind kind;
        TFieldType type;
        int size;
        const char *displayFormat;
        const char *editFormat;
        const char *editMask;
        const char *lookupResult; // "" for a data field
    };
    const std::vector<Stored> tariff = {
        {"ZeitAnfang", fkData, ftDateTime, 0, "hh:mm", "", "!90:00;1;_", ""},
        {"ZeitEnde", fkData, ftDateTime, 0, "hh:mm", "", "!90:00;1;_", ""},
        {"Tarifzone", fkData, ftString, 12, "", "", "", ""},
        {"Tarif", fkData, ftCurrency, 0, "0.00## DM", "0.00", "", ""},
        {"Tag", fkData, ftString, 10, "", "", "", ""},
        {"ID", fkData, ftInteger, 0, "", "", "", ""},
    };
    const std::vector<Stored> search = {
        {"Tarif", fkData, ftCurrency, 0, "0.0000 DM", "", "", ""},
        {"Netzvorwahl", fkLookup, ftString, 6, "", "", "", "Netzvorwahl"},
        {"ID", fkData, ftInteger, 0, "", "", "", ""},
        {"Firma", fkLookup, ftString, 50, "", "", "", "Firma"},
        {"ZeitAnfang", fkData, ftDateTime, 0, "", "", "", ""},
        {"ZeitEnde", fkData, ftDateTime, 0, "", "", "", ""},
        {"Tarifzone", fkData, ftString, 12, "", "", "", ""},
        {"Tag", fkData, ftString, 10, "", "", "", ""},
    };
    struct Case {
        TDidoZazuz *table;
        const std::vector<Stored> &fields;
    };
    for (const Case &c : {Case{module.MTbTarife, tariff}, Case{module.MTbSuchErg, search}}) {
        ASSERT_EQ(c.table->FieldCount(), static_cast<int>(c.fields.size()));
        for (size_t i = 0; i < c.fields.size(); ++i) {
            const Stored &s = c.fields[i];
            TField &f = c.table->Fields(static_cast<int>(i));
            SCOPED_TRACE(c.table->Name() + "." + s.fieldName);
            EXPECT_EQ(f.FieldName(), s.fieldName);
            // Stored fields belong to the module and carry the usual names.
            EXPECT_EQ(f.Owner(), &module);
            EXPECT_EQ(module.FindComponent(c.table->Name() + s.fieldName), &f);
            EXPECT_EQ(f.FieldKind(), s.kind);
            EXPECT_EQ(f.DataType(), s.type);
            EXPECT_EQ(f.Size(), s.size);
            EXPECT_EQ(f.DisplayFormat(), s.displayFormat);
            EXPECT_EQ(f.EditFormat(), s.editFormat);
            EXPECT_EQ(f.EditMask(), s.editMask);
            EXPECT_FALSE(f.Required());
            EXPECT_FALSE(f.ReadOnly());
            if (s.kind == fkLookup) {
                EXPECT_EQ(f.LookupDataSet(), module.MTbGesellschaft);
                EXPECT_EQ(f.KeyFields(), "ID");
                EXPECT_EQ(f.LookupKeyFields(), "ID");
                EXPECT_EQ(f.LookupResultField(), s.lookupResult);
            } else {
                EXPECT_EQ(f.LookupDataSet(), nullptr);
            }
        }
    }
    EXPECT_EQ(module.MTbTarifeTarif, &module.MTbTarife->FieldByName("Tarif"));
    EXPECT_EQ(module.MTbSuchErgFirma, &module.MTbSuchErg->FieldByName("Firma"));
}

TEST_F(DataModuleTest, EachMissingFileDrawsOneWarning)
{
    // The Data folder is empty.
    TDMT module(nullptr);
    const std::vector<std::string> expected = {
        "Warning. Data\\Telefon.mti is an invalid table name - it does not exist or has an invalid format.",
        "Warning. Data\\tarife.mti is an invalid table name - it does not exist or has an invalid format.",
        "Warning. Data\\Tarife.mti is an invalid table name - it does not exist or has an invalid format.",
        "Warning. Data/Telefon.mti is an invalid table name - it does not exist or has an invalid format.",
    };
    EXPECT_EQ(boxes, expected);
    for (int flags : flagsSeen)
        EXPECT_EQ(flags, MB_OK | MB_ICONWARNING);
    // The names are kept all the same, and opening then fails.
    EXPECT_EQ(module.MTbSuchErg->TableName(), "Data\\Tarife.mti");
    EXPECT_THROW(module.MTbGesellschaft->Open(), Exception);
    EXPECT_FALSE(module.MTbGesellschaft->Active());
}

TEST_F(DataModuleTest, BothSpellingsOfEachFileOpenAtOnce)
{
    makeSampleFiles();
    TDMT module(nullptr);
    for (TDidoZazuz *table : {module.MTbGesellschaft, module.MTbMaxID, module.MTbTarife, module.MTbSuchErg})
        ASSERT_NO_THROW(table->Open()) << table->Name();
    // The search table's stored filter "ID = 0" names no company; switched
    // off, it shows every line of the file.
    EXPECT_TRUE(module.MTbSuchErg->IsEmpty());
    module.MTbSuchErg->SetFiltered(false);

    // MTbTarife follows the current company, the first: its one line.
    EXPECT_EQ(column(*module.MTbTarife, *module.MTbTarifeTarifzone), (std::vector<std::string>{"City"}));
    EXPECT_EQ(column(*module.MTbSuchErg, *module.MTbSuchErgTag),
              (std::vector<std::string>{"WT", "WT", "WE"}));
    EXPECT_EQ(column(*module.MTbGesellschaft, module.MTbGesellschaft->FieldByName("ID")),
              column(*module.MTbMaxID, module.MTbMaxID->FieldByName("ID")));
    EXPECT_EQ(module.MTbMaxID->RecordCount(), 2);

    // The company table has no stored fields: its fields are the file's.
    ASSERT_EQ(module.MTbGesellschaft->FieldCount(), 7);
    EXPECT_EQ(module.MTbGesellschaft->Fields(0).FieldName(), "ID");
    EXPECT_EQ(module.MTbGesellschaft->FieldByName("Netzvorwahl").Size(), 8);

    // Only the tables not marked read-only may be changed.
    EXPECT_TRUE(module.MTbGesellschaft->CanModify());
    EXPECT_TRUE(module.MTbTarife->CanModify());
    EXPECT_FALSE(module.MTbSuchErg->CanModify());
    EXPECT_FALSE(module.MTbMaxID->CanModify());
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(reported.empty());
}

TEST_F(DataModuleTest, PricesAndTimesInGermanFormats)
{
    makeSampleFiles();
    TDMT module(nullptr);
    module.MTbSuchErg->SetFiltered(false); // every line, not only those of the stored "ID = 0"
    module.MTbTarife->Open();
    module.MTbSuchErg->Open();

    // Grid: two to four decimals; search result: always four; editor: two.
    EXPECT_EQ(column(*module.MTbTarife, *module.MTbTarifeTarif),
              (std::vector<std::string>{"0,125 DM", "0,10 DM", "0,1234 DM"}));
    EXPECT_EQ(column(*module.MTbSuchErg, *module.MTbSuchErgTarif),
              (std::vector<std::string>{"0,1250 DM", "0,1000 DM", "0,1234 DM"}));
    EXPECT_EQ(column(*module.MTbTarife, *module.MTbTarifeTarif, false),
              (std::vector<std::string>{"0,13", "0,10", "0,12"}));

    EXPECT_EQ(column(*module.MTbTarife, *module.MTbTarifeZeitAnfang),
              (std::vector<std::string>{"08:00", "18:05", "00:00"}));
    EXPECT_EQ(column(*module.MTbTarife, *module.MTbTarifeZeitEnde),
              (std::vector<std::string>{"18:00", "23:59", "08:00"}));
    // The values themselves are untouched by the formats.
    module.MTbTarife->First();
    EXPECT_DOUBLE_EQ(module.MTbTarifeTarif->AsFloat(), 0.125);
    EXPECT_DOUBLE_EQ(module.MTbTarifeZeitEnde->AsDateTime(), at(18, 0));
}

TEST_F(DataModuleTest, LookupFieldsShowTheCompanyCutToTheirSize)
{
    makeSampleFiles();
    TDMT module(nullptr);
    module.MTbSuchErg->SetFiltered(false); // every line, not only those of the stored "ID = 0"
    TDidoZazuz &companies = *module.MTbGesellschaft;
    companies.Open();

    // The company table shows the whole name and prefix.
    companies.Last();
    ASSERT_EQ(companies.FieldByName("ID").AsInteger(), 2);
    EXPECT_EQ(companies.FieldByName("Firma").AsString(), kLongName);
    EXPECT_EQ(companies.FieldByName("Netzvorwahl").AsString(), "0109876");

    // The search table reads them from the company table without moving it.
    companies.First();
    int scrolls = 0;
    companies.BeforeScroll = [&scrolls](TDataSet &) { ++scrolls; };
    companies.AfterScroll = [&scrolls](TDataSet &) { ++scrolls; };
    module.MTbSuchErg->Open();

    // Line 3 belongs to no company: its lookups are empty.
    EXPECT_EQ(column(*module.MTbSuchErg, *module.MTbSuchErgFirma),
              (std::vector<std::string>{"Kurztel", u(kLongNameCut), ""}));
    EXPECT_EQ(column(*module.MTbSuchErg, *module.MTbSuchErgNetzvorwahl),
              (std::vector<std::string>{"01033", "010987", ""}));
    module.MTbSuchErg->Last();
    EXPECT_TRUE(module.MTbSuchErgFirma->IsNull());
    EXPECT_TRUE(module.MTbSuchErgNetzvorwahl->IsNull());
    module.MTbSuchErg->Prior();
    EXPECT_EQ(module.MTbSuchErgFirma->AsString(), kLongNameCut);
    EXPECT_EQ(kLongNameCut.size(), 50u);

    EXPECT_EQ(scrolls, 0);
    EXPECT_EQ(companies.FieldByName("ID").AsInteger(), 1) << "the company table stays where it was";
    companies.Next();
    EXPECT_EQ(companies.FieldByName("ID").AsInteger(), 2) << "and moves on from there";

    // With the company table closed the lookups are empty, not failing.
    companies.Close();
    module.MTbSuchErg->First();
    EXPECT_TRUE(module.MTbSuchErgFirma->IsNull());
    module.MTbSuchErg->Close();
    EXPECT_TRUE(reported.empty());
}

// A file whose fields differ from the stored ones is refused at open with
// the framework's binding error, and the table stays closed.
TEST_F(DataModuleTest, TheTariffTableFollowsTheCurrentCompany)
{
    makeSampleFiles();
    TDMT module(nullptr);
    module.MTbGesellschaft->Open();
    module.MTbTarife->Open();
    EXPECT_EQ(module.MTbTarife->Filter(), "ID = 1");
    EXPECT_EQ(column(*module.MTbTarife, *module.MTbTarifeZeitAnfang), std::vector<std::string>{"08:00"});
    module.MTbGesellschaft->Next();
    EXPECT_EQ(module.MTbTarife->Filter(), "ID = 2");
    EXPECT_EQ(column(*module.MTbTarife, *module.MTbTarifeZeitAnfang), std::vector<std::string>{"18:05"});
    EXPECT_EQ(reported, std::vector<std::string>{});
}

TEST_F(DataModuleTest, WithoutACompanyTheTariffTableShowsTheLinesOfNone)
{
    makeCompanyFile();
    makeTariffFile(kTariffFields);
    {
        enginetest::Table t;
        ASSERT_EQ(t.open("Data/Telefon.mti"), MT_OPEN_OK);
        ASSERT_GE(MtFirst(t), 0);
        while (MtDelete(t) >= 0 && MtRecordCount(t) > 0) {
        }
        ASSERT_EQ(MtRecordCount(t), 0);
        enginetest::Table lines;
        ASSERT_EQ(lines.open("Data/tarife.mti"), MT_OPEN_OK);
        lines.insert({at(8, 0), at(18, 0), "City", 0.1, "WT", 1});
        lines.insert({at(8, 0), at(18, 0), "City", 0.2, "WT", enginetest::null}); // belongs to no company
    }
    TDMT module(nullptr);
    module.MTbGesellschaft->Open(); // an empty file: no ID to filter by
    module.MTbTarife->Open();
    EXPECT_EQ(module.MTbTarife->Filter(), "ID = NULL");
    EXPECT_EQ(column(*module.MTbTarife, *module.MTbTarifeTarif), std::vector<std::string>{"0,20 DM"});
    EXPECT_EQ(reported, std::vector<std::string>{});
}

TEST_F(DataModuleTest, FileWithOtherFieldsIsRefused)
{
    struct Case {
        const char *what;
        std::vector<FieldSpec> fields;
        const char *tariffError;
        const char *searchError;
    };
    const std::vector<Case> cases = {
        {"price stored as a float",
         {{"ZeitAnfang", 'D', 0}, {"ZeitEnde", 'D', 0}, {"Tarifzone", 'S', 13}, {"Tarif", 'F', 0},
          {"Tag", 'S', 11}, {"ID", 'I', 0}},
         "MTbTarife: Unterschiedliche Typen für Feld 'Tarif'; erwartet: Currency, gefunden: Float",
         "MTbSuchErg: Unterschiedliche Typen für Feld 'Tarif'; erwartet: Currency, gefunden: Float"},
        {"zone of 20 characters",
         {{"ZeitAnfang", 'D', 0}, {"ZeitEnde", 'D', 0}, {"Tarifzone", 'S', 21}, {"Tarif", 'C', 0},
          {"Tag", 'S', 11}, {"ID", 'I', 0}},
         "MTbTarife: Unterschiedliche Größe für Feld 'Tarifzone'; erwartet: 12, gefunden: 20",
         "MTbSuchErg: Unterschiedliche Größe für Feld 'Tarifzone'; erwartet: 12, gefunden: 20"},
        {"start time as a number",
         {{"ZeitAnfang", 'I', 0}, {"ZeitEnde", 'D', 0}, {"Tarifzone", 'S', 13}, {"Tarif", 'C', 0},
          {"Tag", 'S', 11}, {"ID", 'I', 0}},
         "MTbTarife: Unterschiedliche Typen für Feld 'ZeitAnfang'; erwartet: DateTime, gefunden: Integer",
         "MTbSuchErg: Unterschiedliche Typen für Feld 'ZeitAnfang'; erwartet: DateTime, gefunden: Integer"},
        {"no kind of day",
         {{"ZeitAnfang", 'D', 0}, {"ZeitEnde", 'D', 0}, {"Tarifzone", 'S', 13}, {"Tarif", 'C', 0},
          {"ID", 'I', 0}},
         "MTbTarife: Das Feld 'Tag' wurde nicht gefunden",
         "MTbSuchErg: Das Feld 'Tag' wurde nicht gefunden"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove("Data/tarife.mti");
        makeTariffFile(c.fields);
        TDMT module(nullptr);
        module.MTbSuchErg->SetFiltered(false); // every line, not only those of the stored "ID = 0"
        for (auto [table, message] : {std::pair{module.MTbTarife, c.tariffError},
                                      std::pair{module.MTbSuchErg, c.searchError}}) {
            try {
                table->Open();
                ADD_FAILURE() << table->Name() << " opened";
            } catch (const EDatabaseError &e) {
                EXPECT_EQ(u(e.Message()), message);
            }
            EXPECT_FALSE(table->Active());
        }
    }
}

TEST_F(DataModuleTest, DestroyingTheModuleClosesItsTablesAndClearsTheGlobal)
{
    makeSampleFiles();
    DMT = new TDMT(&Application);
    DMT->MTbSuchErg->SetFiltered(false); // every line, not only those of the stored "ID = 0"
    int closed = 0;
    for (TDidoZazuz *table : {DMT->MTbGesellschaft, DMT->MTbMaxID, DMT->MTbTarife, DMT->MTbSuchErg}) {
        table->AfterClose = [&closed](TDataSet &) { ++closed; };
        table->Open();
    }
    EXPECT_EQ(Application.FindComponent("DMT"), DMT);
    delete DMT;
    EXPECT_EQ(DMT, nullptr);
    EXPECT_EQ(closed, 4);
    EXPECT_EQ(Application.FindComponent("DMT"), nullptr);
    EXPECT_TRUE(reported.empty());
}

} // namespace
