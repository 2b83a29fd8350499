// The wave files that the build makes: interface-sound levels, clean ends, a click that is not
// lost under a theme. Levels are in dBFS, full scale being 32768.
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Wave {
    int rate = 0;
    std::vector<int16_t> samples;
};

quint32 Le(const QByteArray &b, qsizetype at, int bytes)
{
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

// Reads a 16-bit mono PCM wave file, walking its chunks; fails the test on anything else.
void ReadWave(const std::string &name, Wave &wave)
{
    QFile file(QStringLiteral(TAMBERLYN_PROGRAM_DIR "/") + QString::fromStdString(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the build did not make " << name;
    const QByteArray b = file.readAll();
    ASSERT_GE(b.size(), 12);
    ASSERT_EQ(b.left(4), "RIFF");
    ASSERT_EQ(b.mid(8, 4), "WAVE");
    bool haveFormat = false;
    for (qsizetype at = 12; at + 8 <= b.size();) {
        const QByteArray id = b.mid(at, 4);
        const qsizetype size = Le(b, at + 4, 4);
        ASSERT_LE(at + 8 + size, b.size()) << name << ": chunk " << id.constData() << " runs past the end";
        if (id == "fmt ") {
            ASSERT_GE(size, 16);
            EXPECT_EQ(Le(b, at + 8, 2), 1u) << name << " is not PCM";
            EXPECT_EQ(Le(b, at + 10, 2), 1u) << name << " is not mono";
            EXPECT_EQ(Le(b, at + 22, 2), 16u) << name << " is not 16-bit";
            wave.rate = int(Le(b, at + 12, 4));
            haveFormat = true;
        } else if (id == "data") {
            ASSERT_TRUE(haveFormat) << name << ": data before format";
            for (qsizetype i = 0; i + 1 < size; i += 2)
                wave.samples.push_back(int16_t(Le(b, at + 8 + i, 2)));
            ASSERT_GT(wave.rate, 0);
            return;
        }
        at += 8 + size + (size & 1);
    }
    FAIL() << name << " has no data";
}

double Db(double level)
{
    return level > 0 ? 20 * std::log10(level / 32768.0) : -200.0;
}

double PeakDb(const int16_t *s, size_t n)
{
    int peak = 0;
    for (size_t i = 0; i < n; ++i)
        peak = std::max(peak, std::abs(int(s[i])));
    return Db(peak);
}

double RmsDb(const int16_t *s, size_t n)
{
    double energy = 0;
    for (size_t i = 0; i < n; ++i)
        energy += double(s[i]) * s[i];
    return Db(n ? std::sqrt(energy / double(n)) : 0);
}

TEST(Sounds, SitAtInterfaceLevelsAndEndInSilence)
{
    // Click, chant and quit play on every click, roll and close: peaks at most -12 and an RMS
    // around -24. The themes play once per window and may be a little louder, peaking at most -9.
    // None is longer than the sound it replaced.
    const struct {
        const char *name;
        double maxSeconds, peakCeiling, rmsLow, rmsHigh;
    } sounds[] = {
        {"click.wav", 0.06, -12, -26, -22}, {"chant.wav", 1.05, -12, -26, -22}, {"quit.wav", 0.55, -12, -26, -22},
        {"theme.wav", 3.2, -9, -23, -20},   {"theme2.wav", 2.4, -9, -23, -20},
    };
    for (const auto &c : sounds) {
        SCOPED_TRACE(c.name);
        Wave w;
        ReadWave(c.name, w);
        if (HasFatalFailure())
            return;
        const size_t n = w.samples.size();
        const size_t last20ms = size_t(w.rate * 0.02);
        ASSERT_GT(n, 2 * last20ms);
        EXPECT_LE(double(n) / w.rate, c.maxSeconds + 1.0 / w.rate);
        EXPECT_LE(PeakDb(w.samples.data(), n), c.peakCeiling);
        const double rms = RmsDb(w.samples.data(), n);
        EXPECT_GE(rms, c.rmsLow);
        EXPECT_LE(rms, c.rmsHigh);
        // A sound that stops while it still sounds ends in a click of its own.
        EXPECT_LT(PeakDb(w.samples.data() + n - last20ms, last20ms), -50);
    }
}

TEST(Sounds, ClickIsNotQuieterThanTheThemeItMeets)
{
    // A theme plays when a window first appears, and the clicks that meet it come at its start:
    // a main-menu entry plays the click and then opens its tool, whose theme starts a moment
    // later, once the window is built (tens to a couple of hundred milliseconds). So the click is
    // held against every click-length stretch of each theme that starts in its first quarter
    // second. (The theme lies below 2 kHz and the click above it, which helps too; this check
    // asks for no help from that.)
    Wave click;
    ReadWave("click.wav", click);
    if (HasFatalFailure())
        return;
    const size_t length = click.samples.size();
    const double clickRms = RmsDb(click.samples.data(), length);
    for (const char *theme : {"theme.wav", "theme2.wav"}) {
        SCOPED_TRACE(theme);
        Wave w;
        ReadWave(theme, w);
        if (HasFatalFailure())
            return;
        ASSERT_EQ(w.rate, click.rate);
        ASSERT_GE(w.samples.size(), length);
        const size_t lastStart = std::min(size_t(w.rate / 4), w.samples.size() - length);
        double loudest = -200;
        size_t loudestAt = 0;
        for (size_t start = 0; start <= lastStart; start += size_t(w.rate / 1000)) {
            const double rms = RmsDb(w.samples.data() + start, length);
            if (rms > loudest) {
                loudest = rms;
                loudestAt = start;
            }
        }
        EXPECT_GE(clickRms, loudest) << "the theme's stretch at " << double(loudestAt) / w.rate << " s";
    }
}

} // namespace
