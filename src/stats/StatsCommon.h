#pragma once

#include <QString>

#include "shell/SkinnedWindow.h"

class QLabel;
class QPlainTextEdit;
class QWidget;

namespace tamberlyn {

// What both stats windows share besides the table itself.
namespace statsText {
inline const QString kCaption = QStringLiteral("Tamberlyn Stats Generator");
inline const QString kInstructions = QStringLiteral(
    "Instructions: Pick your sex, race and class. Resulting maximum and minimum values are counted imediatelly "
    "along with bonuses. Then write down results or select text in textbox and copy it using clipboard to your "
    "favourite text editor and print it or save it. Then close program by clicking on [x]. There are 140 posible "
    "combinatios.");
inline constexpr int kFullHeight = 321;
} // namespace statsText

// The skin both stats windows wear: their caption, hints and height, with a title and width.
SkinnedWindowConfig StatsWindowConfig(const QString &title, int width);

// "click.wav", then the box's text on the clipboard as plain text, lines joined by CR LF.
void CopyResult(const QPlainTextEdit *box);

// Shrinks the font of a word-wrapped label until its text fits the label's box.
void FitText(QLabel *label);

} // namespace tamberlyn
