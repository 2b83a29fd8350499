#include "support/Keyboard.h"

#include "app/Tools.h"
#include "app/frmMain.h"
#include "shell/WindowInstances.h"
#include "skin/Controls.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace tamberlyn::test {

void Key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "no control has the focus";
    QTest::keyClick(focus, key, modifiers);
}

void Type(const QString &text)
{
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "no control has the focus";
    QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focus, text);
}

QString Focus()
{
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

bool TabTo(const QString &name)
{
    QWidget *focus = QApplication::focusWidget();
    if (focus == nullptr)
        return false;
    // One round of every control Tab can reach, and one press more.
    qsizetype stops = 1;
    for (QWidget *w : focus->window()->findChildren<QWidget *>())
        stops += (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled();
    for (qsizetype i = 0; i < stops && Focus() != name; ++i)
        Key(Qt::Key_Tab);
    return Focus() == name;
}

QWidget *Activate(QWidget *window)
{
    EXPECT_NE(window, nullptr);
    if (window)
        QApplication::setActiveWindow(window);
    return window;
}

QWidget *OpenByKeys(const char *kind)
{
    const Tool *tool = nullptr;
    for (const Tool &t : Tools())
        if (t.caption != nullptr && QByteArrayView(t.kind) == QByteArrayView(kind))
            tool = &t;
    QWidget *menu = WindowInstances::Find<frmMain>();
    if (tool == nullptr || menu == nullptr || !menu->isVisible()) {
        ADD_FAILURE() << kind << (tool ? ": the main menu is not open" : ": no entry of the main menu opens it");
        return nullptr;
    }
    Activate(menu);
    auto *target = menu->findChild<LabelButton *>(QStringLiteral("Cmnd(%1)").arg(tool->index));
    // Up or down the column from where the focus was left, as long as each press moves it, and
    // never more often than the menu has entries.
    const qsizetype entries = menu->findChildren<LabelButton *>().size();
    for (qsizetype i = 0; target && i < entries && QApplication::focusWidget() != target; ++i) {
        QWidget *before = QApplication::focusWidget();
        if (before == nullptr || before->window() != menu)
            break;
        Key(before->y() < target->y() ? Qt::Key_Down : Qt::Key_Up);
        if (QApplication::focusWidget() == before)
            break;
    }
    if (target == nullptr || QApplication::focusWidget() != target) {
        ADD_FAILURE() << kind << ": the arrows never reach its entry " << tool->caption;
        return nullptr;
    }
    Key(Qt::Key_Return);
    return Activate(WindowInstances::Find(kind));
}

} // namespace tamberlyn::test
