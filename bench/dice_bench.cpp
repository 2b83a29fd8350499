// The dice search walking every bonus against the search from the divisors of the width; a roll
// of n dice of six or 999 sides (one draw per die) against writing the roller's five lines.
#include "dice/DiceRoll.h"
#include "dice/RangeToDice.h"

#include "../tests/dice/WalkingSearch.h"

#include <benchmark/benchmark.h>

namespace {
// A range of the given width whose dice, width / 5 of six sides less 100, are found only at the
// walk's last step: the walk's longest run for that width.
void Range(const benchmark::State &state, qint32 &low, qint32 &high)
{
    const auto width = qint32(state.range(0));
    low = width / 5 - 100;
    high = low + width;
}

void BM_WalkingSearch(benchmark::State &state)
{
    qint32 low = 0;
    qint32 high = 0;
    Range(state, low, high);
    for (auto _ : state) {
        benchmark::DoNotOptimize(low);
        benchmark::DoNotOptimize(tamberlyn::test::WalkingSearch(low, high));
    }
}

void BM_FindDiceNotation(benchmark::State &state)
{
    qint32 low = 0;
    qint32 high = 0;
    Range(state, low, high);
    for (auto _ : state) {
        benchmark::DoNotOptimize(low);
        benchmark::DoNotOptimize(tamberlyn::FindDiceNotation(low, high));
    }
}

// Arguments: dice, sides.
void BM_RollDice(benchmark::State &state)
{
    const tamberlyn::PlainDice roll{state.range(0), state.range(1), 0};
    for (auto _ : state)
        benchmark::DoNotOptimize(tamberlyn::DrawDice(roll));
}

void BM_RollText(benchmark::State &state)
{
    const tamberlyn::PlainDice roll{state.range(0), state.range(1), 0};
    for (auto _ : state)
        benchmark::DoNotOptimize(tamberlyn::DiceRollText(roll, 1234));
}
} // namespace

BENCHMARK(BM_WalkingSearch)->Arg(1'000)->Arg(1'000'000);
BENCHMARK(BM_FindDiceNotation)->Arg(1'000)->Arg(1'000'000);

BENCHMARK(BM_RollDice)->Args({3, 6})->Args({999, 999});
BENCHMARK(BM_RollText)->Args({3, 6})->Args({999, 999});

BENCHMARK_MAIN();
