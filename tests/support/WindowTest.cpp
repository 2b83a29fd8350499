#include "support/WindowTest.h"

#include "shell/MessageBox.h"
#include "shell/RegisterWindows.h"
#include "shell/WindowInstances.h"
#include "shell/frmMain.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>

namespace tamberlyn::test {

void WindowTest::SetUp()
{
    WindowInstances::DestroyAll();
    mdlDeclars::Reset();
    mdlDeclars::Sound = &sound;
    RegisterWindows();
    SetMessageBoxHandler([this](QWidget *, const QString &text) { messages.append(text); });
    WindowInstances::SetEndProgramAction({});
}

void WindowTest::TearDown()
{
    WindowInstances::DestroyAll();
    SetMessageBoxHandler({});
    mdlDeclars::Sound = nullptr;
    QCoreApplication::processEvents();
}

QWidget *WindowTest::StartMainMenu()
{
    WindowInstances::Show<frmMain>();
    return WindowInstances::Find<frmMain>();
}

void WindowTest::Click(QWidget *window, const QString &name)
{
    QWidget *button = Control(window, name);
    if (button != nullptr)
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

void WindowTest::MoveOver(QWidget *control, QPoint pos)
{
    if (pos == QPoint(-1, -1))
        pos = control->rect().center();
    // Through the window, so that the move reaches whatever lies under the pointer there, as
    // a real pointer's would (shapes let it through, pictures keep it).
    QWidget *window = control->window();
    QTest::mouseMove(window, control->mapTo(window, pos));
}

} // namespace tamberlyn::test
