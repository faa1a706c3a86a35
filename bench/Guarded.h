// Runs a benchmark body; an exception ends that benchmark as an error rather
// than the whole run.
#pragma once

#include "framework/Exceptions.h"

#include <benchmark/benchmark.h>

#include <exception>

namespace bench {

template <class Body>
void guarded(benchmark::State &state, Body body)
{
    try {
        body();
    } catch (const Exception &e) {
        state.SkipWithError(e.Message().c_str());
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
    }
}

} // namespace bench
