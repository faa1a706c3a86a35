// Key search: one or several fields, partial last key, letter case, null
// keys, the active order deciding the first match, move and lookup.
#include "tests/engine/Fixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace enginetest {
namespace {

using testsupport::TempDir;

// Firma, Zone, Preis of the fixture, in insertion order.
const std::vector<std::vector<Value>> kRows = {
    {"Telekom", "City", 0.12},
    {"Mobilcom", "Region", 0.09},
    {"telekom", "Fern", 0.12},
    {null, "City", 0.2},
    {"Tele2", "City", 0.05},
    {"M\xFCller & S\xF6hne", "Fern", 0.3},  // Müller & Söhne
    {"Telekom", "Region", null},
    {"\xDC" "bersee Tel", "Fern", 0.4},                 // Übersee Tel
    {"\x8A" "koda \x8C" "uvre \x9F" "psilon", "City", 0.5}, // Škoda Œuvre Ÿpsilon
    {"Stra\xDF" "e", "Fern", 0.6},                      // Straße
};

// One key search: the order to activate, the key's fields with their values, and what counts as a
// match.
struct SearchCase {
    const char *name;
    // Passed to MtSetIndex in SetUp; with 0 the cases expect the first match in insertion order.
    int index;
    std::vector<int> fields;
    std::vector<Value> key;
    // For partial cases this is the length of the key's last value, for example 3 for "Tel"; with
    // 0 a prefix does not match, so "Tel" finds nothing.
    int partial;
    bool caseInsensitive;
    // A position in kRows, not a record number; the tests map it through rows.
    int expected;  // row of the first match, -1 none
};

// Lets googletest print a case by its name instead of dumping its members.
void PrintTo(const SearchCase &c, std::ostream *out)
{
    *out << c.name;
}

// The first match follows the active order. Take "Tel" with partial 3: in insertion order Telekom
// at row 0 comes first, but under iFirma Tele2 at row 4 sorts ahead of it. A null key matches only
// the null Firma at row 3, and empty text matches nothing.
const SearchCase kSearches[] = {
    {"exact", 0, {fFirma}, {"Telekom"}, 0, false, 0},
    {"exact lower case", 0, {fFirma}, {"telekom"}, 0, false, 2},
    {"other case, case-sensitive", 0, {fFirma}, {"TELEKOM"}, 0, false, -1},
    {"other case, case-insensitive", 0, {fFirma}, {"TELEKOM"}, 0, true, 0},
    {"exact under a case-insensitive index", iFirma, {fFirma}, {"telekom"}, 0, false, 2},
    {"partial", 0, {fFirma}, {"Tel"}, 3, false, 0},
    {"partial in index order", iFirma, {fFirma}, {"Tel"}, 3, false, 4},
    {"partial, case-insensitive", 0, {fFirma}, {"tel"}, 3, true, 0},
    {"partial, case-sensitive", 0, {fFirma}, {"tel"}, 3, false, 2},
    {"partial, case-insensitive, in index order", iFirma, {fFirma}, {"TELE"}, 4, true, 4},
    {"partial as long as the value", 0, {fFirma}, {"Telekom"}, 7, false, 0},
    {"whole value is not a prefix", 0, {fFirma}, {"Tel"}, 0, false, -1},
    {"null key", 0, {fFirma}, {null}, 0, false, 3},
    {"empty text is not null", 0, {fFirma}, {""}, 0, false, -1},
    {"two fields", 0, {fZone, fFirma}, {"Region", "Telekom"}, 0, false, 6},
    {"two fields in other order", 0, {fFirma, fZone}, {"Telekom", "Region"}, 0, false, 6},
    {"two fields, partial last", 0, {fZone, fFirma}, {"City", "Tel"}, 3, false, 0},
    {"two fields, partial last, index order", iZoneFirma, {fZone, fFirma}, {"City", "Tel"}, 3, false, 4},
    {"two fields, one null", 0, {fZone, fFirma}, {"City", null}, 0, false, 3},
    {"two fields, no match", 0, {fZone, fFirma}, {"Fern", null}, 0, false, -1},
    {"number", 0, {fPreis}, {0.12}, 0, false, 0},
    {"number in index order", iPreis, {fPreis}, {0.12}, 0, false, 0},
    {"null number", iPreis, {fPreis}, {null}, 0, false, 6},
    {"umlauts fold", 0, {fFirma}, {"M\xDCLLER & S\xD6HNE"}, 0, true, 5},
    {"umlauts count without folding", 0, {fFirma}, {"M\xDCLLER & S\xD6HNE"}, 0, false, -1},
    {"partial over a capital umlaut", 0, {fFirma}, {"\xFC" "ber"}, 4, true, 7},
    {"caron, ligature and Y with diaeresis fold", 0, {fFirma}, {"\x9A" "KODA \x9C" "UVRE \xFF" "PSILON"}, 0, true, 8},
    {"sharp s is not ss", 0, {fFirma}, {"STRASSE"}, 0, true, -1},
    {"sharp s matches itself", 0, {fFirma}, {"STRA\xDF" "E"}, 0, true, 9},
    {"ASCII letters beside umlauts fold", 0, {fFirma}, {"m\xFCLLER & s\xF6HNE"}, 0, true, 5},
    {"missing", 0, {fFirma}, {"Nobody"}, 0, true, -1},
};

class Search : public testing::TestWithParam<SearchCase> {
protected:
    void SetUp() override
    {
        path = dir.file("tarife.mti");
        ASSERT_EQ(createTariffTable(path), 0);
        ASSERT_EQ(t.open(path), MT_OPEN_OK) << t.error();
        for (const auto &row : kRows) {
            // The first field stays null and the fixture's three values follow it; insert's record
            // numbers are kept in rows in kRows order.
            std::vector<Value> values{null};
            values.insert(values.end(), row.begin(), row.end());
            rows.push_back(t.insert(values));
        }
        ASSERT_GE(MtSetIndex(t, GetParam().index), 0);
    }

    // Runs the case's search; answers its result and leaves the key image.
    int search(Image &key, int move)
    {
        const SearchCase &c = GetParam();
        // c.fields and c.key run in parallel: the i-th value is written into the key image at the
        // i-th field number.
        for (size_t i = 0; i < c.fields.size(); ++i)
            key.set(c.fields[i], c.key[i]);
        MtKeyDescriptor descriptor{};
        const int count = static_cast<int>(c.fields.size());
        // The fourth argument is the inverse of caseInsensitive. A failed prepare is only
        // recorded, so the search still runs and its result is checked.
        EXPECT_GE(MtPrepareKey(t, c.fields.data(), count, !c.caseInsensitive, &descriptor), 0) << t.error();
        // With move 1 a match becomes the current record; with 0 the match is copied into the key
        // image and the position stays as it was.
        return MtSearchKey(t, c.fields.data(), count, key.data(), &descriptor, c.partial,
                           c.caseInsensitive, move);
    }

    TempDir dir;
    std::string path;
    Table t;
    std::vector<int32_t> rows;
};

TEST_P(Search, MoveMakesTheFirstMatchCurrent)
{
    const SearchCase &c = GetParam();
    // The search starts on Mobilcom at row 1, which no case expects, so a match shows whether the
    // handle moved.
    ASSERT_GE(MtGotoRecNo(t, rows[1]), 0);
    Image key(t);
    int result = search(key, 1);
    if (c.expected < 0) {
        EXPECT_EQ(result, 0);
        EXPECT_EQ(MtFound(t), 0);
        return;
    }
    ASSERT_EQ(result, 1) << t.error();
    EXPECT_EQ(MtFound(t), 1);
    EXPECT_EQ(MtGetRecNo(t), rows[static_cast<size_t>(c.expected)]);
}

TEST_P(Search, LookupCopiesTheMatchAndLeavesThePosition)
{
    const SearchCase &c = GetParam();
    ASSERT_GE(MtGotoRecNo(t, rows[1]), 0);
    Image key(t);
    int result = search(key, 0);
    // A lookup must leave both the record number and the current field values at Mobilcom, whether
    // or not it matched.
    EXPECT_EQ(MtGetRecNo(t), rows[1]) << "a lookup moved the handle";
    EXPECT_EQ(t.value(fFirma), Value("Mobilcom"));
    if (c.expected < 0) {
        EXPECT_EQ(result, 0);
        return;
    }
    ASSERT_EQ(result, 1) << t.error();
    // The lookup filled the key image with the match, so every field of the image must equal that
    // of the record at the expected row.
    ASSERT_GE(MtGotoRecNo(t, rows[static_cast<size_t>(c.expected)]), 0);
    Image match = t.current();
    for (int field = 0; field < MtFieldCount(t); ++field)
        EXPECT_EQ(key.get(field), match.get(field)) << "field " << field;
}

INSTANTIATE_TEST_SUITE_P(Keys, Search, testing::ValuesIn(kSearches),
                         [](const testing::TestParamInfo<SearchCase> &info) {
                             // Turns a case name into a legal test name by replacing each
                             // non-alphanumeric character, so "two fields, one null" becomes
                             // "two_fields__one_null".
                             std::string name;
                             for (const char *c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

TEST(SearchKey, MovingOnFromAMatchFollowsTheActiveOrder)
{
    TempDir dir;
    std::string path = dir.file("t.mti");
    ASSERT_EQ(createTariffTable(path), 0);
    Table t;
    ASSERT_EQ(t.open(path), MT_OPEN_OK);
    // Inserted as d, b, a, c; under iFirma the order is a, b, c, d.
    for (const char *firma : {"d", "b", "a", "c"})
        t.insert({null, firma});
    ASSERT_GE(MtSetIndex(t, iFirma), 0);
    Image key(t);
    key.set(fFirma, "b");
    int32_t fields[] = {fFirma};
    MtKeyDescriptor descriptor{};
    ASSERT_GE(MtPrepareKey(t, fields, 1, 1, &descriptor), 0);
    // A case-sensitive whole-value search with move 1 makes the record "b" current.
    ASSERT_EQ(MtSearchKey(t, fields, 1, key.data(), &descriptor, 0, 0, 1), 1);
    // Moving on follows the index rather than insertion order: Next goes from b to c, and two
    // Prior calls go back through b to a.
    MtNext(t);
    EXPECT_EQ(t.value(fFirma), Value("c"));
    MtPrior(t);
    MtPrior(t);
    EXPECT_EQ(t.value(fFirma), Value("a"));
}

TEST(SearchKey, BadKeyDescriptionsAreRefused)
{
    TempDir dir;
    std::string path = dir.file("t.mti");
    ASSERT_EQ(createTariffTable(path), 0);
    Table t;
    ASSERT_EQ(t.open(path), MT_OPEN_OK);
    t.insert({null, "a"});
    MtKeyDescriptor descriptor{};
    // One entry more than MT_MAX_KEY_FIELDS, every entry zero.
    int32_t tooMany[MT_MAX_KEY_FIELDS + 1] = {};
    EXPECT_LT(MtPrepareKey(t, tooMany, MT_MAX_KEY_FIELDS + 1, 1, &descriptor), 0);
    int32_t missing[] = {99};
    EXPECT_LT(MtPrepareKey(t, missing, 1, 1, &descriptor), 0);
    int32_t negative[] = {-1};
    EXPECT_LT(MtPrepareKey(t, negative, 1, 1, &descriptor), 0);
    // Only the last refusal is checked for leaving an error message.
    EXPECT_FALSE(t.error().empty());

    Image key(t);
    int32_t fields[] = {fFirma};
    ASSERT_GE(MtPrepareKey(t, fields, 1, 1, &descriptor), 0);
    // The descriptor was prepared for fFirma, yet a search naming the missing field is still
    // refused.
    EXPECT_LT(MtSearchKey(t, missing, 1, key.data(), &descriptor, 0, 0, 1), 0);
}

} // namespace
} // namespace enginetest
