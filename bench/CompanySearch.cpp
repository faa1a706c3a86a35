#include "bench/CompanySearch.h"
#include "bench/Guarded.h"

#include "bench/CompanyFile.h"
#include "bench/RawTable.h"
#include "bench/TariffFile.h"
#include "dataset/DidoZazuz.h"

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {
namespace {

using Image = std::vector<unsigned char>;

// The company table as the program browses it: ordered by name.
void openCompanies(TDidoZazuz &table, const BenchConfig &c)
{
    try {
        table.SetReadOnly(true);
        table.SetTableName(c.companyPath);
        table.Open();
        table.SetIndexName("FirmaIx");
    } catch (const Exception &e) {
        throw std::runtime_error("the table layer cannot open " + c.companyPath + ": " + e.Message());
    }
}

std::string selectCompany(const BenchConfig &c)
{
    return "SELECT " + readColumns(c.companyLayout) + " FROM mt_records WHERE \"ID\" = ?1";
}

// The IDs every side searches, in the same order.
std::vector<int32_t> searchIds(int count)
{
    return randomIds(count, 23);
}

std::string text(const Image &image, const FieldSlot &f)
{
    const char *p = reinterpret_cast<const char *>(image.data() + f.offset);
    return std::string(p, strnlen(p, f.size));
}

} // namespace

void prepareCompanyFile(BenchConfig &config)
{
    createCompanyFile(config.companyPath, kCompanyCount);
    EngineTable t;
    t.open(config.companyPath, MT_MODE_READ);
    config.companyLayout = readLayout(t);
    checkCompanyLayout(config.companyLayout);
}

void locateIdOurs(benchmark::State &state, const BenchConfig &c)
{
    guarded(state, [&] {
        const std::vector<int32_t> ids = searchIds(c.searches);
        TDidoZazuz table;
        openCompanies(table, c);
        state.SetLabel("ordered by FirmaIx");
        for (auto _ : state) {
            for (int32_t id : ids)
                if (!table.LocateKey("ID", TVariant(id), 0))
                    throw std::runtime_error("LocateKey found no company with ID " + std::to_string(id));
        }
        const int32_t current = table.FieldByName("ID").AsInteger();
        if (current != ids.back())
            throw std::runtime_error("LocateKey of ID " + std::to_string(ids.back()) + " made company " +
                                     std::to_string(current) + " current");
        state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ids.size()));
    });
}

void lookupIdOurs(benchmark::State &state, const BenchConfig &c)
{
    guarded(state, [&] {
        const std::vector<int32_t> ids = searchIds(c.searches);
        TDidoZazuz table;
        openCompanies(table, c);
        state.SetLabel("ordered by FirmaIx");
        TVariant firma;
        for (auto _ : state) {
            for (int32_t id : ids) {
                firma = table.LookupValues("ID", TVariant(id), "Firma");
                if (firma.IsNull())
                    throw std::runtime_error("LookupValues found no company with ID " + std::to_string(id));
            }
        }
        if (firma.ToString() != companyName(ids.back()))
            throw std::runtime_error("LookupValues of ID " + std::to_string(ids.back()) + " gave '" +
                                     firma.ToString() + "', expected '" + companyName(ids.back()) + "'");
        state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ids.size()));
    });
}

void companyByIdRaw(benchmark::State &state, const BenchConfig &c)
{
    guarded(state, [&] {
        const std::vector<int32_t> ids = searchIds(c.searches);
        RawDb db(c.companyPath);
        RawStatement select(db, selectCompany(c));
        Image image(c.companyLayout.recordSize);
        for (auto _ : state) {
            for (int32_t id : ids) {
                sqlite3_bind_int(select.get(), 1, id);
                if (!select.step())
                    throw std::runtime_error("no company with ID " + std::to_string(id));
                decodeRow(c.companyLayout, select.get(), image.data());
                select.reset();
            }
            benchmark::DoNotOptimize(image.data());
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ids.size()));
    });
}

void checkCompanySearch(const BenchConfig &c)
{
    const Layout &layout = c.companyLayout;
    TDidoZazuz table;
    openCompanies(table, c);
    RawDb db(c.companyPath);
    RawStatement select(db, selectCompany(c));
    Image ours(static_cast<size_t>(table.BufferSize())), raw(layout.recordSize);
    for (int32_t id : searchIds(200)) {
        sqlite3_bind_int(select.get(), 1, id);
        if (!select.step())
            throw std::runtime_error("no company with ID " + std::to_string(id));
        decodeRow(layout, select.get(), raw.data());
        if (select.step())
            throw std::runtime_error("more than one company with ID " + std::to_string(id));
        select.reset();

        if (!table.LocateKey("ID", TVariant(id), 0))
            throw std::runtime_error("LocateKey found no company with ID " + std::to_string(id));
        if (!table.CopyActiveRecord(ours.data()) || !sameRecord(layout, ours.data(), raw.data()))
            throw std::runtime_error("LocateKey of ID " + std::to_string(id) + " differs:\n  table layer: " +
                                     describeRecord(layout, ours.data()) +
                                     "\n  raw SQLite: " + describeRecord(layout, raw.data()));

        const std::string want = text(raw, layout.fields[kFirma]);
        const TVariant firma = table.LookupValues("ID", TVariant(id), "Firma");
        if (firma.IsNull() || firma.ToString() != want)
            throw std::runtime_error("LookupValues of ID " + std::to_string(id) + " gave '" +
                                     (firma.IsNull() ? "null" : firma.ToString()) + "', raw SQLite '" + want + "'");
    }

    // An ID no company has: neither search may claim a find, and the
    // failed locate leaves the current company in place.
    const int32_t before = table.FieldByName("ID").AsInteger();
    if (table.LocateKey("ID", TVariant(int32_t{kCompanyCount + 1}), 0) ||
        table.FieldByName("ID").AsInteger() != before)
        throw std::runtime_error("LocateKey of a missing ID found a company or moved the table");
    if (!table.LookupValues("ID", TVariant(int32_t{kCompanyCount + 1}), "Firma").IsNull())
        throw std::runtime_error("LookupValues of a missing ID gave a value");
}

} // namespace bench
