// The measured pairs: each operation through the engine (ours) and its raw
// SQLite baseline on the same file (raw).
#pragma once

#include "bench/EngineTable.h"
#include "bench/Side.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct BenchConfig {
    std::string tariffPath;     // the generated tariff file
    std::string insertTemplate; // small tariff file copied afresh for every insert run
    std::string scratchDir;     // where the insert copies live
    std::string countedPath;    // the tariff file's first lines, for counting whole-file passes
    int64_t lines = 0;          // records in the tariff file
    int64_t templateLines = 0;  // records in the insert template
    int lookups = 0;            // record-number and key lookups per pass
    int inserts = 0;            // committed inserts per pass
    int repetitions = 1;        // passes of each side
    Layout layout;              // the tariff file's image layout, from the engine
    int64_t firstRid = 0;       // range of record numbers in the tariff file
    int64_t lastRid = 0;

    // The cascade delete: a tariff file whose lines are dealt out in turn to
    // kCascadeCompanies companies, copied afresh for every run.
    std::string cascadeTemplate;
    int64_t cascadeLines = 0;   // records in it; each company has 1/kCascadeCompanies of them

    // Locate and lookup: the company file, made afresh every run.
    std::string companyPath;
    Layout companyLayout;
    int searches = 0;           // locates or lookups per pass
};

// Companies of the cascade file, and the one whose lines are deleted.
inline constexpr int kCascadeCompanies = 200;
inline constexpr int32_t kCascadeCompany = 101;

// Reads the layout and the record number range of the tariff file.
void describeTariffFile(BenchConfig &config);

// Compares what both sides read, and what both sides store, on the same
// operations; throws with the first difference.  A benchmark of two sides
// that do not do the same work would measure nothing.
void checkParity(const BenchConfig &config);

using SideMaker = SidePtr (*)(const BenchConfig &config);

// Which of a pair's two ratios its target holds for.  By instructions where
// the time carries a cost the baseline does not promise to pay (the lookups'
// read transaction per jump, whose system calls callgrind does not count).
enum class Judged { ByTime, ByInstructions };

struct Pair {
    const char *name;      // the machine-readable name
    double target;         // the ratio the figure should stay within; 0: none,
                           // the two times are reported side by side only
    Judged judged;         // which ratio the target holds for
    const char *ours;      // what makeOurs measures
    const char *base;      // the baseline makeRaw measures
    const char *operation; // one operation of a pass, for the instruction
                           // count ("lookup"); null: not counted
    bool wholeFile;        // a pass reads every line of the tariff file
    SideMaker makeOurs;
    SideMaker makeRaw;
};

// The pairs, in report order.
const std::vector<Pair> &pairs();

struct TimeFigure {
    const char *name; // the machine-readable name
    double targetMs;  // the wall time one pass should stay within
    SideMaker make;
};

// The figures reported as the wall time of one pass, in report order.
const std::vector<TimeFigure> &timeFigures();

} // namespace bench
