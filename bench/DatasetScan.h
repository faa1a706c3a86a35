// The table layer's forward scan against the engine's own: First and Next to
// the end through TDidoZazuz, reading every field of every record as a
// variant, beside MtNext and MtReadRecord on the same file.
#pragma once

#include "bench/Benchmarks.h"

namespace bench {

SidePtr datasetScanOurs(const BenchConfig &config);
SidePtr datasetScanEngine(const BenchConfig &config);

// The table layer shows every record the engine reads, in the same order and
// with the same image; throws with the first difference.
void checkDatasetScan(const BenchConfig &config);

} // namespace bench
