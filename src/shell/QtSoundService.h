#pragma once

#include "shell/mdlDeclars.h"

#include <QHash>
#include <QObject>
#include <QPointer>

class QSoundEffect;

namespace tamberlyn {

// Plays wave files through Qt Multimedia. A file is looked for in the working directory and
// then in the program's folder: the program used to start in its own folder, while a desktop
// launcher starts it in the home folder. A missing or unplayable file, or a machine without
// an audio device, stays silent.
//
// Setting up Qt Multimedia's audio output takes longer than opening a window, so nothing of it
// is made before Start(): the program starts the service once the main menu has painted. A sound
// asked for before then waits and starts with the service; a later request replaces it, as a new
// sound cuts off the one playing.
class QtSoundService : public QObject, public SoundService {
    Q_OBJECT
public:
    explicit QtSoundService(QObject *parent = nullptr);
    ~QtSoundService() override;
    void Play(const QString &fileName) override;
    // Makes the audio output and plays the sound that waits, if any.
    void Start();

    // Where fileName is played from, or empty when it is in neither folder.
    static QString Locate(const QString &fileName);

private:
    void PlayNow(const QString &fileName);

    bool started_ = false;
    QString waiting_;
    QHash<QString, QSoundEffect *> effects_;
    QPointer<QSoundEffect> playing_;
};

} // namespace tamberlyn
