#include "bench/DatasetScan.h"
#include "bench/Guarded.h"

#include "dataset/DidoZazuz.h"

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

} // namespace

void datasetScanOurs(benchmark::State &state, const BenchConfig &c)
{
    guarded(state, [&] {
        TDidoZazuz table;
        openTable(table, c);
        std::vector<TField *> fields;
        for (int i = 0; i < table.FieldCount(); ++i)
            fields.push_back(&table.Fields(i));
        int64_t rows = 0;
        for (auto _ : state) {
            rows = 0;
            for (table.First(); !table.Eof(); table.Next()) {
                for (TField *field : fields) {
                    TVariant value = field->AsVariant();
                    benchmark::DoNotOptimize(value);
                }
                ++rows;
            }
        }
        expectRows(rows, c.lines, "the table layer's scan");
        state.SetItemsProcessed(state.iterations() * rows);
    });
}

void datasetScanEngine(benchmark::State &state, const BenchConfig &c)
{
    guarded(state, [&] {
        EngineTable t;
        t.open(c.tariffPath, MT_MODE_READ);
        MtHandle h = t.get();
        std::vector<unsigned char> image(static_cast<size_t>(c.layout.recordSize));
        int64_t rows = 0;
        for (auto _ : state) {
            rows = 0;
            t.check(MtFirst(h), "MtFirst");
            while (!MtIsEof(h)) {
                t.check(MtReadRecord(h, image.data()), "MtReadRecord");
                benchmark::DoNotOptimize(image.data());
                ++rows;
                int result = MtNext(h);
                if (!MtIsEof(h))
                    t.check(result, "MtNext");
            }
        }
        expectRows(rows, c.lines, "the engine's scan");
        state.SetItemsProcessed(state.iterations() * rows);
    });
}

void checkDatasetScan(const BenchConfig &c)
{
    TDidoZazuz table;
    openTable(table, c);
    EngineTable t;
    t.open(c.tariffPath, MT_MODE_READ);
    MtHandle h = t.get();
    std::vector<unsigned char> ours(static_cast<size_t>(table.BufferSize()));
    std::vector<unsigned char> engine(static_cast<size_t>(c.layout.recordSize));
    int64_t rows = 0;
    t.check(MtFirst(h), "MtFirst");
    for (table.First(); !table.Eof(); table.Next()) {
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
    expectRows(rows, c.lines, "the table layer's scan");
    if (!MtIsEof(h))
        throw std::runtime_error("the engine reads more records than the table layer");
}

} // namespace bench
