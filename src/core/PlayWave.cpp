#include "core/PlayWave.h"

#include "core/mdlDeclars.h"

namespace tamberlyn {

void PlayWave(const QString &fileName)
{
    if (!mdlDeclars::SoundEnabled || mdlDeclars::Sound == nullptr)
        return;
    mdlDeclars::Sound->Play(fileName);
}

} // namespace tamberlyn
