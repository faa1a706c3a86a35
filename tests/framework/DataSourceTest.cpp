// Data sources and data links: what a control hears and when, AutoEdit, the
// hand-over of pending input, and attachments that end in any order.
#include "tests/framework/MemoryDataSet.h"

#include <gtest/gtest.h>

namespace {

class Sources : public ::testing::Test {
protected:
    Log log;
    MemoryDataSet table;
    TDataSource source;

    // Four rows, ID i with the text "Firma i"; the source is attached while the table is still
    // closed.
    void SetUp() override {
        table.SetName("MTbGesellschaft");
        table.AddColumn("ID", ftInteger);
        table.AddColumn("Firma", ftString, 20);
        for (int i = 1; i <= 4; ++i)
            table.AddRow({TVariant(i), TVariant("Firma " + std::to_string(i))});
        source.SetDataSet(&table);
    }
};

// A single-line edit control on one field: it shows the field's text and
// writes what was typed when the dataset asks for it.
struct EditControl {
    // Binds the control to one field of the source's dataset.
    TFieldDataLink link;
    // What the control shows, and what it writes back when the dataset asks for pending input.
    std::string text;
    // When set, each write-back is logged; when null, nothing is logged.
    Log *log = nullptr;

    // The handlers are installed before the link is attached, so they are in place before the link
    // reports anything.
    EditControl(TDataSource &source, const char *field) {
        link.OnDataChange = [this](TFieldDataLink &l) {
            // A link without a field shows empty text.
            text = l.Field() ? l.Field()->Text() : std::string();
        };
        link.OnUpdateData = [this](TFieldDataLink &l) {
            if (log)
                log->push_back("control writes " + text);
            // Writing goes through SetText, so a text that does not convert raises here and
            // reaches the caller of Post or of the move.
            l.Field()->SetText(text);
        };
        link.SetDataSource(&source);
        link.SetFieldName(field);
    }

    // A key press: accepted only when the link may edit.
    bool type(const std::string &newText) {
        // Edit refuses when AutoEdit is off in browse mode, when the link is read-only, or when
        // the field is read-only.
        if (!link.Edit())
            return false;
        text = newText;
        // Marks the input as pending, so a later Post or browse-mode check asks the control for
        // it.
        link.SetModified();
        return true;
    }
};

TEST_F(Sources, ALinkHearsTheDatasetsStatesRecordsAndScrolls) {
    ProbeLink link(log);
    link.SetDataSource(&source);
    table.Open();
    // Opening reports only that the link became active.
    EXPECT_EQ(log, Log{"link:active=1"});
    log.clear();
    table.Next();
    // A window of one row moves as a whole: a change, not a scroll.
    EXPECT_EQ(log, (Log{"link:check", "link:changed"}));
    log.clear();
    table.Edit();
    // Entering edit first asks for pending input, then reports the state, then a change to the
    // whole record, logged as "*".
    EXPECT_EQ(log, (Log{"link:check", "link:editing=1", "link:record(*)"}));
    log.clear();
    table.FieldByName("Firma").SetAsString("Neu");
    // Setting one field reports a record change naming that field.
    EXPECT_EQ(log, Log{"link:record(Firma)"});
    log.clear();
    table.Post();
    // Post asks the link for its data before it changes the state and reports the change.
    EXPECT_EQ(log, (Log{"link:update", "link:editing=0", "link:changed"}));
    log.clear();
    table.Close();
    EXPECT_EQ(log, Log{"link:active=0"});
}

TEST_F(Sources, TheSourceReportsStateAndDataChanges) {
    Log events;
    source.OnStateChange = [&](TDataSource &s) {
        events.push_back("state " + std::to_string(s.State()));
    };
    source.OnDataChange = [&](TDataSource &, TField *field) {
        events.push_back(std::string("data ") + (field ? field->FieldName() : "*"));
    };
    table.Open();
    table.Edit();
    table.FieldByName("ID").SetAsInteger(9);
    table.Cancel();
    // The source reports the open, the entry into edit, the whole-record change, the ID change,
    // the return after Cancel and the refreshed record, in that order.
    EXPECT_EQ(events, (Log{"state 1", "state 2", "data *", "data ID", "state 1", "data *"}));
    // Cancel throws away the 9 and the ID reads 1 again.
    EXPECT_EQ(table.FieldByName("ID").AsInteger(), 1);
}

TEST_F(Sources, TypingEditsOnlyWhenTheSourceAllowsIt) {
    EditControl edit(source, "Firma");
    table.Open();
    EXPECT_EQ(edit.text, "Firma 1");

    source.SetAutoEdit(false);
    // With AutoEdit off, typing does not put the dataset into edit.
    EXPECT_FALSE(edit.type("Anders"));
    EXPECT_EQ(table.State(), dsBrowse);

    table.Edit(); // chosen explicitly, as by the menu
    EXPECT_TRUE(edit.type("Anders"));
    table.Cancel();

    source.SetAutoEdit(true);
    // A read-only link refuses typing even with AutoEdit on.
    edit.link.SetReadOnly(true);
    EXPECT_FALSE(edit.type("Nein"));
    EXPECT_EQ(table.State(), dsBrowse);
    edit.link.SetReadOnly(false);
    table.FieldByName("Firma").SetReadOnly(true); // nor into a read-only field
    EXPECT_FALSE(edit.type("Nein"));
    EXPECT_EQ(table.State(), dsBrowse);
    table.FieldByName("Firma").SetReadOnly(false);
    // With every barrier lifted, typing moves the dataset into edit by itself.
    EXPECT_TRUE(edit.type("Anders"));
    EXPECT_EQ(table.State(), dsEdit);
}

TEST_F(Sources, PendingInputIsHandedOverBeforeAPostAndTheBrowseModeCheck) {
    EditControl edit(source, "Firma");
    edit.log = &log;
    table.Open();
    EventProbe probe(table, log);
    ASSERT_TRUE(edit.type("Getippt"));
    log.clear();
    table.Post();
    // Post takes the control's text first and only then fires its events, so BeforePost already
    // sees the typed value.
    EXPECT_EQ(log, (Log{"control writes Getippt", "BeforePost", "AfterPost"}));
    // Stored reads row 0 straight from the storage, showing that the post reached it.
    EXPECT_EQ(table.Stored(0, "Firma").ToString(), "Getippt");

    // Input typed and then a move: the check takes the text and posts it.
    ASSERT_TRUE(edit.type("Nochmal"));
    log.clear();
    // Next runs the browse-mode check, which writes the text and posts before the scroll events.
    table.Next();
    EXPECT_EQ(log, (Log{"control writes Nochmal", "BeforePost", "AfterPost", "BeforeScroll",
                        "AfterScroll"}));
    EXPECT_EQ(table.Stored(0, "Firma").ToString(), "Nochmal");
    // After the move the control shows the new record's text.
    EXPECT_EQ(edit.text, "Firma 2");
}

TEST_F(Sources, AControlWhoseInputDoesNotConvertKeepsTheRecordInEdit) {
    EditControl edit(source, "ID");
    table.Open();
    ASSERT_TRUE(edit.type("zwei"));
    // The write-back raises before the post, so the record stays in edit with the input still
    // pending.
    EXPECT_THROW(table.Post(), EConvertError);
    EXPECT_EQ(table.State(), dsEdit);
    // Next raises too, because its check tries the same write-back, and the record does not move.
    EXPECT_THROW(table.Next(), EConvertError);
    EXPECT_EQ(table.FieldByName("ID").AsInteger(), 1);
    // Typing "5" replaces the pending text, and this time the post stores it.
    edit.type("5");
    table.Post();
    EXPECT_EQ(table.Stored(0, "ID").ToInteger(), 5);
}

TEST_F(Sources, AppendShowsTheRecordsBeforeTheNewOneInAGrid) {
    ProbeLink grid(log, "grid");
    grid.SetDataSource(&source);
    grid.SetBufferCount(3);
    table.Open();
    table.Append();
    // Appending into a three-row grid shows the last two records and then the new row, which is
    // active on row 2.
    EXPECT_EQ(grid.RecordCount(), 3);
    EXPECT_EQ(grid.ActiveRecord(), 2);
    grid.SetActiveRecord(0);
    EXPECT_EQ(table.FieldByName("ID").AsInteger(), 3);
    grid.SetActiveRecord(1);
    EXPECT_EQ(table.FieldByName("ID").AsInteger(), 4);
    grid.SetActiveRecord(2);
    EXPECT_TRUE(table.FieldByName("ID").IsNull());
    // Records lie before the new row, so Bof is clear.
    EXPECT_FALSE(table.Bof());
    table.Cancel();
    // Cancel drops the new row and leaves the last record, ID 4, active.
    EXPECT_EQ(table.FieldByName("ID").AsInteger(), 4);
}

// The IDs of a grid's rows; 0 for a row without one.
std::vector<int> rowsOf(TDataLink &grid, TDataSet &table) {
    // The inserted row's ID is null and AsInteger reads it as 0, which is how the tests below spot
    // the new row.
    std::vector<int> ids;
    const int active = grid.ActiveRecord();
    for (int i = 0; i < grid.RecordCount(); ++i) {
        grid.SetActiveRecord(i);
        ids.push_back(table.FieldByName("ID").AsInteger());
    }
    grid.SetActiveRecord(active);
    return ids;
}

TEST_F(Sources, InsertOpensARowInAGridAtTheActiveRecord) {
    ProbeLink grid(log, "grid");
    grid.SetDataSource(&source);
    grid.SetBufferCount(3);
    table.Open();
    table.Next();
    table.Insert();
    // Insert on ID 2 opens the new row at the active position and pushes ID 3 out of the three-row
    // window.
    EXPECT_EQ(rowsOf(grid, table), (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(grid.ActiveRecord(), 1);
    table.Cancel();
    // Cancel brings the window and the active row back as they were.
    EXPECT_EQ(rowsOf(grid, table), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(grid.ActiveRecord(), 1);
    table.Insert();
    table.FieldByName("ID").SetAsInteger(7);
    table.Post();
    // The posted row keeps its place in the window, and the storage now holds five rows.
    EXPECT_EQ(rowsOf(grid, table), (std::vector<int>{1, 7, 2}));
    EXPECT_EQ(grid.ActiveRecord(), 1);
    EXPECT_EQ(table.RowCount(), 5);
}

TEST_F(Sources, DisabledControlsHearOneChangeAtTheEnd) {
    ProbeLink link(log);
    link.SetDataSource(&source);
    table.Open();
    log.clear();
    table.DisableControls();
    table.Next();
    table.Next();
    // While controls are disabled, neither move reaches the link.
    EXPECT_TRUE(log.empty());
    table.EnableControls();
    // Enabling sends a single change for both moves.
    EXPECT_EQ(log, Log{"link:changed"});
}

TEST_F(Sources, ADisabledSourceReadsInactive) {
    ProbeLink link(log);
    link.SetDataSource(&source);
    table.Open();
    log.clear();
    source.SetEnabled(false);
    EXPECT_EQ(source.State(), dsInactive);
    EXPECT_FALSE(link.Active());
    table.Next();
    // The link hears once that it went inactive; the Next after that is not passed on.
    EXPECT_EQ(log, Log{"link:active=0"});
    source.SetEnabled(true);
    EXPECT_TRUE(link.Active());
}

// Three blocks, each ending its dataset, source and link in a different order.
TEST(SourceLifetime, AttachmentsEndInAnyOrder) {
    Log log;
    {
        auto table = std::make_unique<MemoryDataSet>();
        table->AddColumn("ID", ftInteger);
        TDataSource source;
        source.SetDataSet(table.get());
        ProbeLink link(log);
        link.SetDataSource(&source);
        table->Open();
        // Destroying the dataset clears the source's reference and leaves the link inactive.
        table.reset(); // the dataset goes first
        EXPECT_EQ(source.DataSet(), nullptr);
        EXPECT_FALSE(link.Active());
    }
    {
        MemoryDataSet table;
        table.AddColumn("ID", ftInteger);
        ProbeLink link(log);
        {
            TDataSource source;
            source.SetDataSet(&table);
            link.SetDataSource(&source);
            table.Open();
        } // the source goes first
        // The destroyed source is gone from the link, and the Next that follows has no source to
        // notify.
        EXPECT_EQ(link.DataSource(), nullptr);
        table.Next();
    }
    {
        MemoryDataSet table;
        table.AddColumn("ID", ftInteger);
        TDataSource source;
        source.SetDataSet(&table);
        {
            ProbeLink grid(log);
            grid.SetDataSource(&source);
            // Ten rows of buffers are asked for; destroying the link gives them back and removes
            // it from the source.
            grid.SetBufferCount(10);
            table.Open();
        } // the link goes first; the window shrinks back
        table.Next();
        EXPECT_EQ(source.LinkCount(), 0);
    }
}

TEST(SourceLifetime, AnOwnerDestroysItsDatasetAndSourceSafely) {
    auto owner = std::make_unique<TComponent>();
    // The dataset and the source are created with the owner, which destroys both when it is reset.
    auto *table = new MemoryDataSet(owner.get());
    table->AddColumn("ID", ftInteger);
    auto *source = new TDataSource(owner.get());
    source->SetDataSet(table);
    Log log;
    ProbeLink link(log);
    link.SetDataSource(source);
    table->Open();
    EXPECT_TRUE(link.Active());
    // The link is a local outside the owner, so it is detached before the owner destroys the
    // source.
    link.SetDataSource(nullptr);
    owner.reset();
}

} // namespace
