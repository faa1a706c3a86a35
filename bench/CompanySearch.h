// The table layer's key searches on the company file, as the program runs
// them: LocateKey and LookupValues of "Firma" by "ID" on the company table
// ordered by "FirmaIx", each against a raw indexed SELECT of the company.
#pragma once

#include "bench/Benchmarks.h"

#include <benchmark/benchmark.h>

namespace bench {

// Builds the company file afresh and reads its layout into config.
void prepareCompanyFile(BenchConfig &config);

void locateIdOurs(benchmark::State &state, const BenchConfig &config);
void lookupIdOurs(benchmark::State &state, const BenchConfig &config);
// The baseline of both: the company of each ID read by raw SQLite into a
// record image.
void companyByIdRaw(benchmark::State &state, const BenchConfig &config);

// Both searches find the record raw SQLite finds for the same ID, and find
// nothing for an ID no company has; throws with the first difference.
void checkCompanySearch(const BenchConfig &config);

} // namespace bench
