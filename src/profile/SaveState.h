#pragma once

#include "profile/ProfileSave.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

namespace tamberlyn {

// One save of one file, as ProfileSave holds it. What every platform does alike (the order of
// Open's stages, Commit's shortcut, the read that finishes a rewrite cut short, the accessors)
// is built on this in ProfileSave.cpp; ProfileSavePosix.cpp and ProfileSaveWin.cpp derive from
// it, each doing the stages by its own system's means.
struct SaveState {
    SaveState(QString p, SaveSystem &s) : path(std::move(p)), system(s) {}
    virtual ~SaveState() = default;
    SaveState(const SaveState &) = delete;
    SaveState &operator=(const SaveState &) = delete;

    // Checks the place of the file, takes the locks and reads the file, for a save or for a read
    // only.
    virtual bool LockAndRead(bool forSave) = 0;
    // Under the locks: finishes a rewrite in place of the file that was cut short, or sets its
    // journal aside.
    virtual RewriteCheck FinishJournal() = 0;
    // Where the journal of the file read is, or would be.
    virtual QString JournalPath() const = 0;
    // Replaces the bytes of the file by bytes that differ from the current ones.
    virtual bool Save(const QByteArray &bytes) = 0;

    bool Open(bool forSave);
    bool Commit(const QByteArray &bytes);

    bool Fail(const QString &why)
    {
        error = why;
        return false;
    }

    QString path; // as given
    SaveSystem &system;
    std::optional<QByteArray> current;
    QString error;
    bool exists = false;
    QString target; // the file's absolute path (on POSIX systems, with its links followed)
    // Windows refused this user a new file in the folder (and the file): see ProfileSave::Refused.
    // Never set on other systems.
    bool refused = false;
};

// The platform's save of the file at path.
std::unique_ptr<SaveState> MakeSaveState(QString path, SaveSystem &system);

// Rewrites in place are journalled in the user's data folder (on Windows its local app data),
// under the file's device and inode (volume and file index).
QString JournalFolderPath();

} // namespace tamberlyn
