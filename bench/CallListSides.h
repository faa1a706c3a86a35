// The call list's two measured pairs and its memory figure:
//
// log_import: `tarif log import EXPORT` as a process into a folder without
// Data/anrufe.mti (the import makes it), against `mti import` of the same
// calls as the table stores them into a fresh copy of an empty table made
// from data/anrufe.schema.
//
// log_price: `tarif log report` as a process over the calls stored in
// Data/anrufe.mti, priced at every company of the 40-company set, against
// callprice::PriceCall called for each of the same calls on lines, rules and
// calls already in memory.
//
// log_memory_growth: one process imports a router export and runs the
// report over the stored calls, as the tool does, noting its resident set.
#pragma once

#include "bench/Side.h"

#include <cstdint>
#include <string>

namespace bench {

struct CallListConfig {
    std::string mti, tarif;    // the executables
    std::string schemaDir;     // the program's schemas (data/)
    std::string folder;        // where everything below lives
    int64_t importLines = 0;   // calls in the import's export
    int64_t priceCalls = 0;    // calls stored for the report
};

// Writes the import's export and the same calls for mti, and the empty
// call table; the import's folder holds vexal.ini.
void prepareImport(const CallListConfig &config);
SidePtr makeLogImportOurs(const CallListConfig &config);
SidePtr makeLogImportRaw(const CallListConfig &config);
// Throws unless both sides' tables hold the same records in the same order,
// importLines of them.
void checkImportParity(const CallListConfig &config);

// Makes the report's folder: the tariff set's tables, vexal.ini, and
// Data/anrufe.mti holding priceCalls outgoing calls, imported by the tool.
void preparePrice(const CallListConfig &config);
SidePtr makeLogPriceOurs(const CallListConfig &config);
SidePtr makeLogPriceRaw(const CallListConfig &config);
// Throws unless the report's rows per company and its cheapest-per-call row
// are the sums the raw side found, call for call.
void checkPriceParity(const Side &ours, const Side &raw);

// The memory child's work in folder (the tariff set's tables and vexal.ini
// beside it): imports export into a fresh Data/anrufe.mti and prices the
// stored calls as `tarif log report` does.  Prints "log-memory FIRST ALL
// CALLS": the resident bytes after the first `first` calls were imported, at
// the end, and the calls the report priced.
int logMemoryChild(const std::string &folder, const std::string &exportFile, int64_t first);

} // namespace bench
