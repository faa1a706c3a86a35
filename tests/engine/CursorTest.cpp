// Several handles on one file: what one writes the others see, record
// numbers that outlive writes, bookmarks and record locks.
#include "tests/engine/Fixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace enginetest {
namespace {

using testsupport::TempDir;

// Two writing handles on one file; the fixture's four records are inserted through b.
class Cursors : public testing::Test {
protected:
    void SetUp() override
    {
        path = dir.file("tarife.mti");
        ASSERT_EQ(createTariffTable(path), 0);
        ASSERT_EQ(a.open(path), MT_OPEN_OK) << a.error();
        ASSERT_EQ(b.open(path), MT_OPEN_OK) << b.error();
        for (const char *firma : {"a", "b", "c", "d"})
            n.push_back(b.insert({null, firma, "City", 0.1}));
    }

    TempDir dir;
    std::string path;
    Table a, b;
    // The numbers are those answered by each insert of a to d, in that order.
    std::vector<int32_t> n;  // record numbers of a, b, c, d
};

TEST_F(Cursors, EachHandleHasItsOwnPositionAndIndex)
{
    // Only a gets the Firma index; b keeps the natural order and reports an empty index name.
    ASSERT_GE(MtSetIndex(a, iFirma), 0);
    MtLast(a);
    MtFirst(b);
    EXPECT_EQ(a.value(fFirma), Value("d"));
    EXPECT_EQ(b.value(fFirma), Value("a"));
    char name[MT_NAME_BUFFER];
    MtGetIndexName(name, b);
    EXPECT_EQ(std::string(name), "") << "the index of one handle is not the other's";
}

TEST_F(Cursors, WritesOfOneHandleAreSeenAtTheOthersNextMove)
{
    MtFirst(a);
    EXPECT_EQ(a.value(fFirma), Value("a"));

    MtGotoRecNo(b, n[1]);
    // b renames the second record and adds e, and a meets both on its next moves without
    // reopening.
    ASSERT_TRUE(b.update({{fFirma, "B neu"}}));
    int32_t e = b.insert({null, "e"});
    MtNext(a);
    EXPECT_EQ(a.value(fFirma), Value("B neu"));
    EXPECT_EQ(MtRecordCount(a), 5);
    MtLast(a);
    EXPECT_EQ(MtGetRecNo(a), e);

    // The current record itself changes under a handle that stands on it.
    MtGotoRecNo(b, e);
    // a is still on e after MtLast, and reading it shows b's change without a move.
    ASSERT_TRUE(b.update({{fZone, "Fern"}}));
    EXPECT_EQ(a.value(fZone), Value("Fern"));
}

TEST_F(Cursors, RecordsInsertedAroundThePositionAreMetInOrder)
{
    ASSERT_GE(MtSetIndex(a, iFirma), 0);
    ASSERT_GE(MtGotoRecNo(a, n[1]), 0);  // "b"
    // The three inserts fall after, before and at the very start of a's place in the name order.
    b.insert({null, "bb"});
    b.insert({null, "aa"});
    b.insert({null, "0"});
    MtNext(a);
    EXPECT_EQ(a.value(fFirma), Value("bb"));
    MtNext(a);
    EXPECT_EQ(a.value(fFirma), Value("c"));
    MtPrior(a);
    MtPrior(a);
    // From c, three steps back pass bb and b and reach aa, which b inserted.
    MtPrior(a);
    EXPECT_EQ(a.value(fFirma), Value("aa"));
    EXPECT_EQ(a.column(fFirma), (std::vector<Value>{"0", "a", "aa", "b", "bb", "c", "d"}));
}

TEST_F(Cursors, CurrentRecordDeletedByAnotherGivesWayToItsRightNeighbour)
{
    ASSERT_GE(MtGotoRecNo(a, n[1]), 0);
    ASSERT_GE(MtGotoRecNo(b, n[1]), 0);
    ASSERT_GE(MtDelete(b), 0) << b.error();
    // a gives way to the right neighbour: the value read is c and the number is n[2], while the
    // step back still finds a.
    EXPECT_EQ(a.value(fFirma), Value("c"));
    EXPECT_EQ(MtGetRecNo(a), n[2]);
    MtPrior(a);
    EXPECT_EQ(a.value(fFirma), Value("a"));
}

TEST_F(Cursors, RightNeighbourFollowsTheActiveIndex)
{
    MtGotoRecNo(b, n[0]);
    // With record a renamed z, the name order becomes b, c, d, z.
    ASSERT_TRUE(b.update({{fFirma, "z"}}));  // a is now last by name
    ASSERT_GE(MtSetIndex(a, iFirma), 0);
    ASSERT_GE(MtGotoRecNo(a, n[2]), 0);     // "c"; right neighbour "d"
    MtGotoRecNo(b, n[2]);
    ASSERT_GE(MtDelete(b), 0);
    EXPECT_EQ(a.value(fFirma), Value("d"));
}

// A handle asked to stand on a record another handle deleted, by the image it
// read earlier, stands at the record's former place in the active order.
TEST_F(Cursors, PositionOfADeletedRecordIsItsPlaceInTheOrder)
{
    MtGotoRecNo(b, n[3]);
    // With d renamed bb, the natural order is a, b, c, bb and the name order is a, b, bb, c.
    ASSERT_TRUE(b.update({{fFirma, "bb"}}));  // by name: a, b, bb, c
    struct Case {
        int index;
        const char *next;
        const char *prior;
    };
    int32_t target = n[1];
    // Deleting b therefore leaves c then a as neighbours in the natural order, and bb then a in
    // the name order.
    for (const Case &c : {Case{MT_NATURAL_ORDER, "c", "a"}, Case{iFirma, "bb", "a"}}) {
        SCOPED_TRACE(c.index);
        Table t;
        ASSERT_EQ(t.open(path), MT_OPEN_OK);
        ASSERT_GE(MtSetIndex(t, c.index), 0);
        ASSERT_GE(MtGotoRecNo(t, target), 0);
        // The image is read before the delete and later serves to find where b stood.
        const Image kept = t.current();
        MtFirst(t);
        MtGotoRecNo(b, target);
        ASSERT_GE(MtDelete(b), 0);
        EXPECT_LT(MtGotoRecNo(t, target), 0) << "the number alone leads nowhere now";

        // The kept image and number put the handle at b's former place, so Next, Prior and a plain
        // read each start from that gap.
        ASSERT_GE(MtGotoPosition(t, kept.data(), target), 0) << t.error();
        MtNext(t);
        EXPECT_EQ(t.value(fFirma), Value(c.next));
        ASSERT_GE(MtGotoPosition(t, kept.data(), target), 0);
        MtPrior(t);
        EXPECT_EQ(t.value(fFirma), Value(c.prior));
        ASSERT_GE(MtGotoPosition(t, kept.data(), target), 0);
        EXPECT_EQ(t.value(fFirma), Value(c.next)) << "a read gives way to the right neighbour";

        // A record that exists is made current, whatever the image says.
        ASSERT_GE(MtGotoPosition(t, kept.data(), n[0]), 0);
        EXPECT_EQ(t.value(fFirma), Value("a"));
        // b is inserted again, so the name-order round has a record to delete; its new number
        // becomes the target.
        target = b.insert({null, "b", "City", 0.1}); // b again, for the next order
    }
}

TEST_F(Cursors, LastRecordDeletedByAnotherGivesWayToItsLeftNeighbour)
{
    MtLast(a);
    MtLast(b);
    ASSERT_GE(MtDelete(b), 0);
    // With no right neighbour, a gives way to the left one and keeps a current record.
    EXPECT_EQ(a.value(fFirma), Value("c"));
    EXPECT_EQ(MtNoCurrent(a), 0);

    for (int i = 0; i < 3; ++i) {
        MtFirst(b);
        ASSERT_GE(MtDelete(b), 0);
    }
    // Once every record is gone a has no current record, and First leaves it at Eof.
    EXPECT_EQ(MtNoCurrent(a), 1) << "every record is gone";
    MtFirst(a);
    EXPECT_EQ(MtIsEof(a), 1);
}

TEST_F(Cursors, RecordNumbersSurviveKeyChangesDeletesAndInserts)
{
    ASSERT_GE(MtSetIndex(a, iFirma), 0);
    MtGotoRecNo(b, n[0]);
    // Renaming to zz moves record a to the end of the name order, after d.
    ASSERT_TRUE(b.update({{fFirma, "zz"}}));  // moves to the end of FirmaIx
    MtGotoRecNo(b, n[2]);
    ASSERT_GE(MtDelete(b), 0);
    b.insert({null, "aa"});

    ASSERT_GE(MtGotoRecNo(a, n[0]), 0) << a.error();
    EXPECT_EQ(a.value(fFirma), Value("zz"));
    EXPECT_EQ(MtGetRecNo(a), n[0]);
    // Here the record id equals the record number.
    EXPECT_EQ(MtRecordId(a), n[0]);
    MtPrior(a);
    EXPECT_EQ(a.value(fFirma), Value("d")) << "moves go on in the active order";

    ASSERT_GE(MtGotoRecNo(a, n[3]), 0);
    EXPECT_EQ(a.value(fFirma), Value("d"));
    // The deleted record's number now fails, and so does a number never given.
    EXPECT_LT(MtGotoRecNo(a, n[2]), 0) << "a deleted record cannot be reached";
    EXPECT_LT(MtGotoRecNo(a, 999999), 0);
}

TEST_F(Cursors, RecordNumbersAreNeverGivenTwice)
{
    std::set<int32_t> seen(n.begin(), n.end());
    for (int round = 0; round < 3; ++round) {
        MtLast(a);
        // Each round deletes the newest record and inserts again, to show a freed number is not
        // handed out a second time.
        ASSERT_GE(MtDelete(a), 0);
        int32_t fresh = a.insert({null, "neu"});
        EXPECT_TRUE(seen.insert(fresh).second) << "number " << fresh << " given twice";
    }
    // Also across closing and opening again.
    MtLast(a);
    int32_t last = MtGetRecNo(a);
    MtDelete(a);
    MtCloseTable(a);
    MtCloseTable(b);
    ASSERT_EQ(a.open(path), MT_OPEN_OK);
    // After closing and reopening, a new number is still above the last one deleted.
    EXPECT_GT(a.insert({null, "danach"}), last);
}

// A jump reads its one record and nothing ahead, so the move after it reads
// afresh and meets what another program committed meanwhile.
TEST_F(Cursors, MoveAfterAJumpReadsAfresh)
{
    // The lambda runs at once and keeps the image of record b for the position jump.
    const Image imageOfB = [&] { MtGotoRecNo(a, n[1]); return a.current(); }();
    const struct {
        const char *jump;
        std::function<int()> apply;
    } jumps[] = {
        {"record number", [&] { return MtGotoRecNo(a, n[1]); }},
        {"bookmark", [&] { return MtGotoBookmark(a, MtMakeBookmark(a, n[1])) == 1 ? 0 : -1; }},
        {"position", [&] { return MtGotoPosition(a, imageOfB.data(), n[1]); }},
    };
    int round = 0;
    for (const auto &j : jumps) {
        SCOPED_TRACE(j.jump);
        MtLast(a);
        ASSERT_GE(j.apply(), 0) << a.error();
        // Each round writes a new name, so a value left over from an earlier round cannot pass the
        // check.
        const std::string name = numbered("c", ++round);
        // Record c is renamed directly in the file's store, behind both handles, right after the
        // jump to b.
        runSql(path, "UPDATE mt_records SET \"Firma\" = '" + name + "' WHERE rid = " + std::to_string(n[2]));
        ASSERT_GE(MtNext(a), 0);
        EXPECT_EQ(a.value(fFirma), Value(name));
    }
}

TEST_F(Cursors, GotoRecNoMinusOneIsAcceptedAndChangesNothing)
{
    MtGotoRecNo(a, n[2]);
    // Number -1 is accepted and leaves the handle on n[2].
    EXPECT_GE(MtGotoRecNo(a, -1), 0) << a.error();
    EXPECT_EQ(MtGetRecNo(a), n[2]);
}

TEST_F(Cursors, BookmarksReachTheirRecordUntilItIsDeleted)
{
    MtGotoRecNo(a, n[1]);
    int32_t first = MtMakeBookmark(a, MtRecordId(a));
    int32_t second = MtMakeBookmark(a, MtRecordId(a));
    ASSERT_GE(first, 0) << a.error();
    ASSERT_GE(second, 0);
    // Two bookmarks on the same record still differ.
    EXPECT_NE(first, second) << "every call answers a new bookmark";
    int32_t other = MtMakeBookmark(a, n[3]);
    ASSERT_GE(other, 0);

    ASSERT_GE(MtSetIndex(a, iFirma), 0);
    MtFirst(a);
    // The jump reaches n[1] under the name index as well; success answers 1.
    EXPECT_EQ(MtGotoBookmark(a, first), 1);
    EXPECT_EQ(MtGetRecNo(a), n[1]);
    EXPECT_GE(MtBookmarkValid(a, second), 0);

    MtGotoRecNo(b, n[1]);
    ASSERT_GE(MtDelete(b), 0);
    EXPECT_LT(MtBookmarkValid(a, first), 0);
    // Once the record is deleted, each of its bookmarks fails: validity answers a negative result
    // and a jump answers 0. The bookmark to d still works.
    EXPECT_EQ(MtGotoBookmark(a, second), 0) << "the record is gone";
    EXPECT_EQ(MtGotoBookmark(a, other), 1);
    EXPECT_EQ(a.value(fFirma), Value("d"));

    ASSERT_GE(MtFreeBookmark(a, other), 0);
    EXPECT_LT(MtBookmarkValid(a, other), 0) << "a freed bookmark is forgotten";
    // An unknown bookmark answers 0 or less.
    EXPECT_LE(MtGotoBookmark(a, 123456), 0);
    int32_t nowhere = MtMakeBookmark(a, 999999);
    // A bookmark for a number that names no record may be refused outright; if one is given, it is
    // not valid.
    if (nowhere >= 0) {
        EXPECT_LT(MtBookmarkValid(a, nowhere), 0) << "no record has that identity";
    }
}

TEST_F(Cursors, LockedRecordCannotBeLockedByAnotherHandle)
{
    MtGotoRecNo(a, n[0]);
    MtGotoRecNo(b, n[0]);
    ASSERT_GE(MtLock(a), 0) << a.error();
    // The second handle's lock fails with an error text, while the next record can be locked; the
    // cancel then ends that lock.
    EXPECT_LT(MtLock(b), 0);
    EXPECT_FALSE(b.error().empty());
    MtNext(b);
    EXPECT_GE(MtLock(b), 0) << "another record is free";
    MtCancel(b);
}

// Each way a lock ends frees the record for another handle.
TEST_F(Cursors, LockEndsWithUpdateCancelDeleteAndClose)
{
    struct Ending {
        const char *name;
        // Captureless lambdas convert to this plain function pointer; the path lets the close
        // ending reopen the handle.
        void (*end)(Table &, const std::string &);
    };
    const Ending endings[] = {
        {"update", [](Table &t, const std::string &) {
             Image image = t.current();
             ASSERT_GE(MtWriteRecord(t, image.data()), 0);
             ASSERT_GE(MtUpdate(t), 0) << t.error();
         }},
        {"cancel", [](Table &t, const std::string &) { ASSERT_GE(MtCancel(t), 0); }},
        {"close", [](Table &t, const std::string &path) {
             ASSERT_GE(MtCloseTable(t), 0);
             ASSERT_EQ(t.open(path), MT_OPEN_OK);
         }},
    };
    for (const Ending &ending : endings) {
        SCOPED_TRACE(ending.name);
        MtGotoRecNo(a, n[0]);
        MtGotoRecNo(b, n[0]);
        ASSERT_GE(MtLock(a), 0) << a.error();
        ASSERT_LT(MtLock(b), 0);
        ending.end(a, path);
        // After each ending, b can lock the same record, and its cancel frees it again for the
        // next round.
        EXPECT_GE(MtLock(b), 0) << b.error();
        MtCancel(b);
    }
    // A deleted record has no lock left; its neighbour is free too.
    MtGotoRecNo(a, n[0]);
    ASSERT_GE(MtLock(a), 0);
    // The lock holder may delete its record, after which b can lock the new first record.
    ASSERT_GE(MtDelete(a), 0) << "the lock holder may delete";
    MtFirst(b);
    EXPECT_GE(MtLock(b), 0) << b.error();
    MtCancel(b);
}

} // namespace
} // namespace enginetest
