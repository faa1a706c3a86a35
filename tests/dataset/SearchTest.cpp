// Locate, lookup and the find operations on a real table file.
#include "tests/dataset/Fixture.h"

#include "framework/Fields.h"
#include "tests/support/Text.h"

using testsupport::w;

namespace datasettest {
namespace {

using Names = std::vector<std::string>;

class SearchTest : public CursorTest {
protected:
    // The table open, on its first record, with its events recorded.
    std::unique_ptr<TTestTable> opened()
    {
        auto t = table();
        t->Open();
        probe(*t);
        events.clear();
        return t;
    }

    static std::string firma(TDataSet &t) { return t.FieldByName("Firma").AsString(); }

    // The message of the exception the call raises; "" when none.
    template <class E, class F> static std::string messageOf(F call)
    {
        try {
            call();
        } catch (const E &e) {
            return e.Message();
        }
        return "";
    }
};

struct LocateCase {
    const char *fields;
    TVariant values;
    TKeySearchOptions options;
    const char *found; // Firma of the located record, nullptr: not found
};

TEST_F(SearchTest, LocateFindsTheFirstMatchWithItsOptions)
{
    const std::vector<LocateCase> cases = {
        {"Firma", "Charly", 0, "Charly"},
        {"Firma", "charly", 0, nullptr}, // letter case counts without the option
        {"Firma", "charly", ksCaseInsensitive, "Charly"},
        {"Firma", "Ch", 0, nullptr}, // whole values without the option
        {"Firma", "Ch", ksPartialKey, "Charly"},
        {"Firma", "ch", ksPartialKey, nullptr},
        {"Firma", "ch", ksPartialKey | ksCaseInsensitive, "Charly"},
        {"Firma", "", ksPartialKey, nullptr}, // empty key: partial length 0, null asked for
        {"Anzahl", 2, ksPartialKey, "Charly"}, // the option does nothing for a number
        {"Anzahl", 7, 0, nullptr},
        {"Preis", 0.1, 0, "alpha"},
        {"Aktiv", TVariant::Null(), 0, "Charly"}, // a null key asks for a null field
        {"Aktiv", false, 0, "alpha"},
        {"Zone;Firma", TVariant(std::vector<TVariant>{"Fern", "Bravo"}), 0, "Bravo"},
        {" Zone ; Firma ", TVariant(std::vector<TVariant>{"Nah", "c"}), ksPartialKey | ksCaseInsensitive,
         "Charly"},
        {"Zone;Firma", TVariant(std::vector<TVariant>{"Nah", "Bravo"}), 0, nullptr},
    };
    auto t = opened();
    for (const LocateCase &c : cases) {
        SCOPED_TRACE(std::string(c.fields) + (c.found ? std::string(" finds ") + c.found : " finds nothing"));
        t->Last(); // Bravo, so that a located record shows
        t->Prior();
        const std::string before = firma(*t);
        const bool found = t->LocateKey(c.fields, c.values, c.options);
        EXPECT_EQ(found, c.found != nullptr);
        EXPECT_EQ(firma(*t), c.found ? c.found : before);
        EXPECT_EQ(t->State(), dsBrowse);
    }
}

TEST_F(SearchTest, LocateIgnoresTheCaseOfGermanLetters)
{
    auto t = opened();
    for (const char *name : {"Übersee Tel", "ärger Netz", "Straße"}) {
        t->Append();
        t->FieldByName("Firma").SetAsString(w(name));
        t->Post();
    }
    const std::vector<LocateCase> cases = {
        {"Firma", w("über"), ksPartialKey | ksCaseInsensitive, "Übersee Tel"},
        {"Firma", w("ÜBERSEE TEL"), ksCaseInsensitive, "Übersee Tel"},
        {"Firma", w("Ärger netz"), ksCaseInsensitive, "ärger Netz"},
        {"Firma", w("Ärger netz"), 0, nullptr},              // letter case counts without the option
        {"Firma", w("uber"), ksPartialKey | ksCaseInsensitive, nullptr}, // Ü is not U
        {"Firma", w("STRASSE"), ksCaseInsensitive, nullptr},  // ß is not ss
        {"Firma", w("STRAßE"), ksCaseInsensitive, "Straße"},
    };
    for (const LocateCase &c : cases) {
        SCOPED_TRACE(c.found ? std::string("finds ") + c.found : std::string("finds nothing"));
        t->First();
        EXPECT_EQ(t->LocateKey(c.fields, c.values, c.options), c.found != nullptr);
        EXPECT_EQ(firma(*t), c.found ? w(c.found) : "Delta");
    }
}

TEST_F(SearchTest, LocateFollowsTheActiveIndex)
{
    auto t = opened();
    ASSERT_TRUE(t->LocateKey("Zone", "Nah", 0));
    EXPECT_EQ(firma(*t), "Delta"); // the file's order: Delta before Charly
    t->SetIndexName("FirmaIx");
    ASSERT_TRUE(t->LocateKey("Zone", "Nah", 0));
    EXPECT_EQ(firma(*t), "Charly");
    // The window is filled around the located record in the index's order.
    t->Next();
    EXPECT_EQ(firma(*t), "Delta");
    t->Prior();
    t->Prior();
    EXPECT_EQ(firma(*t), "Bravo");
}

TEST_F(SearchTest, LocateFiresBeforeScrollEvenWhenNothingIsFound)
{
    auto t = opened();
    t->Next(); // alpha
    events.clear();
    EXPECT_FALSE(t->LocateKey("Firma", "Zulu", 0));
    EXPECT_EQ(events, (Names{"BeforeScroll"}));
    EXPECT_EQ(firma(*t), "alpha");
    // The engine may stand anywhere after the search; moving from alpha still
    // reaches its neighbours.
    t->Next();
    EXPECT_EQ(firma(*t), "Charly");
    t->Prior();
    t->Prior();
    EXPECT_EQ(firma(*t), "Delta");

    events.clear();
    EXPECT_TRUE(t->LocateKey("Firma", "Bravo", 0));
    EXPECT_EQ(events, (Names{"BeforeScroll", "AfterScroll"}));
    EXPECT_EQ(t->RecordNumber(), 4);
    t->Prior();
    EXPECT_EQ(firma(*t), "Charly");
}

TEST_F(SearchTest, LocatePostsAPendingEditFirst)
{
    // Editing needs persistent fields no more than reading does; the edit is
    // posted by the browse-mode check before the search looks.
    auto t = opened();
    t->Edit();
    t->FieldByName("Firma").SetAsString("Echo");
    EXPECT_TRUE(t->LocateKey("Firma", "Echo", 0));
    EXPECT_EQ(t->State(), dsBrowse);
    EXPECT_EQ(t->RecordNumber(), 1);
    auto other = table();
    other->Open();
    EXPECT_EQ(walk(*other), (Names{"Echo", "alpha", "Charly", "Bravo"}));
}

TEST_F(SearchTest, LocateRefusals)
{
    auto t = opened();
    t->Next();
    EXPECT_EQ(messageOf<EDatabaseError>([&] { t->LocateKey("Nichts", "x", 0); }),
              "MTbTarife: Das Feld 'Nichts' wurde nicht gefunden");
    EXPECT_EQ(messageOf<EDatabaseError>([&] { t->LocateKey("Firma;", TVariant(std::vector<TVariant>{"x", "y"}), 0); }),
              "MTbTarife: Das Feld '' wurde nicht gefunden");
    // Several fields need an array of values.
    EXPECT_FALSE(messageOf<EVariantError>([&] { t->LocateKey("Zone;Firma", "Nah", 0); }).empty());
    // A value the field cannot take is the field's conversion error, with the
    // table back in browse.
    EXPECT_FALSE(messageOf<EVariantError>([&] { t->LocateKey("Anzahl", "zwei", 0); }).empty());
    EXPECT_EQ(t->State(), dsBrowse);
    EXPECT_EQ(firma(*t), "alpha");
    t->Next();
    EXPECT_EQ(firma(*t), "Charly");

    auto closed = table();
    EXPECT_EQ(messageOf<EDatabaseError>([&] { closed->LocateKey("Firma", "x", 0); }),
              w("MTbTarife: Operation bei geschlossener Datenmenge nicht ausführbar"));
    EXPECT_EQ(messageOf<EDatabaseError>([&] { closed->LookupValues("Firma", "x", "Zone"); }),
              w("MTbTarife: Operation bei geschlossener Datenmenge nicht ausführbar"));
}

// Persistent fields: ID, Firma, Zone and a calculated field.
class CalculatedSearchTest : public SearchTest {
protected:
    void SetUp() override
    {
        SearchTest::SetUp();
        t = table();
        for (const char *name : {"ID", "Firma", "Zone"}) {
            TField *field = nullptr;
            if (std::string(name) == "ID") {
                field = new TAutoIncField(&module);
            } else {
                auto *text = new TStringField(&module);
                text->SetSize(std::string(name) == "Firma" ? 20 : 10);
                field = text;
            }
            field->SetFieldName(name);
            field->SetDataSet(t.get());
        }
        laut = new TStringField(&module);
        laut->SetSize(30);
        laut->SetFieldName("Laut");
        laut->SetFieldKind(fkCalculated);
        laut->SetDataSet(t.get());
        t->OnCalcFields = [this](TDataSet &ds) {
            ++calculations;
            laut->SetAsString(ds.FieldByName("Firma").AsString() + "!");
        };
        t->Open();
        probe(*t);
        events.clear();
    }
    void TearDown() override
    {
        t.reset();
        SearchTest::TearDown();
    }

    TComponent module;
    std::unique_ptr<TTestTable> t;
    TStringField *laut = nullptr;
    int calculations = 0;
};

TEST_F(CalculatedSearchTest, ACalculatedFieldIsNoLocateField)
{
    EXPECT_EQ(messageOf<EDatabaseError>([&] { t->LocateKey("Firma;Laut", TVariant(std::vector<TVariant>{"a", "b"}), 0); }),
              "Laut is not a valid locate field.");
    EXPECT_EQ(t->State(), dsBrowse);
}

TEST_F(CalculatedSearchTest, LookupComputesItsResultOnTheMatchWithoutMoving)
{
    t->Next(); // alpha
    events.clear();
    const int before = calculations;
    EXPECT_EQ(t->LookupValues("Firma", "Bravo", "Laut").ToString(), "Bravo!");
    EXPECT_GT(calculations, before);
    const TVariant both = t->LookupValues("Zone", "Nah", "ID; Firma ;Laut");
    ASSERT_TRUE(both.IsArray());
    ASSERT_EQ(both.ArrayLength(), 3u);
    EXPECT_EQ(both[0].ToInteger(), 1);
    EXPECT_EQ(both[1].ToString(), "Delta");
    EXPECT_EQ(both[2].ToString(), "Delta!");
    EXPECT_TRUE(t->LookupValues("Firma", "Zulu", "Laut").IsNull());

    // Neither the scroll events nor the current record nor its values moved.
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(t->State(), dsBrowse);
    EXPECT_EQ(t->FieldByName("Firma").AsString(), "alpha");
    EXPECT_EQ(laut->AsString(), "alpha!");
    t->Next();
    EXPECT_EQ(t->FieldByName("Firma").AsString(), "Charly");
}

TEST_F(SearchTest, LookupReadsDataFieldsOfTheMatch)
{
    auto t = opened();
    t->Last();
    events.clear();
    EXPECT_EQ(t->LookupValues("Firma", "Delta", "Preis").ToCurrency(), Currency::FromDouble(0.30));
    EXPECT_EQ(t->LookupValues("ID", 3, "Firma").ToString(), "Charly");
    EXPECT_TRUE(t->LookupValues("Firma", "charly", "Zone").IsNull()); // whole value, letter case counts
    EXPECT_TRUE(t->LookupValues("Firma", "Ch", "Zone").IsNull());
    EXPECT_EQ(messageOf<EDatabaseError>([&] { t->LookupValues("Firma", "Delta", "Nichts"); }),
              "MTbTarife: Das Feld 'Nichts' wurde nicht gefunden");
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(firma(*t), "Bravo");
    t->Prior();
    EXPECT_EQ(firma(*t), "Charly");
}

TEST_F(SearchTest, LookupHonoursTheTablesFilter)
{
    auto t = table();
    t->SetFilter("Zone = 'Nah'");
    t->SetFiltered(true);
    t->Open();
    EXPECT_TRUE(t->LookupValues("Firma", "alpha", "Zone").IsNull());
    EXPECT_EQ(t->LookupValues("Firma", "Charly", "Zone").ToString(), "Nah");
    EXPECT_FALSE(t->LocateKey("Firma", "Bravo", 0));
    EXPECT_EQ(walk(*t), (Names{"Delta", "Charly"}));
}

TEST_F(SearchTest, FindWalksTheFilterWithoutKeepingIt)
{
    auto t = table();
    t->SetFilter("Zone = 'Fern'");
    t->Open();
    probe(*t);
    events.clear();

    EXPECT_TRUE(t->FindFirst());
    EXPECT_TRUE(t->Found());
    EXPECT_EQ(firma(*t), "alpha");
    EXPECT_EQ(events, (Names{"BeforeScroll", "AfterScroll"}));
    EXPECT_TRUE(t->FindNext());
    EXPECT_EQ(firma(*t), "Bravo");
    events.clear();
    EXPECT_FALSE(t->FindNext());
    EXPECT_FALSE(t->Found());
    EXPECT_EQ(events, (Names{"BeforeScroll"}));
    EXPECT_EQ(firma(*t), "Bravo");
    EXPECT_TRUE(t->FindPrior());
    EXPECT_EQ(firma(*t), "alpha");
    EXPECT_TRUE(t->FindLast());
    EXPECT_EQ(firma(*t), "Bravo");

    // The filter took part only in the finds.
    EXPECT_FALSE(t->Filtered());
    EXPECT_EQ(t->RecordCount(), 4);
    EXPECT_EQ(walk(*t), (Names{"Delta", "alpha", "Charly", "Bravo"}));
}

TEST_F(SearchTest, FindUsesTheHandlerAndTheActiveFilter)
{
    auto t = table();
    t->SetOnFilterRecord([](TDataSet &ds, bool &accept) { accept = ds.FieldByName("Anzahl").AsInteger() >= 3; });
    t->Open();
    EXPECT_TRUE(t->FindFirst());
    EXPECT_EQ(firma(*t), "Delta"); // file order: Delta (3) first
    EXPECT_TRUE(t->FindNext());
    EXPECT_EQ(firma(*t), "Bravo");
    EXPECT_FALSE(t->FindNext());
    EXPECT_EQ(t->RecordCount(), 4);

    // Filtered: the finds walk the same view and leave it in force.
    t->SetFilter("Zone = 'Nah'");
    t->SetFiltered(true);
    EXPECT_TRUE(t->FindLast());
    EXPECT_EQ(firma(*t), "Delta");
    EXPECT_FALSE(t->FindNext());
    EXPECT_TRUE(t->Filtered());
    EXPECT_EQ(t->RecordCount(), 1);
}

TEST_F(SearchTest, FindWithoutAnyFilterVisitsEveryRecord)
{
    auto t = opened();
    EXPECT_TRUE(t->FindLast());
    EXPECT_EQ(firma(*t), "Bravo");
    EXPECT_TRUE(t->FindPrior());
    EXPECT_EQ(firma(*t), "Charly");
}

} // namespace
} // namespace datasettest
