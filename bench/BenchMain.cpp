// The main() of every benchmark: runs them all, then prints each one's ratio to its baseline.
// Benchmarks are named "Group/variant[/arguments]"; the variant "baseline" of a group, with the same
// arguments, is what the others are divided by. A repeated benchmark is divided repetition by repetition (with
// random interleaving each pair ran close together in time) and the median of those ratios is printed.
#include <QCoreApplication>
#ifdef NIVLET_BENCH_WIDGETS
#include <QApplication>
#endif

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

struct Figure {
    std::string group;
    std::string variant;
    std::string arguments;
    std::vector<double> nanoseconds; // by repetition
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Repeated runs are shown by their aggregates only; every repetition still counts for the ratios.
        std::vector<Run> shown;
        for (const auto& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.repetitions <= 1) {
                shown.push_back(run);
            }
        }
        ConsoleReporter::ReportRuns(shown);
        for (const auto& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) {
                continue;
            }
            std::string name = run.benchmark_name();
            // Settings such as "/min_time:0.300" or "/repeats:9" are not part of the arguments.
            for (const char* setting : { "/min_time:", "/repeats:", "/iterations:" }) {
                if (const auto at = name.find(setting); at != std::string::npos) {
                    const auto next = name.find('/', at + 1);
                    name.erase(at, next == std::string::npos ? std::string::npos : next - at);
                }
            }
            const auto first = name.find('/');
            if (first == std::string::npos) {
                continue;
            }
            const auto second = name.find('/', first + 1);
            const std::string key = name;
            auto& figure = figures[key];
            if (figure.group.empty()) {
                order.push_back(key);
                figure.group = name.substr(0, first);
                figure.variant
                    = name.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
                figure.arguments = second == std::string::npos ? "" : name.substr(second + 1);
            }
            const auto index = size_t(std::max<int64_t>(run.repetition_index, 0));
            if (figure.nanoseconds.size() <= index) {
                figure.nanoseconds.resize(index + 1, 0);
            }
            figure.nanoseconds[index] = run.GetAdjustedRealTime()
                * benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond)
                / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }

    void printRatios() const
    {
        std::map<std::string, const Figure*> baselines;
        for (const auto& [key, figure] : figures) {
            if (figure.variant == "baseline") {
                baselines[figure.group + "/" + figure.arguments] = &figure;
            }
        }
        std::printf("\nratios to baseline (time / baseline time, median of the paired repetitions [lowest, highest];"
                    " below 1 is faster than the baseline)\n");
        for (const auto& key : order) {
            const Figure& figure = figures.at(key);
            if (figure.variant == "baseline") {
                continue;
            }
            const auto it = baselines.find(figure.group + "/" + figure.arguments);
            if (it == baselines.end()) {
                continue;
            }
            std::vector<double> ratios;
            for (size_t i = 0; i < figure.nanoseconds.size() && i < it->second->nanoseconds.size(); ++i) {
                if (it->second->nanoseconds[i] > 0) {
                    ratios.push_back(figure.nanoseconds[i] / it->second->nanoseconds[i]);
                }
            }
            if (ratios.empty()) {
                continue;
            }
            std::sort(ratios.begin(), ratios.end());
            const size_t middle = ratios.size() / 2;
            const double median = ratios.size() % 2 ? ratios[middle] : (ratios[middle - 1] + ratios[middle]) / 2;
            const std::string name
                = figure.group + "/" + figure.variant + (figure.arguments.empty() ? "" : "/" + figure.arguments);
            if (ratios.size() == 1) {
                std::printf("  %-50s %8.3f\n", name.c_str(), median);
            } else {
                std::printf("  %-50s %8.3f  [%.3f, %.3f] of %zu\n", name.c_str(), median, ratios.front(), ratios.back(),
                    ratios.size());
            }
        }
    }

private:
    std::map<std::string, Figure> figures;
    std::vector<std::string> order;
};

} // namespace

int main(int argc, char** argv)
{
#ifdef NIVLET_BENCH_WIDGETS
    QApplication app(argc, argv); // the benchmarks that paint widgets
#else
    QCoreApplication app(argc, argv);
#endif
    // Freed memory stays with the process, as in a program that has run a while. Otherwise glibc maps large blocks
    // afresh or gives the top of its heap back whenever enough of it is free, and whether it does so between two
    // iterations decides a large figure: a fresh page costs about 20 µs on the virtual machines that run these, a
    // hundred times what it costs on a desktop.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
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
