#pragma once

#include "core/SoundService.h"

#include <QString>

#include <memory>

namespace tamberlyn {

// Plays wave files through Qt Multimedia. A file is looked for in the working directory and
// then in the program's folder: the program used to start in its own folder, while a desktop
// launcher starts it in the home folder. A missing or unplayable file, or a machine without
// an audio device, stays silent.
//
// Setting up Qt Multimedia's audio output takes longer than opening a window, so nothing of it
// is loaded before Start(): the program starts the service once the main menu has painted. The
// output lives in the module modules/tamberlyn-sound in the program's folder; without it the
// program is silent. A sound asked for before Start() waits and starts with the output; a later request
// replaces it, as a new sound cuts off the one playing.
class QtSoundService : public SoundService {
public:
    QtSoundService();
    ~QtSoundService() override;
    void Play(const QString &fileName) override;
    void SetVolume(double level) override;
    // Loads the audio output and plays the sound that waits, if any.
    void Start();
    // The same with an output of the caller's (tests).
    void Start(std::unique_ptr<SoundService> output);
    // False before Start(), or when the module could not be loaded: the program is silent.
    bool HasOutput() const { return output_ != nullptr; }

    // Where fileName is played from, or empty when it is in neither folder.
    static QString Locate(const QString &fileName);

private:
    bool started_ = false;
    QString waiting_;
    double volume_ = 1;
    std::unique_ptr<SoundService> output_;
};

} // namespace tamberlyn
