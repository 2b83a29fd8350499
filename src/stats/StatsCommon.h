#pragma once

#include <QString>

namespace tamberlyn {

// What the two stats windows share of their skin: caption, hints, instructions and height.
namespace statsText {
inline const QString kCaption = QStringLiteral("Tamberlyn Stats Generator");
inline const QString kBackgroundHint = QStringLiteral("Ready!");
inline const QString kInstructionHint = QStringLiteral("Little help ...");
inline const QString kStatusHint = QStringLiteral("Tool tip :)");
inline const QString kInstructions = QStringLiteral(
    "Instructions: Pick your sex, race and class. Resulting maximum and minimum values are counted imediatelly "
    "along with bonuses. Then write down results or select text in textbox and copy it using clipboard to your "
    "favourite text editor and print it or save it. Then close program by clicking on [x]. There are 140 posible "
    "combinatios.");
inline constexpr int kFullHeight = 321;
} // namespace statsText

} // namespace tamberlyn
