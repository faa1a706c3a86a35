/*
 * Sets the table layer's filtered TDidoZazuz against SQLite queries on the same tariff file, for
 * one zone and one kind of day. The table sides open a fresh filtered table each pass, so no kept
 * result is measured. The raw sides prepare and bind one statement at construction and step it in
 * each pass. rawCount supplies the expected counts. checkFilterCounts compares the counts and the
 * first kFirstRecords records of both sides once, so the raw sides' verify only checks row counts.
 */
#include "bench/FilterCount.h"

#include "bench/RawTable.h"
#include "dataset/DidoZazuz.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {
namespace {

// The search's shape: a zone and a kind of day, as the program builds it.
const char *const kZone = "City";
const char *const kDay = "WT";
// Holds the same zone and day as the raw queries' bound parameters, written as the filter text the
// table layer parses.
const std::string kFilter = std::string(" Tarifzone = '") + kZone + "' AND Tag = '" + kDay + "'";
// The handler's window: lines running at 10:30.  No line starts or ends on a
// half hour, so rounding cannot split the two sides.
const double kMoment = 10.5 / 24.0;
// Records read from the filtered table in index order.
const int kFirstRecords = 20;

const char *const kCountSql = "SELECT count(*) FROM mt_records WHERE \"Tarifzone\" = ?1 AND \"Tag\" = ?2";
// A line matches the window when it starts at or before 10:30 and ends after it. The
// OnFilterRecord handler applies the same test with kMoment, 0.4375 of a day.
const char *const kCountWindowSql = "SELECT count(*) FROM mt_records WHERE \"Tarifzone\" = ?1 AND \"Tag\" = ?2 "
                                    "AND \"ZeitAnfang\" <= ?3 AND \"ZeitEnde\" > ?3";

std::string selectMatches(const BenchConfig &c)
{
    // Rows are ordered by Tarif, with ties broken by rid; checkFilterCounts confirms this matches
    // the table's TarifIx order for the first records.
    return "SELECT " + columnList(c.layout) +
           " FROM mt_records WHERE \"Tarifzone\" = ?1 AND \"Tag\" = ?2 ORDER BY \"Tarif\", rid";
}

void bindCondition(sqlite3_stmt *stmt, bool window)
{
    sqlite3_bind_text(stmt, 1, kZone, -1, SQLITE_STATIC);
    sqlite3_bind_text(stmt, 2, kDay, -1, SQLITE_STATIC);
    if (window)
        sqlite3_bind_double(stmt, 3, kMoment);
}

int64_t rawCount(const RawDb &db, bool window)
{
    RawStatement count(db, window ? kCountWindowSql : kCountSql);
    bindCondition(count.get(), window);
    count.step();
    // A count query yields one row, so a single step reads it.
    return sqlite3_column_int64(count.get(), 0);
}

// Opens the tariff file read-only with the search's filter in force from
// the first fetch, and the time window's handler when asked.
void openFiltered(TDidoZazuz &table, const BenchConfig &c, bool window)
{
    table.SetReadOnly(true);
    table.SetTableName(c.tariffPath);
    table.SetFilter(kFilter);
    table.SetFiltered(true);
    table.Open();
    if (window) {
        // The field pointers are taken once after Open and read by the handler for each record, so
        // they must stay valid while the table is open.
        const TField *start = &table.FieldByName("ZeitAnfang");
        const TField *end = &table.FieldByName("ZeitEnde");
        table.SetOnFilterRecord([start, end](TDataSet &, bool &accept) {
            accept = start->AsDateTime() <= kMoment && end->AsDateTime() > kMoment;
        });
    }
}

void expectCount(int64_t got, int64_t want, const std::string &what)
{
    if (got != want)
        throw std::runtime_error(what + " counted " + std::to_string(got) + " records, raw SQLite " +
                                 std::to_string(want));
}

// Every pass opens the filtered table afresh, as the program counts a table
// it has just opened: the engine keeps a filtered count until the file
// changes, and a kept count would measure nothing.
class CountOurs : public Side {
public:
    CountOurs(const BenchConfig &c, bool window)
        : Side(c.lines), config_(c), window_(window), want_(rawCount(RawDb(c.tariffPath), window))
    {
    }
    void prepare() override
    {
        // Replacing the table destroys the previous pass's one, so every timed RecordCount starts
        // on a newly opened table.
        table_ = std::make_unique<TDidoZazuz>();
        openFiltered(*table_, config_, window_);
    }
    void run() override
    {
        count_ = table_->RecordCount();
        benchmark::DoNotOptimize(count_);
    }
    void verify() override { expectCount(count_, want_, "CountRecords"); }

private:
    // This is a reference, so the BenchConfig must outlive the side.
    const BenchConfig &config_;
    const bool window_;
    const int64_t want_;
    std::unique_ptr<TDidoZazuz> table_;
    int64_t count_ = 0;
};

class CountRaw : public Side {
public:
    CountRaw(const BenchConfig &c, bool window)
        : Side(c.lines), db_(c.tariffPath), count_(db_, window ? kCountWindowSql : kCountSql)
    {
        bindCondition(count_.get(), window);
    }
    void run() override
    {
        count_.step();
        rows_ = sqlite3_column_int64(count_.get(), 0);
        // Resetting keeps the bound zone, day and moment, so the next pass can step again without
        // binding anew.
        count_.reset();
        benchmark::DoNotOptimize(rows_);
    }
    void verify() override
    {
        // Only checks for a non-zero count here; equality with the table layer is checked in
        // checkFilterCounts.
        if (rows_ <= 0)
            throw std::runtime_error("the raw count found no matching records");
    }

private:
    RawDb db_;
    RawStatement count_;
    int64_t rows_ = 0;
};

// Every pass opens the filtered table and reads its first records in index
// order, every field as a variant.
class FirstOurs : public Side {
public:
    explicit FirstOurs(const BenchConfig &c) : Side(kFirstRecords), config_(c) {}
    void run() override
    {
        // The table is made and opened inside run, so opening and filtering are part of each timed
        // pass.
        TDidoZazuz table;
        openFiltered(table, config_, false);
        table.SetIndexName("TarifIx");
        rows_ = 0;
        // Stops after kFirstRecords rows or at the end of the table; verify rejects fewer.
        for (; !table.Eof() && rows_ < kFirstRecords; table.Next(), ++rows_)
            for (int i = 0; i < table.FieldCount(); ++i) {
                TVariant value = table.Fields(i).AsVariant();
                benchmark::DoNotOptimize(value);
            }
    }
    void verify() override
    {
        if (rows_ != kFirstRecords)
            throw std::runtime_error("the filtered table showed " + std::to_string(rows_) + " records, expected " +
                                     std::to_string(kFirstRecords));
    }

private:
    const BenchConfig &config_;
    int rows_ = 0;
};

class FirstRaw : public Side {
public:
    explicit FirstRaw(const BenchConfig &c)
        : Side(kFirstRecords), layout_(c.layout), db_(c.tariffPath), select_(db_, selectMatches(c)),
          image_(static_cast<size_t>(c.layout.recordSize))
    {
        bindCondition(select_.get(), false);
    }
    void run() override
    {
        // The query has no limit, so every match is run through; verify only requires at least
        // kFirstRecords.
        rows_ = decodeAll(layout_, select_, image_.data());
        benchmark::DoNotOptimize(image_.data());
    }
    void verify() override
    {
        if (rows_ < kFirstRecords)
            throw std::runtime_error("the raw query found only " + std::to_string(rows_) + " matches");
    }

private:
    const Layout &layout_;
    RawDb db_;
    RawStatement select_;
    std::vector<unsigned char> image_;
    int64_t rows_ = 0;
};

} // namespace

SidePtr countFilterExprOurs(const BenchConfig &c) { return std::make_unique<CountOurs>(c, false); }
SidePtr countFilterExprRaw(const BenchConfig &c) { return std::make_unique<CountRaw>(c, false); }
SidePtr countFilterEventOurs(const BenchConfig &c) { return std::make_unique<CountOurs>(c, true); }
SidePtr countFilterEventRaw(const BenchConfig &c) { return std::make_unique<CountRaw>(c, true); }
SidePtr firstFilteredOurs(const BenchConfig &c) { return std::make_unique<FirstOurs>(c); }
SidePtr firstFilteredRaw(const BenchConfig &c) { return std::make_unique<FirstRaw>(c); }

void checkFilterCounts(const BenchConfig &c)
{
    RawDb db(c.tariffPath);
    for (bool window : {false, true}) {
        TDidoZazuz table;
        openFiltered(table, c, window);
        const int64_t want = rawCount(db, window);
        // A condition matching nothing would let both sides agree on zero, so it is refused before
        // the comparison.
        if (want <= 0)
            throw std::runtime_error("the filter condition matches no record of the tariff file");
        expectCount(table.RecordCount(), want, window ? "CountRecords with the handler" : "CountRecords");
    }

    TDidoZazuz table;
    openFiltered(table, c, false);
    table.SetIndexName("TarifIx");
    RawStatement select(db, selectMatches(c));
    bindCondition(select.get(), false);
    // Each side gets its own buffer: the table's is sized by BufferSize and the raw one by the
    // layout's recordSize. sameRecord reads both through the layout.
    std::vector<unsigned char> ours(static_cast<size_t>(table.BufferSize()));
    std::vector<unsigned char> raw(static_cast<size_t>(c.layout.recordSize));
    // The row counter and the cursor advance together after each comparison; running out on either
    // side first throws.
    for (int row = 0; row < kFirstRecords; ++row, table.Next()) {
        if (table.Eof() || !select.step())
            throw std::runtime_error("fewer than " + std::to_string(kFirstRecords) + " filtered records");
        decodeRow(c.layout, select.get(), raw.data());
        // A failed copy is reported the same way as a differing record.
        if (!table.CopyActiveRecord(ours.data()) || !sameRecord(c.layout, ours.data(), raw.data()))
            throw std::runtime_error("filtered record " + std::to_string(row) + " in TarifIx order differs:\n"
                                     "  table layer: " + describeRecord(c.layout, ours.data()) +
                                     "\n  raw SQLite: " + describeRecord(c.layout, raw.data()));
    }
}

} // namespace bench
