/*
 * Writes and checks the benchmark's dated tariff file: kDatedSets copies of the generated tariff
 * lines, each copy stamped with one calendar month's validity days. ensureDatedTariffFile rebuilds
 * the file only when datedFileReady, or the storage fingerprint of a fresh ten-line reference,
 * says the stored file no longer fits. prepareDatedWindowFolder puts the file where the window
 * reads its tariffs.
 */
#include "bench/DatedTariffFile.h"

#include "bench/EngineTable.h"
#include "bench/Image.h"
#include "bench/RawTable.h"
#include "bench/TariffFile.h"
#include "bench/WindowFolder.h"

#include <array>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace bench {
namespace {

namespace fs = std::filesystem;

enum DatedField { kGueltigAb = kTariffFieldCount, kGueltigBis, kDatedFieldCount };

constexpr std::array<ExpectedField, kDatedFieldCount> kDatedFields = {{
    {"ZeitAnfang", 'D'}, {"ZeitEnde", 'D'}, {"Tarifzone", 'S'}, {"Tarif", 'C'},
    {"Tag", 'S'}, {"ID", 'I'}, {"GueltigAb", 'D'}, {"GueltigBis", 'D'},
}};

// The first day of the month months after October 2025.
TDateTime monthStart(int months)
{
    // Months are counted from January 2025 as 1. For months 5 this gives 15, so the year is 2025 +
    // 14/12 = 2026 and the month is 14%12+1 = 3: 1 March 2026.
    const int month = 10 + months; // from October 2025
    return EncodeDate(2025 + (month - 1) / 12, (month - 1) % 12 + 1, 1);
}

// Another price for line n in set k: the same range as tariffLine's, drawn
// from n and k, so the other sets are not today's lines in another order.
int32_t otherPrice(uint64_t n, int k)
{
    // n * kDatedSets + k differs for each line and set while k stays below kDatedSets, so each
    // pair gets its own draw. The draw lies from 100 to 20000 before the division by 10000.
    const uint64_t r = splitMix64(0xDA7E'0000'0000'0000ull + n * kDatedSets + static_cast<uint64_t>(k));
    return static_cast<int32_t>(100 + r % 19901);
}

bool datedFileReady(const std::string &path, int64_t records)
{
    if (!fs::exists(path))
        return false;
    // Any failure to open or read the file counts as not ready, so the caller rebuilds it.
    try {
        EngineTable table;
        table.open(path, MT_MODE_READ);
        checkFields(readLayout(table), kDatedFields, "dated tariff file");
        return MtRecordCount(table.get()) == records;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

TDateTime datedToday() { return EncodeDate(2026, 3, 11); }

DatedSet datedSet(int k)
{
    DatedSet set;
    set.first = monthStart(k);
    if (k + 1 < kDatedSets)
        set.last = monthStart(k + 1) - 1;
    return set;
}

void createDatedTariffFile(const std::string &path, int64_t lines)
{
    const DatedSet today = datedSet(kDatedTodaysSet);
    if (!(today.first <= datedToday() && datedToday() <= today.last))
        throw std::runtime_error("the dated file's set of today does not hold today");
    const std::vector<MtFieldDef> fields = {
        {"ZeitAnfang", 'D', 0}, {"ZeitEnde", 'D', 0}, {"Tarifzone", 'S', 13}, {"Tarif", 'C', 0},
        {"Tag", 'S', 11},       {"ID", 'I', 0},       {"GueltigAb", 'D', 0},  {"GueltigBis", 'D', 0},
    };
    buildTableFile(path, fields, {{"TarifIx", kTarif}, {"IdIx", kId}}, [&](EngineTable &table, const Layout &layout) {
        checkFields(layout, kDatedFields, "dated tariff file");
        MtHandle h = table.get();
        std::vector<unsigned char> image(layout.recordSize);
        const auto &f = layout.fields;
        for (int k = 0; k < kDatedSets; ++k) {
            const DatedSet set = datedSet(k);
            for (int64_t n = 0; n < lines; ++n) {
                fillTariffLine(layout, static_cast<uint64_t>(n), image.data());
                if (k != kDatedTodaysSet)
                    storeDouble(image.data() + f[kTarif].offset, otherPrice(static_cast<uint64_t>(n), k) / 10000.0);
                // Byte i of the image is field i's null flag. GueltigBis is flagged null in the
                // last set, whose last is 0.
                image[kGueltigAb] = 1;
                storeDouble(image.data() + f[kGueltigAb].offset, set.first);
                image[kGueltigBis] = set.last != 0 ? 1 : 0; // open: no value
                storeDouble(image.data() + f[kGueltigBis].offset, set.last);
                table.check(MtWriteRecord(h, image.data()), "MtWriteRecord");
                table.check(MtInsert(h), "MtInsert");
            }
        }
    });
}

bool ensureDatedTariffFile(const std::string &path, int64_t lines)
{
    // A dated file the engine makes now, to tell whether the big one is
    // still stored the same way.
    const std::string reference = path + ".reference.mti";
    // The reference is made on every call and removed before any rebuild, so the comparison
    // reflects how the engine stores a dated file now.
    createDatedTariffFile(reference, 10);
    const bool fits = datedFileReady(path, lines * kDatedSets) && storageFingerprint(path) == storageFingerprint(reference);
    removeTableFile(reference);
    if (fits)
        return false;
    createDatedTariffFile(path, lines);
    // The rebuilt file must pass the same check, or the build counts as failed.
    if (!datedFileReady(path, lines * kDatedSets))
        throw std::runtime_error("the new dated tariff file " + path + " does not hold " +
                                 std::to_string(lines * kDatedSets) + " records");
    return true;
}

bool prepareDatedWindowFolder(const std::string &folder, int64_t lines)
{
    fs::create_directories(fs::path(folder) / "Data");
    const bool built = ensureDatedTariffFile(windowTariffPath(folder), lines);
    writeWindowCompanies(folder);
    return built;
}

} // namespace bench
