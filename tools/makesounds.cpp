// Writes the program's five wave files (16-bit PCM, mono, 22050 Hz) into the given folder.
// Everything is synthesised here: plucked and bowed tones with soft envelopes, in a modal,
// old-world flavour that suits a fantasy game.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {
constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Samples = std::vector<double>;

double Midi(double note)
{
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// A plucked string: a few harmonics with a fast attack and exponential decay.
void Pluck(Samples &out, double start, double length, double freq, double gain)
{
    const size_t first = size_t(start * kRate);
    const size_t count = size_t(length * kRate);
    for (size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double t = double(i) / kRate;
        const double env = std::min(1.0, t / 0.005) * std::exp(-t * 4.0 / length);
        double v = 0;
        for (int h = 1; h <= 5; ++h)
            v += std::sin(2 * kPi * freq * h * t) / (h * h);
        out[first + i] += gain * env * v;
    }
}

// A sung or bowed tone: slow attack, vibrato, soft release.
void Voice(Samples &out, double start, double length, double freq, double gain, double attackTime = 0.12)
{
    const size_t first = size_t(start * kRate);
    const size_t count = size_t(length * kRate);
    double phase = 0;
    for (size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double t = double(i) / kRate;
        const double attack = std::min(1.0, t / attackTime);
        const double release = std::min(1.0, (length - t) / 0.25);
        const double f = freq * (1.0 + 0.006 * std::sin(2 * kPi * 5.2 * t));
        phase += 2 * kPi * f / kRate;
        const double v = std::sin(phase) + 0.35 * std::sin(2 * phase) + 0.15 * std::sin(3 * phase);
        out[first + i] += gain * attack * std::max(0.0, release) * v;
    }
}

// Levels in dBFS. These are interface sounds that play on every click and roll, for hours at a
// game table: they sit well below music, at about the level of a desktop's own sounds.
struct Level {
    double rms;  // aimed at over the whole sound
    double peak; // never exceeded; where the aim would pass it, the ceiling wins
};
constexpr Level kInterfaceLevel{-24.0, -12.5};
// The click is held a little above the others so that it stands out over a theme's start; its
// peak ceiling is what limits it.
constexpr Level kClickLevel{-23.0, -12.5};
// The themes play once, when a window first appears, and may be a little louder.
constexpr Level kThemeLevel{-22.0, -9.5};

double FromDb(double db)
{
    return std::pow(10.0, db / 20.0);
}

// Fades the sound to silence over `seconds`, ending early enough that the last kSilentEnd are
// all zeros: a sound that stops while it still sounds ends in a click.
constexpr double kSilentEnd = 0.025;
void FadeOut(Samples &s, double seconds)
{
    const size_t silent = size_t(kSilentEnd * kRate);
    const size_t fade = size_t(seconds * kRate);
    const size_t end = s.size() - std::min(s.size(), silent);
    for (size_t i = end; i < s.size(); ++i)
        s[i] = 0;
    for (size_t i = 0; i < fade && i < end; ++i) {
        const double x = double(i) / double(fade); // 0 at the end of the fade, 1 at its start
        const double g = std::sin(kPi / 2 * x);
        s[end - 1 - i] *= g * g;
    }
}

void Write(const std::string &path, Samples samples, Level level)
{
    double peak = 1e-9;
    double energy = 0;
    for (double s : samples) {
        peak = std::max(peak, std::abs(s));
        energy += s * s;
    }
    const double rms = std::max(1e-9, std::sqrt(energy / double(samples.size())));
    const double gain = std::min(FromDb(level.rms) / rms, FromDb(level.peak) / peak) * 32768.0;
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.put(char(v)).put(char(v >> 8)).put(char(v >> 16)).put(char(v >> 24)); };
    auto u16 = [&](uint16_t v) { f.put(char(v)).put(char(v >> 8)); };
    const uint32_t bytes = uint32_t(samples.size() * 2);
    f.write("RIFF", 4);
    u32(36 + bytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(bytes);
    for (double s : samples)
        u16(uint16_t(int16_t(std::clamp(std::lround(s * gain), -32768L, 32767L))));
}

Samples Silence(double seconds)
{
    return Samples(size_t(seconds * kRate), 0.0);
}

Samples Theme(bool second)
{
    // A short dorian fanfare on a lute over a drone; the tools' theme is a brighter variation.
    // The drone swells in and the first notes grow from soft: the click of the menu entry that
    // opens a tool sounds over the start of the tool's theme and must not drown in it. The notes
    // ring long and the last one carries little accent, which keeps the rest of the theme even.
    Samples s = Silence(second ? 2.4 : 3.2);
    const double root = second ? 55 : 50;
    Voice(s, 0.0, s.size() / double(kRate), Midi(root - 12), 0.3, 0.6);
    const double melody[] = {0, 7, 9, 10, 9, 7, 5, 7, 12};
    const double step = second ? 0.22 : 0.3;
    const double gain[] = {0.16, 0.22, 0.27, 0.3, 0.3, 0.3, 0.3, 0.3, 0.35};
    for (int i = 0; i < 9; ++i)
        Pluck(s, i * step, i == 8 ? 1.2 : 1.0, Midi(root + melody[i]), gain[i]);
    Pluck(s, 8 * step, 1.2, Midi(root + 7), 0.2);
    FadeOut(s, 0.4);
    return s;
}

Samples Click()
{
    // A soft wooden tick: its energy comes early and it is silent well before its end.
    Samples s = Silence(0.06);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / kRate;
        const double env = std::min(1.0, t / 0.0015) * std::exp(-t * 25);
        s[i] = env * (std::sin(2 * kPi * 1800 * t) + 0.35 * std::sin(2 * kPi * 2700 * t));
    }
    FadeOut(s, 0.015);
    return s;
}

Samples Chant()
{
    // Three voices on an open fifth and octave, like a short monastic "amen".
    Samples s = Silence(1.05);
    Voice(s, 0.0, 1.0, Midi(57), 0.4);
    Voice(s, 0.03, 0.97, Midi(64), 0.3);
    Voice(s, 0.06, 0.94, Midi(69), 0.25);
    FadeOut(s, 0.2);
    return s;
}

Samples Quit()
{
    Samples s = Silence(0.55);
    Pluck(s, 0.0, 0.3, Midi(67), 0.5);
    Pluck(s, 0.12, 0.3, Midi(62), 0.5);
    Pluck(s, 0.24, 0.3, Midi(55), 0.6);
    FadeOut(s, 0.15);
    return s;
}
} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    Write(folder + "/theme.wav", Theme(false), kThemeLevel);
    Write(folder + "/theme2.wav", Theme(true), kThemeLevel);
    Write(folder + "/click.wav", Click(), kClickLevel);
    Write(folder + "/chant.wav", Chant(), kInterfaceLevel);
    Write(folder + "/quit.wav", Quit(), kInterfaceLevel);
    return 0;
}
