// log_bench: the person's call list measured against what it is made of.
//
//   log_bench --data DIR [--smoke] [--repetitions N]
//
// In DIR/log (DIR/log-smoke with --smoke), made afresh every run:
//   log_import  `tarif log import` of a generated 100,000-line router export
//               into a folder without a call table, against `mti import` of
//               the same calls as the table stores them into an empty table
//               of the same fields (data/anrufe.schema);
//   log_price   `tarif log report` over 100,000 stored outgoing calls priced
//               at every company of a 40-company tariff set, against
//               callprice::PriceCall for each call on lines in memory;
//   log_memory_growth  the resident set of one process that imports a
//               1,000,000-line export and prices the stored calls, from
//               after the first 10,000 calls to the end.
// The sides of a pair take turns; after the timing the two call tables must
// hold the same records and the report the raw side's sums.  Then:
//   ratio log_import VALUE, ratio log_price VALUE, mem log_memory_growth MB
// The exit status is non-zero only when a side could not run or the two
// differ; a missed target is reported, not a failure.
//
//   log_bench --memory-child FOLDER EXPORT FIRST   the memory figure's process
#include "bench/CallListData.h"
#include "bench/CallListSides.h"
#include "bench/Child.h"
#include "bench/Figures.h"
#include "bench/Options.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr double kImportTarget = 1.5;
constexpr double kPriceTarget = 1.0;
constexpr double kMemoryLimitMb = 64.0;

using Options = bench::RunOptions;

struct PairResult {
    double ours = 0, raw = 0; // median seconds
};

PairResult timePair(const char *name, bench::Side &ours, bench::Side &raw, int repetitions)
{
    const bench::PairTimes times = bench::timeInTurns(ours, raw, repetitions);
    const PairResult result{bench::median(times.ours), bench::median(times.raw)};
    std::printf("  %-12s ours %10.2f ms   (%s)   raw %10.2f ms   (%s)\n", name, result.ours * 1e3,
                ours.label().c_str(), result.raw * 1e3, raw.label().c_str());
    std::fflush(stdout);
    return result;
}

int run(const Options &options)
{
    bench::CallListConfig config;
    config.mti = MTI_TOOL;
    config.tarif = TARIF_TOOL;
    config.schemaDir = QUORVEL_DATA_DIR;
    config.folder = (fs::absolute(options.data) / (options.smoke ? "log-smoke" : "log")).string();
    config.importLines = options.smoke ? 2000 : 100000;
    config.priceCalls = options.smoke ? 2000 : 100000;
    const int64_t memoryLines = options.smoke ? 20000 : 1000000;
    const int64_t memoryFirst = options.smoke ? 2000 : 10000;
    const int repetitions = options.repetitions ? options.repetitions : options.smoke ? 1 : 3;
    fs::create_directories(config.folder);

    auto start = std::chrono::steady_clock::now();
    bench::prepareImport(config);
    bench::preparePrice(config);
    std::printf("log: a %lld-line router export and the same calls for mti, and %lld outgoing calls stored for the "
                "report at %d companies, made in %.1f s in %s\n",
                static_cast<long long>(config.importLines), static_cast<long long>(config.priceCalls),
                bench::kLogCompanies, bench::secondsSince(start), config.folder.c_str());

    std::printf("\nTimes, %d passes of each side in turns (median):\n", repetitions);
    const bench::SidePtr importOurs = bench::makeLogImportOurs(config), importRaw = bench::makeLogImportRaw(config);
    const PairResult import = timePair("log_import", *importOurs, *importRaw, repetitions);
    bench::checkImportParity(config);
    const bench::SidePtr priceOurs = bench::makeLogPriceOurs(config), priceRaw = bench::makeLogPriceRaw(config);
    const PairResult price = timePair("log_price", *priceOurs, *priceRaw, repetitions);
    bench::checkPriceParity(*priceOurs, *priceRaw);
    std::printf("parity: both call tables hold the same %lld records in order; the report's rows are the raw "
                "side's sums\n",
                static_cast<long long>(config.importLines));

    const std::string memoryFolder = (fs::path(config.folder) / "memory").string();
    const std::string memoryExport =
        (fs::path(config.folder) / ("anrufliste-" + std::to_string(memoryLines) + ".csv")).string();
    start = std::chrono::steady_clock::now();
    bench::writeTariffFolder(memoryFolder, config.mti, config.schemaDir);
    bench::writeRouterExport(memoryExport, memoryLines, bench::CallMix::Person);
    const bench::ChildOutput child = bench::runChild({fs::read_symlink("/proc/self/exe").string(), "--memory-child",
                                                      memoryFolder, memoryExport, std::to_string(memoryFirst)});
    long long afterFirst = 0, afterAll = 0, priced = 0;
    if (!child.succeeded ||
        std::sscanf(child.output.c_str(), "log-memory %lld %lld %lld", &afterFirst, &afterAll, &priced) != 3)
        throw std::runtime_error("the memory child failed: " + child.output);
    const double growthMb = static_cast<double>(afterAll - afterFirst) / (1024.0 * 1024.0);
    std::printf("memory: %lld lines imported and %lld calls priced in one process in %.1f s\n",
                static_cast<long long>(memoryLines), priced, bench::secondsSince(start));

    const double importRatio = import.ours / import.raw, priceRatio = price.ours / price.raw;
    std::printf("\nFigures (ratio = measured / baseline):\n");
    std::printf("  %-18s tarif %10.2f ms   mti import %10.2f ms   ratio %5.2f   target <= %.1f   %s\n", "log_import",
                import.ours * 1e3, import.raw * 1e3, importRatio, kImportTarget,
                importRatio <= kImportTarget ? "met" : "MISSED");
    std::printf("  %-18s tarif %10.2f ms   PriceCall  %10.2f ms   ratio %5.2f   target <= %.1f   %s\n", "log_price",
                price.ours * 1e3, price.raw * 1e3, priceRatio, kPriceTarget,
                priceRatio <= kPriceTarget ? "met" : "MISSED");
    std::printf("  %-18s resident %.1f MB after %lld calls, %.1f MB at the end: %+.1f MB   target < %.0f MB   %s\n",
                "log_memory_growth", afterFirst / (1024.0 * 1024.0), static_cast<long long>(memoryFirst),
                afterAll / (1024.0 * 1024.0), growthMb, kMemoryLimitMb, growthMb < kMemoryLimitMb ? "met" : "MISSED");
    std::printf("\nratio log_import %.2f\nratio log_price %.2f\nmem log_memory_growth %.1f\n", importRatio, priceRatio,
                growthMb);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    try {
        if (argc == 5 && std::strcmp(argv[1], "--memory-child") == 0)
            return bench::logMemoryChild(argv[2], argv[3], std::atoll(argv[4]));
        Options options;
        if (!bench::ParseRunOptions(argc, argv, 1, options)) {
            std::fprintf(stderr, "usage: log_bench --data DIR [--smoke] [--repetitions N]\n");
            return 2;
        }
        return run(options);
    } catch (const std::exception &e) {
        std::fflush(stdout);
        std::fprintf(stderr, "log_bench: %s\n", e.what());
        return 1;
    }
}
