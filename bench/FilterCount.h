// The table layer's filtering against raw SQLite queries of the same
// condition on the same file: the search's filter text counted through
// CountRecords, the same with an OnFilterRecord handler testing a time
// window, and opening the filtered table to read its first records in
// "TarifIx" order beside the ordered query that returns every match.
#pragma once

#include "bench/Benchmarks.h"

namespace bench {

SidePtr countFilterExprOurs(const BenchConfig &config);
SidePtr countFilterExprRaw(const BenchConfig &config);
SidePtr countFilterEventOurs(const BenchConfig &config);
SidePtr countFilterEventRaw(const BenchConfig &config);
SidePtr firstFilteredOurs(const BenchConfig &config);
SidePtr firstFilteredRaw(const BenchConfig &config);

// Both sides count the same records under both conditions, and the table
// layer's first records in index order are the raw query's first rows;
// throws with the first difference.
void checkFilterCounts(const BenchConfig &config);

} // namespace bench
