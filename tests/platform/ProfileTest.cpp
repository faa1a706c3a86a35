// The profile (INI) functions: the reading rules the settings files rely on,
// and writes that replace the file whole or leave it as it was.
#include "platform/Profile.h"
#include "tests/support/TempDir.h"
#include "tests/support/Text.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace {

using platform::GetPrivateProfileKeys;
using platform::Profile;
using platform::GetPrivateProfileString;
using platform::WritePrivateProfileString;
using testsupport::readFile;
using testsupport::snapshot;
using testsupport::TempDir;
using testsupport::w;
using testsupport::writeFile;
using Keys = std::vector<std::string>;

// Blanks around a key and its value, blanks inside a section's brackets, a key given twice in Tag
// and a section with no keys, so each reading rule below meets its case.
const char *kFile = "[Tarifzone]\n"
                    "  1 =  Fern  \n"
                    "0=City\n"
                    "[ Tag ]\n"
                    "0=WE\n"
                    "1=WT\n"
                    "0=doppelt\n"
                    "[Leer]\n";

// Section and key names match in any letter case once the file's blanks are dropped, but the names
// asked for are not trimmed, so " 1 " finds nothing. For the key 0 given twice in Tag, the first
// value, WE, is read. A missing key, section or file gives the default.
TEST(Profile, ReadsNamesInAnyLetterCaseAndValuesWithoutSurroundingBlanks)
{
    TempDir dir;
    const std::string file = dir.file("vexal.ini");
    writeFile(file, kFile);
    struct Case {
        const char *section, *key, *expected;
    } cases[] = {
        {"Tarifzone", "1", "Fern"}, {"TARIFZONE", "0", "City"}, {"tarifzone", " 1 ", "-"}, // names as given
        {"Tag", "0", "WE"},         {"Tag", "2", "-"},          {"Leer", "0", "-"},
        {"Fehlt", "0", "-"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(GetPrivateProfileString(c.section, c.key, "-", file), c.expected);
    }
    EXPECT_EQ(GetPrivateProfileKeys("tarifzone", file), (Keys{"1", "0"})) << "file order";
    EXPECT_EQ(GetPrivateProfileKeys("Tag", file), (Keys{"0", "1"})) << "a key given twice counts once";
    EXPECT_EQ(GetPrivateProfileKeys("Leer", file), Keys{});
    EXPECT_EQ(GetPrivateProfileString("Fehlt", "0", "-", dir.file("nicht.ini")), "-");
    EXPECT_EQ(GetPrivateProfileKeys("Tag", dir.file("nicht.ini")), Keys{});
}

// The same text stored as UTF-8 and as single-byte Windows-1252 reads back as the same UTF-8
// string. A value of 3000 characters is cut to its first 2047.
TEST(Profile, ReadsUtf8AndOlderWindows1252FilesAndCutsLongValues)
{
    TempDir dir;
    writeFile(dir.file("utf8.ini"), "[Z]\n0=\xC3\x84rger\n");
    writeFile(dir.file("ansi.ini"), "[Z]\n0=\xC4rger\n");
    writeFile(dir.file("long.ini"), "[Z]\n0=" + std::string(3000, 'x') + "\n");
    EXPECT_EQ(GetPrivateProfileString("Z", "0", "", dir.file("utf8.ini")), w("Ärger"));
    EXPECT_EQ(GetPrivateProfileString("Z", "0", "", dir.file("ansi.ini")), w("Ärger"));
    EXPECT_EQ(GetPrivateProfileString("Z", "0", "", dir.file("long.ini")), std::string(2047, 'x'));
}

TEST(Profile, WritesReplaceAValueInPlaceAndKeepEverythingElse)
{
    TempDir dir;
    const std::string file = dir.file("vexal.ini");
    writeFile(file, "; Zonen\n[Tarifzone]\n0=City\n1=Fern\n[Tag]\n0=WE\n");
    // The names in a write need not match the file's letter case: TARIFZONE changes the value
    // under [Tarifzone] where it stands. A section not yet in the file is added.
    ASSERT_TRUE(WritePrivateProfileString("TARIFZONE", std::string("0"), w("Übersee"), file));
    ASSERT_TRUE(WritePrivateProfileString("Neu", std::string("a"), std::string("b"), file));
    const std::string written = readFile(file);
    EXPECT_EQ(written.rfind("; Zonen\n", 0), 0u) << written;
    EXPECT_NE(written.find("\n0=\xC3\x9C" "bersee\n1=Fern\n"), std::string::npos) << "UTF-8, in place: " << written;
    EXPECT_EQ(GetPrivateProfileKeys("Tarifzone", file), (Keys{"0", "1"}));
    EXPECT_EQ(GetPrivateProfileString("Tag", "0", "", file), "WE");
    // A missing value removes the key. A missing key as well removes every key of the section, as
    // the Keys check on Tag below shows.
    ASSERT_TRUE(WritePrivateProfileString("Tarifzone", std::string("0"), std::nullopt, file));
    ASSERT_TRUE(WritePrivateProfileString("tag", std::nullopt, std::nullopt, file));
    EXPECT_EQ(GetPrivateProfileKeys("Tarifzone", file), Keys{"1"});
    EXPECT_EQ(GetPrivateProfileKeys("Tag", file), Keys{});
    EXPECT_EQ(GetPrivateProfileString("Neu", "a", "", file), "b");
    EXPECT_EQ(snapshot(dir.path()).size(), 1u) << "a temporary file was left behind";
}

// A write that fails returns false and leaves no file behind, neither at the target nor as a
// temporary one beside it.
TEST(Profile, AWriteThatCannotBeDoneChangesNothing)
{
    TempDir dir;
    // The folder to write in is missing.
    EXPECT_FALSE(WritePrivateProfileString("S", std::string("k"), std::string("v"), dir.file("fehlt/x.ini")));
    // The file's place holds a folder: it can be neither read nor replaced.
    std::filesystem::create_directory(dir.file("ordner.ini"));
    EXPECT_FALSE(WritePrivateProfileString("S", std::string("k"), std::string("v"), dir.file("ordner.ini")));
    // Removing what is not there succeeds and makes no file.
    EXPECT_TRUE(WritePrivateProfileString("S", std::string("k"), std::nullopt, dir.file("leer.ini")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("leer.ini")));
    std::vector<std::string> left;
    for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"ordner.ini"}) << "a temporary file was left behind";
}

// The inode a path names: a replaced file gets a new one.
ino_t inodeOf(const std::string &path)
{
    // If stat fails, the expectation fails and the zeroed struct gives inode 0.
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_ino;
}

// Profile gathers Set calls in memory: Get and Keys see them at once, but the file sees them only
// after Save. A Profile dropped without Save writes nothing.
TEST(Profile, ChangesMadeTogetherReachTheFileOnlyWhenSavedAndAllAtOnce)
{
    TempDir dir;
    const std::string file = dir.file("Form.ini");
    const std::string before = "[TFRVexal]\nVisible=1\n[TFRVexalDBGrTarife]\nDBGrTarife.Tag=4,40\n";
    writeFile(file, before);
    {
        Profile pass(file);
        ASSERT_TRUE(pass.Set("TFRVexal", std::string("Visible"), std::string("0")));
        // Removing the section and then setting one key in it leaves only that key.
        ASSERT_TRUE(pass.Set("TFRVexalDBGrTarife", std::nullopt, std::nullopt));
        ASSERT_TRUE(pass.Set("TFRVexalDBGrTarife", std::string("DBGrTarife.Tag"), std::string("0,40")));
        // The pass reads its own changes; the file has none of them yet.
        EXPECT_EQ(pass.Get("TFRVexal", "visible", "-"), "0");
        EXPECT_EQ(pass.Keys("TFRVexalDBGrTarife"), Keys{"DBGrTarife.Tag"});
        EXPECT_EQ(readFile(file), before);
        // Dropped unsaved: the file stays as it was.
    }
    EXPECT_EQ(readFile(file), before);

    Profile pass(file);
    ASSERT_TRUE(pass.Set("TFRVexal", std::string("Visible"), std::string("0")));
    ASSERT_TRUE(pass.Set("TFRVexalDBGrTarife", std::string("DBGrTarife.Tag"), std::string("0,40")));
    // Saved with these two changes, the file must equal one written through two separate
    // WritePrivateProfileString calls from the same start.
    ASSERT_TRUE(pass.Save());
    // The same as the two changes written one by one.
    const std::string oneByOne = dir.file("einzeln.ini");
    writeFile(oneByOne, before);
    ASSERT_TRUE(WritePrivateProfileString("TFRVexal", std::string("Visible"), std::string("0"), oneByOne));
    ASSERT_TRUE(
        WritePrivateProfileString("TFRVexalDBGrTarife", std::string("DBGrTarife.Tag"), std::string("0,40"), oneByOne));
    EXPECT_EQ(readFile(file), readFile(oneByOne));
    EXPECT_EQ(GetPrivateProfileString("TFRVexalDBGrTarife", "DBGrTarife.Tag", "", file), "0,40");
    // Two files are expected here: Form.ini and einzeln.ini.
    EXPECT_EQ(snapshot(dir.path()).size(), 2u) << "a temporary file was left behind";
}

// The inode shows whether the file was replaced. A write that changes nothing must leave the file
// as it is, while a real change puts a new file in its place.
TEST(Profile, AWriteOfWhatTheFileHoldsLeavesTheFileAlone)
{
    TempDir dir;
    const std::string file = dir.file("vexal.ini");
    writeFile(file, "[Tag]\n0=WE\n1=WT\n");
    const ino_t inode = inodeOf(file);
    EXPECT_TRUE(WritePrivateProfileString("Tag", std::string("1"), std::string("WT"), file));
    EXPECT_EQ(inodeOf(file), inode) << "the file was replaced by the same bytes";
    EXPECT_TRUE(WritePrivateProfileString("Tag", std::string("1"), std::string("Werktag"), file));
    EXPECT_NE(inodeOf(file), inode);
    EXPECT_EQ(readFile(file), "[Tag]\n0=WE\n1=Werktag\n");
}

} // namespace
