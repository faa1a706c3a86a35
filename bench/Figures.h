// Times passes of the measured sides, a pair's two sides taking turns, so
// that each pair's ratio comes from times measured in one stretch of time.
#pragma once

#include "bench/Side.h"

#include <chrono>
#include <vector>

namespace bench {

struct PairTimes {
    std::vector<double> ours; // seconds of each timed pass
    std::vector<double> raw;
};

// One turn of a pair: a first in even turns, b first in odd ones, so that
// neither always runs with the caches the other has just warmed and a busy
// moment of the machine falls on both.
template <class A, class B>
void inTurn(int turn, A &&a, B &&b)
{
    if (turn % 2 == 0) {
        a();
        b();
    } else {
        b();
        a();
    }
}

// Runs repetitions passes of each side in turns, ours first in the even
// turns and raw first in the odd ones, so that neither side always runs
// with the caches the other has just warmed.  Only run() is timed.
PairTimes timeInTurns(Side &ours, Side &raw, int repetitions);

// Runs repetitions passes of one side; only run() is timed.
std::vector<double> timePasses(Side &side, int repetitions);

double median(std::vector<double> values);

// Seconds from start to now, on the steady clock.
double secondsSince(std::chrono::steady_clock::time_point start);

} // namespace bench
