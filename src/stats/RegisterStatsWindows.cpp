#include "shell/RegisterWindows.h"

#include "shell/WindowInstances.h"

namespace tamberlyn {

void RegisterStatsWindows()
{
}

} // namespace tamberlyn
