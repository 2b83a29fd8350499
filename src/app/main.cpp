#include "app/AccessibleMap.h"
#include "app/FirstPaint.h"
#include "app/Tools.h"
#include "app/frmMain.h"
#include "core/mdlDeclars.h"
#include "shell/ProgramState.h"
#include "shell/QtSoundService.h"
#include "shell/WindowInstances.h"
#include "skin/Accessibility.h"
#include "skin/Artwork.h"
#include "skin/SkinFont.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QSessionManager>

#ifndef Q_OS_WIN
#include <fontconfig/fontconfig.h>
#endif

#include <thread>

int main(int argc, char *argv[])
{
    // Under Wayland an ordinary window can neither place itself nor stay above the others, and
    // the skin needs both. Where an X server is at hand (XWayland), the program runs on it unless
    // the user asks for a platform (QT_QPA_PLATFORM=wayland).
    // (Windows and macOS have platforms of their own; DISPLAY there, as under Wine, names no
    // server of theirs.)
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
#endif
    // Text is most of what the main menu's first paint costs beyond a bare window: on first use
    // fontconfig reads its configuration and caches, and Qt lists the fonts and opens the faces.
    // All of that is thread-safe and shared between threads, so a second core does it while this
    // one connects to the display and builds the menu.
    std::thread fontconfig([] {
#ifndef Q_OS_WIN
        if (FcInit())
            FcConfigGetFonts(nullptr, FcSetSystem);
#endif
    });
    QApplication app(argc, argv);
    // Windows has no DejaVu faces of its own: the program brings them (fonts/ beside it).
    tamberlyn::skin::RegisterShippedFonts();
    std::thread faces([] {
        QFontDatabase::families();
        for (const QFont &font :
             {tamberlyn::skin::TextFont(), tamberlyn::skin::TitleFont(), tamberlyn::skin::HintFont()})
            QFontMetricsF(font).horizontalAdvance(QStringLiteral("Welcome, Adventurer."));
    });
    QApplication::setApplicationName(QStringLiteral("tamberlyn"));
    QApplication::setApplicationVersion(QStringLiteral(TAMBERLYN_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("tamberlyn"));
    // The main menu ends the program; a tool window closed last does not.
    QApplication::setQuitOnLastWindowClosed(false);
    tamberlyn::InstallAccessibility();
    // New dice every run; TAMBERLYN_SEED=N repeats a run, as tamberlyn-cli --seed N does.
    if (!tamberlyn::mdlDeclars::SeedAtStart())
        qWarning("TAMBERLYN_SEED expects a whole number from 0 to 18446744073709551615; the dice start at random");

    tamberlyn::QtSoundService sound;
    tamberlyn::mdlDeclars::Sound = &sound;
    // Sounds, staying on top and the kept places, as the user left them.
    tamberlyn::LoadSettings();
    tamberlyn::RegisterWindows();
    // A desktop that ends its session finds the evening saved, as "Exit" saves it.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                     [](QSessionManager &) { tamberlyn::WindowInstances::SaveAll(); });
    auto *menu = tamberlyn::WindowInstances::Get<tamberlyn::frmMain>();
    // The menu first; its icon and its theme a moment later.
    new tamberlyn::AfterFirstPaint(menu, [&sound] {
        QApplication::setWindowIcon(tamberlyn::ProgramIcon());
        sound.Start();
    });
    // For the scripts that drive the program: where its windows' controls are, by name.
    if (const QString map = qEnvironmentVariable("TAMBERLYN_ACCESSIBLE_MAP"); !map.isEmpty())
        tamberlyn::WriteAccessibleMaps(map);
    // For bench/startup.sh only: report the main menu's first paint and end.
    if (qEnvironmentVariableIsSet("TAMBERLYN_EXIT_AFTER_FIRST_PAINT"))
        new tamberlyn::AfterFirstPaint(menu, tamberlyn::ReportFirstPaintAndQuit);
    tamberlyn::WindowInstances::Show<tamberlyn::frmMain>();
    // The evening as it was left: the tools that were open, where they were.
    tamberlyn::WindowInstances::ReopenKept();

    const int code = QApplication::exec();
    faces.join();
    fontconfig.join();
    tamberlyn::WindowInstances::DestroyAll();
    tamberlyn::mdlDeclars::Sound = nullptr;
    return code;
}
