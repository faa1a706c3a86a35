// Filtering in the table cursor: filter texts over the tariff fixture, the
// writers of Filtered, Filter, FilterOptions and OnFilterRecord, the record
// count under a filter, and failures of record tests.
#include "tests/dataset/Fixture.h"
#include "tests/support/Text.h"

#include "framework/Application.h"
#include "framework/DataSource.h"

#include <algorithm>

namespace datasettest {
namespace {

using testsupport::u;
using testsupport::w;
using Names = std::vector<std::string>;

// The tariff fixture with a fifth record whose fields are null but its name:
//   5 Echo (null zone, price, count, flag and start)
class FilterTest : public CursorTest {
protected:
    void SetUp() override
    {
        CursorTest::SetUp();
        enginetest::Table engine;
        ASSERT_EQ(engine.open(tariffPath()), MT_OPEN_OK);
        engine.insert({Value(), "Echo", Value(), Value(), Value(), Value(), Value()});
    }

    // An open table filtered by text.
    std::unique_ptr<TTestTable> filtered(const std::string &text, TFilterOptions options = 0)
    {
        auto t = table();
        t->SetFilter(w(text));
        t->SetFilterOptions(options);
        t->SetFiltered(true);
        t->Open();
        return t;
    }

    // The Firma of the current record, or "" on an empty view.
    static std::string current(TDataSet &t) { return t.IsEmpty() ? "" : t.FieldByName("Firma").AsString(); }

    // Adds count records named "Satz <n>" to the fixture.
    void addRecords(int count)
    {
        enginetest::Table engine;
        ASSERT_EQ(engine.open(tariffPath()), MT_OPEN_OK);
        for (int i = 0; i < count; ++i)
            engine.insert({Value(), "Satz " + std::to_string(i), "Nah", 0.5, i, Value::truth(true), 45000.0});
    }
};

struct Case {
    const char *text;
    TFilterOptions options;
    Names accepted;
};

TEST_F(FilterTest, TextsSelectTheirRecords)
{
    const Case cases[] = {
        {"Zone = 'Nah'", 0, {"Delta", "Charly"}},
        {" Zone = 'Nah' AND Anzahl > 2", 0, {"Delta"}},
        {"Zone = 'Fern' OR Aktiv = True", 0, {"Delta", "alpha", "Bravo"}},
        {"NOT (Zone = 'Nah')", 0, {"alpha", "Bravo", "Echo"}},
        {"[Zone] = 'Fern'", 0, {"alpha", "Bravo"}},
        // A null field is smaller than every value and equals only NULL.
        {"Anzahl < 3", 0, {"alpha", "Charly", "Echo"}},
        {"Anzahl >= 3", 0, {"Delta", "Bravo"}},
        {"Aktiv = NULL", 0, {"Charly", "Echo"}},
        {"Aktiv <> NULL", 0, {"Delta", "alpha", "Bravo"}},
        {"Aktiv = 'falsch'", 0, {"alpha"}},
        {"Preis >= '0,25'", 0, {"Delta", "Bravo"}},
        {"Preis < '0,25'", 0, {"alpha", "Charly", "Echo"}},
        {"Start >= '16.03.2023'", 0, {"alpha", "Charly", "Bravo"}},
        {"Start = '15.03.2023 12:00:00'", 0, {"Delta"}},
        {"ID > 2", 0, {"Charly", "Bravo", "Echo"}},
        {"ID = 5", 0, {"Echo"}},
        {"Firma = 'Ch*'", 0, {"Charly"}},
        {"Firma = '*'", 0, {"Delta", "alpha", "Charly", "Bravo", "Echo"}},
        {"Firma = 'alpha*'", 0, {"alpha"}},
        {"Firma = 'ALPHA'", 0, {}},
        {"Firma = 'ALPHA'", foCaseInsensitive, {"alpha"}},
        {"Firma = 'DEL*'", foCaseInsensitive, {"Delta"}},
        {"Firma = 'Ch*'", foNoPartialCompare, {}},
        {"Firma > 'C'", 0, {"Delta", "alpha", "Charly", "Echo"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        auto t = filtered(c.text, c.options);
        EXPECT_EQ(walk(*t), c.accepted);
        EXPECT_EQ(t->RecordCount(), static_cast<int>(c.accepted.size()));
    }
    EXPECT_TRUE(reported.empty());
}

TEST_F(FilterTest, HandlerAndExpressionMustBothAccept)
{
    auto t = table();
    t->SetFilter("Zone = 'Nah'");
    t->SetFiltered(true);
    t->SetOnFilterRecord([](TDataSet &ds, bool &accept) { accept = ds.FieldByName("Anzahl").AsInteger() < 3; });
    t->Open();
    EXPECT_EQ(walk(*t), (Names{"Charly"}));
    EXPECT_EQ(t->RecordCount(), 1);
    t->SetFiltered(false);
    EXPECT_EQ(t->RecordCount(), 5);
    EXPECT_EQ(walk(*t).size(), 5u);
}

// A handler change refused by the post of a pending edit leaves the handler
// in force, also for the record tests of a later filter change.
TEST_F(FilterTest, RefusedHandlerChangeKeepsTheHandlerTesting)
{
    auto t = table();
    t->SetOnFilterRecord([](TDataSet &ds, bool &accept) { accept = ds.FieldByName("Anzahl").AsInteger() < 3; });
    t->SetFiltered(true);
    t->Open();
    const Names view = walk(*t);
    t->Edit();
    t->FieldByName("Zone").SetAsString("Fern");
    t->BeforePost = [](TDataSet &) { Abort(); };
    EXPECT_THROW(t->SetOnFilterRecord({}), EAbort);
    EXPECT_TRUE(static_cast<bool>(t->OnFilterRecord()));
    t->BeforePost = nullptr;
    t->Cancel();
    t->SetFilter("Zone <> 'x'");
    EXPECT_EQ(walk(*t), view);
}

// A text stored while closed is parsed at the first fetch; when it does not
// parse the open fails with the filter language's own message.
TEST_F(FilterTest, BadStoredTextFailsTheOpenWithTheParsersMessage)
{
    const struct {
        const char *text;
        const char *message;
    } cases[] = {
        {"Zone = ", "Ausdruck erwartet, jedoch leer vorgefunden"},
        {"Zone = 'Nah", "Nicht begrenzte String-Konstante"},
        {"Anzahl = 'viel'", "'viel' ist kein gültiger Integerwert"},
        {"Preis >= 0.25", "'0.25' ist kein gültiger Gleitkommawert"},
        {"Ort = 'X'", "MTbTarife: Das Feld 'Ort' wurde nicht gefunden"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        auto t = table();
        t->SetFilter(w(c.text));
        t->SetFiltered(true);
        try {
            t->Open();
            ADD_FAILURE() << "the text was accepted";
        } catch (const EDidoZazuzError &e) {
            EXPECT_EQ(u(e.Message()), c.message);
        }
        EXPECT_FALSE(t->Active());
        // Unfiltered, the text is not used.
        t->SetFiltered(false);
        t->Open();
        EXPECT_EQ(t->RecordCount(), 5);
    }
}

TEST_F(FilterTest, SameTextAgainDoesNotMoveANewOneMovesToTheFirst)
{
    auto t = filtered("Zone = 'Fern'");
    t->Next();
    ASSERT_EQ(current(*t), "Bravo");
    probe(*t);
    t->SetFilter("Zone = 'Fern'");
    EXPECT_EQ(current(*t), "Bravo");
    EXPECT_TRUE(events.empty());

    t->SetFilter("Zone = 'Fern' OR Zone = 'Nah'");
    EXPECT_EQ(current(*t), "Delta");
    EXPECT_EQ(events, (Names{"BeforeScroll", "AfterScroll"}));
    EXPECT_EQ(t->RecordCount(), 4);

    // The comparison of texts is exact: another spelling is a new text.
    t->Next();
    events.clear();
    t->SetFilter("zone = 'Fern' OR Zone = 'Nah'");
    EXPECT_EQ(current(*t), "Delta");
    EXPECT_EQ(events, (Names{"BeforeScroll", "AfterScroll"}));
}

TEST_F(FilterTest, SameFilteredValueStillMovesToTheFirst)
{
    auto t = filtered("Zone = 'Nah'");
    t->Next();
    ASSERT_EQ(current(*t), "Charly");
    probe(*t);
    t->SetFiltered(true);
    EXPECT_EQ(current(*t), "Delta");
    EXPECT_EQ(events, (Names{"BeforeScroll", "AfterScroll"}));

    t->Next();
    t->SetFiltered(false);
    EXPECT_FALSE(t->Filtered());
    EXPECT_EQ(current(*t), "Delta");
    EXPECT_EQ(walk(*t).size(), 5u);
    t->SetFiltered(true);
    EXPECT_EQ(walk(*t), (Names{"Delta", "Charly"}));
}

TEST_F(FilterTest, BadTextOnAnOpenTableKeepsTheOldFilter)
{
    auto t = filtered("Zone = 'Nah'");
    t->Next();
    const struct {
        const char *text;
        const char *message;
    } cases[] = {
        {"Zone = 'Fern' AND", "Ausdruck erwartet, jedoch leer vorgefunden"},
        {"(Zone = 'Fern'", "')' erwartet, jedoch leer vorgefunden"},
        {"Zone = 'Fern' Anzahl", "Filterausdruck fehlerhaft abgeschlossen"},
        {"Aktiv = 'ja'", "ja is not a valid boolean data value."},
        {"Anzahl < NULL", "Filter expression error. <> operators not valid for null comparisons"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        try {
            t->SetFilter(w(c.text));
            ADD_FAILURE() << "the text was accepted";
        } catch (const EDatabaseError &e) {
            EXPECT_EQ(u(e.Message()), c.message);
        }
        EXPECT_EQ(t->Filter(), "Zone = 'Nah'");
        EXPECT_EQ(current(*t), "Charly") << "a refused text does not move";
        EXPECT_EQ(walk(*t), (Names{"Delta", "Charly"}));
        t->Next();
    }
}

TEST_F(FilterTest, SwitchingOnWithABadTextFailsAndStaysOff)
{
    auto t = table();
    t->SetFilter("Zone = ");
    t->Open();
    EXPECT_THROW(t->SetFiltered(true), EDatabaseError);
    EXPECT_FALSE(t->Filtered());
    EXPECT_EQ(walk(*t).size(), 5u);
}

TEST_F(FilterTest, OptionsTakeEffectWhenTheFilterIsActivated)
{
    auto t = table();
    t->SetFilter("Firma = 'ALPHA'");
    t->Open();
    t->Next();
    t->SetFilterOptions(foCaseInsensitive);
    EXPECT_EQ(current(*t), "alpha") << "unfiltered, the options only are stored";
    EXPECT_EQ(walk(*t).size(), 5u);
    t->SetFiltered(true);
    EXPECT_EQ(walk(*t), (Names{"alpha"}));

    // On a filtered table a change prepares the text again and moves.
    t->SetFilter("Firma = 'DEL*'");
    EXPECT_EQ(walk(*t), (Names{"Delta"}));
    t->SetFilterOptions(foCaseInsensitive | foNoPartialCompare);
    EXPECT_EQ(walk(*t), Names{});
    EXPECT_EQ(t->RecordCount(), 0);
    t->SetFilterOptions(0);
    EXPECT_EQ(walk(*t), Names{});
    t->SetFilter("Firma = 'Del*'");
    EXPECT_EQ(walk(*t), (Names{"Delta"}));
    // An empty text with no handler: no test takes part, every record shows.
    t->SetFilter("");
    EXPECT_TRUE(t->Filtered());
    EXPECT_EQ(walk(*t).size(), 5u);
    EXPECT_EQ(t->RecordCount(), 5);
}

TEST_F(FilterTest, HandlerTakesPartFromOpeningOrWhenFilteringIsOn)
{
    auto nah = [](TDataSet &ds, bool &accept) { accept = ds.FieldByName("Zone").AsString() == "Nah"; };

    // Assigned while closed: in force at the next opening.
    auto t = table();
    t->SetFiltered(true);
    t->SetOnFilterRecord(nah);
    t->Open();
    EXPECT_EQ(walk(*t), (Names{"Delta", "Charly"}));

    // Removed and assigned again on an open, filtered table: at once.
    t->Next();
    t->SetOnFilterRecord(nullptr);
    EXPECT_EQ(current(*t), "Delta");
    EXPECT_EQ(t->RecordCount(), 5);
    t->SetOnFilterRecord(nah);
    EXPECT_EQ(t->RecordCount(), 2);

    // On an open, unfiltered table: only once filtering is switched on.
    auto u2 = table();
    u2->Open();
    u2->Next();
    u2->SetOnFilterRecord(nah);
    EXPECT_EQ(current(*u2), "alpha");
    EXPECT_EQ(u2->RecordCount(), 5);
    u2->SetFiltered(true);
    EXPECT_EQ(walk(*u2), (Names{"Delta", "Charly"}));
}

TEST_F(FilterTest, ExpressionReadsTheCandidateInTheFilterState)
{
    auto t = table();
    t->SetFilter("Anzahl > 1");
    t->SetFiltered(true);
    std::vector<std::pair<TDataSetState, std::string>> seen;
    t->SetOnFilterRecord([&](TDataSet &ds, bool &) { seen.emplace_back(ds.State(), ds.FieldByName("Firma").AsString()); });
    t->Open();
    EXPECT_EQ(walk(*t), (Names{"Delta", "Charly", "Bravo"}));
    ASSERT_FALSE(seen.empty());
    for (const auto &[state, name] : seen)
        EXPECT_EQ(state, dsFilter) << name;
    EXPECT_EQ(t->State(), dsBrowse);
    EXPECT_FALSE(t->Modified());
}

// Persistent fields with a calculated one: inside a record test it reads
// null, outside it has its value.
TEST_F(FilterTest, CalculatedFieldsReadNullInsideTheRecordTest)
{
    TComponent module;
    auto t = table();
    auto *id = new TAutoIncField(&module);
    id->SetFieldName("ID");
    id->SetDataSet(t.get());
    auto *firma = new TStringField(&module);
    firma->SetSize(20);
    firma->SetFieldName("Firma");
    firma->SetDataSet(t.get());
    auto *doppelt = new TIntegerField(&module);
    doppelt->SetFieldName("Doppelt");
    doppelt->SetFieldKind(fkCalculated);
    doppelt->SetDataSet(t.get());
    t->OnCalcFields = [doppelt](TDataSet &ds) { doppelt->SetAsInteger(ds.FieldByName("ID").AsInteger() * 2); };

    int tested = 0;
    t->SetOnFilterRecord([&](TDataSet &, bool &accept) {
        ++tested;
        EXPECT_TRUE(doppelt->IsNull());
        EXPECT_FALSE(firma->IsNull());
        accept = id->AsInteger() % 2 == 0;
    });
    t->SetFiltered(true);
    t->Open();
    EXPECT_EQ(walk(*t), (Names{"alpha", "Bravo"}));
    EXPECT_GT(tested, 0);
    t->First();
    EXPECT_EQ(doppelt->AsInteger(), 4);

    // The expression cannot name a calculated field.
    try {
        t->SetFilter("Doppelt = 4");
        ADD_FAILURE() << "a calculated field was accepted";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.Message(), "Doppelt is not a valid filter type");
    }
    t.reset();
}

// A test that fails for every record is shown once per move and once per
// count, not once per record the engine looked at.
TEST_F(FilterTest, FailingExpressionIsShownOncePerMoveAndCount)
{
    addRecords(200);
    auto t = table();
    // An auto-increment field is not converted: comparing it with a text
    // that is no number fails for every record.
    t->SetFilter("ID = 'x'");
    t->SetFiltered(true);
    t->Open();
    EXPECT_TRUE(t->IsEmpty()) << "every failing record is rejected";
    ASSERT_EQ(reported.size(), 1u);
    const std::string message = reported[0];
    EXPECT_EQ(u(message), "Variante des Typs (String) konnte nicht in Typ (Double) konvertiert werden");

    EXPECT_EQ(t->RecordCount(), 0);
    EXPECT_EQ(reported, (Names{message, message}));
    t->First();
    EXPECT_EQ(reported.size(), 3u);
    t->Last();
    EXPECT_EQ(reported.size(), 4u);
}

TEST_F(FilterTest, EachDistinctHandlerFailureIsShownOncePerCount)
{
    addRecords(60);
    auto t = table();
    t->SetFiltered(true);
    t->SetOnFilterRecord([](TDataSet &ds, bool &accept) {
        int id = ds.FieldByName("ID").AsInteger();
        if (id % 3 == 1) {
            accept = false;
            throw EDatabaseError("Rest eins");
        }
        if (id % 3 == 2)
            throw EDatabaseError("Rest zwei"); // before Accept changed: kept
    });
    t->Open();
    ASSERT_EQ(current(*t), "alpha") << "ID 1 rejected, ID 2 kept";
    EXPECT_EQ(reported, (Names{"Rest eins", "Rest zwei"})) << "ID 2 is the first kept";
    reported.clear();

    EXPECT_EQ(t->RecordCount(), 65 - 22);
    EXPECT_EQ(reported, (Names{"Rest eins", "Rest zwei"}));
    reported.clear();

    // One move past one rejected record shows its message once.
    t->Next();
    EXPECT_EQ(t->FieldByName("ID").AsInteger(), 3);
    EXPECT_TRUE(reported.empty());
    t->Next();
    EXPECT_EQ(t->FieldByName("ID").AsInteger(), 5);
    EXPECT_EQ(reported, (Names{"Rest eins", "Rest zwei"}));
}

// A grid's window fills with many fetches in one command; each distinct
// failure still shows once for the whole command, not once per row fetched.
TEST_F(FilterTest, AFailureIsShownOncePerCommandAlsoForAGridsWindow)
{
    addRecords(60);
    auto t = table();
    TDataSource source;
    source.SetDataSet(t.get());
    TDataLink grid;
    grid.SetBufferCount(10);
    grid.SetDataSource(&source);
    t->SetFiltered(true);
    t->SetOnFilterRecord([](TDataSet &ds, bool &accept) {
        if (ds.FieldByName("ID").AsInteger() % 3 == 1) {
            accept = false;
            throw EDatabaseError("Rest eins");
        }
    });
    t->Open();
    EXPECT_EQ(reported, (Names{"Rest eins"})) << "the window's ten rows pass several rejected records";
    reported.clear();
    t->Last();
    EXPECT_EQ(reported, (Names{"Rest eins"}));
    reported.clear();
    t->MoveBy(-25);
    EXPECT_EQ(reported, (Names{"Rest eins"}));
    grid.SetDataSource(nullptr);
}

// The exact equalities an expression demands of every record are checked by
// the storage first (the engine's filter key); the view must be exactly what
// the expression alone decides, whatever shape the expression has.
TEST_F(FilterTest, TheStoragesShortcutNeverChangesTheView)
{
    addRecords(40);  // "Satz 0" .. "Satz 39" in zone "Nah", Anzahl 0 .. 39
    const struct {
        const char *text;
        TFilterOptions options;
        int count;
    } cases[] = {
        {"Zone = 'Fern'", 0, 2},
        {"Zone = 'Fern' AND Firma = 'Bravo'", 0, 1},
        {"Anzahl = 3 AND Zone = 'Nah'", 0, 2},
        {"Zone = 'Fern' AND Zone = 'Nah'", 0, 0},
        {"Zone = NULL", 0, 1},
        {"Zone = NULL AND Firma = 'Echo'", 0, 1},
        {"Firma = 'Satz 1234567890123456789'", 0, 0},  // longer than the field
        {"Zone = 'fern'", foCaseInsensitive, 2},
        {"Zone = 'Fe*'", 0, 2},
        {"Zone = 'Fe*'", foNoPartialCompare, 0},
        {"Zone = 'Fern' OR Anzahl = 3", 0, 4},
        {"NOT (Zone = 'Nah') AND Anzahl = 4", 0, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        auto t = filtered(c.text, c.options);
        EXPECT_EQ(t->RecordCount(), c.count);
        int seen = 0;
        for (t->First(); !t->Eof(); t->Next())
            ++seen;
        EXPECT_EQ(seen, c.count);
    }
}

// Where the exact equalities are the whole expression, each record is judged
// by them alone, by the whole stored text.
TEST_F(FilterTest, EqualitiesAloneJudgeTheWholeStoredText)
{
    {
        enginetest::Table engine;
        ASSERT_EQ(engine.open(tariffPath()), MT_OPEN_OK);
        engine.insert({Value(), "Foxtrot", "Fernost", 0.5, 4, Value::truth(true), 45000.0});
        engine.insert({Value(), "Golf", "Fer", 0.5, 4, Value::truth(true), 45000.0});
    }
    const struct {
        const char *text;
        Names accepted;
    } cases[] = {
        {"Zone = 'Fern'", {"alpha", "Bravo"}},
        {"Zone = 'Fer'", {"Golf"}},
        {"Zone = 'Fernost' AND Anzahl = 4", {"Foxtrot"}},
        {"Anzahl = 4 AND Zone = 'Fern'", {"Bravo"}},
        {"Anzahl = 5 AND Zone = 'Fern'", {}},
        {"ID = 4 AND Zone = 'Fern'", {"Bravo"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        auto t = filtered(c.text);
        EXPECT_EQ(walk(*t), c.accepted);
        EXPECT_EQ(t->RecordCount(), static_cast<int>(c.accepted.size()));
    }
}

// The storage's shortcut must not hide an error either: when a comparison
// can raise, every record is judged by the expression, so the error shows even
// where the exact equalities beside it match no record at all.
TEST_F(FilterTest, TheStoragesShortcutNeverHidesAnError)
{
    const std::string message = "Variante des Typs (String) konnte nicht in Typ (Double) konvertiert werden";
    for (const char *text : {"ID = 'x' AND Zone = 'Nirgends'", "Zone = 'Fern' AND Firma = 'Nemo' AND ID = 'x'",
                             "Anzahl = 999 AND NOT (ID = 'x')"}) {
        SCOPED_TRACE(text);
        reported.clear();
        auto t = filtered(text);
        EXPECT_TRUE(t->IsEmpty());
        EXPECT_EQ(t->RecordCount(), 0);
        ASSERT_EQ(reported.size(), 2u) << "once for the opening, once for the count";
        EXPECT_EQ(u(reported[0]), message);
    }
}

} // namespace
} // namespace datasettest
