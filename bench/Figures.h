// Collects Google Benchmark's runs beside its console report, so that each
// pair's ratio can be computed from times measured in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace bench {

class CollectingReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, like Google Benchmark's own default.
    CollectingReporter();
    void ReportRuns(const std::vector<Run> &runs) override;

    // Median wall time of one iteration over the benchmark's repetitions,
    // in seconds; empty when it did not run or any repetition failed.
    std::optional<double> medianSeconds(const std::string &name) const;
    const std::vector<std::string> &errors() const { return errors_; }

private:
    std::map<std::string, std::vector<double>> seconds_;
    std::vector<std::string> errors_;
    std::set<std::string> failed_;
};

double median(std::vector<double> values);

// Seconds from start to now, on the steady clock.
double secondsSince(std::chrono::steady_clock::time_point start);

} // namespace bench
