#include "core/PlayWave.h"

#include "core/mdlDeclars.h"

#include <algorithm>

namespace tamberlyn {

void PlayWave(const QString &fileName)
{
    if (!mdlDeclars::SoundEnabled || !mdlDeclars::Settings.SoundsOn || mdlDeclars::Sound == nullptr)
        return;
    mdlDeclars::Sound->SetVolume(std::clamp(mdlDeclars::Settings.Volume, 1, 100) / 100.0);
    mdlDeclars::Sound->Play(fileName);
}

} // namespace tamberlyn
