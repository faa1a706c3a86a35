/*
 * Sets up the measured pairs, in which each operation runs once through the engine and once as raw
 * SQLite on the same file, plus the parity checks that must pass before any timing means anything.
 * Each side is a Side subclass: the constructor opens what every pass shares, prepare() does
 * per-pass setup outside the measured part, run() is one measured pass, and verify() throws when
 * the pass did not do the promised work. pairs() ties each pair's name, target ratio and the two
 * factory functions together. describeTariffFile must fill in the layout and record-number range
 * first, because the queries, record images and random record numbers are all built from them.
 */
#include "bench/Benchmarks.h"

#include "bench/CascadeDelete.h"
#include "bench/CompanySearch.h"
#include "bench/DatasetScan.h"
#include "bench/FilterCount.h"
#include "bench/Image.h"
#include "bench/RawLookups.h"
#include "bench/RawTable.h"
#include "bench/TariffFile.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

namespace bench {
namespace {

namespace fs = std::filesystem;

using Image = std::vector<unsigned char>;

// Throws with both counts in the message, e.g. "the scan gave 9 records, expected 10". Every
// verify() and parity check reports a short or long pass through here.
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
    // EOF is tested before the result is checked, so a move that runs off the end ends the loop
    // instead of being reported as a failed MtNext.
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
    // On an empty table MtFirst already leaves EOF set; the function returns 0 without checking
    // MtFirst's result, for the same reason as in engineNext.
    int result = MtFirst(h);
    if (MtIsEof(h))
        return 0;
    t.check(result, "MtFirst");
    // Every record is read into the same image, which ends up holding only the last one; the pass
    // measures the reads, not the data kept.
    do {
        t.check(MtReadRecord(h, image), "MtReadRecord");
        ++rows;
    } while (engineNext(t));
    return rows;
}

// orderBy is pasted in as it stands, e.g. "rid" or "\"Tarif\", rid", so it must already be valid
// SQL.
std::string selectAll(const BenchConfig &c, const char *orderBy)
{
    return "SELECT " + columnList(c.layout) + " FROM mt_records ORDER BY " + orderBy;
}

// ?1 is bound to a record number before each step and the statement is reset after it, so one
// prepared statement serves a whole pass.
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
    // With a fixed seed the list is the same in every run and on both sides. randomRids(c, 500, 7)
    // in checkLookups is the first 500 entries of the list the goto pair draws with seed 7.
    std::mt19937_64 random(seed);
    // Example: firstRid 1 and lastRid 1000 give span 1000, so random() % 1000 + 1 lies in 1..1000.
    // This holds only because describeTariffFile has checked that the numbers are contiguous.
    const uint64_t span = static_cast<uint64_t>(c.lastRid - c.firstRid + 1);
    std::vector<int32_t> rids(count);
    for (int32_t &rid : rids)
        rid = static_cast<int32_t>(c.firstRid + static_cast<int64_t>(random() % span));
    return rids;
}

// The images both sides insert: lines after those of the template.
std::vector<Image> insertImages(const BenchConfig &c, int count)
{
    // Line numbers start at templateLines, so an image with index i is tariff line templateLines +
    // i. The inserted lines follow the template's own lines rather than repeating them.
    std::vector<Image> images(count, Image(c.layout.recordSize));
    for (int i = 0; i < count; ++i)
        fillTariffLine(c.layout, static_cast<uint64_t>(c.templateLines + i), images[i].data());
    return images;
}

// A fresh copy of the insert template in the scratch folder.
std::string freshCopy(const BenchConfig &c, const char *name)
{
    // The path is scratchDir joined with name. Each caller passes its own name, so the two sides
    // of a pair, and the parity copies, never share a file.
    std::string path = (fs::path(c.scratchDir) / name).string();
    copyTableFile(c.insertTemplate, path, "the insert template");
    return path;
}

// context must point to an int64_t. Each call adds one to it and returns 1, so every record is
// accepted and the counter shows how often the callback ran.
int acceptAll(void *context, const void *)
{
    ++*static_cast<int64_t *>(context);
    return 1;
}

// ---- the pairs -----------------------------------------------------------------

class ScanOurs : public Side {
public:
    // A null index keeps the natural record order; otherwise the named index sets the order of the
    // scan.
    ScanOurs(const BenchConfig &c, const char *index) : Side(c.lines), image_(c.layout.recordSize)
    {
        table_.open(c.tariffPath, MT_MODE_READ);
        if (index)
            table_.useIndex(index);
    }
    void run() override
    {
        // DoNotOptimize and ClobberMemory make the compiler treat the image as read and memory as
        // changed, so the reads cannot be optimised away.
        rows_ = engineScan(table_, image_.data());
        benchmark::DoNotOptimize(image_.data());
        benchmark::ClobberMemory();
    }
    void verify() override { expectCount(rows_, operations(), "the scan"); }

private:
    EngineTable table_;
    Image image_;
    int64_t rows_ = 0;
};

class ScanRaw : public Side {
public:
    // layout_ refers to the config's layout, so the config must outlive this side. The statement
    // is prepared once and is expected to be rerun on every pass.
    ScanRaw(const BenchConfig &c, const char *orderBy)
        : Side(c.lines), layout_(c.layout), db_(c.tariffPath), select_(db_, selectAll(c, orderBy)),
          image_(c.layout.recordSize)
    {
    }
    void run() override
    {
        rows_ = decodeAll(layout_, select_, image_.data());
        benchmark::DoNotOptimize(image_.data());
        benchmark::ClobberMemory();
    }
    void verify() override { expectCount(rows_, operations(), "the raw scan"); }

private:
    const Layout &layout_;
    RawDb db_;
    RawStatement select_;
    Image image_;
    int64_t rows_ = 0;
};

// Every pass opens the table afresh, as the program counts a table it has
// just opened: the engine keeps a filtered count until the file changes, and
// a kept count would measure nothing.
class CountOurs : public Side {
public:
    explicit CountOurs(const BenchConfig &c) : Side(c.lines), path_(c.tariffPath) {}
    // The table from the last pass is replaced, and so closed, here. calls_ starts at zero so that
    // verify sees only this pass's callback calls.
    void prepare() override
    {
        table_ = std::make_unique<EngineTable>();
        table_->open(path_, MT_MODE_READ);
        MtHandle h = table_->get();
        calls_ = 0;
        // Both callback slots get acceptAll and the same counter, so calls_ adds up calls made
        // through either of them.
        table_->check(MtSetFilterCallbacks(h, acceptAll, &calls_, acceptAll, &calls_), "MtSetFilterCallbacks");
        table_->check(MtSelectFilters(h, 0, 1), "MtSelectFilters");
        table_->check(MtEnableFilter(h, 1), "MtEnableFilter");
    }
    void run() override
    {
        // check() returns the count it was given as well as checking it, so a failed count throws
        // before it is stored.
        count_ = table_->check(MtRecordCount(table_->get()), "MtRecordCount");
        benchmark::DoNotOptimize(count_);
    }
    void verify() override
    {
        expectCount(count_, operations(), "MtRecordCount with an accept-all callback");
        // The callback must have run at least once for each counted record. A count reached
        // without calling it would pass the first check but fail here.
        if (calls_ < count_)
            throw std::runtime_error("the callback saw " + std::to_string(calls_) + " records, fewer than counted");
    }

private:
    const std::string path_;
    std::unique_ptr<EngineTable> table_;
    int64_t calls_ = 0;
    int64_t count_ = 0;
};

// The raw scan, handing each decoded image to the same callback.
class CountRaw : public Side {
public:
    explicit CountRaw(const BenchConfig &c)
        : Side(c.lines), layout_(c.layout), db_(c.tariffPath), select_(db_, selectAll(c, "rid")),
          image_(c.layout.recordSize)
    {
    }
    void run() override
    {
        // The pointer goes through DoNotOptimize so the compiler cannot inline acceptAll into a
        // constant 1. The raw side then pays an indirect call per record, as the engine does.
        MtFilterCallback test = acceptAll;
        benchmark::DoNotOptimize(test);
        count_ = 0;
        while (select_.step()) {
            decodeRow(layout_, select_.get(), image_.data());
            count_ += test(&calls_, image_.data()) != 0;
        }
        // The reset lets the next pass step from the first row again. calls_ is never cleared, and
        // only count_ is checked.
        select_.reset();
        benchmark::DoNotOptimize(count_);
    }
    void verify() override { expectCount(count_, operations(), "the raw count"); }

private:
    const Layout &layout_;
    RawDb db_;
    RawStatement select_;
    Image image_;
    int64_t calls_ = 0;
    int64_t count_ = 0;
};

class GotoOurs : public Side {
public:
    // Seed 7 matches GotoRaw's, so both sides jump to the same record numbers in the same order.
    explicit GotoOurs(const BenchConfig &c)
        : Side(c.lookups), rids_(randomRids(c, c.lookups, 7)), image_(c.layout.recordSize)
    {
        table_.open(c.tariffPath, MT_MODE_READ);
    }
    void run() override
    {
        MtHandle h = table_.get();
        for (int32_t rid : rids_) {
            table_.check(MtGotoRecNo(h, rid), "MtGotoRecNo");
            table_.check(MtReadRecord(h, image_.data()), "MtReadRecord");
        }
        benchmark::DoNotOptimize(image_.data());
        benchmark::ClobberMemory();
    }

private:
    const std::vector<int32_t> rids_;
    EngineTable table_;
    Image image_;
};

// The raw jumps read inside one transaction of the whole pass: the fastest
// honest program, not the engine's equal in what a jump promises.
class GotoRaw : public RawLookups {
public:
    explicit GotoRaw(const BenchConfig &c)
        : RawLookups(c.layout, randomRids(c, c.lookups, 7), c.tariffPath, selectByRid(c), "no record number")
    {
    }
    void run() override
    {
        db().exec("BEGIN");
        RawLookups::run();
        db().exec("COMMIT");
    }
};

class SearchOurs : public Side {
public:
    explicit SearchOurs(const BenchConfig &c)
        : Side(c.lookups), ids_(randomIds(c.lookups, 11)), image_(c.layout.recordSize),
          idOffset_(c.layout.fields[kId].offset)
    {
        table_.open(c.tariffPath, MT_MODE_READ);
        table_.useIndex("IdIx");
        // The key descriptor is prepared once for the ID field and reused by every search of every
        // pass.
        table_.check(MtPrepareKey(table_.get(), kFields, 1, 1, &key_), "MtPrepareKey");
    }
    void run() override
    {
        MtHandle h = table_.get();
        for (int32_t id : ids_) {
            // Byte kId of the image is set to 1 before the ID is stored at the field's offset, the
            // same setup checkLookups uses. A search must return 1, or the pass throws with the ID
            // it missed.
            image_[kId] = 1;
            storeInt32(image_.data() + idOffset_, id);
            if (table_.check(MtSearchKey(h, kFields, 1, image_.data(), &key_, 0, 0, 0), "MtSearchKey") != 1)
                throw std::runtime_error("MtSearchKey found no ID " + std::to_string(id));
        }
        benchmark::DoNotOptimize(image_.data());
        benchmark::ClobberMemory();
    }

private:
    static constexpr int32_t kFields[] = {kId};
    const std::vector<int32_t> ids_;
    EngineTable table_;
    MtKeyDescriptor key_{};
    Image image_;
    const int idOffset_;
};

// Both insert sides start every pass on a fresh copy of the insert template
// and count what it holds afterwards.
class InsertSide : public Side {
protected:
    // config_ is a reference, so the config must outlive the side. The images are built once and
    // inserted again on every pass.
    InsertSide(const BenchConfig &c, const char *copyName)
        : Side(c.inserts), config_(c), images_(insertImages(c, c.inserts)), copyName_(copyName)
    {
    }
    // Each pass starts from a fresh copy of the template, so the expected count stays
    // templateLines + inserts whatever the earlier passes added.
    void prepare() override { path_ = freshCopy(config_, copyName_); }
    void verify() override
    {
        // The rows are counted through a separate raw connection, so what is counted is what
        // reached the file, not what a side still holds open.
        RawDb check(path_);
        RawStatement count(check, "SELECT count(*) FROM mt_records");
        count.step();
        expectCount(sqlite3_column_int64(count.get(), 0), config_.templateLines + operations(), copyName_);
    }

    const BenchConfig &config_;
    const std::vector<Image> images_;
    const char *const copyName_;
    std::string path_;
};

class InsertOurs : public InsertSide {
public:
    explicit InsertOurs(const BenchConfig &c) : InsertSide(c, "insert-ours.mti") {}
    void prepare() override
    {
        // The previous pass's table is closed before freshCopy replaces its file, and the new
        // table is opened only after the copy exists.
        table_.reset();
        InsertSide::prepare();
        table_ = std::make_unique<EngineTable>();
        table_->open(path_, MT_MODE_WRITE);
    }
    void run() override
    {
        MtHandle h = table_->get();
        for (const Image &image : images_) {
            table_->check(MtWriteRecord(h, image.data()), "MtWriteRecord");
            table_->check(MtInsert(h), "MtInsert");
        }
    }
    void verify() override
    {
        // The engine's table is closed before the file is counted, so its writes are finished when
        // the raw count reads them.
        table_.reset();
        InsertSide::verify();
    }

private:
    std::unique_ptr<EngineTable> table_;
};

class InsertRaw : public InsertSide {
public:
    explicit InsertRaw(const BenchConfig &c) : InsertSide(c, "insert-raw.mti") {}
    void prepare() override
    {
        // The statement is dropped before its connection, because SQLite will not close a
        // connection while a prepared statement is still open on it.
        insert_.reset();
        db_.reset();
        InsertSide::prepare();
        db_ = std::make_unique<RawDb>(path_);
        // The engine's durability: every commit reaches the disk before the
        // call returns.  The journal mode is the file's own, as the engine
        // made it.
        db_->exec("PRAGMA synchronous=FULL");
        // The label records the durability settings the raw side really ran with. label() returns
        // it for the report.
        label_ = durability(*db_);
        insert_ = std::make_unique<RawStatement>(*db_, insertSql(config_.layout));
    }
    void run() override
    {
        for (const Image &image : images_) {
            bindImage(config_.layout, insert_->get(), image.data());
            insert_->step();
            insert_->reset();
        }
    }
    void verify() override
    {
        insert_.reset();
        db_.reset();
        InsertSide::verify();
    }
    std::string label() const override { return label_; }

private:
    std::unique_ptr<RawDb> db_;
    std::unique_ptr<RawStatement> insert_;
    std::string label_;
};

// ---- parity --------------------------------------------------------------------

void differ(const BenchConfig &c, const std::string &what, const Image &a, const Image &b,
            const char *aName = "engine", const char *bName = "raw")
{
    // Always throws, showing both records in readable form under the two names. The names default
    // to "engine" and "raw".
    throw std::runtime_error(what + " differs:\n  " + aName + ": " + describeRecord(c.layout, a.data()) + "\n  " +
                             bName + ": " + describeRecord(c.layout, b.data()));
}

// Walks the engine and the raw query in lockstep and compares each record. Either side producing
// more records than the other throws, and so does a record that differs.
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
    // MtFirst's result is checked only when a first record exists. An empty table gives zero rows,
    // which then fails the count check against c.lines.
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
    // Equal lengths alone are not enough: both sides must have read exactly the line count the
    // config gives for the file.
    expectCount(rows, c.lines, "the engine's scan");
    if (select.step())
        throw std::runtime_error("the raw ORDER BY " + std::string(orderBy) + " reads more records than the engine");
}

// First checks 500 record-number jumps, then 200 ID searches. In each case the record the engine
// lands on must match the raw row of the same number or ID.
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
        // Reading the record back is not enough: the engine must report that it sits on the very
        // number it jumped to.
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

    // From here on, searches go through IdIx. The raw query takes the lowest rid with that ID,
    // which the comment on selectById gives as IdIx's own order.
    t.useIndex("IdIx");
    const int32_t fields[] = {kId};
    MtKeyDescriptor key{};
    t.check(MtPrepareKey(h, fields, 1, 1, &key), "MtPrepareKey");
    RawStatement byId(db, selectById(c));
    for (int32_t id : randomIds(200, 11)) {
        // The image is zeroed before each search, so fields left over from the previous record
        // cannot become part of the search image.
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
        // Each side writes in its own block, so the engine table and the raw connection are closed
        // before the files are read back.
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
        // Both files are read through raw connections with the same query: the last 20 rows by
        // rid, newest first.
        RawDb oursDb(oursPath), rawDb(rawPath);
        const std::string last = "SELECT " + columnList(c.layout) + " FROM mt_records ORDER BY rid DESC LIMIT " +
                                 std::to_string(images.size());
        RawStatement oursRows(oursDb, last), rawRows(rawDb, last);
        Image ours(c.layout.recordSize), raw(c.layout.recordSize);
        // The rows arrive in descending rid order, so i counts down from 19 to 0. The first row
        // read is compared with images[19], the last inserted.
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
        // Matching contents are not enough: both sides must also have given their inserts the same
        // record numbers.
        RawStatement oursMax(oursDb, "SELECT max(rid) FROM mt_records"), rawMax(rawDb, "SELECT max(rid) FROM mt_records");
        oursMax.step();
        rawMax.step();
        if (sqlite3_column_int64(oursMax.get(), 0) != sqlite3_column_int64(rawMax.get(), 0))
            throw std::runtime_error("the inserts got different record numbers on the two sides");
    }
    // The copies are removed only when every check passed. After a throw they stay in the scratch
    // folder.
    removeTableFile(oursPath);
    removeTableFile(rawPath);
}

} // namespace

// The layout comes from the engine, and the range comes from raw SQLite, so randomRids and the
// queries see the file as it really is.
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

// Runs every check in turn and stops at the first difference, because each check throws.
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

// The table is built on the first call and kept. The lambdas capture nothing, so they convert to
// the SideMaker function pointers the Pair fields hold.
const std::vector<Pair> &pairs()
{
    using C = const BenchConfig &;
    const char *const engine = "engine";
    const char *const layer = "table layer";
    const char *const raw = "raw SQLite";
    // first20_filter has target 0 and a null operation, so its times are only reported side by
    // side and no instruction count is taken. dataset_scan uses the engine as its baseline.
    static const std::vector<Pair> all = {
        {"scan_natural", 2.0, Judged::ByTime, engine, raw, "record read", true,
         [](C c) -> SidePtr { return std::make_unique<ScanOurs>(c, nullptr); },
         [](C c) -> SidePtr { return std::make_unique<ScanRaw>(c, "rid"); }},
        {"scan_index", 2.0, Judged::ByTime, engine, raw, "record read", true,
         [](C c) -> SidePtr { return std::make_unique<ScanOurs>(c, "TarifIx"); },
         [](C c) -> SidePtr { return std::make_unique<ScanRaw>(c, "\"Tarif\""); }},
        {"count_callback", 2.5, Judged::ByTime, engine, raw, "record counted", true,
         [](C c) -> SidePtr { return std::make_unique<CountOurs>(c); },
         [](C c) -> SidePtr { return std::make_unique<CountRaw>(c); }},
        {"goto_recno", 1.2, Judged::ByInstructions, engine, raw, "lookup", false,
         [](C c) -> SidePtr { return std::make_unique<GotoOurs>(c); },
         [](C c) -> SidePtr { return std::make_unique<GotoRaw>(c); }},
        {"search_key", 2.0, Judged::ByTime, engine, raw, "lookup", false,
         [](C c) -> SidePtr { return std::make_unique<SearchOurs>(c); },
         [](C c) -> SidePtr {
             // The same seed 11 as SearchOurs, so both sides look up the same IDs.
             return std::make_unique<RawLookups>(c.layout, randomIds(c.lookups, 11), c.tariffPath, selectById(c),
                                                 "no record with ID");
         }},
        {"insert_commit", 1.5, Judged::ByTime, engine, raw, "insert", false,
         [](C c) -> SidePtr { return std::make_unique<InsertOurs>(c); },
         [](C c) -> SidePtr { return std::make_unique<InsertRaw>(c); }},
        // The table layer against the engine it stands on.
        {"dataset_scan", 2.0, Judged::ByTime, layer, engine, "record read", true, datasetScanOurs,
         datasetScanEngine},
        // The table layer's filtering against raw queries of the same condition.
        {"count_filter_expr", 4.0, Judged::ByTime, layer, raw, "record examined", true, countFilterExprOurs,
         countFilterExprRaw},
        {"count_filter_event", 5.0, Judged::ByTime, layer, raw, "record examined", true, countFilterEventOurs,
         countFilterEventRaw},
        {"first20_filter", 0.0, Judged::ByTime, layer, "raw SQLite, all matches", nullptr, false, firstFilteredOurs,
         firstFilteredRaw},
        // Key searches on the company file against raw indexed queries.
        {"locate_id", 2.0, Judged::ByTime, layer, raw, "search", false, locateIdOurs, companyByIdRaw},
        {"lookup_id", 2.0, Judged::ByTime, layer, raw, "search", false, lookupIdOurs, companyByIdRaw},
    };
    return all;
}

// Built once on the first call, like pairs(). The target is given in milliseconds for one pass.
const std::vector<TimeFigure> &timeFigures()
{
    // The cascade delete's loop, timed on its own.
    static const std::vector<TimeFigure> figures = {
        {"cascade_500_ms", 1000.0, cascadeDelete},
    };
    return figures;
}

} // namespace bench
