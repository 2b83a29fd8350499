#pragma once

#include <QString>

namespace tamberlyn {

// Starts a wave file through mdlDeclars::Sound while mdlDeclars::SoundEnabled is true; otherwise the
// request is dropped, not queued.
void PlayWave(const QString &fileName);

} // namespace tamberlyn
