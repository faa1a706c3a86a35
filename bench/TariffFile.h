// The benchmark's tariff file: believable, reproducible tariff lines and the
// table file that holds them, made through the engine.
#pragma once

#include "bench/EngineTable.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// The tariff file's fields in file order.
enum TariffField { kZeitAnfang, kZeitEnde, kTarifzone, kTarif, kTag, kId, kTariffFieldCount };

inline constexpr int kCompanyCount = 1000; // IDs run from 1 to this

// The zone names of the generated lines, as a user would type them
// (Windows-1252); one holds an umlaut so that the text conversion between the
// file's UTF-8 and the image's Windows-1252 is part of every measurement.
inline constexpr std::array<const char *, 5> kTariffZones = {
    "Ortszone", "City", "Region 50", "Fernzone", "\xDC" "bersee", // "Übersee"
};
// The kinds of day, in the order the program's day list keeps them: weekend,
// weekday.
inline constexpr std::array<const char *, 2> kTariffDays = {"WE", "WT"};

// count company IDs from 1 to kCompanyCount, drawn by a generator seeded with
// seed: the same IDs in the same order for the same seed.
std::vector<int32_t> randomIds(int count, uint64_t seed);

// SplitMix64: a fixed mixing of n, so that generated line or company n needs
// no generator state.
uint64_t splitMix64(uint64_t n);

// The values of generated line n: a window of whole hours, a zone, a price
// in ten-thousandths of a mark, a kind of day and a company.
struct TariffLine {
    int startHour = 0;
    int endHour = 0; // up to 24, the end of the day
    const char *zone = "";
    int32_t priceTenThousandths = 0;
    const char *day = "";
    int32_t id = 0;
};
TariffLine tariffLine(uint64_t n);

// Line number n of the generated data: always the same values for the same n.
void fillTariffLine(const Layout &layout, uint64_t n, unsigned char *image);

// Creates a table file with the tariff fields and the indexes "TarifIx" (on
// Tarif) and "IdIx" (on ID), holding lines 0..count-1 inserted in one batch.
// Each line's ID is drawn from its number over kCompanyCount companies; with
// dealtCompanies > 0 the lines are dealt out in turn instead (line n belongs
// to company 1 + n % dealtCompanies), so every company has the same number.
// The file is built under a temporary name and renamed into place when
// complete, so an interrupted run never leaves a half-written file behind.
void createTariffFile(const std::string &path, int64_t count, int dealtCompanies = 0);

// True when path opens as a tariff file of exactly count records.
bool tariffFileReady(const std::string &path, int64_t count);

// Makes sure path holds the tariff file of count lines, building it when it
// is missing, does not fit, or is stored differently from reference (a file
// the engine has just made): a file an older engine built would measure
// that engine.  Returns true when it had to be built.
bool ensureTariffFile(const std::string &path, int64_t count, const std::string &reference);

// Builds the table file at path afresh: created under a temporary name with
// the fields and one single-field index per (name, field number), filled by
// fill inside one batch, and renamed into place when complete, so an
// interrupted run never leaves a half-written file behind.
void buildTableFile(const std::string &path, const std::vector<MtFieldDef> &fields,
                    const std::vector<std::pair<const char *, int>> &indexes,
                    const std::function<void(EngineTable &, const Layout &)> &fill);

// Removes a table file and whatever SQLite keeps beside it.
void removeTableFile(const std::string &path);

// Copies the table file from to to, replacing what was there.  A journal or
// log left beside an earlier copy would be applied to the new one, so those
// go first; and a file with a log of its own is not complete in its main
// file, so that is refused, naming from as what ("the insert template").
void copyTableFile(const std::string &from, const std::string &to, const char *what);

// Checks that an open table has the tariff fields in file order.
void checkTariffLayout(const Layout &layout);

} // namespace bench
