// The shipped sample data: the tables built from data/ the way the run
// script builds them, then checked for what the program relies on.
#include "text/Cp1252.h"
#include "tests/mti/RunMti.h"
#include "tests/support/TempDir.h"
#include "tools/mti/Csv.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>

namespace {

using mtitest::runOk;

// The data/ directory under the source path from the build, ending in a slash so file names can be
// appended.
const std::string kData = std::string(QUORVEL_SOURCE_DIR) + "/data/";

// Header names in column order, and for each record a map from header name to text; .at() on a
// field that a record lacks throws.
struct Rows {
    std::vector<std::string> header;
    std::vector<std::map<std::string, std::string>> rows; // field name -> text
};

Rows parseCsv(const std::string &text)
{
    mti::CsvReader reader(text);
    mti::CsvRecord record;
    Rows result;
    // The first record is the header; empty text yields empty Rows.
    if (!reader.next(record))
        return result;
    for (const auto &value : record.values)
        result.header.push_back(value.text);
    while (reader.next(record)) {
        std::map<std::string, std::string> row;
        // Values past the header's width are dropped, and a short record simply lacks the
        // remaining keys.
        for (size_t i = 0; i < record.values.size() && i < result.header.size(); ++i)
            row[result.header[i]] = record.values[i].text;
        result.rows.push_back(row);
    }
    return result;
}

// section -> key -> value, in the simple form the sample file uses.
std::map<std::string, std::map<std::string, std::string>> parseIni(const std::string &text)
{
    std::map<std::string, std::map<std::string, std::string>> ini;
    std::istringstream lines(text);
    std::string line, section;
    while (std::getline(lines, line)) {
        // Strips the CR of CR LF line endings so keys and values carry no trailing '\r'.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A section header needs at least one character between the brackets; key lines before any
        // header go into the section named "", and a repeated key keeps its last value.
        if (line.size() > 2 && line.front() == '[' && line.back() == ']')
            section = line.substr(1, line.size() - 2);
        else if (auto eq = line.find('='); eq != std::string::npos)
            ini[section][line.substr(0, eq)] = line.substr(eq + 1);
    }
    return ini;
}

// "hh:mm:ss" as seconds; -1 for any other form (a date part, say).
int secondsOf(const std::string &text)
{
    // regex_match must cover the whole text, so a value with a date part gives -1. Example:
    // "07:30:00" gives 7*3600 + 30*60 = 27000.
    static const std::regex form("([0-9]{2}):([0-9]{2}):([0-9]{2})");
    std::smatch m;
    if (!std::regex_match(text, m, form))
        return -1;
    return std::stoi(m[1]) * 3600 + std::stoi(m[2]) * 60 + std::stoi(m[3]);
}

// The four tables are built once for the whole suite and shared by every TEST_F through the static
// members; TearDownTestSuite deletes the temporary directory.
class SampleData : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = std::make_unique<testsupport::TempDir>();
        // build writes its tables under Data/ in the temporary directory, so that subdirectory is
        // made first.
        std::filesystem::create_directory(dir->path() / "Data");
        companyFile = build("Telefon");
        tariffFile = build("tarife");
        billingFile = build("takte");
        prefixFile = build("vorwahlen");
        // Companies and tariffs are read back through mti export, so the tests check what the
        // tables hold after import.
        companies = parseCsv(runOk(*dir, {"export", companyFile}));
        tariffs = parseCsv(runOk(*dir, {"export", tariffFile}));
        ini = parseIni(testsupport::readFile(kData + "vexal.ini"));
    }
    static void TearDownTestSuite() { dir.reset(); }

    // As the run script does: create and import into NAME.mti.new, then rename.
    static std::string build(const std::string &name)
    {
        std::string target = dir->file("Data/" + name + ".mti");
        std::string temporary = target + ".new";
        runOk(*dir, {"create", temporary, kData + name + ".schema"});
        runOk(*dir, {"import", temporary, kData + name + ".csv"});
        // Only after create and import does the table get its final name, as in the run script.
        std::filesystem::rename(temporary, target);
        return target;
    }

    static std::vector<std::string> zones()
    {
        std::vector<std::string> names;
        const auto &section = ini["Tarifzone"];
        // Keys are read as 0, 1, 2, ... up to the first missing one, so a gap hides every zone
        // after it; the ini test catches this by comparing counts.
        for (size_t i = 0; section.count(std::to_string(i)); ++i)
            names.push_back(section.at(std::to_string(i)));
        return names;
    }

    static inline std::unique_ptr<testsupport::TempDir> dir;
    static inline std::string companyFile, tariffFile, billingFile, prefixFile;
    static inline Rows companies, tariffs;
    static inline std::map<std::string, std::map<std::string, std::string>> ini;
};

std::string withoutRecordCount(const std::string &info)
{
    // Everything before the first "records: " is kept, so structure can be compared without the
    // count; with no such text the whole output is kept.
    return info.substr(0, info.find("records: "));
}

TEST_F(SampleData, TablesHaveTheProgramsStructure)
{
    EXPECT_EQ(withoutRecordCount(runOk(*dir, {"info", companyFile})),
              "field ID I 4\n"
              "field Firma S 81\n"
              "field Strasse S 41\n"
              "field PLZ S 6\n"
              "field Stadt S 33\n"
              "field Netzvorwahl S 7\n"
              "field Text M 4\n"
              "index FirmaIx Firma\n"
              "index IdIx ID\n");
    EXPECT_EQ(withoutRecordCount(runOk(*dir, {"info", tariffFile})),
              "field ZeitAnfang D 8\n"
              "field ZeitEnde D 8\n"
              "field Tarifzone S 13\n"
              "field Tarif C 8\n"
              "field Tag S 11\n"
              "field ID I 4\n"
              "index TarifIx Tarif\n"
              "index IdIx ID\n");
    // check prints exactly "ok\n" for a table it accepts.
    EXPECT_EQ(runOk(*dir, {"check", companyFile}), "ok\n");
    EXPECT_EQ(runOk(*dir, {"check", tariffFile}), "ok\n");
}

// The two optional tables: billing rules read by company, prefixes by
// prefix; increments of at least a second, and new rows start as 60/60
// without fee or least price.
TEST_F(SampleData, BillingAndPrefixTablesHaveTheirStructure)
{
    EXPECT_EQ(withoutRecordCount(runOk(*dir, {"info", billingFile})),
              "field ID I 4\n"
              "field Tarifzone S 13\n"
              "field ErsterTakt I 4\n"
              "field Folgetakt I 4\n"
              "field Einwahl C 8\n"
              "field Mindestpreis C 8\n"
              "attribute ID required TRUE\n"
              "attribute ErsterTakt required TRUE\n"
              "attribute ErsterTakt default 60\n"
              "attribute ErsterTakt min 1\n"
              "attribute Folgetakt required TRUE\n"
              "attribute Folgetakt default 60\n"
              "attribute Folgetakt min 1\n"
              "attribute Einwahl default 0\n"
              "attribute Einwahl min 0\n"
              "attribute Mindestpreis default 0\n"
              "attribute Mindestpreis min 0\n"
              "index IdIx ID;Tarifzone\n");
    EXPECT_EQ(withoutRecordCount(runOk(*dir, {"info", prefixFile})),
              "field Vorwahl S 17\n"
              "field Tarifzone S 13\n"
              "attribute Vorwahl required TRUE\n"
              "attribute Tarifzone required TRUE\n"
              "index VorwahlIx Vorwahl\n");
    EXPECT_EQ(runOk(*dir, {"check", billingFile}), "ok\n");
    EXPECT_EQ(runOk(*dir, {"check", prefixFile}), "ok\n");
    // What was imported comes back out as it stands in data/ (export ends
    // its lines with CR LF).
    const auto lines = [](std::string text) { return std::regex_replace(text, std::regex("\r\n"), "\n"); };
    // Export ends lines with CR LF; after they are turned into LF, the output must equal the
    // source CSV byte for byte.
    EXPECT_EQ(lines(runOk(*dir, {"export", billingFile})), testsupport::readFile(kData + "takte.csv"));
    EXPECT_EQ(lines(runOk(*dir, {"export", prefixFile})), testsupport::readFile(kData + "vorwahlen.csv"));
}

TEST_F(SampleData, Companies)
{
    // ASSERT stops here, since with too few rows the checks below would prove little.
    ASSERT_GE(companies.rows.size(), 10u);
    EXPECT_LE(companies.rows.size(), 15u);
    static const std::regex prefix("010[0-9]{2}");
    static const std::regex postCode("[0-9]{5}");
    std::set<std::string> prefixes;
    long previousId = 0;
    size_t longNames = 0;
    for (const auto &company : companies.rows) {
        SCOPED_TRACE(company.at("Firma"));
        // The new-company rule takes the last ID in the file's order plus one.
        long id = std::stol(company.at("ID"));
        // IDs must rise strictly in file order, so the last ID plus one is never already taken.
        EXPECT_GT(id, previousId);
        previousId = id;
        EXPECT_TRUE(std::regex_match(company.at("Netzvorwahl"), prefix));
        // insert's second member is false when this prefix was seen before.
        EXPECT_TRUE(prefixes.insert(company.at("Netzvorwahl")).second) << "prefix used twice";
        EXPECT_TRUE(std::regex_match(company.at("PLZ"), postCode));
        EXPECT_FALSE(company.at("Strasse").empty());
        EXPECT_FALSE(company.at("Stadt").empty());
        // Length is counted in Windows-1252 bytes, one per character, so "ü" counts once where
        // UTF-8 uses two; at least one name must be longer than 50.
        if (cp1252::fromUtf8(company.at("Firma")).size() > 50)
            ++longNames;
    }
    EXPECT_GE(longNames, 1u) << "no company name is cut in the search result";
}

TEST_F(SampleData, VexalIniListsZonesAndDays)
{
    std::vector<std::string> names = zones();
    EXPECT_GE(names.size(), 3u);
    EXPECT_LE(names.size(), 20u); // the zone box keeps at most 20
    // Equal sizes show that every key of the section was reached by the 0, 1, 2, ... walk, so
    // there are no gaps and no other keys.
    EXPECT_EQ(ini["Tarifzone"].size(), names.size()) << "keys must run 0, 1, 2, ... without gaps";
    for (const std::string &name : names)
        EXPECT_LE(cp1252::fromUtf8(name).size(), 12u) << name;
    // The Tag section must hold exactly these two entries.
    EXPECT_EQ(ini["Tag"], (std::map<std::string, std::string>{{"0", "WE"}, {"1", "WT"}}));

    std::string readMe = testsupport::readFile(kData + "Liesdas.txt");
    EXPECT_GT(readMe.size(), 200u);
    // The readme must be valid UTF-8 and longer than 200 bytes.
    EXPECT_TRUE(cp1252::isUtf8(readMe));
}

TEST_F(SampleData, TariffLinesBelongToCompaniesAndKnownZones)
{
    EXPECT_GE(tariffs.rows.size(), 150u);
    std::set<std::string> ids;
    for (const auto &company : companies.rows)
        ids.insert(company.at("ID"));
    std::vector<std::string> zoneList = zones();
    std::set<std::string> zoneNames(zoneList.begin(), zoneList.end());
    for (const auto &line : tariffs.rows) {
        SCOPED_TRACE(line.at("ID") + " " + line.at("Tarifzone") + " " + line.at("Tag") + " " +
                     line.at("ZeitAnfang"));
        // Every tariff line's ID must match exactly one company from the company table.
        EXPECT_EQ(ids.count(line.at("ID")), 1u) << "no company has this ID";
        EXPECT_EQ(zoneNames.count(line.at("Tarifzone")), 1u) << "zone missing in vexal.ini";
        EXPECT_TRUE(line.at("Tag") == "WT" || line.at("Tag") == "WE");
        double price = std::stod(line.at("Tarif"));
        // Each price must lie strictly between 0 and 3.
        EXPECT_GT(price, 0.0);
        EXPECT_LT(price, 3.0);
        // Times of day only: the date part is zero.
        int start = secondsOf(line.at("ZeitAnfang"));
        int end = secondsOf(line.at("ZeitEnde"));
        EXPECT_GE(start, 0);
        EXPECT_GT(end, start);
    }
}

// The search finds a line when ZeitAnfang <= t < ZeitEnde, t in whole
// minutes.  Each company's lines for a zone and a kind of day must cover
// every minute exactly once, and every zone must be offered on both kinds.
TEST_F(SampleData, EveryZoneIsCoveredAllDayWithoutGapsOrOverlaps)
{
    // One counter for each minute of the day per (company ID, zone, day) key.
    const int minutes = 24 * 60;
    std::map<std::tuple<std::string, std::string, std::string>, std::vector<int>> cover;
    for (const auto &line : tariffs.rows) {
        auto &count = cover[{line.at("ID"), line.at("Tarifzone"), line.at("Tag")}];
        // resize only fills a new key's vector with zeros; counts already there are kept.
        count.resize(minutes, 0);
        int start = secondsOf(line.at("ZeitAnfang"));
        int end = secondsOf(line.at("ZeitEnde"));
        // Half-open test on each minute's start: 08:00:00 to 18:00:00 covers minutes 480 to 1079,
        // and an end of 23:59:59 still covers minute 1439 (86340 seconds).
        for (int t = 0; t < minutes; ++t)
            if (start <= t * 60 && t * 60 < end)
                ++count[t];
    }
    for (const auto &[key, count] : cover) {
        const auto &[id, zone, day] = key;
        SCOPED_TRACE("company " + id + ", " + zone + ", " + day);
        for (int t = 0; t < minutes; ++t)
            ASSERT_EQ(count[t], 1) << "minute " << t / 60 << ":" << t % 60;
        // The same company and zone must also have lines for the other kind of day.
        EXPECT_EQ(cover.count({id, zone, day == "WT" ? "WE" : "WT"}), 1u) << "offered on one kind of day only";
    }
    // Each zone listed in vexal.ini needs at least one company offering it on each kind of day, so
    // an unused zone fails here.
    for (const std::string &zone : zones()) {
        for (const char *day : {"WT", "WE"}) {
            bool offered = false;
            for (const auto &[key, count] : cover)
                offered = offered || (std::get<1>(key) == zone && std::get<2>(key) == day);
            EXPECT_TRUE(offered) << zone << " " << day;
        }
    }
}

// Every company, address and note of the sample data is invented: no text of
// data/ names a real telephone company or brand.
TEST(SampleTexts, NameNoRealCarrierOrBrand)
{
    // Matched without regard to case through cp1252::equalFolded, after the file is turned into
    // Windows-1252.
    static const char *const real[] = {
        "Telekom", "Telecom", "Mobilcom", "Arcor", "o.tel.o", "Otelo", "Viag", "Interkom", "Talkline",
        "Tele2", "Telegate", "TelDaFax", "Vodafone", "Mannesmann", "E-Plus", "Debitel", "Callino",
        "Econophone", "Esprit", "Telefonica", "Deutsche Post",
    };
    // Whole words only: "Telekommunikation" is the trade, not the company.
    auto letter = [](unsigned char c) { return std::isalnum(c) || c >= 0xC0; };
    size_t files = 0;
    // Every entry of data/ is read, not just the CSV files, and counted.
    for (const auto &entry : std::filesystem::directory_iterator(kData)) {
        const std::string text = cp1252::fromUtf8(testsupport::readFile(entry.path().string()));
        ++files;
        for (const char *name : real) {
            const size_t length = std::strlen(name);
            // Every byte offset is tried; a match counts only when no letter comes right before or
            // after it, and bytes from 0xC0 up count as letters.
            for (size_t at = 0; at + length <= text.size(); ++at) {
                const bool word = (at == 0 || !letter(text[at - 1])) &&
                                  (at + length == text.size() || !letter(text[at + length]));
                EXPECT_FALSE(word && cp1252::equalFolded(std::string_view(text).substr(at, length), name))
                    << entry.path().filename() << " names " << name << " at byte " << at;
            }
        }
    }
    // At least ten files must have been scanned, so an empty or wrong directory fails.
    EXPECT_GE(files, 10u) << "the schemas, tables, vexal.ini and Liesdas.txt";
}

} // namespace
