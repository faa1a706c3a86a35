/*
 * Sets up and runs the import benchmark. It writes a generated tariff CSV and makes an empty table
 * with `mti create`. Two Side classes then load that CSV into their own copy of the empty table:
 * one runs `mti import` as a child process, the other parses the CSV itself and inserts through
 * SQLite in one transaction. Each pass calls prepare, which copies the empty table into place,
 * then run, then verify, which checks the reported result and the stored row count. checkImported
 * later reads a finished table back through the engine and compares every record with the
 * generated data.
 */
#include "bench/ImportBulk.h"

#include "bench/Child.h"
#include "bench/EngineTable.h"
#include "bench/RawTable.h"
#include "bench/TariffFile.h"
#include "text/Cp1252.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace bench {
namespace {

namespace fs = std::filesystem;

// writeTariffCsv writes this as the first line, and rawImport rejects a file whose first line is
// anything else.
const char kHeader[] = "ZeitAnfang,ZeitEnde,Tarifzone,Tarif,Tag,ID";

// The file is read in binary mode, so the UTF-8 zone texts and the newlines reach the parser byte
// for byte; a file that cannot be opened throws.
std::string readWhole(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The table is opened read-only; if the count query yields no row, the answer is -1, which never
// equals a line count.
int64_t countRows(const std::string &table)
{
    RawDb db(table, SQLITE_OPEN_READONLY);
    RawStatement count(db, "SELECT count(*) FROM mt_records");
    return count.step() ? sqlite3_column_int64(count.get(), 0) : -1;
}

// The record count a pass must leave; throws otherwise.
void expectRows(const std::string &table, int64_t lines, const char *side)
{
    const int64_t rows = countRows(table);
    if (rows != lines)
        throw std::runtime_error(std::string(side) + " stored " + std::to_string(rows) + " records in " + table +
                                 ", not " + std::to_string(lines));
}

// The table file is ours.mti, and the child's standard error goes to mti-import.err in the same
// folder.
class OursImport : public Side {
public:
    explicit OursImport(const ImportConfig &config)
        : Side(config.lines), config_(config), table_(importTable(config, true)),
          errors_((fs::path(config.folder) / "mti-import.err").string())
    {
    }
    // The empty table is copied over the file before every pass, so no pass finds the rows of the
    // one before it.
    void prepare() override { copyTableFile(config_.emptyTable, table_, "the empty tariff table"); }
    void run() override
    {
        // Standard error goes into a file: mti shows its progress only on a
        // terminal, and what it writes there is no part of the measure.
        result_ = runChild({config_.mti, "import", table_, config_.csv}, errors_);
    }
    void verify() override
    {
        // The child's whole standard output must be this one line; for 20000 lines that is "20000
        // records imported\n".
        const std::string expected = std::to_string(config_.lines) + " records imported\n";
        // On failure the message carries both the child's output and its saved standard error.
        if (!result_.succeeded || result_.output != expected)
            throw std::runtime_error("mti import failed: " + result_.output + readWhole(errors_));
        expectRows(table_, config_.lines, "mti import");
    }
    std::string label() const override { return "mti import as a process"; }

private:
    ImportConfig config_;
    std::string table_, errors_;
    ChildOutput result_;
};

// The table file is raw.mti. The import runs inside this process, and the row count it returns is
// kept for verify.
class RawImport : public Side {
public:
    explicit RawImport(const ImportConfig &config) : Side(config.lines), config_(config), table_(importTable(config, false)) {}
    void prepare() override { copyTableFile(config_.emptyTable, table_, "the empty tariff table"); }
    void run() override { rows_ = rawImport(config_.csv, table_); }
    void verify() override
    {
        // The parsed row count and the stored row count are checked separately, so a short parse
        // and a lost insert show up as different errors.
        if (rows_ != config_.lines)
            throw std::runtime_error("the raw import read " + std::to_string(rows_) + " rows, not " +
                                     std::to_string(config_.lines));
        expectRows(table_, config_.lines, "the raw import");
    }
    std::string label() const override { return "one transaction, prepared INSERT"; }

private:
    ImportConfig config_;
    std::string table_;
    int64_t rows_ = 0;
};

// "hh:mm:ss" as a fraction of a day; 24:00:00 is 1.
double dayFraction(std::string_view text)
{
    // Only exactly two digits per part with colons at offsets 2 and 5 are accepted, so "6:30:00"
    // throws.
    if (text.size() != 8 || text[2] != ':' || text[5] != ':')
        throw std::runtime_error("not a time: " + std::string(text));
    int parts[3];
    for (int i = 0; i < 3; ++i) {
        // The parts start at offsets 0, 3 and 6, and each must be fully consumed as two digits.
        const char *at = text.data() + 3 * i;
        if (std::from_chars(at, at + 2, parts[i]).ptr != at + 2)
            throw std::runtime_error("not a time: " + std::string(text));
    }
    // For example, "06:30:00" gives (6*60+30)*60 = 23400 seconds, and 23400/86400 ≈ 0.2708;
    // "24:00:00" gives 86400/86400 = 1.
    return ((parts[0] * 60 + parts[1]) * 60 + parts[2]) / 86400.0;
}

// The whole text must parse as a T; "12.5x" or an empty field throws instead of yielding a partial
// value.
template <class T>
T number(std::string_view text)
{
    T value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        throw std::runtime_error("not a number: " + std::string(text));
    return value;
}

} // namespace

// The CSV name depends on the line count, so for 20000 lines it is folder/tariffs-20000.csv.
// empty.mti has one name for every line count in the folder.
ImportConfig importConfig(const std::string &mti, const std::string &schema, const std::string &folder, int64_t lines)
{
    ImportConfig config;
    config.mti = mti;
    config.schema = schema;
    config.folder = folder;
    config.lines = lines;
    const std::string stem = "tariffs-" + std::to_string(lines);
    config.csv = (fs::path(folder) / (stem + ".csv")).string();
    config.emptyTable = (fs::path(folder) / "empty.mti").string();
    return config;
}

// The name depends only on the side, so configs that share a folder also share these table files.
std::string importTable(const ImportConfig &config, bool ours)
{
    return (fs::path(config.folder) / (ours ? "ours.mti" : "raw.mti")).string();
}

void writeTariffCsv(const std::string &path, int64_t count)
{
    // Lines are written to path + ".building" and renamed only after a successful flush, so path
    // never holds a half-written file.
    const std::string building = path + ".building";
    {
        std::ofstream out(building, std::ios::binary | std::ios::trunc);
        out << kHeader << '\n';
        // Each line is formatted into this 128-byte buffer; snprintf cuts off anything longer.
        char line[128];
        for (int64_t n = 0; n < count; ++n) {
            const TariffLine t = tariffLine(static_cast<uint64_t>(n));
            const std::string zone = cp1252::toUtf8(t.zone);
            // The price is printed as a whole part and four decimals, so priceTenThousandths 12345
            // becomes "1.2345".
            std::snprintf(line, sizeof line, "%02d:00:00,%02d:00:00,%s,%d.%04d,%s,%d\n", t.startHour, t.endHour,
                          zone.c_str(), t.priceTenThousandths / 10000, t.priceTenThousandths % 10000, t.day, t.id);
            out << line;
        }
        // The inner block closes the stream before the rename.
        if (!out.flush())
            throw std::runtime_error("cannot write " + building);
    }
    fs::rename(building, path);
}

void createEmptyTable(const ImportConfig &config)
{
    // Any old file is removed first, so `mti create` always makes the table afresh.
    removeTableFile(config.emptyTable);
    const ChildOutput created = runChild({config.mti, "create", config.emptyTable, config.schema});
    if (!created.succeeded)
        throw std::runtime_error("mti create " + config.emptyTable + " " + config.schema + " failed");
}

SidePtr makeImportOurs(const ImportConfig &config) { return std::make_unique<OursImport>(config); }
SidePtr makeImportRaw(const ImportConfig &config) { return std::make_unique<RawImport>(config); }

int64_t rawImport(const std::string &csvPath, const std::string &table)
{
    const std::string csv = readWhole(csvPath);
    RawDb db(table);
    // As the engine opens a file it writes; the file itself is in
    // write-ahead-log mode, as the engine made it.
    db.exec("PRAGMA synchronous = FULL");
    RawStatement insert(db, "INSERT INTO mt_records(\"ZeitAnfang\", \"ZeitEnde\", \"Tarifzone\", \"Tarif\", \"Tag\", "
                            "\"ID\") VALUES(?, ?, ?, ?, ?, ?)");
    sqlite3_stmt *stmt = insert.get();

    // The text binds below use SQLITE_STATIC and point into csv, which stays alive until each step
    // has run.
    std::string_view rest(csv);
    const size_t headerEnd = rest.find('\n');
    if (rest.substr(0, headerEnd) != kHeader)
        throw std::runtime_error(csvPath + " does not start with the tariff header");
    rest.remove_prefix(headerEnd + 1);

    // Every insert falls between this BEGIN and the COMMIT after the loop.
    db.exec("BEGIN");
    int64_t rows = 0;
    std::string_view values[6];
    while (!rest.empty()) {
        size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        // A last line without a newline is taken whole, and a trailing newline ends the loop with
        // no empty row.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        for (int i = 0; i < 6; ++i) {
            // The first five values end at a comma. The sixth takes the rest of the line, so extra
            // values land in the ID and make number<int32_t> throw.
            const size_t comma = i < 5 ? line.find(',') : line.size();
            if (comma == std::string_view::npos)
                throw std::runtime_error("line " + std::to_string(rows + 2) + " has too few values");
            values[i] = line.substr(0, comma);
            line.remove_prefix(i < 5 ? comma + 1 : comma);
        }
        sqlite3_bind_double(stmt, 1, dayFraction(values[0]));
        sqlite3_bind_double(stmt, 2, dayFraction(values[1]));
        sqlite3_bind_text(stmt, 3, values[2].data(), static_cast<int>(values[2].size()), SQLITE_STATIC);
        sqlite3_bind_double(stmt, 4, number<double>(values[3]));
        sqlite3_bind_text(stmt, 5, values[4].data(), static_cast<int>(values[4].size()), SQLITE_STATIC);
        sqlite3_bind_int(stmt, 6, number<int32_t>(values[5]));
        // Each step inserts one row; reset lets the next line reuse the prepared statement with
        // fresh binds.
        insert.step();
        insert.reset();
        ++rows;
    }
    db.exec("COMMIT");
    return rows;
}

void checkImported(const std::string &table, int64_t count)
{
    EngineTable engine;
    engine.open(table, MT_MODE_READ);
    const Layout layout = readLayout(engine);
    checkTariffLayout(layout);
    MtHandle h = engine.get();
    std::vector<unsigned char> stored(layout.recordSize), expected(layout.recordSize);
    int64_t n = 0;
    // Records are visited in the file's own order with MtFirst and MtNext, and n counts each
    // record that matched.
    for (engine.check(MtFirst(h), "MtFirst"); !MtIsEof(h); engine.check(MtNext(h), "MtNext"), ++n) {
        engine.check(MtReadRecord(h, stored.data()), "MtReadRecord");
        if (n >= count)
            break;
        // The expected record is regenerated from index n with the same generator that wrote the
        // CSV.
        fillTariffLine(layout, static_cast<uint64_t>(n), expected.data());
        if (!sameRecord(layout, stored.data(), expected.data()))
            throw std::runtime_error(table + ": record " + std::to_string(n + 1) + " is " +
                                     describeRecord(layout, stored.data()) + ", generated was " +
                                     describeRecord(layout, expected.data()));
    }
    // A table with fewer records than count throws here with the number it held.
    if (n != count)
        throw std::runtime_error(table + " holds " + (n > count ? "more than " : "") + std::to_string(n) +
                                 " records, not " + std::to_string(count));
}

} // namespace bench
