// Filtering through the two record tests: which tests take part, moves and
// counts that skip rejected records, and tests that read other handles
// while the engine is inside a move.
#include "tests/engine/Fixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace enginetest {
namespace {

using testsupport::TempDir;

// A record test for the engine: a function of the candidate image, and the
// number of calls it had.
// The layout is taken before filtering starts, so that the test does not
// call the engine on the handle that is moving.
struct RecordTest {
    std::optional<Image> shape;  // an image of the filtered handle's layout
    std::function<bool(const Image &)> accept;
    int calls = 0;

    static int call(void *context, const void *image)
    {
        auto *self = static_cast<RecordTest *>(context);
        ++self->calls;
        Image candidate = *self->shape;
        candidate.assign(image);
        return self->accept(candidate) ? 1 : 0;
    }
};

int anzahl(const Image &image)
{
    return static_cast<int>(image.get(fAnzahl).i);
}

class Filter : public testing::Test {
protected:
    void SetUp() override
    {
        path = dir.file("tarife.mti");
        ASSERT_EQ(createTariffTable(path), 0);
        ASSERT_EQ(t.open(path), MT_OPEN_OK) << t.error();
        // Anzahl 1..8; Preis falls, so PreisIx reverses the order.
        for (int i = 1; i <= 8; ++i)
            rows.push_back(t.insert({null, numbered("f", i), i % 2 ? "City" : "Fern", 1.0 / i, i}));
        even.shape.emplace(t.h());
        small.shape.emplace(t.h());
        even.accept = [](const Image &image) { return anzahl(image) % 2 == 0; };
        small.accept = [](const Image &image) { return anzahl(image) <= 5; };
        ASSERT_GE(MtSetFilterCallbacks(t, RecordTest::call, &even, RecordTest::call, &small), 0) << t.error();
    }

    void filter(int useEvent, int useExpression, int on = 1)
    {
        ASSERT_GE(MtSelectFilters(t, useEvent, useExpression), 0) << t.error();
        ASSERT_GE(MtEnableFilter(t, on), 0) << t.error();
    }

    std::vector<Value> visible() { return t.column(fAnzahl); }

    TempDir dir;
    std::string path;
    Table t;
    std::vector<int32_t> rows;
    RecordTest even, small;  // the event test and the expression test
};

struct Selection {
    int useEvent, useExpression, on;
    std::vector<int> expected;
};

TEST_F(Filter, EnabledTestsDecideTheView)
{
    const Selection selections[] = {
        {1, 0, 1, {2, 4, 6, 8}},
        {0, 1, 1, {1, 2, 3, 4, 5}},
        {1, 1, 1, {2, 4}},
        {0, 0, 1, {1, 2, 3, 4, 5, 6, 7, 8}},
        {1, 1, 0, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const Selection &s : selections) {
        SCOPED_TRACE(testing::Message() << "event " << s.useEvent << " expression " << s.useExpression
                                        << " on " << s.on);
        filter(s.useEvent, s.useExpression, s.on);
        std::vector<Value> expected(s.expected.begin(), s.expected.end());
        EXPECT_EQ(visible(), expected);
        std::vector<Value> backwards(expected.rbegin(), expected.rend());
        EXPECT_EQ(t.columnBackwards(fAnzahl), backwards);
        EXPECT_EQ(MtRecordCount(t), static_cast<int32_t>(expected.size()));
    }
    even.calls = small.calls = 0;
    filter(0, 1);
    visible();
    EXPECT_EQ(even.calls, 0) << "a test that does not take part is not called";
    EXPECT_GT(small.calls, 0);
}

TEST_F(Filter, RejectingEveryRecordLeavesAnEmptyView)
{
    small.accept = [](const Image &) { return false; };
    filter(0, 1);
    EXPECT_EQ(MtRecordCount(t), 0);
    for (int (*move)(MtHandle) : {MtFirst, MtLast}) {
        ASSERT_GE(move(t), 0);
        EXPECT_EQ(MtIsBof(t), 1);
        EXPECT_EQ(MtIsEof(t), 1);
        EXPECT_EQ(MtNoCurrent(t), 1);
        EXPECT_EQ(MtFound(t), 0);
    }
    MtNext(t);
    EXPECT_EQ(MtIsEof(t), 1);
    ASSERT_GE(MtEnableFilter(t, 0), 0);
    EXPECT_EQ(MtRecordCount(t), 8) << "switching off shows every record again";
}

TEST_F(Filter, MovesSkipRejectedRecordsFromAnyPosition)
{
    ASSERT_GE(MtGotoRecNo(t, rows[2]), 0);  // Anzahl 3, rejected once filtering is on
    filter(1, 0);
    MtNext(t);
    EXPECT_EQ(t.value(fAnzahl), Value(4));
    MtNext(t);
    EXPECT_EQ(t.value(fAnzahl), Value(6));
    MtPrior(t);
    MtPrior(t);
    EXPECT_EQ(t.value(fAnzahl), Value(2));
    EXPECT_EQ(MtFound(t), 1);
    MtPrior(t);
    EXPECT_EQ(MtIsBof(t), 1);
}

TEST_F(Filter, TestsSeeTheCandidateImageAndTheirOwnContext)
{
    RecordTest checker;
    checker.shape.emplace(t.h());
    int mismatches = 0;
    checker.accept = [&](const Image &image) {
        if (image.get(fFirma) != Value(numbered("f", anzahl(image))))
            ++mismatches;
        return true;
    };
    RecordTest never;
    never.shape.emplace(t.h());
    never.accept = [](const Image &) { return false; };
    ASSERT_GE(MtSetFilterCallbacks(t, RecordTest::call, &checker, RecordTest::call, &never), 0);
    filter(1, 0);
    EXPECT_EQ(visible().size(), 8u);
    EXPECT_GE(checker.calls, 8);
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(never.calls, 0);
}

TEST_F(Filter, FilteredViewFollowsTheActiveIndex)
{
    ASSERT_GE(MtSetIndex(t, iPreis), 0);
    filter(1, 1);
    EXPECT_EQ(visible(), (std::vector<Value>{4, 2}));
}

TEST_F(Filter, CountAndMovesSeeWritesOfOtherHandles)
{
    filter(1, 0);
    EXPECT_EQ(MtRecordCount(t), 4);
    Table other;
    ASSERT_EQ(other.open(path), MT_OPEN_OK);
    other.insert({null, "f10", "City", 0.01, 10});
    other.insert({null, "f11", "City", 0.01, 11});
    EXPECT_EQ(MtRecordCount(t), 5);
    EXPECT_EQ(visible(), (std::vector<Value>{2, 4, 6, 8, 10}));
}

TEST_F(Filter, DeleteMovesWithinTheFilteredView)
{
    filter(1, 0);
    ASSERT_GE(MtGotoRecNo(t, rows[3]), 0);  // Anzahl 4
    ASSERT_GE(MtDelete(t), 0);
    EXPECT_EQ(t.value(fAnzahl), Value(6));
    MtLast(t);
    ASSERT_GE(MtDelete(t), 0);  // Anzahl 8
    EXPECT_EQ(t.value(fAnzahl), Value(6));
    EXPECT_EQ(MtRecordCount(t), 2);
}

// A count is remembered between calls; whatever changes the file or the
// filter must show in the next count, exactly as a fresh handle counts.
TEST_F(Filter, CountStaysExactAcrossChanges)
{
    filter(0, 1);  // Anzahl <= 5
    ASSERT_EQ(MtRecordCount(t), 5);
    Table fresh;
    ASSERT_EQ(fresh.open(path), MT_OPEN_OK);
    ASSERT_GE(MtSetFilterCallbacks(fresh, nullptr, nullptr, RecordTest::call, &small), 0);
    ASSERT_GE(MtSelectFilters(fresh, 0, 1), 0);
    ASSERT_GE(MtEnableFilter(fresh, 1), 0);
    Table other;
    ASSERT_EQ(other.open(path), MT_OPEN_OK);

    const struct {
        const char *change;
        std::function<void()> apply;
    } changes[] = {
        {"own delete of a shown record", [&] { MtFirst(t); ASSERT_GE(MtDelete(t), 0); }},
        {"own delete of a record the filter hides", [&] {
             ASSERT_GE(MtGotoRecNo(t, rows[6]), 0);  // Anzahl 7
             ASSERT_GE(MtDelete(t), 0);
         }},
        {"another handle's delete", [&] { ASSERT_GE(MtGotoRecNo(other, rows[2]), 0); ASSERT_GE(MtDelete(other), 0); }},
        {"another handle's insert", [&] { other.insert({null, "f20", "City", 0.5, 2}); }},
        {"own insert", [&] { t.insert({null, "f21", "City", 0.5, 3}); }},
        {"own update out of the view", [&] { MtFirst(t); ASSERT_TRUE(t.update({{fAnzahl, Value(9)}})); }},
        {"the filter switched off and on", [&] { filter(0, 1, 0); filter(0, 1, 1); }},
    };
    for (const auto &c : changes) {
        SCOPED_TRACE(c.change);
        MtRecordCount(t);  // remember a count before the change
        c.apply();
        EXPECT_EQ(MtRecordCount(t), MtRecordCount(fresh));
    }
    // Anzahl 2, 4, 5 and the two inserted; the update moved one out.
    EXPECT_EQ(MtRecordCount(t), 4);
}

// An event test may answer differently from one call to the next (the
// search's time rule reads the time box at every test), so a count it takes
// part in is never taken from memory.
TEST_F(Filter, CountAsksAnEventTestAgainEveryTime)
{
    for (int withExpression : {0, 1}) {  // the expression test: Anzahl <= 5
        SCOPED_TRACE(withExpression ? "with the expression test" : "the event test alone");
        even.accept = [](const Image &image) { return anzahl(image) % 2 == 0; };
        filter(1, withExpression);
        ASSERT_EQ(MtRecordCount(t), withExpression ? 2 : 4);
        even.accept = [](const Image &image) { return anzahl(image) % 4 == 0; };
        EXPECT_EQ(MtRecordCount(t), withExpression ? 1 : 2);
        // Nor does a delete through the handle keep a count.
        ASSERT_GE(MtGotoRecNo(t, rows[withExpression ? 1 : 5]), 0);  // Anzahl 6, then 2
        ASSERT_GE(MtDelete(t), 0);
        even.accept = [](const Image &) { return true; };
        EXPECT_EQ(MtRecordCount(t), withExpression ? 4 : 7);
    }
}

// A filter key narrows what the expression test is shown; it takes part
// only while the expression does, and the view stays what the tests decide.
TEST_F(Filter, FilterKeyNarrowsWhatTheExpressionTestSees)
{
    Image key(t);
    key.set(fZone, "City");
    int32_t fields[] = {fZone};
    ASSERT_GE(MtSetFilterKey(t, fields, 1, key.data()), 0) << t.error();

    filter(0, 1);  // Anzahl <= 5, City only through the key
    small.calls = 0;
    EXPECT_EQ(MtRecordCount(t), 3);
    EXPECT_EQ(small.calls, 4) << "only the four City records reach the test";
    EXPECT_EQ(visible(), (std::vector<Value>{1, 3, 5}));
    Image found(t);
    found.set(fFirma, "f2");
    int32_t firma[] = {fFirma};
    MtKeyDescriptor descriptor{};
    ASSERT_GE(MtPrepareKey(t, firma, 1, 1, &descriptor), 0);
    EXPECT_EQ(MtSearchKey(t, firma, 1, found.data(), &descriptor, 0, 0, 1), 0) << "f2 is in Fern";

    filter(1, 0);  // the event test alone: the key does not apply
    EXPECT_EQ(visible(), (std::vector<Value>{2, 4, 6, 8}));

    filter(0, 1);
    Image none(t);  // a null key field matches null fields only
    ASSERT_GE(MtSetFilterKey(t, fields, 1, none.data()), 0);
    EXPECT_EQ(MtRecordCount(t), 0);
    ASSERT_GE(MtSetFilterKey(t, fields, 0, nullptr), 0);
    EXPECT_EQ(visible(), (std::vector<Value>{1, 2, 3, 4, 5}));
}

TEST_F(Filter, KeySearchMatchesOnlyAcceptedRecords)
{
    filter(1, 0);
    int32_t fields[] = {fFirma};
    MtKeyDescriptor descriptor{};
    ASSERT_GE(MtPrepareKey(t, fields, 1, 1, &descriptor), 0);
    for (int move : {1, 0}) {
        SCOPED_TRACE(move);
        Image rejected(t);
        rejected.set(fFirma, "f3");
        EXPECT_EQ(MtSearchKey(t, fields, 1, rejected.data(), &descriptor, 0, 0, move), 0);
        Image accepted(t);
        accepted.set(fFirma, "f4");
        EXPECT_EQ(MtSearchKey(t, fields, 1, accepted.data(), &descriptor, 0, 0, move), 1);
        if (!move) {
            EXPECT_EQ(accepted.get(fAnzahl), Value(4));
        }
    }
    EXPECT_EQ(MtGetRecNo(t), rows[3]);
}

// A test may use other handles of the process, on the same file and on
// another, while the engine is inside a move of this one (lookup fields
// do this).
TEST_F(Filter, TestsMayReadOtherHandlesDuringAMove)
{
    std::string companies = dir.file("firmen.mti");
    ASSERT_EQ(createTariffTable(companies), 0);
    Table firms;
    ASSERT_EQ(firms.open(companies, MT_MODE_READ), MT_OPEN_OK);
    {
        Table writer;
        ASSERT_EQ(writer.open(companies), MT_OPEN_OK);
        for (int i = 1; i <= 8; ++i)
            writer.insert({null, numbered("f", i), i <= 6 ? "aktiv" : "alt"});
    }
    Table same;
    ASSERT_EQ(same.open(path, MT_MODE_READ), MT_OPEN_OK);
    ASSERT_GE(MtSetIndex(same, iFirma), 0);

    int failures = 0;
    RecordTest lookup;
    lookup.shape.emplace(t.h());
    lookup.accept = [&](const Image &candidate) {
        // The company of the line must be active ...
        int32_t fields[] = {fFirma};
        MtKeyDescriptor descriptor{};
        Image key(firms);
        key.set(fFirma, candidate.get(fFirma));
        if (MtPrepareKey(firms, fields, 1, 1, &descriptor) < 0
            || MtSearchKey(firms, fields, 1, key.data(), &descriptor, 0, 0, 0) != 1) {
            ++failures;
            return false;
        }
        if (key.get(fZone) != Value("aktiv"))
            return false;
        // ... and the same file must hold a line after this one, by name.
        Image next(same);
        next.set(fFirma, numbered("f", anzahl(candidate) + 1));
        if (MtPrepareKey(same, fields, 1, 1, &descriptor) < 0
            || MtSearchKey(same, fields, 1, next.data(), &descriptor, 0, 0, 1) != 1)
            return false;
        MtNext(same);
        MtFirst(same);
        return MtRecordCount(same) == 8;
    };
    ASSERT_GE(MtSetFilterCallbacks(t, RecordTest::call, &lookup, RecordTest::call, &lookup), 0);
    filter(1, 0);
    EXPECT_EQ(visible(), (std::vector<Value>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(MtRecordCount(t), 6);
    EXPECT_EQ(t.columnBackwards(fAnzahl), (std::vector<Value>{6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(failures, 0);
}

} // namespace
} // namespace enginetest
