// Insert, append, edit, post, cancel and delete: their events and steps in
// order, the browse-mode check, the required-field check, the error events and
// the silent abort.
#include "tests/framework/MemoryDataSet.h"

#include "framework/Application.h"

#include <gtest/gtest.h>

namespace {

// Every test starts from a table named MTbTest that holds three rows, ID 1 to 3 with Name "A" to
// "C". The table is open in browse state on its first row.
class Editing : public ::testing::Test {
protected:
    // Ordered names of events and storage steps, filled by the probe and by the table's StepLog;
    // tests compare the whole sequence.
    Log log;
    MemoryDataSet table;

    void SetUp() override {
        table.SetName("MTbTest");
        table.AddColumn("ID", ftInteger);
        table.AddColumn("Name", ftString, 20);
        // Row i gets the letter 'A' + i - 1, so ID 1 is "A", ID 2 is "B" and ID 3 is "C"; several
        // tests check these names.
        for (int i = 1; i <= 3; ++i)
            table.AddRow({TVariant(i), TVariant(std::string(1, static_cast<char>('A' + i - 1)))});
        // Opened after the columns and rows exist, so the fields are made from the two column
        // definitions.
        table.Open();
    }

    // Starts recording. It hooks the event names into the log, sends the storage steps
    // ("step:...") to the same log and clears it, so only what follows counts. Call it after the
    // moves a test makes to get ready.
    void probe() {
        // The probe object is discarded at once; the logs in the tests show that the handlers it
        // installs stay on the table.
        static_cast<void>(EventProbe(table, log));
        table.StepLog = &log;
        log.clear();
    }

    // Values of the active record as its field objects show them; during an edit these can differ
    // from the stored row.
    int id() { return table.FieldByName("ID").AsInteger(); }
    std::string name() { return table.FieldByName("Name").AsString(); }
    // Reads the stored rows in storage order, past the record window; a null ID reads as 0.
    std::vector<int> storedIds() {
        std::vector<int> ids;
        for (int i = 0; i < table.RowCount(); ++i)
            ids.push_back(table.Stored(i, "ID").IsNull() ? 0 : table.Stored(i, "ID").ToInteger());
        return ids;
    }
};

// Returns the message of an E raised by the operation. Other exception types pass through, and a
// normal return yields "(nothing raised)", which matches no expected message.
template <class E, class F> std::string messageOf(F operation) {
    try {
        operation();
    } catch (const E &e) {
        return e.Message();
    }
    return "(nothing raised)";
}

// Edit fires BeforeEdit, the lock step and AfterEdit in that order; Post then stores into stored
// row 1, which is ID 2 after one Next, and the field reads the stored value again afterwards.
TEST_F(Editing, EditLocksThenPostStoresAndRefetches) {
    table.Next();
    probe();
    table.Edit();
    EXPECT_EQ(log, (Log{"BeforeEdit", "step:LockForEdit", "AfterEdit"}));
    EXPECT_EQ(table.State(), dsEdit);
    table.FieldByName("Name").SetAsString("Bertram");
    EXPECT_TRUE(table.Modified());
    log.clear();
    table.Post();
    EXPECT_EQ(log, (Log{"BeforePost", "step:PostRecord", "AfterPost"}));
    EXPECT_EQ(table.State(), dsBrowse);
    // A successful Post clears the modified flag.
    EXPECT_FALSE(table.Modified());
    EXPECT_EQ(table.Stored(1, "Name").ToString(), "Bertram");
    EXPECT_EQ(name(), "Bertram");
}

// Edit in dsEdit, and Edit in dsInsert, return without any event or step, and the insert state is
// kept.
TEST_F(Editing, EditWhileEditingOrInsertingDoesNothing) {
    table.Edit();
    probe();
    table.Edit();
    EXPECT_TRUE(log.empty());
    // Cancel returns to browse so that Insert starts from there.
    table.Cancel();
    table.Insert();
    log.clear();
    table.Edit();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(table.State(), dsInsert);
}

// On an empty table Edit turns into an insert: the log holds the insert sequence and no
// BeforeEdit.
TEST_F(Editing, EditOnAnEmptyTableInserts) {
    while (!table.IsEmpty())
        table.Delete();
    probe();
    table.Edit();
    EXPECT_EQ(log, (Log{"BeforeInsert", "BeforeScroll", "step:BlankRecord", "OnNewRecord",
                        "AfterInsert", "AfterScroll"}));
    EXPECT_EQ(table.State(), dsInsert);
    // The new record of an empty table has no position, so RecordNumber is -1.
    EXPECT_EQ(table.RecordNumber(), -1);
    table.FieldByName("ID").SetAsInteger(9);
    table.Post();
    EXPECT_EQ(storedIds(), std::vector<int>{9});
    EXPECT_EQ(id(), 9);
    EXPECT_FALSE(table.IsEmpty());
}

// With ID 2 active, the posted record is stored before it at index 1, giving 1, 7, 2, 3, and the
// next record is ID 2 again.
TEST_F(Editing, InsertPutsTheNewRecordBeforeTheActiveOne) {
    table.Next(); // on ID 2
    probe();
    table.Insert();
    EXPECT_EQ(log, (Log{"BeforeInsert", "BeforeScroll", "step:BlankRecord", "OnNewRecord",
                        "AfterInsert", "AfterScroll"}));
    // A blank record starts with null fields and unmodified.
    EXPECT_TRUE(table.FieldByName("ID").IsNull());
    EXPECT_FALSE(table.Modified());
    table.FieldByName("ID").SetAsInteger(7);
    table.Post();
    EXPECT_EQ(storedIds(), (std::vector<int>{1, 7, 2, 3}));
    EXPECT_EQ(id(), 7);
    table.Next();
    EXPECT_EQ(id(), 2);
}

// Append stores at the end, giving 1, 2, 3, 8, with ID 3 just before the new record.
TEST_F(Editing, AppendPutsTheNewRecordAfterTheLast) {
    probe();
    table.Append();
    // A window of one row has no room for the records before the new one.
    EXPECT_EQ(log, (Log{"BeforeInsert", "BeforeScroll", "step:BlankRecord", "OnNewRecord",
                        "AfterInsert", "AfterScroll"}));
    table.FieldByName("ID").SetAsInteger(8);
    table.Post();
    EXPECT_EQ(storedIds(), (std::vector<int>{1, 2, 3, 8}));
    EXPECT_EQ(id(), 8);
    table.Prior();
    EXPECT_EQ(id(), 3);
}

// AppendRecord and InsertRecord run the insert events, set the given values and post, all in one
// call. The post of an append moves to the end (step:MoveToEnd) before it stores.
TEST_F(Editing, InsertRecordAndAppendRecordStoreInOneStep) {
    probe();
    table.AppendRecord({TVariant(10), TVariant("Zeta")});
    EXPECT_EQ(log, (Log{"BeforeInsert", "BeforeScroll", "step:BlankRecord", "OnNewRecord",
                        "AfterInsert", "AfterScroll", "BeforePost", "step:MoveToEnd",
                        "step:StoreNewRecord", "AfterPost"}));
    EXPECT_EQ(storedIds(), (std::vector<int>{1, 2, 3, 10}));
    EXPECT_EQ(name(), "Zeta");
    table.First();
    // From the first record InsertRecord stores ahead of it; only the ID is given here.
    table.InsertRecord({TVariant(11)});
    EXPECT_EQ(storedIds(), (std::vector<int>{11, 1, 2, 3, 10}));
    // A store that fails leaves nothing behind and the dataset browsing.
    table.OnPostStep = [] { throw EDatabaseError("voll"); };
    // The failing store step raises "voll" out of AppendRecord. The row count stays 5: the three
    // rows plus 10 and 11.
    EXPECT_EQ(messageOf<EDatabaseError>([&] { table.AppendRecord({TVariant(12)}); }), "voll");
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_EQ(table.RowCount(), 5);
}

// Cancelling an insert fires scroll events, because the window moves back to the record that was
// active (ID 2); no row is added.
TEST_F(Editing, CancelOfAnInsertScrollsBackToWhereItWas) {
    table.Next();
    table.Insert();
    table.FieldByName("ID").SetAsInteger(5);
    probe();
    table.Cancel();
    EXPECT_EQ(log, (Log{"BeforeCancel", "BeforeScroll", "step:CancelChange", "AfterCancel",
                        "AfterScroll"}));
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_EQ(id(), 2);
    EXPECT_EQ(table.RowCount(), 3);
}

// Cancelling an edit fires no scroll events; the record stays where it is and reads the stored "A"
// again.
TEST_F(Editing, CancelOfAnEditRestoresTheStoredValues) {
    table.Edit();
    table.FieldByName("Name").SetAsString("Anton");
    probe();
    table.Cancel();
    EXPECT_EQ(log, (Log{"BeforeCancel", "step:CancelChange", "AfterCancel"}));
    EXPECT_EQ(name(), "A");
}

// Post and Cancel in browse state return at once and fire no events.
TEST_F(Editing, CancelAndPostInBrowseStateDoNothing) {
    probe();
    table.Post();
    table.Cancel();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(table.State(), dsBrowse);
}

// Deleting the middle record leaves 1, 3 and makes ID 3 active.
TEST_F(Editing, DeleteRemovesTheRecordAndShowsTheNext) {
    table.Next();
    probe();
    table.Delete();
    EXPECT_EQ(log, (Log{"BeforeDelete", "BeforeScroll", "step:DeleteCurrentRecord", "AfterDelete",
                        "AfterScroll"}));
    EXPECT_EQ(storedIds(), (std::vector<int>{1, 3}));
    EXPECT_EQ(id(), 3);
    table.Delete(); // the last record: the one before it shows
    EXPECT_EQ(id(), 1);
    // Deleting the only remaining record empties the table; another Delete raises the
    // empty-dataset error, prefixed with the table name.
    table.Delete();
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_EQ(messageOf<EDatabaseError>([&] { table.Delete(); }),
              w("MTbTest: Operation bei leerer Datenmenge nicht ausführbar"));
}

// Delete during an insert cancels the unstored record: cancel events, no delete events, three
// rows, and the window back on ID 1.
TEST_F(Editing, DeleteWhileInsertingCancelsTheInsert) {
    table.Insert();
    probe();
    table.Delete();
    EXPECT_EQ(log, (Log{"BeforeCancel", "BeforeScroll", "step:CancelChange", "AfterCancel",
                        "AfterScroll"}));
    EXPECT_EQ(table.RowCount(), 3);
    EXPECT_EQ(id(), 1);
}

// Delete during an edit first cancels the edit with its own events, then deletes with the delete
// events.
TEST_F(Editing, DeleteWhileEditingDropsTheChangesBeforeTheRecordGoes) {
    table.Next();
    table.Edit();
    table.FieldByName("Name").SetAsString("Bertram");
    probe();
    // The controls see the edit end on a record that is still there.
    std::vector<std::string> seen;
    // Assigning AfterCancel replaces the probe's handler, so it logs its own name to keep the
    // sequence, and it records the Name shown at that moment.
    table.AfterCancel = [&](TDataSet &) {
        log.emplace_back("AfterCancel");
        seen.push_back(name());
    };
    table.Delete();
    EXPECT_EQ(log, (Log{"BeforeCancel", "step:CancelChange", "AfterCancel", "BeforeDelete", "BeforeScroll",
                        "step:DeleteCurrentRecord", "AfterDelete", "AfterScroll"}));
    // AfterCancel saw the stored "B", not "Bertram", on the record that was about to go.
    EXPECT_EQ(seen, std::vector<std::string>{"B"});
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_FALSE(table.Modified());
    EXPECT_EQ(storedIds(), (std::vector<int>{1, 3}));
    EXPECT_EQ(id(), 3);
    EXPECT_EQ(name(), "C");
}

// Abort in BeforeDelete raises EAbort out of Delete before any step runs. HandleException then
// shows nothing for it, and the table keeps its rows, state and position.
TEST_F(Editing, AnAbortFromBeforeDeleteChangesNothingAndShowsNothing) {
    std::vector<std::string> shown;
    // Collects what HandleException reports; it is set back to null afterwards so later tests do
    // not report into this vector.
    Application.SetExceptionReporter([&](const std::string &m) { shown.push_back(m); });
    table.Next();
    probe();
    table.BeforeDelete = [&](TDataSet &) {
        log.emplace_back("BeforeDelete");
        Abort();
    };
    try {
        table.Delete();
        // Reached only if Delete returns normally.
        FAIL() << "no abort";
    } catch (const EAbort &) {
        Application.HandleException();
    }
    Application.SetExceptionReporter(nullptr);
    EXPECT_EQ(log, Log{"BeforeDelete"});
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(table.RowCount(), 3);
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_EQ(id(), 2);
}

// An abort from OnNewRecord leaves Insert as EAbort. The storage's cancel step runs and no After
// events fire; the window stays on ID 2 with three rows.
TEST_F(Editing, ARaisingNewRecordHandlerDropsTheNewRecord) {
    table.Next();
    probe();
    // Replaces the probe's OnNewRecord handler, so it logs its own name.
    table.OnNewRecord = [&](TDataSet &) {
        log.emplace_back("OnNewRecord");
        Abort();
    };
    EXPECT_THROW(table.Insert(), EAbort);
    // The storage drops what the handler may already have handed it.
    EXPECT_EQ(log, (Log{"BeforeInsert", "BeforeScroll", "step:BlankRecord", "OnNewRecord", "step:CancelChange"}));
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_EQ(id(), 2);
    table.Next();
    EXPECT_EQ(id(), 3);
    EXPECT_EQ(table.RowCount(), 3);
}

// A failing blank step makes Insert and Append raise and leave the table browsing on ID 2, with ID
// 1 before it, so neither call moved the window.
TEST_F(Editing, AFailingBlankRecordLeavesTheWindowAsItWas) {
    table.Next();
    table.OnBlankStep = [] { throw Exception("'yes' is not valid data for a boolean field."); };
    EXPECT_THROW(table.Insert(), Exception);
    EXPECT_THROW(table.Append(), Exception);
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_EQ(id(), 2);
    table.Prior();
    EXPECT_EQ(id(), 1);
}

// A read-only table refuses Edit, Insert, Append and Delete with the same error before any event
// fires, so the log stays empty.
TEST_F(Editing, AReadOnlyDatasetRefusesChangesBeforeTheirEvents) {
    table.ReadOnlyTable = true;
    probe();
    const std::string refused =
        w("MTbTest: Eine Datenmenge, die nur zum Lesen ist, kann nicht geändert werden");
    EXPECT_EQ(messageOf<EDatabaseError>([&] { table.Edit(); }), refused);
    EXPECT_EQ(messageOf<EDatabaseError>([&] { table.Insert(); }), refused);
    EXPECT_EQ(messageOf<EDatabaseError>([&] { table.Append(); }), refused);
    EXPECT_EQ(messageOf<EDatabaseError>([&] { table.Delete(); }), refused);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(table.State(), dsBrowse);
}

// Persistent fields are attached while the table is closed. Name is required and labelled
// "Firmenname", and the error quotes the label, not the field name.
TEST_F(Editing, PostNamesTheFirstEmptyRequiredField) {
    table.Close();
    TIntegerField idField;
    idField.SetFieldName("ID");
    idField.SetDataSet(&table);
    TStringField nameField;
    nameField.SetFieldName("Name");
    nameField.SetDisplayLabel("Firmenname");
    nameField.SetRequired(true);
    nameField.SetDataSet(&table);
    table.Open();
    // A data link on a source of the table logs the calls it receives.
    TDataSource source;
    source.SetDataSet(&table);
    ProbeLink link(log);
    link.SetDataSource(&source);
    table.Insert();
    idField.SetAsInteger(4);
    probe();
    EXPECT_EQ(messageOf<EDatabaseError>([&] { table.Post(); }),
              w("MTbTest: Feld 'Firmenname' muß einen Wert haben"));
    // The failed check updates the links and focuses Name, with no BeforePost or post step, so it
    // runs before those. The insert stays open.
    EXPECT_EQ(log, (Log{"link:update", "link:focus(Name)"}));
    EXPECT_EQ(table.State(), dsInsert);
    nameField.SetAsString("Delta");
    // Once the required field has a value, the post stores a fourth row.
    table.Post();
    EXPECT_EQ(table.RowCount(), 4);
    table.Close();
}

// Scrolling away from a changed record posts it before the scroll; an unchanged edit is cancelled
// before the scroll instead.
TEST_F(Editing, TheBrowseModeCheckPostsAChangedRecordAndCancelsAnUnchangedOne) {
    table.Edit();
    table.FieldByName("Name").SetAsString("Anna");
    probe();
    table.Next();
    EXPECT_EQ(log, (Log{"BeforePost", "step:PostRecord", "AfterPost", "BeforeScroll", "AfterScroll"}));
    EXPECT_EQ(table.Stored(0, "Name").ToString(), "Anna");
    table.Edit();
    log.clear();
    table.Next();
    EXPECT_EQ(log, (Log{"BeforeCancel", "step:CancelChange", "AfterCancel", "BeforeScroll",
                        "AfterScroll"}));
}

// The flag of a change survives the calculated fields computed after it, so
// the browse-mode check posts the change instead of dropping it.
TEST_F(Editing, AChangeWithCalculatedFieldsIsPostedNotDropped) {
    // Closed so the default fields can be replaced by persistent ones, including the calculated
    // Twice.
    table.Close();
    TIntegerField idField;
    idField.SetFieldName("ID");
    idField.SetDataSet(&table);
    TStringField nameField;
    nameField.SetFieldName("Name");
    nameField.SetDataSet(&table);
    TIntegerField twice;
    twice.SetFieldName("Twice");
    twice.SetFieldKind(fkCalculated);
    twice.SetDataSet(&table);
    table.OnCalcFields = [&](TDataSet &) { twice.SetAsInteger(idField.AsInteger() * 2); };
    table.Open();
    table.Edit();
    idField.SetAsInteger(21);
    // Setting the ID recomputes Twice at once (21 * 2 = 42), and the record still counts as
    // modified.
    EXPECT_EQ(twice.AsInteger(), 42);
    EXPECT_TRUE(table.Modified());
    table.Next();
    // The Next posted the edit, so the first stored row now holds 21.
    EXPECT_EQ(table.Stored(0, "ID").ToInteger(), 21);
    table.Close();
}

// A temporary state changes State without reaching the links, and Modified reads false.
// RestoreState brings back dsEdit with the flag and the edited value.
TEST_F(Editing, TemporaryStatesHideFromControlsAndKeepTheChangeFlag) {
    TDataSource source;
    source.SetDataSet(&table);
    ProbeLink link(log);
    link.SetDataSource(&source);
    table.Edit();
    table.FieldByName("Name").SetAsString("Axel");
    log.clear();
    // SetTempState returns the previous state, which RestoreState takes back.
    const TDataSetState old = table.SetTempState(dsFilter);
    EXPECT_EQ(table.State(), dsFilter);
    EXPECT_FALSE(table.Modified());
    // This write in dsFilter reaches no link, and the value seen after the restore is still
    // "Axel".
    table.FieldByName("Name").SetAsString("Filter");
    EXPECT_TRUE(log.empty());
    table.RestoreState(old);
    EXPECT_EQ(table.State(), dsEdit);
    EXPECT_TRUE(table.Modified());
    EXPECT_EQ(table.FieldByName("Name").AsString(), "Axel");
}

// ---- The error-event rule --------------------------------------------------------------

struct ErrorCase {
    // name labels a failing case, assigned says whether an error handler is installed, and action
    // is the answer that handler gives.
    const char *name;
    bool assigned;
    TDataAction action;
    const char *outcome; // "raised", "aborted" or "done"
};

// Parametrized with the Editing fixture, so each case starts from the three-row table.
class ErrorEvents : public Editing, public ::testing::WithParamInterface<ErrorCase> {};

// Each of Edit, Post and Delete has its storage step fail once with a dataset error; the case
// decides whether a handler answers, and how.
TEST_P(ErrorEvents, EditPostAndDeleteFollowTheAnswer) {
    const ErrorCase c = GetParam();
    // prepare brings the table to where the command starts; event and step point to the table's
    // handler and step hook that get replaced; failedState is the state expected after a failure.
    struct Command {
        std::function<void()> prepare, run;
        TDataSet::TDataSetErrorEvent *event;
        std::function<void()> *step;
        TDataSetState failedState;
    };
    Command commands[] = {
        {[] {}, [&] { table.Edit(); }, &table.OnEditError, &table.OnLockStep, dsBrowse},
        {[&] { table.Edit(); table.FieldByName("Name").SetAsString("Q"); }, [&] { table.Post(); },
         &table.OnPostError, &table.OnPostStep, dsEdit},
        {[] {}, [&] { table.Delete(); }, &table.OnDeleteError, &table.OnDeleteStep, dsBrowse},
    };
    for (Command &command : commands) {
        command.prepare();
        int calls = 0;
        *command.step = [&] {
            if (++calls == 1)
                throw EDatabaseError("Datensatz gesperrt");
        };
        int asked = 0;
        if (c.assigned)
            *command.event = [&](TDataSet &, EDatabaseError &e, TDataAction &action) {
                ++asked;
                EXPECT_EQ(e.Message(), "Datensatz gesperrt");
                action = c.action;
            };
        std::string outcome = "done";
        try {
            command.run();
        } catch (const EAbort &) {
            outcome = "aborted";
        } catch (const EDatabaseError &e) {
            outcome = "raised";
            EXPECT_EQ(e.Message(), "Datensatz gesperrt");
        }
        EXPECT_EQ(outcome, c.outcome) << c.name;
        EXPECT_EQ(asked, c.assigned ? 1 : 0) << c.name;
        // A retry calls the step twice; fail and abort stop after the first call.
        EXPECT_EQ(calls, std::string(c.outcome) == "done" ? 2 : 1) << c.name;
        // After a failure Edit and Delete leave the table browsing, while a failed Post stays in
        // dsEdit.
        if (outcome != "done") {
            EXPECT_EQ(table.State(), command.failedState) << c.name;
        }
        // Cancel ends any edit left open, and the hooks are reset so the next command runs without
        // them.
        table.Cancel();
        *command.step = nullptr;
        *command.event = nullptr;
    }
}

// With no handler the error is raised, and daFail raises it too. daAbort turns it into EAbort, and
// daRetry runs the step again until it finishes.
INSTANTIATE_TEST_SUITE_P(Rule, ErrorEvents,
                         ::testing::Values(ErrorCase{"no event", false, daFail, "raised"},
                                           ErrorCase{"fail", true, daFail, "raised"},
                                           ErrorCase{"abort", true, daAbort, "aborted"},
                                           ErrorCase{"retry", true, daRetry, "done"}));

// An exception that is not an EDatabaseError never reaches OnEditError, even one that would retry,
// and the table stays browsing.
TEST_F(Editing, FailuresOtherThanDatasetErrorsPassTheErrorEvent) {
    bool asked = false;
    table.OnEditError = [&](TDataSet &, EDatabaseError &, TDataAction &action) {
        asked = true;
        action = daRetry;
    };
    table.OnLockStep = [] { throw Exception("Sperre vom Speicher verweigert"); };
    EXPECT_THROW(table.Edit(), Exception);
    EXPECT_FALSE(asked);
    EXPECT_EQ(table.State(), dsBrowse);
}

} // namespace
