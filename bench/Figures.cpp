#include "bench/Figures.h"

#include <unistd.h>

#include <algorithm>

namespace bench {

CollectingReporter::CollectingReporter()
    : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular)
{
}

void CollectingReporter::ReportRuns(const std::vector<Run> &runs)
{
    for (const Run &run : runs) {
        if (run.run_type != Run::RT_Iteration)
            continue;
        const std::string &name = run.run_name.function_name;
        if (run.error_occurred) {
            errors_.push_back(name + ": " + run.error_message);
            failed_.insert(name);
        }
        else if (run.iterations > 0)
            seconds_[name].push_back(run.real_accumulated_time / static_cast<double>(run.iterations));
    }
    ConsoleReporter::ReportRuns(runs);
}

std::optional<double> CollectingReporter::medianSeconds(const std::string &name) const
{
    auto it = seconds_.find(name);
    if (failed_.count(name) || it == seconds_.end() || it->second.empty())
        return std::nullopt;
    return median(it->second);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace bench
