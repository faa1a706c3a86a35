// The main window over a generated folder, offscreen, in this process: the
// search from its command to the result grid's first screen of rows beside
// raw SQLite's query of the same search; choosing the next result line until
// the tariff grid shows that line's company; and the resident memory that
// ten searches add to the started window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct WindowTimes {
    int firstScreenRows = 0;           // rows the result grid has room for
    std::vector<double> searchSeconds; // command to first screen, each search
    std::vector<double> rawSeconds;    // the raw query of the same searches
    std::vector<double> switchSeconds; // Down key to the new company's lines
    int64_t residentAfterStart = 0;    // bytes, the window shown
    int64_t residentAfterSearches = 0; // bytes, after the first ten searches
};

// Runs the window on folder (made by prepareWindowFolder; it becomes the
// current folder, as the program's tables are named relative to it).  Each
// of the ten searches runs once for the memory figure and repeats more
// times beside its raw query.  Afterwards every search's first screen is
// compared with the raw query's first rows, and each chosen line's company
// and tariff lines with raw SQLite's; a difference, an error the window
// reports, or a wait that does not end throws std::runtime_error.  Needs a
// QApplication.
WindowTimes measureWindow(const std::string &folder, int repeats);

} // namespace bench
