// frm..., mdlDeclars, modIni, Cmnd(N), txtN: the design's own names, kept on purpose (docs/DEVELOPING.md, "Names").
#pragma once

#include <QtGlobal>

#include "core/RandomSequence.h"
#include "core/SoundService.h"
#include "core/StatTable.h"

namespace tamberlyn {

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

// One draw from RandomSource: floor(r * span + low), every integer of [low, high] equally likely.
qint32 RandomBetween(qint32 low, qint32 high);

} // namespace tamberlyn
