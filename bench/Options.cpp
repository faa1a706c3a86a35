/*
 * Parses the shared options in one pass. A flag takes a value only when one follows it, so a
 * trailing --data or --repetitions goes to extra instead.
 */
#include "bench/Options.h"

#include <cstdlib>

namespace bench {

bool ParseRunOptions(int argc, char **argv, int first, RunOptions &options,
                     const std::function<bool(const std::string &)> &extra)
{
    for (int i = first; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--data" && i + 1 < argc) {
            options.data = argv[++i];
        } else if (arg == "--smoke") {
            options.smoke = true;
        } else if (arg == "--repetitions" && i + 1 < argc) {
            // atoi gives 0 for text that is not a number, so such text is rejected below.
            options.repetitions = std::atoi(argv[++i]);
            if (options.repetitions < 1)
                return false;
        } else if (!extra || !extra(arg)) {
            return false;
        }
    }
    return !options.data.empty();
}

} // namespace bench
