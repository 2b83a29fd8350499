#include "shell/QtSoundService.h"

#include "core/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <utility>

namespace tamberlyn {

QtSoundService::QtSoundService() = default;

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
    if (!started_)
        waiting_ = fileName;
    else if (output_)
        output_->Play(Locate(fileName)); // a file that is not there still stops the sound playing
}

void QtSoundService::SetVolume(double level)
{
    volume_ = level;
    if (output_)
        output_->SetVolume(level);
}

void QtSoundService::Start()
{
    if (started_)
        return;
    // The module stays loaded to the end of the program.
    QLibrary module(QDir(ProgramFolder()).filePath(QStringLiteral("modules/tamberlyn-sound")));
    using Create = SoundService *(*)();
    const auto create = reinterpret_cast<Create>(module.resolve("tamberlyn_CreateSoundEffects"));
    Start(std::unique_ptr<SoundService>(create ? create() : nullptr));
}

void QtSoundService::Start(std::unique_ptr<SoundService> output)
{
    if (started_)
        return;
    started_ = true;
    output_ = std::move(output);
    if (output_)
        output_->SetVolume(volume_);
    if (!waiting_.isEmpty())
        Play(std::exchange(waiting_, QString()));
}

} // namespace tamberlyn
