// The reference of the start-up benchmark (bench/startup.sh): a bare Qt Widgets window of the
// main menu's size. Like the program, it reports its first paint and ends when
// TAMBERLYN_EXIT_AFTER_FIRST_PAINT is set; otherwise it stays, for comparisons of idle memory. Built a second time as
// bare_window_sound, which also creates a sound effect before it shows the window, to tell the sound back end's share
// apart.
#include "app/FirstPaint.h"

#include <QApplication>
#include <QWidget>

#ifdef BARE_WINDOW_SOUND
#include <QSoundEffect>
#endif

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
#ifdef BARE_WINDOW_SOUND
    QSoundEffect effect;
#endif
    QWidget window;
    window.resize(260, 372);
    if (qEnvironmentVariableIsSet("TAMBERLYN_EXIT_AFTER_FIRST_PAINT"))
        new tamberlyn::AfterFirstPaint(&window, tamberlyn::ReportFirstPaintAndQuit);
    window.show();
    return QApplication::exec();
}
