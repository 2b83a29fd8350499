// How the time of working out exact odds grows with the dice: n = 10, 20, 40, 80, 160 dice of 6,
// 20 and 100 sides, each kept the highest half of (kh n/2), exploding (!), compounding (!!) and
// counted as successes (>= the upper half of the faces). After the runs a table gives, for each
// kind and size of die, the time at each n and the exponent of its growth: the slope of log time
// against log n, fitted over the n that were worked out (a roll too large to work out is marked
// and left out of the fit).
#include "dice/DiceExpression.h"
#include "dice/DiceOdds.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace {
using namespace tamberlyn;

const int kDice[] = {10, 20, 40, 80, 160};
const int kSides[] = {6, 20, 100};
const char *const kKinds[] = {"kh", "!", "!!", ">="};

std::string Text(const std::string &kind, int n, int sides)
{
    std::string text = std::to_string(n) + "d" + std::to_string(sides);
    if (kind == "kh")
        return text + "kh" + std::to_string(n / 2);
    if (kind == ">=")
        return text + ">=" + std::to_string(sides / 2 + 1);
    return text + kind;
}

void Odds(benchmark::State &state, const std::string &text)
{
    auto parsed = DiceExpression::Parse(QString::fromStdString(text));
    if (!std::holds_alternative<DiceExpression>(parsed)) {
        state.SkipWithError("no expression");
        return;
    }
    const DiceExpression e = std::get<DiceExpression>(std::move(parsed));
    for (auto _ : state) {
        auto odds = DiceOdds::Of(e);
        if (!std::holds_alternative<DiceOdds>(odds)) {
            state.SkipWithError("too large");
            break;
        }
        benchmark::DoNotOptimize(odds);
    }
}

// Keeps each run's time beside what the console shows, for the table at the end.
class GrowthReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs)
            if (r.run_type == Run::RT_Iteration)
                seconds[r.benchmark_name()] = r.error_occurred ? -1 : r.GetAdjustedRealTime() / 1e3;
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds; // by name; -1 where too large; the unit is ms
};

} // namespace

int main(int argc, char **argv)
{
    for (const char *kind : kKinds)
        for (int sides : kSides)
            for (int n : kDice) {
                const std::string text = Text(kind, n, sides);
                benchmark::RegisterBenchmark(text.c_str(), Odds, text)->Unit(benchmark::kMicrosecond);
            }
    benchmark::Initialize(&argc, argv);
    GrowthReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nms to work the odds out, by dice (- too large), and the growth exponent:\n");
    std::printf("%-8s", "roll");
    for (int n : kDice)
        std::printf("%11d", n);
    std::printf("   exponent\n");
    for (const char *kind : kKinds)
        for (int sides : kSides) {
            const std::string name =
                std::string("Nd") + std::to_string(sides) + (std::string(kind) == "kh" ? "khN/2" : kind);
            std::printf("%-8s", name.c_str());
            double sx = 0, sy = 0, sxx = 0, sxy = 0;
            int points = 0;
            for (int n : kDice) {
                const auto it = reporter.seconds.find(Text(kind, n, sides));
                if (it == reporter.seconds.end()) {
                    std::printf("%11s", "");
                    continue;
                }
                if (it->second < 0) {
                    std::printf("%11s", "-");
                    continue;
                }
                std::printf("%11.3f", it->second);
                const double x = std::log(double(n)), y = std::log(it->second);
                sx += x, sy += y, sxx += x * x, sxy += x * y;
                ++points;
            }
            if (points >= 2)
                std::printf("   %8.2f\n", (points * sxy - sx * sy) / (points * sxx - sx * sx));
            else
                std::printf("\n");
        }
    benchmark::Shutdown();
    return 0;
}
