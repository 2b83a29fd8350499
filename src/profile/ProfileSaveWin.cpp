// The safe save on Windows: the guarantees of the POSIX one (profile/ProfileSave.cpp) by
// Windows' own means. The new bytes go into a copy beside the file, are flushed to the disk,
// given the old file's attributes and access list, and renamed over it in one step; where no
// copy can be made beside it, the file is rewritten in place. A lock
// file opened without sharing serialises the saves of one file; the system closes it when its
// process ends, however that ends, so a lock never outlives its save.
#include "profile/ProfileSave.h"
#include "profile/WinSaveSystem.h"
#include "profile/modIni.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

struct ProfileSave::State {
    State(QString p, SaveSystem &s) : path(std::move(p)), system(s) {}
    ~State()
    {
        if (lock != nullptr)
            system.Close(lock);
    }
    QString path;
    SaveSystem &system;
    std::optional<QByteArray> current;
    QString error;
    bool refused = false;
    QString target;
    void *lock = nullptr; // the lock file's handle, shared with no other

    bool Fail(const QString &why)
    {
        error = why;
        return false;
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

bool JournalWaiting(quint64, quint64)
{
    return false;
}

RewriteCheck FinishInterruptedRewrite(const QString &)
{
    return {};
}

QString JournalNotice(quint64, quint64)
{
    return {};
}

bool ProfileSave::Open()
{
    State &s = *state_;
    const QFileInfo info(s.path);
    s.target = info.absoluteFilePath();
    const QString folder = info.absolutePath();
    const DWORD folderAttributes = GetFileAttributesW(W(Native(folder)));
    if (folderAttributes == INVALID_FILE_ATTRIBUTES || !(folderAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return s.Fail(QStringLiteral("The folder %1 does not exist.").arg(Native(folder)));
    const DWORD attributes = GetFileAttributesW(W(Native(s.target)));
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return s.Fail(QStringLiteral("%1 is a folder.").arg(Native(s.target)));
    if (exists && (attributes & FILE_ATTRIBUTE_READONLY))
        return s.Fail(QStringLiteral("%1 is read-only.").arg(Native(s.target)));
    if (exists && QFileInfo(s.target).size() > kLargestProfileFile)
        return s.Fail(QStringLiteral("%1 was left as it is: it is larger than %2 MiB, the most a data file may hold.")
                          .arg(Native(s.target))
                          .arg(kLargestProfileFile / (1024 * 1024)));

    // The lock file: opened by one save at a time, gone when that save's handle closes. A
    // folder that takes no new file takes no lock file either; the rewrite in place that the
    // save then does opens the file itself without sharing its writing.
    const QDeadlineTimer deadline(kLockWaitMs);
    for (;;) {
        s.lock = s.system.OpenLock(s.target + QStringLiteral(".lock"));
        if (s.lock != nullptr)
            break;
        const DWORD error = GetLastError();
        if (error == ERROR_ACCESS_DENIED && !exists) {
            s.refused = true;
            return s.Fail(QStringLiteral("No new file can be made in the folder %1: you have no permission to add "
                                         "files to it.")
                              .arg(Native(folder)));
        }
        if (error == ERROR_ACCESS_DENIED)
            break;
        if (!InUse(error))
            return s.Fail(QStringLiteral("Cannot make the lock file %1.lock in its folder.").arg(Native(s.target)));
        if (deadline.hasExpired())
            return s.Fail(QStringLiteral("%1 is being saved by another program; try again.").arg(Native(s.target)));
        QThread::msleep(20);
    }

    s.current.reset();
    if (exists) {
        QFile in(s.target);
        if (!in.open(QIODevice::ReadOnly))
            return s.Fail(QStringLiteral("Cannot read %1: %2.").arg(Native(s.target), in.errorString()));
        s.current = in.readAll();
        if (in.error() != QFileDevice::NoError)
            return s.Fail(QStringLiteral("Cannot read %1: %2.").arg(Native(s.target), in.errorString()));
    }
    return true;
}

bool ProfileSave::Commit(const QByteArray &bytes)
{
    State &s = *state_;
    if (s.current && *s.current == bytes)
        return true;
    SaveSystem &sys = s.system;
    const QString name = Native(s.target);
    const QString copy = s.target + QStringLiteral(".saving");

    void *out = sys.CreateCopy(copy);
    if (out == nullptr && !(GetLastError() == ERROR_ACCESS_DENIED && s.current)) {
        const DWORD e = GetLastError();
        s.refused = e == ERROR_ACCESS_DENIED;
        if (e == ERROR_ACCESS_DENIED)
            return s.Fail(QStringLiteral("No new file can be made in the folder %1: permission denied.")
                              .arg(Native(QFileInfo(s.target).absolutePath())));
        return s.Fail(QStringLiteral("%1 was not saved: %2 (making the new copy in its folder). The old file is "
                                     "unchanged.")
                          .arg(name, Reason(e)));
    }
    if (out != nullptr) {
        const auto failCopy = [&](const QString &why) {
            const DWORD e = GetLastError();
            if (out != nullptr)
                sys.Close(out);
            sys.Remove(copy);
            return s.Fail(
                QStringLiteral("%1 was not saved: %2 (%3). The old file is unchanged.").arg(name, Reason(e), why));
        };
        if (!sys.Write(out, bytes.constData(), bytes.size()))
            return failCopy(QStringLiteral("writing the new copy"));
        if (!sys.Flush(out))
            return failCopy(QStringLiteral("storing the new copy on the disk"));
        const bool closed = sys.Close(out);
        out = nullptr;
        if (!closed)
            return failCopy(QStringLiteral("storing the new copy on the disk"));
        if (s.current ? !sys.Replace(s.target, copy) : !sys.Move(copy, s.target))
            return failCopy(QStringLiteral("putting the new copy in the old one's place"));
        s.current = bytes;
        return true;
    }

    // No copy can be made beside the file (a folder only the file may be written in): the file
    // is rewritten in place, and the old bytes written back when that fails half way.
    void *file = sys.OpenToRewrite(s.target);
    // Neither a copy beside it nor the file itself: the file belongs to someone else in a
    // folder closed to this user, such as one an administrator's copy of the tools left.
    s.refused = file == nullptr && GetLastError() == ERROR_ACCESS_DENIED;
    if (file == nullptr)
        return s.Fail(QStringLiteral("%1 was not saved: %2 (opening it to rewrite it). The old file is unchanged.")
                          .arg(name, Reason(GetLastError())));
    const auto store = [&](const QByteArray &what) {
        return SetFilePointer(file, 0, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
               sys.Write(file, what.constData(), what.size()) && sys.SetEnd(file) && sys.Flush(file);
    };
    if (!store(bytes)) {
        const DWORD e = GetLastError();
        const bool restored = store(*s.current);
        sys.Close(file);
        return s.Fail(QStringLiteral("%1 was not saved: %2 (rewriting it in place). %3")
                          .arg(name, Reason(e),
                               restored ? QStringLiteral("The old contents were written back.")
                                        : QStringLiteral("The file may be damaged.")));
    }
    sys.Close(file);
    s.current = bytes;
    return true;
}

} // namespace tamberlyn
