// The info dialog: the three version lines read from a program file, the
// logo, and what is shown when the file has no version information or the
// program no logo.
#include "app/DlgInfo.h"

#include "framework/Exceptions.h"
#include "platform/VersionInfo.h"
#include "tests/support/TempDir.h"
#include "tests/support/Text.h"

#include <QCoreApplication>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

// The program's resources, taken away and given back (Qt's macros must stand
// outside any namespace).
static void dropResources() { Q_CLEANUP_RESOURCE(resources); }
// Puts back the resources that dropResources took away; a test that drops them must call this
// afterwards, or later dialogs in the same run find no logo.
static void restoreResources() { Q_INIT_RESOURCE(resources); }

namespace {

using testsupport::u;

// This test program links the program's version information and logo.
std::string thisProgram() { return QCoreApplication::applicationFilePath().toStdString(); }

// The expected texts are those of the version table linked into this test program, since
// thisProgram names the running executable.
TEST(ReadVersionString, ReadsTheKeysOfTheProgramsTable)
{
    EXPECT_EQ(ReadVersionString(thisProgram(), "CompanyName"), "Quorvel-Werkstatt");
    EXPECT_EQ(ReadVersionString(thisProgram(), "InternalName"), "Quorvel");
    EXPECT_EQ(ReadVersionString(thisProgram(), "FileVersion"), "1.3");
    EXPECT_EQ(u(ReadVersionString(thisProgram(), "LegalCopyRight")),
              "© 2026 Quorvel-Werkstatt");
    EXPECT_EQ(ReadVersionString(thisProgram(), "legalcopyright"), ReadVersionString(thisProgram(), "LegalCopyRight"))
        << "keys are compared without regard to letter case";
    // A key the table lacks gives an empty string, not an error.
    EXPECT_EQ(ReadVersionString(thisProgram(), "ProductName"), "") << "a key the table lacks";
}

TEST(ReadVersionString, AFileWithoutVersionInformationGivesEmptyTexts)
{
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("text.txt"), "CompanyName");
    // A program without a version table, a file holding only a key's name and a path that does not
    // exist must each give an empty string rather than throw.
    for (const std::string &file : {std::string("/bin/sh"), dir.file("text.txt"), dir.file("missing")})
        EXPECT_EQ(ReadVersionString(file, "CompanyName"), "") << file;
}

TEST(VerQueryValue, FindsOnlyTheNamedTable)
{
    static const char raw[] = "040704E4\0CompanyName\0Deutsch\0\0"
                              "040904E4\0CompanyName\0English\0\0";
    // sizeof counts the literal's closing terminator, so one less keeps every embedded terminator
    // but that last one; building from a plain char pointer would stop at the first.
    const std::string info(raw, sizeof raw - 1);
    EXPECT_EQ(platform::VerQueryValue(info, "\\StringFileInfo\\040904E4\\CompanyName"), "English");
    // Lowercase table name and key still find the table, so both are compared without regard to
    // letter case.
    EXPECT_EQ(platform::VerQueryValue(info, "\\StringFileInfo\\040704e4\\companyname"), "Deutsch");
    // A table the block lacks gives nullopt, which differs from an empty value.
    EXPECT_EQ(platform::VerQueryValue(info, "\\StringFileInfo\\041004E4\\CompanyName"), std::nullopt);
    EXPECT_EQ(platform::VerQueryValue(info, "\\VarFileInfo\\Translation"), std::nullopt);
    // Twenty characters end the block right after the key's name, so the key has no value.
    EXPECT_EQ(platform::VerQueryValue(std::string("040904E4\0CompanyName", 20), "\\StringFileInfo\\040904E4\\CompanyName"),
              std::nullopt)
        << "a key without its value";
}

TEST(DlgInfo, ShowsTheVersionLinesAndTheLogo)
{
    TDlgInfo dialog(nullptr, thisProgram());
    EXPECT_EQ(dialog.windowTitle(), "Info");
    EXPECT_EQ(dialog.size(), QSize(436, 264));
    EXPECT_EQ(dialog.lbInfoZ1->text(), "Quorvel-Werkstatt");
    EXPECT_EQ(dialog.lbInfoZ2->text(), "Quorvel 1.3");
    EXPECT_EQ(dialog.lbInfoZ3->text(), QString::fromUtf8("© 2026 Quorvel-Werkstatt"));
    ASSERT_FALSE(dialog.ImInfo->pixmap().isNull());
    EXPECT_EQ(dialog.ImInfo->size(), QSize(106, 152));
    EXPECT_EQ(QImage(":/LOGO").format(), QImage::Format_Indexed8) << "8 bits per pixel";
    EXPECT_TRUE(dialog.OKBtn->isDefault());
}

TEST(DlgInfo, AProgramWithoutVersionInformationShowsThreeEmptyLines)
{
    TDlgInfo dialog(nullptr, "/bin/sh");
    EXPECT_EQ(dialog.lbInfoZ1->text(), "");
    // The second line joins two values with a space, so with both empty it is one space while the
    // others stay empty.
    EXPECT_EQ(dialog.lbInfoZ2->text(), " ");
    EXPECT_EQ(dialog.lbInfoZ3->text(), "");
    // The logo comes from the program's own resources, not from the file being read, so it is
    // shown even here.
    EXPECT_FALSE(dialog.ImInfo->pixmap().isNull());
}

TEST(DlgInfo, EnterPressesOKAndClosesTheDialog)
{
    TDlgInfo dialog(nullptr, thisProgram());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Return reaches the default OK button, which accepts the dialog and hides it.
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(DlgInfo, WithoutTheLogoTheDialogIsNotMade)
{
    dropResources();
    std::string message;
    try {
        // Declared inside try so the resource error from the constructor is caught; without that
        // error, message stays empty and the last check fails.
        TDlgInfo dialog(nullptr, thisProgram());
    } catch (const EResNotFound &e) {
        message = e.Message();
    }
    restoreResources();
    EXPECT_EQ(message, "Ressource LOGO nicht gefunden");
}

} // namespace
