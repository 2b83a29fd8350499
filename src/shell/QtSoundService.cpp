#include "shell/QtSoundService.h"

#include <QDir>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

#include <utility>

namespace tamberlyn {

QtSoundService::QtSoundService(QObject *parent) : QObject(parent) {}

QtSoundService::~QtSoundService() = default;

QString QtSoundService::Locate(const QString &fileName)
{
    for (const QString &folder : {QDir::currentPath(), ProgramFolder()}) {
        const QFileInfo info(QDir(folder), fileName);
        if (info.isFile())
            return info.absoluteFilePath();
    }
    return {};
}

void QtSoundService::Play(const QString &fileName)
{
    if (started_)
        PlayNow(fileName);
    else
        waiting_ = fileName;
}

void QtSoundService::Start()
{
    if (started_)
        return;
    started_ = true;
    if (!waiting_.isEmpty())
        PlayNow(std::exchange(waiting_, QString()));
}

void QtSoundService::PlayNow(const QString &fileName)
{
    if (playing_)
        playing_->stop(); // a new sound cuts off the one playing
    const QString path = Locate(fileName);
    if (path.isEmpty())
        return;
    QSoundEffect *&effect = effects_[path];
    if (effect == nullptr) {
        effect = new QSoundEffect(this);
        effect->setSource(QUrl::fromLocalFile(path));
    }
    playing_ = effect;
    effect->play();
}

} // namespace tamberlyn
