#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>

namespace tamberlyn {

// The system calls of a save, behind a seam that tests replace: profile/PosixSaveSystem.h and
// profile/WinSaveSystem.h, one for each platform.
class SaveSystem;
SaveSystem &RealSaveSystem();
// One save's state, the platform's (profile/SaveState.h).
struct SaveState;

// How long a save waits for another one of the same file before it gives up; the roll log's
// appends wait as long for its lock.
constexpr int kLockWaitMs = 10000;

// A rewrite in place keeps a journal in the user's own folder (see profile/Journal.h), under a
// name made of the file's device and inode (on Windows its volume and file index). Whether
// something stands at that name for the file, which a read then hands to
// FinishInterruptedRewrite before it reads the file.
bool JournalWaiting(quint64 device, quint64 inode);

// What a read did about a rewrite in place of the file that was cut short.
struct RewriteCheck {
    enum class Outcome {
        None,     // there was none, or its journal was cut short itself (the file was not touched)
        Finished, // the rewrite is finished: the file holds what that save stored
        SetAside, // the file changed since, so the journal was kept aside, not applied
        Ignored,  // what stands at the journal's name is not this program's journal
        Failed,   // it could not be finished: the file may be damaged
    };
    Outcome outcome = Outcome::None;
    // For Failed, why the file may be damaged and where its journal is, to follow the file's name
    // ("may be damaged: a save of it was cut short, ...").
    QString message;
};
// Under the saves' lock, finishes a rewrite in place of the file at path that was cut short, or
// sets its journal aside where the file is in no state that rewrite could have left.
RewriteCheck FinishInterruptedRewrite(const QString &path);

// What the user should know of the journals of a file that reads well: a journal set aside (the
// file changed after a save of it was cut short), or something at a journal's name that is not
// this program's (a pipe, a link, another user's, in a folder others may write into), which is
// ignored. A sentence naming where it is; empty when there is nothing to tell.
QString JournalNotice(quint64 device, quint64 inode);

// Makes the folder at path and those above it; empty when it is there afterwards, else why not
// ("permission denied"), as the system said it.
QString MakeFolders(const QString &path);

// One save of one file: Open() reads the file as it is now, Commit() replaces its bytes. From
// Open() until the object goes, other processes of this program saving the same file wait, so a
// read-modify-write between the two never loses another's update. The wait is for a lock that
// the system drops with its process (flock), so a live save is waited for however long it takes
// (up to ten seconds, then Open fails saying so) and a dead one never; side files that are no
// files (a folder or a pipe named like the lock file or the copy) are named, never waited on.
// Where the file system takes no locks, Open fails saying so rather than save unlocked. A file
// larger than kLargestProfileFile is refused unread.
//
// Symbolic links are followed, and what they lead to is judged as if it had been named. A file
// or folder without its write bits is read-only, even for a user whom the system would let
// through. The new bytes go into a new copy beside the file that replaces it in one step once it
// is on the disk, with the old owner, group and permissions; where that copy cannot be made or
// cannot keep the owner (a folder only the file may be written in, a file of another user) the
// file is rewritten in place instead, which keeps them by itself. Such a rewrite first stores
// the old and the new bytes in a journal in the user's own folder, synced, so that one cut short
// by a kill or a crash is finished by the next read or save of the file, where the file is still
// as that rewrite could have left it. Any failure leaves the old bytes whenever the new ones are
// not known to be on the disk, and ErrorString() says what was wrong, naming the file or the
// folder it concerns.
class ProfileSave {
public:
    explicit ProfileSave(QString path);
    ProfileSave(QString path, SaveSystem &system);
    ~ProfileSave();
    ProfileSave(const ProfileSave &) = delete;
    ProfileSave &operator=(const ProfileSave &) = delete;

    bool Open();
    // The bytes of the file at Open(); nothing when there was no file.
    const std::optional<QByteArray> &Current() const;
    // Stores bytes; bytes equal to the current ones leave the file untouched.
    bool Commit(const QByteArray &bytes);
    QString ErrorString() const;
    // Whether the last failure was Windows refusing this user a new file in the folder (and the
    // file itself, where there is one): where that folder is a protected place, the save belongs
    // in the user's store (VirtualStorePath). Never on other systems, whose refusals stand.
    bool Refused() const;

private:
    friend RewriteCheck FinishInterruptedRewrite(const QString &path);
    std::unique_ptr<SaveState> state_;
};

} // namespace tamberlyn
