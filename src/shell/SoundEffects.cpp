// The sound output through Qt Multimedia, in a module of its own (tamberlyn-sound) that the
// program loads once its main menu is on screen: Qt Multimedia and the libraries it brings are
// then no part of the start-up.
#include "core/SoundService.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

namespace {

class SoundEffects : public QObject, public tamberlyn::SoundService {
public:
    // path: a wave file's absolute path, or empty to only stop the sound that plays.
    void Play(const QString &path) override
    {
        if (playing_)
            playing_->stop(); // a new sound cuts off the one playing
        if (path.isEmpty())
            return;
        QSoundEffect *&effect = effects_[path];
        if (effect == nullptr) {
            effect = new QSoundEffect(this);
            effect->setSource(QUrl::fromLocalFile(path));
        }
        playing_ = effect;
        effect->setVolume(volume_);
        effect->play();
    }

    void SetVolume(double level) override { volume_ = level; }

private:
    QHash<QString, QSoundEffect *> effects_;
    QPointer<QSoundEffect> playing_;
    double volume_ = 1;
};

} // namespace

extern "C" Q_DECL_EXPORT tamberlyn::SoundService *tamberlyn_CreateSoundEffects()
{
    return new SoundEffects;
}
