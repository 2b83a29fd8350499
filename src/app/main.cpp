#include "app/FirstPaint.h"
#include "shell/Artwork.h"
#include "shell/Controls.h"
#include "shell/QtSoundService.h"
#include "shell/WindowInstances.h"
#include "shell/WindowKinds.h"
#include "shell/frmMain.h"
#include "shell/mdlDeclars.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tamberlyn"));
    QApplication::setApplicationVersion(QStringLiteral(TAMBERLYN_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("tamberlyn"));
    // The main menu ends the program; a tool window closed last does not.
    QApplication::setQuitOnLastWindowClosed(false);
    tamberlyn::InstallAccessibility();

    tamberlyn::QtSoundService sound;
    tamberlyn::mdlDeclars::Sound = &sound;
    tamberlyn::RegisterWindows();
    auto *menu = tamberlyn::WindowInstances::Get<tamberlyn::frmMain>();
    // The menu first; its icon and its theme a moment later.
    new tamberlyn::AfterFirstPaint(menu, [&sound] {
        QApplication::setWindowIcon(tamberlyn::ProgramIcon());
        sound.Start();
    });
    // For bench/startup.sh only: report the main menu's first paint and end.
    if (qEnvironmentVariableIsSet("TAMBERLYN_EXIT_AFTER_FIRST_PAINT"))
        new tamberlyn::AfterFirstPaint(menu, tamberlyn::ReportFirstPaintAndQuit);
    tamberlyn::WindowInstances::Show<tamberlyn::frmMain>();

    const int code = QApplication::exec();
    tamberlyn::WindowInstances::DestroyAll();
    tamberlyn::mdlDeclars::Sound = nullptr;
    return code;
}
