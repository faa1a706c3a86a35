// Failures inside engine steps, the changing steps this table refuses, and
// the record test behind OnFilterRecord.
#include "tests/dataset/Fixture.h"

#include "framework/Fields.h"
#include "tests/support/Text.h"

#include <stdexcept>

namespace datasettest {
namespace {

using testsupport::u;
using testsupport::w;

// Fixture with persistent fields ID, Firma, Zone and Anzahl plus the calculated integer field
// Rechnung, all owned by module, so that the table has an OnCalcFields step to fail inside.
class FailureTest : public CursorTest {
protected:
    void SetUp() override
    {
        CursorTest::SetUp();
        t = table();
        // Each name becomes one persistent field: ID is auto-increment, Anzahl is an integer, and
        // the others are strings, 20 wide for Firma and 10 for Zone.
        for (const char *name : {"ID", "Firma", "Zone", "Anzahl"}) {
            TField *field = nullptr;
            if (std::string(name) == "ID")
                field = new TAutoIncField(&module);
            else if (std::string(name) == "Anzahl")
                field = new TIntegerField(&module);
            else {
                auto *text = new TStringField(&module);
                text->SetSize(std::string(name) == "Firma" ? 20 : 10);
                field = text;
            }
            field->SetFieldName(name);
            field->SetDataSet(t.get());
        }
        calc = new TIntegerField(&module);
        calc->SetFieldName("Rechnung");
        calc->SetFieldKind(fkCalculated);
        calc->SetDataSet(t.get());
    }
    void TearDown() override
    {
        // Destroys the table while the base fixture's application hooks are still set, before
        // CursorTest::TearDown clears them.
        t.reset();
        CursorTest::TearDown();
    }
    // Leaves an unrelated text behind as the engine's last error.
    void provokeEngineError()
    {
        TBookmark bogus(8, 0x7F);
        // Stops the test if the made-up bookmark is accepted, since then the engine's error text
        // would not be left as the next test expects.
        ASSERT_FALSE(t->IsBookmarkValid(bogus));
    }

    TComponent module;
    std::unique_ptr<TTestTable> t;
    TField *calc = nullptr;
};

// A handler's failure inside a fetch reaches the user with its own message,
// not with whatever error text the engine kept from an earlier call.
TEST_F(FailureTest, CalculationFailureKeepsItsOwnMessage)
{
    // The order matters: Open lands on Delta and Next on alpha with fail still false. The engine
    // error is then left behind, and fail is armed last, so the next Next reaches Charly and
    // throws after the stale text exists.
    bool fail = false;
    t->OnCalcFields = [&](TDataSet &ds) {
        if (fail && ds.FieldByName("Firma").AsString() == "Charly")
            throw EConvertError("'Charly' ist kein gültiger Integerwert");
    };
    t->Open();
    t->Next();
    provokeEngineError();
    fail = true;
    try {
        t->Next();
        FAIL() << "the calculation's failure was lost";
    } catch (const EDidoZazuzError &e) {
        EXPECT_EQ(e.Message(), "'Charly' ist kein gültiger Integerwert");
    }
}

// Framework and standard exceptions keep their own text, while an exception with an empty message
// and a thrown non-exception both surface as the generic internal error text.
TEST_F(FailureTest, FailureKindsInsideAFetch)
{
    struct Case {
        const char *name;
        std::function<void()> raise;
        std::string message;
    };
    const Case cases[] = {
        {"framework exception", [] { throw Exception("Berechnung gescheitert"); }, "Berechnung gescheitert"},
        {"standard exception", [] { throw std::runtime_error("kein Speicher"); }, "kein Speicher"},
        {"exception without a message", [] { throw Exception(""); },
         "Unexpected internal DidoZazuz data handling error"},
        {"anything else", [] { throw 42; }, "Unexpected internal DidoZazuz data handling error"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The handler captures c by reference and is replaced on each pass, so each Open runs only
        // the current case's throw.
        t->OnCalcFields = [&](TDataSet &) { c.raise(); };
        try {
            t->Open();
            ADD_FAILURE() << "opened";
        } catch (const EDidoZazuzError &e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        // A failed Open leaves the table inactive and its engine handle closed, so each case opens
        // from scratch.
        EXPECT_FALSE(t->Active());
        EXPECT_EQ(MtIsOpen(t->Handle()), 0);
    }
}

TEST_F(FailureTest, DataFieldWrittenWhileCalculatingIsRefused)
{
    // Writing a data field inside OnCalcFields is refused, and the message is prefixed with the
    // table name that makeTable gives.
    t->OnCalcFields = [](TDataSet &ds) { ds.FieldByName("Anzahl").SetAsInteger(1); };
    try {
        t->Open();
        FAIL() << "a data field was written while calculating";
    } catch (const EDidoZazuzError &e) {
        EXPECT_EQ(u(e.Message()), "MTbTarife: Datenmenge weder im Editier- noch im Einfügemodus");
    }
}

TEST_F(FailureTest, SilentAbortStaysSilent)
{
    t->OnCalcFields = [](TDataSet &) { Abort(); };
    // EAbort from Abort reaches the caller as EAbort, and the table still ends closed.
    EXPECT_THROW(t->Open(), EAbort);
    EXPECT_FALSE(t->Active());
}

TEST_F(CursorTest, RecordTestOfTheHandlerNarrowsTheView)
{
    auto t = table();
    std::vector<TDataSetState> states;
    // Only records with Zone 'Nah' pass, which are Delta and Charly. Every call runs in dsFilter,
    // and the table is back in dsBrowse once Open returns.
    t->SetOnFilterRecord([&](TDataSet &ds, bool &accept) {
        states.push_back(ds.State());
        accept = ds.FieldByName("Zone").AsString() == "Nah";
    });
    t->SetFiltered(true);
    t->Open();
    EXPECT_EQ(walk(*t), (std::vector<std::string>{"Delta", "Charly"}));
    EXPECT_EQ(t->RecordCount(), 2);
    ASSERT_FALSE(states.empty());
    for (TDataSetState state : states)
        EXPECT_EQ(state, dsFilter);
    EXPECT_EQ(t->State(), dsBrowse);
}

TEST_F(CursorTest, RecordTestFailuresAreShownAndDecidedByAccept)
{
    auto t = table();
    // alpha sets accept to false before throwing, so it is dropped. Bravo throws before touching
    // accept, so it stays in the view. Both messages go to reported instead of escaping Open.
    t->SetOnFilterRecord([](TDataSet &ds, bool &accept) {
        std::string firma = ds.FieldByName("Firma").AsString();
        if (firma == "alpha") {
            accept = false;
            throw EDatabaseError("alpha abgelehnt");
        }
        if (firma == "Bravo")
            throw EDatabaseError("Bravo unklar");
    });
    t->SetFiltered(true);
    t->Open();
    // Delta and Charly pass without a failure, and Bravo shows despite its throw.
    EXPECT_EQ(walk(*t), (std::vector<std::string>{"Delta", "Charly", "Bravo"}));
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported[0], "alpha abgelehnt");
    EXPECT_NE(std::find(reported.begin(), reported.end(), "Bravo unklar"), reported.end());
}

TEST_F(CursorTest, FilteredWithoutTestsShowsEveryRecord)
{
    auto t = table();
    // Filtered with neither a filter text nor a handler, nothing is tested and all four records
    // show.
    t->SetFiltered(true);
    t->Open();
    EXPECT_EQ(walk(*t).size(), 4u);
}

} // namespace
} // namespace datasettest
