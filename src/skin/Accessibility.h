#pragma once

namespace tamberlyn {

// What every screen reader sees of the skin: label buttons as buttons that it can press, title
// rows as buttons that open the settings, windows as frames without their decoration,
// announcements as notifications; called once at start.
void InstallAccessibility();

} // namespace tamberlyn
