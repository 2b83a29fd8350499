#pragma once

#include "core/mdlDeclars.h"
#include "shell/WindowInstances.h"
#include "support/RecordingSound.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

namespace tamberlyn::test {

// A clean program for every test: state as at start, every window kind registered and none
// created, sounds recorded, message boxes and questions recorded instead of shown.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The program ends, saving what it keeps as at its end, and starts again with the settings
    // read anew; no window is open.
    void Restart();
    // Starts the program as main does: the main menu is created, loaded and shown.
    QWidget *StartMainMenu();
    // Opens a tool as a user does: starts the main menu when it is not open yet, then clicks its
    // entry Cmnd(entry). The window of kind W afterwards; nullptr when none was created.
    template <class W>
    W *OpenFromMenu(int entry)
    {
        ClickMenuEntry(entry);
        return WindowInstances::Find<W>();
    }
    // The same through the entry that the table of tools gives W.
    template <class W>
    W *OpenFromMenu()
    {
        return OpenFromMenu<W>(MenuEntry(W::staticMetaObject.className()));
    }
    void ClickMenuEntry(int entry);
    // The Cmnd index of the main menu's entry for the window kind; -1, and a failure, for none.
    static int MenuEntry(const char *kind);

    template <class T = QWidget>
    static T *Control(QWidget *window, const QString &name)
    {
        T *c = window->findChild<T *>(name);
        EXPECT_NE(c, nullptr) << "no control " << name.toStdString();
        return c;
    }

    // A press and release of the left button in the middle of the named label button.
    static void Click(QWidget *window, const QString &name);
    // A pointer move over the control, at pos (its middle by default).
    static void MoveOver(QWidget *control, QPoint pos = QPoint(-1, -1));

    RecordingSound sound;
    QStringList messages;
    // Questions asked, and the answer each of them gets.
    QStringList questions;
    bool answerYes = false;
};

} // namespace tamberlyn::test
