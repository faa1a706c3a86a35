// import_bench: `mti import` of a generated tariff CSV against raw SQLite
// inserting the same rows in one transaction, measured in the same run.
//
//   import_bench --data DIR [--smoke] [--repetitions N]
//
// The CSV (1,000,000 lines, 20,000 with --smoke) and the empty table file it
// goes into are made afresh in DIR/import.  The two sides take turns, each
// pass into a fresh copy of the empty file; afterwards both files must hold
// exactly the generated lines.  When valgrind is installed, the instructions
// per record of both sides are counted on a shorter file.  Then:
//   ratio import_bulk VALUE         median time / median raw time
//   ratio import_bulk_instr VALUE   instructions per record / raw's
// The exit status is non-zero only when a side could not run or stored other
// records; a missed target is reported, not a failure.
//
//   import_bench --raw-child CSV TABLE
// runs the raw side once (what valgrind counts).
#include "bench/Callgrind.h"
#include "bench/Child.h"
#include "bench/Figures.h"
#include "bench/Options.h"
#include "bench/ImportBulk.h"
#include "bench/TariffFile.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr double kTarget = 1.5;

using Options = bench::RunOptions;

// Instructions per record of one side, counted over its whole process.
double countSide(const std::string &valgrind, std::vector<std::string> command, const std::string &outFile,
                 const std::string &errors, int64_t lines)
{
    std::vector<std::string> argv = {valgrind, "--tool=callgrind", "--callgrind-out-file=" + outFile, "--quiet"};
    argv.insert(argv.end(), command.begin(), command.end());
    fs::remove(outFile);
    const bench::ChildOutput child = bench::runChild(argv, errors);
    if (!child.succeeded)
        throw std::runtime_error("counting the instructions of " + command[0] + " failed: " + child.output);
    const int64_t total = bench::readCallgrindTotal(outFile);
    fs::remove(outFile);
    return static_cast<double>(total) / static_cast<double>(lines);
}

int run(const Options &options)
{
    const int64_t lines = options.smoke ? 20000 : 1000000;
    const int64_t countedLines = options.smoke ? 2000 : 20000;
    const int repetitions = options.repetitions ? options.repetitions : options.smoke ? 1 : 3;
    const std::string folder = (fs::absolute(options.data) / (options.smoke ? "import-smoke" : "import")).string();
    fs::create_directories(folder);

    const bench::ImportConfig config = bench::importConfig(MTI_TOOL, QUORVEL_DATA_DIR "/tarife.schema", folder, lines);
    auto start = std::chrono::steady_clock::now();
    bench::writeTariffCsv(config.csv, lines);
    bench::createEmptyTable(config);
    std::printf("import: %s (%lld lines) written in %.1f s, empty table %s made by mti create\n", config.csv.c_str(),
                static_cast<long long>(lines), bench::secondsSince(start), config.emptyTable.c_str());

    bench::SidePtr ours = bench::makeImportOurs(config);
    bench::SidePtr raw = bench::makeImportRaw(config);
    std::printf("\nTimes, %d passes of each side in turns (median):\n", repetitions);
    std::fflush(stdout);
    const bench::PairTimes times = bench::timeInTurns(*ours, *raw, repetitions);
    const double oursMedian = bench::median(times.ours), rawMedian = bench::median(times.raw);
    std::printf("  %-18s ours %10.2f ms   (%s)   raw %10.2f ms   (%s)\n", "import_bulk", oursMedian * 1e3,
                ours->label().c_str(), rawMedian * 1e3, raw->label().c_str());

    start = std::chrono::steady_clock::now();
    bench::checkImported(bench::importTable(config, true), lines);
    bench::checkImported(bench::importTable(config, false), lines);
    std::printf("parity: both files hold the %lld generated lines in order, read through the engine "
                "(checked in %.1f s)\n",
                static_cast<long long>(lines), bench::secondsSince(start));

    double instrRatio = 0;
    const std::string valgrind = bench::findValgrind();
    if (!valgrind.empty()) {
        const bench::ImportConfig counted =
            bench::importConfig(MTI_TOOL, QUORVEL_DATA_DIR "/tarife.schema", folder, countedLines);
        bench::writeTariffCsv(counted.csv, countedLines);
        const std::string outFile = (fs::path(folder) / ("callgrind.out." + std::to_string(getpid()))).string();
        const std::string errors = (fs::path(folder) / "counted.err").string();
        const std::string oursTable = bench::importTable(counted, true), rawTable = bench::importTable(counted, false);
        start = std::chrono::steady_clock::now();
        bench::copyTableFile(counted.emptyTable, oursTable, "the empty tariff table");
        const double oursCount = countSide(valgrind, {counted.mti, "import", oursTable, counted.csv}, outFile,
                                           errors, countedLines);
        bench::checkImported(oursTable, countedLines);
        bench::copyTableFile(counted.emptyTable, rawTable, "the empty tariff table");
        const double rawCount = countSide(valgrind, {fs::read_symlink("/proc/self/exe").string(), "--raw-child",
                                                     counted.csv, rawTable},
                                          outFile, errors, countedLines);
        bench::checkImported(rawTable, countedLines);
        instrRatio = oursCount / rawCount;
        std::printf("\nInstructions per record, whole processes under callgrind, %lld lines: ours %.0f   raw %.0f"
                    "   (%.1f s)\n",
                    static_cast<long long>(countedLines), oursCount, rawCount, bench::secondsSince(start));
    }

    const double ratio = oursMedian / rawMedian;
    std::printf("\nFigures on %lld tariff lines (ratio = measured / baseline):\n", static_cast<long long>(lines));
    if (valgrind.empty())
        std::printf("  instructions: not counted, valgrind is not installed\n");
    std::printf("  %-18s mti import %10.2f ms   raw SQLite %10.2f ms   ratio %5.2f   target <= %.1f   %s\n",
                "import_bulk", oursMedian * 1e3, rawMedian * 1e3, ratio, kTarget, ratio <= kTarget ? "met" : "MISSED");
    std::printf("\nratio import_bulk %.2f\n", ratio);
    if (instrRatio > 0)
        std::printf("ratio import_bulk_instr %.2f\n", instrRatio);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    try {
        if (argc == 4 && std::strcmp(argv[1], "--raw-child") == 0) {
            std::printf("%lld rows inserted\n", static_cast<long long>(bench::rawImport(argv[2], argv[3])));
            return 0;
        }
        Options options;
        if (!bench::ParseRunOptions(argc, argv, 1, options)) {
            std::fprintf(stderr, "usage: import_bench --data DIR [--smoke] [--repetitions N]\n");
            return 2;
        }
        return run(options);
    } catch (const std::exception &e) {
        std::fflush(stdout);
        std::fprintf(stderr, "import_bench: %s\n", e.what());
        return 1;
    }
}
