// Start-up as a person sees it: the program's probe started in a run folder
// until its window is shown, against the floor of a Qt window with text (a
// label and an empty table view in German settings) and, for reference, a
// bare Qt window, each timed as a whole process from fork to exit, in turns.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct StartupTimes {
    std::vector<double> program; // seconds, one per start
    std::vector<double> floor;
    std::vector<double> bare;
};

// Makes folder a run folder from the project's data folder as the program's
// run script does (the two tables made with mti create and mti import,
// vexal.ini and Liesdas.txt beside them), afresh, and copies programProbe
// into it.  Returns the copy's path.
std::string prepareRunFolder(const std::string &folder, const std::string &dataFolder, const std::string &mti,
                             const std::string &programProbe);

// Starts program (the copy in folder), floor and bare runs times each, taking
// turns, all with folder as the current folder; a probe that fails or does
// not end within a minute throws std::runtime_error.
StartupTimes measureStartup(const std::string &folder, const std::string &program, const std::string &floor,
                            const std::string &bare, int runs);

} // namespace bench
