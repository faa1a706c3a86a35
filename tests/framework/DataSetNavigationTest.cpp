// Opening, closing, moving and refetching: the events in their order, the
// buffer window, Bof and Eof.
#include "tests/framework/MemoryDataSet.h"

#include <gtest/gtest.h>

namespace {

// Five companies, ID 1 to 5, named A to E.
class Navigation : public ::testing::Test {
protected:
    Log log; // outlives the table, whose destruction closes it
    // The dataset under test; SetUp fills it but leaves it closed, so each test opens it when it
    // needs to.
    MemoryDataSet table;

    // Two columns and five rows; row i holds ID i and the one-letter name 'A' + i - 1, so i = 3
    // gives "C".
    void SetUp() override {
        table.SetName("MTbTest");
        table.AddColumn("ID", ftInteger);
        table.AddColumn("Name", ftString, 20);
        for (int i = 1; i <= 5; ++i)
            table.AddRow({TVariant(i), TVariant(std::string(1, static_cast<char>('A' + i - 1)))});
    }

    // Opens before the log is hooked up, so the open's own events stay out of the log and a test
    // sees only what its own calls fire.
    void openAndProbe() {
        table.Open();
        EventProbe probe(table, log);
        table.StepLog = &log;
    }

    // Reads the active record's ID, which is how the tests tell where the cursor stands.
    int id() { return table.FieldByName("ID").AsInteger(); }
};

TEST_F(Navigation, OpenFiresItsEventsAroundTheStorageOpen) {
    EventProbe probe(table, log);
    table.StepLog = &log;
    table.Open();
    // The storage step sits between BeforeOpen and AfterOpen, and landing on the first record adds
    // an AfterScroll.
    EXPECT_EQ(log, (Log{"BeforeOpen", "step:OpenTable", "AfterOpen", "AfterScroll"}));
    EXPECT_EQ(table.State(), dsBrowse);
    // A freshly opened table with rows stands at its start but not at its end.
    EXPECT_TRUE(table.Bof());
    EXPECT_FALSE(table.Eof());
    EXPECT_EQ(id(), 1);
}

TEST_F(Navigation, AFailedOpenLeavesTheDatasetClosedAndRaisesTheFailure) {
    EventProbe probe(table, log);
    table.StepLog = &log;
    // The storage open raises, so the failure comes from inside the open sequence rather than from
    // an event handler.
    table.OnOpenStep = [] { throw Exception("Datei fehlt"); };
    try {
        table.Open();
        FAIL() << "no exception";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), "Datei fehlt");
    }
    // The storage is closed again, but neither AfterOpen nor the close events are fired.
    EXPECT_EQ(log, (Log{"BeforeOpen", "step:OpenTable", "step:CloseTable"}));
    EXPECT_EQ(table.State(), dsInactive);
    // No record buffers outlive the failed open.
    EXPECT_EQ(table.LiveBuffers(), 0);
}

// No StepLog is set here, so the expected log has no storage steps.
TEST_F(Navigation, AStoredActiveFlagOpensOnceLoadingEnds) {
    EventProbe probe(table, log);
    table.BeginLoad();
    table.SetActive(true);
    EXPECT_EQ(table.State(), dsInactive);
    // While loading, SetActive(true) is only remembered; AfterLoad is what opens the dataset.
    EXPECT_TRUE(log.empty());
    table.AfterLoad();
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_EQ(log, (Log{"BeforeOpen", "AfterOpen", "AfterScroll"}));
}

TEST_F(Navigation, ARaisingCalculationHandlerFailsTheOpen) {
    // A calculation handler that raises while the first record is fetched makes the whole open
    // fail.
    table.OnCalcFields = [](TDataSet &) { throw Exception("Rechenfehler"); };
    EXPECT_THROW(table.Open(), Exception);
    EXPECT_EQ(table.State(), dsInactive);
    EXPECT_EQ(table.LiveBuffers(), 0);
    // The handler runs in the dsCalcFields state and logs the name of the record it calculates.
    table.OnCalcFields = [&](TDataSet &d) {
        EXPECT_EQ(d.State(), dsCalcFields);
        log.push_back("calc " + d.FieldByName("Name").AsString());
    };
    table.Open();
    table.Next();
    // One calculation for each record fetched: the open fetches A and Next fetches B.
    EXPECT_EQ(log, (Log{"calc A", "calc B"}));
}

TEST_F(Navigation, CloseFreesTheWindowAndTheFieldsMadeFromDefinitions) {
    table.Open();
    EXPECT_EQ(table.FieldCount(), 2);
    EventProbe probe(table, log);
    table.StepLog = &log;
    table.Close();
    EXPECT_EQ(log, (Log{"BeforeClose", "step:CloseTable", "AfterClose"}));
    EXPECT_EQ(table.State(), dsInactive);
    EXPECT_EQ(table.LiveBuffers(), 0);
    // The two fields were made from the column definitions at open, so closing leaves none.
    EXPECT_EQ(table.FieldCount(), 0);
}

TEST_F(Navigation, NextWalksToTheEndAndCountsTheRowsMoved) {
    table.Open();
    std::vector<int> seen{id()};
    // MoveBy returns the rows actually moved, so the loop ends when it returns 0 at the end.
    while (table.MoveBy(1) == 1)
        seen.push_back(id());
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(table.Eof());
    // Asking for 10 rows back from ID 5 moves only 4 and stops on ID 1 with Bof set.
    EXPECT_EQ(table.MoveBy(-10), -4);
    EXPECT_EQ(id(), 1);
    EXPECT_TRUE(table.Bof());
    // From ID 1, three rows forward lands on ID 4.
    EXPECT_EQ(table.MoveBy(3), 3);
    EXPECT_EQ(id(), 4);
}

TEST_F(Navigation, NextOnTheLastRecordFiresBeforeScrollAndNothingElse) {
    openAndProbe();
    table.Last();
    EXPECT_TRUE(table.Eof());
    log.clear();
    // With Eof already set, the move returns 0 and stops after BeforeScroll, because the record
    // did not change.
    EXPECT_EQ(table.MoveBy(1), 0);
    EXPECT_EQ(log, Log{"BeforeScroll"});
    EXPECT_EQ(id(), 5);
}

TEST_F(Navigation, StepppingPastTheLastRecordSetsEofOnce) {
    openAndProbe();
    // Four rows reach ID 5, but Eof stays clear: it is set only when a fetch past the end fails.
    table.MoveBy(4);
    EXPECT_EQ(id(), 5);
    EXPECT_FALSE(table.Eof());
    log.clear();
    // The failed fetch sets Eof and ends the move; controls and AfterScroll
    // still hear of it.
    EXPECT_EQ(table.MoveBy(1), 0);
    EXPECT_EQ(log, (Log{"BeforeScroll", "AfterScroll"}));
    EXPECT_TRUE(table.Eof());
    log.clear();
    // The second Next finds Eof set and behaves like a move on the last record.
    table.Next();
    EXPECT_EQ(log, Log{"BeforeScroll"});
    EXPECT_EQ(id(), 5);
}

TEST_F(Navigation, PriorOnTheFirstRecordFiresBeforeScrollOnly) {
    openAndProbe();
    log.clear();
    // Prior at Bof mirrors Next at Eof: only BeforeScroll fires.
    table.Prior();
    EXPECT_EQ(log, Log{"BeforeScroll"});
    EXPECT_EQ(id(), 1);
}

TEST_F(Navigation, FirstAndLastRefillTheWindowFromTheirEnd) {
    openAndProbe();
    log.clear();
    table.Last();
    // Last goes through the storage's own step to the end and then refills the window from there.
    EXPECT_EQ(log, (Log{"BeforeScroll", "step:MoveToEnd", "AfterScroll"}));
    EXPECT_EQ(id(), 5);
    EXPECT_TRUE(table.Eof());
    // Last sets Eof and clears Bof, the reverse of the state after an open.
    EXPECT_FALSE(table.Bof());
    log.clear();
    table.First();
    EXPECT_EQ(log, (Log{"BeforeScroll", "step:MoveToStart", "AfterScroll"}));
    EXPECT_EQ(id(), 1);
    EXPECT_TRUE(table.Bof());
}

TEST(NavigationEmpty, AnEmptyDatasetIsAtStartAndEndAtOnce) {
    Log log;
    MemoryDataSet table;
    table.AddColumn("ID", ftInteger);
    table.Open();
    EventProbe probe(table, log);
    EXPECT_TRUE(table.IsEmpty());
    // With no rows there is no active record, and the number reads -1.
    EXPECT_EQ(table.RecordNumber(), -1);
    // Fields of an empty dataset read as null.
    EXPECT_TRUE(table.FieldByName("ID").IsNull());
    table.First();
    // First always refills, so both scroll events fire even with nothing to move to.
    EXPECT_EQ(log, (Log{"BeforeScroll", "AfterScroll"}));
    log.clear();
    table.Next();
    table.Prior();
    // Both Bof and Eof are set, so Next and Prior each stop after BeforeScroll.
    EXPECT_EQ(log, (Log{"BeforeScroll", "BeforeScroll"}));
    char image[64];
    // With no active record there is nothing to copy, and the call reports false.
    EXPECT_FALSE(table.CopyActiveRecord(image));
}

TEST_F(Navigation, OperationsOnAClosedDatasetNameTheComponent) {
    const std::string closed = w("MTbTest: Operation bei geschlossener Datenmenge nicht ausführbar");
    // Each of these operations must raise the same message, prefixed with the component's name.
    const std::vector<std::pair<const char *, std::function<void()>>> cases = {
        {"First", [&] { table.First(); }},
        {"Last", [&] { table.Last(); }},
        {"Next", [&] { table.Next(); }},
        {"Insert", [&] { table.Insert(); }},
        {"Append", [&] { table.Append(); }},
        {"Edit", [&] { table.Edit(); }},
        {"Delete", [&] { table.Delete(); }},
        {"CheckBrowseMode", [&] { table.CheckBrowseMode(); }},
        {"Resync", [&] { table.Resync(0); }},
    };
    for (const auto &[name, operation] : cases) {
        try {
            operation();
            // ADD_FAILURE rather than FAIL, so the loop goes on to check the remaining operations.
            ADD_FAILURE() << name << " raised nothing";
        } catch (const EDatabaseError &e) {
            // Streaming the name shows which operation gave a different message.
            EXPECT_EQ(e.Message(), closed) << name;
        }
    }
}

TEST_F(Navigation, FieldsJoinOnlyAClosedDataset) {
    table.Open();
    TIntegerField extra;
    extra.SetFieldName("Extra");
    try {
        extra.SetDataSet(&table);
        FAIL();
    } catch (const EDatabaseError &e) {
        // The attach is refused while the dataset is open, and the field count stays at the two
        // columns.
        EXPECT_EQ(e.Message(), w("MTbTest: Operation bei geöffneter Datenmenge nicht ausführbar"));
    }
    EXPECT_EQ(table.FieldCount(), 2);
}

TEST_F(Navigation, BookmarksLeadBackToTheirRecord) {
    table.Open();
    table.MoveBy(2);
    TBookmark mark = table.NewBookmark();
    // Two bookmarks of the same record compare equal, which SameBookmark reports as 0.
    TBookmark same = table.NewBookmark();
    ASSERT_FALSE(mark.empty());
    EXPECT_EQ(table.SameBookmark(mark, same), 0);
    table.Last();
    // A bookmark of a different record compares as nonzero.
    EXPECT_NE(table.SameBookmark(mark, table.NewBookmark()), 0);
    EventProbe probe(table, log);
    table.GotoBookmark(mark);
    EXPECT_EQ(id(), 3);
    // Going to a bookmark is a move and fires the usual scroll pair.
    EXPECT_EQ(log, (Log{"BeforeScroll", "AfterScroll"}));
    EXPECT_TRUE(table.IsBookmarkValid(mark));
    table.DisposeBookmark(mark);
    // DisposeBookmark frees the bookmark and leaves it empty.
    EXPECT_TRUE(mark.empty());
}

TEST_F(Navigation, RecordNumberFollowsTheActiveRecordAndMovesWhenWritten) {
    table.Open();
    // Record numbers count from 1, so an open on ID 1 reads 1 and SetRecordNumber(4) lands on ID
    // 4.
    EXPECT_EQ(table.RecordNumber(), 1);
    table.SetRecordNumber(4);
    EXPECT_EQ(id(), 4);
    EXPECT_EQ(table.RecordCount(), 5);
}

// ---- The window and its links ------------------------------------------------------

// The rows a link shows, by reading each row's ID.
std::vector<int> rowsOf(TDataLink &link, TDataSet &table) {
    // Visits each row of the link's window by making it the active one, then restores the active
    // row so the caller's position is unchanged.
    std::vector<int> ids;
    const int active = link.ActiveRecord();
    for (int i = 0; i < link.RecordCount(); ++i) {
        link.SetActiveRecord(i);
        ids.push_back(table.FieldByName("ID").AsInteger());
    }
    link.SetActiveRecord(active);
    return ids;
}

TEST_F(Navigation, TheWindowHasAsManyRowsAsTheLargestLinkShows) {
    TDataSource source;
    source.SetDataSet(&table);
    ProbeLink edit(log, "edit");
    ProbeLink grid(log, "grid");
    edit.SetDataSource(&source);
    grid.SetDataSource(&source);
    // The grid asks for three rows, so the window shared by both links grows to three.
    grid.SetBufferCount(3);
    table.Open();
    // After the open the window holds rows 1 to 3, while the single-row edit link sees only the
    // active record.
    EXPECT_EQ(rowsOf(grid, table), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(rowsOf(edit, table), (std::vector<int>{1}));

    // Two rows forward stays inside the window: only the grid's active row moves, from 0 to 2.
    table.MoveBy(2);
    EXPECT_EQ(grid.ActiveRecord(), 2);
    EXPECT_EQ(rowsOf(grid, table), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(rowsOf(edit, table), (std::vector<int>{3}));

    log.clear();
    table.Next(); // the window scrolls by one row
    EXPECT_EQ(rowsOf(grid, table), (std::vector<int>{2, 3, 4}));
    // After the scroll the active record stays on the last row of the window.
    EXPECT_EQ(grid.ActiveRecord(), 2);
    // The browse-mode check asks the controls for pending input first.
    EXPECT_EQ(log, (Log{"edit:check", "grid:check", "edit:scrolled(1)", "grid:scrolled(1)"}));

    // From ID 4, three rows back reach ID 1; the window scrolls so that ID 1 is row 0.
    table.MoveBy(-3);
    EXPECT_EQ(id(), 1);
    EXPECT_EQ(rowsOf(grid, table), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(grid.ActiveRecord(), 0);

    // A smaller grid shrinks the window and keeps the active record.
    table.Last();
    // Shrinking to two rows keeps ID 5 active on the last row, so the window becomes 4 and 5.
    grid.SetBufferCount(2);
    EXPECT_EQ(id(), 5);
    EXPECT_EQ(rowsOf(grid, table), (std::vector<int>{4, 5}));
    // Without the grid only the edit link's single row remains, still on ID 5.
    grid.SetDataSource(nullptr);
    EXPECT_EQ(id(), 5);
    EXPECT_EQ(rowsOf(edit, table), (std::vector<int>{5}));
    // And a bigger one fills it around the active record.
    grid.SetDataSource(&source);
    // Nothing lies after ID 5, so growing to four rows fills the window from before it: 2, 3, 4,
    // 5.
    grid.SetBufferCount(4);
    EXPECT_EQ(id(), 5);
    EXPECT_EQ(rowsOf(grid, table), (std::vector<int>{2, 3, 4, 5}));
}

// ---- Refetching --------------------------------------------------------------------

TEST_F(Navigation, ExactRefetchOfAVanishedRecordRaisesRecordNotFound) {
    table.Open();
    table.MoveBy(2);
    // Index 2 is ID 3, the active record.
    table.RemoveRow(2);
    // With the cursor past the last row there is no current record, so an exact refetch has
    // nothing to find.
    table.SetCursor(table.RowCount()); // no current record any more
    try {
        table.Resync(rmExact);
        FAIL();
    } catch (const EDatabaseError &e) {
        // The message carries the component name as a prefix.
        EXPECT_EQ(e.Message(), "MTbTest: Datensatz nicht gefunden");
    }
}

TEST_F(Navigation, PlainRefetchFallsBackToTheNextThenThePriorRecord) {
    table.Open();
    table.MoveBy(2);
    table.RemoveRow(2); // ID 3 is gone; the cursor now stands on ID 4
    // A plain refetch takes whatever record the storage's cursor stands on.
    table.Resync(0);
    EXPECT_EQ(id(), 4);
    table.Last();
    table.RemoveRow(3); // ID 5 is gone; nothing after, so the prior record
    // After the two removals three rows remain (1, 2, 4), so index 3 is past the end and the
    // refetch falls back to the prior record, ID 4.
    table.SetCursor(3);
    table.Resync(0);
    EXPECT_EQ(id(), 4);
    // Emptying the table: a plain refetch then leaves it empty without raising.
    while (table.RowCount() > 0)
        table.RemoveRow(0);
    table.SetCursor(0);
    table.Resync(0);
    EXPECT_TRUE(table.IsEmpty());
}

TEST_F(Navigation, CentreRefetchPutsTheRecordInTheMiddleOfTheWindow) {
    // Adds IDs 6 to 9, making nine rows for a five-row grid.
    for (int i = 6; i <= 9; ++i)
        table.AddRow({TVariant(i), TVariant("X")});
    TDataSource source;
    source.SetDataSet(&table);
    ProbeLink grid(log, "grid");
    grid.SetDataSource(&source);
    grid.SetBufferCount(5);
    table.Open();
    // Six rows forward from ID 1 is ID 7.
    table.MoveBy(6);
    TBookmark seven = table.NewBookmark();
    table.First();
    // Going to the bookmark refills the window with ID 7 on the middle row, 2 of 0 to 4.
    table.GotoBookmark(seven);
    EXPECT_EQ(rowsOf(grid, table), (std::vector<int>{5, 6, 7, 8, 9}));
    EXPECT_EQ(grid.ActiveRecord(), 2);
    // Plain mode keeps the storage's current record in its row.
    table.SetCursor(6);
    // Index 6 is ID 7, which stays on row 2.
    table.Resync(0);
    EXPECT_EQ(id(), 7);
    EXPECT_EQ(grid.ActiveRecord(), 2);
    table.SetCursor(0);
    // Nothing lies before ID 1, so a centred refetch of it puts it on row 0.
    table.Resync(rmCenter);
    EXPECT_EQ(id(), 1);
    EXPECT_EQ(grid.ActiveRecord(), 0);
}

} // namespace
