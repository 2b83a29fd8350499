#pragma once

#include <QString>
#include <QStringView>

namespace tamberlyn {

// Texts that come from data files, made safe to print. A question or weapon name can hold any
// character, and a terminal executes the control characters among them (ESC [2J clears the
// screen, an OSC sequence retitles the window, a lone CR overwrites the line). Plain output
// therefore always shows them escaped, also into a pipe or a file: such output ends up on a
// terminal later ("cat"), and a script that needs the exact text has --json, whose strings
// escape control characters by the rules of JSON.

// text with every control character but the line feed and the tab shown as \xHH (C0 controls,
// DEL, and the C1 controls U+0080 to U+009F, which some terminals take as ESC sequences).
QString Visible(QStringView text);

// A value quoted in a message: Visible, and beyond 60 characters cut with an ellipsis, so that a
// 10 MB value does not flood the terminal.
QString Excerpt(QStringView value);

// The number of characters (code points) of text, a surrogate pair counting once.
qsizetype CharacterCount(QStringView text);

} // namespace tamberlyn
