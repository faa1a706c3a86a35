/*
 * Counts instructions per operation for each side of a pair. countInstructions runs this program
 * again under valgrind's callgrind with instrumentation off at start, once per side. The child,
 * instructionsChild, runs a warm-up pass and then a counted pass between the callgrind start and
 * stop macros, and prints how many operations that pass did. The parent reads callgrind's total
 * from the output file and divides it by that operation count.
 */
#include "bench/Instructions.h"

#include "bench/Callgrind.h"
#include "bench/Child.h"
#include "bench/CompanySearch.h"

#include <unistd.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace bench {
namespace {

namespace fs = std::filesystem;

// The operations of a counted pass that does not read the whole file.
constexpr int kCountedLookups = 20000;
constexpr int kCountedSearches = 20000;
constexpr int kCountedInserts = 200;

// Because of --instr-atstart=no, only the code between the start and stop macros in
// instructionsChild is counted.
double countSide(const std::string &valgrind, const std::string &self, const std::vector<std::string> &childOptions,
                 const std::string &outFile, const Pair &pair, const char *side, int64_t &operations)
{
    std::vector<std::string> argv = {valgrind,
                                     "--tool=callgrind",
                                     "--instr-atstart=no",
                                     "--callgrind-out-file=" + outFile,
                                     "--quiet",
                                     self,
                                     "--instructions-child",
                                     pair.name,
                                     side};
    argv.insert(argv.end(), childOptions.begin(), childOptions.end());
    // A stale output file from an earlier count is removed so it cannot be read in place of this
    // one.
    fs::remove(outFile);
    const ChildOutput child = runChild(argv);
    long long counted = 0;
    // The child must print a positive operation count, which also keeps the division below from
    // dividing by zero.
    if (!child.succeeded || std::sscanf(child.output.c_str(), "instructions-child %lld", &counted) != 1 ||
        counted <= 0)
        throw std::runtime_error(std::string("counting the instructions of ") + pair.name + "/" + side +
                                 " under " + valgrind + " failed" +
                                 (child.output.empty() ? " (its messages are above)" : ": " + child.output));
    const int64_t total = readCallgrindTotal(outFile);
    fs::remove(outFile);
    operations = counted;
    // For example, a total of 4,000,000 instructions over 20000 operations gives 200 per
    // operation.
    return static_cast<double>(total) / static_cast<double>(counted);
}

} // namespace

BenchConfig instructionConfig(BenchConfig config, const Pair &pair)
{
    // Only whole-file pairs move to the shorter counted file, and only when the configured file
    // has more than kCountedLines lines.
    if (pair.wholeFile && config.lines > kCountedLines) {
        config.tariffPath = config.countedPath;
        config.lines = kCountedLines;
    }
    describeTariffFile(config);
    describeCompanyFile(config);
    // These caps only lower the counts, so a configured count smaller than the cap is kept.
    config.lookups = std::min(config.lookups, kCountedLookups);
    config.searches = std::min(config.searches, kCountedSearches);
    config.inserts = std::min(config.inserts, kCountedInserts);
    return config;
}

InstructionCount countInstructions(const std::string &valgrind, const std::string &self,
                                   const std::vector<std::string> &childOptions, const std::string &outFile,
                                   const Pair &pair)
{
    InstructionCount count;
    // The two sides run one after the other and reuse outFile, which countSide removes before and
    // after each run.
    count.ours = countSide(valgrind, self, childOptions, outFile, pair, "ours", count.oursOperations);
    count.raw = countSide(valgrind, self, childOptions, outFile, pair, "raw", count.rawOperations);
    return count;
}

int instructionsChild(const BenchConfig &config, const Pair &pair, bool ours)
{
    SidePtr side = (ours ? pair.makeOurs : pair.makeRaw)(config);
    side->prepare();
    side->run();
    side->verify();

    // prepare runs again so the counted pass starts from the same state the warm-up pass started
    // from.
    side->prepare();
    CALLGRIND_START_INSTRUMENTATION;
    side->run();
    CALLGRIND_STOP_INSTRUMENTATION;
    side->verify();
    std::printf("instructions-child %lld\n", static_cast<long long>(side->operations()));
    return 0;
}

} // namespace bench
