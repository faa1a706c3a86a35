// Opening a table file's bytes from memory: the same fields, indexes and
// records as opening the file, and nothing written anywhere.
#include "engine/Image.h"
#include "tests/engine/Fixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace enginetest {
namespace {

using testsupport::InFolder;
using testsupport::readFile;
using testsupport::snapshot;
using testsupport::TempDir;

// The bytes of a tariff table with three records, one with a memo, as the
// engine leaves the file once closed.
std::string tableBytes(const TempDir &dir)
{
    std::string path = dir.file("quelle.mti");
    // An empty string tells the caller the table could not be made, and the size assertion in each
    // test then fails.
    if (createTariffTable(path) < 0)
        return {};
    {
        // The handle lives only in this block, so the file is closed before its bytes are read
        // below.
        Table t;
        EXPECT_EQ(t.open(path), MT_OPEN_OK) << t.error();
        // ID is given as null and numbered by the engine, so the IDs come out 1, 2, 3. Record 2
        // leaves Anzahl null.
        t.insert({null, "Telekom", "City", 0.12, 5, Value::truth(true)});
        t.insert({null, "arcor", "Fern", 0.09, null, Value::truth(false)});
        // Record 3 is built by hand so that a memo can go with it. Aktiv is never set, which is
        // why expectTheFixture finds it null.
        Image image(t);
        image.set(fFirma, "Mobilcom");
        image.set(fZone, "City");
        image.set(fPreis, 0.1);
        image.set(fAnzahl, 2);
        // Identity 0 stands for the record about to be inserted. The memo is written against the
        // image before MtWriteRecord hands the image over and MtInsert commits it.
        EXPECT_TRUE(writeBlob(t, fText, 0, image.data(), "Nachts billiger")) << t.error();
        EXPECT_GE(MtWriteRecord(t, image.data()), 0);
        EXPECT_GE(MtInsert(t), 0) << t.error();
    }
    return readFile(path);
}

int openImage(Table &t, const std::string &bytes, int mode)
{
    // The name is what the engine reports in its messages, as the read-only test checks. No file
    // of that name is read or made.
    return MtOpenTableImage(t, "Tarife.mti", bytes.data(), bytes.size(), mode);
}

struct FieldSeen {
    std::string name;
    char type;
    int offset, size;
    bool operator==(const FieldSeen &) const = default;
};

void PrintTo(const FieldSeen &f, std::ostream *out)
{
    *out << f.name << ' ' << f.type << ' ' << f.offset << '+' << f.size;
}

// Collects name, type, offset and size of every field in field-number order, so a whole layout
// compares with one EXPECT_EQ.
std::vector<FieldSeen> fieldsOf(MtHandle h)
{
    std::vector<FieldSeen> fields;
    for (int i = 0; i < MtFieldCount(h); ++i) {
        char name[MT_NAME_BUFFER] = {};
        FieldSeen f{};
        MtFieldName(name, h, i);
        MtFieldInfo(h, i, &f.offset, &f.size, &f.type);
        f.name = name;
        fields.push_back(f);
    }
    return fields;
}

// Each index as "name: field numbers, nocase".
std::vector<std::string> indexesOf(MtHandle h)
{
    std::vector<std::string> indexes;
    // Index numbers run from 1 to MtIndexCount, matching TariffIndex. For ZoneFirmaIx the fields
    // {2, 1} give "ZoneFirmaIx: 2 1".
    for (int n = 1; n <= MtIndexCount(h); ++n) {
        char name[MT_NAME_BUFFER] = {};
        int count = 0, nocase = 0, fields[MT_MAX_KEY_FIELDS] = {};
        MtIndexInfo(h, n, name, &count, fields, &nocase);
        std::string text = name;
        text += ':';
        for (int i = 0; i < count; ++i) {
            text += ' ';
            text += std::to_string(fields[i]);
        }
        indexes.push_back(text + (nocase ? ", nocase" : ""));
    }
    return indexes;
}

// What the fixture holds, written out; the same whichever way it was opened.
void expectTheFixture(Table &t)
{
    EXPECT_EQ(MtRecordSize(t), 75);
    // Offsets chain from 9: 9+4=13, 13+21=34, and so on up to 71+4=75, the record size checked
    // above.
    EXPECT_EQ(fieldsOf(t), (std::vector<FieldSeen>{{"ID", 'A', 9, 4},
                                                    {"Firma", 'S', 13, 21},
                                                    {"Zone", 'S', 34, 11},
                                                    {"Preis", 'C', 45, 8},
                                                    {"Anzahl", 'I', 53, 4},
                                                    {"Aktiv", 'B', 57, 2},
                                                    {"Start", 'D', 59, 8},
                                                    {"Text", 'M', 67, 4},
                                                    {"Bild", 'G', 71, 4}}));
    char present = 0;
    char text[MT_NAME_BUFFER] = {};
    EXPECT_EQ(MtFieldAttribute(t, fAnzahl, MT_ATTR_MAX, MT_MAX_NAME, &present, text), 0);
    EXPECT_EQ(present, 1);
    EXPECT_STREQ(text, "99");
    // The numbers are field numbers: 1 Firma, 3 Preis, 2 Zone then 1 Firma, and 0 ID.
    EXPECT_EQ(indexesOf(t), (std::vector<std::string>{"FirmaIx: 1, nocase", "PreisIx: 3", "ZoneFirmaIx: 2 1",
                                                      "IdIx: 0"}));

    EXPECT_EQ(t.recNos(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(t.column(fId), (std::vector<Value>{1, 2, 3}));
    EXPECT_EQ(t.column(fFirma), (std::vector<Value>{"Telekom", "arcor", "Mobilcom"}));
    EXPECT_EQ(t.column(fZone), (std::vector<Value>{"City", "Fern", "City"}));
    EXPECT_EQ(t.column(fPreis), (std::vector<Value>{0.12, 0.09, 0.1}));
    EXPECT_EQ(t.column(fAnzahl), (std::vector<Value>{5, null, 2}));
    EXPECT_EQ(t.column(fAktiv), (std::vector<Value>{Value::truth(true), Value::truth(false), null}));
    // The jump makes the memo record current for readBlob.
    ASSERT_EQ(MtGotoRecNo(t, 3), 0) << t.error();
    EXPECT_EQ(readBlob(t, fText), "Nachts billiger");

    ASSERT_EQ(MtSetIndex(t, iFirma), 0) << t.error();
    // Without regard to case, arcor sorts before Mobilcom. By price, 0.09 < 0.1 < 0.12 gives the
    // same order.
    EXPECT_EQ(t.column(fFirma), (std::vector<Value>{"arcor", "Mobilcom", "Telekom"}));
    ASSERT_EQ(MtSetIndex(t, iPreis), 0) << t.error();
    EXPECT_EQ(t.column(fFirma), (std::vector<Value>{"arcor", "Mobilcom", "Telekom"}));
    ASSERT_EQ(MtSetIndex(t, iZoneFirma), 0) << t.error();
    // Case-sensitive Zone then Firma: both City records (Mobilcom, Telekom) come before Fern.
    EXPECT_EQ(t.column(fFirma), (std::vector<Value>{"Mobilcom", "Telekom", "arcor"}));
    // Returns to file order so that later walks see records 1, 2, 3. The result is not checked.
    MtSetIndex(t, MT_NATURAL_ORDER);
}

TEST(OpenImage, GivesTheSameFieldsIndexesAndRecordsAsTheFile)
{
    TempDir dir;
    const std::string bytes = tableBytes(dir);
    ASSERT_GT(bytes.size(), 100u);
    ASSERT_EQ(bytes[18], 2) << "the fixture keeps a write-ahead log, which an image cannot";

    // Both sources must give the same results in both modes, so the image is compared against the
    // file and not only against constants.
    for (int mode : {MT_MODE_READ, MT_MODE_WRITE}) {
        SCOPED_TRACE(mode);
        {
            SCOPED_TRACE("file");
            Table file;
            ASSERT_EQ(file.open(dir.file("quelle.mti"), mode), MT_OPEN_OK) << file.error();
            expectTheFixture(file);
        }
        {
            SCOPED_TRACE("image");
            Table image;
            ASSERT_EQ(openImage(image, bytes, mode), MT_OPEN_OK) << image.error();
            expectTheFixture(image);
        }
    }
    Table checker;
    // The bytes alone must pass the engine's check without being opened as a table.
    EXPECT_EQ(MtCheckTableImage(checker, "Tarife.mti", bytes.data(), bytes.size()), 0) << checker.error();
}

TEST(OpenImage, WritesStayInTheCopyAndNoFileIsMade)
{
    TempDir source;
    const std::string bytes = tableBytes(source);
    TempDir here;
    // The working directory becomes an empty folder. Any file the engine made for the image, even
    // from its relative name, would then show up in the snapshot.
    InFolder in(here.path());
    {
        Table image;
        ASSERT_EQ(openImage(image, bytes, MT_MODE_WRITE), MT_OPEN_OK) << image.error();
        // Records 1 to 3 come from the bytes, so the new record is number 4.
        EXPECT_EQ(image.insert({null, "Vierte"}), 4);
        ASSERT_EQ(MtGotoRecNo(image, 1), 0);
        ASSERT_EQ(MtDelete(image), 0) << image.error();
        EXPECT_EQ(image.column(fFirma), (std::vector<Value>{"arcor", "Mobilcom", "Vierte"}));

        // A second writer on the same bytes is accepted while the first is still open, unlike two
        // writers on one file.
        Table second;
        ASSERT_EQ(openImage(second, bytes, MT_MODE_WRITE), MT_OPEN_OK)
            << "an image is no file that another program holds for writing: " << second.error();
        EXPECT_EQ(second.column(fFirma), (std::vector<Value>{"Telekom", "arcor", "Mobilcom"}))
            << "each image is a copy of its own";
    }
    // Checked after both handles are closed, so nothing written on close escapes the check.
    EXPECT_TRUE(snapshot(here.path()).empty());
}

TEST(OpenImage, AReadOnlyOpenRefusesWrites)
{
    TempDir dir;
    const std::string bytes = tableBytes(dir);
    Table image;
    ASSERT_EQ(openImage(image, bytes, MT_MODE_READ), MT_OPEN_OK) << image.error();
    Image record(image);
    record.set(fFirma, "Vierte");
    // The result is not checked; the refusal is expected from MtInsert.
    MtWriteRecord(image, record.data());
    EXPECT_LT(MtInsert(image), 0);
    EXPECT_NE(image.error().find("'Tarife.mti' was opened for reading only"), std::string::npos) << image.error();
    // The refused insert left the three records as they were.
    EXPECT_EQ(MtRecordCount(image), 3);
}

TEST(OpenImage, NoBytesAreRefusedAsNoTableFile)
{
    Table image;
    EXPECT_EQ(MtOpenTableImage(image, "leer.mti", "", 0, MT_MODE_READ), MT_OPEN_NOT_TABLE);
    EXPECT_NE(image.error().find("leer.mti"), std::string::npos) << image.error();
    // A null pointer with a nonzero size fails outright and leaves the handle closed. The checker
    // refuses it too.
    EXPECT_EQ(MtOpenTableImage(image, "nichts.mti", nullptr, 10, MT_MODE_READ), MT_OPEN_FAILED);
    EXPECT_EQ(MtIsOpen(image), 0);
    EXPECT_LT(MtCheckTableImage(image, "nichts.mti", nullptr, 10), 0);
    // A null handle is answered with a failure code.
    EXPECT_EQ(MtOpenTableImage(nullptr, "x.mti", "", 0, MT_MODE_READ), MT_OPEN_FAILED);
}

} // namespace
} // namespace enginetest
