// The sound output on Windows, in the same module as elsewhere (tamberlyn-sound): the system's own
// wave call plays a file asynchronously, and a new call stops the sound that plays.
#include "core/SoundService.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <windows.h>

#include <mmsystem.h>

#include <algorithm>

namespace {

quint32 LittleEndian(const QByteArray &b, qsizetype at, int bytes)
{
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

// How long a wave file plays, in milliseconds, from its format and data chunks; 0 for a file that
// is missing or no wave file.
qint64 WaveLength(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray head = file.read(4096); // the chunks before the samples
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return 0;
    quint32 bytesPerSecond = 0;
    for (qsizetype at = 12; at + 8 <= head.size();) {
        const QByteArray id = head.mid(at, 4);
        const quint32 size = LittleEndian(head, at + 4, 4);
        if (id == "fmt " && size >= 16 && at + 24 <= head.size())
            bytesPerSecond = LittleEndian(head, at + 16, 4);
        else if (id == "data")
            return bytesPerSecond == 0 ? 0 : qint64(size) * 1000 / bytesPerSecond;
        at += 8 + qsizetype(size) + (size & 1);
    }
    return 0;
}

class WinSoundEffects : public tamberlyn::SoundService {
public:
    // The program ends right after it starts its last sound ("Exit" plays quit.wav, half a
    // second): that sound is heard to its end, its windows already gone. A longer one that plays
    // then is cut off after a second, so that an ended program does not linger.
    ~WinSoundEffects() override
    {
        QThread::msleep(quint64(std::clamp<qint64>(playing_.remainingTime(), 0, 1000)));
        PlaySoundW(nullptr, nullptr, 0);
    }

    // path: a wave file's absolute path, or empty to only stop the sound that plays.
    void Play(const QString &path) override
    {
        if (path.isEmpty()) {
            PlaySoundW(nullptr, nullptr, 0);
            playing_ = QDeadlineTimer(0);
            return;
        }
        // No default beep when the file cannot be played: a missing sound stays silent.
        const QString native = QDir::toNativeSeparators(path);
        const bool started = PlaySoundW(reinterpret_cast<const wchar_t *>(native.utf16()), nullptr,
                                        SND_FILENAME | SND_ASYNC | SND_NODEFAULT);
        playing_ = QDeadlineTimer(started ? WaveLength(path) : 0);
    }

    // The program's own wave output volume, both channels alike; other programs keep theirs.
    void SetVolume(double level) override
    {
        const DWORD channel = DWORD(qBound(0.0, level, 1.0) * 0xFFFF);
        waveOutSetVolume(nullptr, channel | (channel << 16));
    }

private:
    QDeadlineTimer playing_{0}; // when the sound that plays ends
};

} // namespace

extern "C" Q_DECL_EXPORT tamberlyn::SoundService *tamberlyn_CreateSoundEffects()
{
    return new WinSoundEffects;
}
