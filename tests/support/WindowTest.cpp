#include "support/WindowTest.h"

#include "app/Tools.h"
#include "app/frmMain.h"
#include "profile/modIni.h"
#include "shell/ProgramState.h"
#include "shell/WindowInstances.h"
#include "skin/MessageBox.h"

#include <QCoreApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTest>

namespace tamberlyn::test {

void WindowTest::SetUp()
{
    WindowInstances::DestroyAll();
    // Every test starts as a first run: nothing kept from the test before.
    QFile::remove(MapProfilePath(stateFile::kFileName));
    mdlDeclars::Reset();
    mdlDeclars::Sound = &sound;
    RegisterWindows();
    SetMessageBoxHandler([this](QWidget *, const QString &text) { messages.append(text); });
    SetQuestionHandler([this](QWidget *, const QString &text) {
        questions.append(text);
        return answerYes;
    });
    WindowInstances::SetEndProgramAction({});
}

void WindowTest::TearDown()
{
    WindowInstances::DestroyAll();
    SetMessageBoxHandler({});
    SetQuestionHandler({});
    mdlDeclars::Sound = nullptr;
    QCoreApplication::processEvents();
}

void WindowTest::Restart()
{
    WindowInstances::SaveAll();
    WindowInstances::DestroyAll();
    mdlDeclars::Reset();
    LoadSettings();
    sound.Clear();
    messages.clear();
    questions.clear();
}

QWidget *WindowTest::StartMainMenu()
{
    WindowInstances::Show<frmMain>();
    return WindowInstances::Find<frmMain>();
}

void WindowTest::ClickMenuEntry(int entry)
{
    QWidget *menu = WindowInstances::Find<frmMain>();
    if (menu == nullptr || !menu->isVisible())
        menu = StartMainMenu();
    Click(menu, QStringLiteral("Cmnd(%1)").arg(entry));
}

int WindowTest::MenuEntry(const char *kind)
{
    for (const Tool &tool : Tools())
        if (tool.caption != nullptr && QByteArrayView(tool.kind) == QByteArrayView(kind))
            return tool.index;
    ADD_FAILURE() << "no entry of the main menu opens " << kind;
    return -1;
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
    // To whatever lies under the pointer there, as a real pointer's move would go: shapes let
    // it through to the window, pictures keep it. Sent directly, so that no platform cursor
    // state (a move to the same place is dropped) gets in the way.
    QWidget *window = control->window();
    const QPoint inWindow = control->mapTo(window, pos);
    QWidget *target = window->childAt(inWindow);
    if (target == nullptr)
        target = window;
    const QPoint local = target->mapFrom(window, inWindow);
    QMouseEvent move(QEvent::MouseMove, QPointF(local), QPointF(target->mapToGlobal(local)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
}

} // namespace tamberlyn::test
