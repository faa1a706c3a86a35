// Inserting, updating, cancelling and deleting; values of every type; the
// refusals that must leave the file exactly as it was; batches.
#include "tests/engine/Fixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>

namespace enginetest {
namespace {

using testsupport::readFile;
using testsupport::snapshot;
using testsupport::TempDir;

// Each test gets a fresh tariff file in its own temporary folder, open through t, holding three
// records whose Firma is "a", "b" and "c"; n keeps their record numbers in insertion order.
class Edit : public testing::Test {
protected:
    void SetUp() override
    {
        // The file lives inside dir, so removing the folder removes every file the engine created
        // next to it.
        path = dir.file("tarife.mti");
        ASSERT_EQ(createTariffTable(path), 0);
        // A fatal failure here stops SetUp, and gtest then skips the test body.
        ASSERT_EQ(t.open(path), MT_OPEN_OK) << t.error();
        // ID is left null so the engine numbers the record itself; Table::insert returns the
        // record number, or -1 after reporting a failure.
        for (const char *firma : {"a", "b", "c"})
            n.push_back(t.insert({null, firma, "City", 0.25, 3}));
    }

    // Declared first so it is destroyed last, after t has destroyed its handle on a file inside
    // the folder.
    TempDir dir;
    std::string path;
    Table t;
    std::vector<int32_t> n;
};

TEST_F(Edit, UpdateStoresOverTheLockedRecordAndKeepsItsNumber)
{
    // The result is not checked; if the move failed, the lock on the next line has no record and
    // the assertion catches it.
    MtGotoRecNo(t, n[1]);
    ASSERT_GE(MtLock(t), 0) << t.error();
    Image image = t.current();
    image.set(fFirma, "B neu");
    image.set(fPreis, null);
    // The order is fixed: lock, then stage the image, then MtUpdate stores the staged image over
    // the locked record.
    ASSERT_GE(MtWriteRecord(t, image.data()), 0);
    ASSERT_GE(MtUpdate(t), 0) << t.error();
    EXPECT_EQ(MtGetRecNo(t), n[1]) << "the updated record stays current";

    // A second handle reads what reached the file, not what t still holds in memory.
    Table other;
    ASSERT_EQ(other.open(path, MT_MODE_READ), MT_OPEN_OK);
    ASSERT_GE(MtGotoRecNo(other, n[1]), 0);
    EXPECT_EQ(other.value(fFirma), Value("B neu"));
    EXPECT_EQ(other.value(fPreis), null);
    EXPECT_EQ(other.value(fZone), Value("City"));
    // The first record of a fresh file gets number 1, so n[1] carries ID 2, and an update must not
    // renumber it.
    EXPECT_EQ(other.value(fId), Value(2)) << "the auto-increment number stays";
    EXPECT_EQ(MtRecordCount(other), 3);
}

TEST_F(Edit, CancelDropsThePendingImageAndTheLock)
{
    MtGotoRecNo(t, n[0]);
    ASSERT_GE(MtLock(t), 0);
    Image image = t.current();
    image.set(fFirma, "verworfen");
    ASSERT_GE(MtWriteRecord(t, image.data()), 0);
    // Cancelling discards the staged image and releases the lock, so the current record shows its
    // stored value again.
    ASSERT_GE(MtCancel(t), 0);
    EXPECT_EQ(t.value(fFirma), Value("a"));
    std::string before = readFile(path);
    // With the lock gone, an update has nothing to store over, so it must fail without writing
    // anything.
    EXPECT_LT(MtUpdate(t), 0) << "the cancel ended the lock";
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(t.column(fFirma), (std::vector<Value>{"a", "b", "c"}));
}

TEST_F(Edit, UpdateWithoutLockIsRefusedAndChangesNothing)
{
    MtGotoRecNo(t, n[0]);
    Image image = t.current();
    image.set(fFirma, "ohne Sperre");
    // The snapshot is taken before the image is staged, so even staging an image must not touch
    // the folder.
    auto before = snapshot(dir.path());
    ASSERT_GE(MtWriteRecord(t, image.data()), 0);
    EXPECT_LT(MtUpdate(t), 0);
    EXPECT_FALSE(t.error().empty());
    // The whole folder is compared, so a refused update must not create or change any file next to
    // the table either.
    EXPECT_TRUE(snapshot(dir.path()) == before);
    EXPECT_EQ(t.value(fFirma), Value("a"));
}

TEST_F(Edit, ReadOnlyHandleRefusesEveryWrite)
{
    Table reader;
    ASSERT_EQ(reader.open(path, MT_MODE_READ), MT_OPEN_OK);
    MtFirst(reader);
    auto before = snapshot(dir.path());

    // Pairs a name for the trace with a closure that returns the engine's result; a negative
    // result means refused.
    struct Write {
        const char *name;
        std::function<int()> run;
    };
    const Write writes[] = {
        {"insert", [&] {
             Image image(reader);
             image.set(fFirma, "neu");
             MtWriteRecord(reader, image.data());
             return MtInsert(reader);
         }},
        {"lock", [&] { return MtLock(reader); }},
        {"update", [&] {
             Image image = reader.current();
             // The lock's result is ignored on purpose, so that MtUpdate is reached and must
             // refuse on its own.
             MtLock(reader);
             MtWriteRecord(reader, image.data());
             return MtUpdate(reader);
         }},
        {"delete", [&] { return MtDelete(reader); }},
        {"blob write", [&] {
             Image image = reader.current();
             // A zero blob handle means the open itself was refused, which counts as a refused
             // write.
             intptr_t blob = MtBlob(reader, MT_BLOB_OPEN, fText, MtRecordId(reader), 0, 0, image.data());
             if (blob == 0)
                 return -1;
             char text[] = "neu";
             // Three bytes without a terminating zero are written into the memo field.
             return static_cast<int>(MtBlob(reader, MT_BLOB_WRITE, fText, 0, 3, blob, text));
         }},
        {"batch", [&] { return MtBeginBatch(reader); }},
    };
    for (const Write &write : writes) {
        SCOPED_TRACE(write.name);
        EXPECT_LT(write.run(), 0);
        EXPECT_FALSE(reader.error().empty());
        // Cancel after every step, so a staged image or a lock that one refusal may leave does not
        // reach the next.
        MtCancel(reader);
        EXPECT_TRUE(snapshot(dir.path()) == before) << "a refused write changed the folder";
    }
    EXPECT_EQ(reader.column(fFirma), (std::vector<Value>{"a", "b", "c"}));
    MtFirst(t);
    // t can lock the first record only if no refused step on the reader left a lock on it.
    EXPECT_GE(MtLock(t), 0) << "the reader left no lock behind";
}

// Values of every type come back as written, also from a fresh handle.
struct ValueCase {
    // Size matters only for text fields ('S'); every other type passes 0.
    const char *name;
    char type;
    int size;
    Value value;
};

// Extremes per type: both int limits, the smallest subnormal double, a huge negative double, full,
// empty and null text, and text with quotes and a semicolon that must be stored as data.
const ValueCase kValues[] = {
    {"int min", 'I', 0, Value(INT_MIN)},
    {"int max", 'I', 0, Value(INT_MAX)},
    {"int minus one", 'I', 0, Value(-1)},
    {"int zero", 'I', 0, Value(0)},
    {"int null", 'I', 0, null},
    {"true", 'B', 0, Value::truth(true)},
    {"false", 'B', 0, Value::truth(false)},
    {"float tiny", 'F', 0, Value(1e-300)},
    {"float huge", 'F', 0, Value(-1.7e308)},
    {"float smallest", 'F', 0, Value(DBL_TRUE_MIN)},
    {"float zero", 'F', 0, Value(0.0)},
    {"currency", 'C', 0, Value(1234.5678)},
    {"date", 'D', 0, Value(36526.75)},
    {"date before 1899", 'D', 0, Value(-693593.0)},
    {"real", 'R', 0, Value(0.1)},
    {"text", 'S', 21, Value("Deutsche Telekom AG")},
    {"text full", 'S', 21, Value("12345678901234567890")},
    {"text empty", 'S', 21, Value("")},
    {"text null", 'S', 21, null},
    {"text with quote", 'S', 21, Value("O'Neil \"; DROP")},
};

TEST(Values, EveryTypeRoundTrips)
{
    for (const ValueCase &c : kValues) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder and file, so no case sees another's record.
        TempDir dir;
        std::string path = dir.file("werte.mti");
        // The integer neighbour holding 77 would show any spill from the value field.
        ASSERT_EQ(createTable(path, {{"Wert", c.type, c.size}, {"Danach", 'I', 0}}), 0) << lastCreateError();
        {
            Table t;
            ASSERT_EQ(t.open(path), MT_OPEN_OK);
            t.insert({c.value, 77});
            EXPECT_EQ(t.value(0), c.value);
        }
        Table t;
        ASSERT_EQ(t.open(path, MT_MODE_READ), MT_OPEN_OK);
        MtFirst(t);
        EXPECT_EQ(t.value(0), c.value);
        EXPECT_EQ(t.value(1), Value(77)) << "the neighbour field is untouched";
    }
}

TEST(Values, TruthValueIsAnyNonZeroWord)
{
    TempDir dir;
    std::string path = dir.file("b.mti");
    ASSERT_EQ(createTable(path, {{"Aktiv", 'B', 0}}), 0);
    Table t;
    ASSERT_EQ(t.open(path), MT_OPEN_OK);
    Image image(t);
    // In Image::get, a logical field is a two-byte little-endian word, so these bytes read as 256;
    // anything non-zero must count as true.
    image.setRaw(0, std::string("\x00\x01", 2));
    ASSERT_GE(MtWriteRecord(t, image.data()), 0);
    ASSERT_GE(MtInsert(t), 0);
    EXPECT_EQ(t.value(0), Value::truth(true));
}

// A text value without its terminating zero must not reach past its field.
TEST(Values, UnterminatedTextStaysWithinItsField)
{
    TempDir dir;
    std::string path = dir.file("s.mti");
    ASSERT_EQ(createTable(path, {{"Kurz", 'S', 8}, {"Lang", 'S', 30}}), 0);
    Table t;
    ASSERT_EQ(t.open(path), MT_OPEN_OK);
    Image image(t);
    image.set(1, "Nachbar");
    // All eight bytes of the field are filled, leaving no zero inside it.
    image.setRaw(0, "ABCDEFGH");  // eight characters, no zero
    ASSERT_GE(MtWriteRecord(t, image.data()), 0);
    // Both outcomes are allowed: store the text cut to seven characters (field size 8 less the
    // zero), or refuse with an error and no record.
    if (MtInsert(t) >= 0) {
        EXPECT_EQ(t.value(0), Value("ABCDEFG")) << "cut to the engine size less the zero";
        EXPECT_EQ(t.value(1), Value("Nachbar"));
    } else {
        EXPECT_FALSE(t.error().empty());
        EXPECT_EQ(MtRecordCount(t), 0);
    }
}

// What another program stored is read as the field holds it: text cut to the
// field's size, numbers of another storage class converted, any number in a
// logical field true.
TEST(Values, WhatAnotherProgramStoredIsReadAsTheFieldHoldsIt)
{
    TempDir dir;
    const std::string path = dir.file("tarife.mti");
    ASSERT_EQ(createTariffTable(path), 0);
    {
        Table t;
        ASSERT_EQ(t.open(path), MT_OPEN_OK);
        ASSERT_EQ(t.insert({1, "a", "City", 0.25, 3}), 1);
    }
    // Expected readings: text longer than the field is cut to field size less one (Firma holds 20
    // of 21), fractions in an integer field are truncated toward zero (2.75 gives 2, -2.75 gives
    // -2), a leading number in text is taken, and a non-zero number in Aktiv is true.
    const struct {
        const char *sql;   // the column's new value, as SQL
        int field;
        Value expected;
    } cases[] = {
        {"'Gr\u00fc\u00dfe & S\u00f6hne \u20ac'", fFirma, Value("Gr\xFC\xDF" "e & S\xF6hne \x80")},
        {"'abcdefghijklmnopqrstuvwxyz'", fFirma, Value("abcdefghijklmnopqrst")},
        {"'\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4'", fZone,
         Value("\xE4\xE4\xE4\xE4\xE4\xE4\xE4\xE4\xE4\xE4")},
        {"4711", fFirma, Value("4711")},
        {"''", fZone, Value("")},
        {"2.75", fAnzahl, Value(2)},
        {"-2.75", fAnzahl, Value(-2)},
        {"'12 Stück'", fAnzahl, Value(12)},
        {"5", fAktiv, Value::truth(true)},
        {"0", fAktiv, Value::truth(false)},
        {"NULL", fAnzahl, null},
        {"'1.5'", fPreis, Value(1.5)},
        {"45658", fStart, Value(45658.0)},
    };
    // Every case overwrites the column in the single row, then opens a new handle so that nothing
    // read earlier is reused.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        // Indexed by field constant, so this order must match the field order of createTariffTable
        // up to Start.
        const char *names[] = {"ID", "Firma", "Zone", "Preis", "Anzahl", "Aktiv", "Start"};
        // The UPDATE has no WHERE clause; the file holds just the one row.
        runSql(path, std::string("UPDATE mt_records SET \"") + names[c.field] + "\" = " + c.sql);
        Table t;
        ASSERT_EQ(t.open(path, MT_MODE_READ), MT_OPEN_OK) << t.error();
        ASSERT_EQ(MtGotoRecNo(t, 1), 0) << t.error();
        EXPECT_EQ(t.value(c.field), c.expected);
    }
}

// Windows-1252 text keeps every byte, and the file holds it as UTF-8.
TEST(Values, Windows1252TextRoundTripsThroughTheFile)
{
    TempDir dir;
    std::string path = dir.file("text.mti");
    ASSERT_EQ(createTable(path, {{"Niedrig", 'S', 255}, {"Hoch", 'S', 255}, {"Name", 'S', 40}, {"Memo", 'M', 0}}), 0);
    std::string low, high, all;
    // Byte 0 is left out because it would end the text early.
    for (int c = 1; c < 128; ++c)
        low += static_cast<char>(c);
    for (int c = 128; c < 256; ++c)
        high += static_cast<char>(c);
    all = low + high;
    const std::string name = "M\xFCller & S\xF6hne \x80 \x84\x93\x94";  // Müller & Söhne € „“”
    {
        Table t;
        ASSERT_EQ(t.open(path), MT_OPEN_OK);
        Image image(t);
        image.set(0, low);
        image.set(1, high);
        image.set(2, name);
        // The memo is written for the unsaved record (identity 0) with the pending image, before
        // that image is staged and inserted.
        ASSERT_TRUE(writeBlob(t, 3, 0, image.data(), all)) << t.error();
        ASSERT_GE(MtWriteRecord(t, image.data()), 0);
        ASSERT_GE(MtInsert(t), 0) << t.error();
    }
    Table t;
    ASSERT_EQ(t.open(path, MT_MODE_READ), MT_OPEN_OK);
    MtFirst(t);
    EXPECT_EQ(t.value(0), Value(low));
    EXPECT_EQ(t.value(1), Value(high));
    EXPECT_EQ(t.value(2), Value(name));
    EXPECT_EQ(readBlob(t, 3), all);
    // Closed first, so that SQLite reads the file as the engine left it.
    MtCloseTable(t);

    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt *statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT Name FROM mt_records", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    // The Name column must hold the UTF-8 form of the stored name.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))),
              "M\u00fcller & S\u00f6hne \u20ac \u201e\u201c\u201d");
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

// Writes that fail half way (the file may not grow) are rolled back: the
// folder is byte-for-byte as before and the file still sound.  They run in a
// child, whose file-size limit is its own; its exit code names the step
// that went wrong.
TEST_F(Edit, FailedWritesLeaveTheFileUnchanged)
{
    // Closing the fixture's handle leaves the child's two handles as the only ones writing the
    // file.
    MtCloseTable(t);
    auto before = snapshot(dir.path());
    // The current file size becomes the child's file-size limit, so any growth of the file fails.
    const off_t size = static_cast<off_t>(std::filesystem::file_size(path));

    // The file-size limit set after the fork applies to the child only, so the parent and the rest
    // of the run are not limited.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // With SIGXFSZ ignored, writes past the limit fail with an error instead of killing the
        // child.
        signal(SIGXFSZ, SIG_IGN);
        MtHandle h = MtCreate(nullptr);
        MtHandle other = MtCreate(nullptr);
        // Both handles open before the limit is set, so opening cannot run into it.
        if (MtOpenTable(h, path.c_str(), MT_MODE_WRITE) != 0
            || MtOpenTable(other, path.c_str(), MT_MODE_WRITE) != 0)
            _exit(10);
        rlimit limit{static_cast<rlim_t>(size), static_cast<rlim_t>(size)};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(11);
        // One MiB is far more than the limited file can grow by.
        const std::string big(1 << 20, '\x5A');
        std::vector<unsigned char> image(static_cast<size_t>(MtRecordSize(h)));
        MtInitRecord(h, image.data());
        // The blob write must report success itself, so the failure has to come at the insert.
        if (!writeBlob(h, fBild, 0, image.data(), big))
            _exit(12);
        MtWriteRecord(h, image.data());
        if (MtInsert(h) >= 0)
            _exit(13);  // the insert claims success
        char text[MT_NAME_BUFFER] = {};
        MtErrorText(text, h, 1);
        if (text[0] == 0)
            _exit(14);
        MtCancel(h);

        MtFirst(h);
        if (MtLock(h) < 0)
            _exit(15);
        MtReadRecord(h, image.data());
        if (!writeBlob(h, fText, MtRecordId(h), image.data(), big))
            _exit(16);
        MtWriteRecord(h, image.data());
        if (MtUpdate(h) >= 0)
            _exit(17);  // the update claims success
        // other may lock the first record only if the failed update released h's lock; the test
        // demands the lock is kept.
        MtFirst(other);
        if (MtLock(other) >= 0)
            _exit(18);  // a failed update keeps the lock
        // Cancelling must still work after the failure and release the lock before the handles go.
        if (MtCancel(h) < 0)
            _exit(19);
        MtDestroy(other);
        MtDestroy(h);
        // _exit leaves the child without running gtest's teardown or exit handlers.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child crashed";
    ASSERT_EQ(WEXITSTATUS(status), 0) << "child step failed";
    EXPECT_TRUE(snapshot(dir.path()) == before) << "the failed writes changed the folder";
    Table check;
    // A fresh handle checks the file; MtCheckTable returns 0 for a sound file.
    EXPECT_EQ(MtCheckTable(check, path.c_str()), 0) << check.error();
}

TEST_F(Edit, BatchDroppedLeavesTheFileAsItWas)
{
    // Snapshot before the batch starts, so everything the batch did must vanish when it is
    // dropped.
    auto before = snapshot(dir.path());
    ASSERT_GE(MtBeginBatch(t), 0) << t.error();
    t.insert({null, "d"});
    MtGotoRecNo(t, n[0]);
    ASSERT_TRUE(t.update({{fFirma, "A neu"}}));
    MtGotoRecNo(t, n[1]);
    ASSERT_GE(MtDelete(t), 0);
    // Inside the batch, the handle sees its own insert, update and delete: "b" is gone and "d" is
    // appended.
    EXPECT_EQ(t.column(fFirma), (std::vector<Value>{"A neu", "c", "d"})) << "the batch sees its own changes";
    ASSERT_GE(MtEndBatch(t, 0), 0) << t.error();
    EXPECT_TRUE(snapshot(dir.path()) == before) << "a dropped batch changed the folder";
    EXPECT_EQ(t.column(fFirma), (std::vector<Value>{"a", "b", "c"}));
}

TEST_F(Edit, BatchCommittedStoresEveryChange)
{
    ASSERT_GE(MtBeginBatch(t), 0) << t.error();
    for (int i = 0; i < 50; ++i)
        t.insert({null, numbered("x", i)});
    MtGotoRecNo(t, n[0]);
    ASSERT_GE(MtDelete(t), 0);
    ASSERT_GE(MtEndBatch(t, 1), 0) << t.error();
    Table other;
    ASSERT_EQ(other.open(path, MT_MODE_READ), MT_OPEN_OK);
    // 3 records, plus 50 inserted, less the one deleted, gives 52.
    EXPECT_EQ(MtRecordCount(other), 52);
    MtFirst(other);
    EXPECT_EQ(other.value(fFirma), Value("b"));
    // The batch ended with the commit, so a second end has nothing to end and fails.
    EXPECT_LT(MtEndBatch(t, 1), 0) << "no batch is open";
}

// A batch belongs to its handle: what another handle writes meanwhile is
// committed by that write, and dropping the batch does not drop it.
TEST_F(Edit, DroppedBatchKeepsWritesOfOtherHandles)
{
    Table other;
    ASSERT_EQ(other.open(path), MT_OPEN_OK);
    ASSERT_GE(MtBeginBatch(t), 0) << t.error();
    t.insert({null, "im Stapel"});

    Image image(other);
    image.set(fFirma, "daneben");
    ASSERT_GE(MtWriteRecord(other, image.data()), 0);
    // Another handle's insert while t's batch is open may either be refused or commit on its own.
    if (MtInsert(other) < 0) {
        // Refusing the write while the batch is open is sound too.
        EXPECT_FALSE(other.error().empty());
        ASSERT_GE(MtEndBatch(t, 0), 0);
        // After the refusal, dropping the batch must leave just the fixture's three records.
        EXPECT_EQ(t.column(fFirma), (std::vector<Value>{"a", "b", "c"}));
        return;
    }
    ASSERT_GE(MtEndBatch(t, 0), 0) << t.error();
    Table fresh;
    ASSERT_EQ(fresh.open(path, MT_MODE_READ), MT_OPEN_OK);
    EXPECT_EQ(fresh.column(fFirma), (std::vector<Value>{"a", "b", "c", "daneben"}))
        << "a write reported as done was dropped with another handle's batch";
}

// In a batch, an insert into a table without an auto-increment field is one
// statement without a savepoint of its own; when it fails after the row is
// in (the file has run out of record numbers), the row must still go, and
// the batch's earlier inserts must stay.
TEST(EditBatch, FailedInsertWithoutSavepointLeavesNoRow)
{
    TempDir dir;
    const std::string path = dir.file("namen.mti");
    // The table has no auto-increment field, only a text field.
    ASSERT_EQ(createTable(path, {{"Name", 'S', 20}}), 0) << lastCreateError();
    {
        Table t;
        ASSERT_EQ(t.open(path), MT_OPEN_OK) << t.error();
        ASSERT_GT(t.insert({"vorher"}), 0) << t.error();
    }
    // SQLite's sequence for mt_records is set to 2147483646, so the next record number is
    // 2147483647, which is INT32_MAX.
    runSql(path, "UPDATE sqlite_sequence SET seq = 2147483646 WHERE name = 'mt_records'");
    Table t;
    ASSERT_EQ(t.open(path), MT_OPEN_OK) << t.error();
    ASSERT_GE(MtBeginBatch(t), 0) << t.error();
    // The first insert in the batch takes the last possible number.
    EXPECT_EQ(t.insert({"letzte Nummer"}), INT32_MAX) << t.error();
    Image image(t);
    image.set(0, "zu viel");
    ASSERT_GE(MtWriteRecord(t, image.data()), 0) << t.error();
    // No number is left for this row, so the insert must fail even though the row may already be
    // in.
    EXPECT_LT(MtInsert(t), 0);
    EXPECT_NE(t.error().find("run out of record numbers"), std::string::npos) << t.error();
    // Committing must keep the batch's earlier insert and none of the failed one.
    ASSERT_GE(MtEndBatch(t, 1), 0) << t.error();

    Table other;
    ASSERT_EQ(other.open(path, MT_MODE_READ), MT_OPEN_OK);
    EXPECT_EQ(other.column(0), (std::vector<Value>{"vorher", "letzte Nummer"}));
}

} // namespace
} // namespace enginetest
