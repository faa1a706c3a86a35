#include "bench/FilterCount.h"
#include "bench/Guarded.h"

#include "bench/RawTable.h"
#include "dataset/DidoZazuz.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace bench {
namespace {

// The search's shape: a zone and a kind of day, as the program builds it.
const char *const kZone = "City";
const char *const kDay = "WT";
const std::string kFilter = std::string(" Tarifzone = '") + kZone + "' AND Tag = '" + kDay + "'";
// The handler's window: lines running at 10:30.  No line starts or ends on a
// half hour, so rounding cannot split the two sides.
const double kMoment = 10.5 / 24.0;
// Records read from the filtered table in index order.
const int kFirstRecords = 20;

const char *const kCountSql = "SELECT count(*) FROM mt_records WHERE \"Tarifzone\" = ?1 AND \"Tag\" = ?2";
const char *const kCountWindowSql = "SELECT count(*) FROM mt_records WHERE \"Tarifzone\" = ?1 AND \"Tag\" = ?2 "
                                    "AND \"ZeitAnfang\" <= ?3 AND \"ZeitEnde\" > ?3";

std::string selectMatches(const BenchConfig &c)
{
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

void countOurs(benchmark::State &state, const BenchConfig &c, bool window)
{
    guarded(state, [&] {
        const int64_t want = rawCount(RawDb(c.tariffPath), window);
        TDidoZazuz table;
        openFiltered(table, c, window);
        int64_t count = 0;
        for (auto _ : state) {
            count = table.RecordCount();
            benchmark::DoNotOptimize(count);
        }
        expectCount(count, want, "CountRecords");
        state.SetItemsProcessed(state.iterations() * c.lines);
    });
}

void countRaw(benchmark::State &state, const BenchConfig &c, bool window)
{
    guarded(state, [&] {
        RawDb db(c.tariffPath);
        RawStatement count(db, window ? kCountWindowSql : kCountSql);
        bindCondition(count.get(), window);
        int64_t rows = 0;
        for (auto _ : state) {
            count.step();
            rows = sqlite3_column_int64(count.get(), 0);
            count.reset();
            benchmark::DoNotOptimize(rows);
        }
        if (rows <= 0)
            throw std::runtime_error("the raw count found no matching records");
        state.SetItemsProcessed(state.iterations() * c.lines);
    });
}

} // namespace

void countFilterExprOurs(benchmark::State &state, const BenchConfig &c) { countOurs(state, c, false); }
void countFilterExprRaw(benchmark::State &state, const BenchConfig &c) { countRaw(state, c, false); }
void countFilterEventOurs(benchmark::State &state, const BenchConfig &c) { countOurs(state, c, true); }
void countFilterEventRaw(benchmark::State &state, const BenchConfig &c) { countRaw(state, c, true); }

void firstFilteredOurs(benchmark::State &state, const BenchConfig &c)
{
    guarded(state, [&] {
        int rows = 0;
        for (auto _ : state) {
            TDidoZazuz table;
            openFiltered(table, c, false);
            table.SetIndexName("TarifIx");
            rows = 0;
            for (; !table.Eof() && rows < kFirstRecords; table.Next(), ++rows)
                for (int i = 0; i < table.FieldCount(); ++i) {
                    TVariant value = table.Fields(i).AsVariant();
                    benchmark::DoNotOptimize(value);
                }
        }
        if (rows != kFirstRecords)
            throw std::runtime_error("the filtered table showed " + std::to_string(rows) + " records, expected " +
                                     std::to_string(kFirstRecords));
        state.SetItemsProcessed(state.iterations() * rows);
    });
}

void firstFilteredRaw(benchmark::State &state, const BenchConfig &c)
{
    guarded(state, [&] {
        RawDb db(c.tariffPath);
        RawStatement select(db, selectMatches(c));
        bindCondition(select.get(), false);
        std::vector<unsigned char> image(static_cast<size_t>(c.layout.recordSize));
        int64_t rows = 0;
        for (auto _ : state) {
            rows = decodeAll(c.layout, select, image.data());
            benchmark::DoNotOptimize(image.data());
        }
        if (rows < kFirstRecords)
            throw std::runtime_error("the raw query found only " + std::to_string(rows) + " matches");
        state.SetItemsProcessed(state.iterations() * rows);
    });
}

void checkFilterCounts(const BenchConfig &c)
{
    RawDb db(c.tariffPath);
    for (bool window : {false, true}) {
        TDidoZazuz table;
        openFiltered(table, c, window);
        const int64_t want = rawCount(db, window);
        if (want <= 0)
            throw std::runtime_error("the filter condition matches no record of the tariff file");
        expectCount(table.RecordCount(), want, window ? "CountRecords with the handler" : "CountRecords");
    }

    TDidoZazuz table;
    openFiltered(table, c, false);
    table.SetIndexName("TarifIx");
    RawStatement select(db, selectMatches(c));
    bindCondition(select.get(), false);
    std::vector<unsigned char> ours(static_cast<size_t>(table.BufferSize()));
    std::vector<unsigned char> raw(static_cast<size_t>(c.layout.recordSize));
    for (int row = 0; row < kFirstRecords; ++row, table.Next()) {
        if (table.Eof() || !select.step())
            throw std::runtime_error("fewer than " + std::to_string(kFirstRecords) + " filtered records");
        decodeRow(c.layout, select.get(), raw.data());
        if (!table.CopyActiveRecord(ours.data()) || !sameRecord(c.layout, ours.data(), raw.data()))
            throw std::runtime_error("filtered record " + std::to_string(row) + " in TarifIx order differs:\n"
                                     "  table layer: " + describeRecord(c.layout, ours.data()) +
                                     "\n  raw SQLite: " + describeRecord(c.layout, raw.data()));
    }
}

} // namespace bench
