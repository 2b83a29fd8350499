#include "core/mdlDeclars.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <algorithm>
#include <chrono>

#include <cmath>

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

std::optional<quint64> SeedOfText(const QString &text)
{
    bool ok = false;
    const quint64 seed = text.toULongLong(&ok);
    // toULongLong takes "+5", " 5" and "0x5" as well; a seed is digits only.
    if (!ok || text.isEmpty() || !std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }))
        return std::nullopt;
    return seed;
}

QString SignedText(qint32 value)
{
    if (value == 0)
        return QString();
    // Widened so that the lowest 32-bit value still prints its digits.
    const qint64 wide = value;
    return wide > 0 ? QStringLiteral("+") + QString::number(wide) : QString::number(wide);
}

qint32 RandomBetween(qint32 low, qint32 high)
{
    const double r = mdlDeclars::RandomSource.Next();
    const qint64 span = qint64(high) - qint64(low) + 1;
    return qint32(std::floor(r * double(span) + double(low)));
}

void PlayWave(const QString &fileName)
{
    if (!mdlDeclars::SoundEnabled || !mdlDeclars::Settings.SoundsOn || mdlDeclars::Sound == nullptr)
        return;
    mdlDeclars::Sound->SetVolume(std::clamp(mdlDeclars::Settings.Volume, 1, 100) / 100.0);
    mdlDeclars::Sound->Play(fileName);
}

QString ProgramFolder()
{
    return QCoreApplication::applicationDirPath();
}

} // namespace tamberlyn
