// The exact distribution of nDs against its floor, one pass over as many totals as the roll
// has, and against the two other ways of working it out: adding a die at a time (running sums)
// and a fast Fourier transform. Each distribution benchmark reports its time as a multiple of
// the floor measured in the same run ("xFloor").
#include "dice/DiceDistribution.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numeric>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

// Seconds for one sum over `count` doubles, the best of many: the floor.
double OnePassSeconds(qint64 count)
{
    std::vector<double> totals(std::size_t(count), 1e-6);
    double best = 1e9;
    for (int rep = 0; rep < 50; ++rep) {
        const auto start = Clock::now();
        double sum = std::accumulate(totals.begin(), totals.end(), 0.0);
        benchmark::DoNotOptimize(sum);
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

// Runs `work` as the benchmark's body and reports its mean time over the floor for `totals`.
template <class Work>
void AgainstFloor(benchmark::State &state, qint64 totals, Work work)
{
    const double floor = OnePassSeconds(totals);
    const auto start = Clock::now();
    for (auto _ : state)
        work();
    const double each = std::chrono::duration<double>(Clock::now() - start).count() / double(state.iterations());
    state.counters["totals"] = double(totals);
    state.counters["xFloor"] = each / floor;
}

qint64 Totals(const benchmark::State &state)
{
    return state.range(0) * (state.range(1) - 1) + 1;
}

void BM_OnePass(benchmark::State &state)
{
    std::vector<double> totals(std::size_t(Totals(state)), 1e-6);
    for (auto _ : state) {
        double sum = std::accumulate(totals.begin(), totals.end(), 0.0);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["totals"] = double(totals.size());
}

void BM_DiceDistribution(benchmark::State &state)
{
    const qint64 n = state.range(0);
    const qint64 s = state.range(1);
    AgainstFloor(state, Totals(state), [&] { benchmark::DoNotOptimize(tamberlyn::DiceDistribution::Of(n, s, 0)); });
}

// Adding one die at a time: each total with one more die is a difference of two running sums.
std::vector<double> ByRunningSums(qint64 n, qint64 s)
{
    std::vector<double> p{1.0};
    std::vector<double> upTo;
    for (qint64 die = 0; die < n; ++die) {
        upTo.assign(p.size() + 1, 0);
        for (std::size_t j = 0; j < p.size(); ++j)
            upTo[j + 1] = upTo[j] + p[j];
        std::vector<double> next(p.size() + std::size_t(s) - 1);
        for (qint64 k = 0; k < qint64(next.size()); ++k)
            next[std::size_t(k)] = (upTo[std::size_t(std::min<qint64>(k + 1, qint64(p.size())))] -
                                    upTo[std::size_t(std::max<qint64>(0, k - s + 1))]) /
                                   double(s);
        p.swap(next);
    }
    return p;
}

void BM_RunningSums(benchmark::State &state)
{
    const qint64 n = state.range(0);
    const qint64 s = state.range(1);
    AgainstFloor(state, Totals(state), [&] { benchmark::DoNotOptimize(ByRunningSums(n, s)); });
}

// In-place radix-2 transform with a table of roots, written out in real arithmetic (std::complex
// products check for NaN on every multiplication); backward and unscaled.
void InverseFft(std::vector<double> &re, std::vector<double> &im)
{
    const std::size_t size = re.size();
    for (std::size_t i = 1, j = 0; i < size; ++i) {
        std::size_t bit = size >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
    }
    std::vector<double> cosine(size / 2), sine(size / 2);
    for (std::size_t k = 0; k < size / 2; ++k) {
        cosine[k] = std::cos(2 * M_PI * double(k) / double(size));
        sine[k] = std::sin(2 * M_PI * double(k) / double(size));
    }
    for (std::size_t len = 2; len <= size; len <<= 1) {
        const std::size_t stride = size / len;
        for (std::size_t i = 0; i < size; i += len) {
            for (std::size_t k = 0; k < len / 2; ++k) {
                const double wr = cosine[k * stride];
                const double wi = sine[k * stride];
                const std::size_t a = i + k;
                const std::size_t b = a + len / 2;
                const double vr = re[b] * wr - im[b] * wi;
                const double vi = re[b] * wi + im[b] * wr;
                re[b] = re[a] - vr;
                im[b] = im[a] - vi;
                re[a] += vr;
                im[a] += vi;
            }
        }
    }
}

// One die's transform in closed form, raised to the n-th power in polar form, and transformed
// back.
std::vector<double> ByFft(qint64 n, qint64 s)
{
    const qint64 totals = n * (s - 1) + 1;
    std::size_t size = 1;
    while (qint64(size) < totals)
        size <<= 1;
    std::vector<double> re(size), im(size);
    re[0] = 1;
    for (std::size_t k = 1; k < size; ++k) {
        // (1 + z + ... + z^(s-1)) / s at z = e^(-i theta) is e^(-i (s-1) theta / 2)
        // sin(s theta / 2) / (s sin(theta / 2)).
        const double theta = 2 * M_PI * double(k) / double(size);
        const double gain = std::sin(double(s) * theta / 2) / (double(s) * std::sin(theta / 2));
        const double magnitude = std::pow(std::fabs(gain), double(n));
        const double phase = -double(n) * (double(s - 1) * theta / 2 + (gain < 0 ? M_PI : 0));
        re[k] = magnitude * std::cos(phase);
        im[k] = magnitude * std::sin(phase);
    }
    InverseFft(re, im);
    std::vector<double> p(re.begin(), re.begin() + totals);
    for (double &v : p)
        v /= double(size);
    return p;
}

void BM_Fft(benchmark::State &state)
{
    const qint64 n = state.range(0);
    const qint64 s = state.range(1);
    AgainstFloor(state, Totals(state), [&] { benchmark::DoNotOptimize(ByFft(n, s)); });
    // Its rounding noise, about 1e-16 of the peak, takes the place of the tails: some come out
    // negative.
    const std::vector<double> p = ByFft(n, s);
    state.counters["negative"] = double(std::count_if(p.begin(), p.end(), [](double v) { return v < 0; }));
}
} // namespace

// The widest roll (999D999), the most dice of the fewest sides, and a middling one.
BENCHMARK(BM_OnePass)->Args({999, 999})->Args({999, 2})->Args({100, 100});
BENCHMARK(BM_DiceDistribution)
    ->Args({999, 999})
    ->Args({999, 2})
    ->Args({100, 100})
    ->Args({3, 6})
    ->Args({999, 100})
    ->Args({2, 999})
    ->Args({6, 999}) // the largest counted exactly
    ->Args({63, 2})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunningSums)->Args({999, 999})->Args({100, 100})->Args({999, 2})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fft)->Args({999, 999})->Args({100, 100})->Args({999, 2})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
