// The history combo box on a real (offscreen) window: the list loaded from
// the profile file, a new text added when the focus moves on, and the list
// written back when the box goes.
#include "framework/Application.h"
#include "framework/ui/QtText.h"
#include "tests/support/TempDir.h"
#include "tests/support/Text.h"
#include "widgets/HistComboBox.h"
#include "widgets/IniFile.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using testsupport::TempDir;
using testsupport::w;
using testsupport::writeFile;

// Reads the entries by index, so the check covers the list and its order but not the text in the
// edit field.
QStringList itemsOf(const QComboBox &box)
{
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items << box.itemText(i);
    return items;
}

class HistComboBoxTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The profile is written before Loaded so the box has two entries to read.
        writeFile(path, "[Tarifzone]\n0=City\n1=Fern\n");
        // The layout puts the box and the line edit into the window, which is why only raw
        // pointers are kept; a test that deletes box itself does so to make the box save its list.
        auto *layout = new QVBoxLayout(&window);
        box = new THistComboBox;
        other = new QLineEdit;
        layout->addWidget(box);
        layout->addWidget(other);
        box->SetMaxItem(20);
        box->SetIniFilename(w(path)); // absolute: stands for itself
        box->SetIniSection("Tarifzone");
        // Loaded is called only after the file and the section are set, because the list it reads
        // depends on both.
        box->Loaded();
        // The window has to be shown and exposed before focus changes and key clicks reach the
        // widgets.
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Types text into the box and moves on with Tab.
    void enter(const QString &text)
    {
        // The focus goes into the box first so the Tab really leaves it; the ASSERT stops the test
        // when the focus did not reach the line edit, because the adding happens on leaving.
        box->setFocus(Qt::OtherFocusReason);
        box->setEditText(text);
        QTest::keyClick(box, Qt::Key_Tab);
        ASSERT_TRUE(other->hasFocus());
    }

    TempDir dir;
    std::string path = dir.file("vexal.ini");
    QWidget window;
    THistComboBox *box = nullptr;
    QLineEdit *other = nullptr;
};

TEST_F(HistComboBoxTest, LoadsItsListWithNothingChosen)
{
    EXPECT_EQ(itemsOf(*box), (QStringList{"City", "Fern"}));
    EXPECT_EQ(box->currentIndex(), -1);
}

TEST_F(HistComboBoxTest, APickOnlyBoxAddsNothingWhenLeft)
{
    // Without setEditable the box only picks: choosing Fern and tabbing away leaves both the list
    // and the choice as they were.
    box->setCurrentIndex(1);
    box->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_EQ(itemsOf(*box), (QStringList{"City", "Fern"}));
    EXPECT_EQ(box->currentText(), "Fern");
}

TEST_F(HistComboBoxTest, AnEditableBoxPutsANewTextFirstWhenLeftAndWritesTheListWhenDestroyed)
{
    box->setEditable(true);
    enter(QString::fromUtf8("Übersee"));
    EXPECT_EQ(itemsOf(*box), (QStringList{QString::fromUtf8("Übersee"), "City", "Fern"}));
    EXPECT_EQ(box->currentText(), QString::fromUtf8("Übersee")) << "the typed text stays";
    // "CITY" equals "City" with letter case ignored, so the count stays 3.
    enter("CITY");
    EXPECT_EQ(box->count(), 3) << "other letter case adds nothing";

    // Deleting the box writes its list: the newest text lands under key 0, and Fern under key 2
    // shows the order Übersee, City, Fern.
    delete box;
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("Tarifzone", "0", ""), w("Übersee"));
    EXPECT_EQ(ini.ReadString("Tarifzone", "2", ""), "Fern");
}

TEST_F(HistComboBoxTest, ASaveThatFailsIsShownAndDoesNotEscapeTheDestructor)
{
    std::vector<std::string> shown;
    // The reporter collects messages into the local vector and is reset to empty right after the
    // delete, so the capture does not outlive this test.
    Application.SetExceptionReporter([&](const std::string &message) { shown.push_back(message); });
    // The directory "fehlt" does not exist, so the save on destruction fails; the delete must
    // return normally with exactly one message reported.
    box->SetIniFilename(w(dir.file("fehlt/vexal.ini")));
    delete box;
    Application.SetExceptionReporter({});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], w("nach " + dir.file("fehlt/vexal.ini") + " kann nicht geschrieben werden"));
}

// Without SetIniSection the box loads nothing although the file has a Tag section, and when it
// goes out of scope the file stays byte for byte the same.
TEST(HistComboBox, WithoutASectionNothingIsReadOrWritten)
{
    TempDir dir;
    const std::string path = dir.file("vexal.ini");
    writeFile(path, "[Tag]\n0=WE\n");
    {
        THistComboBox box;
        box.SetIniFilename(w(path));
        box.Loaded();
        EXPECT_EQ(box.count(), 0);
        box.setEditable(true);
        box.addItem("neu");
    }
    EXPECT_EQ(testsupport::readFile(path), "[Tag]\n0=WE\n");
}

} // namespace
