// The modeless find dialog: its controls, its options as a person sets them,
// and "Weitersuchen".
#include "framework/ui/FindDialog.h"

#include "framework/Exceptions.h"
#include "tests/framework/ui/ControlsSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testsupport::u;

// A find dialog inside an activated window, whose OnFind records each find with its options and
// then closes the dialog.
class FindDialogTest : public ::testing::Test {
protected:
    QWidget window;
    TFindDialog *dialog = new TFindDialog(&window);
    // Whole word and match case appear as 0 or 1, for example "Tel|0|0".
    std::vector<std::string> found; // "text|whole word|match case" per find
    controls::Reported reported;

    void SetUp() override
    {
        dialog->OnFind = [this] {
            found.push_back(u(dialog->FindText()) + "|" + std::to_string(dialog->WholeWord()) + "|" +
                            std::to_string(dialog->MatchCase()));
            // Closing in the handler lets a test see that a find ended the dialog.
            dialog->CloseDialog();
        };
        controls::activate(window);
    }
};

TEST_F(FindDialogTest, OffersTextAndTwoOptionsWithoutADirection)
{
    dialog->Execute();
    EXPECT_FALSE(dialog->isModal());
    EXPECT_TRUE(dialog->isVisible());
    // Focus is checked only when the dialog is the active window, since the platform may not
    // activate it.
    EXPECT_TRUE(dialog->TextBox()->hasFocus() || !dialog->isActiveWindow());
    EXPECT_EQ(dialog->TextBox()->accessibleName(), QString::fromUtf8("Suchen nach:"));
    EXPECT_EQ(dialog->WholeWordBox()->text(), QString::fromUtf8("Nur ganzes Wort"));
    EXPECT_EQ(dialog->WholeWordBox()->accessibleName(), QString::fromUtf8("Nur ganzes Wort"));
    EXPECT_EQ(dialog->MatchCaseBox()->text(), QString::fromUtf8("Groß-/Kleinschreibung"));
    EXPECT_EQ(dialog->MatchCaseBox()->accessibleName(), QString::fromUtf8("Groß-/Kleinschreibung"));
    EXPECT_EQ(dialog->FindButton()->text(), QString::fromUtf8("Weitersuchen"));
    EXPECT_TRUE(dialog->FindButton()->isDefault());
    EXPECT_EQ(dialog->CancelButton()->text(), QString::fromUtf8("Abbrechen"));
    // The text box, two check boxes, two buttons, one label: nothing else.
    EXPECT_EQ(dialog->findChildren<QCheckBox *>().size(), 2);
    EXPECT_EQ(dialog->findChildren<QPushButton *>().size(), 2);
    const QList<QLabel *> labels = dialog->findChildren<QLabel *>();
    ASSERT_EQ(labels.size(), 1);
    // The only label is the text box's buddy, and it carries the same words as the box's
    // accessible name.
    EXPECT_EQ(labels.front()->buddy(), dialog->TextBox());
}

struct Options {
    bool wholeWord;
    bool matchCase;
    const char *expected;
};

TEST_F(FindDialogTest, WeitersuchenRunsTheFindWithTheOptionsAPersonChose)
{
    // All four combinations of the two options.
    const Options cases[] = {
        {false, false, "Müller|0|0"},
        {true, false, "Müller|1|0"},
        {false, true, "Müller|0|1"},
        {true, true, "Müller|1|1"},
    };
    // The options carry over from one Execute to the next, so each box is clicked only when its
    // state differs from the case.
    for (const Options &c : cases) {
        found.clear();
        dialog->Execute();
        // The text is cleared because it also carries over between cases.
        dialog->TextBox()->clear();
        controls::type(dialog->TextBox(), QString::fromUtf8("Müller"));
        if (dialog->WholeWord() != c.wholeWord)
            QTest::mouseClick(dialog->WholeWordBox(), Qt::LeftButton, {}, QPoint(4, 8));
        if (dialog->MatchCase() != c.matchCase)
            QTest::mouseClick(dialog->MatchCaseBox(), Qt::LeftButton, {}, QPoint(4, 8));
        QTest::mouseClick(dialog->FindButton(), Qt::LeftButton);
        EXPECT_EQ(found, std::vector<std::string>{c.expected});
        EXPECT_FALSE(dialog->isVisible()); // the handler closed it
    }
}

TEST_F(FindDialogTest, ReturnFindsAndNothingIsFoundWithoutAText)
{
    dialog->Execute();
    // With no text the find button is disabled, so the click that follows runs no find.
    EXPECT_FALSE(dialog->FindButton()->isEnabled());
    QTest::mouseClick(dialog->FindButton(), Qt::LeftButton);
    EXPECT_TRUE(found.empty());
    controls::type(dialog->TextBox(), QString::fromUtf8("Tel"));
    EXPECT_TRUE(dialog->FindButton()->isEnabled());
    // Return in the text box triggers the default find button.
    QTest::keyClick(dialog->TextBox(), Qt::Key_Return);
    EXPECT_EQ(found, std::vector<std::string>{"Tel|0|0"});
}

TEST_F(FindDialogTest, AbbrechenClosesWithoutFindingAndAFailingFindIsShown)
{
    // Setting the text before Execute fills the box, so the find button is enabled without typing.
    dialog->SetFindText(testsupport::w("Straße"));
    dialog->Execute();
    QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(found.empty());

    // A find that throws has its message shown; the dialog stays open and keeps its text.
    dialog->OnFind = [] { throw EDatabaseError("Tabelle geschlossen"); };
    dialog->Execute();
    QTest::mouseClick(dialog->FindButton(), Qt::LeftButton);
    EXPECT_EQ(reported.messages, std::vector<std::string>{"Tabelle geschlossen"});
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(u(dialog->FindText()), "Straße");
}

} // namespace
