#pragma once

namespace tamberlyn {

// Makes every window kind known to WindowInstances; once, before the main menu opens.
void RegisterWindows();

void RegisterDiceWindows();
void RegisterStatsWindows();
void RegisterAlignmentWindows();
void RegisterWeaponsWindows();

} // namespace tamberlyn
