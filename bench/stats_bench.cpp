// The strict redraw of RandomizeStats against one computation of the limits and the text.
#include "stats/StatRules.h"

#include <benchmark/benchmark.h>

using namespace tamberlyn;

namespace {
// Male Human Warrior has bonuses from -2 to +2; Female Elf Thief has two statistics at -3,
// whose kept range is the narrowest and needs the most redraws.
void BM_RandomizeStats(benchmark::State &state)
{
    StatTable table;
    ComputeStatLimits(table, qint32(state.range(0)), qint32(state.range(1)), qint32(state.range(2)));
    for (auto _ : state) {
        RandomizeStats(table);
        benchmark::DoNotOptimize(table.PointsToDistribute);
    }
}
BENCHMARK(BM_RandomizeStats)->Args({0, 0, 0})->Args({1, 1, 3});

void BM_LimitsAndText(benchmark::State &state)
{
    StatTable table;
    for (auto _ : state) {
        ComputeStatLimits(table, 0, 0, 0);
        benchmark::DoNotOptimize(StatRangesText(table, SexNames[0], RaceNames[0], ClassNames[0]));
    }
}
BENCHMARK(BM_LimitsAndText);
} // namespace

BENCHMARK_MAIN();
