// The safe save on Windows: the guarantees of the POSIX one (profile/ProfileSavePosix.cpp) by
// Windows' own means. The new bytes go into a copy beside the file, are flushed to the disk,
// given the old file's attributes and access list, and renamed over it in one step. A lock file
// opened without sharing serialises the saves of one file; where the folder takes no new file
// (no lock file, no copy), the file itself is locked (LockFileEx) and rewritten in place under a
// journal in the user's local app data. The system drops both locks when their process ends,
// however that ends, so a lock never outlives its save.
#include "profile/ProfileSave.h"

#include "profile/Journal.h"
#include "profile/SaveState.h"
#include "profile/WinSaveSystem.h"
#include "profile/modIni.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <utility>

#include <windows.h>

#include <aclapi.h>

namespace tamberlyn {

namespace {

// How long a swap refused by a reader holding the file is tried again.
constexpr int kHeldForAMomentMs = 2000;
// LockWhole's byte, at 2^62: beyond the end of any file, so that nobody's reads or writes meet it.
constexpr DWORD kLockOffsetHigh = 0x40000000;
// A journal holds the old and the new bytes of a file and little else.
constexpr qint64 kLargestJournal = 2 * kLargestProfileFile + 65536;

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

// A handle of the save's own (not through the seam), closed when it goes, keeping the last error.
class Handle {
public:
    explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
    ~Handle()
    {
        if (*this) {
            const DWORD e = GetLastError();
            CloseHandle(h_);
            SetLastError(e);
        }
    }
    Handle(Handle &&other) noexcept : h_(std::exchange(other.h_, INVALID_HANDLE_VALUE)) {}
    Handle &operator=(Handle &&other) noexcept
    {
        std::swap(h_, other.h_);
        return *this;
    }
    HANDLE get() const { return h_; }
    explicit operator bool() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }

private:
    HANDLE h_;
};

// What GetFileInformationByHandle tells of an open file on a disk; nothing for anything else (a
// console, a pipe), with the last error set.
std::optional<BY_HANDLE_FILE_INFORMATION> FactsOf(HANDLE h)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(h) != FILE_TYPE_DISK) {
        SetLastError(ERROR_INVALID_FUNCTION);
        return std::nullopt;
    }
    if (!GetFileInformationByHandle(h, &info))
        return std::nullopt;
    return info;
}

qint64 SizeOf(const BY_HANDLE_FILE_INFORMATION &info)
{
    return qint64((quint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
}

quint64 IndexOf(const BY_HANDLE_FILE_INFORMATION &info)
{
    return (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
}

// All that h holds, read from its start, up to size bytes; nothing when a read fails.
std::optional<QByteArray> ReadWhole(HANDLE h, qint64 size)
{
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(h, start, nullptr, FILE_BEGIN))
        return std::nullopt;
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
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

// ---- The journal folder --------------------------------------------------------------------

QString JournalName(quint64 volume, quint64 index)
{
    return QStringLiteral("%1-%2.journal").arg(volume).arg(index);
}

QString KeptPrefix(quint64 volume, quint64 index)
{
    return QStringLiteral("%1-%2.kept").arg(volume).arg(index);
}

// Whether the security descriptor's owner is this user (or the owner the user's programs give
// their files, as an elevated administrator's give theirs to Administrators).
bool OwnedByMe(HANDLE h)
{
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(h, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                        &descriptor) != ERROR_SUCCESS)
        return false;
    bool mine = false;
    HANDLE token = nullptr;
    if (owner != nullptr && OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        for (const TOKEN_INFORMATION_CLASS which : {TokenUser, TokenOwner}) {
            DWORD size = 0;
            GetTokenInformation(token, which, nullptr, 0, &size);
            QByteArray info(qsizetype(size), '\0');
            if (size == 0 || !GetTokenInformation(token, which, info.data(), size, &size))
                continue;
            const PSID sid = which == TokenUser ? reinterpret_cast<TOKEN_USER *>(info.data())->User.Sid
                                                : reinterpret_cast<TOKEN_OWNER *>(info.data())->Owner;
            mine = mine || EqualSid(sid, owner);
        }
        CloseHandle(token);
    }
    LocalFree(descriptor);
    return mine;
}

// What stands at a journal's name: nothing, this program's journal (a regular file of this user
// with no other name), or something else, which is never read or applied: a link or a junction
// could lead to another file, a second name to a file that something else changes. Busy: open in
// another program (a save of the file writing it).
enum class Entry { None, Journal, Other, Busy };

// Opens the journal at path without following a link, when it is this program's; *what says what
// else stands there.
Entry OpenJournal(const QString &path, Handle *journal, QString *what)
{
    // Shared for reading only: a journal that something else writes meanwhile is no journal.
    HANDLE h = CreateFileW(W(Native(path)), GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD e = GetLastError();
        if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND)
            return Entry::None;
        if (InUse(e))
            return Entry::Busy;
        *what = QStringLiteral("something that cannot be opened (%1)").arg(Reason(e));
        return Entry::Other;
    }
    Handle opened(h);
    const std::optional<BY_HANDLE_FILE_INFORMATION> info = FactsOf(h);
    if (!info)
        *what = QStringLiteral("no file on a disk");
    else if (info->dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        *what = QStringLiteral("a link");
    else if (info->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        *what = QStringLiteral("a folder");
    else if (info->nNumberOfLinks != 1)
        *what = QStringLiteral("a file with another name too");
    else if (!OwnedByMe(h))
        *what = QStringLiteral("a file of another user");
    else if (SizeOf(*info) > kLargestJournal)
        *what = QStringLiteral("a file larger than any journal");
    else {
        *journal = std::move(opened);
        return Entry::Journal;
    }
    return Entry::Other;
}

// The journal folder, when it is a folder and no link or junction to somewhere else: made where
// missing, with make. Else why not.
QString CheckJournalFolder(bool make)
{
    const QString path = JournalFolderPath();
    if (make)
        if (const QString why = MakeFolders(path); !why.isEmpty())
            return QStringLiteral("the journal folder %1 cannot be made: %2").arg(Native(path), why);
    const DWORD attributes = GetFileAttributesW(W(Native(path)));
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return QStringLiteral("the journal folder %1 cannot be reached: %2").arg(Native(path), Reason(GetLastError()));
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return QStringLiteral("the journal folder %1 is a link or no folder").arg(Native(path));
    return {};
}

// Moves a journal aside under a name that no later rewrite takes: kept, not applied.
QString SetJournalAside(HANDLE journal, const QString &path, quint64 volume, quint64 index)
{
    const QString prefix = JournalFolderPath() + u'/' + KeptPrefix(volume, index);
    for (int n = 1; n < 1000; ++n) {
        const QString kept = n == 1 ? prefix : prefix + QString::number(n);
        // Renamed through the handle that was checked, so that it is that file which moves.
        const std::wstring name = Native(kept).toStdWString();
        QByteArray buffer(qsizetype(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t)), '\0');
        auto *rename = reinterpret_cast<FILE_RENAME_INFO *>(buffer.data());
        rename->ReplaceIfExists = FALSE;
        rename->FileNameLength = DWORD(name.size() * sizeof(wchar_t));
        std::copy(name.begin(), name.end(), rename->FileName);
        if (SetFileInformationByHandle(journal, FileRenameInfo, rename, DWORD(buffer.size())))
            return kept;
        if (GetLastError() != ERROR_ALREADY_EXISTS && GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    return path;
}

// Removes a journal whose rewrite is done. Where its name cannot be removed, it is emptied: an
// empty journal is never applied, so it cannot put these bytes over a later version of the file.
bool RemoveJournal(SaveSystem &system, const QString &path)
{
    if (system.Remove(path) || GetLastError() == ERROR_FILE_NOT_FOUND)
        return true;
    const DWORD e = GetLastError();
    Handle h(CreateFileW(W(Native(path)), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT,
                         nullptr));
    if (h && FlushFileBuffers(h.get()))
        return true;
    SetLastError(e);
    return false;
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
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    return h == INVALID_HANDLE_VALUE ? nullptr : h;
}

void *SaveSystem::OpenToRewrite(const QString &path)
{
    HANDLE h = CreateFileW(W(Native(path)), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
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

bool SaveSystem::LockWhole(void *handle)
{
    OVERLAPPED at{};
    at.OffsetHigh = kLockOffsetHigh;
    return LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0;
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

struct State final : SaveState {
    using SaveState::SaveState;
    ~State() override
    {
        if (file != nullptr)
            system.Close(file);
        if (lock != nullptr)
            system.Close(lock);
    }
    QString folder;
    quint64 volume = 0, index = 0; // the file's, where there is one
    void *lock = nullptr;          // the lock file's handle, shared with no other
    // Where the folder takes no lock file: the file itself, open to be rewritten and locked
    // (LockWhole), which keeps every other save of it out until this one is done.
    void *file = nullptr;

    QString JournalPath() const override { return JournalFolderPath() + u'/' + JournalName(volume, index); }

    // Another program holds the file open, so that it can be neither replaced nor rewritten.
    QString OpenElsewhere() const
    {
        return QStringLiteral("%1 was not saved: it is open in another program. Close it there and save again; the "
                              "old file is unchanged.")
            .arg(Native(target));
    }

    // Whether a refusal of the file (or of its place) is another program holding it open without
    // letting it be replaced, which Windows tells as a refusal.
    bool HeldElsewhere(DWORD e) const
    {
        if (InUse(e))
            return true;
        if (e != ERROR_ACCESS_DENIED || !exists)
            return false;
        Handle probe(CreateFileW(W(Native(target)), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, 0, nullptr));
        return !probe && InUse(GetLastError());
    }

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
        return true;
    }

    // The lock file: opened by one save at a time, gone when that save's handle closes. A folder
    // that takes no new file takes no lock file either: the file itself is locked then.
    bool TakeLock(const QDeadlineTimer &deadline)
    {
        for (;;) {
            lock = system.OpenLock(target + QStringLiteral(".lock"));
            if (lock != nullptr)
                return true;
            const DWORD e = GetLastError();
            // The lock file of a save that is closing it stands until its handle is gone, and
            // refuses to be opened meanwhile: that is a save at work, not a folder that refuses.
            const bool closing =
                (e == ERROR_ACCESS_DENIED || e == ERROR_DELETE_PENDING) &&
                GetFileAttributesW(W(Native(target + QStringLiteral(".lock")))) != INVALID_FILE_ATTRIBUTES;
            if (closing) {
                if (deadline.hasExpired())
                    return Fail(QStringLiteral("%1 is being saved by another program; try again.").arg(Native(target)));
                // Soon again: another copy's saves one after another leave the lock free only briefly.
                QThread::msleep(1);
                continue;
            }
            if (e == ERROR_ACCESS_DENIED && !exists) {
                refused = true;
                return Fail(QStringLiteral("No new file can be made in the folder %1: you have no permission to add "
                                           "files to it.")
                                .arg(Native(folder)));
            }
            if (e == ERROR_ACCESS_DENIED)
                return LockTheFile(deadline);
            if (!InUse(e))
                return Fail(QStringLiteral("Cannot make the lock file %1.lock in its folder: %2.")
                                .arg(Native(target), Reason(e)));
            if (deadline.hasExpired())
                return Fail(QStringLiteral("%1 is being saved by another program; try again.").arg(Native(target)));
            QThread::msleep(20);
        }
    }

    // The file, open to be rewritten and locked. Another save holding the lock is waited for;
    // a program that holds the file open without letting it be written is named. Without that
    // lock there is no save: another copy of the program could save meanwhile and lose a change.
    bool LockTheFile(const QDeadlineTimer &deadline)
    {
        for (;;) {
            file = system.OpenToRewrite(target);
            DWORD e = GetLastError();
            if (file != nullptr) {
                if (system.LockWhole(file))
                    return true;
                e = GetLastError();
                system.Close(file);
                file = nullptr;
                if (e != ERROR_LOCK_VIOLATION)
                    return Fail(QStringLiteral("%1 cannot be saved safely: neither a lock file beside it nor a lock "
                                               "of the file itself can be had (%2), so another copy of the program "
                                               "could save it at the same time and lose a change.")
                                    .arg(Native(target), Reason(e)));
            } else if (e == ERROR_ACCESS_DENIED) {
                // Neither a lock file beside it nor the file itself: the file belongs to someone
                // else in a folder closed to this user, such as one an administrator's copy left.
                // What it holds is read, for the user's store.
                refused = true;
                const QString why =
                    QStringLiteral("%1 was not saved: %2 (opening it to rewrite it). The old file is unchanged.")
                        .arg(Native(target), Reason(e));
                ReadCurrent();
                return Fail(why);
            } else if (e != ERROR_SHARING_VIOLATION) {
                return Fail(QStringLiteral("Cannot open %1 to save it: %2.").arg(Native(target), Reason(e)));
            }
            if (deadline.hasExpired())
                return Fail(e == ERROR_LOCK_VIOLATION
                                ? QStringLiteral("%1 is being saved by another program; try again.").arg(Native(target))
                                : OpenElsewhere());
            QThread::msleep(20);
        }
    }

    bool ReadCurrent()
    {
        current.reset();
        if (!exists)
            return true;
        Handle own;
        HANDLE h = file;
        if (h == nullptr) {
            own = Handle(CreateFileW(W(Native(target)), GENERIC_READ,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
            if (!own) {
                const DWORD e = GetLastError();
                if (e == ERROR_FILE_NOT_FOUND) { // removed meanwhile: a new file then
                    exists = false;
                    return true;
                }
                return Fail(QStringLiteral("Cannot read %1: %2.").arg(Native(target), Reason(e)));
            }
            h = own.get();
        }
        const std::optional<BY_HANDLE_FILE_INFORMATION> info = FactsOf(h);
        if (!info)
            return Fail(QStringLiteral("Cannot read %1: %2.").arg(Native(target), Reason(GetLastError())));
        if (SizeOf(*info) > kLargestProfileFile)
            return Fail(QStringLiteral("%1 was left as it is: it is larger than %2 MiB, the most a data file may hold.")
                            .arg(Native(target))
                            .arg(kLargestProfileFile / (1024 * 1024)));
        volume = info->dwVolumeSerialNumber;
        index = IndexOf(*info);
        current = ReadWhole(h, SizeOf(*info));
        if (!current)
            return Fail(QStringLiteral("Cannot read %1: %2.").arg(Native(target), Reason(GetLastError())));
        return true;
    }

    RewriteCheck Failed(DWORD e) const
    {
        return {RewriteCheck::Outcome::Failed,
                QStringLiteral("may be damaged: a save of it was cut short, and finishing it failed (%1). What that "
                               "save held is kept in %2")
                    .arg(Reason(e), Native(JournalPath()))};
    }

    // A rewrite in place that was cut short is finished from its journal where the file is in a
    // state that rewrite could have left, and its journal set aside otherwise; a journal cut short
    // itself is dropped, as the file was not touched yet. Runs under the lock, so the journal of
    // a save still at work is never taken for one cut short.
    RewriteCheck FinishJournal() override
    {
        using Outcome = RewriteCheck::Outcome;
        if (!exists || GetFileAttributesW(W(Native(JournalPath()))) == INVALID_FILE_ATTRIBUTES)
            return {};
        Handle journal;
        QString what;
        if (!CheckJournalFolder(false).isEmpty() || OpenJournal(JournalPath(), &journal, &what) != Entry::Journal)
            return {Outcome::Ignored, {}};
        const std::optional<BY_HANDLE_FILE_INFORMATION> info = FactsOf(journal.get());
        const std::optional<QByteArray> whole = info ? ReadWhole(journal.get(), SizeOf(*info)) : std::nullopt;
        if (!whole)
            return Failed(GetLastError());
        JournalRecord record;
        switch (ParseJournal(*whole, &record)) {
        case JournalRead::CutShort:
            journal = Handle();
            return RemoveJournal(system, JournalPath()) ? RewriteCheck{} : Failed(GetLastError());
        case JournalRead::Foreign: // not this layout, which keeps the old bytes to judge the file by
            SetJournalAside(journal.get(), JournalPath(), volume, index);
            return {Outcome::SetAside, {}};
        case JournalRead::Whole: break;
        }
        if (!RewriteCouldHaveLeft(record, *current)) {
            SetJournalAside(journal.get(), JournalPath(), volume, index);
            return {Outcome::SetAside, {}};
        }
        void *rw = file != nullptr ? file : system.OpenToRewrite(target);
        const bool stored = rw != nullptr && Store(rw, record.after);
        const DWORD e = GetLastError();
        if (rw != nullptr && rw != file)
            system.Close(rw);
        if (!stored)
            return Failed(e);
        current = record.after;
        journal = Handle();
        return RemoveJournal(system, JournalPath()) ? RewriteCheck{Outcome::Finished, {}} : Failed(GetLastError());
    }

    bool LockAndRead(bool forSave) override
    {
        const QDeadlineTimer deadline(kLockWaitMs);
        return CheckPlace(forSave) && TakeLock(deadline) && ReadCurrent();
    }

    // ---- Commit's stages ----------------------------------------------------------------------

    enum class Done { Saved, Failed, InPlace };

    QString CopyName() const { return target + QStringLiteral(".saving"); }

    // The copy in the file's place. A reader that holds the file open without letting it be
    // renamed (another copy of this program reading it, a virus scanner, an indexer) does so for
    // a moment: the swap is tried again for a while before it counts as refused.
    bool PutCopyInPlace()
    {
        const QDeadlineTimer deadline(kHeldForAMomentMs);
        for (;;) {
            if (current ? system.Replace(target, CopyName()) : system.Move(CopyName(), target))
                return true;
            const DWORD e = GetLastError();
            if ((e != ERROR_ACCESS_DENIED && !InUse(e)) || deadline.hasExpired()) {
                SetLastError(e);
                return false;
            }
            QThread::msleep(10);
        }
    }

    Done ReplaceByCopy(const QByteArray &bytes)
    {
        void *out = system.CreateCopy(CopyName());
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
                system.Close(out);
            system.Remove(CopyName());
            if (HeldElsewhere(e))
                Fail(OpenElsewhere());
            else
                Fail(QStringLiteral("%1 was not saved: %2 (%3). The old file is unchanged.")
                         .arg(Native(target), Reason(e), step));
            return Done::Failed;
        };
        if (!system.Write(out, bytes.constData(), bytes.size()))
            return failCopy(QStringLiteral("writing the new copy"));
        if (!system.Flush(out))
            return failCopy(QStringLiteral("storing the new copy on the disk"));
        const bool closed = system.Close(out);
        out = nullptr;
        if (!closed)
            return failCopy(QStringLiteral("storing the new copy on the disk"));
        if (!PutCopyInPlace())
            return failCopy(QStringLiteral("putting the new copy in the old one's place"));
        return Done::Saved;
    }

    // The bytes in place of what the file held, cut to their size and on the disk.
    bool Store(void *h, const QByteArray &what) const
    {
        LARGE_INTEGER start{};
        return SetFilePointerEx(h, start, nullptr, FILE_BEGIN) && system.Write(h, what.constData(), what.size()) &&
               system.SetEnd(h) && system.Flush(h);
    }

    // The old and the new bytes in the journal, on the disk before a byte of the file changes.
    bool WriteJournal(const QByteArray &bytes)
    {
        const auto fail = [&](const QString &why) {
            return Fail(QStringLiteral("%1 was not saved: %2 (keeping its new contents in a journal while it is "
                                       "rewritten in place). The old file is unchanged.")
                            .arg(Native(target), why));
        };
        if (const QString why = CheckJournalFolder(true); !why.isEmpty())
            return fail(why);
        // Open made sure there is no journal of this file waiting; anything there is not ours.
        Handle there;
        QString what;
        if (const Entry entry = OpenJournal(JournalPath(), &there, &what);
            entry == Entry::Other || entry == Entry::Busy)
            return fail(QStringLiteral("%1 stands in the journal's place and is %2; remove it")
                            .arg(Native(JournalPath()),
                                 entry == Entry::Busy ? QStringLiteral("open in another program") : what));
        there = Handle();
        void *journal = system.CreateCopy(JournalPath());
        if (journal == nullptr)
            return fail(Reason(GetLastError()));
        const QByteArray whole = JournalBytes({QFile::encodeName(Native(target)), *current, bytes});
        const bool written = system.Write(journal, whole.constData(), whole.size()) && system.Flush(journal);
        const DWORD e = GetLastError();
        const bool closed = system.Close(journal);
        if (!written || !closed) {
            system.Remove(JournalPath());
            return fail(Reason(written ? GetLastError() : e));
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
            if (HeldElsewhere(e))
                return Fail(OpenElsewhere());
            refused = e == ERROR_ACCESS_DENIED;
            return Fail(QStringLiteral("%1 was not saved: %2 (opening it to rewrite it). The old file is unchanged.")
                            .arg(Native(target), Reason(e)));
        }
        const auto close = [&] {
            if (rw != file) {
                const DWORD e = GetLastError();
                system.Close(rw);
                SetLastError(e);
            }
        };
        if (!WriteJournal(bytes)) {
            close();
            return false;
        }
        if (!Store(rw, bytes)) {
            const DWORD e = GetLastError();
            const bool restored = Store(rw, *current);
            close();
            // Not restored, the journal stays, and the next read or save puts the new bytes in.
            if (restored)
                RemoveJournal(system, JournalPath());
            return Fail(QStringLiteral("%1 was not saved: %2 (rewriting it in place). %3")
                            .arg(Native(target), Reason(e),
                                 restored ? QStringLiteral("The old contents were written back.")
                                          : QStringLiteral("The file may be damaged until its next read, which "
                                                           "finishes the save from %1.")
                                                .arg(Native(JournalPath()))));
        }
        close();
        // A journal that cannot be removed is emptied; one left whole is never applied over
        // anything but what this rewrite could have left.
        RemoveJournal(system, JournalPath());
        return true;
    }

    bool Save(const QByteArray &bytes) override
    {
        // A folder that took no lock file takes no copy either.
        const Done done = file != nullptr ? Done::InPlace : ReplaceByCopy(bytes);
        return done == Done::Saved || (done == Done::InPlace && RewriteInPlace(bytes));
    }
};

} // namespace

std::unique_ptr<SaveState> MakeSaveState(QString path, SaveSystem &system)
{
    return std::make_unique<State>(std::move(path), system);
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

QString JournalNotice(quint64 volume, quint64 index)
{
    const QString path = JournalFolderPath() + u'/' + JournalName(volume, index);
    if (GetFileAttributesW(W(Native(path))) != INVALID_FILE_ATTRIBUTES) {
        if (const QString problem = CheckJournalFolder(false); !problem.isEmpty())
            return QStringLiteral("The journal %1 of a save cut short was not used: %2.").arg(Native(path), problem);
        Handle journal;
        QString what;
        if (OpenJournal(path, &journal, &what) == Entry::Other)
            return QStringLiteral("%1 stands where a journal of this file would, but it is %2, not a journal of this "
                                  "program, and was not used. Remove it.")
                .arg(Native(path), what);
    }
    const QStringList kept =
        QDir(JournalFolderPath()).entryList({KeptPrefix(volume, index) + u'*'}, QDir::Files | QDir::Hidden);
    if (kept.isEmpty())
        return {};
    return QStringLiteral("A save of this file was cut short, and the file was changed by something else since; "
                          "that save was not finished over the change. What it held is kept in %1.")
        .arg(Native(JournalFolderPath() + u'/' + kept.first()));
}

} // namespace tamberlyn
