// engine_bench: the table engine against raw SQLite on one generated tariff
// file, measured in the same run.
//
//   engine_bench --data DIR [--smoke] [--repetitions N] [--benchmark_filter=REGEX]
//
// The tariff file is built once in DIR and reused.  Each pair's two sides are
// set up once and then run in turns, pass after pass, so that both are timed
// in the same stretch of time; REGEX picks the pairs by name.  Then, when
// valgrind is installed, the instructions per operation of both sides are
// counted.  After the progress come the figures, one line each, for scripts
// to read:
//   ratio NAME VALUE        median time / median baseline time (raw SQLite;
//                           for dataset_scan the engine's own scan)
//   ratio NAME_instr VALUE  instructions per operation / the baseline's; a
//                           pair judged by instructions (goto_recno) has
//                           its target on this ratio, not on the time's
// A figure without a target (first20_filter) shows its two times only.
//   ms NAME VALUE           wall time of one pass in milliseconds, median
//   mem NAME MEGABYTES
// A figure that misses its target is reported, not treated as a failure; the
// exit status is non-zero only when a benchmark could not run or the two
// sides did not read and store the same records.
#include "bench/Benchmarks.h"
#include "bench/Callgrind.h"
#include "bench/CascadeDelete.h"
#include "bench/CompanySearch.h"
#include "bench/Figures.h"
#include "bench/Instructions.h"
#include "bench/Memory.h"
#include "bench/Options.h"
#include "bench/TariffFile.h"
#include "framework/Exceptions.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Options : bench::RunOptions {
    std::string filter; // a regular expression the figure's name must contain a match of
};

constexpr int64_t kScanMemoryFirst = 10000;
constexpr double kScanGrowthLimitMb = 32.0;

void usage()
{
    std::fprintf(stderr, "usage: engine_bench --data DIR [--smoke] [--repetitions N] [--benchmark_filter=REGEX]\n");
}

bool parseOptions(int argc, char **argv, int first, Options &options)
{
    const std::string filterOption = "--benchmark_filter=";
    return bench::ParseRunOptions(argc, argv, first, options, [&](const std::string &arg) {
        if (arg.rfind(filterOption, 0) != 0)
            return false;
        options.filter = arg.substr(filterOption.size());
        return true;
    });
}

// The files and counts of a run; nothing is built yet.
bench::BenchConfig makeConfig(const Options &options)
{
    bench::BenchConfig config;
    config.lines = options.smoke ? 20000 : 1000000;
    config.templateLines = 1000;
    config.lookups = options.smoke ? 2000 : 200000;
    config.inserts = options.smoke ? 200 : 10000;
    config.cascadeLines = options.smoke ? 10000 : 100000;
    config.searches = options.smoke ? 200 : 100000;
    config.repetitions = options.repetitions ? options.repetitions : options.smoke ? 1 : 5;

    const fs::path data = fs::absolute(options.data);
    config.tariffPath = (data / (options.smoke ? "tarife-smoke.mti" : "tarife.mti")).string();
    config.insertTemplate = (data / "insert-template.mti").string();
    config.companyPath = (data / "telefon.mti").string();
    config.cascadeTemplate = (data / (options.smoke ? "tarife-cascade-smoke.mti" : "tarife-cascade.mti")).string();
    config.countedPath = (data / "tarife-counted.mti").string();
    config.scratchDir = (data / "scratch").string();
    return config;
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

// Runs body; an exception becomes an error of the figure name instead of
// ending the run.
template <class Body>
bool attempt(std::vector<std::string> &errors, const std::string &name, Body body)
{
    try {
        body();
        return true;
    } catch (const Exception &e) {
        errors.push_back(name + ": " + e.Message());
    } catch (const std::exception &e) {
        errors.push_back(name + ": " + e.what());
    }
    std::fflush(stdout);
    std::fprintf(stderr, "engine_bench: %s\n", errors.back().c_str());
    return false;
}

std::string labelOf(const bench::Side &side)
{
    const std::string label = side.label();
    return label.empty() ? "" : "   (" + label + ")";
}

struct Medians {
    double ours = 0;
    double raw = 0;
};

int run(const Options &options)
{
    bench::BenchConfig config = makeConfig(options);
    fs::create_directories(options.data);
    fs::create_directories(config.scratchDir);
    const std::regex filter(options.filter);
    auto chosen = [&](const char *name) { return std::regex_search(name, filter); };
    const std::string valgrind = bench::findValgrind();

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
    if (!valgrind.empty() && config.lines > bench::kCountedLines) {
        start = std::chrono::steady_clock::now();
        built = bench::ensureTariffFile(config.countedPath, bench::kCountedLines, config.insertTemplate);
        report(config.countedPath, bench::kCountedLines, built, start);
    }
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

    std::vector<std::string> errors;
    std::map<std::string, Medians> medians;
    std::printf("\nTimes, %d passes of each side, the two sides of a pair in turns (median):\n",
                config.repetitions);
    for (const bench::Pair &pair : bench::pairs()) {
        if (!chosen(pair.name))
            continue;
        std::fflush(stdout);
        attempt(errors, pair.name, [&] {
            bench::SidePtr ours = pair.makeOurs(config);
            bench::SidePtr raw = pair.makeRaw(config);
            const bench::PairTimes times = bench::timeInTurns(*ours, *raw, config.repetitions);
            const Medians m{bench::median(times.ours), bench::median(times.raw)};
            medians[pair.name] = m;
            std::printf("  %-18s ours %10.2f ms%s   raw %10.2f ms%s\n", pair.name, m.ours * 1e3,
                        labelOf(*ours).c_str(), m.raw * 1e3, labelOf(*raw).c_str());
        });
    }
    std::map<std::string, double> passMedians;
    for (const bench::TimeFigure &figure : bench::timeFigures()) {
        if (!chosen(figure.name))
            continue;
        std::fflush(stdout);
        attempt(errors, figure.name, [&] {
            bench::SidePtr side = figure.make(config);
            const double m = bench::median(bench::timePasses(*side, config.repetitions));
            passMedians[figure.name] = m;
            std::printf("  %-18s %10.2f ms%s\n", figure.name, m * 1e3, labelOf(*side).c_str());
        });
    }

    std::map<std::string, bench::InstructionCount> instructions;
    if (!valgrind.empty()) {
        std::printf("\nInstructions per operation, counted by valgrind's callgrind over one pass of each side:\n");
        std::vector<std::string> childOptions = {"--data", fs::absolute(options.data).string()};
        if (options.smoke)
            childOptions.push_back("--smoke");
        const std::string outFile =
            (fs::path(config.scratchDir) / ("callgrind.out." + std::to_string(getpid()))).string();
        for (const bench::Pair &pair : bench::pairs()) {
            if (!pair.operation || !chosen(pair.name))
                continue;
            std::fflush(stdout);
            start = std::chrono::steady_clock::now();
            attempt(errors, std::string(pair.name) + "_instr", [&] {
                const bench::InstructionCount count =
                    bench::countInstructions(valgrind, selfPath(), childOptions, outFile, pair);
                instructions[pair.name] = count;
                std::printf("  %-18s ours %12.0f over %lld   raw %12.0f over %lld   per %s (%.1f s)\n", pair.name,
                            count.ours, static_cast<long long>(count.oursOperations), count.raw,
                            static_cast<long long>(count.rawOperations), pair.operation,
                            bench::secondsSince(start));
            });
        }
    }

    std::printf("\nFigures on %lld tariff lines (median of the passes; ratio = measured / baseline):\n",
                static_cast<long long>(config.lines));
    if (valgrind.empty())
        std::printf("  instructions: not counted, valgrind is not installed\n");
    std::vector<std::string> lines;
    for (const bench::Pair &pair : bench::pairs()) {
        if (!chosen(pair.name))
            continue;
        auto m = medians.find(pair.name);
        if (m == medians.end()) {
            std::printf("  %-18s not measured\n", pair.name);
            continue;
        }
        const double ours = m->second.ours, raw = m->second.raw;
        const double ratio = ours / raw;
        if (pair.target <= 0) {
            std::printf("  %-18s %s %10.2f ms   %s %10.2f ms   (reported, no target)\n", pair.name, pair.ours,
                        ours * 1e3, pair.base, raw * 1e3);
            continue;
        }
        char line[128];
        std::snprintf(line, sizeof line, "ratio %s %.2f", pair.name, ratio);
        lines.push_back(line);
        const auto judged = [&](double r) {
            char text[64];
            std::snprintf(text, sizeof text, "target <= %.1f   %s", pair.target, r <= pair.target ? "met" : "MISSED");
            return std::string(text);
        };
        const bool byInstructions = pair.judged == bench::Judged::ByInstructions;
        std::string instructionText;
        auto count = instructions.find(pair.name);
        if (count != instructions.end()) {
            const double instrRatio = count->second.ours / count->second.raw;
            std::snprintf(line, sizeof line, "   instructions per %s %.0f / %.0f = %.2f", pair.operation,
                          count->second.ours, count->second.raw, instrRatio);
            instructionText = line;
            if (byInstructions)
                instructionText += "   " + judged(instrRatio);
            std::snprintf(line, sizeof line, "ratio %s_instr %.2f", pair.name, instrRatio);
            lines.push_back(line);
        } else if (byInstructions) {
            instructionText = "   instructions not counted, its target not judged";
        } else if (!valgrind.empty() && pair.operation) {
            instructionText = "   instructions not counted";
        }
        std::string status = byInstructions ? "judged by instructions:" : judged(ratio);
        if (!byInstructions && !instructionText.empty() && ratio <= pair.target)
            status += "   "; // "met" as wide as "MISSED"
        std::printf("  %-18s %s %10.2f ms   %s %10.2f ms   ratio %5.2f   %s%s\n", pair.name, pair.ours, ours * 1e3,
                    pair.base, raw * 1e3, ratio, status.c_str(), instructionText.c_str());
    }
    for (const bench::TimeFigure &figure : bench::timeFigures()) {
        if (!chosen(figure.name))
            continue;
        auto m = passMedians.find(figure.name);
        if (m == passMedians.end()) {
            std::printf("  %-18s not measured\n", figure.name);
            continue;
        }
        const double ms = m->second * 1e3;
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

    std::fflush(stdout);
    for (const std::string &error : errors)
        std::fprintf(stderr, "engine_bench: %s\n", error.c_str());
    return errors.empty() ? 0 : 1;
}

// engine_bench --instructions-child NAME ours|raw --data DIR [--smoke]: one
// side's counted pass, started under valgrind by the run above.
int instructionsChild(int argc, char **argv)
{
    Options options;
    const std::string side = argc > 3 ? argv[3] : "";
    if (argc < 4 || (side != "ours" && side != "raw") || !parseOptions(argc, argv, 4, options)) {
        usage();
        return 2;
    }
    for (const bench::Pair &pair : bench::pairs())
        if (pair.name == std::string(argv[2]))
            return bench::instructionsChild(bench::instructionConfig(makeConfig(options), pair), pair,
                                            side == "ours");
    std::fprintf(stderr, "engine_bench: no pair named %s\n", argv[2]);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    try {
        if (argc == 4 && std::strcmp(argv[1], "--scan-memory-child") == 0)
            return bench::scanMemoryChild(argv[2], std::atoll(argv[3]));
        if (argc > 1 && std::strcmp(argv[1], "--instructions-child") == 0)
            return instructionsChild(argc, argv);
        Options options;
        if (!parseOptions(argc, argv, 1, options)) {
            usage();
            return 2;
        }
        return run(options);
    } catch (const Exception &e) {
        std::fflush(stdout);
        std::fprintf(stderr, "engine_bench: %s\n", e.Message().c_str());
        return 1;
    } catch (const std::exception &e) {
        std::fflush(stdout);
        std::fprintf(stderr, "engine_bench: %s\n", e.what());
        return 1;
    }
}
