// The safe save on POSIX systems: the stages that profile/ProfileSave.cpp runs in order, each a
// function of State below: follow the links, check the place, take the locks, read, finish a
// journal; then replace the file by a copy, or rewrite it in place under a journal.
#include "profile/ProfileSave.h"

#include "profile/Journal.h"
#include "profile/PosixSaveSystem.h"
#include "profile/SaveState.h"
#include "profile/modIni.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace tamberlyn {

ssize_t SaveSystem::Write(int fd, const char *data, size_t size, off_t offset)
{
    return ::pwrite(fd, data, size, offset);
}

int SaveSystem::Allocate(int fd, off_t size)
{
#ifdef Q_OS_LINUX
    return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size);
#else
    Q_UNUSED(fd);
    Q_UNUSED(size);
    errno = EOPNOTSUPP;
    return -1;
#endif
}

int SaveSystem::Truncate(int fd, off_t size)
{
    return ::ftruncate(fd, size);
}

int SaveSystem::DataSync(int fd)
{
    return ::fdatasync(fd);
}

int SaveSystem::FolderSync(int fd)
{
    return ::fsync(fd);
}

int SaveSystem::ChangeMode(int fd, mode_t mode)
{
    return ::fchmod(fd, mode);
}

int SaveSystem::ChangeOwner(int fd, uid_t owner, gid_t group)
{
    return ::fchown(fd, owner, group);
}

int SaveSystem::Rename(const char *from, const char *to)
{
    return ::rename(from, to);
}

int SaveSystem::Lock(int fd)
{
    return ::flock(fd, LOCK_EX | LOCK_NB);
}

SaveSystem &RealSaveSystem()
{
    static SaveSystem system;
    return system;
}

namespace {

// The longest chain of symbolic links followed, as the system's own limit.
constexpr int kLinkHops = 40;
// A lock interrupted by signals this many times in a row is given up, with that reason.
constexpr int kInterruptions = 1000;

QString Native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString NativeName(const QByteArray &path)
{
    return Native(QFile::decodeName(path));
}

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { Reset(); }
    Fd(Fd &&other) noexcept : fd_(other.Release()) {}
    Fd &operator=(Fd &&other) noexcept
    {
        Reset(other.Release());
        return *this;
    }
    void Reset(int fd = -1)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }
    int get() const { return fd_; }
    int Release() { return std::exchange(fd_, -1); }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_;
};

template <class Call>
int Retrying(Call call)
{
    int r;
    do
        r = call();
    while (r < 0 && errno == EINTR);
    return r;
}

enum class Access { Allowed, ReadOnly, Denied, ReadOnlySystem };

// A file or folder whose write bits are off is read-only for everybody, root included.
Access WriteAccess(const QByteArray &path, const struct stat &st, int what)
{
    if (!(st.st_mode & S_IWUSR))
        return Access::ReadOnly;
    if (::faccessat(AT_FDCWD, path.constData(), what, AT_EACCESS) == 0)
        return Access::Allowed;
    return errno == EROFS ? Access::ReadOnlySystem : Access::Denied;
}

bool SameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// What a side file is when it is no file, for a message that names it.
QString WhatItIs(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a pipe");
    if (S_ISLNK(mode))
        return QStringLiteral("a symbolic link");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("a device");
}

QString InTheWay(const QByteArray &side, mode_t mode, const QString &target, const char *role)
{
    return QStringLiteral("%1 is in the way of saving %2: it is %3, not %4 of this program. Remove it and save again.")
        .arg(NativeName(side), target, WhatItIs(mode), QLatin1String(role));
}

bool WriteAll(SaveSystem &system, int fd, QByteArrayView bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = system.Write(fd, bytes.data() + done, size_t(bytes.size() - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        done += n;
    }
    return true;
}

// The new bytes in place of the old, cut to their size and on the disk.
bool StoreInPlace(SaveSystem &system, int fd, const QByteArray &bytes)
{
    return WriteAll(system, fd, bytes) && Retrying([&] { return system.Truncate(fd, off_t(bytes.size())); }) == 0 &&
           Retrying([&] { return system.DataSync(fd); }) == 0;
}

// All that fd holds, read from its start; nothing when a read fails (errno says why).
std::optional<QByteArray> ReadWhole(int fd, qint64 size)
{
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + done, size_t(bytes.size() - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        done += n;
    }
    bytes.truncate(done);
    return bytes;
}

// ---- The journal folder --------------------------------------------------------------------

QByteArray JournalName(quint64 device, quint64 inode)
{
    return QByteArray::number(device) + '-' + QByteArray::number(inode) + ".journal";
}

QByteArray KeptPrefix(quint64 device, quint64 inode)
{
    return QByteArray::number(device) + '-' + QByteArray::number(inode) + ".kept";
}

// The journal folder, opened without following a link, when it is this user's alone: a folder
// of theirs that nobody else may write into (one that others may read is closed to them). With
// make, it is made 0700 where it is missing. Otherwise nothing, and *problem says why, unless the
// folder is merely missing.
Fd OpenJournalFolder(bool make, QString *problem)
{
    const QString path = JournalFolderPath();
    const QByteArray native = QFile::encodeName(path);
    if (make) {
        if (const QString why = MakeFolders(QFileInfo(path).absolutePath()); !why.isEmpty()) {
            *problem = QStringLiteral("the journal folder %1 cannot be made: %2").arg(Native(path), why);
            return Fd();
        }
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
            *problem = QStringLiteral("the journal folder %1 cannot be made: %2").arg(Native(path), Reason(errno));
            return Fd();
        }
    }
    Fd folder(::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!folder || ::fstat(folder.get(), &st) != 0) {
        if (errno == ELOOP || errno == ENOTDIR)
            *problem = QStringLiteral("the journal folder %1 is a link or no folder").arg(Native(path));
        else if (errno != ENOENT || make)
            *problem = QStringLiteral("the journal folder %1 cannot be opened: %2").arg(Native(path), Reason(errno));
        return Fd();
    }
    if (st.st_uid != ::geteuid()) {
        *problem = QStringLiteral("the journal folder %1 belongs to another user").arg(Native(path));
        return Fd();
    }
    if (st.st_mode & (S_IWGRP | S_IWOTH)) {
        *problem = QStringLiteral("other users may write into the journal folder %1").arg(Native(path));
        return Fd();
    }
    if ((st.st_mode & 077) != 0)
        ::fchmod(folder.get(), 0700);
    return folder;
}

// What stands at a journal's name: nothing, this user's journal (a regular file of theirs with
// no other name), or something else, which is never opened: a pipe would block the open.
enum class Entry { None, Journal, Other };

Entry EntryAt(int folder, const QByteArray &name, QString *what)
{
    struct stat st {};
    if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return Entry::None;
    if (!S_ISREG(st.st_mode))
        *what = WhatItIs(st.st_mode);
    else if (st.st_uid != ::geteuid())
        *what = QStringLiteral("a file of another user");
    else if (st.st_nlink != 1)
        *what = QStringLiteral("a file with another name too");
    else
        return Entry::Journal;
    return Entry::Other;
}

// The journal at name, read whole, when it is still this user's journal once open.
std::optional<QByteArray> ReadJournal(int folder, const QByteArray &name)
{
    Fd journal(::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (!journal || ::fstat(journal.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        st.st_nlink != 1 || st.st_size > 2 * kLargestProfileFile + 65536)
        return std::nullopt;
    return ReadWhole(journal.get(), st.st_size);
}

// Moves the journal at name aside, under a name that no later rewrite takes: kept, not applied.
QByteArray SetJournalAside(int folder, const QByteArray &name, quint64 device, quint64 inode)
{
    const QByteArray prefix = KeptPrefix(device, inode);
    for (int n = 1; n < 1000; ++n) {
        const QByteArray kept = n == 1 ? prefix : prefix + QByteArray::number(n);
        if (::linkat(folder, name.constData(), folder, kept.constData(), 0) == 0) {
            ::unlinkat(folder, name.constData(), 0);
            ::fsync(folder);
            return kept;
        }
        if (errno != EEXIST)
            break;
    }
    return name;
}

// Removes a journal whose rewrite is done. Where its name cannot be removed (an I/O error), it
// is emptied first: an empty journal is never applied, so it cannot put these bytes over a
// later version of the file.
bool RemoveJournal(int folder, const QByteArray &name, int journal = -1)
{
    if (journal >= 0)
        Retrying([&] { return ::ftruncate(journal, 0); });
    if (::unlinkat(folder, name.constData(), 0) == 0 || errno == ENOENT)
        return true;
    const int e = errno;
    if (journal < 0) {
        Fd opened(::openat(folder, name.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (opened && Retrying([&] { return ::ftruncate(opened.get(), 0); }) == 0 && ::fdatasync(opened.get()) == 0)
            return true;
    } else if (::fdatasync(journal) == 0) {
        return true;
    }
    errno = e;
    return false;
}

} // namespace

QString Reason(int error)
{
    switch (error) {
    case ENOSPC: return QStringLiteral("the disk is full");
    case EDQUOT: return QStringLiteral("the disk quota is used up");
    case EIO: return QStringLiteral("the disk reported an input/output error");
    case EROFS: return QStringLiteral("the file system is read-only");
    case EACCES:
    case EPERM: return QStringLiteral("permission denied");
    default: return QString::fromLocal8Bit(std::strerror(error));
    }
}

Locked Lock(SaveSystem &system, int fd, const QDeadlineTimer &deadline, int *error)
{
    for (int interrupted = 0;;) {
        if (system.Lock(fd) == 0)
            return Locked::Yes;
        if (errno == EINTR && ++interrupted < kInterruptions)
            continue;
        if (errno != EWOULDBLOCK) {
            *error = errno;
            return Locked::NoLocks;
        }
        interrupted = 0;
        if (deadline.hasExpired())
            return Locked::Busy;
        QThread::msleep(5);
    }
}

QString MakeFolders(const QString &path)
{
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    struct stat st {};
    if (::stat(QFile::encodeName(clean).constData(), &st) == 0)
        return S_ISDIR(st.st_mode) ? QString() : QStringLiteral("%1 is a file, not a folder").arg(Native(clean));
    const QString parent = QFileInfo(clean).absolutePath();
    if (parent != clean)
        if (const QString why = MakeFolders(parent); !why.isEmpty())
            return why;
    if (::mkdir(QFile::encodeName(clean).constData(), 0777) != 0 && errno != EEXIST)
        return Reason(errno);
    return {};
}

bool JournalWaiting(quint64 device, quint64 inode)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(JournalFolderPath() + u'/' + QFile::decodeName(JournalName(device, inode)))
                       .constData(),
                   &st) == 0;
}

QString JournalNotice(quint64 device, quint64 inode)
{
    const QString path = JournalFolderPath();
    const QByteArray name = JournalName(device, inode);
    QString problem, what;
    const Fd folder = OpenJournalFolder(false, &problem);
    if (!folder)
        return problem.isEmpty() || !JournalWaiting(device, inode)
                   ? QString()
                   : QStringLiteral("The journal %1 of a save cut short was not used: %2.")
                         .arg(Native(path + u'/' + QFile::decodeName(name)), problem);
    if (EntryAt(folder.get(), name, &what) == Entry::Other)
        return QStringLiteral("%1 stands where a journal of this file would, but it is %2, not a journal of this "
                              "program, and was not used. Remove it.")
            .arg(Native(path + u'/' + QFile::decodeName(name)), what);
    const QString prefix = QFile::decodeName(KeptPrefix(device, inode));
    const QStringList kept = QDir(path).entryList({prefix + u'*'}, QDir::Files | QDir::Hidden | QDir::System);
    if (kept.isEmpty())
        return {};
    return QStringLiteral("A save of this file was cut short, and the file was changed by something else since; "
                          "that save was not finished over the change. What it held is kept in %1.")
        .arg(Native(path + u'/' + kept.first()));
}

namespace {

struct State final : SaveState {
    using SaveState::SaveState;
    ~State() override
    {
        // Removed while it is still locked: a save waiting on it finds it gone and makes a new one.
        if (lock)
            ::unlink(nativeLock.constData());
    }

    QByteArray nativeTarget; // the file, links followed
    QString folder;
    QByteArray nativeFolder;
    Access folderAccess = Access::Denied;
    bool folderWritable = false;
    struct stat st {}; // of the file, when there is one
    Fd file;           // open and locked while there is a file
    QByteArray nativeLock;
    Fd lock; // the lock file beside the file, locked while it is open

    QString JournalPath() const override
    {
        return JournalFolderPath() + u'/' + QFile::decodeName(JournalName(quint64(st.st_dev), quint64(st.st_ino)));
    }

    // ---- Open's stages ------------------------------------------------------------------------

    // Follows the links by hand: a loop is reported, and a link to a file that does not exist
    // yet makes that file, not a regular file in place of the link.
    bool FollowLinks()
    {
        QString at = path;
        exists = false;
        for (int hop = 0;; ++hop) {
            struct stat ls {};
            if (::lstat(QFile::encodeName(at).constData(), &ls) != 0) {
                if (errno == ELOOP)
                    return Fail(QStringLiteral("The symbolic links of %1 lead in a circle.").arg(Native(path)));
                if (errno != ENOENT)
                    return Fail(QStringLiteral("Cannot reach %1: %2.").arg(Native(at), Reason(errno)));
                break;
            }
            if (!S_ISLNK(ls.st_mode)) {
                exists = true;
                break;
            }
            if (hop == kLinkHops)
                return Fail(QStringLiteral("The symbolic links of %1 lead in a circle.").arg(Native(path)));
            const QString next = QFileInfo(at).symLinkTarget();
            if (next.isEmpty())
                return Fail(QStringLiteral("Cannot read the symbolic link %1.").arg(Native(at)));
            at = next;
        }
        target = QFileInfo(at).absoluteFilePath();
        nativeTarget = QFile::encodeName(target);
        folder = QFileInfo(target).absolutePath();
        nativeFolder = QFile::encodeName(folder);
        return true;
    }

    // The folder is there; where the file may be written and a new one made.
    bool CheckFolder()
    {
        struct stat fs {};
        if (::stat(nativeFolder.constData(), &fs) != 0 || !S_ISDIR(fs.st_mode))
            return Fail(QStringLiteral("The folder %1 does not exist.").arg(Native(folder)));
        folderAccess = WriteAccess(nativeFolder, fs, W_OK | X_OK);
        folderWritable = folderAccess == Access::Allowed;
        return true;
    }

    // The file as it is: a regular file (a device or a pipe would never end reading, and must not
    // be replaced by a file), and, for a save, one this user may change.
    bool CheckFile(bool forSave)
    {
        if (::stat(nativeTarget.constData(), &st) != 0)
            return Fail(QStringLiteral("Cannot reach %1: %2.").arg(Native(target), Reason(errno)));
        if (S_ISDIR(st.st_mode))
            return Fail(QStringLiteral("%1 is a folder.").arg(Native(target)));
        if (!S_ISREG(st.st_mode))
            return Fail(QStringLiteral("%1 is not a file.").arg(Native(target)));
        if (!forSave)
            return true;
        switch (WriteAccess(nativeTarget, st, W_OK)) {
        case Access::Allowed: return true;
        case Access::ReadOnly: return Fail(QStringLiteral("%1 is read-only.").arg(Native(target)));
        case Access::Denied: return Fail(QStringLiteral("You have no permission to change %1.").arg(Native(target)));
        case Access::ReadOnlySystem:
            return Fail(QStringLiteral("%1 is on a read-only file system.").arg(Native(target)));
        }
        return true;
    }

    bool CheckPlace(bool forSave)
    {
        if (!CheckFolder())
            return false;
        if (exists)
            return CheckFile(forSave);
        if (folderWritable || !forSave)
            return true;
        const QString why = folderAccess == Access::ReadOnly ? QStringLiteral("the folder is read-only")
                            : folderAccess == Access::Denied
                                ? QStringLiteral("you have no permission to add files to it")
                                : QStringLiteral("it is on a read-only file system");
        return Fail(QStringLiteral("No new file can be made in the folder %1: %2.").arg(Native(folder), why));
    }

    bool LockFailed(Locked locked, int error)
    {
        if (locked == Locked::Busy)
            return Fail(QStringLiteral("%1 is being saved by another program; try again.").arg(Native(target)));
        if (error == EINTR)
            return Fail(QStringLiteral("%1 was not saved: its lock could not be taken (%2).")
                            .arg(Native(target), Reason(error)));
        return Fail(QStringLiteral("%1 cannot be saved safely: its file system does not lock files (%2), so another "
                                   "copy of the program could save it at the same time and lose a change.")
                        .arg(Native(target), Reason(error)));
    }

    // The lock file beside the file serialises every save of it, a new file's included. Its lock
    // (flock) goes with the process that holds it, however that ends: a lock file that is there
    // but not locked is free, whatever it says and however old it is. Never opened unless it is
    // a file: a pipe would block the open for good.
    bool TakeLockFile(const QDeadlineTimer &deadline)
    {
        nativeLock = nativeTarget + ".lock";
        for (;;) {
            struct stat ls {};
            if (::lstat(nativeLock.constData(), &ls) == 0 && !S_ISREG(ls.st_mode))
                return Fail(InTheWay(nativeLock, ls.st_mode, Native(target), "a lock file"));
            Fd made(::open(nativeLock.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644));
            struct stat opened {};
            if (!made || ::fstat(made.get(), &opened) != 0) {
                if ((errno == ENOENT || errno == ELOOP) && !deadline.hasExpired())
                    continue; // removed or replaced between the two: look again
                return Fail(QStringLiteral("Cannot make the lock file %1.lock in its folder: %2.")
                                .arg(Native(target), Reason(errno)));
            }
            if (!S_ISREG(opened.st_mode))
                return Fail(InTheWay(nativeLock, opened.st_mode, Native(target), "a lock file"));
            int error = 0;
            if (const Locked locked = Lock(system, made.get(), deadline, &error); locked != Locked::Yes)
                return LockFailed(locked, error);
            // The owner before may have removed it on its way out: lock the one that is there.
            struct stat now {};
            if (::stat(nativeLock.constData(), &now) == 0 && SameFile(now, opened)) {
                lock.Reset(made.Release());
                return true;
            }
        }
    }

    // The file itself is locked too: a folder that takes no lock file is served by this lock
    // alone, which the saves that rewrite the file in place then share.
    bool LockTheFile(const QDeadlineTimer &deadline)
    {
        while (exists) {
            file.Reset(::open(nativeTarget.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
            if (!file) {
                if (errno != ENOENT)
                    return Fail(QStringLiteral("Cannot read %1: %2.").arg(Native(target), Reason(errno)));
                exists = false; // removed meanwhile: a new file then
                break;
            }
            int error = 0;
            if (const Locked locked = Lock(system, file.get(), deadline, &error); locked != Locked::Yes)
                return LockFailed(locked, error);
            struct stat now {
            }, opened{};
            if (::fstat(file.get(), &opened) == 0 && ::stat(nativeTarget.constData(), &now) == 0 &&
                SameFile(now, opened)) {
                st = opened;
                break;
            }
            // Replaced while this one waited: lock the file that is there now.
        }
        if (exists && !S_ISREG(st.st_mode))
            return Fail(QStringLiteral("%1 is not a file.").arg(Native(target)));
        return true;
    }

    bool TakeLocks(bool forSave)
    {
        const QDeadlineTimer deadline(kLockWaitMs);
        if (folderWritable) {
            if (!TakeLockFile(deadline))
                return false;
            // Made by another save while this one waited.
            if (struct stat made{}; !exists && ::lstat(nativeTarget.constData(), &made) == 0) {
                exists = true;
                if (!CheckFile(forSave))
                    return false;
            }
        }
        return LockTheFile(deadline);
    }

    // A file beyond the read limit is refused by every read, so a save would replace what
    // nobody saw; read whole, a sparse one would fill the disk.
    bool ReadCurrent()
    {
        current.reset();
        if (!exists)
            return true;
        if (st.st_size > kLargestProfileFile)
            return Fail(QStringLiteral("%1 was left as it is: it is larger than %2 MiB, the most a data file may hold.")
                            .arg(Native(target))
                            .arg(kLargestProfileFile / (1024 * 1024)));
        current = ReadWhole(file.get(), st.st_size);
        if (!current)
            return Fail(QStringLiteral("Cannot read %1: %2.").arg(Native(target), Reason(errno)));
        return true;
    }

    // A rewrite in place that was cut short is finished from its journal where the file is in a
    // state that rewrite could have left, and its journal set aside otherwise; a journal cut
    // short itself is dropped, as the file was not touched yet. Runs under the locks, so the
    // journal of a save still at work is never taken for one cut short.
    RewriteCheck FinishJournal() override
    {
        using Outcome = RewriteCheck::Outcome;
        if (!exists || !JournalWaiting(quint64(st.st_dev), quint64(st.st_ino)))
            return {};
        QString problem, what;
        const Fd journals = OpenJournalFolder(false, &problem);
        const QByteArray name = JournalName(quint64(st.st_dev), quint64(st.st_ino));
        if (!journals || EntryAt(journals.get(), name, &what) != Entry::Journal)
            return {Outcome::Ignored, {}};
        const QString journalPath = Native(JournalPath());
        const auto failed = [&](int e) {
            return RewriteCheck{Outcome::Failed,
                                QStringLiteral("may be damaged: a save of it was cut short, and finishing it failed "
                                               "(%1). What that save held is kept in %2")
                                    .arg(Reason(e), journalPath)};
        };
        const std::optional<QByteArray> whole = ReadJournal(journals.get(), name);
        if (!whole)
            return failed(errno);
        JournalRecord record;
        switch (ParseJournal(*whole, &record)) {
        case JournalRead::CutShort:
            if (!RemoveJournal(journals.get(), name))
                return failed(errno);
            return {};
        case JournalRead::Foreign: // an older layout, which kept no old bytes to judge the file by
            SetJournalAside(journals.get(), name, st.st_dev, st.st_ino);
            return {Outcome::SetAside, {}};
        case JournalRead::Whole: break;
        }
        if (!RewriteCouldHaveLeft(record, *current)) {
            SetJournalAside(journals.get(), name, st.st_dev, st.st_ino);
            return {Outcome::SetAside, {}};
        }
        Fd rw(::open(nativeTarget.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        struct stat now {};
        if (!rw || ::fstat(rw.get(), &now) != 0 || !SameFile(now, st) ||
            !StoreInPlace(system, rw.get(), record.after) || ::fstat(rw.get(), &st) != 0)
            return failed(rw && !SameFile(now, st) ? ESTALE : errno);
        current = record.after;
        if (!RemoveJournal(journals.get(), name))
            return failed(errno);
        return {Outcome::Finished, {}};
    }

    bool LockAndRead(bool forSave) override
    {
        return FollowLinks() && CheckPlace(forSave) && TakeLocks(forSave) && ReadCurrent();
    }

    // ---- Commit's stages ----------------------------------------------------------------------

    enum class Done { Saved, Failed, InPlace };

    // A copy left by a save that was killed before its last step has this fixed name, so there
    // is never more than one, and the next save removes it.
    QByteArray CopyName() const { return nativeTarget + ".saving"; }

    bool RemoveLeftCopy()
    {
        struct stat cs {};
        if (::lstat(CopyName().constData(), &cs) != 0)
            return true;
        // Anything else of that name is not this program's to remove.
        if (!S_ISREG(cs.st_mode))
            return Fail(InTheWay(CopyName(), cs.st_mode, Native(target), "a copy left by a save"));
        ::unlink(CopyName().constData());
        return true;
    }

    // The new copy: first without a name, so that a kill while writing leaves nothing behind;
    // where that cannot be named later (no /proc, as in a chroot), a named one.
    Fd MakeCopy(bool named) const
    {
        const mode_t firstMode = current ? 0600 : 0666; // not readable by others before its mode is set
#ifdef O_TMPFILE
        if (!named)
            return Fd(::open(nativeFolder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, firstMode));
#endif
        return Fd(::open(CopyName().constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, firstMode));
    }

    // The old owner, group and permissions on the copy; InPlace where the owner cannot be kept:
    // a copy would belong to this user, and rewriting the file keeps who may write it.
    Done KeepOwnerAndMode(int copy, QString *step)
    {
        struct stat mine {};
        *step = QStringLiteral("writing the new copy");
        if (::fstat(copy, &mine) != 0)
            return Done::Failed;
        if ((mine.st_uid != st.st_uid || mine.st_gid != st.st_gid) &&
            Retrying([&] { return system.ChangeOwner(copy, st.st_uid, st.st_gid); }) != 0) {
            *step = QStringLiteral("giving the new copy the old owner and group");
            return errno == EPERM ? Done::InPlace : Done::Failed;
        }
        *step = QStringLiteral("giving the new copy the old permissions");
        return Retrying([&] { return system.ChangeMode(copy, st.st_mode & 07777); }) == 0 ? Done::Saved : Done::Failed;
    }

    // The copy under its fixed name, in the file's place, and the folder on the disk.
    Done PutCopyInPlace(int copy, bool *named, QString *step)
    {
        *step = QStringLiteral("storing the new copy on the disk");
        if (Retrying([&] { return system.DataSync(copy); }) != 0)
            return Done::Failed;
#ifdef O_TMPFILE
        if (!*named) {
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(copy);
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, CopyName().constData(), AT_SYMLINK_FOLLOW) != 0)
                return Done::InPlace; // try again with a named copy
            *named = true;
        }
#endif
        *step = QStringLiteral("putting the new copy in the old one's place");
        if (Retrying([&] { return system.Rename(CopyName().constData(), nativeTarget.constData()); }) != 0)
            return Done::Failed;
        *named = false;
        return Done::Saved;
    }

    bool SyncFolder()
    {
        // The rename lasts through a power cut only once the folder is on the disk too.
        Fd dir(::open(nativeFolder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!dir || Retrying([&] { return system.FolderSync(dir.get()); }) != 0)
            return Fail(QStringLiteral("%1 was replaced, but its folder %2 could not be stored on the disk (%3): "
                                       "the change may be lost if the system stops now.")
                            .arg(Native(target), Native(folder), Reason(errno)));
        return true;
    }

    // One attempt at replacing the file by a new copy; InPlace where the folder takes no copy or
    // the copy cannot keep the owner, or (unnamed) where it cannot be named.
    Done TryCopy(const QByteArray &bytes, bool named)
    {
        Fd copy = MakeCopy(named);
        QString step = QStringLiteral("making the new copy in its folder");
        const auto failed = [&]() {
            const int e = errno;
            copy.Reset();
            if (named)
                ::unlink(CopyName().constData());
            Fail(QStringLiteral("%1 was not saved: %2 (%3). The old file is unchanged.")
                     .arg(Native(target), Reason(e), step));
            return Done::Failed;
        };
        if (!copy) {
            if (errno != EACCES && errno != EPERM)
                return failed();
            if (current)
                return Done::InPlace;
            Fail(QStringLiteral("No new file can be made in the folder %1: permission denied.").arg(Native(folder)));
            return Done::Failed;
        }
        step = QStringLiteral("writing the new copy");
        if (!WriteAll(system, copy.get(), bytes))
            return failed();
        if (current) {
            const Done kept = KeepOwnerAndMode(copy.get(), &step);
            if (kept == Done::Failed)
                return failed();
            if (kept == Done::InPlace) {
                copy.Reset();
                if (named)
                    ::unlink(CopyName().constData());
                return Done::InPlace;
            }
        }
        const Done put = PutCopyInPlace(copy.get(), &named, &step);
        if (put == Done::Failed)
            return failed();
        if (put == Done::InPlace)
            return TryCopy(bytes, true);
        return SyncFolder() ? Done::Saved : Done::Failed;
    }

    Done ReplaceByCopy(const QByteArray &bytes)
    {
        if (!folderWritable)
            return Done::InPlace;
        if (!RemoveLeftCopy())
            return Done::Failed;
#ifdef O_TMPFILE
        return TryCopy(bytes, false);
#else
        return TryCopy(bytes, true);
#endif
    }

    // The journal of a rewrite in place: the old and the new bytes, on the disk with its name
    // before a byte of the file changes. Left open in *journal for its removal.
    bool WriteJournal(const struct stat &now, const QByteArray &bytes, Fd *journals, Fd *journal, QByteArray *name)
    {
        const auto fail = [&](const QString &why) {
            return Fail(QStringLiteral("%1 was not saved: %2 (keeping its new contents in a journal while it is "
                                       "rewritten in place). The old file is unchanged.")
                            .arg(Native(target), why));
        };
        QString problem, what;
        *journals = OpenJournalFolder(true, &problem);
        if (!*journals)
            return fail(problem);
        *name = JournalName(quint64(now.st_dev), quint64(now.st_ino));
        const QString path = Native(JournalFolderPath() + u'/' + QFile::decodeName(*name));
        // Open made sure there is no journal of this file waiting; anything there is not ours.
        if (EntryAt(journals->get(), *name, &what) == Entry::Other)
            return fail(QStringLiteral("%1 stands in the journal's place and is %2; remove it").arg(path, what));
        journal->Reset(::openat(journals->get(), name->constData(),
                                O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
        if (!*journal)
            return fail(Reason(errno));
        if (!WriteAll(system, journal->get(), JournalBytes({nativeTarget, *current, bytes})) ||
            Retrying([&] { return system.DataSync(journal->get()); }) != 0 ||
            Retrying([&] { return system.FolderSync(journals->get()); }) != 0) {
            const int e = errno;
            ::unlinkat(journals->get(), name->constData(), 0);
            return fail(Reason(e));
        }
        return true;
    }

    // In place: the same file, its owner, group, permissions and links unchanged, the new bytes
    // first in the journal. Room is taken first, so a full disk fails before a byte changes.
    bool RewriteInPlace(const QByteArray &bytes)
    {
        const QString name = Native(target);
        Fd rw(::open(nativeTarget.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        struct stat now {};
        if (!rw || ::fstat(rw.get(), &now) != 0 || !SameFile(now, st))
            return Fail(QStringLiteral("%1 was not saved: %2 (opening it to rewrite it). The old file is unchanged.")
                            .arg(name, Reason(rw ? ESTALE : errno)));
        Fd journals, journal;
        QByteArray journalName;
        if (!WriteJournal(now, bytes, &journals, &journal, &journalName))
            return false;
        const auto dropJournal = [&] { RemoveJournal(journals.get(), journalName, journal.get()); };
        if (bytes.size() > now.st_size &&
            Retrying([&] { return system.Allocate(rw.get(), off_t(bytes.size())); }) != 0 && errno != EOPNOTSUPP &&
            errno != ENOSYS) {
            const int e = errno;
            dropJournal();
            return Fail(QStringLiteral("%1 was not saved: %2. The old file is unchanged.").arg(name, Reason(e)));
        }
        if (!StoreInPlace(system, rw.get(), bytes)) {
            const int e = errno;
            const bool restored = StoreInPlace(system, rw.get(), *current);
            // Not restored, the journal stays, and the next read or save puts the new bytes in.
            if (restored)
                dropJournal();
            const QString journalPath = Native(JournalFolderPath() + u'/' + QFile::decodeName(journalName));
            return Fail(QStringLiteral("%1 was not saved: %2 (rewriting it in place). %3")
                            .arg(name, Reason(e),
                                 restored ? QStringLiteral("The old contents were written back.")
                                          : QStringLiteral("The file may be damaged until its next read, which "
                                                           "finishes the save from %1.")
                                                .arg(journalPath)));
        }
        dropJournal();
        return true;
    }

    bool Save(const QByteArray &bytes) override
    {
        const Done done = ReplaceByCopy(bytes);
        return done == Done::Saved || (done == Done::InPlace && RewriteInPlace(bytes));
    }
};

} // namespace

std::unique_ptr<SaveState> MakeSaveState(QString path, SaveSystem &system)
{
    return std::make_unique<State>(std::move(path), system);
}

} // namespace tamberlyn
