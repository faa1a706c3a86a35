/*
 * Times passes of a Side, either alone or alternating with another side, and reduces the times to
 * a median.
 */
#include "bench/Figures.h"

#include <algorithm>

namespace bench {
namespace {

double timePass(Side &side)
{
    side.prepare();
    // prepare and verify run outside the clock, so only run() is in the figure.
    const auto start = std::chrono::steady_clock::now();
    side.run();
    const double seconds = secondsSince(start);
    side.verify();
    return seconds;
}

} // namespace

PairTimes timeInTurns(Side &ours, Side &raw, int repetitions)
{
    PairTimes times;
    for (int turn = 0; turn < repetitions; ++turn)
        inTurn(turn, [&] { times.ours.push_back(timePass(ours)); }, [&] { times.raw.push_back(timePass(raw)); });
    return times;
}

std::vector<double> timePasses(Side &side, int repetitions)
{
    std::vector<double> times;
    for (int pass = 0; pass < repetitions; ++pass)
        times.push_back(timePass(side));
    return times;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    // Takes the middle value for an odd count, otherwise the mean of the two middle ones: {3, 1,
    // 4, 2} sorts to {1, 2, 3, 4} and gives 2.5.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace bench
