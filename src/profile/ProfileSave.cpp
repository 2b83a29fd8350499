// The safe save as every platform does it: the order of the stages and what a read of a file
// whose save was cut short says. The stages themselves are the platform's, in
// ProfileSavePosix.cpp and ProfileSaveWin.cpp.
#include "profile/ProfileSave.h"

#include "profile/SaveState.h"

#include <QDir>
#include <QStandardPaths>

#include <utility>

namespace tamberlyn {

QString JournalFolderPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/tamberlyn/journal");
}

// The journal's turn comes after LockAndRead, as it is dealt with under the lock. Only a Failed
// outcome stops the opening; a journal set aside or ignored does not.
bool SaveState::Open(bool forSave)
{
    if (!LockAndRead(forSave))
        return false;
    const RewriteCheck journal = FinishJournal();
    if (journal.outcome == RewriteCheck::Outcome::Failed)
        return Fail(QStringLiteral("%1 %2.").arg(QDir::toNativeSeparators(target), journal.message));
    return true;
}

bool SaveState::Commit(const QByteArray &bytes)
{
    // Where there was no file, current is empty, so even zero bytes go on to Save.
    if (current && *current == bytes)
        return true;
    if (!Save(bytes))
        return false;
    // Set only once Save has succeeded, so that repeating a failed Commit is not taken for
    // unchanged bytes.
    current = bytes;
    return true;
}

ProfileSave::ProfileSave(QString path) : ProfileSave(std::move(path), RealSaveSystem()) {}

ProfileSave::ProfileSave(QString path, SaveSystem &system) : state_(MakeSaveState(std::move(path), system)) {}

// Defined here, where SaveState is a complete type, which the unique_ptr needs to delete it.
ProfileSave::~ProfileSave() = default;

const std::optional<QByteArray> &ProfileSave::Current() const
{
    return state_->current;
}

QString ProfileSave::ErrorString() const
{
    return state_->error;
}

bool ProfileSave::Refused() const
{
    return state_->refused;
}

bool ProfileSave::Open()
{
    return state_->Open(true);
}

bool ProfileSave::Commit(const QByteArray &bytes)
{
    return state_->Commit(bytes);
}

// Takes the two steps of Open itself, since Open reduces the outcome to a bool. The lock is held
// until save goes at the return.
RewriteCheck FinishInterruptedRewrite(const QString &path)
{
    ProfileSave save(path);
    SaveState &s = *save.state_;
    if (!s.LockAndRead(false)) {
        // A journal is named by the file's device and inode, so without a file there is none to
        // point to.
        const QString kept =
            s.exists
                ? QStringLiteral(" What that save held is kept in %1.").arg(QDir::toNativeSeparators(s.JournalPath()))
                : QString();
        return {RewriteCheck::Outcome::Failed,
                QStringLiteral("may be damaged: a save of it was cut short, and finishing it failed: %1%2")
                    .arg(s.error, kept)};
    }
    return s.FinishJournal();
}

} // namespace tamberlyn
