#pragma once

#include "core/SoundService.h"

#include <QList>
#include <QStringList>

namespace tamberlyn::test {

// Records what plays, in order, and at what volume. Every sound but the last was cut off by the
// one after it.
class RecordingSound : public SoundService {
public:
    void Play(const QString &fileName) override
    {
        played.append(fileName);
        volumes.append(volume);
    }
    void SetVolume(double level) override { volume = level; }
    void Clear()
    {
        played.clear();
        volumes.clear();
    }

    QStringList played;
    QList<double> volumes;
    double volume = 1;
};

} // namespace tamberlyn::test
