#include "core/RandomSequence.h"

#include <QRandomGenerator>

#include <chrono>

namespace tamberlyn {

namespace {
quint64 SplitMix64(quint64 &x)
{
    quint64 z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

quint64 Rotl(quint64 x, int k)
{
    return (x << k) | (x >> (64 - k));
}
} // namespace

void RandomSequence::Seed(quint64 seed)
{
    for (quint64 &word : state_)
        word = SplitMix64(seed);
}

// The clock to its finest tick (nanoseconds here, 100 ns on Windows): two presses of "Randomize"
// within one millisecond, as a quick double click or a script gives, still start anew.
void RandomSequence::SeedFromClock()
{
    Seed(quint64(std::chrono::system_clock::now().time_since_epoch().count()));
}

void RandomSequence::SeedFromSystem()
{
    Seed(QRandomGenerator::system()->generate64());
}

quint64 RandomSequence::NextBits()
{
    const quint64 result = Rotl(state_[1] * 5, 7) * 9;
    const quint64 t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = Rotl(state_[3], 45);
    return result;
}

double RandomSequence::Next()
{
    return double(NextBits() >> 11) * 0x1.0p-53;
}

} // namespace tamberlyn
