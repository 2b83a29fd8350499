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
class QtSoundService : public QObject, public SoundService {
    Q_OBJECT
public:
    explicit QtSoundService(QObject *parent = nullptr);
    ~QtSoundService() override;
    void Play(const QString &fileName) override;

    // Where fileName is played from, or empty when it is in neither folder.
    static QString Locate(const QString &fileName);

private:
    QHash<QString, QSoundEffect *> effects_;
    QPointer<QSoundEffect> playing_;
};

} // namespace tamberlyn
