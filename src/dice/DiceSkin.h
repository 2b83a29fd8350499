#pragma once

#include "shell/SkinnedWindow.h"

class QLabel;

namespace tamberlyn {

// What the two dice windows share of their skin: title, theme and hints.
SkinnedWindowConfig DiceWindowConfig(const QString &caption, int width, int height);

// A caption whose access key ("&Number") moves the focus to buddy.
QLabel *AddCaption(QWidget *window, const QString &name, const QString &caption, QWidget *buddy, const QRect &geometry);

// Whether a focus change is the user moving within the window (click, Tab, access key, or the
// program's own setFocus), as opposed to switching windows or opening a box's context menu.
bool IsMoveWithinWindow(Qt::FocusReason reason);

} // namespace tamberlyn
