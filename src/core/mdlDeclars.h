#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

#include "core/SoundService.h"
#include "core/StatTable.h"

namespace tamberlyn {

// The program's one pseudo-random sequence: xoshiro256**. A new sequence has a fixed start state
// (what tests reset to); a run seeds it at start (SeedAtStart). Values in [0, 1) come from the
// top 53 raw bits, so every standard library yields the same sequence for the same seed.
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

// What the user has chosen, kept in the data folder (shell/ProgramState.h); each takes effect at once.
struct UserSettings {
    bool SoundsOn = true;
    qint32 Volume = 100; // percent, 1 to 100
    // Off, the windows lie among the others, so that a game played beside them is not covered.
    bool StayOnTop = true;
    // Off, every window opens as on the first run, beside the others, and no place is kept.
    bool RememberPlaces = true;
};

// Program-wide state, one copy for the whole run. The single instance of each window kind is
// the windows' share of it and lives in WindowInstances.
namespace mdlDeclars {
inline bool SoundEnabled = false;
inline qint32 GrabX = 0;
inline qint32 GrabY = 0;
inline RandomSequence RandomSource;
inline tamberlyn::StatTable StatTable;
// While true, ComputeStatRanges does nothing: the generator sets it while it changes its lists.
inline bool SettingSelection = false;
inline SoundService *Sound = nullptr;
inline UserSettings Settings;

// Back to the state at program start (tests); the sound service stays installed.
void Reset();

// The environment variable that makes a run repeatable, for tests and bug reports.
inline constexpr char kSeedVariable[] = "TAMBERLYN_SEED";
// Seeds RandomSource at the start of a run: TAMBERLYN_SEED=N starts it as Seed(N) does, as the
// command line's --seed N, otherwise the system's randomness deals every run dice of its own.
// False when TAMBERLYN_SEED is set but holds no seed; the system's randomness is used then.
bool SeedAtStart();
} // namespace mdlDeclars

// A seed as typed: a whole number from 0 to 2^64 - 1 in decimal digits; none for anything else.
std::optional<quint64> SeedOfText(const QString &text);

// "+5", "-12", and the empty text for 0.
QString SignedText(qint32 value);

// One draw from RandomSource: floor(r * span + low), every integer of [low, high] equally likely.
qint32 RandomBetween(qint32 low, qint32 high);

// Starts a wave file at the chosen volume while SoundEnabled is true and the user has the sounds
// on; otherwise the request is dropped, not queued.
void PlayWave(const QString &fileName);

// The folder that holds the program file (the real path of the executable).
QString ProgramFolder();

} // namespace tamberlyn
