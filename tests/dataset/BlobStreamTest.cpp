// Blob streams: memo and graphic content read and written through the table,
// the checks a stream makes when it opens, seeking, the field-change signal
// when a written stream is freed, and content written while a record is
// edited or inserted, stored by post and dropped by cancel.
#include "tests/dataset/Fixture.h"

#include "dataset/BlobStream.h"
#include "framework/Application.h"
#include "framework/BlobField.h"
#include "framework/DataSource.h"
#include "tests/support/Text.h"

#include <string>
#include <vector>

namespace datasettest {
namespace {

using testsupport::u;
using testsupport::w;

// The tariff file of CursorTest with memos on two records:
//   1 Delta   "Delta-Notiz"
//   2 alpha   "Grüße aus Köln" (Windows-1252 in the program)
//   3 Charly  (none)
//   4 Bravo   (none)
class BlobStreamTest : public CursorTest {
protected:
    void SetUp() override
    {
        CursorTest::SetUp();
        enginetest::Table t;
        ASSERT_EQ(t.open(path_), MT_OPEN_OK);
        ASSERT_GE(MtFirst(t), 0);
        setMemo(t, "Delta-Notiz");
        ASSERT_GE(MtNext(t), 0);
        setMemo(t, w("Grüße aus Köln"));
    }

    static void setMemo(enginetest::Table &t, const std::string &text)
    {
        enginetest::Image image = t.current();
        ASSERT_GE(MtLock(t), 0) << t.error();
        ASSERT_TRUE(enginetest::writeBlob(t, enginetest::fText, MtRecordId(t), image.data(), text))
            << t.error();
        ASSERT_GE(MtWriteRecord(t, image.data()), 0) << t.error();
        ASSERT_GE(MtUpdate(t), 0) << t.error();
    }

    // The memos of the file in insertion order, read by a table component of
    // its own, as another part of the program would see them.
    std::vector<std::string> storedMemos()
    {
        auto other = makeTable(path_);
        other->SetName("MTbAndere");
        other->Open();
        return walk(*other, "Text");
    }

    // A file with the tariff fields and no record.
    std::string emptyFile()
    {
        std::string path = dir_.file("leer.mti");
        EXPECT_EQ(enginetest::createTariffTable(path), 0);
        return path;
    }
};

TEST_F(BlobStreamTest, ReadsTheMemoOfEachRecord)
{
    auto t = table();
    t->Open();
    EXPECT_EQ(walk(*t, "Text"), (std::vector<std::string>{"Delta-Notiz", w("Grüße aus Köln"), "", ""}));

    t->First();
    TBlobField &text = static_cast<TBlobField &>(t->FieldByName("Text"));
    EXPECT_FALSE(text.IsNull());
    EXPECT_EQ(text.BlobSize(), 11);
    EXPECT_EQ(text.AsVariant().ToString(), "Delta-Notiz");
    t->Next();
    EXPECT_EQ(text.BlobSize(), 14) << "one byte per character";
    t->Next();
    EXPECT_TRUE(text.IsNull());
    EXPECT_TRUE(text.AsVariant().IsNull());
    EXPECT_EQ(text.DisplayText(), "(Memo)");
}

// No record buffer, so no blob access: every mode opens without a check and
// every operation does nothing.
TEST_F(BlobStreamTest, EmptyTableHasNoBlobAccess)
{
    auto t = makeTable(emptyFile());
    t->Open();
    ASSERT_TRUE(t->IsEmpty());
    TBlobField &text = static_cast<TBlobField &>(t->FieldByName("Text"));
    EXPECT_EQ(text.AsString(), "");
    EXPECT_EQ(text.BlobSize(), 0);
    EXPECT_TRUE(text.IsNull());

    for (TBlobOpenMode mode : {bomRead, bomWrite, bomReadWrite}) {
        std::unique_ptr<TStream> stream;
        ASSERT_NO_THROW(stream = text.CreateBlobStream(mode)) << "mode " << mode;
        EXPECT_EQ(stream->Write("abc", 3), 0) << "mode " << mode;
        EXPECT_EQ(stream->Seek(5, soFromBeginning), 0) << "mode " << mode;
        char byte = 0;
        EXPECT_EQ(stream->Read(&byte, 1), 0) << "mode " << mode;
    }
    EXPECT_FALSE(text.Modified());
    EXPECT_FALSE(t->Modified());
}

TEST_F(BlobStreamTest, NonBlobFieldIsAnInvalidCast)
{
    auto t = table();
    t->Open();
    try {
        t->NewBlobStream(t->FieldByName("Firma"), bomRead);
        FAIL() << "a text field made a blob stream";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(u(e.Message()), "Feld 'Firma' kann nicht als Blob gelesen oder geschrieben werden");
    }
    EXPECT_TRUE(t->NewBlobStream(t->FieldByName("Bild"), bomRead) != nullptr) << "a graphic field is a blob field";
}

TEST_F(BlobStreamTest, AssigningNeedsEditOrInsertState)
{
    auto t = table();
    t->Open();
    TField &text = t->FieldByName("Text");
    try {
        text.SetAsString("neu");
        FAIL() << "assigned in browse state";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(u(e.Message()), "Datenmenge weder im Editier- noch im Einfügemodus") << "no component prefix";
    }
    EXPECT_EQ(text.AsString(), "Delta-Notiz") << "the refused stream emptied nothing";

    t->Edit();
    text.SetAsString("neu");
    EXPECT_EQ(text.AsString(), "neu");
    EXPECT_TRUE(t->Modified());
    t->Post();
    EXPECT_EQ(text.AsString(), "neu");
    EXPECT_EQ(storedMemos(), (std::vector<std::string>{"neu", w("Grüße aus Köln"), "", ""}));
}

// The checks belong to the first write of a record: once the field is marked
// modified for it, a field made read-only meanwhile is written all the same.
// On the next record the mark no longer counts.
TEST_F(BlobStreamTest, SecondAssignmentOnTheSameRecordSkipsTheChecks)
{
    auto t = table();
    t->Open();
    auto &text = static_cast<TBlobField &>(t->FieldByName("Text"));
    text.SetDisplayLabel("Notiz");
    t->Edit();
    text.SetAsString("eins");
    EXPECT_TRUE(text.Modified());
    text.SetReadOnly(true);
    EXPECT_NO_THROW(text.SetAsString("zwei"));
    t->Post();
    EXPECT_FALSE(text.Modified()) << "the mark ends with the post";

    t->Next();
    t->Edit();
    try {
        text.SetAsString("drei");
        FAIL() << "wrote a read-only field";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(u(e.Message()), "Feld 'Notiz' kann nicht verändert werden");
    }
    t->Cancel();
    EXPECT_EQ(storedMemos(), (std::vector<std::string>{"zwei", w("Grüße aus Köln"), "", ""}));
}

// The read-only check comes before the state check; reading stays allowed.
TEST_F(BlobStreamTest, ReadOnlyFieldRefusesWritingInAnyState)
{
    auto t = table();
    t->Open();
    TField &text = t->FieldByName("Text");
    text.SetReadOnly(true);
    for (TBlobOpenMode mode : {bomWrite, bomReadWrite}) {
        try {
            t->NewBlobStream(text, mode);
            FAIL() << "mode " << mode << " opened a read-only field in browse state";
        } catch (const EDatabaseError &e) {
            EXPECT_EQ(u(e.Message()), "Feld 'Text' kann nicht verändert werden") << "mode " << mode;
        }
    }
    EXPECT_EQ(text.AsString(), "Delta-Notiz");
    t->Edit();
    EXPECT_THROW(text.SetAsString("x"), EDatabaseError);
    EXPECT_EQ(text.AsString(), "Delta-Notiz");
}

// bomWrite empties the content at once; freeing the stream marks the field
// even when nothing was written, so the post stores the empty memo.
TEST_F(BlobStreamTest, WriteModeWithNothingWrittenEmptiesAndMarks)
{
    auto t = table();
    t->Open();
    auto &text = static_cast<TBlobField &>(t->FieldByName("Text"));
    t->Edit();
    EXPECT_FALSE(t->Modified());
    {
        auto stream = text.CreateBlobStream(bomWrite);
        EXPECT_EQ(stream->Size(), 0);
        EXPECT_FALSE(text.Modified()) << "marked only when the stream is freed";
    }
    EXPECT_TRUE(text.Modified());
    EXPECT_TRUE(t->Modified());
    EXPECT_TRUE(text.IsNull());
    t->Post();
    EXPECT_EQ(storedMemos(), (std::vector<std::string>{"", w("Grüße aus Köln"), "", ""}));
}

// bomReadWrite keeps the content; a stream that only read sends no signal,
// one that wrote does, with the field.
TEST_F(BlobStreamTest, ReadWriteModeSignalsOnlyWhenWritten)
{
    auto t = table();
    t->Open();
    auto &text = static_cast<TBlobField &>(t->FieldByName("Text"));
    TDataSource source;
    source.SetDataSet(t.get());
    std::vector<TField *> changed;
    source.OnDataChange = [&](TDataSource &, TField *field) {
        if (field)
            changed.push_back(field);
    };

    t->Edit();
    {
        auto stream = text.CreateBlobStream(bomReadWrite);
        EXPECT_EQ(stream->ReadRest(), "Delta-Notiz") << "not emptied at opening";
    }
    EXPECT_TRUE(changed.empty());
    EXPECT_FALSE(text.Modified());
    EXPECT_FALSE(t->Modified());

    {
        auto stream = text.CreateBlobStream(bomReadWrite);
        stream->WriteBuffer("Z", 1);
        EXPECT_EQ(stream->Position(), 1);
    }
    EXPECT_EQ(changed, std::vector<TField *>{&text});
    EXPECT_TRUE(text.Modified());
    EXPECT_TRUE(t->Modified());
    EXPECT_EQ(text.AsString(), "Zelta-Notiz") << "overwritten in place, not emptied";

    changed.clear();
    {
        auto stream = text.CreateBlobStream(bomReadWrite);
        EXPECT_EQ(stream->Write("", 0), 0);
    }
    EXPECT_EQ(changed, std::vector<TField *>{&text}) << "a write of no bytes still counts as written";
    t->Post();
    EXPECT_EQ(storedMemos()[0], "Zelta-Notiz");
}

TEST_F(BlobStreamTest, SeekFromEachOrigin)
{
    auto t = table();
    t->Open();
    auto stream = t->NewBlobStream(t->FieldByName("Text"), bomRead); // "Delta-Notiz", 11 bytes
    struct Step {
        int32_t offset;
        int origin;
        int32_t position;
    };
    const Step steps[] = {
        {0, soFromEnd, 11},       {-5, soFromEnd, 6}, {2, soFromBeginning, 2}, {3, soFromCurrent, 5},
        {-1, soFromCurrent, 4},   {9, 3, 4},          {9, -1, 4},              {20, soFromBeginning, 20},
        {4, soFromEnd, 15},
    };
    for (const Step &step : steps)
        EXPECT_EQ(stream->Seek(step.offset, step.origin), step.position)
            << "offset " << step.offset << " origin " << step.origin;

    char bytes[8] = {};
    EXPECT_EQ(stream->Read(bytes, 8), 0) << "past the end";
    stream->Seek(-5, soFromEnd);
    EXPECT_EQ(stream->Read(bytes, 8), 5);
    EXPECT_EQ(std::string(bytes, 5), "Notiz");
    EXPECT_EQ(stream->Position(), 11);

    stream->Seek(3, soFromBeginning);
    EXPECT_EQ(stream->Size(), 11);
    EXPECT_EQ(stream->Position(), 3) << "the size query seeks back";
}

// Seek makes no range check; the engine refuses a position before the start
// at the next read, and that is an engine failure, not an empty read.
TEST_F(BlobStreamTest, ReadBeforeTheStartIsAnEngineError)
{
    auto t = table();
    t->Open();
    auto stream = t->NewBlobStream(t->FieldByName("Text"), bomRead);
    EXPECT_EQ(stream->Seek(-3, soFromBeginning), -3);
    char bytes[4];
    EXPECT_THROW(stream->Read(bytes, 4), EDidoZazuzError);
}

TEST_F(BlobStreamTest, ReadingInsideOnFilterRecordIsRefused)
{
    auto t = table();
    std::vector<std::string> messages;
    t->SetOnFilterRecord([&](TDataSet &dataSet, bool &accept) {
        try {
            dataSet.FieldByName("Text").AsString();
        } catch (const EDatabaseError &e) {
            messages.push_back(e.Message());
        }
        accept = true;
    });
    t->SetFiltered(true);
    t->Open();
    ASSERT_FALSE(messages.empty()) << "the record test did not run";
    for (const std::string &message : messages)
        EXPECT_EQ(message, "Unable to access blob fields in filter mode");
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(walk(*t, "Text").size(), 4u);
}

// The record was deleted through another component: its identity names no
// record any more.
TEST_F(BlobStreamTest, BlobOfARecordDeletedElsewhereIsRefused)
{
    auto t = table();
    t->Open();
    auto other = makeTable(path_);
    other->SetName("MTbAndere");
    other->Open();
    other->Delete();
    try {
        t->FieldByName("Text").AsString();
        FAIL() << "read the memo of a deleted record";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.Message(), "Unable to access blob data");
    }
}

TEST_F(BlobStreamTest, EditedMemoIsStoredByPostAndDroppedByCancel)
{
    auto t = table();
    t->Open();
    TField &text = t->FieldByName("Text");
    t->Next();
    t->Edit();
    text.SetAsString(w("geändert"));
    EXPECT_EQ(storedMemos()[1], w("Grüße aus Köln")) << "not stored before the post";
    t->Cancel();
    EXPECT_EQ(text.AsString(), w("Grüße aus Köln"));

    t->Edit();
    text.SetAsString(w("geändert"));
    t->Post();
    EXPECT_EQ(storedMemos(), (std::vector<std::string>{"Delta-Notiz", w("geändert"), "", ""}));
}

// The field-change signal makes the memo a change like any other: the next
// browse-mode check (a move) posts it.
TEST_F(BlobStreamTest, MovingAwayPostsAWrittenMemo)
{
    auto t = table();
    t->Open();
    t->Edit();
    t->FieldByName("Text").SetAsString("im Vorbeigehen");
    t->Next();
    EXPECT_EQ(t->State(), dsBrowse);
    EXPECT_EQ(storedMemos()[0], "im Vorbeigehen");
}

// A handler behind the field-change signal that raises is shown, and the
// stream is freed all the same.
TEST_F(BlobStreamTest, FailingChangeHandlerIsShownNotPassedOn)
{
    auto t = table();
    t->Open();
    auto &text = static_cast<TBlobField &>(t->FieldByName("Text"));
    text.OnChange = [](TField &) { throw Exception("Handler kaputt"); };
    t->Edit();
    EXPECT_NO_THROW(text.SetAsString("trotzdem"));
    EXPECT_EQ(reported, std::vector<std::string>{"Handler kaputt"});
    EXPECT_TRUE(text.Modified());
    t->Post();
    EXPECT_EQ(storedMemos()[0], "trotzdem");
}

TEST_F(BlobStreamTest, GraphicContentKeepsEveryByte)
{
    auto t = table();
    t->Open();
    const std::string bytes("\x89PNG\0\r\n\xff\0", 9);
    auto &bild = static_cast<TBlobField &>(t->FieldByName("Bild"));
    t->Last();
    t->Edit();
    bild.SetAsString(bytes);
    t->Post();
    EXPECT_EQ(bild.BlobSize(), 9);
    EXPECT_EQ(bild.AsString(), bytes);
    EXPECT_EQ(bild.DisplayText(), "(GRAPHIC)");
    EXPECT_EQ(storedMemos(), (std::vector<std::string>{"Delta-Notiz", w("Grüße aus Köln"), "", ""}))
        << "the memos stay as they were";
}

// A new record's buffer carries the bookmark data of the record it was
// inserted before.  Its memo is the new record's own: empty at first, stored
// with the new record, and the neighbour's memo is not touched.
TEST_F(BlobStreamTest, MemoWrittenWhileInsertingIsStoredWithTheNewRecord)
{
    auto t = table();
    t->Open();
    TField &text = t->FieldByName("Text");
    t->Next(); // alpha, with a memo
    t->Insert();
    EXPECT_EQ(text.AsString(), "") << "the neighbour's memo shows in the new record";
    t->FieldByName("Firma").SetAsString("Echo");
    text.SetAsString("neue Notiz");
    EXPECT_EQ(text.AsString(), "neue Notiz");
    t->Post();
    EXPECT_EQ(text.AsString(), "neue Notiz");
    EXPECT_EQ(storedMemos(), (std::vector<std::string>{"Delta-Notiz", w("Grüße aus Köln"), "", "", "neue Notiz"}));
    EXPECT_EQ(walk(*t, "Firma"), (std::vector<std::string>{"Delta", "alpha", "Charly", "Bravo", "Echo"}));
}

TEST_F(BlobStreamTest, MemoWrittenWhileAppendingIsStoredWithTheNewRecord)
{
    auto t = table();
    t->Open();
    t->Append();
    t->FieldByName("Firma").SetAsString("Echo");
    t->FieldByName("Text").SetAsString("angefügt");
    t->Post();
    EXPECT_EQ(storedMemos(), (std::vector<std::string>{"Delta-Notiz", w("Grüße aus Köln"), "", "", "angefügt"}));
}

// The cancel drops the held memo: the next new record starts without it.
TEST_F(BlobStreamTest, CancelledInsertDropsItsMemo)
{
    auto t = table();
    t->Open();
    TField &text = t->FieldByName("Text");
    t->Next();
    t->Insert();
    text.SetAsString("verworfen");
    t->Cancel();
    EXPECT_EQ(t->RecordCount(), 4);
    EXPECT_EQ(text.AsString(), w("Grüße aus Köln"));

    t->Insert();
    EXPECT_EQ(text.AsString(), "");
    t->FieldByName("Firma").SetAsString("Echo");
    t->Post();
    EXPECT_EQ(storedMemos(), (std::vector<std::string>{"Delta-Notiz", w("Grüße aus Köln"), "", "", ""}));
}

// The first record of an empty file: a buffer flagged before the start.
TEST_F(BlobStreamTest, MemoOfTheFirstRecordOfAnEmptyFile)
{
    const std::string path = emptyFile();
    auto t = makeTable(path);
    t->Open();
    t->Insert();
    t->FieldByName("Firma").SetAsString("Erster");
    t->FieldByName("Text").SetAsString("erste Notiz");
    t->Post();
    auto other = makeTable(path);
    other->SetName("MTbAndere");
    other->Open();
    EXPECT_EQ(walk(*other, "Text"), std::vector<std::string>{"erste Notiz"});
}

// A new-record handler that wrote a memo and then refused the record leaves
// nothing behind for the next new record.
TEST_F(BlobStreamTest, RefusedNewRecordDropsTheMemoItsHandlerWrote)
{
    auto t = table();
    t->Open();
    bool refuse = true;
    t->OnNewRecord = [&](TDataSet &ds) {
        if (refuse) {
            ds.FieldByName("Text").SetAsString("verworfen");
            Abort();
        }
    };
    EXPECT_THROW(t->Insert(), EAbort);
    EXPECT_EQ(t->State(), dsBrowse);
    refuse = false;
    t->Insert();
    t->FieldByName("Firma").SetAsString("Echo");
    t->Post();
    EXPECT_EQ(storedMemos(), (std::vector<std::string>{"Delta-Notiz", w("Grüße aus Köln"), "", "", ""}));
}

// A calculation reads the memo of the record being fetched, not one of the
// record the buffer held before.
TEST_F(BlobStreamTest, CalculatedFieldsReadTheFetchedRecordsMemo)
{
    auto t = table();
    std::vector<std::string> seen;
    t->OnCalcFields = [&](TDataSet &ds) { seen.push_back(ds.FieldByName("Text").AsString()); };
    t->Open();
    seen.clear();
    t->Next();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), w("Grüße aus Köln"));
}

// A lookup reads blob results from the matching record, not from the record
// being inserted that the key buffer stands for, while the current record and
// its memo stay.
TEST_F(BlobStreamTest, LookupReturnsTheMatchsBlobContent)
{
    const std::string bytes("\x89PNG\0\r\n", 7);
    {
        auto writer = table();
        writer->Open();
        writer->Last(); // Bravo
        writer->Edit();
        writer->FieldByName("Bild").SetAsString(bytes);
        writer->Post();
    }
    auto t = table();
    std::vector<std::string> seen; // the memo as the match's calculation reads it
    t->OnCalcFields = [&](TDataSet &ds) { seen.push_back(ds.FieldByName("Text").AsString()); };
    t->Open();
    t->Last();
    seen.clear();

    EXPECT_EQ(t->LookupValues("Firma", "Delta", "Text").ToString(), "Delta-Notiz");
    EXPECT_EQ(seen, std::vector<std::string>{"Delta-Notiz"});
    EXPECT_EQ(t->LookupValues("ID", 2, "Text").ToString(), w("Grüße aus Köln"));
    EXPECT_EQ(t->LookupValues("Firma", "Bravo", "Bild").ToString(), bytes);
    const TVariant both = t->LookupValues("Firma", "alpha", "Firma;Text;Bild");
    ASSERT_TRUE(both.IsArray());
    ASSERT_EQ(both.ArrayLength(), 3u);
    EXPECT_EQ(both[0].ToString(), "alpha");
    EXPECT_EQ(both[1].ToString(), w("Grüße aus Köln"));
    EXPECT_TRUE(both[2].IsNull()) << "alpha has no graphic";
    EXPECT_TRUE(t->LookupValues("Firma", "Charly", "Text").IsNull()) << "Charly has no memo";
    EXPECT_TRUE(t->LookupValues("Firma", "Zulu", "Text").IsNull()) << "no record matches";

    EXPECT_EQ(t->FieldByName("Firma").AsString(), "Bravo");
    EXPECT_TRUE(t->FieldByName("Text").IsNull());
    EXPECT_EQ(t->FieldByName("Bild").AsString(), bytes);
}

} // namespace
} // namespace datasettest
