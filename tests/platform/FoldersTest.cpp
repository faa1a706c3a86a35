// The two forms of the program's folders.  Each test builds a small world in
// a temporary folder: bin/ for the executable's folder, share/quorvel/ with
// the sample data as an installation puts it, and the user's folders config/
// and data/ (XDG_CONFIG_HOME, XDG_DATA_HOME) with nothing in them yet.
#include "platform/Folders.h"
#include "platform/Profile.h"
#include "platform/ReplaceFile.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/Permissions.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

namespace {

namespace fs = std::filesystem;
using platform::PrepareFolders;
using platform::ProgramFolders;
using platform::TProgramFolders;
using testsupport::PermissionsHold;
using testsupport::readFile;
using testsupport::writeFile;
using Lines = std::vector<std::string>;
// Every file and folder below a folder by its relative path (a folder's
// ending with "/" and standing for ""), with each file's content.
using Tree = std::map<std::string, std::string>;

Tree tree(const fs::path &folder)
{
    Tree all;
    for (const auto &entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        if (entry.is_directory())
            all[name + "/"] = "";
        else
            all[name] = readFile(entry.path().string());
    }
    return all;
}

// Sets an environment variable, or without a value removes it, for the
// object's life.
class Env {
public:
    Env(const char *name, const std::optional<std::string> &value) : name_(name)
    {
        if (const char *old = std::getenv(name))
            old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~Env()
    {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    Env(const Env &) = delete;
    Env &operator=(const Env &) = delete;

private:
    const char *name_;
    std::optional<std::string> old_;
};

const Tree kSamples = {
    {"vexal.ini", "[Tarifzone]\n0=City\n[Tag]\n0=WE\n1=WT\n[Anschluss]\nOrtsnetz=06251\n"},
    {"Liesdas.txt", "Quorvel liest man so.\n"},
    {"Data/Telefon.mti", "Firmen"},
    {"Data/tarife.mti", "Tarifzeilen"},
    {"Data/takte.mti", "Takte"},
    {"Data/vorwahlen.mti", "Vorwahlen"},
};

class Folders : public ::testing::Test {
protected:
    Folders()
    {
        platform::SetProgramNames();
        fs::create_directories(root_.path() / "bin");
        fs::create_directories(root_.path() / "elsewhere");
        writeFile(bin() + "quorvel", "program");
        for (const auto &[name, bytes] : kSamples) {
            fs::create_directories((fs::path(share()) / name).parent_path());
            writeFile(share() + name, bytes);
        }
    }

    std::string path(const std::string &relative) const { return (root_.path() / relative).string(); }
    std::string bin() const { return path("bin/"); }
    std::string share() const { return path("share/quorvel/"); }
    std::string config() const { return path("config/quorvel/"); }
    std::string data() const { return path("data/quorvel/"); }

    // A start: the folders decided and readied, from the folder "elsewhere"
    // (a launcher's current folder).  The current folder afterwards is kept
    // in Current.
    Lines start()
    {
        const testsupport::InFolder in(root_.path() / "elsewhere");
        const Lines problems = PrepareFolders(ProgramFolders(bin()));
        Current = fs::current_path().string() + "/";
        return problems;
    }

    // What a first start makes in the user's folders.
    Tree filledIn() const
    {
        return {{"config/", ""},
                {"config/quorvel/", ""},
                {"config/quorvel/vexal.ini", kSamples.at("vexal.ini")},
                {"data/", ""},
                {"data/quorvel/", ""},
                {"data/quorvel/Liesdas.txt", kSamples.at("Liesdas.txt")},
                {"data/quorvel/Data/", ""},
                {"data/quorvel/Data/Telefon.mti", "Firmen"},
                {"data/quorvel/Data/tarife.mti", "Tarifzeilen"},
                {"data/quorvel/Data/takte.mti", "Takte"},
                {"data/quorvel/Data/vorwahlen.mti", "Vorwahlen"}};
    }

    // The user's folders only: the world without bin/, share/ and elsewhere/.
    Tree userFiles() const
    {
        Tree all = tree(root_.path());
        std::erase_if(all, [](const auto &entry) {
            return entry.first.rfind("bin/", 0) == 0 || entry.first.rfind("share/", 0) == 0 ||
                   entry.first.rfind("elsewhere/", 0) == 0;
        });
        return all;
    }

    std::string Current;
    // Before the environment, which names folders in it.
    testsupport::TempDir root_;
    Env configHome_{"XDG_CONFIG_HOME", path("config")};
    Env dataHome_{"XDG_DATA_HOME", path("data")};
};

TEST_F(Folders, PortableWhenVexalIniLiesBesideTheExecutableInstalledOtherwise)
{
    const struct {
        const char *what;
        const char *beside; // a file put beside the executable, or none
        bool installed;
    } cases[] = {
        {"vexal.ini beside the executable", "vexal.ini", false},
        {"nothing beside it", nullptr, true},
        {"Form.ini alone beside it", "Form.ini", true},
        {"Liesdas.txt alone beside it", "Liesdas.txt", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.beside)
            writeFile(bin() + c.beside, "[Tarifzone]\n");
        const TProgramFolders folders = ProgramFolders(bin());
        EXPECT_EQ(folders.Installed, c.installed);
        if (c.installed) {
            EXPECT_EQ(folders.Settings, config());
            EXPECT_EQ(folders.Data, data());
            EXPECT_EQ(folders.ReadMe, data());
            EXPECT_EQ(folders.Samples, share());
        } else {
            EXPECT_EQ(folders.Settings, bin());
            EXPECT_EQ(folders.Data, "");
            EXPECT_EQ(folders.ReadMe, bin());
            EXPECT_EQ(folders.Samples, "");
        }
        if (c.beside)
            fs::remove(bin() + c.beside);
    }
    // Deciding looks and makes nothing.
    EXPECT_EQ(userFiles(), Tree{});
}

TEST_F(Folders, APortableStartMakesNothingAndStaysInItsFolder)
{
    writeFile(bin() + "vexal.ini", "[Tarifzone]\n0=Ort\n");
    const Tree before = tree(path(""));
    EXPECT_EQ(start(), Lines{});
    EXPECT_EQ(tree(path("")), before);
    EXPECT_EQ(Current, path("elsewhere") + "/");
}

TEST_F(Folders, TheFirstInstalledStartFillsInTheUsersFoldersAndWorksInTheDataFolder)
{
    EXPECT_EQ(start(), Lines{});
    EXPECT_EQ(userFiles(), filledIn());
    EXPECT_EQ(Current, data());
    // Nothing beside the executable, nothing in the folder it was started
    // from, the samples as they were.
    EXPECT_EQ(tree(bin()), (Tree{{"quorvel", "program"}}));
    EXPECT_EQ(tree(path("elsewhere")), Tree{});
    EXPECT_EQ(tree(share()), (Tree{{"Data/", ""},
                                   {"Data/Telefon.mti", "Firmen"},
                                   {"Data/tarife.mti", "Tarifzeilen"},
                                   {"Data/takte.mti", "Takte"},
                                   {"Data/vorwahlen.mti", "Vorwahlen"},
                                   {"Liesdas.txt", kSamples.at("Liesdas.txt")},
                                   {"vexal.ini", kSamples.at("vexal.ini")}}));
}

TEST_F(Folders, ALaterStartKeepsWhatThePersonChangedOrDeletedAndFillsInTheTablesTheProgramNeeds)
{
    ASSERT_EQ(start(), Lines{});
    writeFile(data() + "Data/tarife.mti", "meine Tarife");
    writeFile(config() + "vexal.ini", "[Tarifzone]\n0=Fern\n");
    writeFile(config() + "Form.ini", "[TFRVexal]\nVisible=0\n");
    // Without the optional files every company is billed per started
    // minute: deleted, they stay deleted.
    fs::remove(data() + "Data/takte.mti");
    fs::remove(data() + "Data/vorwahlen.mti");
    fs::remove(data() + "Data/Telefon.mti");
    fs::remove(data() + "Liesdas.txt");
    // A newer installation brings other samples.
    for (const auto &[name, bytes] : kSamples)
        writeFile(share() + name, "neu: " + bytes);

    EXPECT_EQ(start(), Lines{});
    Tree expected = filledIn();
    expected["data/quorvel/Data/tarife.mti"] = "meine Tarife";
    expected["config/quorvel/vexal.ini"] = "[Tarifzone]\n0=Fern\n";
    expected["config/quorvel/Form.ini"] = "[TFRVexal]\nVisible=0\n";
    expected.erase("data/quorvel/Data/takte.mti");
    expected.erase("data/quorvel/Data/vorwahlen.mti");
    expected["data/quorvel/Data/Telefon.mti"] = "neu: Firmen";
    expected["data/quorvel/Liesdas.txt"] = "neu: " + kSamples.at("Liesdas.txt");
    EXPECT_EQ(userFiles(), expected);
    EXPECT_EQ(Current, data());
}

TEST_F(Folders, ALaterStartMakesAMissingVexalIniWithoutTheSamplesAreaCode)
{
    ASSERT_EQ(start(), Lines{});
    ASSERT_EQ(platform::GetPrivateProfileString("Anschluss", "Ortsnetz", "keins", config() + "vexal.ini"), "06251")
        << "the first start brings the sample's area code";
    fs::remove(config() + "vexal.ini");

    EXPECT_EQ(start(), Lines{});
    const std::string ini = config() + "vexal.ini";
    EXPECT_EQ(platform::GetPrivateProfileString("Anschluss", "Ortsnetz", "keins", ini), "keins");
    EXPECT_EQ(platform::GetPrivateProfileKeys("Tarifzone", ini), Lines{"0"});
    EXPECT_EQ(platform::GetPrivateProfileString("Tarifzone", "0", "", ini), "City");
    EXPECT_EQ(platform::GetPrivateProfileString("Tag", "1", "", ini), "WT");
}

TEST_F(Folders, ADataFolderMadeNewGetsTheOptionalFilesAgain)
{
    // The person's settings stay; the data folder, deleted whole, comes
    // back as at the first start.
    ASSERT_EQ(start(), Lines{});
    writeFile(config() + "vexal.ini", "[Tarifzone]\n0=Fern\n");
    fs::remove_all(path("data/quorvel"));
    EXPECT_EQ(start(), Lines{});
    Tree expected = filledIn();
    expected["config/quorvel/vexal.ini"] = "[Tarifzone]\n0=Fern\n";
    EXPECT_EQ(userFiles(), expected);
}

TEST_F(Folders, TwoStartsAtTheSameMomentBothGoWell)
{
    // The second start runs while the first is writing its copy of
    // Telefon.mti: it makes the file first, and the first finds it made.
    Lines second;
    bool ran = false;
    const platform::TSyncFunction previous = platform::SetSyncFunction([&](int fd) {
        const fs::path file = fs::read_symlink("/proc/self/fd/" + std::to_string(fd));
        if (!ran && file.filename().string().rfind("Telefon.mti.", 0) == 0) {
            ran = true;
            const platform::TSyncFunction mine = platform::SetSyncFunction({});
            second = PrepareFolders(ProgramFolders(bin()));
            platform::SetSyncFunction(mine);
        }
        return ::fsync(fd);
    });
    const Lines first = start();
    platform::SetSyncFunction(previous);
    ASSERT_TRUE(ran);
    EXPECT_EQ(first, Lines{});
    EXPECT_EQ(second, Lines{});
    EXPECT_EQ(userFiles(), filledIn());
    EXPECT_EQ(Current, data());
}

TEST_F(Folders, RelativeXdgFoldersArePassedOverAndEveryFolderIsAbsolute)
{
    const struct {
        const char *what;
        std::optional<std::string> configHome, dataHome, home;
    } cases[] = {
        {"relative XDG folders", "config", "data", path("heim")},
        {"a relative home", std::nullopt, std::nullopt, "heim"},
        {"a relative home and relative XDG folders", "./config", "data/", "heim/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(path("heim"));
        const Env configHome("XDG_CONFIG_HOME", c.configHome), dataHome("XDG_DATA_HOME", c.dataHome),
            home("HOME", c.home);
        // Started from the root of the world, where "heim" is found.
        const testsupport::InFolder in(root_.path());
        const TProgramFolders folders = ProgramFolders(bin());
        EXPECT_EQ(folders.Settings, path("heim/.config/quorvel/"));
        EXPECT_EQ(folders.Data, path("heim/.local/share/quorvel/"));
        EXPECT_EQ(PrepareFolders(folders), Lines{});
        EXPECT_EQ(fs::current_path().string() + "/", path("heim/.local/share/quorvel/"));
        Tree expected;
        for (const auto &[name, bytes] : filledIn())
            if (name.rfind("config/quorvel/", 0) == 0)
                expected[".config/quorvel/" + name.substr(15)] = bytes;
            else if (name.rfind("data/quorvel/", 0) == 0)
                expected[".local/share/quorvel/" + name.substr(13)] = bytes;
        expected[".config/"] = expected[".local/"] = expected[".local/share/"] = "";
        expected[".config/quorvel/"] = expected[".local/share/quorvel/"] = "";
        EXPECT_EQ(tree(path("heim")), expected);
    }
    EXPECT_FALSE(fs::exists(path("config")));
    EXPECT_FALSE(fs::exists(path("data")));
}

TEST_F(Folders, AHomeFolderWhoseNameIsNotUtf8KeepsItsBytes)
{
    // "Heimé" written in Latin-1, as an older system named it.
    const std::string home = path("Heim\xE9");
    fs::create_directories(home);
    const Env configHome("XDG_CONFIG_HOME", std::nullopt), dataHome("XDG_DATA_HOME", std::nullopt),
        homeEnv("HOME", home);
    const TProgramFolders folders = ProgramFolders(bin());
    EXPECT_EQ(folders.Settings, home + "/.config/quorvel/");
    EXPECT_EQ(folders.Data, home + "/.local/share/quorvel/");
    EXPECT_EQ(start(), Lines{});
    EXPECT_EQ(Current, home + "/.local/share/quorvel/");
    // Only the one home folder, with the files in it.
    Tree names;
    for (const auto &entry : fs::directory_iterator(root_.path()))
        names[entry.path().filename().string()] = "";
    EXPECT_EQ(names, (Tree{{"Heim\xE9", ""}, {"bin", ""}, {"elsewhere", ""}, {"share", ""}}));
    EXPECT_EQ(readFile(home + "/.config/quorvel/vexal.ini"), kSamples.at("vexal.ini"));
    EXPECT_EQ(readFile(home + "/.local/share/quorvel/Data/tarife.mti"), "Tarifzeilen");
}

TEST_F(Folders, AReadOnlyDataFolderIsStillTheCurrentOne)
{
    ASSERT_EQ(start(), Lines{});
    const Tree before = userFiles();
    ASSERT_EQ(::chmod(data().c_str(), 0555), 0);
    ASSERT_EQ(::chmod((data() + "Data").c_str(), 0555), 0);
    Lines problems;
    {
        const PermissionsHold asAPerson;
        problems = start();
    }
    ::chmod(data().c_str(), 0755);
    ::chmod((data() + "Data").c_str(), 0755);
    // Said at start, and the person's tables are read there.
    EXPECT_EQ(problems, Lines{"Der Ordner „" + data() +
                              "“ für die Tabellen und Liesdas.txt kann nicht angelegt oder nicht beschrieben werden."});
    EXPECT_EQ(Current, data());
    EXPECT_EQ(userFiles(), before);
}

TEST_F(Folders, ASampleThatIsNotInstalledIsPassedOver)
{
    fs::remove(share() + "Data/takte.mti");
    fs::remove(share() + "Liesdas.txt");
    EXPECT_EQ(start(), Lines{});
    Tree expected = filledIn();
    expected.erase("data/quorvel/Data/takte.mti");
    expected.erase("data/quorvel/Liesdas.txt");
    EXPECT_EQ(userFiles(), expected);
}

TEST_F(Folders, AFolderThatCannotBeMadeIsNamedAndTheOthersAreStillFilledIn)
{
    // The tests run as root, who may write anywhere: a file where the folder
    // should be is what no one can get past.
    const struct {
        const char *what;
        const char *file; // the file in the folder's place
        const char *line; // the message, the root folder standing for %
        std::vector<const char *> missing; // of filledIn(), besides the folder's place
    } cases[] = {
        {"settings",
         "config/quorvel",
         "Der Ordner „%/config/quorvel/“ für die Einstellungen (vexal.ini, Form.ini) kann nicht angelegt oder "
         "nicht beschrieben werden.",
         {"config/quorvel/vexal.ini"}},
        {"the settings' parent",
         "config",
         "Der Ordner „%/config/quorvel/“ für die Einstellungen (vexal.ini, Form.ini) kann nicht angelegt oder "
         "nicht beschrieben werden.",
         {"config/quorvel/", "config/quorvel/vexal.ini"}},
        {"data",
         "data/quorvel",
         "Der Ordner „%/data/quorvel/“ für die Tabellen und Liesdas.txt kann nicht angelegt oder nicht "
         "beschrieben werden.",
         {"data/quorvel/Liesdas.txt", "data/quorvel/Data/", "data/quorvel/Data/Telefon.mti",
          "data/quorvel/Data/tarife.mti", "data/quorvel/Data/takte.mti", "data/quorvel/Data/vorwahlen.mti"}},
        {"the tables",
         "data/quorvel/Data",
         "Der Ordner „%/data/quorvel/Data/“ für die Tabellen kann nicht angelegt oder nicht beschrieben werden.",
         {"data/quorvel/Data/Telefon.mti", "data/quorvel/Data/tarife.mti", "data/quorvel/Data/takte.mti",
          "data/quorvel/Data/vorwahlen.mti"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(path("config"));
        fs::remove_all(path("data"));
        fs::create_directories(fs::path(path(c.file)).parent_path());
        writeFile(path(c.file), "kein Ordner");

        std::string line = c.line;
        line.replace(line.find('%'), 1, root_.path().string());
        EXPECT_EQ(start(), Lines{line});

        Tree expected = filledIn();
        for (const char *name : c.missing)
            expected.erase(name);
        expected[c.file] = "kein Ordner";
        expected.erase(std::string(c.file) + "/");
        Tree made = userFiles();
        // A data folder that was there before is no new one: vexal.ini comes
        // without the sample's area code.
        if (std::string(c.what) == "the tables") {
            EXPECT_EQ(platform::GetPrivateProfileString("Anschluss", "Ortsnetz", "keins", config() + "vexal.ini"),
                      "keins");
            made.erase("config/quorvel/vexal.ini");
            expected.erase("config/quorvel/vexal.ini");
        }
        EXPECT_EQ(made, expected);
        // Without its data folder the program stays where it was started.
        EXPECT_EQ(Current, std::string(c.what) == "data" ? path("elsewhere") + "/" : data());
    }
}

TEST_F(Folders, AFileIsMadeWholeOrNotAtAll)
{
    const std::string tariffs(10000, 't');
    writeFile(share() + "Data/tarife.mti", tariffs);
    {
        // The disk fills after 4096 bytes of a file.
        const testsupport::FileSizeLimit limit(4096);
        EXPECT_EQ(start(), Lines{"Die Datei „" + data() + "Data/tarife.mti“ kann nicht aus „" + share() +
                                 "Data/tarife.mti“ angelegt werden."});
    }
    Tree expected = filledIn();
    expected.erase("data/quorvel/Data/tarife.mti");
    EXPECT_EQ(userFiles(), expected) << "no half file, nothing left beside it";

    EXPECT_EQ(start(), Lines{});
    expected["data/quorvel/Data/tarife.mti"] = tariffs;
    EXPECT_EQ(userFiles(), expected);
}

} // namespace
