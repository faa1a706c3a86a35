// Field list, record layout, attributes and index descriptions.
#include "tests/engine/Fixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace enginetest {
namespace {

using testsupport::TempDir;

// Every type letter with the engine size the image gives it.
struct TypeSize {
    // Type letter as passed to createTable and as MtFieldInfo reports it back.
    char type;
    // Bytes the field takes in the record image; for 'S' it equals the declared length 31, with no
    // extra byte.
    int size;
};
// One field per entry, created in this order, so entry i is also field number i when the table is
// read back.
const TypeSize kTypes[] = {{'A', 4}, {'B', 2}, {'C', 8}, {'D', 8}, {'E', 4}, {'F', 8},
                           {'G', 4}, {'I', 4}, {'L', 4}, {'M', 4}, {'R', 8}, {'S', 31}};

TEST(Structure, EveryTypeHasItsSizeAndFieldsDoNotOverlap)
{
    TempDir dir;
    std::string path = dir.file("typen.mti");
    std::vector<std::string> names;
    std::vector<FieldSpec> fields;
    // The names are built in their own loop first because the FieldSpec entries keep c_str()
    // pointers into them; growing names while filling fields could move those short strings and
    // leave the pointers dangling.
    for (const TypeSize &t : kTypes)
        names.push_back(std::string("Feld") + t.type);
    for (size_t i = 0; i < names.size(); ++i)
        fields.push_back({names[i].c_str(), kTypes[i].type, kTypes[i].type == 'S' ? 31 : 0});
    ASSERT_EQ(createTable(path, fields), 0) << lastCreateError();

    Table t;
    ASSERT_EQ(t.open(path, MT_MODE_READ), MT_OPEN_OK) << t.error();
    const int count = MtFieldCount(t);
    ASSERT_EQ(count, static_cast<int>(fields.size()));
    const int recordSize = MtRecordSize(t);
    // Marks each byte of the record that a field claims, so two fields sharing a byte fail at the
    // second one.
    std::vector<bool> used(static_cast<size_t>(recordSize), false);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(names[static_cast<size_t>(i)]);
        char name[MT_NAME_BUFFER] = {};
        ASSERT_GE(MtFieldName(name, t, i), 0);
        EXPECT_EQ(std::string(name), names[static_cast<size_t>(i)]);
        int offset = -1, size = -1;
        char type = 0;
        ASSERT_GE(MtFieldInfo(t, i, &offset, &size, &type), 0);
        EXPECT_EQ(type, kTypes[i].type);
        EXPECT_EQ(size, kTypes[i].size);
        // The first count bytes are the not-null bytes, one per field, so no value may start
        // before byte count.
        ASSERT_GE(offset, count) << "values come after the not-null bytes";
        ASSERT_LE(offset + size, recordSize);
        for (int b = offset; b < offset + size; ++b) {
            EXPECT_FALSE(used[static_cast<size_t>(b)]) << "byte " << b << " used twice";
            used[static_cast<size_t>(b)] = true;
        }
    }
    char name[MT_NAME_BUFFER];
    int offset, size;
    char type;
    // Index count is one past the last field and must be refused, as must -1 and count for
    // MtFieldInfo below.
    EXPECT_LT(MtFieldName(name, t, count), 0);
    EXPECT_LT(MtFieldInfo(t, -1, &offset, &size, &type), 0);
    EXPECT_LT(MtFieldInfo(t, count, &offset, &size, &type), 0);
}

TEST(Structure, BlankImageHasEveryFieldNull)
{
    TempDir dir;
    std::string path = dir.file("t.mti");
    ASSERT_EQ(createTariffTable(path), 0);
    Table t;
    ASSERT_EQ(t.open(path), MT_OPEN_OK);
    // Pre-filled with 0xEE so a zero can only have been written by MtInitRecord.
    std::vector<unsigned char> image(static_cast<size_t>(MtRecordSize(t)), 0xEE);
    // Only the leading not-null bytes are checked; zero there marks the field as null.
    ASSERT_GE(MtInitRecord(t, image.data()), 0);
    for (int i = 0; i < MtFieldCount(t); ++i)
        EXPECT_EQ(image[static_cast<size_t>(i)], 0) << "field " << i;
}

TEST(Structure, AttributesAsCreated)
{
    TempDir dir;
    std::string path = dir.file("t.mti");
    ASSERT_EQ(createTariffTable(path), 0);
    Table t;
    ASSERT_EQ(t.open(path, MT_MODE_READ), MT_OPEN_OK);

    struct Expected {
        int field, kind;
        bool present;
        const char *text;
    };
    const Expected cases[] = {
        {fFirma, MT_ATTR_REQUIRED, true, ""}, {fFirma, MT_ATTR_DEFAULT, false, ""},
        {fAnzahl, MT_ATTR_DEFAULT, true, "7"}, {fAnzahl, MT_ATTR_MIN, true, "0"},
        {fAnzahl, MT_ATTR_MAX, true, "99"},    {fAnzahl, MT_ATTR_REQUIRED, false, ""},
        {fId, MT_ATTR_MAX, false, ""},
    };
    for (const Expected &e : cases) {
        SCOPED_TRACE(testing::Message() << "field " << e.field << " kind " << e.kind);
        // Sentinels: present must be overwritten with 0 or 1, and text is compared only when the
        // attribute exists.
        char present = 7;
        char text[MT_NAME_BUFFER] = "alt";
        // 255 is the longest text the call may write.
        ASSERT_GE(MtFieldAttribute(t, e.field, e.kind, 255, &present, text), 0) << t.error();
        EXPECT_EQ(present, e.present ? 1 : 0);
        if (e.present) {
            EXPECT_EQ(std::string(text), e.text);
        }
    }
    char present;
    char text[MT_NAME_BUFFER];
    // Field 99 lies beyond the tariff table's fields, so the call fails instead of reporting
    // "absent".
    EXPECT_LT(MtFieldAttribute(t, 99, MT_ATTR_DEFAULT, 255, &present, text), 0);
}

TEST(Structure, AttributeTextIsCutToTheAskedLength)
{
    TempDir dir;
    std::string path = dir.file("t.mti");
    ASSERT_EQ(createTable(path, {{"Firma", 'S', 40}}, {}, {{0, MT_ATTR_DEFAULT, "Deutsche Telekom"}}), 0)
        << lastCreateError();
    Table t;
    ASSERT_EQ(t.open(path, MT_MODE_READ), MT_OPEN_OK);
    char present = 0;
    char text[MT_NAME_BUFFER];
    // Filling with 'x' makes the comparison below prove that a NUL was written right after the
    // cut.
    std::fill(std::begin(text), std::end(text), 'x');
    // Asking for 8 characters cuts "Deutsche Telekom" to "Deutsche".
    ASSERT_GE(MtFieldAttribute(t, 0, MT_ATTR_DEFAULT, 8, &present, text), 0);
    EXPECT_EQ(present, 1);
    EXPECT_EQ(std::string(text), "Deutsche");
}

TEST(Structure, IndexesAreDescribedAndFoundByNameInAnyCase)
{
    TempDir dir;
    std::string path = dir.file("t.mti");
    ASSERT_EQ(createTariffTable(path), 0);
    Table t;
    ASSERT_EQ(t.open(path, MT_MODE_READ), MT_OPEN_OK);
    ASSERT_EQ(MtIndexCount(t), 4);

    char name[MT_NAME_BUFFER] = "alt";
    ASSERT_GE(MtGetIndexName(name, t), 0);
    // An empty name means no index is active.
    EXPECT_EQ(std::string(name), "") << "a new handle follows the file's own order";

    int fieldCount = 0, caseInsensitive = -1;
    int fields[MT_MAX_KEY_FIELDS] = {};
    ASSERT_GE(MtIndexInfo(t, iZoneFirma, name, &fieldCount, fields, &caseInsensitive), 0);
    EXPECT_EQ(std::string(name), "ZoneFirmaIx");
    ASSERT_EQ(fieldCount, 2);
    EXPECT_EQ(fields[0], fZone);
    EXPECT_EQ(fields[1], fFirma);
    EXPECT_EQ(caseInsensitive, 0);
    ASSERT_GE(MtIndexInfo(t, iFirma, name, &fieldCount, fields, &caseInsensitive), 0);
    EXPECT_EQ(caseInsensitive, 1);
    // Index number 5 is rejected.
    EXPECT_LT(MtIndexInfo(t, 5, name, &fieldCount, fields, &caseInsensitive), 0);

    struct Lookup {
        const char *name;
        int number;
    };
    // Lookup ignores letter case, and the empty name stands for the natural order rather than an
    // error.
    for (const Lookup &l : {Lookup{"FirmaIx", iFirma}, Lookup{"firmaix", iFirma}, Lookup{"PREISIX", iPreis},
                            Lookup{"IdIx", iId}, Lookup{"", MT_NATURAL_ORDER}}) {
        EXPECT_EQ(MtFindIndex(t, l.name), l.number) << l.name;
    }
    // Only a whole name matches: neither the field name alone nor a trailing space finds the
    // index.
    EXPECT_LT(MtFindIndex(t, "Firma"), 0);
    EXPECT_LT(MtFindIndex(t, "FirmaIx "), 0);

    ASSERT_GE(MtSetIndex(t, iPreis), 0);
    ASSERT_GE(MtGetIndexName(name, t), 0);
    EXPECT_EQ(std::string(name), "PreisIx");
    // Index number 9 is refused and, as the next check shows, leaves PreisIx active.
    EXPECT_LT(MtSetIndex(t, 9), 0);
    ASSERT_GE(MtGetIndexName(name, t), 0);
    EXPECT_EQ(std::string(name), "PreisIx") << "a refused index leaves the active one";
    // Going back to natural order is allowed and again reports an empty name.
    ASSERT_GE(MtSetIndex(t, MT_NATURAL_ORDER), 0);
    ASSERT_GE(MtGetIndexName(name, t), 0);
    EXPECT_EQ(std::string(name), "");
}

TEST(Structure, Windows1252NamesRoundTrip)
{
    TempDir dir;
    std::string path = dir.file("t.mti");
    // "Straße", "Größe€" and "Über‰Ix" in Windows-1252.
    const std::string street = "Stra\xDF" "e", size = "Gr\xF6\xDF" "e\x80", index = "\xDC" "ber\x89Ix";
    // The index is built on field 1, the 'F' field.
    ASSERT_EQ(createTable(path, {{street.c_str(), 'S', 30}, {size.c_str(), 'F', 0}},
                          {{index.c_str(), {1}, false}}),
              0)
        << lastCreateError();
    Table t;
    ASSERT_EQ(t.open(path, MT_MODE_READ), MT_OPEN_OK);
    char name[MT_NAME_BUFFER];
    ASSERT_GE(MtFieldName(name, t, 0), 0);
    EXPECT_EQ(std::string(name), street);
    ASSERT_GE(MtFieldName(name, t, 1), 0);
    EXPECT_EQ(std::string(name), size);
    EXPECT_EQ(MtFindIndex(t, index.c_str()), 1);
    // Both the ASCII letters and the umlaut differ only in case from the stored name, so the
    // lookup folds each of them.
    EXPECT_EQ(MtFindIndex(t, "\xDC" "BER\x89iX"), 1) << "ASCII letters fold";
    EXPECT_EQ(MtFindIndex(t, "\xFC" "ber\x89Ix"), 1) << "umlauts fold";
    // "U" without the umlaut is a different letter, so folding case alone does not find the index.
    EXPECT_LT(MtFindIndex(t, "Uber\x89Ix"), 0) << "an umlaut is not its base letter";
    ASSERT_GE(MtSetIndex(t, 1), 0);
    ASSERT_GE(MtGetIndexName(name, t), 0);
    EXPECT_EQ(std::string(name), index);
}

} // namespace
} // namespace enginetest
