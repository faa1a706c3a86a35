// The program's main window over a generated folder, offscreen, driven as a
// person drives its search: the ten searches the window benchmarks run, and
// the window with its data module, whose errors and questions end the run.
#pragma once

#include "framework/Convert.h"

#include <QCoreApplication>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

class TFRVexal;

namespace bench {

// A search as the user sets it up: the time typed, the zone and the kind of
// day chosen by their place in the boxes' lists (kTariffZones, kTariffDays).
// The times fall between the whole hours on which generated lines start and
// end, and the ten cover every zone and both kinds of day.
struct Search {
    const char *time;
    int zone;
    int day;
};
inline constexpr Search kSearches[] = {
    {"07:30", 1, 1}, {"10:15", 0, 1}, {"13:45", 2, 0}, {"16:30", 3, 1}, {"19:30", 4, 1},
    {"22:15", 1, 0}, {"01:30", 2, 1}, {"09:45", 3, 1}, {"12:30", 4, 0}, {"18:45", 0, 1},
};

// The time the window searches for: the time box's text read by the
// window's own rule, so both sides compare the same number.
TDateTime searchTime(const Search &search);

// The program's data module and main window, shown offscreen; an error the
// window shows or a question it asks is collected and ends the run.  The
// window's tables are named relative to the current folder, so folder must
// be it; one window (and data module) at a time.
class Window {
public:
    explicit Window(const std::string &folder);
    ~Window();

    Window(const Window &) = delete;
    Window &operator=(const Window &) = delete;

    TFRVexal &get() { return *window_; }

    // Throws naming what when the window has reported anything.
    void checkReported(const std::string &what);

    // Lets the window handle its events until done() holds.
    template <class Done> void waitUntil(Done done, const char *what)
    {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        do
            QCoreApplication::processEvents();
        while (!done() && std::chrono::steady_clock::now() < deadline);
        if (!done())
            throw std::runtime_error(std::string("waited in vain for ") + what);
    }

    // Fills in the search's boxes, as typing and choosing would.
    void enter(const Search &search);

    // The search command until the result grid holds its first screen.
    double search(const Search &search, int screenRows);

    // The Down key in the result grid until the company table stands on
    // company id and the tariff grid shows its first rows.
    double nextLine(int32_t id, int tariffRows);

private:
    // A wait for the window that has not ended after this long is a failure.
    static constexpr auto kPatience = std::chrono::seconds(120);

    TFRVexal *window_ = nullptr;
    std::vector<std::string> reported_;
};

} // namespace bench
