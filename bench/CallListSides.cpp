/*
 * Sets up, measures and checks the call list's two benchmark pairs, and runs the memory child.
 * Each pair is two Side subclasses: OursImport and RawImport time `tarif log import` against `mti
 * import`, and OursPrice and RawPrice time `tarif log report` against callprice::PriceCall on
 * lines held in memory. prepareImport and preparePrice must run first, since they write the
 * exports, the stored CSV, the empty table and the report's folder that the sides read. After both
 * sides of a pair ran, checkImportParity compares the two tables record by record, and
 * checkPriceParity parses the report's CSV and compares each row with the sums RawPrice kept.
 */
#include "bench/CallListSides.h"

#include "bench/CallListData.h"
#include "bench/Child.h"
#include "bench/EngineTable.h"
#include "bench/Memory.h"
#include "bench/RawTable.h"
#include "bench/TariffFile.h"
#include "tariff/CallLog.h"
#include "tariff/CallLogReport.h"
#include "tools/tarif/Tables.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>

namespace bench {
namespace {

namespace fs = std::filesystem;

// Joins with the platform's separator, so callers can pass names with a subfolder such as
// "Data/anrufe.mti".
std::string path(const std::string &folder, const std::string &name) { return (fs::path(folder) / name).string(); }

std::string importFolder(const CallListConfig &c) { return path(c.folder, "import"); }
std::string priceFolder(const CallListConfig &c) { return path(c.folder, "price"); }
std::string exportFile(const CallListConfig &c)
{
    // The file names carry the call count, so exports of different sizes sit side by side: 1000
    // import lines give anrufliste-1000.csv and anrufe-1000.csv.
    return path(c.folder, "anrufliste-" + std::to_string(c.importLines) + ".csv");
}
std::string storedCsv(const CallListConfig &c) { return path(c.folder, "anrufe-" + std::to_string(c.importLines) + ".csv"); }
std::string emptyTable(const CallListConfig &c) { return path(c.folder, "anrufe-leer.mti"); }
// Lies inside the import folder because the tool is run with that folder as its working folder and
// makes Data/anrufe.mti there.
std::string oursTable(const CallListConfig &c) { return path(importFolder(c), "Data/anrufe.mti"); }
std::string rawTable(const CallListConfig &c) { return path(c.folder, "anrufe-mti.mti"); }

std::string readWhole(const std::string &file)
{
    // Opened in binary so CRLF and ISO-8859-1 bytes come back unchanged; a file that cannot be
    // opened reads as an empty string.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int64_t countRows(const std::string &table)
{
    RawDb db(table, SQLITE_OPEN_READONLY);
    RawStatement count(db, "SELECT count(*) FROM mt_records");
    // -1 when the query yields no row, which never equals a wanted count, so expectRows then
    // throws.
    return count.step() ? sqlite3_column_int64(count.get(), 0) : -1;
}

void expectRows(const std::string &table, int64_t rows, const std::string &side)
{
    const int64_t stored = countRows(table);
    if (stored != rows)
        throw std::runtime_error(side + " stored " + std::to_string(stored) + " calls in " + table + ", not " +
                                 std::to_string(rows));
}

// What `tarif log import` says of a file whose calls are all new.
std::string importLine(const std::string &file, int64_t added)
{
    // For "x.csv" and 3 this is "x.csv: 3 neu, 0 schon vorhanden, 0 nicht lesbar\n"; callers
    // compare it exactly, so any call already present or unreadable fails the check.
    return file + ": " + std::to_string(added) + " neu, 0 schon vorhanden, 0 nicht lesbar\n";
}

// `tarif log import FILE` in folder, made afresh; throws unless every call
// was added.
void toolImport(const CallListConfig &c, const std::string &folder, const std::string &file, int64_t calls,
                const std::string &errors)
{
    // Standard error goes to the errors file and the child runs in folder, where the tool finds
    // vexal.ini and its Data tables.
    const ChildOutput result = runChild({c.tarif, "log", "import", file}, errors, folder);
    const std::string said = readWhole(errors);
    if (!result.succeeded || said != importLine(file, calls))
        throw std::runtime_error("tarif log import " + file + " failed: " + said);
}

// Times the tool's import of the router export; Side is given importLines as its count of
// operations.
class OursImport : public Side {
public:
    explicit OursImport(const CallListConfig &c)
        : Side(c.importLines), config_(c), errors_(path(c.folder, "tarif-import.err"))
    {
    }
    // Removed before every run so the tool creates the table itself; a second run into the old
    // table would find every call present and the message check in verify would fail.
    void prepare() override { removeTableFile(oursTable(config_)); }
    void run() override
    {
        // Standard error into a file: no terminal, so no progress line.
        result_ = runChild({config_.tarif, "log", "import", exportFile(config_)}, errors_, importFolder(config_));
    }
    // Checks the tool's message and then the stored row count, so a run that reports success but
    // stores fewer rows still throws.
    void verify() override
    {
        const std::string said = readWhole(errors_);
        if (!result_.succeeded || said != importLine(exportFile(config_), config_.importLines))
            throw std::runtime_error("tarif log import failed: " + said);
        expectRows(oursTable(config_), config_.importLines, "tarif log import");
    }
    std::string label() const override { return "tarif log import as a process"; }

private:
    CallListConfig config_;
    std::string errors_;
    ChildOutput result_;
};

// Times `mti import` of the same calls written as the table stores them, into a table copied from
// the empty one before every run.
class RawImport : public Side {
public:
    explicit RawImport(const CallListConfig &c) : Side(c.importLines), config_(c), errors_(path(c.folder, "mti-import.err"))
    {
    }
    void prepare() override { copyTableFile(emptyTable(config_), rawTable(config_), "the empty call table"); }
    void run() override { result_ = runChild({config_.mti, "import", rawTable(config_), storedCsv(config_)}, errors_); }
    void verify() override
    {
        // mti reports on standard output; the exact text "N records imported\n" is required, with
        // standard error added to the message on failure.
        if (!result_.succeeded || result_.output != std::to_string(config_.importLines) + " records imported\n")
            throw std::runtime_error("mti import failed: " + result_.output + readWhole(errors_));
        expectRows(rawTable(config_), config_.importLines, "mti import");
    }
    std::string label() const override { return "mti import as a process"; }

private:
    CallListConfig config_;
    std::string errors_;
    ChildOutput result_;
};

// A company's sums over the calls priced, as the report's row shows them.
struct Sums {
    // total is in ten-thousandths (see amountText); missing counts calls the company had no
    // complete offer for.
    int64_t calls = 0, seconds = 0, total = 0, missing = 0;
};

// The report's figures: per company by its prefix, and the cheapest per call.
struct ReportSums {
    // Keyed by the offer's Netzvorwahl, which is the report's second column; priced counts every
    // call handed to PriceCall, complete or not.
    std::map<std::string, Sums> companies;
    Sums perCall;
    int64_t priced = 0;
};

std::string amountText(int64_t tenThousandths)
{
    // Adding 10000 pads the fraction to four digits: 123456 gives "12" and "13456" cut to "3456",
    // so "12.3456"; 5 gives "0.0005".
    return std::to_string(tenThousandths / 10000) + "." + std::to_string(10000 + tenThousandths % 10000).substr(1);
}

std::string rowText(const Sums &s)
{
    // The four figures in the report's column order after Firma and Netzvorwahl, so the text can
    // be compared with the row as written.
    return std::to_string(s.calls) + "," + std::to_string(s.seconds) + "," + amountText(s.total) + "," +
           std::to_string(s.missing);
}

// Has no prepare step: the report only reads the folder preparePrice made, so repeated runs see
// the same calls.
class OursPrice : public Side {
public:
    explicit OursPrice(const CallListConfig &c) : Side(c.priceCalls), config_(c), errors_(path(c.folder, "tarif-report.err")) {}
    void run() override { result_ = runChild({config_.tarif, "log", "report"}, errors_, priceFolder(config_)); }
    void verify() override
    {
        // A header, a row per company, the cheapest per call.
        const auto rows = std::count(result_.output.begin(), result_.output.end(), '\n');
        // 40 companies give 42 lines: the header, one per company, and the cheapest-per-call row.
        if (!result_.succeeded || rows != kLogCompanies + 2)
            throw std::runtime_error("tarif log report failed: " + result_.output + readWhole(errors_));
    }
    std::string label() const override { return "tarif log report as a process"; }
    const std::string &output() const { return result_.output; }

private:
    CallListConfig config_;
    std::string errors_;
    ChildOutput result_;
};

class RawPrice : public Side {
public:
    // All lines, rules and calls are built here, outside the timed run, so run measures pricing
    // alone.
    explicit RawPrice(const CallListConfig &c) : Side(c.priceCalls), lines_(linesByZoneAndDay()), rules_(billingRules())
    {
        // A static empty vector stands for zones or days without lines; pointers to it, like
        // pointers into the map's nodes, stay valid as long as lines_ does.
        static const std::vector<searchrules::TResultLine> none;
        const auto linesOf = [&](const std::string &zone, const char *day) -> const std::vector<searchrules::TResultLine> * {
            const auto found = lines_.find({zone, day});
            return found == lines_.end() ? &none : &found->second;
        };
        // Counts down from the newest call, in the order the router export lists them.
        for (int64_t n = c.priceCalls - 1; n >= 0; --n) {
            const ListedCall listed = listedCall(static_cast<uint64_t>(n), CallMix::PricedOnly);
            callprice::TCall call;
            call.Start = listed.start;
            // The router gives whole minutes, so 3 minutes are priced as 180 seconds.
            call.Seconds = listed.minutes * 60;
            call.Tarifzone = listed.zone;
            calls_.push_back({call, linesOf(call.Tarifzone, callprice::kWeekday),
                              linesOf(call.Tarifzone, callprice::kWeekend)});
        }
    }
    void run() override
    {
        // Reset on every run so repeated timed runs do not add up their sums.
        sums_ = ReportSums();
        for (const Call &c : calls_) {
            const std::vector<callprice::TOffer> offers = callprice::PriceCall(*c.weekday, *c.weekend, rules_, c.call);
            ++sums_.priced;
            bool priced = false;
            for (const callprice::TOffer &offer : offers) {
                // Incomplete offers count for no company and cannot be the cheapest; the report's
                // OhneTarif figure for that company covers them.
                if (!offer.Complete)
                    continue;
                Sums &s = sums_.companies[offer.Netzvorwahl];
                ++s.calls;
                s.seconds += c.call.Seconds;
                s.total += offer.Total.value;
                // The first complete offer is taken as the cheapest, relying on PriceCall
                // returning offers cheapest first.
                if (!priced) { // cheapest first
                    priced = true;
                    ++sums_.perCall.calls;
                    sums_.perCall.seconds += c.call.Seconds;
                    sums_.perCall.total += offer.Total.value;
                }
            }
            // A call with no complete offer at all is the cheapest row's missing figure.
            if (!priced)
                ++sums_.perCall.missing;
        }
    }
    void verify() override
    {
        // Every prepared call must have been priced: priced must equal priceCalls, the count given
        // to Side.
        if (sums_.priced != operations())
            throw std::runtime_error("the raw side priced " + std::to_string(sums_.priced) + " calls");
    }
    std::string label() const override { return "PriceCall on lines in memory"; }
    const ReportSums &sums() const { return sums_; }

private:
    struct Call {
        callprice::TCall call;
        const std::vector<searchrules::TResultLine> *weekday, *weekend;
    };
    std::map<std::pair<std::string, std::string>, std::vector<searchrules::TResultLine>> lines_;
    std::vector<callprice::TBillingRule> rules_;
    std::vector<Call> calls_;
    ReportSums sums_;
};

} // namespace

void prepareImport(const CallListConfig &c)
{
    fs::create_directories(path(importFolder(c), "Data"));
    // The tool reads the own area code from this file to turn local numbers into the full numbers
    // stored.
    std::ofstream(path(importFolder(c), "vexal.ini")) << "[Anschluss]\nOrtsnetz=" << kOwnAreaCode << "\n";
    writeRouterExport(exportFile(c), c.importLines, CallMix::Person);
    // Both files come from the same call numbers and mix, so both sides import the same calls.
    writeStoredCsv(storedCsv(c), c.importLines, CallMix::Person);
    // Removed first so `mti create` makes the empty table afresh from the schema.
    removeTableFile(emptyTable(c));
    if (!runChild({c.mti, "create", emptyTable(c), path(c.schemaDir, "anrufe.schema")}).succeeded)
        throw std::runtime_error("mti create " + emptyTable(c) + " failed");
}

SidePtr makeLogImportOurs(const CallListConfig &config) { return std::make_unique<OursImport>(config); }
SidePtr makeLogImportRaw(const CallListConfig &config) { return std::make_unique<RawImport>(config); }

void checkImportParity(const CallListConfig &c)
{
    EngineTable ours, raw;
    ours.open(oursTable(c), MT_MODE_READ);
    raw.open(rawTable(c), MT_MODE_READ);
    const Layout layout = readLayout(ours), rawLayout = readLayout(raw);
    // Same record size and field count are required before records are compared byte for byte
    // through the layout.
    if (layout.recordSize != rawLayout.recordSize || layout.fields.size() != rawLayout.fields.size())
        throw std::runtime_error("the two call tables have different fields");
    std::vector<unsigned char> a(layout.recordSize), b(layout.recordSize);
    int64_t n = 0;
    MtHandle ho = ours.get(), hr = raw.get();
    ours.check(MtFirst(ho), "MtFirst");
    raw.check(MtFirst(hr), "MtFirst");
    // Both tables are walked in step; n counts the records compared.
    for (; !MtIsEof(ho) && !MtIsEof(hr); ours.check(MtNext(ho), "MtNext"), raw.check(MtNext(hr), "MtNext"), ++n) {
        ours.check(MtReadRecord(ho, a.data()), "MtReadRecord");
        raw.check(MtReadRecord(hr, b.data()), "MtReadRecord");
        if (!sameRecord(layout, a.data(), b.data()))
            throw std::runtime_error("call " + std::to_string(n + 1) + ": tarif stored " + describeRecord(layout, a.data()) +
                                     ", mti " + describeRecord(layout, b.data()));
    }
    // Catches a table that ended early or holds extra records, as well as a count other than
    // importLines.
    if (n != c.importLines || !MtIsEof(ho) || !MtIsEof(hr))
        throw std::runtime_error("the call tables do not both hold " + std::to_string(c.importLines) + " calls");
}

void preparePrice(const CallListConfig &c)
{
    const std::string folder = priceFolder(c);
    writeTariffFolder(folder, c.mti, c.schemaDir);
    // Removed so the tool's import below starts from an empty call table and reports every call as
    // new.
    removeTableFile(path(folder, "Data/anrufe.mti"));
    const std::string file = path(c.folder, "anrufliste-abgehend-" + std::to_string(c.priceCalls) + ".csv");
    writeRouterExport(file, c.priceCalls, CallMix::PricedOnly);
    // Stores the calls through the tool itself, so the report reads them as the tool stored them.
    toolImport(c, folder, file, c.priceCalls, path(c.folder, "tarif-import.err"));
}

SidePtr makeLogPriceOurs(const CallListConfig &config) { return std::make_unique<OursPrice>(config); }
SidePtr makeLogPriceRaw(const CallListConfig &config) { return std::make_unique<RawPrice>(config); }

void checkPriceParity(const Side &oursSide, const Side &rawSide)
{
    // Reference casts throw std::bad_cast if the sides are not the price pair made above.
    const std::string &report = dynamic_cast<const OursPrice &>(oursSide).output();
    const ReportSums &sums = dynamic_cast<const RawPrice &>(rawSide).sums();
    std::istringstream rows(report);
    std::string row;
    const auto next = [&] {
        if (!std::getline(rows, row))
            return false;
        if (!row.empty() && row.back() == '\r') // CSV lines end with CRLF
            row.pop_back();
        return true;
    };
    // The first line must be the exact header, else the row parsing below does not apply.
    next();
    if (row != "Firma,Netzvorwahl,Gespraeche,Sekunden,Gesamt,OhneTarif")
        throw std::runtime_error("the report begins with " + row);
    int companies = 0;
    while (next()) {
        // Firma,Netzvorwahl,then the four figures.
        const size_t first = row.find(','), second = row.find(',', first + 1);
        if (second == std::string::npos)
            throw std::runtime_error("the report's row " + row + " has too few values");
        const std::string prefix = row.substr(first + 1, second - first - 1), figures = row.substr(second + 1);
        Sums expected;
        // The row with an empty Netzvorwahl is the cheapest-per-call row.
        if (prefix.empty()) {
            expected = sums.perCall;
        } else {
            ++companies;
            const auto found = sums.companies.find(prefix);
            // A company with no complete offer is expected with zero calls, seconds and total.
            if (found != sums.companies.end())
                expected = found->second;
            // A company's missing figure is every priced call it had no complete offer for: 1000
            // calls with 960 complete offers give 40.
            expected.missing = sums.priced - expected.calls;
        }
        if (figures != rowText(expected))
            throw std::runtime_error("the report's row " + row + " differs from the raw sums " + rowText(expected));
    }
    // Exactly 40 company rows are required, so a dropped or extra company fails.
    if (companies != kLogCompanies)
        throw std::runtime_error("the report has " + std::to_string(companies) + " companies");
}

int logMemoryChild(const std::string &folder, const std::string &file, int64_t first)
{
    // Relative paths below, vexal.ini and Data/..., are read after this change of folder.
    if (chdir(folder.c_str()) != 0)
        throw std::runtime_error("cannot change into " + folder);
    // The call file is removed so the import starts from an empty table.
    removeTableFile(calllog::kCallFile);
    const std::string areaCode = calldata::ReadOwnAreaCode("vexal.ini");
    int64_t afterFirst = 0;
    {
        std::ifstream in(file, std::ios::binary);
        calllog::TCallLogReader reader(in, file, std::nullopt, areaCode);
        const calllog::TImportResult imported =
            calllog::ImportCalls(reader, calllog::kCallFile, [&](const calllog::TCallLogReader &r) {
                // Samples the resident set once, at the first line numbered first or later; it
                // stays 0 if the file has no such line. The callback returns true on every line.
                if (afterFirst == 0 && r.LineNumber() >= first)
                    afterFirst = residentBytes();
                return true;
            });
        // Every call must be new; the scope ends before pricing, so the reader and its stream are
        // closed first.
        if (!imported.Refused.empty() || imported.Present != 0)
            throw std::runtime_error("the import refused calls of " + file);
    }
    // As `tarif log report` prices the stored calls.
    tarif::TTables tables("Data/tarife.mti", "Data/Telefon.mti");
    calllog::TReportBuilder builder(
        tables.Companies(),
        [&tables](const std::string &zone, const std::string &day) { return tables.Search(zone, day, std::nullopt); },
        tarif::ReadCallFiles(tarif::FindCallFiles(std::nullopt, std::nullopt), false), areaCode, false);
    calllog::VisitCalls([&](const calllog::TLoggedCall &call) { builder.Add(call); });
    const calllog::TReport report = builder.Result();
    const int64_t afterAll = residentBytes();
    // The last figure counts every call the report saw, priced or missing.
    std::printf("log-memory %lld %lld %d\n", static_cast<long long>(afterFirst), static_cast<long long>(afterAll),
                report.PerCall.Calls + report.PerCall.Missing);
    return 0;
}

} // namespace bench
