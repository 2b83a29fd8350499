#include "shell/ProgramState.h"

#include "core/mdlDeclars.h"
#include "profile/modIni.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace tamberlyn {

namespace {
// The data folder exists once something has been saved in it; the first save may be first.
void MakeDataFolder()
{
    QDir().mkpath(QFileInfo(MapProfilePath(stateFile::kFileName)).absolutePath());
}
} // namespace

QString StateSection(const QByteArray &kind)
{
    const qsizetype colons = kind.lastIndexOf("::");
    return QString::fromLatin1(colons < 0 ? kind : kind.mid(colons + 2));
}

void LoadSettings()
{
    using namespace stateFile;
    const IniReadSession session;
    const WindowState saved(kSettings);
    UserSettings &s = mdlDeclars::Settings;
    s = UserSettings();
    s.SoundsOn = saved.Number(kSounds).value_or(1) != 0;
    s.Volume = std::clamp(saved.Number(kVolume).value_or(s.Volume), 1, 100);
    s.StayOnTop = saved.Number(kStayOnTop).value_or(1) != 0;
    s.RememberPlaces = saved.Number(kRememberPlaces).value_or(1) != 0;
}

bool SaveSettings()
{
    using namespace stateFile;
    MakeDataFolder();
    IniBatch batch(kFileName);
    WindowState state(kSettings, batch);
    const UserSettings &s = mdlDeclars::Settings;
    state.SetFlag(kSounds, s.SoundsOn);
    state.Set(kVolume, s.Volume);
    state.SetFlag(kStayOnTop, s.StayOnTop);
    state.SetFlag(kRememberPlaces, s.RememberPlaces);
    return batch.Commit();
}

WindowState::WindowState(QString section) : section_(std::move(section)) {}

WindowState::WindowState(QString section, IniBatch &batch) : section_(std::move(section)), batch_(&batch)
{
    MakeDataFolder();
}

QString WindowState::Value(const QString &key) const
{
    return ReadIni(section_, key, stateFile::kFileName);
}

std::optional<qint32> WindowState::Number(const QString &key) const
{
    bool ok = false;
    const qint32 n = Value(key).trimmed().toInt(&ok);
    return ok ? std::optional<qint32>(n) : std::nullopt;
}

std::optional<QPoint> WindowState::Place() const
{
    const auto x = Number(stateFile::kX);
    const auto y = Number(stateFile::kY);
    if (!x || !y)
        return std::nullopt;
    // A place from an edited or damaged file stays far inside the range in which a window's
    // edges can still be worked out; such a place is off every screen, and so brought onto one.
    constexpr qint32 kFar = 1 << 20;
    return QPoint(std::clamp(*x, -kFar, kFar), std::clamp(*y, -kFar, kFar));
}

void WindowState::Set(const QString &key, const QString &value)
{
    if (batch_)
        batch_->Write(section_, key, value);
}

} // namespace tamberlyn
