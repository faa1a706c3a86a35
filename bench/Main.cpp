// engine_bench: the table engine against raw SQLite on one generated tariff
// file, measured in the same run.
//
//   engine_bench --data DIR [--smoke] [--repetitions N] [--benchmark_... flags]
//
// The tariff file is built once in DIR and reused.  After Google Benchmark's
// own report come the figures, one line each, for scripts to read:
//   ratio NAME VALUE     measured time / baseline time (raw SQLite; for
//                        dataset_scan the engine's own scan)
// A figure without a target (first20_filter) shows its two times only.
//   ms NAME VALUE        wall time of one benchmark in milliseconds
//   mem NAME MEGABYTES
// A figure that misses its target is reported, not treated as a failure; the
// exit status is non-zero only when a benchmark could not run or the two
// sides did not read and store the same records.
#include "bench/Benchmarks.h"
#include "bench/CascadeDelete.h"
#include "bench/CompanySearch.h"
#include "bench/Figures.h"
#include "bench/Memory.h"
#include "bench/TariffFile.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Options {
    std::string data;
    bool smoke = false;
    int repetitions = 0; // 0: the mode's default
};

constexpr int64_t kScanMemoryFirst = 10000;
constexpr double kScanGrowthLimitMb = 32.0;

void usage()
{
    std::fprintf(stderr, "usage: engine_bench --data DIR [--smoke] [--repetitions N] [--benchmark_... options]\n");
}

// Takes this program's own options out of argv and leaves Google
// Benchmark's in place.
bool parseOptions(int &argc, char **argv, Options &options)
{
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--data" && i + 1 < argc) {
            options.data = argv[++i];
        } else if (arg == "--smoke") {
            options.smoke = true;
        } else if (arg == "--repetitions" && i + 1 < argc) {
            options.repetitions = std::atoi(argv[++i]);
            if (options.repetitions < 1)
                return false;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    return !options.data.empty();
}

void report(const std::string &path, int64_t lines, bool built, std::chrono::steady_clock::time_point start)
{
    std::printf("tariff file %s (%lld lines): ", path.c_str(), static_cast<long long>(lines));
    std::printf(built ? "built through the engine in %.1f s\n" : "reused\n", bench::secondsSince(start));
}

std::string selfPath()
{
    return fs::read_symlink("/proc/self/exe").string();
}

int run(int argc, char **argv)
{
    Options options;
    if (!parseOptions(argc, argv, options)) {
        usage();
        return 2;
    }

    bench::BenchConfig config;
    config.lines = options.smoke ? 20000 : 1000000;
    config.templateLines = 1000;
    config.lookups = options.smoke ? 2000 : 200000;
    config.inserts = options.smoke ? 200 : 10000;
    config.cascadeLines = options.smoke ? 10000 : 100000;
    config.searches = options.smoke ? 200 : 100000;
    config.repetitions = options.repetitions ? options.repetitions : options.smoke ? 1 : 5;

    fs::create_directories(options.data);
    const fs::path data = fs::absolute(options.data);
    config.tariffPath = (data / (options.smoke ? "tarife-smoke.mti" : "tarife.mti")).string();
    config.insertTemplate = (data / "insert-template.mti").string();
    config.companyPath = (data / "telefon.mti").string();
    config.cascadeTemplate = (data / (options.smoke ? "tarife-cascade-smoke.mti" : "tarife-cascade.mti")).string();
    config.scratchDir = (data / "scratch").string();
    fs::create_directories(config.scratchDir);

    // The small template is made afresh every run, so it is always what the
    // engine makes today; the big file is reused only while it is stored the
    // same way.
    auto start = std::chrono::steady_clock::now();
    bench::createTariffFile(config.insertTemplate, config.templateLines);
    report(config.insertTemplate, config.templateLines, true, start);
    start = std::chrono::steady_clock::now();
    bool built = bench::ensureTariffFile(config.tariffPath, config.lines, config.insertTemplate);
    report(config.tariffPath, config.lines, built, start);
    bench::describeTariffFile(config);
    start = std::chrono::steady_clock::now();
    built = bench::ensureCascadeFile(config, config.insertTemplate);
    report(config.cascadeTemplate, config.cascadeLines, built, start);
    start = std::chrono::steady_clock::now();
    bench::prepareCompanyFile(config);
    std::printf("company file %s (%d companies): built through the engine in %.1f s\n", config.companyPath.c_str(),
                bench::kCompanyCount, bench::secondsSince(start));

    start = std::chrono::steady_clock::now();
    bench::checkParity(config);
    std::printf("parity: the engine and raw SQLite read and store the same records (checked in %.1f s)\n",
                bench::secondsSince(start));

    bench::ScanMemory memory = bench::measureScanMemory(selfPath(), config.tariffPath, kScanMemoryFirst);
    const double growthMb = static_cast<double>(memory.afterAll - memory.afterFirst) / (1024.0 * 1024.0);
    std::fflush(stdout);

    // Repetitions of different benchmarks take turns in random order, so a
    // slow phase of the machine does not fall on one side of a pair only.
    std::vector<char *> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 2;

    bench::registerBenchmarks(config);
    bench::CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nFigures on %lld tariff lines (median of the repetitions; ratio = measured / baseline):\n",
                static_cast<long long>(config.lines));
    std::vector<std::string> lines;
    for (const bench::Figure &figure : bench::ratioFigures()) {
        auto ours = reporter.medianSeconds(std::string(figure.name) + "/ours");
        auto raw = reporter.medianSeconds(std::string(figure.name) + "/raw");
        if (!ours || !raw) {
            std::printf("  %-18s not measured\n", figure.name);
            continue;
        }
        double ratio = *ours / *raw;
        if (figure.target <= 0) {
            std::printf("  %-18s %s %10.2f ms   %s %10.2f ms   (reported, no target)\n", figure.name, figure.ours,
                        *ours * 1e3, figure.base, *raw * 1e3);
            continue;
        }
        std::printf("  %-18s %s %10.2f ms   %s %10.2f ms   ratio %5.2f   target <= %.1f   %s\n", figure.name,
                    figure.ours, *ours * 1e3, figure.base, *raw * 1e3, ratio, figure.target,
                    ratio <= figure.target ? "met" : "MISSED");
        char line[128];
        std::snprintf(line, sizeof line, "ratio %s %.2f", figure.name, ratio);
        lines.push_back(line);
    }
    for (const bench::TimeFigure &figure : bench::timeFigures()) {
        auto time = reporter.medianSeconds(figure.name);
        if (!time) {
            std::printf("  %-18s not measured\n", figure.name);
            continue;
        }
        const double ms = *time * 1e3;
        std::printf("  %-18s %10.2f ms   target < %.0f ms   %s\n", figure.name, ms, figure.targetMs,
                    ms < figure.targetMs ? "met" : "MISSED");
        char line[128];
        std::snprintf(line, sizeof line, "ms %s %.1f", figure.name, ms);
        lines.push_back(line);
    }
    std::printf("  %-18s resident %.1f MB after %lld records, %.1f MB after %lld: %+.1f MB   target < %.0f MB   %s\n",
                "scan_growth", memory.afterFirst / (1024.0 * 1024.0), static_cast<long long>(kScanMemoryFirst),
                memory.afterAll / (1024.0 * 1024.0), static_cast<long long>(config.lines), growthMb,
                kScanGrowthLimitMb, growthMb < kScanGrowthLimitMb ? "met" : "MISSED");
    char line[128];
    std::snprintf(line, sizeof line, "mem scan_growth %.1f", growthMb);
    lines.push_back(line);

    std::printf("\n");
    for (const std::string &l : lines)
        std::printf("%s\n", l.c_str());

    for (const std::string &error : reporter.errors())
        std::fprintf(stderr, "engine_bench: %s\n", error.c_str());
    return reporter.errors().empty() ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    try {
        if (argc == 4 && std::strcmp(argv[1], "--scan-memory-child") == 0)
            return bench::scanMemoryChild(argv[2], std::atoll(argv[3]));
        return run(argc, argv);
    } catch (const std::exception &e) {
        std::fflush(stdout);
        std::fprintf(stderr, "engine_bench: %s\n", e.what());
        return 1;
    }
}
