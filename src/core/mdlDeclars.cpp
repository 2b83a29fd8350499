// frm..., mdlDeclars, modIni, Cmnd(N), txtN: the design's own names, kept on purpose (docs/DEVELOPING.md, "Names").
#include "core/mdlDeclars.h"

#include "core/NumericText.h"

#include <cmath>

namespace tamberlyn {

void mdlDeclars::Reset()
{
    SoundEnabled = false;
    GrabX = 0;
    GrabY = 0;
    RandomSource = RandomSequence();
    StatTable = tamberlyn::StatTable();
    SettingSelection = false;
    Settings = UserSettings();
}

bool mdlDeclars::SeedAtStart()
{
    if (qEnvironmentVariableIsSet(kSeedVariable)) {
        if (const auto seed = SeedOfText(qEnvironmentVariable(kSeedVariable))) {
            RandomSource.Seed(*seed);
            return true;
        }
        RandomSource.SeedFromSystem();
        return false;
    }
    RandomSource.SeedFromSystem();
    return true;
}

qint32 RandomBetween(qint32 low, qint32 high)
{
    const double r = mdlDeclars::RandomSource.Next();
    const qint64 span = qint64(high) - qint64(low) + 1;
    return qint32(std::floor(r * double(span) + double(low)));
}

} // namespace tamberlyn
