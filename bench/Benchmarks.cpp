#include "bench/Benchmarks.h"
#include "bench/Guarded.h"

#include "bench/CascadeDelete.h"
#include "bench/CompanySearch.h"
#include "bench/DatasetScan.h"
#include "bench/FilterCount.h"
#include "bench/Image.h"
#include "bench/RawTable.h"
#include "bench/TariffFile.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <stdexcept>
#include <vector>

namespace bench {
namespace {

namespace fs = std::filesystem;

using Image = std::vector<unsigned char>;

void expectCount(int64_t got, int64_t want, const char *what)
{
    if (got != want)
        throw std::runtime_error(std::string(what) + " gave " + std::to_string(got) + " records, expected " +
                                 std::to_string(want));
}

// ---- moving through the engine ---------------------------------------------

// Steps to the next record; false when the move ran off the end.
bool engineNext(const EngineTable &t)
{
    int result = MtNext(t.get());
    if (MtIsEof(t.get()))
        return false;
    t.check(result, "MtNext");
    return true;
}

// Reads every record in the active order; returns how many.
int64_t engineScan(const EngineTable &t, unsigned char *image)
{
    MtHandle h = t.get();
    int64_t rows = 0;
    int result = MtFirst(h);
    if (MtIsEof(h))
        return 0;
    t.check(result, "MtFirst");
    do {
        t.check(MtReadRecord(h, image), "MtReadRecord");
        ++rows;
    } while (engineNext(t));
    return rows;
}

std::string selectAll(const BenchConfig &c, const char *orderBy)
{
    return "SELECT " + columnList(c.layout) + " FROM mt_records ORDER BY " + orderBy;
}

std::string selectByRid(const BenchConfig &c)
{
    return "SELECT " + columnList(c.layout) + " FROM mt_records WHERE rid = ?1";
}

// The first record in IdIx order with the given ID: the index on ID holds the
// record number after the key, so this is one index seek.
std::string selectById(const BenchConfig &c)
{
    return "SELECT " + columnList(c.layout) + " FROM mt_records WHERE \"ID\" = ?1 ORDER BY rid LIMIT 1";
}

std::vector<int32_t> randomRids(const BenchConfig &c, int count, uint64_t seed)
{
    std::mt19937_64 random(seed);
    const uint64_t span = static_cast<uint64_t>(c.lastRid - c.firstRid + 1);
    std::vector<int32_t> rids(count);
    for (int32_t &rid : rids)
        rid = static_cast<int32_t>(c.firstRid + static_cast<int64_t>(random() % span));
    return rids;
}

// The images both sides insert: lines after those of the template.
std::vector<Image> insertImages(const BenchConfig &c, int count)
{
    std::vector<Image> images(count, Image(c.layout.recordSize));
    for (int i = 0; i < count; ++i)
        fillTariffLine(c.layout, static_cast<uint64_t>(c.templateLines + i), images[i].data());
    return images;
}

// A fresh copy of the insert template in the scratch folder.
std::string freshCopy(const BenchConfig &c, const char *name)
{
    std::string path = (fs::path(c.scratchDir) / name).string();
    copyTableFile(c.insertTemplate, path, "the insert template");
    return path;
}

int acceptAll(void *context, const void *)
{
    ++*static_cast<int64_t *>(context);
    return 1;
}

// ---- the pairs -----------------------------------------------------------------

void scanOurs(benchmark::State &state, const BenchConfig &c, const char *index)
{
    guarded(state, [&] {
        EngineTable t;
        t.open(c.tariffPath, MT_MODE_READ);
        if (index)
            t.useIndex(index);
        Image image(c.layout.recordSize);
        int64_t rows = 0;
        for (auto _ : state) {
            rows = engineScan(t, image.data());
            benchmark::DoNotOptimize(image.data());
            benchmark::ClobberMemory();
        }
        expectCount(rows, c.lines, "the scan");
        state.SetItemsProcessed(state.iterations() * rows);
    });
}

void scanRaw(benchmark::State &state, const BenchConfig &c, const char *orderBy)
{
    guarded(state, [&] {
        RawDb db(c.tariffPath);
        RawStatement select(db, selectAll(c, orderBy));
        Image image(c.layout.recordSize);
        int64_t rows = 0;
        for (auto _ : state) {
            rows = decodeAll(c.layout, select, image.data());
            benchmark::DoNotOptimize(image.data());
            benchmark::ClobberMemory();
        }
        expectCount(rows, c.lines, "the scan");
        state.SetItemsProcessed(state.iterations() * rows);
    });
}

void countOurs(benchmark::State &state, const BenchConfig &c)
{
    guarded(state, [&] {
        EngineTable t;
        t.open(c.tariffPath, MT_MODE_READ);
        MtHandle h = t.get();
        int64_t calls = 0;
        t.check(MtSetFilterCallbacks(h, acceptAll, &calls, acceptAll, &calls), "MtSetFilterCallbacks");
        t.check(MtSelectFilters(h, 0, 1), "MtSelectFilters");
        t.check(MtEnableFilter(h, 1), "MtEnableFilter");
        int64_t count = 0;
        for (auto _ : state) {
            count = t.check(MtRecordCount(h), "MtRecordCount");
            benchmark::DoNotOptimize(count);
        }
        expectCount(count, c.lines, "MtRecordCount with an accept-all callback");
        if (calls < c.lines * state.iterations())
            throw std::runtime_error("the callback saw " + std::to_string(calls) + " records, fewer than counted");
        state.SetItemsProcessed(state.iterations() * count);
    });
}

// The raw scan, handing each decoded image to the same callback.
void countRaw(benchmark::State &state, const BenchConfig &c)
{
    guarded(state, [&] {
        RawDb db(c.tariffPath);
        RawStatement select(db, selectAll(c, "rid"));
        Image image(c.layout.recordSize);
        int64_t calls = 0;
        int64_t count = 0;
        MtFilterCallback test = acceptAll;
        benchmark::DoNotOptimize(test);
        for (auto _ : state) {
            count = 0;
            while (select.step()) {
                decodeRow(c.layout, select.get(), image.data());
                count += test(&calls, image.data()) != 0;
            }
            select.reset();
            benchmark::DoNotOptimize(count);
        }
        expectCount(count, c.lines, "the raw count");
        state.SetItemsProcessed(state.iterations() * count);
    });
}

void gotoOurs(benchmark::State &state, const BenchConfig &c)
{
    guarded(state, [&] {
        const std::vector<int32_t> rids = randomRids(c, c.lookups, 7);
        EngineTable t;
        t.open(c.tariffPath, MT_MODE_READ);
        MtHandle h = t.get();
        Image image(c.layout.recordSize);
        for (auto _ : state) {
            for (int32_t rid : rids) {
                t.check(MtGotoRecNo(h, rid), "MtGotoRecNo");
                t.check(MtReadRecord(h, image.data()), "MtReadRecord");
            }
            benchmark::DoNotOptimize(image.data());
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rids.size()));
    });
}

void gotoRaw(benchmark::State &state, const BenchConfig &c)
{
    guarded(state, [&] {
        const std::vector<int32_t> rids = randomRids(c, c.lookups, 7);
        RawDb db(c.tariffPath);
        RawStatement select(db, selectByRid(c));
        Image image(c.layout.recordSize);
        for (auto _ : state) {
            db.exec("BEGIN");
            for (int32_t rid : rids) {
                sqlite3_bind_int(select.get(), 1, rid);
                if (!select.step())
                    throw std::runtime_error("no record number " + std::to_string(rid));
                decodeRow(c.layout, select.get(), image.data());
                select.reset();
            }
            db.exec("COMMIT");
            benchmark::DoNotOptimize(image.data());
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rids.size()));
    });
}

void searchOurs(benchmark::State &state, const BenchConfig &c)
{
    guarded(state, [&] {
        const std::vector<int32_t> ids = randomIds(c.lookups, 11);
        EngineTable t;
        t.open(c.tariffPath, MT_MODE_READ);
        t.useIndex("IdIx");
        MtHandle h = t.get();
        const int32_t fields[] = {kId};
        MtKeyDescriptor key{};
        t.check(MtPrepareKey(h, fields, 1, 1, &key), "MtPrepareKey");
        Image image(c.layout.recordSize);
        const int idOffset = c.layout.fields[kId].offset;
        for (auto _ : state) {
            for (int32_t id : ids) {
                image[kId] = 1;
                storeInt32(image.data() + idOffset, id);
                if (t.check(MtSearchKey(h, fields, 1, image.data(), &key, 0, 0, 0), "MtSearchKey") != 1)
                    throw std::runtime_error("MtSearchKey found no ID " + std::to_string(id));
            }
            benchmark::DoNotOptimize(image.data());
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ids.size()));
    });
}

void searchRaw(benchmark::State &state, const BenchConfig &c)
{
    guarded(state, [&] {
        const std::vector<int32_t> ids = randomIds(c.lookups, 11);
        RawDb db(c.tariffPath);
        RawStatement select(db, selectById(c));
        Image image(c.layout.recordSize);
        for (auto _ : state) {
            for (int32_t id : ids) {
                sqlite3_bind_int(select.get(), 1, id);
                if (!select.step())
                    throw std::runtime_error("no record with ID " + std::to_string(id));
                decodeRow(c.layout, select.get(), image.data());
                select.reset();
            }
            benchmark::DoNotOptimize(image.data());
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ids.size()));
    });
}

void insertOurs(benchmark::State &state, const BenchConfig &c)
{
    guarded(state, [&] {
        const std::vector<Image> images = insertImages(c, c.inserts);
        const std::string path = freshCopy(c, "insert-ours.mti");
        {
            EngineTable t;
            t.open(path, MT_MODE_WRITE);
            MtHandle h = t.get();
            for (auto _ : state) {
                for (const Image &image : images) {
                    t.check(MtWriteRecord(h, image.data()), "MtWriteRecord");
                    t.check(MtInsert(h), "MtInsert");
                }
            }
        }
        RawDb check(path);
        RawStatement count(check, "SELECT count(*) FROM mt_records");
        count.step();
        expectCount(sqlite3_column_int64(count.get(), 0), c.templateLines + c.inserts, "the engine's inserts");
        state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(images.size()));
    });
}

void insertRaw(benchmark::State &state, const BenchConfig &c)
{
    guarded(state, [&] {
        const std::vector<Image> images = insertImages(c, c.inserts);
        const std::string path = freshCopy(c, "insert-raw.mti");
        {
            RawDb db(path);
            // The engine's durability: every commit reaches the disk before
            // the call returns.  The journal mode is the file's own, as the
            // engine made it.
            db.exec("PRAGMA synchronous=FULL");
            state.SetLabel(durability(db).c_str());
            RawStatement insert(db, insertSql(c.layout));
            for (auto _ : state) {
                for (const Image &image : images) {
                    bindImage(c.layout, insert.get(), image.data());
                    insert.step();
                    insert.reset();
                }
            }
        }
        RawDb check(path);
        RawStatement count(check, "SELECT count(*) FROM mt_records");
        count.step();
        expectCount(sqlite3_column_int64(count.get(), 0), c.templateLines + c.inserts, "the raw inserts");
        state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(images.size()));
    });
}

// ---- parity --------------------------------------------------------------------

void differ(const BenchConfig &c, const std::string &what, const Image &a, const Image &b,
            const char *aName = "engine", const char *bName = "raw")
{
    throw std::runtime_error(what + " differs:\n  " + aName + ": " + describeRecord(c.layout, a.data()) + "\n  " +
                             bName + ": " + describeRecord(c.layout, b.data()));
}

void checkScan(const BenchConfig &c, const char *index, const char *orderBy)
{
    EngineTable t;
    t.open(c.tariffPath, MT_MODE_READ);
    if (index)
        t.useIndex(index);
    RawDb db(c.tariffPath);
    RawStatement select(db, selectAll(c, orderBy));
    Image ours(c.layout.recordSize), raw(c.layout.recordSize);
    int64_t rows = 0;
    int first = MtFirst(t.get());
    bool more = !MtIsEof(t.get());
    if (more)
        t.check(first, "MtFirst");
    for (; more; more = engineNext(t)) {
        t.check(MtReadRecord(t.get(), ours.data()), "MtReadRecord");
        if (!select.step())
            throw std::runtime_error("the engine reads more records than the raw ORDER BY " + std::string(orderBy));
        decodeRow(c.layout, select.get(), raw.data());
        if (!sameRecord(c.layout, ours.data(), raw.data()))
            differ(c, "record " + std::to_string(rows) + " in order " + orderBy, ours, raw);
        ++rows;
    }
    expectCount(rows, c.lines, "the engine's scan");
    if (select.step())
        throw std::runtime_error("the raw ORDER BY " + std::string(orderBy) + " reads more records than the engine");
}

void checkLookups(const BenchConfig &c)
{
    EngineTable t;
    t.open(c.tariffPath, MT_MODE_READ);
    MtHandle h = t.get();
    RawDb db(c.tariffPath);
    Image ours(c.layout.recordSize), raw(c.layout.recordSize);

    RawStatement byRid(db, selectByRid(c));
    for (int32_t rid : randomRids(c, 500, 7)) {
        t.check(MtGotoRecNo(h, rid), "MtGotoRecNo");
        t.check(MtReadRecord(h, ours.data()), "MtReadRecord");
        if (MtGetRecNo(h) != rid)
            throw std::runtime_error("MtGotoRecNo " + std::to_string(rid) + " landed on " + std::to_string(MtGetRecNo(h)));
        sqlite3_bind_int(byRid.get(), 1, rid);
        if (!byRid.step())
            throw std::runtime_error("no record number " + std::to_string(rid));
        decodeRow(c.layout, byRid.get(), raw.data());
        byRid.reset();
        if (!sameRecord(c.layout, ours.data(), raw.data()))
            differ(c, "record number " + std::to_string(rid), ours, raw);
    }

    t.useIndex("IdIx");
    const int32_t fields[] = {kId};
    MtKeyDescriptor key{};
    t.check(MtPrepareKey(h, fields, 1, 1, &key), "MtPrepareKey");
    RawStatement byId(db, selectById(c));
    for (int32_t id : randomIds(200, 11)) {
        std::fill(ours.begin(), ours.end(), 0);
        ours[kId] = 1;
        storeInt32(ours.data() + c.layout.fields[kId].offset, id);
        if (t.check(MtSearchKey(h, fields, 1, ours.data(), &key, 0, 0, 0), "MtSearchKey") != 1)
            throw std::runtime_error("MtSearchKey found no ID " + std::to_string(id));
        sqlite3_bind_int(byId.get(), 1, id);
        if (!byId.step())
            throw std::runtime_error("no record with ID " + std::to_string(id));
        decodeRow(c.layout, byId.get(), raw.data());
        byId.reset();
        if (!sameRecord(c.layout, ours.data(), raw.data()))
            differ(c, "the first record with ID " + std::to_string(id), ours, raw);
    }
}

// Both sides insert the same lines into fresh copies; the stored rows must
// then read back the same.
void checkInserts(const BenchConfig &c)
{
    const std::vector<Image> images = insertImages(c, 20);
    const std::string oursPath = freshCopy(c, "parity-ours.mti");
    const std::string rawPath = freshCopy(c, "parity-raw.mti");
    {
        EngineTable t;
        t.open(oursPath, MT_MODE_WRITE);
        for (const Image &image : images) {
            t.check(MtWriteRecord(t.get(), image.data()), "MtWriteRecord");
            t.check(MtInsert(t.get()), "MtInsert");
        }
    }
    {
        RawDb db(rawPath);
        RawStatement insert(db, insertSql(c.layout));
        for (const Image &image : images) {
            bindImage(c.layout, insert.get(), image.data());
            insert.step();
            insert.reset();
        }
    }
    {
        RawDb oursDb(oursPath), rawDb(rawPath);
        const std::string last = "SELECT " + columnList(c.layout) + " FROM mt_records ORDER BY rid DESC LIMIT " +
                                 std::to_string(images.size());
        RawStatement oursRows(oursDb, last), rawRows(rawDb, last);
        Image ours(c.layout.recordSize), raw(c.layout.recordSize);
        for (size_t i = images.size(); i-- > 0;) {
            if (!oursRows.step() || !rawRows.step())
                throw std::runtime_error("an inserted record is missing");
            decodeRow(c.layout, oursRows.get(), ours.data());
            decodeRow(c.layout, rawRows.get(), raw.data());
            if (!sameRecord(c.layout, ours.data(), images[i].data()))
                differ(c, "insert " + std::to_string(i), ours, images[i], "stored by the engine", "inserted");
            if (!sameRecord(c.layout, raw.data(), images[i].data()))
                differ(c, "insert " + std::to_string(i), raw, images[i], "stored by raw SQLite", "inserted");
        }
        RawStatement oursMax(oursDb, "SELECT max(rid) FROM mt_records"), rawMax(rawDb, "SELECT max(rid) FROM mt_records");
        oursMax.step();
        rawMax.step();
        if (sqlite3_column_int64(oursMax.get(), 0) != sqlite3_column_int64(rawMax.get(), 0))
            throw std::runtime_error("the inserts got different record numbers on the two sides");
    }
    removeTableFile(oursPath);
    removeTableFile(rawPath);
}

} // namespace

void describeTariffFile(BenchConfig &config)
{
    EngineTable t;
    t.open(config.tariffPath, MT_MODE_READ);
    config.layout = readLayout(t);
    checkTariffLayout(config.layout);

    RawDb db(config.tariffPath);
    RawStatement range(db, "SELECT min(rid), max(rid) FROM mt_records");
    range.step();
    config.firstRid = sqlite3_column_int64(range.get(), 0);
    config.lastRid = sqlite3_column_int64(range.get(), 1);
    if (config.lastRid - config.firstRid + 1 != config.lines)
        throw std::runtime_error("the tariff file's record numbers are not contiguous");
}

void checkParity(const BenchConfig &config)
{
    checkScan(config, nullptr, "rid");
    checkScan(config, "TarifIx", "\"Tarif\", rid");
    checkLookups(config);
    checkInserts(config);
    checkDatasetScan(config);
    checkFilterCounts(config);
    checkCompanySearch(config);
}

const std::vector<Figure> &ratioFigures()
{
    static const std::vector<Figure> figures = {
        {"scan_natural", 2.0}, {"scan_index", 2.0},  {"count_callback", 2.5},
        {"goto_recno", 2.0},   {"search_key", 2.0},  {"insert_commit", 1.5},
        {"dataset_scan", 2.0, "table layer", "engine"},
        {"count_filter_expr", 4.0, "table layer", "raw SQLite"},
        {"count_filter_event", 5.0, "table layer", "raw SQLite"},
        {"first20_filter", 0.0, "table layer", "raw SQLite, all matches"},
        {"locate_id", 2.0, "table layer", "raw SQLite"},
        {"lookup_id", 2.0, "table layer", "raw SQLite"},
    };
    return figures;
}

const std::vector<TimeFigure> &timeFigures()
{
    static const std::vector<TimeFigure> figures = {
        {"cascade_500_ms", 1000.0},
    };
    return figures;
}

void registerBenchmarks(const BenchConfig &config)
{
    const BenchConfig *c = &config;
    auto add = [&](const std::string &name, auto body) {
        benchmark::RegisterBenchmark(name.c_str(), [c, body](benchmark::State &state) { body(state, *c); })
            ->Iterations(1)
            ->Repetitions(config.repetitions)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    };
    add("scan_natural/ours", [](benchmark::State &s, const BenchConfig &k) { scanOurs(s, k, nullptr); });
    add("scan_natural/raw", [](benchmark::State &s, const BenchConfig &k) { scanRaw(s, k, "rid"); });
    add("scan_index/ours", [](benchmark::State &s, const BenchConfig &k) { scanOurs(s, k, "TarifIx"); });
    add("scan_index/raw", [](benchmark::State &s, const BenchConfig &k) { scanRaw(s, k, "\"Tarif\""); });
    add("count_callback/ours", countOurs);
    add("count_callback/raw", countRaw);
    add("goto_recno/ours", gotoOurs);
    add("goto_recno/raw", gotoRaw);
    add("search_key/ours", searchOurs);
    add("search_key/raw", searchRaw);
    add("insert_commit/ours", insertOurs);
    add("insert_commit/raw", insertRaw);
    // The table layer against the engine it stands on.
    add("dataset_scan/ours", datasetScanOurs);
    add("dataset_scan/raw", datasetScanEngine);
    // The table layer's filtering against raw queries of the same condition.
    add("count_filter_expr/ours", countFilterExprOurs);
    add("count_filter_expr/raw", countFilterExprRaw);
    add("count_filter_event/ours", countFilterEventOurs);
    add("count_filter_event/raw", countFilterEventRaw);
    add("first20_filter/ours", firstFilteredOurs);
    add("first20_filter/raw", firstFilteredRaw);
    // Key searches on the company file against raw indexed queries.
    add("locate_id/ours", locateIdOurs);
    add("locate_id/raw", companyByIdRaw);
    add("lookup_id/ours", lookupIdOurs);
    add("lookup_id/raw", companyByIdRaw);
    // The cascade delete's loop, timed on its own.
    add("cascade_500_ms", cascadeDelete);
}

} // namespace bench
