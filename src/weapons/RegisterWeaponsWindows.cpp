#include "shell/RegisterWindows.h"

#include "shell/WindowInstances.h"
#include "weapons/frmWeapons.h"

namespace tamberlyn {

void RegisterWeaponsWindows()
{
    WindowInstances::Register<frmWeapons>();
}

} // namespace tamberlyn
