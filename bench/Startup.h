// Start-up as a person sees it: the program's probe started in a run folder
// until its window is shown, against its peer (the same window written with
// plain Qt and raw SQLite), the floor of a Qt window with text (a label and an
// empty table view in German settings) and, for reference, a bare Qt window,
// each timed as a whole process from fork to exit, in turns, and each counted
// by valgrind's callgrind as a whole process.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// The probes' executables.
struct StartupProbes {
    std::string program; // the copy in the run folder
    std::string plain;
    std::string floor;
    std::string bare;
};

struct StartupTimes {
    std::vector<double> program; // seconds, one per start
    std::vector<double> plain;
    std::vector<double> floor;
    std::vector<double> bare;
};

// Makes folder a run folder from the project's data folder as the program's
// run script does (the two tables made with mti create and mti import,
// vexal.ini and Liesdas.txt beside them), afresh, and copies programProbe
// into it.  Returns the copy's path.
std::string prepareRunFolder(const std::string &folder, const std::string &dataFolder, const std::string &mti,
                             const std::string &programProbe);

// Starts each probe once untimed, then runs times each, taking turns, all
// with folder as the current folder; a probe that fails or does not end
// within a minute throws std::runtime_error.
StartupTimes measureStartup(const std::string &folder, const StartupProbes &probes, int runs);

// The instructions of one whole start of probe, from exec to exit, in folder,
// counted by callgrind (valgrind's path; its output goes to outFile, removed
// afterwards).  Throws std::runtime_error when the probe fails under it or
// the count cannot be read.
int64_t countStartupInstructions(const std::string &valgrind, const std::string &folder, const std::string &probe,
                                 const std::string &outFile);

} // namespace bench
