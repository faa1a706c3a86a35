/*
 * Times a full forward scan of the tariff file twice, through the table layer and through the
 * engine directly, and checks that the two agree. ScanOurs reads each field of each record as a
 * variant and ScanEngine copies each record image, and both count rows for verify to compare with
 * the configured line count. checkDatasetScan walks both in lockstep and compares each pair of
 * images with sameRecord.
 */
#include "bench/DatasetScan.h"

#include "dataset/DidoZazuz.h"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace bench {
namespace {

// A closed table on the tariff file, read-only.  Layer failures become
// std::runtime_error, so the benchmark reports them as errors.
void openTable(TDidoZazuz &table, const BenchConfig &config)
{
    try {
        table.SetReadOnly(true);
        table.SetTableName(config.tariffPath);
        table.Open();
    } catch (const Exception &e) {
        throw std::runtime_error("the table layer cannot open " + config.tariffPath + ": " + e.Message());
    }
}

void expectRows(int64_t got, int64_t want, const char *what)
{
    if (got != want)
        throw std::runtime_error(std::string(what) + " read " + std::to_string(got) + " records, expected " +
                                 std::to_string(want));
}

class ScanOurs : public Side {
public:
    explicit ScanOurs(const BenchConfig &c) : Side(c.lines)
    {
        openTable(table_, c);
        // The field pointers are collected once here, so run spends no time looking fields up.
        for (int i = 0; i < table_.FieldCount(); ++i)
            fields_.push_back(&table_.Fields(i));
    }
    void run() override
    {
        rows_ = 0;
        for (table_.First(); !table_.Eof(); table_.Next()) {
            for (TField *field : fields_) {
                // DoNotOptimize keeps the compiler from dropping the otherwise unused conversions.
                TVariant value = field->AsVariant();
                benchmark::DoNotOptimize(value);
            }
            ++rows_;
        }
    }
    void verify() override { expectRows(rows_, operations(), "the table layer's scan"); }

private:
    TDidoZazuz table_;
    std::vector<TField *> fields_;
    int64_t rows_ = 0;
};

class ScanEngine : public Side {
public:
    // The image buffer is sized once from the layout's record size and reused for every record.
    explicit ScanEngine(const BenchConfig &c) : Side(c.lines), image_(static_cast<size_t>(c.layout.recordSize))
    {
        table_.open(c.tariffPath, MT_MODE_READ);
    }
    void run() override
    {
        MtHandle h = table_.get();
        rows_ = 0;
        table_.check(MtFirst(h), "MtFirst");
        while (!MtIsEof(h)) {
            table_.check(MtReadRecord(h, image_.data()), "MtReadRecord");
            benchmark::DoNotOptimize(image_.data());
            ++rows_;
            // MtNext's result is checked only while records remain, so the step off the last
            // record never throws, while a failure that stops short of the end does.
            int result = MtNext(h);
            if (!MtIsEof(h))
                table_.check(result, "MtNext");
        }
    }
    void verify() override { expectRows(rows_, operations(), "the engine's scan"); }

private:
    EngineTable table_;
    std::vector<unsigned char> image_;
    int64_t rows_ = 0;
};

} // namespace

SidePtr datasetScanOurs(const BenchConfig &c) { return std::make_unique<ScanOurs>(c); }
SidePtr datasetScanEngine(const BenchConfig &c) { return std::make_unique<ScanEngine>(c); }

void checkDatasetScan(const BenchConfig &c)
{
    TDidoZazuz table;
    openTable(table, c);
    EngineTable t;
    t.open(c.tariffPath, MT_MODE_READ);
    MtHandle h = t.get();
    // Each side reads into a buffer of its own size: the table layer's BufferSize and the engine's
    // record size.
    std::vector<unsigned char> ours(static_cast<size_t>(table.BufferSize()));
    std::vector<unsigned char> engine(static_cast<size_t>(c.layout.recordSize));
    int64_t rows = 0;
    t.check(MtFirst(h), "MtFirst");
    for (table.First(); !table.Eof(); table.Next()) {
        // The engine advances in step with the table layer, so an engine that ends first is caught
        // here and one that reads on is caught after the loop.
        if (MtIsEof(h))
            throw std::runtime_error("the table layer reads more records than the engine");
        t.check(MtReadRecord(h, engine.data()), "MtReadRecord");
        if (!table.CopyActiveRecord(ours.data()) || !sameRecord(c.layout, ours.data(), engine.data()))
            throw std::runtime_error("record " + std::to_string(rows) + " differs:\n  table layer: " +
                                     describeRecord(c.layout, ours.data()) +
                                     "\n  engine: " + describeRecord(c.layout, engine.data()));
        ++rows;
        int result = MtNext(h);
        if (!MtIsEof(h))
            t.check(result, "MtNext");
    }
    // Equal counts and a common end mean both read exactly c.lines records.
    expectRows(rows, c.lines, "the table layer's scan");
    if (!MtIsEof(h))
        throw std::runtime_error("the engine reads more records than the table layer");
}

} // namespace bench
