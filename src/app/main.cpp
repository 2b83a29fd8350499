#include "shell/Controls.h"
#include "shell/Artwork.h"
#include "shell/QtSoundService.h"
#include "shell/WindowKinds.h"
#include "shell/WindowInstances.h"
#include "shell/frmMain.h"
#include "shell/mdlDeclars.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tamberlyn"));
    QApplication::setApplicationVersion(QStringLiteral(TAMBERLYN_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("tamberlyn"));
    QApplication::setWindowIcon(tamberlyn::ProgramIcon());
    // The main menu ends the program; a tool window closed last does not.
    QApplication::setQuitOnLastWindowClosed(false);
    tamberlyn::InstallAccessibility();

    tamberlyn::QtSoundService sound;
    tamberlyn::mdlDeclars::Sound = &sound;
    tamberlyn::RegisterWindows();
    tamberlyn::WindowInstances::Show<tamberlyn::frmMain>();

    const int code = QApplication::exec();
    tamberlyn::WindowInstances::DestroyAll();
    tamberlyn::mdlDeclars::Sound = nullptr;
    return code;
}
