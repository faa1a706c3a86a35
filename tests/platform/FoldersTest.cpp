// The two forms of the program's folders.  Each test builds a small world in
// a temporary folder: bin/ for the executable's folder, share/quorvel/ with
// the sample data as an installation puts it, and the user's folders config/
// and data/ (XDG_CONFIG_HOME, XDG_DATA_HOME) with nothing in them yet.
#include "platform/Folders.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

namespace {

namespace fs = std::filesystem;
using platform::PrepareFolders;
using platform::ProgramFolders;
using platform::TProgramFolders;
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

// Sets an environment variable for the object's life.
class Env {
public:
    Env(const char *name, const std::string &value) : name_(name)
    {
        if (const char *old = std::getenv(name))
            old_ = old;
        ::setenv(name, value.c_str(), 1);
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
    {"vexal.ini", "[Tarifzone]\n0=City\n[Tag]\n0=WE\n1=WT\n"},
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

TEST_F(Folders, ALaterStartKeepsWhatThePersonChangedAndFillsInWhatIsMissing)
{
    ASSERT_EQ(start(), Lines{});
    writeFile(data() + "Data/tarife.mti", "meine Tarife");
    writeFile(config() + "vexal.ini", "[Tarifzone]\n0=Fern\n");
    writeFile(config() + "Form.ini", "[TFRVexal]\nVisible=0\n");
    fs::remove(data() + "Data/takte.mti");
    fs::remove(data() + "Liesdas.txt");
    // A newer installation brings other samples.
    for (const auto &[name, bytes] : kSamples)
        writeFile(share() + name, "neu: " + bytes);

    EXPECT_EQ(start(), Lines{});
    Tree expected = filledIn();
    expected["data/quorvel/Data/tarife.mti"] = "meine Tarife";
    expected["config/quorvel/vexal.ini"] = "[Tarifzone]\n0=Fern\n";
    expected["config/quorvel/Form.ini"] = "[TFRVexal]\nVisible=0\n";
    expected["data/quorvel/Data/takte.mti"] = "neu: Takte";
    expected["data/quorvel/Liesdas.txt"] = "neu: " + kSamples.at("Liesdas.txt");
    EXPECT_EQ(userFiles(), expected);
    EXPECT_EQ(Current, data());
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
        EXPECT_EQ(userFiles(), expected);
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
