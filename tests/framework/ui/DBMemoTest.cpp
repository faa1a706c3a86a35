// The data-bound memo: its content travels through the dataset's blob
// stream, lines end in CR LF in the field, and typing follows the same rules
// as in the edit.
#include "framework/ui/DBMemo.h"

#include "tests/framework/MemoryDataSet.h"
#include "tests/framework/ui/ControlsSupport.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using controls::activate;
using controls::focus;

// Counts the blob streams the dataset opens, to show where the content goes.
class CountingDataSet : public MemoryDataSet {
public:
    // Incremented for every blob stream opened in read mode.
    int reads = 0;
    // Incremented for every blob stream opened in any mode other than read.
    int writes = 0;
    std::unique_ptr<TStream> NewBlobStream(TField &field, TBlobOpenMode mode) override
    {
        // Picks the counter by the open mode and then lets the in-memory dataset open the stream
        // as usual.
        ++(mode == bomRead ? reads : writes);
        return MemoryDataSet::NewBlobStream(field, mode);
    }
};

// Record 1 holds a two-line memo and record 2 a null one; the memo is bound to the "Text" column
// and sits beside a line edit that takes the focus away.
class DBMemoTest : public ::testing::Test {
protected:
    CountingDataSet table;
    TDataSource source;
    QWidget window;
    TDBMemo *memo = new TDBMemo(&window);
    QLineEdit *elsewhere = new QLineEdit(&window);
    controls::Reported reported;

    void SetUp() override
    {
        table.SetName("MTbGesellschaft");
        table.AddColumn("ID", ftInteger);
        table.AddColumn("Text", ftMemo);
        // The field keeps its line ends as CR LF, which the memo shows as a single line break.
        table.AddRow({TVariant(1), TVariant(w("Grüße aus Köln\r\nzweite Zeile"))});
        table.AddRow({TVariant(2), TVariant()});
        source.SetDataSet(&table);
        table.Open();
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(memo);
        layout->addWidget(elsewhere);
        memo->SetDataSource(&source);
        memo->SetDataField("Text");
        activate(window);
        // Each test starts with the memo unfocused, so focusing it and leaving it again are steps
        // the tests take on purpose.
        focus(*elsewhere);
    }
};

TEST_F(DBMemoTest, ATextWithUmlautsGoesBothWaysThroughTheBlobStream)
{
    EXPECT_EQ(memo->toPlainText(), QString::fromUtf8("Grüße aus Köln\nzweite Zeile"));
    EXPECT_GT(table.reads, 0);
    focus(*memo);
    // Ctrl+A selects the whole content so that the typed text replaces it.
    QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
    controls::type(memo, QString::fromUtf8("Öl über Straße\nÄrger"));
    EXPECT_EQ(table.State(), dsEdit);
    EXPECT_EQ(table.writes, 0); // pending until the post
    table.Post();
    EXPECT_EQ(table.writes, 1);
    // Post writes the memo's line breaks back as CR LF, with the umlauts intact.
    EXPECT_EQ(u(table.Stored(0, "Text").ToString()), "Öl über Straße\r\nÄrger");
    table.Next();
    // Record 2 holds null, which shows as an empty memo.
    EXPECT_EQ(memo->toPlainText(), QString());
    table.Prior();
    EXPECT_EQ(memo->toPlainText(), QString::fromUtf8("Öl über Straße\nÄrger"));
    EXPECT_TRUE(reported.messages.empty());
}

TEST_F(DBMemoTest, TypingWithAutoEditOffChangesNothingAndEscPutsTheContentBack)
{
    source.SetAutoEdit(false);
    focus(*memo);
    controls::type(memo, QString::fromUtf8("x"));
    // With AutoEdit off, typing neither changes the memo nor puts the dataset into edit state.
    EXPECT_EQ(memo->toPlainText(), QString::fromUtf8("Grüße aus Köln\nzweite Zeile"));
    EXPECT_EQ(table.State(), dsBrowse);

    table.Edit();
    controls::type(memo, QString::fromUtf8("x"));
    // Escape puts the field's content back and drops the typed "x".
    QTest::keyClick(memo, Qt::Key_Escape);
    EXPECT_EQ(memo->toPlainText(), QString::fromUtf8("Grüße aus Köln\nzweite Zeile"));
    focus(*elsewhere);
    table.Post();
    // Leaving the memo after Escape opens no write stream, because nothing is left to write.
    EXPECT_EQ(table.writes, 0);
    EXPECT_EQ(u(table.Stored(0, "Text").ToString()), "Grüße aus Köln\r\nzweite Zeile");
}

TEST_F(DBMemoTest, LeavingTheMemoWritesItsContentIntoTheRecord)
{
    table.Next();
    focus(*memo);
    controls::type(memo, QString::fromUtf8("neu"));
    focus(*elsewhere);
    // Leaving the memo writes its content into the record at once, before any Post.
    EXPECT_EQ(table.writes, 1);
    EXPECT_EQ(table.FieldByName("Text").AsString(), "neu");
    table.Cancel();
    // Cancel drops the written content, and the memo shows record 2's null as empty again.
    EXPECT_EQ(memo->toPlainText(), QString());
}

TEST_F(DBMemoTest, IsReadOnlyOnADatasetThatCannotBeChanged)
{
    EXPECT_FALSE(memo->isReadOnly());
    table.Close();
    // A closed dataset makes the memo read-only and empty.
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(memo->toPlainText(), QString());
    table.ReadOnlyTable = true;
    table.Open();
    // On a read-only table the memo shows the content but stays read-only.
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(memo->toPlainText(), QString::fromUtf8("Grüße aus Köln\nzweite Zeile"));
}

} // namespace
