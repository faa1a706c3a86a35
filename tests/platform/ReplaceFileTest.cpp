// Putting a whole file in place: the new bytes exactly, over a file or where
// there was none; or, when a step fails (a write cut off part-way included),
// false with the old file as it was and nothing left beside it.
#include "platform/ReplaceFile.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

namespace {

using platform::ReplaceFile;
using testsupport::readFile;
using testsupport::snapshot;
using testsupport::TempDir;
using testsupport::writeFile;
using Folder = std::map<std::string, std::string>;
namespace fs = std::filesystem;

// The process's umask for the object's life.
class Umask {
public:
    explicit Umask(mode_t mask) : previous_(::umask(mask)) {}
    ~Umask() { ::umask(previous_); }
    Umask(const Umask &) = delete;
    Umask &operator=(const Umask &) = delete;

private:
    mode_t previous_;
};

mode_t modeOf(const std::string &file)
{
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
    return st.st_mode & 07777;
}

// Each flush the writes ask for, as it happens: what was flushed (the file or
// folder the descriptor is open on), whether a program started now would
// inherit the descriptor, and the folder as it stands at that moment.
struct TSync {
    std::string what;
    bool inherited;
    Folder folder;
};

class SyncWatch {
public:
    explicit SyncWatch(const TempDir &dir)
    {
        previous_ = platform::SetSyncFunction([this, &dir](int fd) {
            char path[4096] = {};
            const std::string link = "/proc/self/fd/" + std::to_string(fd);
            const ssize_t n = ::readlink(link.c_str(), path, sizeof path - 1);
            std::string what = n > 0 ? fs::relative(std::string(path, static_cast<size_t>(n)), dir.path()).string() : "?";
            Syncs.push_back({what, (::fcntl(fd, F_GETFD) & FD_CLOEXEC) == 0, snapshot(dir.path())});
            return ::fsync(fd);
        });
    }
    ~SyncWatch() { platform::SetSyncFunction(std::move(previous_)); }
    SyncWatch(const SyncWatch &) = delete;
    SyncWatch &operator=(const SyncWatch &) = delete;

    std::vector<TSync> Syncs;

private:
    platform::TSyncFunction previous_;
};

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

TEST(ReplaceFile, ANewFileTakesTheUmasksModeAnOldOneKeepsItsOwn)
{
    TempDir dir;
    const struct {
        const char *what;
        mode_t umask;
        int old; // the old file's mode, or -1 for none
        mode_t expected;
    } cases[] = {
        {"new, umask 022", 022, -1, 0644},
        {"new, umask 077", 077, -1, 0600},
        {"new, umask 027", 027, -1, 0640},
        {"old 0600, umask 022", 022, 0600, 0600},
        {"old 0640, umask 077", 077, 0640, 0640},
        {"old 0755, umask 022", 022, 0755, 0755},
        {"old 0444, umask 022", 022, 0444, 0444},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = dir.file("vexal.ini");
        fs::remove(file);
        if (c.old >= 0) {
            writeFile(file, "alt");
            ASSERT_EQ(::chmod(file.c_str(), static_cast<mode_t>(c.old)), 0);
        }
        const Umask mask(c.umask);
        ASSERT_TRUE(ReplaceFile(file, "neu"));
        EXPECT_EQ(modeOf(file), c.expected);
        EXPECT_EQ(readFile(file), "neu");
        if (c.old < 0) {
            fs::remove(file);
            ASSERT_TRUE(platform::CreateNewFile(file, "neu"));
            EXPECT_EQ(modeOf(file), c.expected) << "CreateNewFile";
        }
    }
}

TEST(ReplaceFile, ASymbolicLinkStaysAndItsTargetTakesTheBytes)
{
    TempDir dir;
    fs::create_directories(dir.path() / "echt");
    writeFile(dir.file("echt/vexal.ini"), "alt");
    ASSERT_EQ(::chmod(dir.file("echt/vexal.ini").c_str(), 0600), 0);
    // A relative link, a link to that link, an absolute one, and one whose
    // target is not there yet.
    fs::create_symlink("echt/vexal.ini", dir.path() / "vexal.ini");
    fs::create_symlink("vexal.ini", dir.path() / "zweiter.ini");
    fs::create_symlink(dir.path() / "echt" / "vexal.ini", dir.path() / "absolut.ini");
    fs::create_symlink("echt/neu.csv", dir.path() / "Ergebnis.csv");

    for (const char *link : {"vexal.ini", "zweiter.ini", "absolut.ini"}) {
        SCOPED_TRACE(link);
        ASSERT_TRUE(ReplaceFile(dir.file(link), std::string("über ") + link));
        EXPECT_TRUE(fs::is_symlink(dir.path() / link));
        EXPECT_EQ(readFile(dir.file("echt/vexal.ini")), std::string("über ") + link);
        EXPECT_EQ(modeOf(dir.file("echt/vexal.ini")), 0600u);
    }
    ASSERT_TRUE(ReplaceFile(dir.file("Ergebnis.csv"), "Tarif"));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "Ergebnis.csv"));
    EXPECT_EQ(fs::read_symlink(dir.path() / "Ergebnis.csv"), "echt/neu.csv");
    EXPECT_EQ(snapshot(dir.path() / "echt"), (Folder{{"neu.csv", "Tarif"}, {"vexal.ini", "über absolut.ini"}}))
        << "nothing left beside the targets";
}

TEST(CreateNewFile, NeverOverASymbolicLinkEvenOneToNothing)
{
    TempDir dir;
    fs::create_symlink("fehlt.mti", dir.path() / "takte.mti");
    EXPECT_FALSE(platform::CreateNewFile(dir.file("takte.mti"), "Takte"));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "takte.mti"));
    EXPECT_FALSE(fs::exists(dir.path() / "fehlt.mti"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// A power cut keeps what was flushed.  Flushed in this order, the file on
// disk is the old one or the new one whole: the new bytes under their
// temporary name first, then, after the rename, the folder that holds the
// new name.  Neither descriptor passes to a program started meanwhile.
TEST(ReplaceFile, FlushesTheBytesBeforeTheRenameAndTheFolderAfterIt)
{
    TempDir dir;
    writeFile(dir.file("vexal.ini"), "alt");
    SyncWatch watch(dir);
    ASSERT_TRUE(ReplaceFile(dir.file("vexal.ini"), "neu"));
    ASSERT_EQ(watch.Syncs.size(), 2u);
    const TSync &bytes = watch.Syncs[0];
    EXPECT_EQ(bytes.what.rfind("vexal.ini.", 0), 0u) << bytes.what << ": the temporary file";
    EXPECT_EQ(bytes.folder, (Folder{{"vexal.ini", "alt"}, {bytes.what, "neu"}}));
    EXPECT_FALSE(bytes.inherited);
    const TSync &folder = watch.Syncs[1];
    EXPECT_EQ(folder.what, ".") << "the folder";
    EXPECT_EQ(folder.folder, (Folder{{"vexal.ini", "neu"}}));
    EXPECT_FALSE(folder.inherited);
}

TEST(CreateNewFile, FlushesTheBytesBeforeTheNameAndTheFolderAfterIt)
{
    TempDir dir;
    SyncWatch watch(dir);
    ASSERT_TRUE(platform::CreateNewFile(dir.file("tarife.mti"), "Tarife"));
    ASSERT_EQ(watch.Syncs.size(), 2u);
    EXPECT_EQ(watch.Syncs[0].what.rfind("tarife.mti.", 0), 0u) << watch.Syncs[0].what;
    EXPECT_EQ(watch.Syncs[0].folder, (Folder{{watch.Syncs[0].what, "Tarife"}}));
    EXPECT_FALSE(watch.Syncs[0].inherited);
    EXPECT_EQ(watch.Syncs[1].what, ".");
    EXPECT_EQ(watch.Syncs[1].folder, (Folder{{"tarife.mti", "Tarife"}}));
    EXPECT_FALSE(watch.Syncs[1].inherited);
}

} // namespace
