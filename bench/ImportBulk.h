// import_bulk: `mti import` of a generated tariff CSV into a fresh table
// file, against a program that inserts the same rows with the sqlite3 C API
// in one transaction into a copy of the same fresh file.
#pragma once

#include "bench/Side.h"

#include <cstdint>
#include <string>

namespace bench {

struct ImportConfig {
    std::string mti;        // the mti executable
    std::string schema;     // the program's tariff schema (data/tarife.schema)
    std::string folder;     // where the files below live
    std::string csv;        // the generated CSV file
    std::string emptyTable; // made by `mti create`, copied before every pass
    int64_t lines = 0;
};

// The configuration of a run whose files live in folder.
ImportConfig importConfig(const std::string &mti, const std::string &schema, const std::string &folder,
                          int64_t lines);

// Writes lines 0..count-1 of the generated tariff data (bench/TariffFile) as
// `mti export` writes them: a header, times as hh:mm:ss (24:00:00 for the end
// of the day), prices with their decimals, texts in UTF-8.  Written under a
// temporary name and renamed into place.
void writeTariffCsv(const std::string &path, int64_t count);

// Makes config.emptyTable afresh with `mti create` from config.schema.
void createEmptyTable(const ImportConfig &config);

// The two sides: each pass starts from a fresh copy of the empty table.
// Ours runs `mti import TABLE CSV` as a process and times it from fork to
// exit; raw runs rawImport in this process.
SidePtr makeImportOurs(const ImportConfig &config);
SidePtr makeImportRaw(const ImportConfig &config);

// The raw side's work: reads the CSV file, converts each line's values as
// mti does (times to day fractions, prices and IDs to numbers, texts as
// they are) and inserts them with one prepared INSERT inside one transaction.
// Answers the number of rows inserted; throws std::runtime_error on a line
// it cannot read or a failed insert.
int64_t rawImport(const std::string &csv, const std::string &table);

// Throws std::runtime_error unless table holds exactly lines 0..count-1 of
// the generated data, in the file's own order, as read through the engine.
void checkImported(const std::string &table, int64_t count);

// The path of a side's table file (what a pass leaves behind).
std::string importTable(const ImportConfig &config, bool ours);

} // namespace bench
