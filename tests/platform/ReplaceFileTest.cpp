// Putting a whole file in place: the new bytes exactly, over a file or where
// there was none; or, when a step fails (a write cut off part-way included),
// false with the old file as it was and nothing left beside it.
#include "platform/ReplaceFile.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using platform::ReplaceFile;
using testsupport::readFile;
using testsupport::snapshot;
using testsupport::TempDir;
using testsupport::writeFile;
using Folder = std::map<std::string, std::string>;

TEST(ReplaceFile, PutsTheNewBytesInPlaceOfTheOldOnesOrWhereThereWereNone)
{
    TempDir dir;
    const std::string file = dir.file("Ergebnis.csv");
    // Longer, then shorter than what stands there: nothing of the old file
    // shows through.
    const struct {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"a new file", "Tarif,NVW\r\n0,08,01022\r\n"},
        {"longer", std::string(70000, 'x') + "Ende"},
        {"shorter", "kurz"},
        {"no bytes", ""},
        {"bytes of every value", [] {
             std::string all;
             for (int i = 0; i < 256; ++i)
                 all += static_cast<char>(i);
             return all;
         }()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(ReplaceFile(file, c.bytes));
        EXPECT_EQ(snapshot(dir.path()), (Folder{{"Ergebnis.csv", c.bytes}}));
    }
}

TEST(ReplaceFile, AWriteCutOffPartWayLeavesTheOldFile)
{
    TempDir dir;
    const std::string file = dir.file("vexal.ini");
    const std::string old = "[Tarifzone]\n0=City\n";
    writeFile(file, old);
    {
        const testsupport::FileSizeLimit limit(4096);
        // Up to the limit the bytes fit; one more and the write stops after
        // the first 4096 of them.
        EXPECT_FALSE(ReplaceFile(file, std::string(4097, 'n')));
        EXPECT_EQ(snapshot(dir.path()), (Folder{{"vexal.ini", old}})) << "old, and no temporary file left";
        EXPECT_FALSE(ReplaceFile(file, std::string(100000, 'n')));
        EXPECT_EQ(snapshot(dir.path()), (Folder{{"vexal.ini", old}}));
        EXPECT_TRUE(ReplaceFile(file, std::string(4096, 'n'))) << "what fits is written";
    }
    EXPECT_EQ(readFile(file), std::string(4096, 'n'));
    // The limit is gone with its object.
    EXPECT_TRUE(ReplaceFile(file, std::string(100000, 'm')));
    EXPECT_EQ(readFile(file), std::string(100000, 'm'));
}

TEST(ReplaceFile, AFileThatCannotTakeThePlaceLeavesEverythingAsItWas)
{
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "Ordner.csv");
    writeFile(dir.file("Ordner.csv/drin"), "bleibt");
    writeFile(dir.file("Datei"), "kein Ordner");
    const Folder before = snapshot(dir.path());
    // The folder to write in is missing, is a file, or the file's place
    // holds a folder.
    for (const char *name : {"fehlt/x.csv", "Datei/x.csv", "Ordner.csv"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ReplaceFile(dir.file(name), "neu"));
        EXPECT_EQ(snapshot(dir.path()), before);
    }
    EXPECT_EQ(readFile(dir.file("Ordner.csv/drin")), "bleibt");
}

TEST(CreateNewFile, PutsAWholeFileWhereThereIsNoneAndNeverOverAnything)
{
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "Ordner");
    writeFile(dir.file("Ordner/drin"), "bleibt");
    writeFile(dir.file("vexal.ini"), "meine Zonen");
    ASSERT_TRUE(platform::CreateNewFile(dir.file("Liesdas.txt"), "neu"));
    const Folder made = {{"Liesdas.txt", "neu"}, {"Ordner", ""}, {"vexal.ini", "meine Zonen"}};
    // A file, a folder, a file made a moment ago: each stays as it was, and
    // nothing is left beside it; nor where the folder is missing.
    for (const char *name : {"vexal.ini", "Ordner", "Liesdas.txt", "fehlt/x.mti"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(platform::CreateNewFile(dir.file(name), "anders"));
        EXPECT_EQ(snapshot(dir.path()), made);
    }
    EXPECT_EQ(readFile(dir.file("Ordner/drin")), "bleibt");
}

TEST(CreateNewFile, AWriteCutOffPartWayLeavesNothing)
{
    TempDir dir;
    {
        const testsupport::FileSizeLimit limit(4096);
        EXPECT_FALSE(platform::CreateNewFile(dir.file("tarife.mti"), std::string(4097, 't')));
    }
    EXPECT_EQ(snapshot(dir.path()), Folder{});
}

} // namespace
