#include "shell/RegisterWindows.h"

#include "dice/frmDice.h"
#include "dice/frmRange2Dice.h"
#include "shell/WindowInstances.h"

namespace tamberlyn {

void RegisterDiceWindows()
{
    WindowInstances::Register<frmDice>();
    WindowInstances::Register<frmRange2Dice>();
}

} // namespace tamberlyn
