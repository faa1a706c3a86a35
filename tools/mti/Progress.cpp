/*
 * Shows a progress line that overwrites itself, throttled by an injectable clock. update always
 * stores the latest counts but shows them only once the clock reaches next_, then moves next_ one
 * kInterval on. shown_ marks a line left unended, so finish or the destructor ends it exactly
 * once.
 */
#include "tools/mti/Progress.h"

#include <unistd.h>

namespace mti {

std::string progressText(uint64_t lines, uint64_t bytes, uint64_t total)
{
    // Whole percent, rounded down: 300 of 1200 bytes gives 25. An empty file, or bytes at or past
    // total, gives 100.
    const uint64_t percent = total == 0 || bytes >= total ? 100 : bytes * 100 / total;
    return "Zeile " + std::to_string(lines) + " gelesen, " + std::to_string(percent) + " %";
}

Progress::Progress(std::ostream &out, bool terminal, uint64_t total, Clock clock)
    : out_(out), terminal_(terminal), total_(total), clock_(std::move(clock))
{
    // The first display can come no sooner than one interval after construction, which keeps short
    // imports silent.
    if (terminal_)
        next_ = clock_() + kInterval;
}

Progress::~Progress()
{
    if (shown_) {
        out_ << '\n';
        out_.flush();
    }
}

void Progress::update(uint64_t lines, uint64_t bytes)
{
    if (!terminal_)
        return;
    lines_ = lines;
    bytes_ = bytes;
    const auto now = clock_();
    if (now < next_)
        return;
    next_ = now + kInterval;
    show();
}

void Progress::finish()
{
    if (!shown_)
        return;
    show();
    out_ << '\n';
    out_.flush();
    // Cleared so the destructor does not add a second line break.
    shown_ = false;
}

void Progress::show()
{
    out_ << '\r' << progressText(lines_, bytes_, total_);
    out_.flush();
    shown_ = true;
}

bool standardErrorIsTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

} // namespace mti
