// The table layer's filtering against raw SQLite queries of the same
// condition on the same file: the search's filter text counted through
// CountRecords, the same with an OnFilterRecord handler testing a time
// window, and opening the filtered table to read its first records in
// "TarifIx" order beside the ordered query that returns every match.
#pragma once

#include "bench/Benchmarks.h"

#include <benchmark/benchmark.h>

namespace bench {

void countFilterExprOurs(benchmark::State &state, const BenchConfig &config);
void countFilterExprRaw(benchmark::State &state, const BenchConfig &config);
void countFilterEventOurs(benchmark::State &state, const BenchConfig &config);
void countFilterEventRaw(benchmark::State &state, const BenchConfig &config);
void firstFilteredOurs(benchmark::State &state, const BenchConfig &config);
void firstFilteredRaw(benchmark::State &state, const BenchConfig &config);

// Both sides count the same records under both conditions, and the table
// layer's first records in index order are the raw query's first rows;
// throws with the first difference.
void checkFilterCounts(const BenchConfig &config);

} // namespace bench
