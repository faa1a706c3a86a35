// window_bench: the program's main window on generated data, offscreen.
//
//   window_bench --data DIR [--smoke] [--repetitions N] [--starts N]
//
// In DIR/window (DIR/window-smoke) it keeps a tariff file of 1,000,000 lines
// (20,000), built once and reused, and writes a company file of 1,000
// companies and the vexal.ini of the generated names; DIR/startup-run is a
// run folder made afresh from the project's data folder.  It prints a table
// of the figures with their targets, then one line each for scripts:
//   ms NAME VALUE        milliseconds, median
//   ratio NAME VALUE     measured / baseline of the same run
//   ratio NAME_instr VALUE  the same by instructions (valgrind, when installed)
//   mem NAME MEGABYTES
// A figure that misses its target is reported, not treated as a failure; the
// exit status is non-zero only when something could not run, or when the
// window's search and raw SQLite's found different lines.
#include "bench/Additions.h"
#include "bench/Callgrind.h"
#include "bench/Figures.h"
#include "bench/Startup.h"
#include "bench/TariffFile.h"
#include "bench/WindowCascade.h"
#include "bench/DatedFigures.h"
#include "bench/DatedTariffFile.h"
#include "bench/WindowFolder.h"
#include "bench/WindowSearch.h"

#include "framework/Exceptions.h"
#include "framework/FormatSettings.h"
#include "framework/ui/MessageBoxes.h"
#include "text/Cp1252.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Filled by parseOptions. data is required; the two counts are positive when given, and stay 0
// otherwise.
struct Options {
    std::string data;
    bool smoke = false;
    int repetitions = 0; // of each search beside its raw query; 0: the mode's default
    int starts = 0;      // of each start-up probe; 0: the mode's default
};

// The targets.
constexpr double kSearchRatio = 0.05;
// Median milliseconds of one company switch in the window.
constexpr double kSwitchMs = 30.0;
// Growth of resident memory from after start-up to after the searches, in megabytes of 1024 × 1024
// bytes; the growth must stay below this.
constexpr double kMemoryGrowthMb = 32.0;
// The program's start against its peer, the same window in plain Qt, by time
// and by instructions; the floor's and the bare window's figures have none.
constexpr double kStartupPlainRatio = 1.2;
// Median of deleting one company and its 500 lines through the navigator.
constexpr double kCascadeMs = 1000.0;
// The call cost's median, reader and pricing together, in milliseconds.
constexpr double kCallCostMs = 200.0;
// The reader alone may take up to 1.3 times raw SQLite's query of the same lines.
constexpr double kCallCostReadRatio = 1.3;
// Reader and pricing together may take up to 1.5 times the same raw query.
constexpr double kCallCostRatio = 1.5;
// The call's length in minutes, passed to measureCallCost.
constexpr int kCallMinutes = 60;
// Turns of the call cost's two sides for each repetition: a turn takes a few
// hundred milliseconds, and the ratios want a steady median.
constexpr int kCallCostTurns = 5;
// The reader plus the stretches may take up to twice raw SQLite's read of the same lines.
constexpr double kDayChartRatio = 2.0;
// Pricing by billing rules against pricing by whole minutes.
constexpr double kCallRealRatio = 1.2;
// Turns of call_real's two sides for each repetition: one pricing takes tens
// of milliseconds, so more turns than the searches get keep the median steady.
constexpr int kCallRealTurns = 10;
// Ten dated sets per company against none: the search's first screen and
// the call's real price.  A search turn makes a window for each side.
constexpr double kSearchDatedRatio = 1.2;
constexpr double kCallDatedRatio = 1.2;
// With 3 repetitions this gives 6 searches on each file.
constexpr int kSearchDatedTurns = 2;

void usage()
{
    std::fprintf(stderr, "usage: window_bench --data DIR [--smoke] [--repetitions N] [--starts N]\n");
}

bool parseOptions(int argc, char **argv, Options &options)
{
    // An unknown argument, a flag missing its value, or a count that atoi reads as 0 or less makes
    // the whole parse fail.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A --data at the very end, with no value after it, falls through to the final else and
        // fails.
        if (arg == "--data" && i + 1 < argc)
            options.data = argv[++i];
        else if (arg == "--smoke")
            options.smoke = true;
        else if (arg == "--repetitions" && i + 1 < argc && (options.repetitions = std::atoi(argv[++i])) > 0)
            continue;
        else if (arg == "--starts" && i + 1 < argc && (options.starts = std::atoi(argv[++i])) > 0)
            continue;
        else
            return false;
    }
    // --data is the only option that must be given.
    return !options.data.empty();
}

// Takes seconds and gives milliseconds: a median of 0.0123 s becomes 12.3 ms.
double medianMs(const std::vector<double> &seconds) { return bench::median(seconds) * 1e3; }

// A missed target is only printed, never a failure; run still returns 0.
const char *verdict(bool met) { return met ? "met" : "MISSED"; }

int run(int argc, char **argv)
{
    Options options;
    if (!parseOptions(argc, argv, options)) {
        usage();
        // Exit status 2 means usage, 1 means a failure caught in main, and 0 means the run
        // finished.
        return 2;
    }
    // Smoke runs use 20,000 lines and full runs use 1,000,000; each of the three folders below
    // gets this count.
    const int64_t lines = options.smoke ? 20000 : 1000000;
    // Counts given on the command line win. Otherwise a smoke run uses 1 repetition and 1 start,
    // and a full run uses 3 and 15.
    const int repetitions = options.repetitions ? options.repetitions : options.smoke ? 1 : 3;
    const int starts = options.starts ? options.starts : options.smoke ? 1 : 15;

    fs::create_directories(options.data);
    // An absolute path, because measureGuiCascade changes the current folder while it runs and the
    // run folder is handed to the probes.
    const fs::path data = fs::absolute(options.data);
    const std::string folder = (data / (options.smoke ? "window-smoke" : "window")).string();
    auto start = std::chrono::steady_clock::now();
    // Each prepare reports whether it built or reused its tariff file, together with the time it
    // took.
    const bool built = bench::prepareWindowFolder(folder, lines);
    std::printf("window folder %s: tariff file of %lld lines %s, %d companies, vexal.ini (%.1f s)\n", folder.c_str(),
                static_cast<long long>(lines), built ? "built" : "reused", bench::kCompanyCount, bench::secondsSince(start));
    const std::string datedFolder = (data / (options.smoke ? "window-dated-smoke" : "window-dated")).string();
    start = std::chrono::steady_clock::now();
    const bool datedBuilt = bench::prepareDatedWindowFolder(datedFolder, lines);
    std::printf("dated window folder %s: tariff file of %d dated sets of the %lld lines %s (%.1f s)\n",
                datedFolder.c_str(), bench::kDatedSets, static_cast<long long>(lines), datedBuilt ? "built" : "reused",
                bench::secondsSince(start));
    const std::string cascadeFolder = (data / (options.smoke ? "cascade-smoke" : "cascade")).string();
    start = std::chrono::steady_clock::now();
    const bool cascadeBuilt = bench::prepareCascadeFolder(cascadeFolder, lines);
    std::printf("cascade folder %s: tariff file of %lld lines, %lld a company, %s (%.1f s)\n", cascadeFolder.c_str(),
                static_cast<long long>(lines), static_cast<long long>(bench::kCascadeCompanyLines),
                cascadeBuilt ? "built" : "reused", bench::secondsSince(start));
    const std::string runFolder = (data / "startup-run").string();
    // The program's probe is the copy prepareRunFolder makes in the run folder; the other three
    // probes run from the paths the macros give.
    const bench::StartupProbes probes = {
        bench::prepareRunFolder(runFolder, QUORVEL_DATA_DIR, MTI_TOOL, STARTUP_PROBE_PROGRAM), STARTUP_PROBE_PLAIN,
        STARTUP_PROBE_FLOOR, STARTUP_PROBE_BARE};
    std::printf("run folder %s: made from %s\n", runFolder.c_str(), QUORVEL_DATA_DIR);
    // Flushes before any probe is started, so the lines printed so far appear before anything the
    // probes write.
    std::fflush(stdout);

    // Offscreen, for this process and the probes it starts.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Created after QT_QPA_PLATFORM is set, so it starts offscreen; the probes started later
    // inherit the variable from this process's environment.
    TQtApplication app(argc, argv);
    // German number and date formats for everything the window benchmarks below show and read.
    FormatSettings = TFormatSettings::German();

    start = std::chrono::steady_clock::now();
    // Every probe gets starts timed runs, in turns, with the run folder as the current folder.
    const bench::StartupTimes startup = bench::measureStartup(runFolder, probes, starts);
    std::printf("start-up: %d starts of each probe (%.1f s)\n", starts, bench::secondsSince(start));
    std::fflush(stdout);
    // Instructions of one whole start each, a figure a busy machine does not
    // move: the program, its plain peer and the floor.
    const std::string valgrind = bench::findValgrind();
    // These stay 0 when findValgrind finds nothing, and the figures built from them are then not
    // printed.
    int64_t programInstructions = 0, plainInstructions = 0, floorInstructions = 0;
    if (!valgrind.empty()) {
        start = std::chrono::steady_clock::now();
        // The process id keeps this run's callgrind output apart from that of another run using
        // the same data folder.
        const std::string outFile = (data / ("callgrind.out." + std::to_string(getpid()))).string();
        // Each probe is counted for one whole start.
        programInstructions = bench::countStartupInstructions(valgrind, runFolder, probes.program, outFile);
        plainInstructions = bench::countStartupInstructions(valgrind, runFolder, probes.plain, outFile);
        floorInstructions = bench::countStartupInstructions(valgrind, runFolder, probes.floor, outFile);
        std::printf("start-up instructions: one start of the program, its plain peer and the floor under callgrind "
                    "(%.1f s)\n",
                    bench::secondsSince(start));
        std::fflush(stdout);
    }
    start = std::chrono::steady_clock::now();
    // Runs on the undated window folder; the searches, raw queries and switches are counted
    // separately in the line printed next.
    const bench::WindowTimes window = bench::measureWindow(folder, repetitions);
    std::printf("window: %zu searches, %zu raw queries, %zu company switches (%.1f s); the search's first screens "
                "and the chosen companies' lines are raw SQLite's\n",
                window.searchSeconds.size(), window.rawSeconds.size(), window.switchSeconds.size(), bench::secondsSince(start));

    start = std::chrono::steady_clock::now();
    // As many deletes as repetitions, each on fresh copies of the cascade's source files.
    const std::vector<double> cascade = bench::measureGuiCascade(cascadeFolder, lines, repetitions);
    std::printf("cascade: %zu companies deleted with their lines through the navigator (%.1f s)\n", cascade.size(),
                bench::secondsSince(start));

    start = std::chrono::steady_clock::now();
    // With 3 repetitions, this gives 15 turns of each side.
    const bench::CallCostTimes callCost = bench::measureCallCost(folder, kCallMinutes, kCallCostTurns * repetitions);
    std::printf("call cost: a %d-minute call priced at %zu companies from %zu lines of one zone and day, %zu times in "
                "turns with raw SQLite's query of the same lines (%.1f s)\n",
                kCallMinutes, callCost.offers, callCost.lines, callCost.callSeconds.size(), bench::secondsSince(start));
    start = std::chrono::steady_clock::now();
    // One read of each side per repetition.
    const bench::DayChartTimes dayChart = bench::measureDayChart(folder, repetitions);
    std::printf("day chart: %lld lines of one zone and day read %zu times, %d stretches; raw SQLite read as many "
                "(%.1f s)\n",
                static_cast<long long>(dayChart.lines), dayChart.oursSeconds.size(), dayChart.stretches,
                bench::secondsSince(start));
    start = std::chrono::steady_clock::now();
    // With 3 repetitions, this gives 30 turns of each side.
    const bench::CallRealTimes callReal = bench::measureCallReal(folder, kCallRealTurns * repetitions);
    std::printf("call real: a 10-minute call priced at %zu companies from %zu lines of one zone and day under %zu "
                "billing rows (%zu companies by their zone's row, %zu at 60/60 as by whole minutes, %zu changing "
                "lines during the call), and by whole minutes, %zu times each in turns (%.1f s)\n",
                callReal.offers, callReal.lines, callReal.rules, callReal.zoneBilled, callReal.sameAsWhole,
                callReal.changedLines, callReal.realSeconds.size(), bench::secondsSince(start));

    start = std::chrono::steady_clock::now();
    // Compares searches on the dated folder with searches on the undated window folder.
    const bench::DatedSearchTimes datedSearch =
        bench::measureDatedSearch(datedFolder, folder, kSearchDatedTurns * repetitions);
    std::printf("search dated: %zu searches on each file in turns, a window made afresh for each turn; the first "
                "screens are the same and of today's set (%.1f s)\n",
                datedSearch.datedSeconds.size(), bench::secondsSince(start));
    start = std::chrono::steady_clock::now();
    // Prices call_real's call from the dated folder and from the undated one, the same number of
    // turns as call_real.
    const bench::DatedCallTimes callDated = bench::measureDatedCall(datedFolder, folder, kCallRealTurns * repetitions);
    std::printf("call dated: call_real's call priced at %zu companies from %zu dated lines and from %zu undated "
                "ones, the same offers, %zu times each in turns (%.1f s)\n",
                callDated.offers, callDated.datedLines, callDated.undatedLines, callDated.datedSeconds.size(),
                bench::secondsSince(start));

    const double searchMs = medianMs(window.searchSeconds);
    const double rawMs = medianMs(window.rawSeconds);
    // A search of 8 ms against a raw query of 200 ms gives 0.04, within the 0.05 target.
    const double searchRatio = searchMs / rawMs;
    const double switchMs = medianMs(window.switchSeconds);
    const double mb = 1024.0 * 1024.0;
    // Subtracts first, then converts to megabytes: 50 MB resident after start-up and 70 MB after
    // the searches give +20.0 MB, within the target.
    const double growthMb = static_cast<double>(window.residentAfterSearches - window.residentAfterStart) / mb;
    const double programMs = medianMs(startup.program);
    const double plainMs = medianMs(startup.plain);
    const double floorMs = medianMs(startup.floor);
    const double bareMs = medianMs(startup.bare);
    // The program against its plain peer: 120 ms against 100 ms gives 1.20, just at the target.
    const double startupPlainRatio = programMs / plainMs;
    // The program against the Qt window with text, printed with no target.
    const double startupRatio = programMs / floorMs;
    const double mi = 1e6;
    // Without valgrind both counts are 0 and these divisions are 0 / 0; the results are printed
    // only when valgrind was found.
    const double startupPlainInstr = static_cast<double>(programInstructions) / static_cast<double>(plainInstructions);
    const double startupInstr = static_cast<double>(programInstructions) / static_cast<double>(floorInstructions);

    std::printf("\nFigures on %lld tariff lines and %d companies (medians; ratio = measured / baseline):\n",
                static_cast<long long>(lines), bench::kCompanyCount);
    std::printf("  %-21s window %9.2f ms  raw SQLite %9.2f ms  ratio %6.3f  target <= %.2f  %s\n",
                "search_first_screen", searchMs, rawMs, searchRatio, kSearchRatio, verdict(searchRatio <= kSearchRatio));
    std::printf("  %-21s   (the search to the result grid's first %d rows)\n", "", window.firstScreenRows);
    std::printf("  %-21s window %9.2f ms  target <= %.0f ms  %s\n", "company_switch_ms", switchMs, kSwitchMs,
                verdict(switchMs <= kSwitchMs));
    std::printf("  %-21s resident %.1f MB after start-up, %.1f MB after ten searches: %+.1f MB  target < %.0f MB  %s\n",
                "search_memory_growth", window.residentAfterStart / mb, window.residentAfterSearches / mb, growthMb,
                kMemoryGrowthMb, verdict(growthMb < kMemoryGrowthMb));
    std::printf("  %-21s program %8.2f ms  the same window in plain Qt %8.2f ms  ratio %5.2f  target <= %.1f  %s\n",
                "startup_plain", programMs, plainMs, startupPlainRatio, kStartupPlainRatio,
                verdict(startupPlainRatio <= kStartupPlainRatio));
    if (valgrind.empty())
        std::printf("  %-21s not counted, valgrind is not installed\n", "startup_plain_instr");
    else
        std::printf("  %-21s program %6.1f M  the same window in plain Qt %6.1f M  ratio %5.2f  target <= %.1f  %s\n",
                    "startup_plain_instr", programInstructions / mi, plainInstructions / mi, startupPlainInstr,
                    kStartupPlainRatio, verdict(startupPlainInstr <= kStartupPlainRatio));
    std::printf("  %-21s program %8.2f ms  Qt window with text %8.2f ms  ratio %5.2f  (no target)\n", "startup",
                programMs, floorMs, startupRatio);
    if (!valgrind.empty())
        std::printf("  %-21s program %6.1f M  Qt window with text %6.1f M  ratio %5.2f  (no target)\n", "startup_instr",
                    programInstructions / mi, floorInstructions / mi, startupInstr);
    // The bare window has no target; only the program's multiple of its time is shown.
    std::printf("  %-21s   (a bare Qt window, no text: %.2f ms, the program %.2f times that)\n", "", bareMs,
                programMs / bareMs);

    const double cascadeMs = medianMs(cascade);
    std::printf("  %-21s window %9.2f ms  target <= %.0f ms  %s\n", "gui_cascade_500_ms", cascadeMs, kCascadeMs,
                verdict(cascadeMs <= kCascadeMs));

    const double callCostMs = medianMs(callCost.callSeconds);
    const double callCostReadMs = medianMs(callCost.readSeconds);
    const double callCostRawMs = medianMs(callCost.rawSeconds);
    // Both call-cost ratios divide by the same raw SQLite median, so they differ only by the
    // pricing's share.
    const double callCostReadRatio = callCostReadMs / callCostRawMs;
    const double callCostRatio = callCostMs / callCostRawMs;
    std::printf("  %-21s reader and pricing %7.2f ms  target <= %.0f ms  %s\n", "call_cost_ms", callCostMs, kCallCostMs,
                verdict(callCostMs <= kCallCostMs));
    std::printf("  %-21s reader %9.2f ms  raw SQLite %9.2f ms  ratio %6.3f  target <= %.1f  %s\n", "call_cost_read",
                callCostReadMs, callCostRawMs, callCostReadRatio, kCallCostReadRatio,
                verdict(callCostReadRatio <= kCallCostReadRatio));
    std::printf("  %-21s reader and pricing %7.2f ms  raw SQLite %9.2f ms  ratio %6.3f  target <= %.1f  %s\n",
                "call_cost", callCostMs, callCostRawMs, callCostRatio, kCallCostRatio,
                verdict(callCostRatio <= kCallCostRatio));

    const double dayChartMs = medianMs(dayChart.oursSeconds);
    const double dayChartRawMs = medianMs(dayChart.rawSeconds);
    const double dayChartRatio = dayChartMs / dayChartRawMs;
    std::printf("  %-21s reader + stretches %9.2f ms  raw SQLite %9.2f ms  ratio %6.3f  target <= %.1f  %s\n",
                "day_chart", dayChartMs, dayChartRawMs, dayChartRatio, kDayChartRatio,
                verdict(dayChartRatio <= kDayChartRatio));
    // The stretches' median is shown on its own, beside the day chart's ratio.
    std::printf("  %-21s   (of which the stretches %.2f ms)\n", "", medianMs(dayChart.stretchSeconds));

    const double callRealMs = medianMs(callReal.realSeconds);
    const double callWholeMs = medianMs(callReal.wholeSeconds);
    // Billing rules against whole minutes, with both sides pricing the same call.
    const double callRealRatio = callRealMs / callWholeMs;
    std::printf("  %-21s billing rules %9.2f ms  whole minutes %9.2f ms  ratio %6.3f  target <= %.1f  %s\n",
                "call_real", callRealMs, callWholeMs, callRealRatio, kCallRealRatio,
                verdict(callRealRatio <= kCallRealRatio));

    const double searchDatedMs = medianMs(datedSearch.datedSeconds);
    const double searchUndatedMs = medianMs(datedSearch.undatedSeconds);
    const double searchDatedRatio = searchDatedMs / searchUndatedMs;
    std::printf("  %-21s 10 dated sets %9.2f ms  undated %9.2f ms  ratio %6.3f  target <= %.1f  %s\n",
                "search_dated", searchDatedMs, searchUndatedMs, searchDatedRatio, kSearchDatedRatio,
                verdict(searchDatedRatio <= kSearchDatedRatio));
    const double callDatedMs = medianMs(callDated.datedSeconds);
    const double callUndatedMs = medianMs(callDated.undatedSeconds);
    const double callDatedRatio = callDatedMs / callUndatedMs;
    std::printf("  %-21s 10 dated sets %9.2f ms  undated %9.2f ms  ratio %6.3f  target <= %.1f  %s\n",
                "call_dated", callDatedMs, callUndatedMs, callDatedRatio, kCallDatedRatio,
                verdict(callDatedRatio <= kCallDatedRatio));

    // The lines for scripts, one per figure in the formats the header names; the _instr lines are
    // left out when valgrind is missing.
    std::printf("\nms search_first_screen_ms %.1f\n", searchMs);
    std::printf("ratio search_first_screen %.3f\n", searchRatio);
    std::printf("ms company_switch_ms %.1f\n", switchMs);
    std::printf("mem search_memory_growth %.1f\n", growthMb);
    std::printf("ratio startup_plain %.2f\n", startupPlainRatio);
    if (!valgrind.empty())
        std::printf("ratio startup_plain_instr %.2f\n", startupPlainInstr);
    std::printf("ratio startup %.2f\n", startupRatio);
    if (!valgrind.empty())
        std::printf("ratio startup_instr %.2f\n", startupInstr);
    std::printf("ratio startup_bare %.2f\n", programMs / bareMs);
    std::printf("ms gui_cascade_500_ms %.1f\n", cascadeMs);
    std::printf("ms call_cost_ms %.1f\n", callCostMs);
    std::printf("ratio call_cost_read %.3f\n", callCostReadRatio);
    std::printf("ratio call_cost %.3f\n", callCostRatio);
    std::printf("ratio day_chart %.3f\n", dayChartRatio);
    std::printf("ratio call_real %.3f\n", callRealRatio);
    std::printf("ratio search_dated %.3f\n", searchDatedRatio);
    std::printf("ratio call_dated %.3f\n", callDatedRatio);
    // Also reached when targets were missed; only thrown errors change the exit status.
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    try {
        return run(argc, argv);
    } catch (const Exception &e) {
        // Flushes the figures already printed, so they come out before the error on stderr.
        std::fflush(stdout);
        std::fprintf(stderr, "window_bench: %s\n", cp1252::toUtf8(e.Message()).c_str());
    } catch (const std::exception &e) {
        std::fflush(stdout);
        std::fprintf(stderr, "window_bench: %s\n", e.what());
    }
    // Reached only after a caught exception, so any failure exits with 1.
    return 1;
}
