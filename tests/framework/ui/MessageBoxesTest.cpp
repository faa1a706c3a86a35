// The message boxes of the application object, shown as real QMessageBoxes
// offscreen: a timer looks at the box that is up and presses one of its
// buttons (or Esc), as a person would.
#include "framework/ui/MessageBoxes.h"

#include "framework/Application.h"
#include "framework/Exceptions.h"
#include "tests/support/Text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QTranslator>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using testsupport::u;
using testsupport::w;

// What a person saw in a box.
struct Seen {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons; // in the order they stand
    QString defaultButton;
    Qt::TextFormat format = Qt::AutoText;
};

class MessageBoxesTest : public ::testing::Test {
protected:
    int boxes = 0;
    Seen seen;

    void SetUp() override
    {
        InstallMessageBoxes();
        Application.SetTitle("Quorvel");
    }
    void TearDown() override
    {
        Application.SetMessageBoxHook({});
        Application.SetExceptionReporter({});
        Application.SetTitle({});
    }

    // Arranges for the next box to be answered with the button of that text,
    // or with Esc when the text is empty.
    void answerWith(const QString &buttonText)
    {
        QTimer::singleShot(0, [this, buttonText] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            ++boxes;
            seen.title = box->windowTitle();
            seen.text = box->text();
            seen.icon = box->icon();
            seen.format = box->textFormat();
            seen.buttons.clear();
            QList<QAbstractButton *> buttons = box->buttons();
            std::sort(buttons.begin(), buttons.end(), [](QAbstractButton *a, QAbstractButton *b) {
                return a->x() < b->x();
            });
            for (QAbstractButton *b : buttons)
                seen.buttons << b->text();
            seen.defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
            if (buttonText.isEmpty()) {
                QTest::keyClick(box, Qt::Key_Escape);
                return;
            }
            for (QAbstractButton *b : buttons) {
                if (b->text() == buttonText)
                    QTest::mouseClick(b, Qt::LeftButton);
            }
        });
    }
};

struct Answer {
    int flags;
    const char *press; // "" for Esc
    int answer;
    QStringList buttons;
};

TEST_F(MessageBoxesTest, ButtonsAndAnswersFollowTheFlags)
{
    const Answer cases[] = {
        {MB_OK, "OK", IDOK, {"OK"}},
        {MB_OK, "", IDOK, {"OK"}},
        {MB_OKCANCEL, "OK", IDOK, {"OK", "Abbrechen"}},
        {MB_OKCANCEL, "Abbrechen", IDCANCEL, {"OK", "Abbrechen"}},
        {MB_OKCANCEL, "", IDCANCEL, {"OK", "Abbrechen"}},
        {MB_YESNO, "Ja", IDYES, {"Ja", "Nein"}},
        {MB_YESNO, "Nein", IDNO, {"Ja", "Nein"}},
        {MB_YESNO, "", IDNO, {"Ja", "Nein"}},
    };
    for (const Answer &c : cases) {
        SCOPED_TRACE(std::to_string(c.flags) + " " + c.press);
        boxes = 0;
        answerWith(QString::fromUtf8(c.press));
        EXPECT_EQ(Application.MessageBox(w("Datensatz löschen?"), w("Bestätigung"), c.flags),
                  c.answer);
        ASSERT_EQ(boxes, 1);
        EXPECT_EQ(seen.buttons, c.buttons);
        EXPECT_EQ(seen.defaultButton, c.buttons.front());
        EXPECT_EQ(seen.title, QString::fromUtf8("Bestätigung"));
        EXPECT_EQ(seen.text, QString::fromUtf8("Datensatz löschen?"));
    }
}

TEST_F(MessageBoxesTest, TheIconFollowsTheFlagsAndTheCaptionDefaultsToTheTitle)
{
    const std::pair<int, QMessageBox::Icon> icons[] = {
        {0, QMessageBox::NoIcon},
        {MB_ICONERROR, QMessageBox::Critical},
        {MB_ICONQUESTION, QMessageBox::Question},
        {MB_ICONWARNING, QMessageBox::Warning},
        {MB_ICONINFORMATION, QMessageBox::Information},
    };
    for (const auto &[flag, icon] : icons) {
        answerWith(QStringLiteral("OK"));
        Application.MessageBox("Keine Editor <b>für</b> TXT Datei gefunden", {}, MB_OK | flag);
        EXPECT_EQ(seen.icon, icon) << flag;
        EXPECT_EQ(seen.title, QStringLiteral("Quorvel"));
        // A text is shown as it is, never read as markup.
        EXPECT_EQ(seen.format, Qt::PlainText);
    }
}

TEST_F(MessageBoxesTest, TheExceptionHandlerShowsTheErrorsTextAndEAbortNothing)
{
    answerWith(QStringLiteral("OK"));
    Application.HandleException(std::make_exception_ptr(EDatabaseError(w("Datensatz gesperrt für Änderungen"))));
    ASSERT_EQ(boxes, 1);
    EXPECT_EQ(seen.text, QString::fromUtf8("Datensatz gesperrt für Änderungen"));
    EXPECT_EQ(seen.title, QStringLiteral("Quorvel"));
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.buttons, QStringList{"OK"});

    // A box that came up would be answered and counted by the timer, which
    // runs in the loop below when none came.
    answerWith(QStringLiteral("OK"));
    Application.HandleException(std::make_exception_ptr(EAbort()));
    QApplication::processEvents();
    EXPECT_EQ(boxes, 1);
}

// Qt's own texts speak German once installed: a standard button and an
// edit's context menu, as a person meets them in the file dialog and the
// edits.
TEST(GermanQtTexts, StandardButtonsAndContextMenusSpeakGerman)
{
    EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Copy"), "&Copy") << "English before";
    QTranslator *translator = InstallGermanQtTexts();
    ASSERT_NE(translator, nullptr) << "Qt's German translations (qt6-translations-l10n) are installed";
    EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Copy"), "&Kopieren");
    QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), "Abbrechen");
    EXPECT_EQ(box.button(QDialogButtonBox::Save)->text(), "Speichern");
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

} // namespace
