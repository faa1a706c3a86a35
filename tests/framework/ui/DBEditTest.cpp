// The data-bound edit, driven with keys and focus changes: what it shows,
// how typing reaches the dataset, what a post and Esc do with pending input.
#include "framework/ui/DBEdit.h"

#include "framework/FormatSettings.h"
#include "tests/framework/MemoryDataSet.h"
#include "tests/framework/ui/ControlsSupport.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using controls::activate;
using controls::focus;

// Two edits are bound to a two-row table, and a plain line edit takes the focus away from them.
// The window is shown and active so that focus changes really happen.
class DBEditTest : public ::testing::Test {
protected:
    // Saved before SetUp switches to German, so TearDown restores the process's own settings.
    TFormatSettings saved = FormatSettings;
    MemoryDataSet table;
    TDataSource source;
    QWidget window;
    // The edits are children of window and are deleted with it. window is declared after table and
    // source, so it is destroyed first, and the bound edits go while their dataset still exists.
    TDBEdit *firma = new TDBEdit(&window);
    TDBEdit *tarif = new TDBEdit(&window);
    QLineEdit *elsewhere = new QLineEdit(&window);
    controls::Reported reported;

    void SetUp() override
    {
        FormatSettings = TFormatSettings::German();
        table.SetName("MTbSuchErg");
        table.AddColumn("ID", ftInteger);
        table.AddColumn("Firma", ftString, 10);
        table.AddColumn("Tarif", ftCurrency);
        // 0.125 goes into a Currency column. With the display format below it shows as '0,1250 DM'
        // and edits as '0,125'.
        table.AddRow({TVariant(1), TVariant("Alpha"), TVariant(0.125)});
        table.AddRow({TVariant(2), TVariant("Beta"), TVariant(0.1)});
        source.SetDataSet(&table);
        table.Open();
        table.FieldByName("Tarif").SetDisplayFormat("0.0000 DM");
        auto *layout = new QVBoxLayout(&window);
        for (QWidget *w : {static_cast<QWidget *>(firma), static_cast<QWidget *>(tarif),
                           static_cast<QWidget *>(elsewhere)})
            layout->addWidget(w);
        firma->SetDataSource(&source);
        firma->SetDataField("Firma");
        tarif->SetDataSource(&source);
        tarif->SetDataField("Tarif");
        activate(window);
        // Each test starts with the focus away from both edits, so they show display text until a
        // test focuses one.
        focus(*elsewhere);
    }
    void TearDown() override { FormatSettings = saved; }

    // Replaces the whole text as a person would: select all, then type.
    static void retype(QWidget *edit, const QString &text)
    {
        // Ctrl+A selects everything, so the typed text replaces the old value instead of being
        // inserted into it.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        controls::type(edit, text);
    }
};

// Focused, the edit shows the edit text without the 'DM' suffix. Closing the dataset clears the
// text and makes the edit read-only.
TEST_F(DBEditTest, ShowsTheDisplayTextUnfocusedAndTheEditTextWhileFocused)
{
    EXPECT_EQ(tarif->text(), QString::fromUtf8("0,1250 DM"));
    focus(*tarif);
    EXPECT_EQ(tarif->text(), QString::fromUtf8("0,125"));
    focus(*elsewhere);
    EXPECT_EQ(tarif->text(), QString::fromUtf8("0,1250 DM"));
    table.Next();
    EXPECT_EQ(tarif->text(), QString::fromUtf8("0,1000 DM"));
    EXPECT_EQ(firma->text(), QString::fromUtf8("Beta"));
    table.Close();
    EXPECT_EQ(firma->text(), QString());
    EXPECT_TRUE(firma->isReadOnly());
}

// The typed value stays in the control until the post, which writes it into the field before
// storing the record.
TEST_F(DBEditTest, TypingEditsTheRecordAndAPostWritesThePendingInput)
{
    focus(*tarif);
    retype(tarif, QString::fromUtf8("0,2"));
    EXPECT_EQ(table.State(), dsEdit);
    EXPECT_DOUBLE_EQ(table.FieldByName("Tarif").AsFloat(), 0.125); // still pending
    table.Post();
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_DOUBLE_EQ(table.Stored(0, "Tarif").ToFloat(), 0.2);
    EXPECT_EQ(tarif->text(), QString::fromUtf8("0,2")); // still focused: edit text
    EXPECT_TRUE(reported.messages.empty());
}

// Losing the focus hands the text to the field but leaves the dataset in dsEdit.
TEST_F(DBEditTest, LeavingTheControlWritesItsInputIntoTheField)
{
    focus(*firma);
    retype(firma, QString::fromUtf8("Gamma"));
    focus(*elsewhere);
    EXPECT_EQ(table.State(), dsEdit);
    EXPECT_EQ(table.FieldByName("Firma").AsString(), "Gamma");
    table.Next(); // the browse-mode check posts the change
    EXPECT_EQ(table.Stored(0, "Firma").ToString(), "Gamma");
}

// Firma has size 10, so 'Überlandwerke Süd' is cut to ten characters, each umlaut counting as one
// character. Tarif is a currency field without a size and keeps QLineEdit's default maximum of
// 32767.
TEST_F(DBEditTest, TakesAtMostTheFieldsSizeInCharacters)
{
    focus(*firma);
    retype(firma, QString::fromUtf8("Überlandwerke Süd"));
    EXPECT_EQ(firma->text(), QString::fromUtf8("Überlandwe"));
    table.Post();
    EXPECT_EQ(testsupport::u(table.Stored(0, "Firma").ToString()), "Überlandwe");
    EXPECT_EQ(tarif->maxLength(), 32767); // a number has no size
}

TEST_F(DBEditTest, EscPutsTheFieldsValueBack)
{
    focus(*firma);
    retype(firma, QString::fromUtf8("Falsch"));
    QTest::keyClick(firma, Qt::Key_Escape);
    EXPECT_EQ(firma->text(), QString::fromUtf8("Alpha"));
    focus(*elsewhere);
    table.Post();
    EXPECT_EQ(table.Stored(0, "Firma").ToString(), "Alpha");
}

// One way an edit can be refused. autoEdit is the data source's setting, beforeEdit runs as the
// dataset's BeforeEdit, and shown is the message expected from the handler.
struct RefusedEdit {
    const char *name;
    bool autoEdit;
    std::function<void(TDataSet &)> beforeEdit;
    std::vector<std::string> shown;
};

TEST_F(DBEditTest, ARefusedEditLeavesTextRecordAndStateAsTheyWere)
{
    const RefusedEdit cases[] = {
        {"AutoEdit off", false, nullptr, {}},
        {"silent abort", true, [](TDataSet &) { throw EAbort(); }, {}},
        {"error", true, [](TDataSet &) { throw EDatabaseError("gesperrt"); }, {"gesperrt"}},
    };
    // The same control and record are reused for each case; the focus move at the end of the loop
    // leaves the next case starting unfocused.
    for (const RefusedEdit &c : cases) {
        SCOPED_TRACE(c.name);
        reported.messages.clear();
        source.SetAutoEdit(c.autoEdit);
        table.BeforeEdit = c.beforeEdit;
        focus(*firma);
        QTest::keyClick(firma, Qt::Key_End);
        controls::type(firma, QString::fromUtf8("xy"));
        QTest::keyClick(firma, Qt::Key_Backspace);
        EXPECT_EQ(firma->text(), QString::fromUtf8("Alpha"));
        EXPECT_EQ(table.State(), dsBrowse);
        // Three keys reach the control ('x', 'y' and Backspace), and each tries to start an edit.
        // A raised error is therefore reported three times, while AutoEdit off and EAbort report
        // nothing.
        EXPECT_EQ(reported.messages, c.shown.empty() ? c.shown
                                                     : std::vector<std::string>(3, c.shown[0]));
        focus(*elsewhere);
        EXPECT_EQ(table.FieldByName("Firma").AsString(), "Alpha");
    }
    // Chosen explicitly, editing is open to typing with AutoEdit off too.
    table.BeforeEdit = nullptr;
    source.SetAutoEdit(false);
    // Edit puts the dataset into dsEdit directly, so the control accepts keys without AutoEdit.
    table.Edit();
    focus(*firma);
    retype(firma, QString::fromUtf8("Delta"));
    table.Post();
    EXPECT_EQ(table.Stored(0, "Firma").ToString(), "Delta");
}

// ReadOnlyTable makes Modifiable false, and the test closes and reopens around the change.
// Afterwards the edit refuses keys, so no edit starts.
TEST_F(DBEditTest, IsReadOnlyWhenTheFieldCannotBeChanged)
{
    EXPECT_FALSE(firma->isReadOnly());
    table.Close();
    table.ReadOnlyTable = true;
    table.Open();
    EXPECT_TRUE(firma->isReadOnly());
    focus(*firma);
    controls::type(firma, QString::fromUtf8("x"));
    EXPECT_EQ(firma->text(), QString::fromUtf8("Alpha"));
    EXPECT_EQ(table.State(), dsBrowse);
}

// 'teuer' is no float. Leaving the edit reports the conversion error once but keeps the text, and
// the post then raises EConvertError. The dataset stays in dsEdit until valid text is typed.
TEST_F(DBEditTest, ATextTheFieldRefusesStaysAndIsShownAgainAtThePost)
{
    focus(*tarif);
    retype(tarif, QString::fromUtf8("teuer"));
    focus(*elsewhere);
    EXPECT_EQ(reported.messages, std::vector<std::string>{"'teuer' ist kein gültiger Gleitkommawert"});
    EXPECT_EQ(tarif->text(), QString::fromUtf8("teuer")); // nothing typed is lost
    EXPECT_THROW(table.Post(), EConvertError);
    EXPECT_EQ(table.State(), dsEdit);
    focus(*tarif);
    retype(tarif, QString::fromUtf8("0,3"));
    table.Post();
    EXPECT_DOUBLE_EQ(table.Stored(0, "Tarif").ToFloat(), 0.3);
}

TEST_F(DBEditTest, ARequiredFieldLeftEmptyTakesTheFocusAtThePost)
{
    table.FieldByName("Firma").SetRequired(true);
    focus(*firma);
    // Ctrl+A then Delete leave the required field's text empty.
    QTest::keyClick(firma, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(firma, Qt::Key_Delete);
    focus(*elsewhere);
    EXPECT_THROW(table.Post(), EDatabaseError);
    // Lets a queued focus change take effect before the focus is checked.
    QApplication::processEvents();
    EXPECT_TRUE(firma->hasFocus());
}

} // namespace
