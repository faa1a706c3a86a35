/*
 * Generates the benchmark's tariff lines from their numbers alone and writes them into engine
 * table files. tariffLine mixes a line number through splitMix64 and cuts the result into an hour
 * window, a price, a zone, a day and a company; fillTariffLine lays those values into a record
 * image at the offsets the open table's layout reports. buildTableFile creates a table under a
 * temporary name, runs a caller's fill inside one batch and renames the result over the target,
 * and createTariffFile is that fill for tariff lines. tariffFileReady and ensureTariffFile decide
 * whether an existing file can be reused, while removeTableFile and copyTableFile handle the files
 * SQLite keeps beside a table.
 */
#include "bench/TariffFile.h"

#include "bench/Image.h"
#include "bench/RawTable.h"

#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <stdexcept>
#include <vector>

namespace bench {
namespace {

namespace fs = std::filesystem;

// Names and type letters the opened table must show, in the order of the TariffField enum;
// checkTariffLayout compares a layout against them.
constexpr std::array<ExpectedField, kTariffFieldCount> kFields = {{
    {"ZeitAnfang", 'D'}, {"ZeitEnde", 'D'}, {"Tarifzone", 'S'},
    {"Tarif", 'C'}, {"Tag", 'S'}, {"ID", 'I'},
}};

} // namespace

// Keeps no state between calls: the same n always gives the same 64 bits, so any line can be
// generated alone and in any order.
uint64_t splitMix64(uint64_t n)
{
    uint64_t z = n + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::vector<int32_t> randomIds(int count, uint64_t seed)
{
    // Each ID is 1 plus the draw modulo kCompanyCount, so it lies from 1 to 1000; the same seed
    // repeats the whole sequence.
    std::mt19937_64 random(seed);
    std::vector<int32_t> ids(count);
    for (int32_t &id : ids)
        id = static_cast<int32_t>(1 + random() % kCompanyCount);
    return ids;
}

void checkTariffLayout(const Layout &layout)
{
    checkFields(layout, kFields, "tariff file");
}

TariffLine tariffLine(uint64_t n)
{
    uint64_t r = splitMix64(n);
    TariffLine line;
    line.startHour = static_cast<int>(r % 24);
    // The end is at least one hour after the start and at most 24. A start of 20 leaves (r >> 8) %
    // 4 added to 21, so the end is 21 to 24.
    line.endHour = line.startHour + 1 + static_cast<int>((r >> 8) % (24 - line.startHour));
    // Prices from 0.0100 to 2.0000 DM in steps of a hundredth of a pfennig.
    line.priceTenThousandths = static_cast<int32_t>(100 + (r >> 16) % 19901);
    // The fields take different shifts of the same mixed value r, so one splitMix64 call fills the
    // whole line.
    line.zone = kTariffZones[(r >> 32) % kTariffZones.size()];
    // Remainders 0 to 4 pick index 1 (WT) and 5 and 6 pick index 0 (WE).
    line.day = kTariffDays[((r >> 40) % 7) < 5 ? 1 : 0]; // five weekdays in seven
    line.id = static_cast<int32_t>(1 + (r >> 44) % kCompanyCount);
    return line;
}

void fillTariffLine(const Layout &layout, uint64_t n, unsigned char *image)
{
    const TariffLine line = tariffLine(n);
    // Zeroes the whole record, then sets one byte per field at the head of the image to 1, before
    // the values go to their offsets from layout.
    std::memset(image, 0, layout.recordSize);
    for (int i = 0; i < kTariffFieldCount; ++i)
        image[i] = 1;
    const auto &f = layout.fields;
    // Times are stored as fractions of a day: 6 o'clock becomes 6 / 24.0 = 0.25, and the end of
    // the day becomes 1.0.
    storeDouble(image + f[kZeitAnfang].offset, line.startHour / 24.0);
    storeDouble(image + f[kZeitEnde].offset, line.endHour / 24.0);
    putText(f[kTarifzone], image, line.zone);
    // A price of 1234 ten-thousandths is stored as the double 0.1234.
    storeDouble(image + f[kTarif].offset, line.priceTenThousandths / 10000.0);
    putText(f[kTag], image, line.day);
    storeInt32(image + f[kId].offset, line.id);
}

void buildTableFile(const std::string &path, const std::vector<MtFieldDef> &fields,
                    const std::vector<std::pair<const char *, int>> &indexes,
                    const std::function<void(EngineTable &, const Layout &)> &fill)
{
    const std::string building = path + ".building.mti";
    // Clears a temporary file left by an interrupted earlier build, so MtCreateTable starts from
    // nothing.
    removeTableFile(building);
    {
        // The scope ends the engine table before the rename, so the file is closed when it takes
        // its final name.
        EngineTable table;
        std::vector<MtIndexDef> defs(indexes.size());
        for (size_t i = 0; i < indexes.size(); ++i) {
            defs[i].name = indexes[i].first;
            defs[i].fieldCount = 1;
            // Each index covers one field, given by its number in fields.
            defs[i].fields[0] = indexes[i].second;
        }
        table.check(MtCreateTable(table.get(), building.c_str(), fields.data(), static_cast<int>(fields.size()),
                                  nullptr, 0, defs.data(), static_cast<int>(defs.size())),
                    "MtCreateTable");
        table.open(building, MT_MODE_WRITE);
        MtHandle h = table.get();
        table.check(MtBeginBatch(h), "MtBeginBatch");
        // The layout is read back from the created table, so fill writes at the offsets the engine
        // gave rather than at assumed ones.
        fill(table, readLayout(table));
        table.check(MtEndBatch(h, 1), "MtEndBatch");
        table.check(MtCloseTable(h), "MtCloseTable");
    }
    // Removes the old file and any journal or log beside it first, so nothing of the old file is
    // left next to the renamed one.
    removeTableFile(path);
    fs::rename(building, path);
}

void createTariffFile(const std::string &path, int64_t count, int dealtCompanies)
{
    const std::vector<MtFieldDef> fields = {
        {"ZeitAnfang", 'D', 0}, {"ZeitEnde", 'D', 0}, {"Tarifzone", 'S', 13},
        {"Tarif", 'C', 0},      {"Tag", 'S', 11},     {"ID", 'I', 0},
    };
    buildTableFile(path, fields, {{"TarifIx", kTarif}, {"IdIx", kId}}, [&](EngineTable &table, const Layout &layout) {
        checkTariffLayout(layout);
        MtHandle h = table.get();
        std::vector<unsigned char> image(layout.recordSize);
        for (int64_t n = 0; n < count; ++n) {
            fillTariffLine(layout, static_cast<uint64_t>(n), image.data());
            if (dealtCompanies > 0)
                storeInt32(image.data() + layout.fields[kId].offset, static_cast<int32_t>(1 + n % dealtCompanies));
            table.check(MtWriteRecord(h, image.data()), "MtWriteRecord");
            table.check(MtInsert(h), "MtInsert");
        }
    });
}

void removeTableFile(const std::string &path)
{
    // A missing file is skipped: fs::remove returns false for it instead of throwing.
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        fs::remove(path + suffix);
}

void copyTableFile(const std::string &from, const std::string &to, const char *what)
{
    if (fs::exists(from + "-wal") || fs::exists(from + "-journal"))
        throw std::runtime_error(std::string(what) + " " + from + " has a log beside it");
    // fs::copy_file without overwrite options fails on an existing target, so the old copy and its
    // side files are removed first.
    removeTableFile(to);
    fs::copy_file(from, to);
}

bool tariffFileReady(const std::string &path, int64_t count)
{
    if (!fs::exists(path))
        return false;
    // Any exception from opening the file or from the layout check counts as not ready, so the
    // caller rebuilds instead of failing.
    try {
        EngineTable table;
        table.open(path, MT_MODE_READ);
        checkTariffLayout(readLayout(table));
        return MtRecordCount(table.get()) == count;
    } catch (const std::exception &) {
        return false;
    }
}

bool ensureTariffFile(const std::string &path, int64_t count, const std::string &reference)
{
    // Reuses the file only when the record count, the layout and the storage fingerprint (compared
    // against the freshly made reference) all match; it returns false then.
    if (tariffFileReady(path, count) && storageFingerprint(path) == storageFingerprint(reference))
        return false;
    createTariffFile(path, count);
    // Checks the new file with the same test used for reuse, so a build that ends with the wrong
    // count throws instead of being measured.
    if (!tariffFileReady(path, count))
        throw std::runtime_error("the new tariff file " + path + " does not hold " + std::to_string(count) + " records");
    return true;
}

} // namespace bench
