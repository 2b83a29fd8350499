#include "shell/RegisterWindows.h"

#include "shell/WindowInstances.h"
#include "shell/frmMain.h"

namespace tamberlyn {

void RegisterWindows()
{
    WindowInstances::Register<frmMain>();
    RegisterDiceWindows();
    RegisterStatsWindows();
    RegisterAlignmentWindows();
    RegisterWeaponsWindows();
}

} // namespace tamberlyn
