// The main() of every benchmark: runs them all, then prints each one's ratio to its baseline.
// Benchmarks are named "Group/variant[/arguments]"; the variant "baseline" of a group, with the same
// arguments, is what the others are divided by.
#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

struct Figure {
    std::string group;
    std::string variant;
    std::string arguments;
    double nanoseconds = 0;
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) {
                continue;
            }
            const std::string name = run.benchmark_name();
            const auto first = name.find('/');
            if (first == std::string::npos) {
                continue;
            }
            const auto second = name.find('/', first + 1);
            Figure figure;
            figure.group = name.substr(0, first);
            figure.variant
                = name.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
            figure.arguments = second == std::string::npos ? "" : name.substr(second + 1);
            figure.nanoseconds = run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond)
                / benchmark::GetTimeUnitMultiplier(run.time_unit);
            figures.push_back(figure);
        }
    }

    void printRatios() const
    {
        std::map<std::string, double> baselines;
        for (const auto& figure : figures) {
            if (figure.variant == "baseline") {
                baselines[figure.group + "/" + figure.arguments] = figure.nanoseconds;
            }
        }
        std::printf("\nratios to baseline (time / baseline time; below 1 is faster than the baseline)\n");
        for (const auto& figure : figures) {
            if (figure.variant == "baseline") {
                continue;
            }
            const auto it = baselines.find(figure.group + "/" + figure.arguments);
            if (it == baselines.end() || it->second <= 0) {
                continue;
            }
            std::printf("  %-60s %8.3f\n",
                (figure.group + "/" + figure.variant + (figure.arguments.empty() ? "" : "/" + figure.arguments))
                    .c_str(),
                figure.nanoseconds / it->second);
        }
    }

private:
    std::vector<Figure> figures;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
