// The reference of the start-up benchmark (bench/startup.sh): a bare Qt Widgets window of the
// main menu's size that ends right after its first paint, reporting as the program does with
// TAMBERLYN_EXIT_AFTER_FIRST_PAINT. Built a second time as bare_window_sound, which also creates
// a sound effect before it shows the window, to tell the sound back end's share apart.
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
    new tamberlyn::AfterFirstPaint(&window, tamberlyn::ReportFirstPaintAndQuit);
    window.show();
    return QApplication::exec();
}
