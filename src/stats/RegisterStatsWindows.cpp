#include "shell/RegisterWindows.h"

#include "shell/WindowInstances.h"
#include "stats/frmStatsCounter.h"
#include "stats/frmStatsGenerator.h"

namespace tamberlyn {

void RegisterStatsWindows()
{
    WindowInstances::Register<frmStatsGenerator>();
    WindowInstances::Register<frmStatsCounter>();
}

} // namespace tamberlyn
