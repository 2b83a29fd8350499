// The safe save on Windows: the guarantees of the POSIX one (profile/ProfileSavePosix.cpp) by
// Windows' own means. The new bytes go into a copy beside the file, are flushed to the disk,
// given the old file's attributes and access list, and renamed over it in one step; where no
// copy can be made beside it, the file is rewritten in place. A lock
// file opened without sharing serialises the saves of one file; the system closes it when its
// process ends, however that ends, so a lock never outlives its save.
#include "profile/ProfileSave.h"

#include "profile/FileStamp.h"
#include "profile/Journal.h"
#include "profile/WinSaveSystem.h"
#include "profile/modIni.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <utility>

#include <windows.h>

namespace tamberlyn {

namespace {

// How long a save waits for another one of the same file before it gives up.
constexpr int kLockWaitMs = 10000;

QString Native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

const wchar_t *W(const QString &path)
{
    return reinterpret_cast<const wchar_t *>(path.utf16());
}

QString Reason(DWORD error)
{
    switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return QStringLiteral("the disk is full");
    case ERROR_ACCESS_DENIED: return QStringLiteral("permission denied");
    case ERROR_WRITE_PROTECT: return QStringLiteral("the disk is write-protected");
    case ERROR_CRC:
    case ERROR_IO_DEVICE: return QStringLiteral("the disk reported an input/output error");
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
    case ERROR_UNABLE_TO_REMOVE_REPLACED:
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT: return QStringLiteral("it is open in another program");
    default: {
        wchar_t *text = nullptr;
        const DWORD n =
            FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, error, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
        QString why = n > 0 ? QString::fromWCharArray(text, int(n)).trimmed() : QStringLiteral("error %1").arg(error);
        LocalFree(text);
        while (why.endsWith(u'.'))
            why.chop(1);
        return why;
    }
    }
}

bool InUse(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

} // namespace

void *SaveSystem::OpenLock(const QString &path)
{
    HANDLE h = CreateFileW(W(Native(path)), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    return h == INVALID_HANDLE_VALUE ? nullptr : h;
}

void *SaveSystem::CreateCopy(const QString &path)
{
    HANDLE h = CreateFileW(W(Native(path)), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    return h == INVALID_HANDLE_VALUE ? nullptr : h;
}

void *SaveSystem::OpenToRewrite(const QString &path)
{
    HANDLE h = CreateFileW(W(Native(path)), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    return h == INVALID_HANDLE_VALUE ? nullptr : h;
}

bool SaveSystem::Close(void *handle)
{
    return CloseHandle(handle) != 0;
}

bool SaveSystem::Write(void *handle, const char *data, qint64 size)
{
    while (size > 0) {
        const DWORD chunk = DWORD(qMin<qint64>(size, 1 << 20));
        DWORD written = 0;
        if (!WriteFile(handle, data, chunk, &written, nullptr))
            return false;
        if (written == 0) {
            SetLastError(ERROR_DISK_FULL);
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

bool SaveSystem::SetEnd(void *handle)
{
    return SetEndOfFile(handle) != 0;
}

bool SaveSystem::Flush(void *handle)
{
    return FlushFileBuffers(handle) != 0;
}

bool SaveSystem::Replace(const QString &target, const QString &copy)
{
    // The copy takes the old file's attributes and access list first, then its place in one
    // rename. ReplaceFileW would carry them itself, but it may move the old file aside before
    // the new one is in (Wine's does), and a save cut off there leaves no file at all.
    const DWORD attributes = GetFileAttributesW(W(Native(target)));
    if (attributes != INVALID_FILE_ATTRIBUTES)
        SetFileAttributesW(W(Native(copy)), attributes & (FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN |
                                                          FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED));
    DWORD size = 0;
    GetFileSecurityW(W(Native(target)), DACL_SECURITY_INFORMATION, nullptr, 0, &size);
    if (size > 0) {
        QByteArray descriptor(qsizetype(size), Qt::Uninitialized);
        if (GetFileSecurityW(W(Native(target)), DACL_SECURITY_INFORMATION, descriptor.data(), size, &size) &&
            !SetFileSecurityW(W(Native(copy)), DACL_SECURITY_INFORMATION, descriptor.data()))
            return false;
    }
    return MoveFileExW(W(Native(copy)), W(Native(target)), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool SaveSystem::Move(const QString &copy, const QString &target)
{
    return MoveFileExW(W(Native(copy)), W(Native(target)), MOVEFILE_WRITE_THROUGH) != 0;
}

bool SaveSystem::Remove(const QString &path)
{
    return DeleteFileW(W(Native(path))) != 0;
}

SaveSystem &RealSaveSystem()
{
    static SaveSystem real;
    return real;
}

namespace {

// Rewrites in place are journalled in the user's local app data, under the file's volume and index.
QString JournalFolderPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/tamberlyn/journal");
}

QString JournalName(quint64 volume, quint64 index)
{
    return QStringLiteral("%1-%2.journal").arg(volume).arg(index);
}

QString KeptPrefix(quint64 volume, quint64 index)
{
    return QStringLiteral("%1-%2.kept").arg(volume).arg(index);
}

// Whether what stands at path is a plain file: no folder, no link or other reparse point.
bool PlainFile(const QString &path, DWORD *attributes)
{
    *attributes = GetFileAttributesW(W(Native(path)));
    return *attributes != INVALID_FILE_ATTRIBUTES &&
           !(*attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE));
}

// All that handle holds, read from its start.
std::optional<QByteArray> ReadHandle(HANDLE h)
{
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(h, &size) || size.QuadPart > 2 * kLargestProfileFile + 65536 ||
        SetFilePointer(h, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
        return std::nullopt;
    QByteArray bytes(qsizetype(size.QuadPart), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        DWORD got = 0;
        if (!ReadFile(h, bytes.data() + done, DWORD(qMin<qsizetype>(bytes.size() - done, 1 << 20)), &got, nullptr))
            return std::nullopt;
        if (got == 0)
            break;
        done += got;
    }
    bytes.truncate(done);
    return bytes;
}

// The file at path read whole, shared with every other handle; a link is not followed where
// noLinks. Nothing on failure, with the thread's last error set.
std::optional<QByteArray> ReadPath(const QString &path, bool noLinks = false)
{
    HANDLE h = CreateFileW(W(Native(path)), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, noLinks ? FILE_FLAG_OPEN_REPARSE_POINT : 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::optional<QByteArray> bytes =
        GetFileType(h) == FILE_TYPE_DISK ? ReadHandle(h) : (SetLastError(ERROR_INVALID_FUNCTION), std::nullopt);
    const DWORD error = GetLastError();
    CloseHandle(h);
    SetLastError(error);
    return bytes;
}

// Whether another program holds the file open so that it cannot be replaced.
bool OpenElsewhere(const QString &path)
{
    HANDLE h = CreateFileW(W(Native(path)), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        CloseHandle(h);
        return false;
    }
    return InUse(GetLastError());
}

// Removes a journal whose rewrite is done; where it cannot be removed, it is emptied, as an empty
// journal is never applied.
bool RemoveJournal(const QString &path)
{
    if (DeleteFileW(W(Native(path))) || GetLastError() == ERROR_FILE_NOT_FOUND)
        return true;
    const DWORD error = GetLastError();
    HANDLE h = CreateFileW(W(Native(path)), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT,
                           nullptr);
    const bool emptied = h != INVALID_HANDLE_VALUE && FlushFileBuffers(h);
    if (h != INVALID_HANDLE_VALUE)
        CloseHandle(h);
    SetLastError(error);
    return emptied;
}

// Moves a journal aside under a name no later rewrite takes: kept, not applied.
void SetJournalAside(const QString &path, quint64 volume, quint64 index)
{
    const QString prefix = JournalFolderPath() + u'/' + KeptPrefix(volume, index);
    for (int n = 1; n < 1000; ++n)
        if (MoveFileExW(W(Native(path)), W(Native(n == 1 ? prefix : prefix + QString::number(n))),
                        MOVEFILE_WRITE_THROUGH))
            return;
}

} // namespace

struct ProfileSave::State {
    State(QString p, SaveSystem &s) : path(std::move(p)), system(s) {}
    ~State()
    {
        if (file != nullptr)
            system.Close(file);
        if (lock != nullptr)
            system.Close(lock);
    }
    QString path;
    SaveSystem &system;
    std::optional<QByteArray> current;
    QString error;
    bool refused = false;
    QString target;
    QString folder;
    bool exists = false;
    quint64 volume = 0, index = 0; // the file's, where there is one
    void *lock = nullptr;          // the lock file's handle, shared with no other
    // Where the folder takes no lock file: the file itself, open to be rewritten and shared with
    // no other writer, which is the lock then.
    void *file = nullptr;

    bool Fail(const QString &why)
    {
        error = why;
        return false;
    }

    QString JournalPath() const { return JournalFolderPath() + u'/' + JournalName(volume, index); }

    // ---- Open's stages ------------------------------------------------------------------------

    bool CheckPlace(bool forSave)
    {
        const QFileInfo info(path);
        target = info.absoluteFilePath();
        folder = info.absolutePath();
        const DWORD folderAttributes = GetFileAttributesW(W(Native(folder)));
        if (folderAttributes == INVALID_FILE_ATTRIBUTES || !(folderAttributes & FILE_ATTRIBUTE_DIRECTORY))
            return Fail(QStringLiteral("The folder %1 does not exist.").arg(Native(folder)));
        const DWORD attributes = GetFileAttributesW(W(Native(target)));
        exists = attributes != INVALID_FILE_ATTRIBUTES;
        if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return Fail(QStringLiteral("%1 is a folder.").arg(Native(target)));
        if (exists && forSave && (attributes & FILE_ATTRIBUTE_READONLY))
            return Fail(QStringLiteral("%1 is read-only.").arg(Native(target)));
        if (exists && QFileInfo(target).size() > kLargestProfileFile)
            return Fail(QStringLiteral("%1 was left as it is: it is larger than %2 MiB, the most a data file may hold.")
                            .arg(Native(target))
                            .arg(kLargestProfileFile / (1024 * 1024)));
        return true;
    }

    // The lock file: opened by one save at a time, gone when that save's handle closes.
    bool TakeLock(const QDeadlineTimer &deadline)
    {
        for (;;) {
            lock = system.OpenLock(target + QStringLiteral(".lock"));
            if (lock != nullptr)
                return true;
            const DWORD e = GetLastError();
            if (e == ERROR_ACCESS_DENIED && !exists) {
                refused = true;
                return Fail(QStringLiteral("No new file can be made in the folder %1: you have no permission to add "
                                           "files to it.")
                                .arg(Native(folder)));
            }
            if (e == ERROR_ACCESS_DENIED)
                return TakeFileLock(deadline);
            if (!InUse(e))
                return Fail(QStringLiteral("Cannot make the lock file %1.lock in its folder: %2.")
                                .arg(Native(target), Reason(e)));
            if (deadline.hasExpired())
                return Fail(QStringLiteral("%1 is being saved by another program; try again.").arg(Native(target)));
            QThread::msleep(20);
        }
    }

    // A folder that takes no lock file: the file, opened to be rewritten without sharing its
    // writing, keeps every other save of it out until this one is done.
    bool TakeFileLock(const QDeadlineTimer &deadline)
    {
        for (;;) {
            file = system.OpenToRewrite(target);
            if (file != nullptr)
                return true;
            const DWORD e = GetLastError();
            if (e == ERROR_ACCESS_DENIED) {
                // Neither a lock file beside it nor the file itself: the file belongs to someone
                // else in a folder closed to this user, such as one an administrator's copy left.
                // What it holds is where the save to the user's store starts from.
                refused = true;
                current = ReadPath(target);
                return Fail(QStringLiteral("%1 was not saved: %2 (opening it to rewrite it). The old file is "
                                           "unchanged.")
                                .arg(Native(target), Reason(e)));
            }
            if (!InUse(e))
                return Fail(QStringLiteral("Cannot open %1 to save it: %2.").arg(Native(target), Reason(e)));
            if (deadline.hasExpired())
                return Fail(QStringLiteral("%1 is open in another program, or being saved by another copy of this "
                                           "one; try again once it is closed.")
                                .arg(Native(target)));
            QThread::msleep(20);
        }
    }

    bool ReadCurrent()
    {
        current.reset();
        if (!exists)
            return true;
        if (const std::optional<Stamp> stamp = StampOfPath(QFile::encodeName(target))) {
            volume = quint64(stamp->device);
            index = quint64(stamp->inode);
        }
        current = file != nullptr ? ReadHandle(file) : ReadPath(target);
        if (!current)
            return Fail(QStringLiteral("Cannot read %1: %2.").arg(Native(target), Reason(GetLastError())));
        return true;
    }

    RewriteCheck FailedJournal(DWORD e) const
    {
        return {RewriteCheck::Outcome::Failed,
                QStringLiteral("may be damaged: a save of it was cut short, and finishing it failed (%1). What that "
                               "save held is kept in %2")
                    .arg(Reason(e), Native(JournalPath()))};
    }

    // A rewrite in place cut short is finished from its journal where the file is in a state that
    // rewrite could have left, and its journal set aside otherwise. Runs under the lock.
    RewriteCheck FinishJournal()
    {
        using Outcome = RewriteCheck::Outcome;
        DWORD attributes = 0;
        if (!exists || GetFileAttributesW(W(Native(JournalPath()))) == INVALID_FILE_ATTRIBUTES)
            return {};
        if (!PlainFile(JournalPath(), &attributes))
            return {Outcome::Ignored, {}};
        const std::optional<QByteArray> whole = ReadPath(JournalPath(), true);
        if (!whole)
            return FailedJournal(GetLastError());
        JournalRecord record;
        const JournalRead read = ParseJournal(*whole, &record);
        if (read == JournalRead::CutShort)
            return RemoveJournal(JournalPath()) ? RewriteCheck{} : FailedJournal(GetLastError());
        if (read == JournalRead::Foreign || !RewriteCouldHaveLeft(record, *current)) {
            SetJournalAside(JournalPath(), volume, index);
            return {Outcome::SetAside, {}};
        }
        void *rw = file != nullptr ? file : system.OpenToRewrite(target);
        const bool stored = rw != nullptr && Store(rw, record.after);
        const DWORD e = GetLastError();
        if (rw != nullptr && rw != file)
            system.Close(rw);
        if (!stored)
            return FailedJournal(e);
        current = record.after;
        return RemoveJournal(JournalPath()) ? RewriteCheck{Outcome::Finished, {}} : FailedJournal(GetLastError());
    }

    bool Open(bool forSave)
    {
        const QDeadlineTimer deadline(kLockWaitMs);
        if (!CheckPlace(forSave) || !TakeLock(deadline) || !ReadCurrent())
            return false;
        const RewriteCheck journal = FinishJournal();
        if (journal.outcome == RewriteCheck::Outcome::Failed)
            return Fail(QStringLiteral("%1 %2.").arg(Native(target), journal.message));
        return true;
    }

    // ---- Commit's stages ----------------------------------------------------------------------

    enum class Done { Saved, Failed, InPlace };

    QString CopyName() const { return target + QStringLiteral(".saving"); }

    // Why a step on the file failed, naming another program that holds it open.
    QString Why(DWORD e) const
    {
        return e == ERROR_ACCESS_DENIED && exists && OpenElsewhere(target) ? Reason(ERROR_SHARING_VIOLATION)
                                                                           : Reason(e);
    }

    Done ReplaceByCopy(const QByteArray &bytes)
    {
        SaveSystem &sys = system;
        void *out = sys.CreateCopy(CopyName());
        if (out == nullptr) {
            const DWORD e = GetLastError();
            if (e == ERROR_ACCESS_DENIED && current)
                return Done::InPlace;
            refused = e == ERROR_ACCESS_DENIED;
            if (e == ERROR_ACCESS_DENIED)
                Fail(
                    QStringLiteral("No new file can be made in the folder %1: permission denied.").arg(Native(folder)));
            else
                Fail(QStringLiteral("%1 was not saved: %2 (making the new copy in its folder). The old file is "
                                    "unchanged.")
                         .arg(Native(target), Reason(e)));
            return Done::Failed;
        }
        const auto failCopy = [&](const QString &step) {
            const DWORD e = GetLastError();
            if (out != nullptr)
                sys.Close(out);
            sys.Remove(CopyName());
            Fail(QStringLiteral("%1 was not saved: %2 (%3). The old file is unchanged.")
                     .arg(Native(target), Why(e), step));
            return Done::Failed;
        };
        if (!sys.Write(out, bytes.constData(), bytes.size()))
            return failCopy(QStringLiteral("writing the new copy"));
        if (!sys.Flush(out))
            return failCopy(QStringLiteral("storing the new copy on the disk"));
        const bool closed = sys.Close(out);
        out = nullptr;
        if (!closed)
            return failCopy(QStringLiteral("storing the new copy on the disk"));
        if (current ? !sys.Replace(target, CopyName()) : !sys.Move(CopyName(), target))
            return failCopy(QStringLiteral("putting the new copy in the old one's place"));
        return Done::Saved;
    }

    bool Store(void *h, const QByteArray &what) const
    {
        return SetFilePointer(h, 0, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
               system.Write(h, what.constData(), what.size()) && system.SetEnd(h) && system.Flush(h);
    }

    // The old and the new bytes in the journal, on the disk before a byte of the file changes.
    bool WriteJournal(const QByteArray &bytes)
    {
        const auto fail = [&](const QString &why) {
            return Fail(QStringLiteral("%1 was not saved: %2 (keeping its new contents in a journal while it is "
                                       "rewritten in place). The old file is unchanged.")
                            .arg(Native(target), why));
        };
        if (const QString why = MakeFolders(JournalFolderPath()); !why.isEmpty())
            return fail(why);
        DWORD attributes = 0;
        if (GetFileAttributesW(W(Native(JournalPath()))) != INVALID_FILE_ATTRIBUTES &&
            !PlainFile(JournalPath(), &attributes))
            return fail(QStringLiteral("%1 stands in the journal's place and is no file; remove it")
                            .arg(Native(JournalPath())));
        void *journal = system.CreateCopy(JournalPath());
        if (journal == nullptr)
            return fail(Reason(GetLastError()));
        const QByteArray whole = JournalBytes({QFile::encodeName(target), *current, bytes});
        const bool written = system.Write(journal, whole.constData(), whole.size()) && system.Flush(journal);
        const DWORD e = GetLastError();
        system.Close(journal);
        if (!written) {
            system.Remove(JournalPath());
            return fail(Reason(e));
        }
        return true;
    }

    // In place: the same file, its attributes and access list unchanged, the new bytes first in
    // the journal; the old bytes written back when that fails half way.
    bool RewriteInPlace(const QByteArray &bytes)
    {
        void *rw = file != nullptr ? file : system.OpenToRewrite(target);
        if (rw == nullptr) {
            const DWORD e = GetLastError();
            refused = e == ERROR_ACCESS_DENIED;
            return Fail(QStringLiteral("%1 was not saved: %2 (opening it to rewrite it). The old file is unchanged.")
                            .arg(Native(target), Why(e)));
        }
        const auto close = [&] {
            if (rw != file)
                system.Close(rw);
        };
        if (!WriteJournal(bytes)) {
            close();
            return false;
        }
        if (!Store(rw, bytes)) {
            const DWORD e = GetLastError();
            const bool restored = Store(rw, *current);
            close();
            if (restored)
                RemoveJournal(JournalPath());
            return Fail(QStringLiteral("%1 was not saved: %2 (rewriting it in place). %3")
                            .arg(Native(target), Reason(e),
                                 restored ? QStringLiteral("The old contents were written back.")
                                          : QStringLiteral("The file may be damaged until its next read, which "
                                                           "finishes the save from %1.")
                                                .arg(Native(JournalPath()))));
        }
        close();
        RemoveJournal(JournalPath());
        return true;
    }

    bool Commit(const QByteArray &bytes)
    {
        if (current && *current == bytes)
            return true;
        const Done done = file != nullptr ? Done::InPlace : ReplaceByCopy(bytes);
        if (done == Done::Failed || (done == Done::InPlace && !RewriteInPlace(bytes)))
            return false;
        current = bytes;
        return true;
    }
};

ProfileSave::ProfileSave(QString path) : ProfileSave(std::move(path), RealSaveSystem()) {}

ProfileSave::ProfileSave(QString path, SaveSystem &system) : state_(std::make_unique<State>(std::move(path), system)) {}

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

QString MakeFolders(const QString &path)
{
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const DWORD attributes = GetFileAttributesW(W(Native(clean)));
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return (attributes & FILE_ATTRIBUTE_DIRECTORY)
                   ? QString()
                   : QStringLiteral("%1 is a file, not a folder").arg(Native(clean));
    const QString parent = QFileInfo(clean).absolutePath();
    if (parent != clean)
        if (const QString why = MakeFolders(parent); !why.isEmpty())
            return why;
    if (!CreateDirectoryW(W(Native(clean)), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return Reason(GetLastError());
    return {};
}

bool JournalWaiting(quint64 volume, quint64 index)
{
    return GetFileAttributesW(W(Native(JournalFolderPath() + u'/' + JournalName(volume, index)))) !=
           INVALID_FILE_ATTRIBUTES;
}

RewriteCheck FinishInterruptedRewrite(const QString &path)
{
    ProfileSave save(path);
    ProfileSave::State &s = *save.state_;
    const QDeadlineTimer deadline(kLockWaitMs);
    if (!s.CheckPlace(false) || !s.TakeLock(deadline) || !s.ReadCurrent()) {
        const QString kept =
            s.exists ? QStringLiteral(" What that save held is kept in %1.").arg(Native(s.JournalPath())) : QString();
        return {RewriteCheck::Outcome::Failed,
                QStringLiteral("may be damaged: a save of it was cut short, and finishing it failed: %1%2")
                    .arg(s.error, kept)};
    }
    return s.FinishJournal();
}

QString JournalNotice(quint64 volume, quint64 index)
{
    const QString path = JournalFolderPath() + u'/' + JournalName(volume, index);
    DWORD attributes = 0;
    if (GetFileAttributesW(W(Native(path))) != INVALID_FILE_ATTRIBUTES && !PlainFile(path, &attributes))
        return QStringLiteral("%1 stands where a journal of this file would, but it is no file, not a journal of this "
                              "program, and was not used. Remove it.")
            .arg(Native(path));
    const QStringList kept = QDir(JournalFolderPath()).entryList({KeptPrefix(volume, index) + u'*'}, QDir::Files);
    if (kept.isEmpty())
        return {};
    return QStringLiteral("A save of this file was cut short, and the file was changed by something else since; "
                          "that save was not finished over the change. What it held is kept in %1.")
        .arg(Native(JournalFolderPath() + u'/' + kept.first()));
}

} // namespace tamberlyn
