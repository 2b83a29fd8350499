// The sound output on Windows, in the same module as elsewhere (tamberlyn-sound): the system's own
// wave call plays a file asynchronously, and a new call stops the sound that plays.
#include "core/SoundService.h"

#include <QDir>

#include <windows.h>

#include <mmsystem.h>

namespace {

class WinSoundEffects : public tamberlyn::SoundService {
public:
    ~WinSoundEffects() override { PlaySoundW(nullptr, nullptr, 0); }

    // path: a wave file's absolute path, or empty to only stop the sound that plays.
    void Play(const QString &path) override
    {
        if (path.isEmpty()) {
            PlaySoundW(nullptr, nullptr, 0);
            return;
        }
        // No default beep when the file cannot be played: a missing sound stays silent.
        const QString native = QDir::toNativeSeparators(path);
        PlaySoundW(reinterpret_cast<const wchar_t *>(native.utf16()), nullptr,
                   SND_FILENAME | SND_ASYNC | SND_NODEFAULT);
    }

    // The program's own wave output volume, both channels alike; other programs keep theirs.
    void SetVolume(double level) override
    {
        const DWORD channel = DWORD(qBound(0.0, level, 1.0) * 0xFFFF);
        waveOutSetVolume(nullptr, channel | (channel << 16));
    }
};

} // namespace

extern "C" Q_DECL_EXPORT tamberlyn::SoundService *tamberlyn_CreateSoundEffects()
{
    return new WinSoundEffects;
}
