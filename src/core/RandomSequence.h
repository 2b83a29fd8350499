#pragma once

#include <QtGlobal>

namespace tamberlyn {

// The pseudo-random sequence of the program's dice, xoshiro256**; mdlDeclars::RandomSource is the
// one the program draws from. A new sequence has a fixed start state (what tests reset to); a run
// seeds it at start (SeedAtStart). Values in [0, 1) come from the top 53 raw bits, so every
// standard library yields the same sequence for the same seed.
class RandomSequence {
public:
    RandomSequence() { Seed(kStartSeed); }

    void Seed(quint64 seed);
    // "Randomize" in the stats windows.
    void SeedFromClock();
    // 64 bits of the operating system's randomness: a start of its own for every run.
    void SeedFromSystem();
    quint64 NextBits();
    double Next();

    static constexpr quint64 kStartSeed = 0x54414D4245524C59ULL; // "TAMBERLY"

private:
    quint64 state_[4] = {};
};

} // namespace tamberlyn
