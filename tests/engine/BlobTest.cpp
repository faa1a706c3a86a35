// Blob content: reading and writing at positions, content held until the
// record is posted and dropped by a cancel, content owned by its record.
#include "tests/engine/Fixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace enginetest {
namespace {

using testsupport::readFile;
using testsupport::TempDir;

// Two handles on one file: t writes, and other is opened read-only to see only what has reached
// the file.
class Blob : public testing::Test {
protected:
    void SetUp() override
    {
        path = dir.file("firmen.mti");
        ASSERT_EQ(createTariffTable(path), 0);
        ASSERT_EQ(t.open(path), MT_OPEN_OK) << t.error();
        ASSERT_EQ(other.open(path, MT_MODE_READ), MT_OPEN_OK) << other.error();
    }

    // Inserts a record whose Text blob holds text; answers its number.
    int32_t insertWithText(const std::string &firma, const std::string &text)
    {
        // The blank image and the record number 0 mark content for a record that does not exist
        // yet; MtInsert then gives that content to the new record.
        Image image(t);
        image.set(fFirma, firma);
        EXPECT_TRUE(writeBlob(t, fText, 0, image.data(), text)) << t.error();
        EXPECT_GE(MtWriteRecord(t, image.data()), 0);
        EXPECT_GE(MtInsert(t), 0) << t.error();
        return MtGetRecNo(t);
    }

    // The Text blob of record number as another handle sees it.
    std::string textOf(int32_t number, int field = fText)
    {
        // Reading through the other handle shows what is stored, not what t is holding.
        EXPECT_GE(MtGotoRecNo(other, number), 0) << other.error();
        return readBlob(other, field);
    }

    TempDir dir;
    std::string path;
    Table t, other;
};

TEST_F(Blob, ContentWrittenBeforeInsertBelongsToTheNewRecord)
{
    int32_t first = insertWithText("a", "Erste Notiz");
    int32_t second = insertWithText("b", "Zweite");
    EXPECT_EQ(textOf(first), "Erste Notiz");
    EXPECT_EQ(textOf(second), "Zweite");
    // The Bild blob of the second record was never written, so it reads empty.
    EXPECT_EQ(textOf(second, fBild), "") << "an unwritten blob is empty";

    // The next insert without blob writes starts empty again.
    int32_t third = t.insert({null, "c"});
    // Content held for an earlier insert is not carried over to a later one.
    EXPECT_EQ(textOf(third), "");
}

TEST_F(Blob, UpdateStoresHeldContentAndCancelDropsIt)
{
    int32_t number = insertWithText("a", "alt");
    ASSERT_GE(MtGotoRecNo(t, number), 0);

    // The cancel round runs first, so the update round still starts from "alt".
    for (bool post : {false, true}) {
        SCOPED_TRACE(post ? "update" : "cancel");
        // A blob write on an existing record needs the record lock first.
        ASSERT_GE(MtLock(t), 0) << t.error();
        Image image = t.current();
        // The file bytes are kept to prove that a held write leaves the file untouched.
        std::string before = readFile(path);
        ASSERT_TRUE(writeBlob(t, fText, number, image.data(), "neu")) << t.error();
        EXPECT_EQ(textOf(number), "alt") << "held until the record is posted";
        EXPECT_EQ(readFile(path), before) << "a held write reached the file";
        ASSERT_GE(MtWriteRecord(t, image.data()), 0);
        // Both ways end the lock, so the next round can lock again.
        ASSERT_GE(post ? MtUpdate(t) : MtCancel(t), 0) << t.error();
        EXPECT_EQ(textOf(number), post ? "neu" : "alt");
        // The writing handle itself reads the posted or restored content, not the held one.
        EXPECT_EQ(readBlob(t, fText), post ? "neu" : "alt");
    }
}

TEST_F(Blob, CloseDropsHeldContent)
{
    int32_t number = insertWithText("a", "alt");
    ASSERT_GE(MtLock(t), 0);
    Image image = t.current();
    ASSERT_TRUE(writeBlob(t, fText, number, image.data(), "nie gespeichert"));
    ASSERT_GE(MtWriteRecord(t, image.data()), 0);
    // Closing with a write held and no update throws the held content away.
    ASSERT_GE(MtCloseTable(t), 0);
    ASSERT_EQ(t.open(path), MT_OPEN_OK);
    ASSERT_GE(MtGotoRecNo(t, number), 0);
    // The lock succeeds again, so the close ended it; the update then posts the unchanged image.
    ASSERT_GE(MtLock(t), 0) << "the close ended the lock";
    ASSERT_GE(MtWriteRecord(t, t.current().data()), 0);
    ASSERT_GE(MtUpdate(t), 0) << t.error();
    EXPECT_EQ(textOf(number), "alt");
}

TEST_F(Blob, CancelledInsertDropsItsContent)
{
    Image image(t);
    image.set(fFirma, "verworfen");
    ASSERT_TRUE(writeBlob(t, fText, 0, image.data(), "geheim"));
    ASSERT_GE(MtWriteRecord(t, image.data()), 0);
    ASSERT_GE(MtCancel(t), 0);
    // A cancelled insert leaves nothing behind for the next new record.
    int32_t number = t.insert({null, "danach"});
    EXPECT_EQ(textOf(number), "");
}

TEST_F(Blob, ContentForANewRecordIsHeldPerHandle)
{
    Table second;
    ASSERT_EQ(second.open(path), MT_OPEN_OK);
    // Two writing handles each hold content for their own new record.
    Image first(t), other(second);
    first.set(fFirma, "erste");
    other.set(fFirma, "zweite");
    ASSERT_TRUE(writeBlob(t, fText, 0, first.data(), "vom ersten"));
    ASSERT_TRUE(writeBlob(second, fText, 0, other.data(), "vom zweiten"));
    // The second handle inserts first, to show the held contents are kept apart regardless of
    // insert order.
    ASSERT_GE(MtWriteRecord(second, other.data()), 0);
    ASSERT_GE(MtInsert(second), 0) << second.error();
    ASSERT_GE(MtWriteRecord(t, first.data()), 0);
    ASSERT_GE(MtInsert(t), 0) << t.error();
    EXPECT_EQ(textOf(MtGetRecNo(t)), "vom ersten");
    EXPECT_EQ(textOf(MtGetRecNo(second)), "vom zweiten");
}

TEST_F(Blob, ReadWriteTruncateAndSizeAtPositions)
{
    int32_t number = insertWithText("a", "Hallo Welt");
    ASSERT_GE(MtGotoRecNo(t, number), 0);
    ASSERT_GE(MtLock(t), 0);
    Image image = t.current();
    // Opening takes the record number in the position argument and answers a blob handle, with 0
    // meaning failure. The later calls pass that handle along with a position and a byte count.
    intptr_t blob = MtBlob(t, MT_BLOB_OPEN, fText, number, 0, 0, image.data());
    ASSERT_NE(blob, 0) << t.error();
    EXPECT_EQ(MtBlob(t, MT_BLOB_SIZE, fText, 0, 0, blob, nullptr), 10);

    char buffer[32] = {};
    // Reading 20 bytes at position 6 of the 10-byte "Hallo Welt" yields 4 bytes; a read at the end
    // or past it yields 0.
    EXPECT_EQ(MtBlob(t, MT_BLOB_READ, fText, 6, 20, blob, buffer), 4) << "a read stops at the end";
    EXPECT_EQ(std::string(buffer, 4), "Welt");
    EXPECT_EQ(MtBlob(t, MT_BLOB_READ, fText, 10, 5, blob, buffer), 0);
    EXPECT_EQ(MtBlob(t, MT_BLOB_READ, fText, 50, 5, blob, buffer), 0);

    char x[] = "J";
    // One byte at 0 replaces the H. The 4 bytes at 7 overwrite "elt" and add "!", which grows the
    // size from 10 to 11.
    EXPECT_EQ(MtBlob(t, MT_BLOB_WRITE, fText, 0, 1, blob, x), 1);
    char tail[] = "elt!";
    EXPECT_EQ(MtBlob(t, MT_BLOB_WRITE, fText, 7, 4, blob, tail), 4);
    EXPECT_EQ(MtBlob(t, MT_BLOB_SIZE, fText, 0, 0, blob, nullptr), 11);
    EXPECT_EQ(MtBlob(t, MT_BLOB_READ, fText, 0, 32, blob, buffer), 11);
    EXPECT_EQ(std::string(buffer, 11), "Jallo Welt!");

    // Truncating at 5 keeps "Jallo", and the update stores exactly that.
    EXPECT_EQ(MtBlob(t, MT_BLOB_TRUNCATE, fText, 5, 0, blob, nullptr), 0);
    EXPECT_EQ(MtBlob(t, MT_BLOB_SIZE, fText, 0, 0, blob, nullptr), 5);
    ASSERT_GE(MtWriteRecord(t, image.data()), 0);
    ASSERT_GE(MtUpdate(t), 0) << t.error();
    EXPECT_EQ(textOf(number), "Jallo");
}

TEST_F(Blob, BinaryContentKeepsEveryByte)
{
    std::string content;
    // The pattern takes every byte value, zero included, since 7 is odd and i*7 covers all 256
    // residues. It is large enough to show nothing is cut off at a zero or at any small size.
    for (int i = 0; i < 300000; ++i)
        content += static_cast<char>((i * 7 + i / 256) & 0xFF);
    Image image(t);
    image.set(fFirma, "bild");
    ASSERT_TRUE(writeBlob(t, fBild, 0, image.data(), content)) << t.error();
    ASSERT_GE(MtWriteRecord(t, image.data()), 0);
    ASSERT_GE(MtInsert(t), 0) << t.error();
    int32_t number = MtGetRecNo(t);
    // The read-only handle is reopened before it reads the content back.
    MtCloseTable(other);
    ASSERT_EQ(other.open(path, MT_MODE_READ), MT_OPEN_OK);
    EXPECT_TRUE(textOf(number, fBild) == content) << "binary blob differs";
}

TEST_F(Blob, ContentGoesWithItsRecord)
{
    int32_t keep = insertWithText("bleibt", "meins");
    int32_t gone = insertWithText("weg", "weg damit");
    ASSERT_GE(MtGotoRecNo(t, gone), 0);
    Image image = t.current();
    // MtDelete is called while t stands on the record, and it removes the record's blob along with
    // it.
    ASSERT_GE(MtDelete(t), 0);
    EXPECT_EQ(MtBlob(t, MT_BLOB_OPEN, fText, gone, 0, 0, image.data()), 0)
        << "the blob of a deleted record cannot be reached";
    EXPECT_EQ(textOf(keep), "meins");
    int32_t fresh = t.insert({null, "neu"});
    // A new record does not inherit the deleted record's content.
    EXPECT_EQ(textOf(fresh), "");
}

TEST_F(Blob, BlobsCannotBeReachedThroughOtherFields)
{
    int32_t number = insertWithText("a", "x");
    ASSERT_GE(MtGotoRecNo(t, number), 0);
    Image image = t.current();
    // A text field, an unknown field number and an unknown record each make the open answer 0.
    EXPECT_EQ(MtBlob(t, MT_BLOB_OPEN, fFirma, number, 0, 0, image.data()), 0) << "a text field has no blob";
    EXPECT_EQ(MtBlob(t, MT_BLOB_OPEN, 99, number, 0, 0, image.data()), 0);
    EXPECT_EQ(MtBlob(t, MT_BLOB_OPEN, fText, 999999, 0, 0, image.data()), 0) << "no such record";
    // An unknown operation answers a negative result rather than 0.
    EXPECT_LT(MtBlob(t, 77, fText, 0, 0, 0, nullptr), 0) << "no such operation";
}

TEST_F(Blob, ReadOnlyHandleReadsButDoesNotWrite)
{
    int32_t number = insertWithText("a", "lesbar");
    ASSERT_GE(MtGotoRecNo(other, number), 0);
    Image image = other.current();
    intptr_t blob = MtBlob(other, MT_BLOB_OPEN, fText, number, 0, 0, image.data());
    ASSERT_NE(blob, 0) << other.error();
    char buffer[8] = {};
    EXPECT_EQ(MtBlob(other, MT_BLOB_READ, fText, 0, 6, blob, buffer), 6);
    char text[] = "neu";
    // Writing and truncating fail through a read-only handle, while opening and reading work, and
    // the stored text stays unchanged.
    EXPECT_LT(MtBlob(other, MT_BLOB_WRITE, fText, 0, 3, blob, text), 0);
    EXPECT_LT(MtBlob(other, MT_BLOB_TRUNCATE, fText, 0, 0, blob, nullptr), 0);
    EXPECT_EQ(textOf(number), "lesbar");
}

} // namespace
} // namespace enginetest
