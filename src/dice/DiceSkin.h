#pragma once

#include <QString>

namespace tamberlyn {

// What the two dice windows share of their skin: title, theme and hints.
namespace diceSkin {
inline const QString kTitle = QStringLiteral("Tamberlyn Dice");
inline const QString kTheme = QStringLiteral("theme2.wav");
inline const QString kBackgroundHint = QStringLiteral("Ready!");
inline const QString kInstructionHint = QStringLiteral("Help");
inline const QString kStatusHint = QStringLiteral("Cool Tootip");
} // namespace diceSkin

} // namespace tamberlyn
