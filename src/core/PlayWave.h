#pragma once

#include <QString>

namespace tamberlyn {

// Starts a wave file through mdlDeclars::Sound, at the chosen volume, while mdlDeclars::SoundEnabled
// is true and the user has the sounds on; otherwise the request is dropped, not queued.
void PlayWave(const QString &fileName);

} // namespace tamberlyn
