// Writes the program's five wave files (16-bit PCM, mono, 22050 Hz) into the given folder.
// Everything is synthesised here: plucked and bowed tones with soft envelopes, in a modal,
// old-world flavour that suits a fantasy game.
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

double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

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
void Voice(Samples &out, double start, double length, double freq, double gain)
{
    const size_t first = size_t(start * kRate);
    const size_t count = size_t(length * kRate);
    double phase = 0;
    for (size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double t = double(i) / kRate;
        const double attack = std::min(1.0, t / 0.12);
        const double release = std::min(1.0, (length - t) / 0.25);
        const double f = freq * (1.0 + 0.006 * std::sin(2 * kPi * 5.2 * t));
        phase += 2 * kPi * f / kRate;
        const double v = std::sin(phase) + 0.35 * std::sin(2 * phase) + 0.15 * std::sin(3 * phase);
        out[first + i] += gain * attack * std::max(0.0, release) * v;
    }
}

void Write(const std::string &path, Samples samples)
{
    double peak = 1e-9;
    for (double s : samples)
        peak = std::max(peak, std::abs(s));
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
        u16(uint16_t(int16_t(std::lround(s / peak * 0.8 * 32767))));
}

Samples Silence(double seconds) { return Samples(size_t(seconds * kRate), 0.0); }

Samples Theme(bool second)
{
    // A short dorian fanfare on a lute over a drone; the tools' theme is a brighter variation.
    Samples s = Silence(second ? 2.4 : 3.2);
    const double root = second ? 55 : 50;
    Voice(s, 0.0, second ? 2.3 : 3.1, Midi(root - 12), 0.25);
    const double melody[] = {0, 7, 9, 10, 9, 7, 5, 7, 12};
    const double step = second ? 0.22 : 0.3;
    for (int i = 0; i < 9; ++i)
        Pluck(s, i * step, i == 8 ? 1.0 : 0.6, Midi(root + melody[i]), i == 8 ? 0.6 : 0.45);
    Pluck(s, 8 * step, 1.0, Midi(root + 7), 0.3);
    return s;
}

Samples Click()
{
    Samples s = Silence(0.06);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / kRate;
        s[i] = std::exp(-t * 90) * (std::sin(2 * kPi * 1800 * t) + 0.5 * std::sin(2 * kPi * 2700 * t));
    }
    return s;
}

Samples Chant()
{
    // Three voices on an open fifth and octave, like a short monastic "amen".
    Samples s = Silence(1.05);
    Voice(s, 0.0, 1.0, Midi(57), 0.4);
    Voice(s, 0.03, 0.97, Midi(64), 0.3);
    Voice(s, 0.06, 0.94, Midi(69), 0.25);
    return s;
}

Samples Quit()
{
    Samples s = Silence(0.55);
    Pluck(s, 0.0, 0.3, Midi(67), 0.5);
    Pluck(s, 0.12, 0.3, Midi(62), 0.5);
    Pluck(s, 0.24, 0.3, Midi(55), 0.6);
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
    Write(folder + "/theme.wav", Theme(false));
    Write(folder + "/theme2.wav", Theme(true));
    Write(folder + "/click.wav", Click());
    Write(folder + "/chant.wav", Chant());
    Write(folder + "/quit.wav", Quit());
    return 0;
}
