#pragma once

#include "core/SoundService.h"

#include <QStringList>

namespace tamberlyn::test {

// Records what plays, in order. Every sound but the last was cut off by the one after it.
class RecordingSound : public SoundService {
public:
    void Play(const QString &fileName) override { played.append(fileName); }
    void Clear() { played.clear(); }

    QStringList played;
};

} // namespace tamberlyn::test
