// Editing through the table cursor on real table files: what each changing
// command leaves in the file and where the cursor stands afterwards, the
// engine's record locks between two tables on one file, defaults of a new
// record, and what survives a failed lock, post or store.
#include "tests/dataset/Fixture.h"

#include "framework/Convert.h"
#include "framework/DataSource.h"
#include "framework/Fields.h"
#include "tests/support/Text.h"

#include <algorithm>
#include <filesystem>
#include <functional>

namespace datasettest {
namespace {

using enginetest::AttributeSpec;
using enginetest::FieldSpec;
using testsupport::u;
using testsupport::w;
using Names = std::vector<std::string>;
using Values = std::vector<Value>;

// Each helper opens an engine handle of its own on the file, so it reports what the file holds and
// which locks are taken, apart from the buffers and locks of the table component under test.
class EditTest : public CursorTest {
protected:
    // The values of one field of every record the file holds, in insertion
    // order, read through a handle of its own.
    Values stored(int field = enginetest::fFirma, const std::string &path = {}) const
    {
        // The handle is opened for reading only, so it sees stored records and not a pending edit.
        // An empty path stands for the fixture's tariff file.
        enginetest::Table engine;
        EXPECT_EQ(engine.open(path.empty() ? tariffPath() : path, MT_MODE_READ), MT_OPEN_OK);
        return engine.column(field);
    }

    // Whether a handle of its own can lock record recNo now; a lock it gets
    // is released at once.
    bool lockableElsewhere(int32_t recNo) const
    {
        // This handle is opened for writing, because taking a lock needs it. It is placed by
        // record number, which the tests take from RecordNumber of the component's cursor.
        enginetest::Table engine;
        EXPECT_EQ(engine.open(tariffPath()), MT_OPEN_OK);
        EXPECT_EQ(MtGotoRecNo(engine, recNo), 0) << engine.error();
        bool locked = MtLock(engine) >= 0;
        // MtCancel runs whether or not the lock was taken, so the probe never leaves a lock behind
        // that would change the outcome of the next probe or of the component's own edit.
        MtCancel(engine);
        return locked;
    }

    // The engine's text for a lock refused because another handle holds it.
    std::string lockRefusalText(int32_t recNo) const
    {
        enginetest::Table engine;
        EXPECT_EQ(engine.open(tariffPath()), MT_OPEN_OK);
        EXPECT_EQ(MtGotoRecNo(engine, recNo), 0);
        // Taking the lock here must fail, so the returned text is the engine's own wording for a
        // refusal. The lock test later compares the component's exception message with it word for
        // word.
        EXPECT_LT(MtLock(engine), 0) << "record " << recNo << " is not locked";
        return engine.error();
    }

    // Records the changing events of table besides the scroll events.
    void probeChanges(TDataSet &table)
    {
        // probe sets up the scroll events. The handlers added here append their names to the same
        // events list, so one vector shows the full order of change and scroll events.
        probe(table);
        // The outer lambda makes one handler per event name. The name is copied into the handler
        // because the handler runs long after note has returned.
        auto note = [this](const char *name) { return [this, name](TDataSet &) { events.push_back(name); }; };
        table.BeforeEdit = note("BeforeEdit");
        table.AfterEdit = note("AfterEdit");
        table.BeforeInsert = note("BeforeInsert");
        table.AfterInsert = note("AfterInsert");
        table.OnNewRecord = note("OnNewRecord");
        table.BeforePost = note("BeforePost");
        table.AfterPost = note("AfterPost");
        table.BeforeCancel = note("BeforeCancel");
        table.AfterCancel = note("AfterCancel");
        table.BeforeDelete = note("BeforeDelete");
        table.AfterDelete = note("AfterDelete");
    }

    // Counts the calls of the three error events.
    void countErrorEvents(TDataSet &table)
    {
        auto count = [this](TDataSet &, EDatabaseError &, TDataAction &action) {
            ++errorEvents;
            // Setting daFail lets each error go on as an exception after it is counted. The tests
            // then compare the count with how many errors should reach an error event, which is
            // zero for engine failures.
            action = daFail;
        };
        table.OnEditError = count;
        table.OnPostError = count;
        table.OnDeleteError = count;
    }

    // The tariff file again as the fixture made it.
    void freshFixture()
    {
        // TearDown runs before the file is removed and SetUp runs after it, so SetUp builds the
        // four-record tariff file again. Loop tests call this so that each pass starts from the
        // same records.
        TearDown();
        std::filesystem::remove(tariffPath());
        SetUp();
    }

    // An emptied table has no record to read, so its Firma counts as an empty string. This lets
    // empty and non-empty tables be checked with one comparison.
    static std::string firma(TDataSet &t) { return t.IsEmpty() ? "" : t.FieldByName("Firma").AsString(); }

    // Incremented by the handlers from countErrorEvents and never reset by them. Tests that loop
    // set it back to zero themselves.
    int errorEvents = 0;
};

// ---- Each command, as it reaches the file ------------------------------------------

struct CommandCase {
    // Used only for SCOPED_TRACE, so that a failure names the command that caused it.
    const char *name;
    std::function<void(TDataSet &)> command;
    // The exact sequence probeChanges records, scroll events included. Events caused by the
    // command's own moves before the change are cleared inside the command.
    Names events;
    Values stored;  // Firma of every record in the file afterwards
    // Firma of the record the cursor stands on afterwards, compared through firma(), so an empty
    // table would give an empty string.
    const char *current;
    int count;
};

// The order of events for Insert and Append alike: the scroll events surround OnNewRecord because
// the new record's buffer takes the cursor's place in the window.
const Names kInsertEvents = {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"};

// a is taken by value, so appending to it leaves the shared kInsertEvents list unchanged for the
// other cases.
Names concat(Names a, const Names &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(EditTest, EachCommandStoresWhatItShouldAndLeavesTheCursorOnIt)
{
    auto setFirma = [](TDataSet &t, const char *value) { t.FieldByName("Firma").SetAsString(value); };
    // Every command starts on alpha, the second record. Deleting it leaves Delta Charly Bravo with
    // the cursor on Charly. An append that is cancelled returns to Bravo, because the append had
    // moved to the end. Delete during an insert acts as a cancel, so it emits cancel events and no
    // delete events.
    const std::vector<CommandCase> cases = {
        {"edit, post",
         [&](TDataSet &t) { t.Edit(); setFirma(t, "Anton"); t.Post(); },
         {"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost"},
         {"Delta", "Anton", "Charly", "Bravo"}, "Anton", 4},
        {"edit, cancel",
         [&](TDataSet &t) { t.Edit(); setFirma(t, "Anton"); t.Cancel(); },
         {"BeforeEdit", "AfterEdit", "BeforeCancel", "AfterCancel"},
         {"Delta", "alpha", "Charly", "Bravo"}, "alpha", 4},
        {"insert, post",
         [&](TDataSet &t) { t.Insert(); setFirma(t, "Neu"); t.Post(); },
         concat(kInsertEvents, {"BeforePost", "AfterPost"}),
         {"Delta", "alpha", "Charly", "Bravo", "Neu"}, "Neu", 5},
        {"append, post",
         [&](TDataSet &t) { t.Append(); setFirma(t, "Neu"); t.Post(); },
         concat(kInsertEvents, {"BeforePost", "AfterPost"}),
         {"Delta", "alpha", "Charly", "Bravo", "Neu"}, "Neu", 5},
        {"insert, cancel",
         [&](TDataSet &t) { t.Insert(); setFirma(t, "Neu"); t.Cancel(); },
         concat(kInsertEvents, {"BeforeCancel", "BeforeScroll", "AfterCancel", "AfterScroll"}),
         {"Delta", "alpha", "Charly", "Bravo"}, "alpha", 4},
        {"append, cancel",
         [&](TDataSet &t) { t.Append(); setFirma(t, "Neu"); t.Cancel(); },
         concat(kInsertEvents, {"BeforeCancel", "BeforeScroll", "AfterCancel", "AfterScroll"}),
         {"Delta", "alpha", "Charly", "Bravo"}, "Bravo", 4},
        {"delete",
         [&](TDataSet &t) { t.Delete(); },
         {"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"},
         {"Delta", "Charly", "Bravo"}, "Charly", 3},
        {"delete the last record",
         [&](TDataSet &t) { t.Last(); events.clear(); t.Delete(); },
         {"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"},
         {"Delta", "alpha", "Charly"}, "Charly", 3},
        {"delete while inserting",
         [&](TDataSet &t) { t.Insert(); setFirma(t, "Neu"); t.Delete(); },
         concat(kInsertEvents, {"BeforeCancel", "BeforeScroll", "AfterCancel", "AfterScroll"}),
         {"Delta", "alpha", "Charly", "Bravo"}, "alpha", 4},
    };
    // Alone, and with a grid of three rows, whose window the cursor refills.
    for (const CommandCase &c : cases)
        for (int rows : {1, 3}) {
            // Labels any failure with the command and the window size, because the same
            // expectations run twice.
            SCOPED_TRACE(std::string(c.name) + ", rows " + std::to_string(rows));
            // Each pass rebuilds the file, so a delete or insert in one pass cannot shift the
            // records of the next.
            freshFixture();
            auto t = table();
            TDataSource source;
            source.SetDataSet(t.get());
            // A data link with rows buffers acts as a grid: with three rows the dataset keeps a
            // window of records and must refill it after each change.
            TDataLink grid;
            grid.SetBufferCount(rows);
            grid.SetDataSource(&source);
            t->Open();
            // probeChanges is attached after the open and this move, so only the command's events
            // are recorded.
            t->Next();
            ASSERT_EQ(firma(*t), "alpha");
            probeChanges(*t);
            c.command(*t);
            EXPECT_EQ(events, c.events);
            EXPECT_EQ(t->State(), dsBrowse);
            // stored() reads insertion order, which is why an inserted or appended record shows up
            // last here even after Insert, not in front of alpha.
            EXPECT_EQ(stored(), c.stored);
            EXPECT_EQ(firma(*t), c.current);
            EXPECT_EQ(t->RecordCount(), c.count);
            // The engine stands on the record the window shows: the next move
            // starts from there.
            t->Prior();
            // Prior and then Next must land on the same record, which is true only if the engine's
            // position was kept in step with the record the window shows.
            t->Next();
            EXPECT_EQ(firma(*t), c.current);
            // The expected walk is the stored list converted to strings: the table without an
            // index browses in the file's insertion order.
            Names all;
            for (const Value &name : c.stored)
                all.push_back(name.s);
            EXPECT_EQ(walk(*t), all);
            // The grid is detached and the table destroyed while source and grid still exist. The
            // events list is cleared so the next pass records from empty.
            grid.SetDataSource(nullptr);
            t.reset();
            events.clear();
        }
}

// The engine changes between the before and the after event of each step,
// never earlier or later: handlers that look at the file see the old state
// before and the new one after.
TEST_F(EditTest, TheFileChangesBetweenTheBeforeAndAfterEvents)
{
    auto t = table();
    t->Open();
    t->Next();
    // The record number is taken once here, because the lock probes below look up alpha by number,
    // not through the cursor.
    const int32_t alpha = t->RecordNumber();
    std::vector<std::string> seen;
    auto lockState = [&](const char *event) {
        // The event name is copied into the handler. seen, alpha and the fixture are captured by
        // reference and are read only when the dataset fires the event.
        return [&, event](TDataSet &) {
            seen.push_back(std::string(event) + (lockableElsewhere(alpha) ? " free" : " locked"));
        };
    };
    auto fileState = [&](const char *event) {
        return [&, event](TDataSet &) {
            // Reads the whole Firma column from another handle, so each post and delete event
            // records the file exactly as it is at that moment.
            Values names = stored();
            std::string text = event;
            for (const Value &name : names)
                text += " " + name.s;
            seen.push_back(text);
        };
    };
    t->BeforeEdit = lockState("BeforeEdit");
    t->AfterEdit = lockState("AfterEdit");
    t->BeforeCancel = lockState("BeforeCancel");
    t->AfterCancel = lockState("AfterCancel");
    t->Edit();
    t->Cancel();
    // The lock handlers are removed before the post part, so their probes do not add entries while
    // the file handlers run.
    t->BeforeEdit = t->AfterEdit = t->BeforeCancel = t->AfterCancel = nullptr;
    t->BeforePost = fileState("BeforePost");
    t->AfterPost = fileState("AfterPost");
    t->BeforeDelete = fileState("BeforeDelete");
    t->AfterDelete = fileState("AfterDelete");
    t->Edit();
    t->FieldByName("Firma").SetAsString("Anton");
    t->Post();
    // After the first post the cursor is on the changed alpha record. Insert then adds Neu, which
    // is stored last. The following Delete removes Neu, the record the post left current.
    t->Insert();
    t->FieldByName("Firma").SetAsString("Neu");
    t->Post();
    t->Delete();
    // Worked through: the lock is taken between BeforeEdit and AfterEdit and released between
    // BeforeCancel and AfterCancel. Each file change shows up only in the After event.
    EXPECT_EQ(seen, (Names{"BeforeEdit free", "AfterEdit locked", "BeforeCancel locked", "AfterCancel free",
                           "BeforePost Delta alpha Charly Bravo", "AfterPost Delta Anton Charly Bravo",
                           "BeforePost Delta Anton Charly Bravo", "AfterPost Delta Anton Charly Bravo Neu",
                           "BeforeDelete Delta Anton Charly Bravo Neu", "AfterDelete Delta Anton Charly Bravo"}));
    EXPECT_TRUE(lockableElsewhere(alpha)) << "a post releases the lock";
}

TEST_F(EditTest, EditCancelEditAgain)
{
    auto t = table();
    countErrorEvents(*t);
    t->Open();
    t->Next();
    const int32_t alpha = t->RecordNumber();
    // Running the round twice shows that the cancel really released the lock, because the second
    // Edit has to take it again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        t->Edit();
        EXPECT_EQ(t->State(), dsEdit);
        EXPECT_FALSE(lockableElsewhere(alpha));
        t->FieldByName("Firma").SetAsString("Zwischen");
        t->Cancel();
        EXPECT_EQ(firma(*t), "alpha");
        EXPECT_TRUE(lockableElsewhere(alpha));
    }
    // After a post the record is free again, too.
    t->Edit();
    t->FieldByName("Firma").SetAsString("Anton");
    t->Post();
    // A second edit straight after a post needs the lock again. This works only because the post
    // released it.
    t->Edit();
    t->FieldByName("Firma").SetAsString("Berta");
    t->Post();
    EXPECT_EQ(stored(), (Values{"Delta", "Berta", "Charly", "Bravo"}));
    // No error reached an edit or post error event along the way.
    EXPECT_EQ(errorEvents, 0);
}

// ---- Modifiability -------------------------------------------------------------------

TEST_F(EditTest, ReadOnlyTableRefusesChangesBeforeLocking)
{
    auto t = table();
    // The table is made read-only before it opens, so every command is refused while the table is
    // in browse state.
    t->SetReadOnly(true);
    countErrorEvents(*t);
    t->Open();
    t->Next();
    const int32_t alpha = t->RecordNumber();
    probeChanges(*t);
    // Each command is tried on its own under the same checks. The structured binding in the loop
    // gives each one a name for the trace.
    const std::pair<const char *, std::function<void()>> commands[] = {
        {"Edit", [&] { t->Edit(); }},
        {"Insert", [&] { t->Insert(); }},
        {"Append", [&] { t->Append(); }},
        {"Delete", [&] { t->Delete(); }},
    };
    for (const auto &[name, command] : commands) {
        SCOPED_TRACE(name);
        try {
            command();
            ADD_FAILURE() << "a read-only table was changed";
        } catch (const EDatabaseError &e) {
            // The message carries the component name MTbTarife as a prefix, unlike the engine's
            // texts further down.
            EXPECT_EQ(u(e.Message()), "MTbTarife: Eine Datenmenge, die nur zum Lesen ist, kann nicht geändert werden");
        }
        EXPECT_EQ(t->State(), dsBrowse);
        EXPECT_EQ(firma(*t), "alpha");
        EXPECT_TRUE(lockableElsewhere(alpha)) << "nothing was locked";
    }
    EXPECT_TRUE(events.empty()) << "refused before any event";
    // The refusal is a dataset error, yet none of the error events sees it, because it comes
    // before any editing starts.
    EXPECT_EQ(errorEvents, 0);

    // A writable table beside it edits the same record.
    auto writer = table();
    writer->Open();
    writer->Next();
    writer->Edit();
    writer->FieldByName("Firma").SetAsString("Anton");
    writer->Post();
    EXPECT_EQ(stored(), (Values{"Delta", "Anton", "Charly", "Bravo"}));
}

// ---- Defaults of a new record --------------------------------------------------------

struct DefaultField {
    FieldSpec spec;
    // Becomes an MT_ATTR_DEFAULT attribute on the field at the same list position.
    const char *text; // default attribute, nullptr for none
    Value expected;   // as stored after the post
};

TEST_F(EditTest, DefaultsOfEveryTypeLandInTheNewRecord)
{
    // Each text goes through its field's conversion: "False" gives false, "$1,5" gives 1.5 and
    // "2,5" gives 2.5. The time 08:30 adds 8.5/24 of a day to the date. "Nordhausen" is cut to
    // "Nordh" for a size-6 field. Name has no default and is set by the test, and Leer stays null.
    const std::vector<DefaultField> fields = {
        {{"Name", 'S', 11}, nullptr, Value("Neu")},
        {{"Menge", 'I', 0}, "42", Value(42)},
        {{"Ja", 'B', 0}, "true", Value::truth(true)},
        {{"Nein", 'B', 0}, "False", Value::truth(false)},
        {{"Betrag", 'C', 0}, "$1,5", Value(1.5)},
        {{"Wann", 'D', 0}, "31.12.2024 08:30", Value(EncodeDate(2024, 12, 31) + 8.5 / 24)},
        {{"Faktor", 'F', 0}, "2,5", Value(2.5)},
        {{"Anteil", 'R', 0}, "-3", Value(-3.0)},
        {{"Ort", 'S', 6}, "Nordhausen", Value("Nordh")},
        {{"Leer", 'S', 6}, nullptr, Value()},
    };
    std::vector<FieldSpec> specs;
    std::vector<AttributeSpec> attributes;
    // The attribute index is the field's position in specs, so a default binds to the field listed
    // at that place.
    for (size_t i = 0; i < fields.size(); ++i) {
        specs.push_back(fields[i].spec);
        if (fields[i].text)
            attributes.push_back({static_cast<int>(i), MT_ATTR_DEFAULT, fields[i].text});
    }
    const std::string path = dir_.file("defaults.mti");
    ASSERT_EQ(enginetest::createTable(path, specs, {}, attributes), 0) << enginetest::lastCreateError();

    // Both passes add a record to the same file, so the engine checks read the newest one with
    // MtLast.
    for (bool append : {false, true}) {
        SCOPED_TRACE(append ? "append" : "insert");
        auto t = makeTable(path);
        t->Open();
        bool seenInNewRecord = false;
        // Runs inside Insert or Append. Checking two defaults here shows that the buffer is filled
        // before OnNewRecord runs, not at the post.
        t->OnNewRecord = [&](TDataSet &ds) {
            // The defaults are there before the handler runs.
            seenInNewRecord = ds.FieldByName("Menge").AsInteger() == 42 && ds.FieldByName("Ja").AsBoolean();
        };
        append ? t->Append() : t->Insert();
        EXPECT_TRUE(seenInNewRecord);
        EXPECT_EQ(t->FieldByName("Ort").AsString(), "Nordh");
        EXPECT_TRUE(t->FieldByName("Leer").IsNull());
        t->FieldByName("Name").SetAsString("Neu");
        t->Post();
        // The table is destroyed before a handle of its own reads the stored record.
        t.reset();

        enginetest::Table engine;
        ASSERT_EQ(engine.open(path, MT_MODE_READ), MT_OPEN_OK);
        ASSERT_EQ(MtLast(engine), 0);
        for (size_t i = 0; i < fields.size(); ++i)
            EXPECT_EQ(engine.value(static_cast<int>(i)), fields[i].expected) << fields[i].spec.name;
    }
}

struct BadDefault {
    const char *what;
    FieldSpec spec;
    const char *text;
    // With nullptr, any EConvertError is accepted. A boolean default gets the exact EMTBError text
    // instead.
    const char *message; // nullptr: a conversion error of any text
};

TEST_F(EditTest, ADefaultThatDoesNotConvertFailsTheInsertBeforeItBegins)
{
    const BadDefault cases[] = {
        {"a boolean other than TRUE or FALSE", {"Aktiv", 'B', 0}, "ja", "'ja' is not valid data for a boolean field."},
        {"a number that is none", {"Menge", 'I', 0}, "zwölf", nullptr},
        {"a date that is none", {"Wann", 'D', 0}, "32.13.2024", nullptr},
    };
    for (const BadDefault &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir_.file(std::string(c.spec.name) + ".mti");
        // The file holds Name and the field under test. The bad default is attached to field index
        // 1, the field under test.
        ASSERT_EQ(enginetest::createTable(path, {{"Name", 'S', 11}, c.spec}, {}, {{1, MT_ATTR_DEFAULT, c.text}}), 0);
        {
            // The two records are written in an inner scope, so this handle is gone before the
            // component opens the file.
            enginetest::Table engine;
            ASSERT_EQ(engine.open(path), MT_OPEN_OK);
            engine.insert({"Erster"});
            engine.insert({"Zweiter"});
        }
        auto t = makeTable(path);
        countErrorEvents(*t);
        t->Open();
        // The cursor is placed on Zweiter, so the check after each failure can show that the
        // window did not move.
        t->Next();
        for (bool append : {false, true}) {
            SCOPED_TRACE(append ? "append" : "insert");
            // The list is cleared and the handlers set again for each pass, so each pass compares
            // only its own events.
            events.clear();
            probeChanges(*t);
            try {
                append ? t->Append() : t->Insert();
                ADD_FAILURE() << "a new record began";
            } catch (const EMTBError &e) {
                ASSERT_NE(c.message, nullptr) << e.Message();
                EXPECT_EQ(e.Message(), c.message);
            } catch (const EConvertError &e) {
                EXPECT_EQ(c.message, nullptr) << e.Message();
            }
            EXPECT_EQ(t->State(), dsBrowse);
            // The default is converted after BeforeScroll and before OnNewRecord, so the failing
            // conversion ends the command with neither OnNewRecord nor any After event.
            EXPECT_EQ(events, (Names{"BeforeInsert", "BeforeScroll"}));
            EXPECT_EQ(t->FieldByName("Name").AsString(), "Zweiter") << "the window is unchanged";
            EXPECT_EQ(t->RecordCount(), 2);
            EXPECT_EQ(walk(*t, "Name"), (Names{"Erster", "Zweiter"}));
        }
        EXPECT_EQ(stored(0, path), (Values{"Erster", "Zweiter"}));
        // A conversion failure at the start of an insert reaches no error event.
        EXPECT_EQ(errorEvents, 0);
    }
}

// A default belongs to the engine field its field is bound to, whatever the
// field's place in a list of persistent fields.
TEST_F(EditTest, DefaultsFollowTheBoundFieldNotTheListPosition)
{
    // module owns the persistent fields created with new, so they are freed along with it at the
    // end of the test.
    TComponent module;
    auto t = table();
    auto add = [&](TField *field, const char *name, TFieldKind kind = fkData) {
        field->SetFieldName(name);
        field->SetFieldKind(kind);
        field->SetDataSet(t.get());
        return field;
    };
    // A calculated field comes first, so every data field's position in this list differs from its
    // position in the file.
    add(new TIntegerField(&module), "Rechnung", fkCalculated);
    auto *zone = new TStringField(&module);
    zone->SetSize(10);
    // Zone gets its default from the field's own default expression, and Anzahl gets its default
    // from the file. Both must reach the engine fields the fields are bound to.
    zone->SetDefaultExpression("Mitte");
    add(zone, "Zone");
    add(new TIntegerField(&module), "Anzahl"); // the file's default: 7
    auto *name = new TStringField(&module);
    name->SetSize(20);
    add(name, "Firma");

    t->Open();
    t->Insert();
    EXPECT_EQ(t->FieldByName("Zone").AsString(), "Mitte");
    EXPECT_EQ(t->FieldByName("Anzahl").AsInteger(), 7);
    // Firma has no default of either kind, so it starts null in the new record.
    EXPECT_TRUE(t->FieldByName("Firma").IsNull());
    t->FieldByName("Firma").SetAsString("Neu");
    t->Post();
    t.reset();

    enginetest::Table engine;
    ASSERT_EQ(engine.open(tariffPath(), MT_MODE_READ), MT_OPEN_OK);
    ASSERT_EQ(MtLast(engine), 0);
    EXPECT_EQ(engine.value(enginetest::fFirma), Value("Neu"));
    EXPECT_EQ(engine.value(enginetest::fZone), Value("Mitte"));
    EXPECT_EQ(engine.value(enginetest::fAnzahl), Value(7));
    // Preis is not in the persistent list, so nothing sets it and it is stored null.
    EXPECT_EQ(engine.value(enginetest::fPreis), enginetest::null);
    // The file holds four records, so the auto-increment ID of the new one is 5.
    EXPECT_EQ(engine.value(enginetest::fId), Value(5)) << "the next number, not a default";
}

// ---- Locks between two tables on one file -----------------------------------------

TEST_F(EditTest, ALockHeldByAnotherTableRefusesEditAndDeleteWithTheEnginesText)
{
    auto first = table();
    auto second = table();
    first->Open();
    second->Open();
    first->Next();
    second->Next();
    const int32_t alpha = first->RecordNumber();
    // The first component's Edit takes the lock on alpha that the second component's commands then
    // run into.
    first->Edit();
    // The engine's refusal text is read while the lock is held, so it is the exact wording
    // expected from the component.
    const std::string refusal = lockRefusalText(alpha);
    ASSERT_FALSE(refusal.empty());

    countErrorEvents(*second);
    probeChanges(*second);
    try {
        second->Edit();
        FAIL() << "two tables locked one record";
    } catch (const EDidoZazuzError &e) {
        EXPECT_EQ(e.Message(), refusal);
    }
    EXPECT_EQ(second->State(), dsBrowse);
    // Only BeforeEdit ran: the engine's refusal comes between BeforeEdit and AfterEdit and ends
    // the edit.
    EXPECT_EQ(events, (Names{"BeforeEdit"}));
    try {
        second->Delete();
        FAIL() << "a record locked elsewhere was deleted";
    } catch (const EDidoZazuzError &e) {
        EXPECT_EQ(e.Message(), refusal);
    }
    EXPECT_EQ(second->State(), dsBrowse);
    EXPECT_EQ(firma(*second), "alpha");
    EXPECT_EQ(errorEvents, 0) << "engine failures pass the error events";
    EXPECT_EQ(stored(), (Values{"Delta", "alpha", "Charly", "Bravo"}));

    // Once the first lets go, the second may edit: its refused attempts left
    // its record free.
    first->Cancel();
    second->Edit();
    second->FieldByName("Firma").SetAsString("Anton");
    second->Post();
    EXPECT_EQ(stored(), (Values{"Delta", "Anton", "Charly", "Bravo"}));
    // The first component still holds the old values in its buffer, so RefreshData re-reads the
    // record before its Firma is checked.
    first->RefreshData();
    EXPECT_EQ(firma(*first), "Anton");
}

// ---- A failed edit lets go of its lock -----------------------------------------------

// The table with persistent fields ID and Firma and a lookup field Partner,
// the Firma of the same ID read through a second table on the file.  Each
// handler raises while its switch is on.
class FailedEditTest : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        // A second component on the same file serves as the lookup source. Its OnCalcFields raises
        // while failLookup is on, which makes the lookup fail.
        partners = table();
        partners->SetName("MTbPartner");
        partners->OnCalcFields = [this](TDataSet &) {
            if (failLookup)
                throw EDatabaseError("Nachschlagen gescheitert");
        };
        partners->Open();

        t = table();
        // Fields are bound to t before it opens, so t uses these persistent fields instead of the
        // file's full list.
        auto add = [this](TField *field, const char *name) {
            field->SetFieldName(name);
            field->SetDataSet(t.get());
            return field;
        };
        add(new TAutoIncField(&module), "ID");
        add(new TStringField(&module), "Firma")->SetSize(20);
        TField *partner = add(new TStringField(&module), "Partner");
        partner->SetSize(20);
        // Partner takes Firma from the partners record whose ID equals this record's ID, so it is
        // filled on every fetch of t.
        partner->SetFieldKind(fkLookup);
        partner->SetLookupDataSet(partners.get());
        partner->SetLookupKeyFields("ID");
        partner->SetKeyFields("ID");
        partner->SetLookupResultField("Firma");
        t->OnCalcFields = [this](TDataSet &) {
            if (failCalc)
                throw EDatabaseError("Berechnung gescheitert");
        };
        t->BeforeEdit = [this](TDataSet &) {
            if (failBefore)
                throw EDatabaseError("Vorher gescheitert");
        };
        t->AfterEdit = [this](TDataSet &) {
            if (failAfter)
                throw EDatabaseError("Nachher gescheitert");
        };
        // Counting is attached before the open, so errors raised while opening would be counted
        // too.
        countErrorEvents(*t);
        t->Open();
        t->Next();
        // alpha is taken from the cursor after the move, for the lock probes.
        alpha = t->RecordNumber();
    }
    void TearDown() override
    {
        // t is destroyed first because its lookup field names partners. The base TearDown runs
        // last.
        t.reset();
        partners.reset();
        EditTest::TearDown();
    }

    TComponent module;
    std::unique_ptr<TTestTable> partners;
    std::unique_ptr<TTestTable> t;
    int32_t alpha = 0;
    // Each switch makes one handler raise while it is on. Cases turn a switch on for the edit and
    // off again right after.
    bool failCalc = false, failLookup = false, failBefore = false, failAfter = false;
};

TEST_F(FailedEditTest, TheRecordIsFreeAfterAnEditThatRaised)
{
    struct Case {
        const char *what;
        // A pointer into the fixture, so the same loop can switch any one of the four handlers.
        bool *handler; // the switch that makes it raise
        const char *message;
        TDataSetState state; // where the failed edit leaves the table
    };
    const Case cases[] = {
        {"OnCalcFields", &failCalc, "Berechnung gescheitert", dsBrowse},
        {"lookup", &failLookup, "Nachschlagen gescheitert", dsBrowse},
        {"BeforeEdit", &failBefore, "Vorher gescheitert", dsBrowse},
        // After the edit state began the edit stands; a cancel ends it.
        {"AfterEdit", &failAfter, "Nachher gescheitert", dsEdit},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        *c.handler = true;
        try {
            t->Edit();
            ADD_FAILURE() << "the edit did not raise";
        } catch (const EDatabaseError &e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        *c.handler = false;
        EXPECT_EQ(t->State(), c.state);
        if (c.state == dsEdit) {
            EXPECT_FALSE(lockableElsewhere(alpha)) << "an edit in force holds its lock";
            t->Cancel();
        }
        EXPECT_EQ(t->State(), dsBrowse);
        // Whatever the failure, once the table is back in browse state no lock remains on alpha.
        EXPECT_TRUE(lockableElsewhere(alpha));

        // Another table component on the file edits the record ...
        auto other = table();
        other->Open();
        other->Next();
        other->Edit();
        other->FieldByName("Firma").SetAsString("Zweiter");
        other->Post();
        other.reset();
        // ... and so does the same one, from what is stored now.
        t->Edit();
        EXPECT_EQ(t->State(), dsEdit);
        EXPECT_EQ(firma(*t), "Zweiter");
        // Restoring alpha gives the next case the same starting values.
        t->FieldByName("Firma").SetAsString("alpha");
        t->Post();
        EXPECT_EQ(stored(), (Values{"Delta", "alpha", "Charly", "Bravo"}));
        EXPECT_TRUE(lockableElsewhere(alpha));
    }
    // Exceptions from the calculation, lookup and edit handlers never reached OnEditError.
    EXPECT_EQ(errorEvents, 0);
}

// Closing or destroying a table in the edit state drops the change with the
// lock: another table component may edit the record at once.
TEST_F(FailedEditTest, ClosingWhileEditingLetsGoOfTheLock)
{
    t->Edit();
    t->FieldByName("Firma").SetAsString("Verworfen");
    ASSERT_FALSE(lockableElsewhere(alpha));
    // Close leaves the edit state without storing the change, and the lock goes with it.
    t->Close();
    EXPECT_TRUE(lockableElsewhere(alpha));
    EXPECT_EQ(stored(), (Values{"Delta", "alpha", "Charly", "Bravo"}));
    t->Open();
    t->Next();
    t->Edit();
    EXPECT_EQ(t->State(), dsEdit);
    EXPECT_FALSE(lockableElsewhere(alpha));
    // Destroying the component while it edits releases the lock too. The fixture's TearDown then
    // resets an already empty pointer.
    t.reset();
    EXPECT_TRUE(lockableElsewhere(alpha));
    EXPECT_EQ(stored(), (Values{"Delta", "alpha", "Charly", "Bravo"}));
}

// A table edits or deletes the record it shows, after another table on the
// file deleted or changed that record: nothing another table stored is lost,
// and no other record is changed in its place.
TEST_F(EditTest, ChangesOfAnotherTableAreNeitherLostNorHitAnotherRecord)
{
    struct Case {
        const char *what;
        bool otherDeletes; // else it changes the zone
        bool deleting;     // else edits the count and posts
        Values firmas, zones, counts;
    };
    // When the other component deletes alpha, both commands fail and the file keeps Delta Charly
    // Bravo. When it changes alpha's zone to Mitte, t's edit keeps that zone and adds its own
    // count of 50, so both changes are stored together.
    const Case cases[] = {
        {"edit after the other's delete", true, false,
         {"Delta", "Charly", "Bravo"}, {"Nah", "Nah", "Fern"}, {3, 2, 4}},
        {"delete after the other's delete", true, true,
         {"Delta", "Charly", "Bravo"}, {"Nah", "Nah", "Fern"}, {3, 2, 4}},
        {"edit after the other's change", false, false,
         {"Delta", "alpha", "Charly", "Bravo"}, {"Nah", "Mitte", "Nah", "Fern"}, {3, 50, 2, 4}},
    };
    // Alone, and with a grid of three rows: there the engine stands on the
    // window's last row and is put on the active one first, by its position,
    // since the record itself is gone.
    for (const Case &c : cases)
        for (int rows : {1, 3}) {
            SCOPED_TRACE(std::string(c.what) + ", rows " + std::to_string(rows));
            freshFixture();
            auto other = table();
            auto t = table();
            TDataSource source;
            source.SetDataSet(t.get());
            TDataLink grid;
            grid.SetBufferCount(rows);
            grid.SetDataSource(&source);
            other->Open();
            t->Open();
            other->Next();
            t->Next();
            // The other component changes alpha after t has fetched it, so t's buffer is out of
            // date when its command runs.
            if (c.otherDeletes) {
                other->Delete();
            } else {
                other->Edit();
                other->FieldByName("Zone").SetAsString("Mitte");
                other->Post();
            }
            // The count is reset for each pass because errorEvents belongs to the fixture and
            // builds up across the loop.
            errorEvents = 0;
            countErrorEvents(*t);
            try {
                if (c.deleting) {
                    t->Delete();
                } else {
                    t->Edit();
                    EXPECT_EQ(t->FieldByName("Zone").AsString(), "Mitte") << "the edit starts from the stored record";
                    t->FieldByName("Anzahl").SetAsInteger(50);
                    t->Post();
                }
                // Reached only when the command did not raise, which must happen only when the
                // record still exists.
                EXPECT_FALSE(c.otherDeletes) << "changed a record in place of the deleted one";
            } catch (const Exception &e) {
                EXPECT_TRUE(c.otherDeletes) << u(e.Message());
                EXPECT_EQ(t->State(), dsBrowse);
                EXPECT_TRUE(lockableElsewhere(3)) << "nothing is left locked";
                // This time the error comes from the dataset and not from the engine, so it
                // carries the component prefix.
                EXPECT_EQ(u(e.Message()), "MTbTarife: Datensatz nicht gefunden");
                // Unlike the engine refusals above, this dataset error goes through the error
                // event exactly once.
                EXPECT_EQ(errorEvents, 1) << "a dataset error reaches the error event";
                // A refresh shows the neighbour.
                t->RefreshData();
                EXPECT_EQ(firma(*t), "Charly");
            }
            Names all;
            for (const Value &name : c.firmas)
                all.push_back(name.s);
            EXPECT_EQ(walk(*t), all);
            EXPECT_EQ(stored(), c.firmas);
            EXPECT_EQ(stored(enginetest::fZone), c.zones);
            EXPECT_EQ(stored(enginetest::fAnzahl), c.counts);
            // The grid is detached before t, source and grid leave scope.
            grid.SetDataSource(nullptr);
        }
}

// ---- A failed post -----------------------------------------------------------------

// pflicht.mti: Name, Ort (required by the file), Menge (default 3, from 0 to
// 99), one record "Anna" "Bonn" 1.  The framework checks Ort unless the test
// takes the flag off its field; then the engine refuses a record without it.
class RequiredTest : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        makeFile();
    }
    // The file is removed and built again, so loops can return to the single record between cases.
    void makeFile()
    {
        path = dir_.file("pflicht.mti");
        std::filesystem::remove(path);
        // Index 1, Ort, is marked required. Index 2, Menge, gets default 3 and the range 0 to 99.
        ASSERT_EQ(enginetest::createTable(path, {{"Name", 'S', 11}, {"Ort", 'S', 11}, {"Menge", 'I', 0}}, {},
                                          {{1, MT_ATTR_REQUIRED, "x"},
                                           {2, MT_ATTR_DEFAULT, "3"},
                                           {2, MT_ATTR_MIN, "0"},
                                           {2, MT_ATTR_MAX, "99"}}),
                  0);
        enginetest::Table engine;
        ASSERT_EQ(engine.open(path), MT_OPEN_OK);
        engine.insert({"Anna", "Bonn", 1});
    }
    // Name and Ort columns of the file, in insertion order, read through handles of their own.
    Values names() const { return stored(0, path); }
    Values places() const { return stored(1, path); }
    bool lockable() const
    {
        enginetest::Table engine;
        EXPECT_EQ(engine.open(path), MT_OPEN_OK);
        // As in lockableElsewhere, MtCancel runs in any case, so the probe leaves no lock behind.
        bool locked = MtLock(engine) >= 0;
        MtCancel(engine);
        return locked;
    }

    std::string path;
};

TEST_F(RequiredTest, AFailedPostKeepsTheChangeForCorrectionOrCancel)
{
    struct Case {
        const char *what;
        bool inserting;
        bool engineChecks; // the framework's check is taken off
        bool correct;      // else cancel
    };
    // All eight combinations of edit or insert, framework or engine check, and correction or
    // cancel.
    std::vector<Case> cases;
    for (bool inserting : {false, true})
        for (bool engineChecks : {false, true})
            for (bool correct : {true, false})
                cases.push_back({"", inserting, engineChecks, correct});
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.inserting ? "insert" : "edit") + (c.engineChecks ? ", engine" : ", framework") +
                     (c.correct ? ", correct" : ", cancel"));
        auto t = makeTable(path);
        countErrorEvents(*t);
        t->Open();
        TField &ort = t->FieldByName("Ort");
        // The field's Required flag comes from the file's attribute.
        ASSERT_TRUE(ort.Required()) << "required by the file";
        // With the flag off, the framework lets the post through and the engine refuses it
        // instead.
        if (c.engineChecks)
            ort.SetRequired(false);
        // Insert leaves Ort empty, having no default for it. Edit clears the stored Ort. Either
        // way Ort has no value at the post.
        if (c.inserting) {
            t->Insert();
            t->FieldByName("Name").SetAsString("Neu");
        } else {
            t->Edit();
            t->FieldByName("Name").SetAsString("Anne");
            ort.Clear();
        }
        try {
            t->Post();
            ADD_FAILURE() << "stored without its required field";
        } catch (const EDidoZazuzError &e) {
            EXPECT_TRUE(c.engineChecks) << e.Message();
            // The engine's text has no component prefix, unlike the framework's message checked
            // below.
            EXPECT_EQ(e.Message(), "field 'Ort' requires a value");
        } catch (const EDatabaseError &e) {
            EXPECT_FALSE(c.engineChecks) << e.Message();
            EXPECT_EQ(u(e.Message()), "MTbTarife: Feld 'Ort' muß einen Wert haben");
        }
        EXPECT_EQ(t->State(), c.inserting ? dsInsert : dsEdit);
        EXPECT_EQ(t->FieldByName("Name").AsString(), c.inserting ? "Neu" : "Anne") << "the input stays";
        EXPECT_EQ(names(), (Values{"Anna"}));
        // An insert holds no lock on Anna, while an edit keeps its lock through the failed post.
        EXPECT_EQ(lockable(), c.inserting) << "an edit keeps its lock";

        if (c.correct) {
            ort.SetAsString(w("Köln"));
            t->Post();
            EXPECT_EQ(t->State(), dsBrowse);
            // Corrected, an insert adds Neu from Köln after Anna, while an edit replaces Anna from
            // Bonn with Anne from Köln.
            EXPECT_EQ(names(), c.inserting ? (Values{"Anna", "Neu"}) : (Values{"Anne"}));
            EXPECT_EQ(places(), c.inserting ? (Values{"Bonn", w("Köln")}) : (Values{w("Köln")}));
            EXPECT_EQ(t->FieldByName("Name").AsString(), c.inserting ? "Neu" : "Anne");
        } else {
            t->Cancel();
            EXPECT_EQ(t->State(), dsBrowse);
            EXPECT_EQ(names(), (Values{"Anna"}));
            EXPECT_EQ(places(), (Values{"Bonn"}));
            // Cancel brings back the stored values of Anna.
            EXPECT_EQ(t->FieldByName("Name").AsString(), "Anna");
            // The record is free: it can be edited again at once.
            t->Edit();
            t->Cancel();
        }
        EXPECT_TRUE(lockable());
        EXPECT_EQ(errorEvents, 0);
        // The table is destroyed before makeFile removes the file and builds it again.
        t.reset();
        // Back to the one record the fixture holds.
        makeFile();
    }
}

// ---- Storing a record in one step ---------------------------------------------------

TEST_F(RequiredTest, InsertRecordAndAppendRecordStoreOneRecord)
{
    for (bool append : {false, true}) {
        SCOPED_TRACE(append ? "append" : "insert");
        auto t = makeTable(path);
        t->Open();
        probeChanges(*t);
        events.clear();
        // Values are given in field order, Name then Ort. Menge is not given and keeps its
        // default.
        const std::vector<TVariant> values = {"Neu", "Ulm"};
        append ? t->AppendRecord(values) : t->InsertRecord(values);
        // One call produces the full insert-and-post sequence of events.
        EXPECT_EQ(events, concat(kInsertEvents, {"BeforePost", "AfterPost"}));
        EXPECT_EQ(t->State(), dsBrowse);
        EXPECT_EQ(t->FieldByName("Name").AsString(), "Neu");
        EXPECT_EQ(t->RecordCount(), 2);
        EXPECT_EQ(names(), (Values{"Anna", "Neu"}));
        EXPECT_EQ(places(), (Values{"Bonn", "Ulm"}));
        // Anna was stored with 1, and the new record gets the default 3.
        EXPECT_EQ(stored(2, path), (Values{1, 3})) << "a field not given keeps its default";
        // Back to the fixture's one record.
        t->Delete();
        events.clear();
    }
}

TEST_F(RequiredTest, AFailedInsertRecordStoresNothing)
{
    struct Case {
        const char *what;
        std::vector<TVariant> values;
        bool engineChecks;
    };
    // {"Neu"} leaves Ort without a value. 150 exceeds the maximum of 99 set on Menge.
    const Case cases[] = {
        {"required, checked by the framework", {"Neu"}, false},
        {"required, refused by the engine", {"Neu"}, true},
        {"out of range", {"Neu", "Ulm", 150}, false},
    };
    for (const Case &c : cases)
        for (bool append : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (append ? ", append" : ", insert"));
            auto t = makeTable(path);
            countErrorEvents(*t);
            t->Open();
            if (c.engineChecks)
                t->FieldByName("Ort").SetRequired(false);
            probeChanges(*t);
            events.clear();
            try {
                append ? t->AppendRecord(c.values) : t->InsertRecord(c.values);
                ADD_FAILURE() << "stored";
            } catch (const EDidoZazuzError &e) {
                EXPECT_TRUE(c.engineChecks) << e.Message();
                EXPECT_EQ(e.Message(), "field 'Ort' requires a value");
            } catch (const EDatabaseError &e) {
                EXPECT_FALSE(c.engineChecks) << e.Message();
            }
            EXPECT_EQ(t->State(), dsBrowse);
            EXPECT_EQ(t->FieldByName("Name").AsString(), "Anna");
            EXPECT_EQ(names(), (Values{"Anna"}));
            // The post never completed, so AfterPost was never fired.
            EXPECT_EQ(std::count(events.begin(), events.end(), "AfterPost"), 0);
            EXPECT_EQ(errorEvents, 0);
            // Nothing is left pending in the engine: the next record stores alone.
            t->AppendRecord({"Zweiter", "Ulm"});
            EXPECT_EQ(names(), (Values{"Anna", "Zweiter"}));
            t->Delete();
            events.clear();
        }
}

// An empty value passes its field by, so the auto-increment field in front
// can be skipped; a null value clears its field.
TEST_F(CursorTest, InsertRecordPassesEmptyValuesBy)
{
    auto t = table();
    t->Open();
    // The empty TVariant skips ID, so auto-increment gives 5 after the four records. The null
    // clears Zone.
    t->InsertRecord({TVariant(), "Echo", TVariant::Null()});
    EXPECT_EQ(t->FieldByName("ID").AsInteger(), 5);
    EXPECT_EQ(t->FieldByName("Firma").AsString(), "Echo");
    EXPECT_TRUE(t->FieldByName("Zone").IsNull());
    EXPECT_EQ(t->RecordCount(), 5);
}

// ---- One table editing, another browsing ------------------------------------------

TEST_F(EditTest, ABrowsingTableSeesTheOthersChangesAtItsNextMove)
{
    auto tariffs = table();
    auto search = table();
    search->SetName("MTbSuchErg");
    // The search component only browses. It is read-only and sees the other component's changes
    // only through the file.
    search->SetReadOnly(true);
    tariffs->Open();
    search->Open();
    ASSERT_EQ(walk(*search), (Names{"Delta", "alpha", "Charly", "Bravo"}));
    search->First();
    search->Next();
    // Bookmarks on alpha and Charly, so the test can check which of them stay valid after the
    // other component's changes.
    TBookmark alpha = search->NewBookmark();
    search->Next();
    TBookmark charly = search->NewBookmark();
    search->First();

    // An edit: the search table's next move reads the new value.
    tariffs->Next();
    tariffs->Edit();
    tariffs->FieldByName("Firma").SetAsString("Anton");
    tariffs->Post();
    // Without a move, the search component still shows its buffer.
    EXPECT_EQ(firma(*search), "Delta");
    search->Next();
    EXPECT_EQ(firma(*search), "Anton");
    search->First();
    search->GotoBookmark(alpha);
    EXPECT_EQ(firma(*search), "Anton") << "bookmarks stay valid across the other's post";

    // Its own record changed: a refresh shows it.
    tariffs->Edit();
    tariffs->FieldByName("Firma").SetAsString("Berta");
    tariffs->Post();
    // The search component stands on the changed record itself, so a move would not re-read it.
    // RefreshData re-reads it.
    search->RefreshData();
    EXPECT_EQ(firma(*search), "Berta");

    // An insert joins the walk.
    tariffs->Append();
    tariffs->FieldByName("Firma").SetAsString("Echo");
    tariffs->Post();
    EXPECT_EQ(walk(*search), (Names{"Delta", "Berta", "Charly", "Bravo", "Echo"}));
    EXPECT_EQ(search->RecordCount(), 5);

    // A delete: the record vanishes from the walk, even while the search
    // table stands on it, and only its own bookmark goes bad.
    search->GotoBookmark(charly);
    // First followed by two Next moves places the other component on the third record, Charly.
    tariffs->First();
    tariffs->Next();
    tariffs->Next();
    ASSERT_EQ(firma(*tariffs), "Charly");
    tariffs->Delete();
    // Moving on from the vanished record lands on Bravo, the next one. Prior then skips Charly as
    // well.
    search->Next();
    EXPECT_EQ(firma(*search), "Bravo");
    search->Prior();
    EXPECT_EQ(firma(*search), "Berta");
    EXPECT_EQ(walk(*search), (Names{"Delta", "Berta", "Bravo", "Echo"}));
    EXPECT_EQ(search->RecordCount(), 4);
    EXPECT_TRUE(search->IsBookmarkValid(alpha));
    EXPECT_FALSE(search->IsBookmarkValid(charly));
    search->GotoBookmark(alpha);
    EXPECT_EQ(firma(*search), "Berta");
    // Both bookmarks are disposed, the one that is still valid and the one whose record is gone.
    search->DisposeBookmark(alpha);
    search->DisposeBookmark(charly);
}

// ---- Deleting a filtered view record by record -------------------------------------

TEST_F(EditTest, DeletingWhileRecordsRemainRemovesExactlyTheFilteredRecords)
{
    const std::string path = dir_.file("linien.mti");
    // An index on the zone field lets the third case delete while the view is ordered by zone.
    ASSERT_EQ(enginetest::createTable(path, {{"Tarifzone", 'S', 13}, {"ID", 'I', 0}},
                                      {{"TarifzoneIx", {0}, false}}),
              0);
    {
        enginetest::Table engine;
        ASSERT_EQ(engine.open(path), MT_OPEN_OK);
        // Company 1 first, in the middle and last; company 12 would match a
        // comparison that is not exact.
        const std::pair<const char *, int> lines[] = {{"a", 1}, {"b", 2}, {"c", 12}, {"d", 1}, {"e", 1},
                                                      {"f", 3}, {"g", 2}, {"h", 1}};
        for (auto [zone, id] : lines)
            engine.insert({zone, id});
    }
    struct Case {
        const char *what;
        bool expression;
        const char *index;
    };
    // The same filter is given once as an expression and once as a handler. The third case uses
    // the expression under the zone index.
    for (const Case &c : {Case{"expression", true, ""}, Case{"handler", false, ""},
                          Case{"expression under an index", true, "TarifzoneIx"}}) {
        SCOPED_TRACE(c.what);
        auto t = makeTable(path);
        if (c.expression)
            t->SetFilter("ID = 1");
        else
            t->SetOnFilterRecord([](TDataSet &ds, bool &accept) { accept = ds.FieldByName("ID").AsInteger() == 1; });
        t->SetFiltered(true);
        t->Open();
        // The index is set after the open, so the filtered view is reordered while it is in use.
        if (*c.index)
            t->SetIndexName(c.index);
        int deleted = 0;
        // The bound of ten stops the loop if the filtered count never reaches zero.
        while (t->RecordCount() > 0 && deleted < 10) {
            t->Delete();
            ++deleted;
        }
        // Exactly four deletes, one for each record with ID 1.
        EXPECT_EQ(deleted, 4);
        EXPECT_TRUE(t->IsEmpty());
        EXPECT_EQ(stored(0, path), (Values{"b", "c", "f", "g"}));
        // The record with ID 12 is still there, so the filter compared the value exactly.
        EXPECT_EQ(stored(1, path), (Values{2, 12, 3, 2}));
        // The table is destroyed before the four deleted records are inserted again, so the next
        // case starts with the same set of records.
        t.reset();
        // The next case starts from the full file again.
        enginetest::Table engine;
        ASSERT_EQ(engine.open(path), MT_OPEN_OK);
        for (const char *zone : {"a", "d", "e", "h"})
            engine.insert({zone, 1});
    }
}

} // namespace
} // namespace datasettest
