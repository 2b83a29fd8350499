#include "app/Tools.h"

#include "alignment/frmAling.h"
#include "alignment/frmEditQuestions.h"
#include "app/frmMain.h"
#include "dice/frmDice.h"
#include "dice/frmDiceTray.h"
#include "dice/frmRange2Dice.h"
#include "shell/WindowInstances.h"
#include "stats/frmStatsCounter.h"
#include "stats/frmStatsGenerator.h"
#include "weapons/frmWeapons.h"

namespace tamberlyn {

namespace {
template <class W>
Tool Row(int index, const char *caption, const char *hint, Emblem emblem)
{
    return {W::staticMetaObject.className(), [] { WindowInstances::Register<W>(); }, index, caption, hint, emblem};
}
// A window without a menu entry.
template <class W>
Tool Row()
{
    return Row<W>(-1, nullptr, nullptr, Emblem::Rune);
}
} // namespace

// The one place that knows every window class: nothing below the program includes a tool.
std::span<const Tool> Tools()
{
    static const Tool rows[] = {
        Row<frmStatsGenerator>(0, "Stats Min/Max Generator", "Stats generator counts Max and Min values of stats",
                               Emblem::Scroll),
        Row<frmDice>(1, "Dice Roller", "Will roll your favourite dice like 3D5-3", Emblem::Dice),
        Row<frmStatsCounter>(5, "Stats Counter", "Will count secondary stats", Emblem::Book),
        Row<frmAling>(6, "Alingments", nullptr, Emblem::Compass),
        Row<frmRange2Dice>(7, "Dice Reverse", nullptr, Emblem::Die),
        Row<frmWeapons>(8, "Weapons", nullptr, Emblem::Sword),
        Row<frmDiceTray>(9, "Dice Tray", "Will roll any dice, like 4d6kh3 or 3d6!", Emblem::Die),
        Row<frmEditQuestions>(), // opened by the meter's "Editor"
    };
    return rows;
}

const Tool *FindTool(int index)
{
    for (const Tool &tool : Tools())
        if (tool.caption != nullptr && tool.index == index)
            return &tool;
    return nullptr;
}

void RegisterWindows()
{
    WindowInstances::Register<frmMain>();
    for (const Tool &tool : Tools())
        tool.registerWindow();
    WindowInstances::SetCompanion<frmStatsGenerator, frmStatsCounter>();
    WindowInstances::SetCompanion<frmAling, frmEditQuestions>();
}

} // namespace tamberlyn
