// How far a long import has come, on standard error when that is a terminal:
// one line, rewritten in place ("\r"), with the lines read and the share of
// the file's bytes, "Zeile 120000 gelesen, 12 %".  It is written at most
// every kInterval, so a short import shows nothing, and ended with a line
// break, so that whatever follows starts on a line of its own.  On anything
// but a terminal nothing is written at all.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace mti {

// "Zeile LINES gelesen, P %": P is the whole percent of total bytes done
// (100 for an empty file).
std::string progressText(uint64_t lines, uint64_t bytes, uint64_t total);

class Progress {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds kInterval{250};

    // out is written only when terminal is set; total is the file's size in
    // bytes.  The clock is the steady clock, or a test's own.
    Progress(std::ostream &out, bool terminal, uint64_t total, Clock clock = std::chrono::steady_clock::now);
    // Ends a line that was shown and not finished (an import that failed).
    ~Progress();
    Progress(const Progress &) = delete;
    Progress &operator=(const Progress &) = delete;

    // Lines and bytes read so far; cheap enough to call for every record.
    void update(uint64_t lines, uint64_t bytes);
    // Shows the last state and ends the line, when a line was shown.
    void finish();

private:
    void show();

    std::ostream &out_;
    bool terminal_;
    uint64_t total_;
    Clock clock_;
    std::chrono::steady_clock::time_point next_;
    uint64_t lines_ = 0, bytes_ = 0;
    bool shown_ = false;   // a line is on the terminal and not yet ended
};

// Whether standard error is a terminal, where mti shows its progress.
bool standardErrorIsTerminal();

} // namespace mti
