/*
 * Benchmarks two key searches of the table layer on the company file against raw SQLite, and
 * cross-checks them. A TDidoZazuz table is opened read-only and switched to the FirmaIx order.
 * LocateOurs and LookupOurs each search the same list of IDs in run and check only the last result
 * in verify, while companyByIdRaw hands the same IDs and a SELECT by ID to RawLookups.
 * checkCompanySearch runs 200 IDs through both paths, compares whole record images and the Firma
 * text, then probes an ID no company has.
 */
#include "bench/CompanySearch.h"

#include "bench/CompanyFile.h"
#include "bench/RawLookups.h"
#include "bench/RawTable.h"
#include "bench/TariffFile.h"
#include "dataset/DidoZazuz.h"

#include <benchmark/benchmark.h>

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
        // The index is set after Open, so every search by ID runs on a table ordered by name.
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
    // strnlen stops at the field's size, so a field filled to its size with no terminating zero is
    // still read only up to its end.
    return std::string(p, strnlen(p, f.size));
}

// The company table opened once, ordered as the program orders it; every
// pass searches the same IDs.
class CompanyTable : public Side {
protected:
    // Each pass counts c.searches operations, one per ID; the table is opened once here and stays
    // open across passes.
    explicit CompanyTable(const BenchConfig &c) : Side(c.searches), ids_(searchIds(c.searches))
    {
        openCompanies(table_, c);
    }
    std::string label() const override { return "ordered by FirmaIx"; }

    const std::vector<int32_t> ids_;
    TDidoZazuz table_;
};

class LocateOurs : public CompanyTable {
public:
    explicit LocateOurs(const BenchConfig &c) : CompanyTable(c) {}
    void run() override
    {
        // Each successful LocateKey makes the found company current, so after the loop the current
        // record is the last ID's, which verify checks.
        for (int32_t id : ids_)
            if (!table_.LocateKey("ID", TVariant(id), 0))
                throw std::runtime_error("LocateKey found no company with ID " + std::to_string(id));
    }
    void verify() override
    {
        const int32_t current = table_.FieldByName("ID").AsInteger();
        if (current != ids_.back())
            throw std::runtime_error("LocateKey of ID " + std::to_string(ids_.back()) + " made company " +
                                     std::to_string(current) + " current");
    }
};

class LookupOurs : public CompanyTable {
public:
    explicit LookupOurs(const BenchConfig &c) : CompanyTable(c) {}
    void run() override
    {
        for (int32_t id : ids_) {
            // Only the last lookup's value is kept, for verify to compare with the name
            // companyName gives that ID.
            firma_ = table_.LookupValues("ID", TVariant(id), "Firma");
            if (firma_.IsNull())
                throw std::runtime_error("LookupValues found no company with ID " + std::to_string(id));
        }
    }
    void verify() override
    {
        if (firma_.ToString() != companyName(ids_.back()))
            throw std::runtime_error("LookupValues of ID " + std::to_string(ids_.back()) + " gave '" +
                                     firma_.ToString() + "', expected '" + companyName(ids_.back()) + "'");
    }

private:
    TVariant firma_;
};

} // namespace

void prepareCompanyFile(BenchConfig &config)
{
    // The file holds companies 1 to kCompanyCount; describeCompanyFile then reads the layout back
    // through the engine and checks it.
    createCompanyFile(config.companyPath, kCompanyCount);
    describeCompanyFile(config);
}

void describeCompanyFile(BenchConfig &config)
{
    EngineTable t;
    t.open(config.companyPath, MT_MODE_READ);
    config.companyLayout = readLayout(t);
    checkCompanyLayout(config.companyLayout);
}

SidePtr locateIdOurs(const BenchConfig &c) { return std::make_unique<LocateOurs>(c); }
SidePtr lookupIdOurs(const BenchConfig &c) { return std::make_unique<LookupOurs>(c); }
SidePtr companyByIdRaw(const BenchConfig &c)
{
    // The raw side gets the same IDs as the table-layer sides and a SELECT of the layout's columns
    // by ID.
    return std::make_unique<RawLookups>(c.companyLayout, searchIds(c.searches), c.companyPath, selectCompany(c),
                                        "no company with ID");
}

void checkCompanySearch(const BenchConfig &c)
{
    const Layout &layout = c.companyLayout;
    TDidoZazuz table;
    openCompanies(table, c);
    RawDb db(c.companyPath);
    RawStatement select(db, selectCompany(c));
    Image ours(static_cast<size_t>(table.BufferSize())), raw(layout.recordSize);
    // For each ID the raw SELECT must yield exactly one row; a second step that succeeds means a
    // duplicate, and reset readies the statement for the next bind.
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
        // LocateKey must both find the ID and make current a record whose whole image equals the
        // raw row's.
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
    // prepareCompanyFile fills IDs 1 to kCompanyCount, so kCompanyCount + 1 matches no company it
    // made.
    if (table.LocateKey("ID", TVariant(int32_t{kCompanyCount + 1}), 0) ||
        table.FieldByName("ID").AsInteger() != before)
        throw std::runtime_error("LocateKey of a missing ID found a company or moved the table");
    if (!table.LookupValues("ID", TVariant(int32_t{kCompanyCount + 1}), "Firma").IsNull())
        throw std::runtime_error("LookupValues of a missing ID gave a value");
}

} // namespace bench
