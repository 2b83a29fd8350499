#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace tamberlyn {

// The program's title, on every message box.
inline const QString kProgramTitle = QStringLiteral("Tamberlyn - Utilities");

// A modal message box with one OK button and the program's title. Tests replace what shows it,
// so that nothing blocks.
void ShowMessage(QWidget *parent, const QString &text);
void SetMessageBoxHandler(std::function<void(QWidget *parent, const QString &text)> handler);

} // namespace tamberlyn
