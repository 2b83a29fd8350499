// Each expression's exact odds against a million simulated rolls of it by the same code: the
// benchmark times working the odds out, and reports beside it the time of the million rolls as a
// multiple of that ("xExact": how many times faster the exact answer is).
#include "core/RandomSequence.h"
#include "dice/DiceExpression.h"
#include "dice/DiceExpressionRoll.h"
#include "dice/DiceOdds.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <variant>

namespace {
using Clock = std::chrono::steady_clock;
using namespace tamberlyn;

const char *const kExpressions[] = {
    "4d6kh3",     "8d6kh3",
    "2d20kh1+5",  "10d10>=8",
    "6d6!",       "20d6dl5",
    "3d6!!+1d8",  "1d20+5",
    "2d6+3",      "3d6",
    "1d8+1d6+2",  "2d20kl1",
    "4d6dl1",     "4d4r1",
    "2d10ro1",    "5d6!p",
    "4dF",        "1d%",
    "10d6",       "(1d6+2)*3",
    "2d6*2-1",    "{1d20+5, 1d20+5}kh1",
    "6d10>=7f1",  "3d6r<2",
    "5d10!>=9",   "8d8kh4",
    "4d8!!",      "12d6>=5",
    "2d12+1d4-1", "{4d6kh3, 4d6kh3, 4d6kh3}kh2",
};
constexpr int kRolls = 1000000;

DiceExpression Parsed(const char *text)
{
    auto parsed = DiceExpression::Parse(QString::fromUtf8(text));
    if (!std::holds_alternative<DiceExpression>(parsed)) {
        std::cerr << text << ": no expression\n";
        std::abort();
    }
    return std::get<DiceExpression>(std::move(parsed));
}

void Exact(benchmark::State &state, const char *text)
{
    const DiceExpression e = Parsed(text);
    RandomSequence random;
    const auto rollsStart = Clock::now();
    double sum = 0;
    for (int i = 0; i < kRolls; ++i)
        sum += RollExpression(e, random).total;
    benchmark::DoNotOptimize(sum);
    const double rolls = std::chrono::duration<double>(Clock::now() - rollsStart).count();

    const auto start = Clock::now();
    for (auto _ : state) {
        auto odds = DiceOdds::Of(e);
        if (!std::holds_alternative<DiceOdds>(odds))
            state.SkipWithError("too large");
        benchmark::DoNotOptimize(odds);
    }
    const double each = std::chrono::duration<double>(Clock::now() - start).count() / double(state.iterations());
    state.counters["xExact"] = rolls / each;
    state.counters["rollsMs"] = rolls * 1000;
}

const bool kRegistered = [] {
    for (const char *text : kExpressions)
        benchmark::RegisterBenchmark(text, Exact, text)->Unit(benchmark::kMicrosecond);
    return true;
}();
} // namespace

BENCHMARK_MAIN();
