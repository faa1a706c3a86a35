// Navigation over the engine: fetch edges, record numbers and counts,
// bookmarks, old values and the index order.
#include "tests/dataset/Fixture.h"

#include "framework/DataSource.h"

#include "tests/support/Text.h"

#include <cstring>
#include <filesystem>
#include <functional>

namespace datasettest {
namespace {

using testsupport::u;

TEST_F(CursorTest, WalksForwardAndBackwardOverEveryRecord)
{
    auto t = table();
    t->Open();
    // Open puts the cursor on the first record in file order and sets Bof, so the walk below can
    // start without a First.
    EXPECT_EQ(t->FieldByName("Firma").AsString(), "Delta") << "opening shows the first record";
    EXPECT_TRUE(t->Bof());
    // The expected order is the file's own, with lowercase alpha second, because no index is set
    // yet.
    EXPECT_EQ(walk(*t), (std::vector<std::string>{"Delta", "alpha", "Charly", "Bravo"}));

    std::vector<std::string> backwards;
    // Last sets Eof, so the loop tests Bof. Prior on Delta cannot move and sets Bof only after
    // Delta has been pushed. That gives four entries, Bravo first and Delta last.
    t->Last();
    EXPECT_TRUE(t->Eof());
    while (!t->Bof()) {
        backwards.push_back(t->FieldByName("Firma").AsString());
        t->Prior();
    }
    EXPECT_EQ(backwards, (std::vector<std::string>{"Bravo", "Charly", "alpha", "Delta"}));
}

// The first fetch after MoveToStart reads the first record without moving, the
// first after MoveToEnd the last one; a move the other way does move.
TEST_F(CursorTest, FetchEdgesAfterFirstAndLast)
{
    auto t = table();
    t->Open();
    // Last and Prior land on Bravo and Charly, and First and Next land on Delta and alpha. A step
    // away from an edge therefore moves at once, not only on a second fetch.
    t->Last();
    EXPECT_EQ(t->FieldByName("Firma").AsString(), "Bravo");
    t->Prior();
    EXPECT_EQ(t->FieldByName("Firma").AsString(), "Charly");
    t->First();
    EXPECT_EQ(t->FieldByName("Firma").AsString(), "Delta");
    t->Next();
    EXPECT_EQ(t->FieldByName("Firma").AsString(), "alpha");
    t->First();
    // MoveBy returns how far the cursor really went, so asking for -1 on the first record gives 0.
    EXPECT_EQ(t->MoveBy(-1), 0) << "nothing before the first record";
    EXPECT_TRUE(t->Bof());
    EXPECT_EQ(t->FieldByName("Firma").AsString(), "Delta");
    t->Last();
    // Past the last record the count is also 0, and the cursor stays on Bravo.
    EXPECT_EQ(t->MoveBy(1), 0);
    EXPECT_EQ(t->FieldByName("Firma").AsString(), "Bravo");
    // From Bravo, the fourth record, three steps back reach Delta, the first. The full distance is
    // possible, so the result is -3.
    EXPECT_EQ(t->MoveBy(-3), -3);
    EXPECT_EQ(t->FieldByName("Firma").AsString(), "Delta");
}

// Next on the last record is tried and refused. BeforeScroll fires, but AfterScroll does not
// because the cursor never moved.
TEST_F(CursorTest, NextOnTheLastRecordFiresBeforeScrollOnly)
{
    auto t = table();
    t->Open();
    t->Last();
    probe(*t);
    t->Next();
    EXPECT_EQ(events, std::vector<std::string>{"BeforeScroll"});
    EXPECT_EQ(t->FieldByName("Firma").AsString(), "Bravo");
}

TEST_F(CursorTest, EmptyTableShowsNoRecord)
{
    std::string path = dir_.file("leer.mti");
    // Creates a table file holding a single 'S' field of size 11 and no records; createTable
    // reports success as 0.
    ASSERT_EQ(enginetest::createTable(path, {{"Name", 'S', 11}}), 0);
    auto t = makeTable(path);
    t->Open();
    EXPECT_TRUE(t->IsEmpty());
    EXPECT_EQ(t->RecordNumber(), -1);
    EXPECT_EQ(t->RecordCount(), 0);
    // The buffer is sized from BufferSize. With no active record, CopyActiveRecord writes nothing
    // and returns false.
    std::vector<uint8_t> copy(static_cast<size_t>(t->BufferSize()));
    EXPECT_FALSE(t->CopyActiveRecord(copy.data()));
    EXPECT_TRUE(t->FieldByName("Name").IsNull());
    // An empty table yields an empty bookmark, which IsBookmarkValid refuses elsewhere.
    EXPECT_TRUE(t->NewBookmark().empty());
    // Last on an empty table finds nothing to move to, and the table stays empty.
    t->Last();
    EXPECT_TRUE(t->IsEmpty());
}

TEST_F(CursorTest, RecordNumbersAreTheEnginesAndMoveTheCursor)
{
    enginetest::Table engine;
    ASSERT_EQ(engine.open(tariffPath(), MT_MODE_READ), MT_OPEN_OK);
    // The engine lists its own record numbers in file order. The cursor must report exactly these,
    // not positions counted from 1.
    std::vector<int32_t> numbers = engine.recNos();
    ASSERT_EQ(numbers.size(), 4u);

    auto t = table();
    t->Open();
    EXPECT_EQ(t->RecordCount(), 4);
    for (int32_t number : numbers) {
        EXPECT_EQ(t->RecordNumber(), number);
        t->Next();
    }
    t->First();
    // SetRecordNumber jumps by engine number. numbers[2] is the third record in file order,
    // Charly, even though the cursor stood on Delta.
    t->SetRecordNumber(numbers[2]);
    EXPECT_EQ(t->FieldByName("Firma").AsString(), "Charly");
}

TEST_F(CursorTest, CopyActiveRecordCopiesTheWholeBuffer)
{
    auto t = table();
    t->Open();
    t->Next();
    // The copy is prefilled with 0xEE, so any byte the copy leaves unwritten keeps that value
    // instead of a zero.
    std::vector<uint8_t> copy(static_cast<size_t>(t->BufferSize()), 0xEE);
    ASSERT_TRUE(t->CopyActiveRecord(copy.data()));
    int size = MtRecordSize(t->Handle());
    int32_t number;
    // The record number sits 4 bytes wide at the image size plus one. The byte at the image size
    // itself is skipped.
    std::memcpy(&number, copy.data() + size + 1, 4);
    EXPECT_EQ(number, t->RecordNumber());
    int32_t words[2];
    // Eight bytes further on, two 32-bit words both carry the same record number.
    std::memcpy(words, copy.data() + size + 1 + 8, 8);
    EXPECT_EQ(words[0], number);
    EXPECT_EQ(words[1], number);
    int offset = 0, fieldSize = 0;
    char type = 0;
    // MtFieldInfo gives the offset of field 1 within the image. On the second record that offset
    // holds the NUL-terminated text alpha.
    MtFieldInfo(t->Handle(), 1, &offset, &fieldSize, &type);
    EXPECT_STREQ(reinterpret_cast<const char *>(copy.data() + offset), "alpha");
}

TEST_F(CursorTest, BookmarksFindTheirRecordAndCompareByIdentity)
{
    auto t = table();
    t->Open();
    t->Next();
    TBookmark first = t->NewBookmark();
    TBookmark second = t->NewBookmark();
    // A bookmark is 8 bytes. Two taken on the same record differ in their bytes, yet SameBookmark
    // returns 0 for them.
    ASSERT_EQ(first.size(), 8u);
    EXPECT_NE(first, second) << "each bookmark has its own engine word";
    EXPECT_EQ(t->SameBookmark(first, second), 0);
    t->Last();
    TBookmark last = t->NewBookmark();
    // Different records give 1 in either argument order, so the result here does not express an
    // ordering.
    EXPECT_EQ(t->SameBookmark(first, last), 1);
    EXPECT_EQ(t->SameBookmark(last, first), 1);
    EXPECT_TRUE(t->IsBookmarkValid(first));
    EXPECT_FALSE(t->IsBookmarkValid(TBookmark{}));

    probe(*t);
    t->GotoBookmark(first);
    EXPECT_EQ(t->FieldByName("Firma").AsString(), "alpha");
    // GotoBookmark scrolls like any move and fires both events.
    EXPECT_EQ(events, (std::vector<std::string>{"BeforeScroll", "AfterScroll"}));
    t->Next();
    // Next reaching Charly shows that the engine itself is positioned on alpha, not just the
    // displayed values.
    EXPECT_EQ(t->FieldByName("Firma").AsString(), "Charly") << "the engine stands on the bookmarked record";

    t->DisposeBookmark(second);
    // DisposeBookmark empties the bookmark it is given; later dispose calls clean up the other
    // two.
    EXPECT_TRUE(second.empty());
    t->DisposeBookmark(last);
    t->DisposeBookmark(first);
}

TEST_F(CursorTest, BookmarkOfADeletedRecordIsUnavailable)
{
    auto t = table();
    t->Open();
    t->Next();
    TBookmark bookmark = t->NewBookmark();
    {
        // A second engine handle deletes the bookmarked record by its number. The block closes
        // that handle before the cursor looks again.
        enginetest::Table other;
        ASSERT_EQ(other.open(tariffPath()), MT_OPEN_OK);
        ASSERT_EQ(MtGotoRecNo(other, t->RecordNumber()), 0);
        ASSERT_EQ(MtDelete(other), 0);
    }
    t->First();
    EXPECT_FALSE(t->IsBookmarkValid(bookmark));
    try {
        t->GotoBookmark(bookmark);
        FAIL() << "went to a deleted record";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.Message(), "The bookmarked record is unavailable or deleted");
    }
}

TEST_F(CursorTest, DisposedBookmarkFailsWithTheEnginesText)
{
    auto t = table();
    t->Open();
    TBookmark bookmark = t->NewBookmark();
    // The copy keeps the bytes of a bookmark whose engine word is then disposed. Going to it fails
    // with the engine's own text, not the dataset's deleted-record message.
    TBookmark copy = bookmark;
    t->DisposeBookmark(bookmark);
    EXPECT_FALSE(t->IsBookmarkValid(copy));
    try {
        t->GotoBookmark(copy);
        FAIL() << "went to a disposed bookmark";
    } catch (const EDidoZazuzError &e) {
        EXPECT_NE(e.Message().find("not known"), std::string::npos) << e.Message();
    }
}

// An old value is read from the table, so it shows what another handle stored
// after this one fetched the record.
TEST_F(CursorTest, OldValueIsTheValueStoredInTheTable)
{
    auto t = table();
    t->Open();
    t->Next();
    {
        enginetest::Table other;
        ASSERT_EQ(other.open(tariffPath()), MT_OPEN_OK);
        ASSERT_EQ(MtGotoRecNo(other, t->RecordNumber()), 0);
        // The other handle overwrites Firma of the record this cursor fetched, alpha.
        ASSERT_TRUE(other.update({{enginetest::fFirma, "Alpha GmbH"}}));
    }
    TField &firma = t->FieldByName("Firma");
    EXPECT_EQ(firma.AsString(), "alpha") << "the window keeps what it fetched";
    EXPECT_EQ(firma.OldValue().ToString(), "Alpha GmbH");
    t->Next();
    // Next still lands on Charly, so reading OldValue does not disturb the engine position the
    // cursor moves from.
    EXPECT_EQ(firma.AsString(), "Charly") << "reading an old value leaves the navigation intact";
}

TEST_F(CursorTest, IndexNameOrdersAndMovesToTheFirstRecord)
{
    auto t = table();
    t->Open();
    t->Last();
    probe(*t);
    // Setting an index scrolls to the first record in its order, firing both scroll events even
    // though the cursor stood on the last record.
    t->SetIndexName("FirmaIx");
    EXPECT_EQ(events, (std::vector<std::string>{"BeforeScroll", "AfterScroll"}));
    EXPECT_EQ(t->IndexName(), "FirmaIx");
    EXPECT_EQ(t->FieldByName("Firma").AsString(), "alpha");
    // FirmaIx orders without regard to letter case, so alpha comes before Bravo.
    EXPECT_EQ(walk(*t), (std::vector<std::string>{"alpha", "Bravo", "Charly", "Delta"}));

    t->Last();
    events.clear();
    t->SetIndexName("firmaix"); // the same index again still moves
    EXPECT_EQ(events, (std::vector<std::string>{"BeforeScroll", "AfterScroll"}));
    EXPECT_EQ(t->FieldByName("Firma").AsString(), "alpha");

    t->SetIndexName("PreisIx");
    // PreisIx orders by price: alpha 0.1, Charly 0.2, Delta 0.3, Bravo 0.4. These are the Preis
    // values the read-through test shows.
    EXPECT_EQ(walk(*t), (std::vector<std::string>{"alpha", "Charly", "Delta", "Bravo"}));
    // An empty name drops the index, and the file order returns.
    t->SetIndexName("");
    EXPECT_EQ(walk(*t), (std::vector<std::string>{"Delta", "alpha", "Charly", "Bravo"}));

    t->SetIndexName("PreisIx");
    t->Close();
    // Closing clears the index name, so it does not carry over to the next Open.
    EXPECT_EQ(t->IndexName(), "");
}

TEST_F(CursorTest, IndexNameRefusals)
{
    auto t = table();
    try {
        t->SetIndexName("FirmaIx");
        FAIL() << "index set on a closed table";
    } catch (const EDatabaseError &e) {
        // The message is German text passed through u before it is compared.
        EXPECT_EQ(u(e.Message()), "MTbTarife: Operation bei geschlossener Datenmenge nicht ausführbar");
    }
    t->Open();
    t->Next();
    try {
        t->SetIndexName("NameIx");
        FAIL() << "unknown index set";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.Message(), "Index name NameIx not found.");
    }
    // A refused name leaves the previous, empty index name in place and does not move the cursor.
    EXPECT_EQ(t->IndexName(), "");
    EXPECT_EQ(t->FieldByName("Firma").AsString(), "alpha") << "the cursor stays";
}

TEST_F(CursorTest, IndexNameReadFromTheStoredFormIsSetAfterLoading)
{
    auto t = table();
    // While loading, SetActive and SetIndexName are held back. The table stays closed until
    // AfterLoad opens it and applies the index.
    t->BeginLoad();
    t->SetActive(true);
    t->SetIndexName("FirmaIx");
    EXPECT_FALSE(t->Active());
    t->AfterLoad();
    ASSERT_TRUE(t->Active());
    EXPECT_EQ(t->IndexName(), "FirmaIx");
    EXPECT_EQ(t->FieldByName("Firma").AsString(), "alpha");

    auto closed = table();
    closed->BeginLoad();
    closed->SetIndexName("FirmaIx");
    // Without SetActive(true), the held-back index name meets a closed table, and AfterLoad raises
    // EDatabaseError.
    EXPECT_THROW(closed->AfterLoad(), EDatabaseError);
    EXPECT_FALSE(closed->Active());
}

} // namespace
} // namespace datasettest

namespace datasettest {
namespace {

// The events of each navigation through the table, from a given start.
TEST_F(CursorTest, NavigationEventOrders)
{
    using Steps = std::function<void(TDataSet &)>;
    // Both events fire for a move that happens. A refused move fires only BeforeScroll.
    const std::vector<std::string> scroll = {"BeforeScroll", "AfterScroll"};
    const std::vector<std::string> refused = {"BeforeScroll"};
    struct Case {
        const char *name;
        Steps start;
        Steps operation;
        std::vector<std::string> events;
        // This is the Firma value expected after the operation; each case names its start,
        // operation and event list.
        const char *shown; // Firma afterwards
    };
    const Case cases[] = {
        {"first from the middle", [](TDataSet &ds) { ds.Next(); }, [](TDataSet &ds) { ds.First(); }, scroll, "Delta"},
        {"first on the first", [](TDataSet &) {}, [](TDataSet &ds) { ds.First(); }, scroll, "Delta"},
        {"last", [](TDataSet &) {}, [](TDataSet &ds) { ds.Last(); }, scroll, "Bravo"},
        {"next", [](TDataSet &) {}, [](TDataSet &ds) { ds.Next(); }, scroll, "alpha"},
        {"prior", [](TDataSet &ds) { ds.Last(); }, [](TDataSet &ds) { ds.Prior(); }, scroll, "Charly"},
        {"prior on the first", [](TDataSet &) {}, [](TDataSet &ds) { ds.Prior(); }, refused, "Delta"},
        {"next on the last", [](TDataSet &ds) { ds.Last(); }, [](TDataSet &ds) { ds.Next(); }, refused, "Bravo"},
        {"move by two", [](TDataSet &) {}, [](TDataSet &ds) { ds.MoveBy(2); }, scroll, "Charly"},
        {"move past the end", [](TDataSet &ds) { ds.Next(); }, [](TDataSet &ds) { ds.MoveBy(10); }, scroll, "Bravo"},
        {"refresh", [](TDataSet &ds) { ds.Next(); }, [](TDataSet &ds) { ds.RefreshData(); }, {}, "alpha"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a freshly opened table. Events are cleared before probe, so only the
        // operation's events are compared.
        auto t = table();
        t->Open();
        c.start(*t);
        events.clear();
        probe(*t);
        c.operation(*t);
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(t->FieldByName("Firma").AsString(), c.shown);
    }
}

// A grid's window row deleted by another table component: moving past it
// goes on from its place, as if it had never been there.
TEST_F(CursorTest, MovesGoOnPastAWindowRowAnotherTableDeleted)
{
    for (bool forward : {true, false}) {
        SCOPED_TRACE(forward ? "forward" : "backward");
        // A copy of the fixture for each direction.
        const std::string path = dir_.file(forward ? "vor.mti" : "zurueck.mti");
        // Each direction works on its own copy because the delete changes the file, which would
        // upset the fixture and the other pass.
        std::filesystem::copy_file(path_, path);
        auto t = makeTable(path);
        auto other = makeTable(path);
        other->SetName("MTbAndere");
        TDataSource source;
        source.SetDataSet(t.get());
        TDataLink grid;
        // A two-row window for the grid. After First it holds Delta and alpha; after Last it holds
        // Charly and Bravo.
        grid.SetBufferCount(2);
        grid.SetDataSource(&source);
        t->Open();
        other->Open();
        // Two rows in the window, and the engine on the row fetched last.
        forward ? t->First() : t->Last();
        ASSERT_TRUE(other->LocateKey("Firma", forward ? "alpha" : "Charly", 0));
        other->Delete();
        // The first step lands on the deleted row's place and the second goes on from there.
        // Forward, Delta, then alpha's place, then Charly; backward, Bravo, then Charly's place,
        // then alpha.
        t->MoveBy(forward ? 2 : -2);
        EXPECT_EQ(t->FieldByName("Firma").AsString(), forward ? "Charly" : "alpha");
        t->RefreshData();
        // After RefreshData the deleted record is gone from the walk, leaving three records.
        EXPECT_EQ(walk(*t), (std::vector<std::string>{"Delta", forward ? "Charly" : "alpha", "Bravo"}));
        grid.SetDataSource(nullptr);
    }
}

} // namespace
} // namespace datasettest
