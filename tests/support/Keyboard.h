#pragma once

#include <QString>
#include <QWidget>

namespace tamberlyn::test {

// The keyboard as a user has it: every key goes to the control with the focus. For window tests
// that drive a tool by keys alone (the main menu's arrows and Enter, Tab, Space, access keys).

// One press and release of key, sent where the focus is; a failure when nothing has the focus.
void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// The focused box's text replaced by text, as Ctrl+A and typing do.
void Type(const QString &text);
// The objectName of the control with the focus; empty when none has it.
QString Focus();
// Tab until the named control has the focus; false when a whole round of the window's controls
// passes without it.
bool TabTo(const QString &name);
// The window as the desktop gives it to the user: active, its focus where it starts.
QWidget *Activate(QWidget *window);
template <class W>
W *Active(W *window)
{
    Activate(window);
    return window;
}
// Opens a tool as a keyboard user does: the main menu active, up or down its column by the arrows
// to the tool's entry, then Enter. The window of that kind, active; nullptr (and a failure) when
// the menu is not open or the entry is never reached.
QWidget *OpenByKeys(const char *kind);
template <class W>
W *OpenByKeys()
{
    return static_cast<W *>(OpenByKeys(W::staticMetaObject.className()));
}

} // namespace tamberlyn::test
