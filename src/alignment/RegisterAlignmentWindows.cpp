#include "shell/RegisterWindows.h"

#include "alignment/frmAling.h"
#include "alignment/frmEditQuestions.h"
#include "shell/WindowInstances.h"

namespace tamberlyn {

void RegisterAlignmentWindows()
{
    WindowInstances::Register<frmAling>();
    WindowInstances::Register<frmEditQuestions>();
}

} // namespace tamberlyn
