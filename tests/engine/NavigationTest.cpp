// Moving through records: the file's own order, index orders with equal
// and null keys, both directions, and the end tests.
#include "tests/engine/Fixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace enginetest {
namespace {

using testsupport::TempDir;

class Navigation : public testing::Test {
protected:
    // Each test starts from a fresh, empty tariff table opened for writing on t. path is kept so
    // other handles can reopen the file.
    void SetUp() override
    {
        path = dir.file("tarife.mti");
        ASSERT_EQ(createTariffTable(path), 0);
        ASSERT_EQ(t.open(path), MT_OPEN_OK) << t.error();
    }

    // Inserts records with the given Firma, Zone and Preis and answers their
    // record numbers.
    std::vector<int32_t> fill(const std::vector<std::vector<Value>> &rows)
    {
        std::vector<int32_t> numbers;
        for (const auto &row : rows) {
            // ID leads every row as null so the engine numbers it. The given values then fill
            // Firma, Zone and Preis in that order. A failed insert puts -1 into the result.
            std::vector<Value> values{null};
            values.insert(values.end(), row.begin(), row.end());
            numbers.push_back(t.insert(values));
        }
        return numbers;
    }

    TempDir dir;
    std::string path;
    Table t;
};

TEST_F(Navigation, EmptyTableIsBofAndEofWithNoCurrentRecord)
{
    EXPECT_EQ(MtRecordCount(t), 0);
    // MtFirst and MtLast run through the same checks. Each must leave the empty table at both ends
    // with no record current.
    for (int (*move)(MtHandle) : {MtFirst, MtLast}) {
        ASSERT_GE(move(t), 0) << t.error();
        EXPECT_EQ(MtIsBof(t), 1);
        EXPECT_EQ(MtIsEof(t), 1);
        EXPECT_EQ(MtNoCurrent(t), 1);
        EXPECT_EQ(MtFound(t), 0);
        EXPECT_EQ(MtGetRecNo(t), -1);
    }
    MtNext(t);
    EXPECT_EQ(MtIsEof(t), 1);
    MtPrior(t);
    EXPECT_EQ(MtIsBof(t), 1);
    EXPECT_LT(MtLock(t), 0) << "nothing to lock";
    EXPECT_LT(MtDelete(t), 0) << "nothing to delete";
}

TEST_F(Navigation, FileOrderIsInsertionOrderWithRisingIds)
{
    fill({{"Zeta"}, {"Alpha"}, {"Mitte"}, {"Alpha"}});
    EXPECT_EQ(t.column(fFirma), (std::vector<Value>{"Zeta", "Alpha", "Mitte", "Alpha"}));
    EXPECT_EQ(t.column(fId), (std::vector<Value>{1, 2, 3, 4}));
    EXPECT_EQ(t.columnBackwards(fFirma), (std::vector<Value>{"Alpha", "Mitte", "Alpha", "Zeta"}));

    // The largest ID stays last, also after the last record was deleted.
    ASSERT_GE(MtLast(t), 0);
    // Deleting the record with ID 4 frees no number: the next insert gets 5, not 4, and still
    // comes last.
    ASSERT_GE(MtDelete(t), 0);
    t.insert({null, "Neu"});
    ASSERT_GE(MtLast(t), 0);
    EXPECT_EQ(t.value(fId), Value(5));
    EXPECT_EQ(t.value(fFirma), Value("Neu"));
}

TEST_F(Navigation, AutoIncrementIgnoresTheGivenNumber)
{
    // The given 42 is replaced by the auto-increment value, so the IDs come out 1, 2.
    t.insert({42, "mit Nummer"});
    t.insert({null, "ohne"});
    EXPECT_EQ(t.column(fId), (std::vector<Value>{1, 2}));
}

// The table layer reads the first record straight after opening, without a
// move of its own.
TEST_F(Navigation, OpenedHandleHasTheFirstRecordCurrent)
{
    fill({{"a"}, {"b"}});
    Table fresh;
    ASSERT_EQ(fresh.open(path, MT_MODE_READ), MT_OPEN_OK);
    EXPECT_EQ(MtNoCurrent(fresh), 0);
    EXPECT_EQ(fresh.value(fFirma), Value("a"));
    MtNext(fresh);
    EXPECT_EQ(fresh.value(fFirma), Value("b"));
}

TEST_F(Navigation, EndTestsAtBothEnds)
{
    fill({{"a"}, {"b"}, {"c"}});
    ASSERT_GE(MtFirst(t), 0);
    EXPECT_EQ(MtIsBof(t), 0);
    EXPECT_EQ(MtIsEof(t), 0);
    EXPECT_EQ(MtNoCurrent(t), 0);
    EXPECT_EQ(MtFound(t), 1);
    MtPrior(t);
    EXPECT_EQ(MtIsBof(t), 1) << "a move before the first record runs off the start";
    MtNext(t);
    EXPECT_EQ(MtIsBof(t), 0);
    EXPECT_EQ(t.value(fFirma), Value("a"));

    ASSERT_GE(MtLast(t), 0);
    EXPECT_EQ(MtIsEof(t), 0);
    EXPECT_EQ(t.value(fFirma), Value("c"));
    MtNext(t);
    EXPECT_EQ(MtIsEof(t), 1);
    MtPrior(t);
    EXPECT_EQ(MtIsEof(t), 0);
    EXPECT_EQ(t.value(fFirma), Value("c"));
    MtPrior(t);
    EXPECT_EQ(t.value(fFirma), Value("b"));
}

// One index order per case: the rows are inserted in the given order and
// must come back in the expected order of insertion positions.
struct OrderCase {
    const char *name;
    int index;
    std::vector<std::vector<Value>> rows;  // Firma, Zone, Preis
    std::vector<int> order;                // positions in rows
};

void PrintTo(const OrderCase &c, std::ostream *out)
{
    *out << c.name;
}

const OrderCase kOrders[] = {
    {"price with equal and null keys", iPreis,
     {{"a", "", 0.2}, {"b", "", null}, {"c", "", 0.1}, {"d", "", 0.2}, {"e", "", null}, {"f", "", 0.1},
      {"g", "", 0.3}},
     {1, 4, 2, 5, 0, 3, 6}},
    {"price compares numbers, not texts", iPreis,
     {{"a", "", 10.0}, {"b", "", 9.0}, {"c", "", 100.0}, {"d", "", -1.5}, {"e", "", 0.0}},
     {3, 4, 1, 0, 2}},
    {"name without regard to case", iFirma,
     {{"b"}, {"A"}, {"a"}, {"B"}, {null}, {"c"}, {""}},
     {4, 6, 1, 2, 0, 3, 5}},
    {"two fields, case-sensitive", iZoneFirma,
     {{"b", "Nah"}, {"a", "Fern"}, {"B", "Nah"}, {"a", "Nah"}, {"x", null}, {"a", "Fern"}},
     {4, 1, 5, 2, 3, 0}},
};

// Reuses the Navigation set-up, so each case gets its own empty table.
class IndexOrder : public Navigation, public testing::WithParamInterface<OrderCase> {};

TEST_P(IndexOrder, ForwardsBackwardsAndAfterReopening)
{
    const OrderCase &c = GetParam();
    std::vector<int32_t> numbers = fill(c.rows);
    std::vector<int32_t> expected;
    for (int position : c.order)
        expected.push_back(numbers[static_cast<size_t>(position)]);

    ASSERT_GE(MtSetIndex(t, c.index), 0) << t.error();
    EXPECT_EQ(t.recNos(), expected);

    std::vector<int32_t> backwards;
    MtLast(t);
    // The n bound ends the walk if Bof is never reached, so a wrong order fails the comparison
    // instead of looping.
    for (size_t n = 0; !MtIsBof(t) && n <= expected.size(); ++n) {
        backwards.push_back(MtGetRecNo(t));
        MtPrior(t);
    }
    std::reverse(backwards.begin(), backwards.end());
    EXPECT_EQ(backwards, expected);

    // Turning back in the middle comes back to the same records.
    MtFirst(t);
    MtNext(t);
    MtNext(t);
    int32_t third = MtGetRecNo(t);
    MtNext(t);
    MtPrior(t);
    EXPECT_EQ(MtGetRecNo(t), third);
    MtPrior(t);
    EXPECT_EQ(MtGetRecNo(t), expected[1]);

    // A second handle must find the same order, so the index was stored in the file and not only
    // kept on the first handle.
    Table again;
    ASSERT_EQ(again.open(path, MT_MODE_READ), MT_OPEN_OK);
    ASSERT_GE(MtSetIndex(again, c.index), 0);
    EXPECT_EQ(again.recNos(), expected);
}

INSTANTIATE_TEST_SUITE_P(Orders, IndexOrder, testing::ValuesIn(kOrders),
                         [](const testing::TestParamInfo<OrderCase> &info) {
                             // Test names may hold only letters, digits and underscores, so every
                             // other character of the case name becomes '_'. The cast keeps
                             // isalnum defined for bytes above 127.
                             std::string name;
                             for (const char *c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

TEST_F(Navigation, ChangingTheIndexKeepsTheCurrentRecord)
{
    // Prices run opposite to names: c 0.3, a 0.2, b 0.1.
    std::vector<int32_t> n = fill({{"c", "", 0.3}, {"a", "", 0.2}, {"b", "", 0.1}});
    ASSERT_GE(MtGotoRecNo(t, n[1]), 0);  // "a", 0.2
    ASSERT_GE(MtSetIndex(t, iFirma), 0);
    EXPECT_EQ(MtGetRecNo(t), n[1]);
    EXPECT_EQ(t.value(fFirma), Value("a"));
    MtNext(t);
    EXPECT_EQ(t.value(fFirma), Value("b")) << "the next move follows the new order";
    ASSERT_GE(MtSetIndex(t, iPreis), 0);
    // After the move in Firma order, b (n[2]) is current. Switching to price keeps b, and its
    // successor at 0.2 is a.
    EXPECT_EQ(MtGetRecNo(t), n[2]);
    MtNext(t);
    EXPECT_EQ(MtGetRecNo(t), n[1]);
    ASSERT_GE(MtSetIndex(t, MT_NATURAL_ORDER), 0);
    MtNext(t);
    // In file order, the record after a (n[1]) is b (n[2]).
    EXPECT_EQ(MtGetRecNo(t), n[2]);
}

TEST_F(Navigation, InsertedRecordIsCurrentInTheActiveOrder)
{
    fill({{"a"}, {"c"}, {"e"}});
    ASSERT_GE(MtSetIndex(t, iFirma), 0);
    // In Firma order the new d sits between c and e, which the moves below check.
    int32_t d = t.insert({null, "d"});
    EXPECT_EQ(MtGetRecNo(t), d);
    EXPECT_EQ(t.value(fFirma), Value("d"));
    MtNext(t);
    EXPECT_EQ(t.value(fFirma), Value("e"));
    MtPrior(t);
    MtPrior(t);
    EXPECT_EQ(t.value(fFirma), Value("c"));
}

TEST_F(Navigation, DeleteMakesTheNextRecordCurrentElseThePrior)
{
    std::vector<int32_t> n = fill({{"a"}, {"b"}, {"c"}});
    ASSERT_GE(MtGotoRecNo(t, n[1]), 0);
    ASSERT_GE(MtDelete(t), 0) << t.error();
    // With b deleted, its successor c becomes current.
    EXPECT_EQ(MtGetRecNo(t), n[2]);
    EXPECT_EQ(t.value(fFirma), Value("c"));
    ASSERT_GE(MtDelete(t), 0);
    EXPECT_EQ(MtGetRecNo(t), n[0]) << "the last record gives way to its left neighbour";
    ASSERT_GE(MtDelete(t), 0);
    EXPECT_EQ(MtNoCurrent(t), 1);
    EXPECT_EQ(MtRecordCount(t), 0);
    // MtFirst on the emptied table lands at Eof.
    MtFirst(t);
    EXPECT_EQ(MtIsEof(t), 1);
}

TEST_F(Navigation, DeleteFollowsTheActiveOrder)
{
    std::vector<int32_t> n = fill({{"c"}, {"a"}, {"b"}});
    ASSERT_GE(MtSetIndex(t, iFirma), 0);
    ASSERT_GE(MtGotoRecNo(t, n[1]), 0);  // "a"
    ASSERT_GE(MtDelete(t), 0);
    EXPECT_EQ(t.value(fFirma), Value("b"));
    // Only b and c remain, in Firma order.
    EXPECT_EQ(t.column(fFirma), (std::vector<Value>{"b", "c"}));
}

TEST_F(Navigation, RecordCountFollowsWrites)
{
    std::vector<int32_t> n = fill({{"a"}, {"b"}, {"c"}});
    EXPECT_EQ(MtRecordCount(t), 3);
    // Results are not checked here; only the count after the delete matters.
    MtGotoRecNo(t, n[0]);
    MtDelete(t);
    EXPECT_EQ(MtRecordCount(t), 2);
}

} // namespace
} // namespace enginetest
