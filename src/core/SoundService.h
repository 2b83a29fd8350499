#pragma once

#include <QString>

namespace tamberlyn {

// Where sounds go: the windows install one that really plays, tests one that records.
class SoundService {
public:
    virtual ~SoundService() = default;
    // Starts a sound asynchronously; a new sound cuts off the one playing.
    virtual void Play(const QString &fileName) = 0;
    // The loudness of the sounds started from now on, from 0 (silent) to 1 (as the file holds it).
    virtual void SetVolume(double level) { (void)level; }
};

} // namespace tamberlyn
