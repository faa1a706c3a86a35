// Field objects of a dataset: made from the definitions or kept with the
// program, bound at open (and the errors of binding), found by name, and
// calculated and lookup fields.
#include "tests/framework/MemoryDataSet.h"
#include "tests/support/Raises.h"
#include "tests/support/Text.h"

#include <gtest/gtest.h>

namespace {

using testsupport::messageOf;
using testsupport::w;

// Four columns in this order, with Tarifzone 12 characters wide; tests rely on these positions and
// on the size 12.
void addTariffColumns(MemoryDataSet &table) {
    table.AddColumn("Tarif", ftCurrency);
    table.AddColumn("Tarifzone", ftString, 12);
    table.AddColumn("ID", ftInteger);
    table.AddColumn("Notiz", ftMemo);
}

// With no persistent fields, Open makes one field per column, of the class matching its type, and
// numbers them from 1 in column order.
TEST(FieldBinding, FieldsMadeFromTheDefinitionsHaveTheirClassNumberAndSize) {
    MemoryDataSet table;
    addTariffColumns(table);
    table.Open();
    ASSERT_EQ(table.FieldCount(), 4);
    EXPECT_TRUE(table.DefaultFields());
    EXPECT_NE(dynamic_cast<TCurrencyField *>(&table.Fields(0)), nullptr);
    EXPECT_NE(dynamic_cast<TStringField *>(&table.Fields(1)), nullptr);
    EXPECT_NE(dynamic_cast<TIntegerField *>(&table.Fields(2)), nullptr);
    EXPECT_NE(dynamic_cast<TMemoField *>(&table.Fields(3)), nullptr);
    EXPECT_EQ(table.Fields(1).Size(), 12);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(table.Fields(i).FieldNo(), i + 1);
    // Names are found without regard to letter case.
    EXPECT_EQ(&table.FieldByName("tarifZONE"), &table.Fields(1));
    // FindField gives null for an unknown name, while FieldByName raises an error prefixed with
    // the dataset's name.
    EXPECT_EQ(table.FindField("Preis"), nullptr);
    table.SetName("MTbTarife");
    EXPECT_EQ(messageOf<EDatabaseError>([&] { table.FieldByName("Preis"); }),
              "MTbTarife: Das Feld 'Preis' wurde nicht gefunden");
    // Closing drops the default fields, so the count falls to 0.
    table.Close();
    EXPECT_EQ(table.FieldCount(), 0);
}

// Folding pairs upper and lower letters beyond ASCII. A sharp s matches only itself, and an umlaut
// does not match its base letter.
TEST(FieldBinding, NamesFoldEveryLetterOfTheirCharacterSet) {
    MemoryDataSet table;
    table.AddColumn(w("Größe"), ftInteger);
    table.AddColumn(w("Œuvre"), ftInteger);
    table.Open();
    EXPECT_EQ(table.FindField(w("GRÖßE")), &table.Fields(0));
    EXPECT_EQ(table.FindField(w("größe")), &table.Fields(0));
    EXPECT_EQ(table.FindField(w("GROSSE")), nullptr) << "sharp s is not ss";
    EXPECT_EQ(table.FindField(w("GROßE")), nullptr) << "an umlaut is not its base letter";
    EXPECT_EQ(table.FindField(w("œUVRE")), &table.Fields(1));
}

// Only the two persistent fields exist. Each takes the number of its column by name (Tarif 1, ID
// 3) and reads that column.
TEST(FieldBinding, PersistentFieldsTakeTheNumberOfTheirDefinition) {
    MemoryDataSet table;
    addTariffColumns(table);
    TIntegerField id;
    id.SetFieldName("ID");
    id.SetDataSet(&table);
    TCurrencyField tarif;
    tarif.SetFieldName("Tarif");
    tarif.SetDataSet(&table);
    table.AddRow({TVariant(0.25), TVariant("Nah"), TVariant(7)});
    table.Open();
    EXPECT_FALSE(table.DefaultFields());
    EXPECT_EQ(table.FieldCount(), 2);
    EXPECT_EQ(id.FieldNo(), 3);
    EXPECT_EQ(tarif.FieldNo(), 1);
    EXPECT_EQ(id.AsInteger(), 7);
    EXPECT_DOUBLE_EQ(tarif.AsFloat(), 0.25);
    table.Close();
    // After Close the persistent fields lose their number (0) but stay with the dataset, so the
    // count is still 2.
    EXPECT_EQ(id.FieldNo(), 0);
    EXPECT_EQ(table.FieldCount(), 2);
}

// make builds the one wrong persistent field of a case, and message is the error Open must raise.
struct BindingCase {
    const char *name;
    std::function<std::unique_ptr<TField>()> make;
    const char *message;
};

// Each case has a valid ID field plus one wrong field. Open fails with its message, leaves the
// table inactive with no live buffers, and fires only BeforeOpen.
TEST(FieldBinding, AMismatchEndsTheOpen) {
    const std::vector<BindingCase> cases = {
        {"missing",
         [] {
             auto f = std::make_unique<TIntegerField>();
             f->SetFieldName("Preis");
             return std::unique_ptr<TField>(std::move(f));
         },
         "MTbTarife: Das Feld 'Preis' wurde nicht gefunden"},
        {"type",
         [] {
             auto f = std::make_unique<TStringField>();
             f->SetFieldName("ID");
             return std::unique_ptr<TField>(std::move(f));
         },
         "MTbTarife: Unterschiedliche Typen für Feld 'ID'; erwartet: String, gefunden: Integer"},
        {"size",
         [] {
             auto f = std::make_unique<TStringField>();
             f->SetFieldName("Tarifzone");
             // The column is 12 wide, so a size of 10 does not match.
             f->SetSize(10);
             return std::unique_ptr<TField>(std::move(f));
         },
         "MTbTarife: Unterschiedliche Größe für Feld 'Tarifzone'; erwartet: 10, gefunden: 12"},
        {"calculated memo",
         [] {
             // Memo and blob fields are refused as calculated or lookup fields.
             auto f = std::make_unique<TMemoField>();
             f->SetFieldName("Bemerkung");
             f->SetFieldKind(fkCalculated);
             return std::unique_ptr<TField>(std::move(f));
         },
         "MTbTarife: Feld 'Bemerkung' kann kein berechnetes oder Nachschlage-Feld sein"},
        {"lookup blob",
         [] {
             auto f = std::make_unique<TBlobField>();
             f->SetFieldName("Bild");
             f->SetFieldKind(fkLookup);
             return std::unique_ptr<TField>(std::move(f));
         },
         "MTbTarife: Feld 'Bild' kann kein berechnetes oder Nachschlage-Feld sein"},
    };
    for (const BindingCase &c : cases) {
        Log log;
        MemoryDataSet table;
        table.SetName("MTbTarife");
        addTariffColumns(table);
        TIntegerField id;
        id.SetFieldName("ID");
        id.SetDataSet(&table);
        std::unique_ptr<TField> field = c.make();
        field->SetDataSet(&table);
        // Made after the fields are attached, so only the open's events are recorded.
        EventProbe probe(table, log);
        EXPECT_EQ(messageOf<EDatabaseError>([&] { table.Open(); }), c.message) << c.name;
        EXPECT_EQ(table.State(), dsInactive) << c.name;
        EXPECT_EQ(table.LiveBuffers(), 0) << c.name;
        EXPECT_EQ(log, Log{"BeforeOpen"}) << c.name;
    }
}

// Calculated fields get FieldNo -1 and their own slots, laid out in the order they were attached.
TEST(FieldBinding, CalculatedFieldsTakeSlotsInOrder) {
    MemoryDataSet table;
    table.AddColumn("ID", ftInteger);
    TIntegerField id;
    id.SetFieldName("ID");
    id.SetDataSet(&table);
    TStringField label;
    label.SetFieldName("Label");
    label.SetSize(6);
    label.SetFieldKind(fkCalculated);
    label.SetDataSet(&table);
    TFloatField half;
    half.SetFieldName("Half");
    half.SetFieldKind(fkCalculated);
    half.SetDataSet(&table);
    table.AddRow({TVariant(5)});
    table.AddRow({TVariant(8)});
    int runs = 0;
    table.OnCalcFields = [&](TDataSet &d) {
        ++runs;
        // Calculations run while the state is dsCalcFields.
        EXPECT_EQ(d.State(), dsCalcFields);
        label.SetAsString("Nr. " + id.AsString());
        half.SetAsFloat(id.AsInteger() / 2.0);
    };
    table.Open();
    EXPECT_EQ(label.FieldNo(), -1);
    EXPECT_EQ(label.Offset(), 0);
    EXPECT_EQ(half.Offset(), 8); // 6 characters + zero byte + not-null byte
    EXPECT_EQ(label.AsString(), "Nr. 5");
    EXPECT_DOUBLE_EQ(half.AsFloat(), 2.5);
    table.Next();
    EXPECT_EQ(label.AsString(), "Nr. 8");
    // Writing a data field while the values are computed is refused.
    table.OnCalcFields = [&](TDataSet &) { id.SetAsInteger(1); };
    // First computes the fields of the record it lands on, so the refused write raises from there.
    EXPECT_THROW(table.First(), EDatabaseError);
    table.OnCalcFields = nullptr;
    // An edit computes them anew, and so does every change of a data field.
    table.First();
    // Reset before the edit, so only the runs caused by the edit are counted.
    runs = 0;
    table.OnCalcFields = [&](TDataSet &) {
        ++runs;
        half.SetAsFloat(id.AsInteger() / 2.0);
    };
    table.Edit();
    EXPECT_EQ(runs, 1);
    id.SetAsInteger(9);
    // Setting the ID runs the calculation again, giving 9 / 2.0 = 4.5.
    EXPECT_EQ(runs, 2);
    EXPECT_DOUBLE_EQ(half.AsFloat(), 4.5);
    table.Cancel();
    table.Close();
}

// A calculation that looks into its own dataset computes another record's
// fields in between; the outer one still writes into its own record.
TEST(FieldBinding, ACalculationMayLookUpItsOwnDataset) {
    MemoryDataSet table;
    table.AddColumn("ID", ftInteger);
    table.AddColumn("Name", ftString, 10);
    TIntegerField id;
    id.SetFieldName("ID");
    id.SetDataSet(&table);
    TStringField name;
    name.SetFieldName("Name");
    name.SetSize(10);
    name.SetDataSet(&table);
    TStringField next;
    next.SetFieldName("Next");
    next.SetSize(10);
    next.SetFieldKind(fkCalculated);
    next.SetDataSet(&table);
    table.AddRow({TVariant(1), TVariant("eins")});
    table.AddRow({TVariant(2), TVariant("zwei")});
    table.AddRow({TVariant(3), TVariant("drei")});
    // For record 2 the lookup of ID 3 gives "drei"; for record 3 there is no ID 4, so Next reads
    // null.
    table.OnCalcFields = [&](TDataSet &d) {
        if (d.Active()) // a lookup needs an open dataset
            next.SetAsVariant(d.LookupValues("ID", TVariant(id.AsInteger() + 1), "Name"));
    };
    table.Open();
    table.Next();
    EXPECT_EQ(name.AsString(), "zwei");
    EXPECT_EQ(next.AsString(), "drei");
    table.Next();
    EXPECT_TRUE(next.IsNull());
    table.Close();
}

// The search result's lookup fields: the company's name and dial prefix by ID.
class Lookup : public ::testing::Test {
protected:
    Log log;
    MemoryDataSet companies;
    MemoryDataSet result;
    TCurrencyField tarif;
    TStringField vorwahl;
    TIntegerField id;
    TStringField firma;

    // Companies 1 to 3, the second with a 58-character name ending in "END". The result rows point
    // to companies 2, 3 and the missing 9.
    void SetUp() override {
        companies.SetName("MTbGesellschaft");
        companies.AddColumn("ID", ftInteger);
        companies.AddColumn("Firma", ftString, 60);
        companies.AddColumn("Netzvorwahl", ftString, 10);
        companies.AddRow({TVariant(1), TVariant("Telefonia"), TVariant("01013")});
        companies.AddRow({TVariant(2), TVariant(std::string(55, 'x') + "END"), TVariant("01070")});
        companies.AddRow({TVariant(3), TVariant("Drei"), TVariant("010123456")});

        result.SetName("MTbSuchErg");
        result.AddColumn("Tarif", ftCurrency);
        result.AddColumn("ID", ftInteger);
        tarif.SetFieldName("Tarif");
        tarif.SetDataSet(&result);
        // The lookup fields sit between the data fields, Netzvorwahl 6 wide and Firma 50.
        lookup(vorwahl, "Netzvorwahl", 6);
        id.SetFieldName("ID");
        id.SetDataSet(&result);
        lookup(firma, "Firma", 50);
        result.AddRow({TVariant(0.12), TVariant(2)});
        result.AddRow({TVariant(0.09), TVariant(3)});
        result.AddRow({TVariant(0.15), TVariant(9)});
    }

    // Matches the result's ID to the companies' ID, takes the companies' column of the same name,
    // and attaches the field to result last.
    void lookup(TStringField &field, const char *name, int size) {
        field.SetFieldName(name);
        field.SetSize(size);
        field.SetFieldKind(fkLookup);
        field.SetLookupDataSet(&companies);
        field.SetKeyFields("ID");
        field.SetLookupKeyFields("ID");
        field.SetLookupResultField(name);
        field.SetDataSet(&result);
    }
};

TEST_F(Lookup, LookupFieldsTakeTheMatchingRecordsValueCutToTheirSize) {
    companies.Open();
    result.Open();
    // The 58-character name is cut to its first 50 characters, all 'x'; "01070" fits into 6
    // unchanged.
    EXPECT_EQ(firma.AsString(), std::string(50, 'x'));
    EXPECT_EQ(vorwahl.AsString(), "01070");
    result.Next();
    EXPECT_EQ(firma.AsString(), "Drei");
    // "010123456" is cut to its first 6 characters.
    EXPECT_EQ(vorwahl.AsString(), "010123");
    result.Next(); // no company 9
    EXPECT_TRUE(firma.IsNull());
    EXPECT_TRUE(vorwahl.IsNull());
}

// The lookups read the companies without moving that dataset or firing its events: it stays on ID
// 3, browsing.
TEST_F(Lookup, TheLookupDoesNotMoveTheLookupDataset) {
    companies.Open();
    companies.Last();
    EventProbe probe(companies, log);
    result.Open();
    result.Next();
    EXPECT_EQ(companies.FieldByName("ID").AsInteger(), 3);
    EXPECT_EQ(companies.State(), dsBrowse);
    EXPECT_TRUE(log.empty());
}

// With the companies closed, the lookup fields read null while the data fields still read their
// values.
TEST_F(Lookup, AClosedLookupDatasetGivesNull) {
    result.Open();
    EXPECT_TRUE(firma.IsNull());
    EXPECT_EQ(id.AsInteger(), 2);
}

// Without a lookup dataset Open fails, naming the field by its name.
TEST_F(Lookup, ALookupFieldWithoutItsDatasetCannotOpen) {
    firma.SetLookupDataSet(nullptr);
    EXPECT_EQ(messageOf<EDatabaseError>([&] { result.Open(); }),
              "MTbSuchErg: Die Nachschlage-Angaben für Feld 'Firma' sind unvollständig");
}

// Destroying the lookup dataset clears the field's pointer to it.
TEST_F(Lookup, ADestroyedLookupDatasetIsForgotten) {
    {
        MemoryDataSet other;
        other.AddColumn("ID", ftInteger);
        firma.SetLookupDataSet(&other);
    }
    EXPECT_EQ(firma.LookupDataSet(), nullptr);
}

// During an edit OldValue keeps the stored value through several writes; after Post it is the
// posted value.
TEST(OldValues, TheOldValueIsTheStoredOneWhileEditing) {
    MemoryDataSet table;
    table.AddColumn("Name", ftString, 10);
    table.AddRow({TVariant("alt")});
    table.Open();
    TField &name = table.FieldByName("Name");
    table.Edit();
    name.SetAsString("neu");
    name.SetAsString("neuer");
    EXPECT_EQ(name.AsString(), "neuer");
    EXPECT_EQ(name.OldValue().ToString(), "alt");
    EXPECT_EQ(table.State(), dsEdit);
    EXPECT_TRUE(table.Modified());
    table.Post();
    EXPECT_EQ(name.OldValue().ToString(), "neuer");
}

} // namespace
