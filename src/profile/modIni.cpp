// frm..., mdlDeclars, modIni, Cmnd(N), txtN: the design's own names, kept on purpose (docs/DEVELOPING.md, "Names").
#include "profile/modIni.h"

#include "profile/IniFile.h"
#include "profile/ProfileSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QDateTime>
#endif

namespace tamberlyn {

namespace {

constexpr qsizetype kLongestValue = 254;

// What tells one state of a file from another without reading it.
struct Stamp {
    qint64 device = 0, inode = 0, size = 0;
    qint64 modifiedSeconds = 0, modifiedNanoseconds = 0;
    qint64 changedSeconds = 0, changedNanoseconds = 0;
    bool operator==(const Stamp &) const = default;
};

#ifdef Q_OS_UNIX
std::optional<Stamp> StampOf(const struct stat &st)
{
    if (!S_ISREG(st.st_mode))
        return std::nullopt;
    return Stamp{qint64(st.st_dev),         qint64(st.st_ino),          qint64(st.st_size),
                 qint64(st.st_mtim.tv_sec), qint64(st.st_mtim.tv_nsec), qint64(st.st_ctim.tv_sec),
                 qint64(st.st_ctim.tv_nsec)};
}

std::optional<Stamp> StampOfPath(const QByteArray &nativePath)
{
    struct stat st {};
    if (::stat(nativePath.constData(), &st) != 0)
        return std::nullopt;
    return StampOf(st);
}

std::optional<Stamp> StampOfOpenFile(const QFile &file)
{
    struct stat st {};
    if (::fstat(file.handle(), &st) != 0)
        return std::nullopt;
    return StampOf(st);
}
#else
std::optional<Stamp> StampOfPath(const QByteArray &nativePath)
{
    const QFileInfo info(QFile::decodeName(nativePath));
    if (!info.isFile())
        return std::nullopt;
    const qint64 ms = info.lastModified().toMSecsSinceEpoch();
    return Stamp{0, 0, info.size(), ms / 1000, (ms % 1000) * 1000000, 0, 0};
}

std::optional<Stamp> StampOfOpenFile(const QFile &file)
{
    return StampOfPath(QFile::encodeName(file.fileName()));
}
#endif

bool IsDriveLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool StartsWithDrive(const QString &path)
{
    return path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == u':';
}

// A file changed twice within one tick of the file system's clock can keep its stamp. Until
// its modification time lies this far in the past, a cached copy is confirmed by its bytes.
constexpr std::chrono::milliseconds kClockTick{25};

bool RecentlyModified(const Stamp &stamp)
{
    using namespace std::chrono;
    const auto modified = system_clock::time_point(
        duration_cast<system_clock::duration>(seconds(stamp.modifiedSeconds) + nanoseconds(stamp.modifiedNanoseconds)));
    // A time well ahead of the clock (a file from a machine whose clock runs ahead) is no
    // recent change: the next change gives the file the present time, another stamp.
    const auto age = system_clock::now() - modified;
    return age < kClockTick && age > -kClockTick;
}

// What Get found: the parsed file (nullptr for one that cannot be read), where it lies, and why
// it could not be read.
struct Found {
    std::shared_ptr<const IniFile> file;
    QString path;
    QString problem;
};

// The file at nativePath opened for reading, without waiting: a pipe put in the file's place
// after it was checked must not block the program. -1 when it cannot be opened.
[[maybe_unused]] int OpenForReading(const QByteArray &nativePath)
{
#ifdef Q_OS_UNIX
    return ::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
#else
    Q_UNUSED(nativePath);
    return -1;
#endif
}

// Parsed copies of the files read last. Each use checks the file's stamp, so a file changed,
// replaced or deleted since is read anew: the cache only saves parsing an unchanged file again
// for every key. Beyond the file read last it keeps only what fits in kKeptBytes, so that a
// large file read once is not held for the life of the program.
class ProfileCache {
public:
    Found Get(const QString &fileName)
    {
        const QMutexLocker lock(&mutex_);
        // A name without a drive maps the same way every time; a drive's folder can move.
        const bool fixed = !StartsWithDrive(fileName);
        auto entry = std::find_if(entries_.begin(), entries_.end(),
                                  [&](const Entry &e) { return fixed && e.fileName == fileName; });
        const QString path = entry != entries_.end() ? entry->path : MapProfilePath(fileName);
        if (entry == entries_.end())
            entry = std::find_if(entries_.begin(), entries_.end(), [&](const Entry &e) { return e.path == path; });
        const QByteArray nativePath = entry != entries_.end() ? entry->nativePath : QFile::encodeName(path);
        const auto missing = [&](const QString &why = QString()) -> Found {
            if (entry != entries_.end())
                entries_.erase(entry);
            return {nullptr, path, why.isEmpty() ? QStringLiteral("cannot be read") : why};
        };
        const std::optional<Stamp> current = StampOfPath(nativePath);
        if (!current || current->size > kLargestProfileFile)
            return missing();
        if (entry != entries_.end() && entry->stamp == *current && !entry->confirmByBytes)
            return {entry->file, path, {}};

        QFile file;
#ifdef Q_OS_UNIX
        // A rewrite in place cut short is finished before the file is read; one that cannot be
        // finished leaves a file that may be cut short, which is not read.
        if (JournalWaiting(quint64(current->device), quint64(current->inode))) {
            if (const RewriteCheck check = FinishInterruptedRewrite(path);
                check.outcome == RewriteCheck::Outcome::Failed)
                return missing(check.message);
            if (const std::optional<Stamp> now = StampOfPath(nativePath); !now || now->size > kLargestProfileFile)
                return missing();
        }
        const int fd = OpenForReading(nativePath);
        if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            if (fd >= 0)
                ::close(fd);
            return missing();
        }
#else
        file.setFileName(path);
        if (!file.open(QIODevice::ReadOnly))
            return missing();
#endif
        // Before reading, so that a change while reading shows; only a regular file is read,
        // and only as many bytes as it held then.
        const std::optional<Stamp> stamp = StampOfOpenFile(file);
        if (!stamp || stamp->size > kLargestProfileFile)
            return missing();
        QByteArray bytes(stamp->size, Qt::Uninitialized); // no more room than the file takes
        const qint64 got = stamp->size > 0 ? file.read(bytes.data(), stamp->size) : 0;
        // A read that fails (a failing disk) is no file without sections.
        if (got < 0)
            return missing(QStringLiteral("cannot be read: %1").arg(file.errorString()));
        bytes.truncate(got);
        // Notepad's "Unicode" would read as a file without sections.
        if (const QString encoding = IniFile::UnreadEncoding(bytes); !encoding.isEmpty())
            return missing(
                QStringLiteral("is %1 text, which is not read: data files are UTF-8 or Windows-1252").arg(encoding));
        if (entry != entries_.end() && entry->stamp == *stamp && entry->file->Source() == bytes) {
            entry->confirmByBytes = RecentlyModified(*stamp);
            return {entry->file, path, {}};
        }
        if (entry != entries_.end())
            entries_.erase(entry);
        auto parsed = std::make_shared<const IniFile>(IniFile::Parse(std::move(bytes)));
        entries_.insert(entries_.begin(), Entry{fileName, path, nativePath, *stamp, parsed, RecentlyModified(*stamp)});
        TrimLocked(1);
        return {parsed, path, {}};
    }

    // Forgets the copy of the file at path: written by this program, it is read anew.
    void Drop(const QString &path)
    {
        const QMutexLocker lock(&mutex_);
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [&](const Entry &e) { return e.path == path; }),
                       entries_.end());
    }

    // Keeps what fits in kKeptBytes, the files read last first.
    void Trim()
    {
        const QMutexLocker lock(&mutex_);
        TrimLocked(0);
    }

private:
    void TrimLocked(std::size_t alwaysKept)
    {
        qsizetype total = 0;
        std::size_t kept = 0;
        while (kept < entries_.size() && kept < kEntries) {
            total += entries_[kept].file->MemoryUse();
            if (kept >= alwaysKept && total > kKeptBytes)
                break;
            ++kept;
        }
        entries_.resize(kept);
    }

    struct Entry {
        QString fileName; // as asked for
        QString path;
        QByteArray nativePath;
        Stamp stamp;
        std::shared_ptr<const IniFile> file;
        bool confirmByBytes = false;
    };
    static constexpr std::size_t kEntries = 8;
    static constexpr qsizetype kKeptBytes = 4 * 1024 * 1024;
    QMutex mutex_;
    std::vector<Entry> entries_;
};

ProfileCache &Cache()
{
    static ProfileCache cache;
    return cache;
}

// The folder that stands for the root of a drive.
[[maybe_unused]] QString DriveFolder(QChar drive)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/tamberlyn/") +
           drive.toLower();
}

// Elsewhere than Windows, where the root of a drive always exists, the folder that stands for
// it is made on first use; empty when it is there, else why not, as a message.
QString MakeDriveFolder(const QString &fileName)
{
#ifdef Q_OS_WIN
    Q_UNUSED(fileName);
    return {};
#else
    if (!StartsWithDrive(fileName))
        return {};
    const QString folder = DriveFolder(fileName[0]);
    const QString why = MakeFolders(folder);
    return why.isEmpty()
               ? QString()
               : QStringLiteral("The folder %1 cannot be made: %2.").arg(QDir::toNativeSeparators(folder), why);
#endif
}

// A value cut to what the callers can hold, never between the halves of a surrogate pair.
QString Cut(QString value)
{
    if (value.size() > kLongestValue)
        value.truncate(value.at(kLongestValue - 1).isHighSurrogate() ? kLongestValue - 1 : kLongestValue);
    return value;
}

// The session of this thread's load step, if one is open.
thread_local IniReadSession *tSession = nullptr;

// The parsed file for a read: inside a session the session's copy, with nothing to hold;
// outside one the cache's, checked now, held in *holder.
const IniFile *Current(const QString &fileName, std::shared_ptr<const IniFile> *holder)
{
    if (tSession != nullptr)
        return tSession->File(fileName).get();
    *holder = Cache().Get(fileName).file;
    return holder->get();
}

} // namespace

IniReadSession::IniReadSession() : outermost_(tSession == nullptr)
{
    if (outermost_)
        tSession = this;
}

IniReadSession::~IniReadSession()
{
    if (!outermost_)
        return;
    tSession = nullptr;
    files_.clear();
    Cache().Trim();
}

const std::shared_ptr<const IniFile> &IniReadSession::File(const QString &fileName)
{
    if (!outermost_ && tSession != nullptr && tSession != this)
        return tSession->File(fileName);
    for (const Pinned &p : files_)
        if (p.fileName == fileName)
            return p.file;
    Found found = Cache().Get(fileName);
    files_.push_back({fileName, std::move(found.path), std::move(found.file)});
    return files_.back().file;
}

std::optional<QString> IniReadSession::Value(const QString &section, const QString &key, const QString &fileName)
{
    if (!outermost_ && tSession != nullptr && tSession != this)
        return tSession->Value(section, key, fileName);
    const IniFile *file = File(fileName).get();
    if (file == nullptr)
        return std::nullopt;
    if (file != lastFile_ || section != lastSection_) {
        lastFile_ = file;
        lastSection_ = section;
        lastNumber_ = file->SectionIndex(section);
    }
    return lastNumber_ ? file->Value(*lastNumber_, key) : std::nullopt;
}

void IniReadSession::Drop(const QString &path)
{
    lastFile_ = nullptr;
    files_.erase(std::remove_if(files_.begin(), files_.end(), [&](const Pinned &p) { return p.path == path; }),
                 files_.end());
}

QString CutIniValue(QString value)
{
    return Cut(std::move(value));
}

QString ReadIni(const QString &section, const QString &key, const QString &fileName)
{
    if (fileName.isEmpty())
        return {};
    if (tSession != nullptr)
        return Cut(tSession->Value(section, key, fileName).value_or(QString()));
    const std::shared_ptr<const IniFile> file = Cache().Get(fileName).file;
    if (!file)
        return {};
    return Cut(file->Value(section, key).value_or(QString()));
}

QStringList IniSectionNames(const QString &fileName)
{
    if (fileName.isEmpty())
        return {};
    std::shared_ptr<const IniFile> holder;
    const IniFile *file = Current(fileName, &holder);
    return file ? file->SectionNames() : QStringList();
}

std::shared_ptr<const IniFile> ReadIniFile(const QString &fileName)
{
    if (fileName.isEmpty())
        return nullptr;
    if (tSession != nullptr)
        return tSession->File(fileName);
    return Cache().Get(fileName).file;
}

QString IniFileProblem(const QString &fileName)
{
    if (fileName.isEmpty())
        return QStringLiteral("no file name was given");
    const QString path = MapProfilePath(fileName);
    const QFileInfo info(path);
    if (info.isDir())
        return QStringLiteral("is a folder, not a data file");
    if (info.exists() && !info.isFile())
        return QStringLiteral("is a device or a pipe, not a data file");
    if (info.size() > kLargestProfileFile)
        return QStringLiteral("is larger than %1 MiB, the most a data file may hold")
            .arg(kLargestProfileFile / (1024 * 1024));
#ifdef Q_OS_UNIX
    const int fd = OpenForReading(QFile::encodeName(path));
    if (fd < 0)
        return QStringLiteral("cannot be read: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    ::close(fd);
#else
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot be read: %1").arg(file.errorString());
#endif
    // Read, as a read of its values will: a failing disk shows only then. The copy read stays
    // for those reads; in a session, the session's.
    if (tSession != nullptr)
        return tSession->File(fileName) ? QString() : Cache().Get(fileName).problem;
    return Cache().Get(fileName).problem;
}

QString IniFileNotice(const QString &fileName)
{
    if (fileName.isEmpty())
        return {};
    const std::optional<Stamp> stamp = StampOfPath(QFile::encodeName(MapProfilePath(fileName)));
    return stamp ? JournalNotice(quint64(stamp->device), quint64(stamp->inode)) : QString();
}

bool WriteIni(const QString &section, const QString &key, const QString &value, const QString &fileName)
{
    IniBatch batch(fileName);
    batch.Write(section, key, value);
    return batch.Commit();
}

IniBatch::IniBatch(QString fileName) : fileName_(std::move(fileName)) {}

void IniBatch::Write(const QString &section, const QString &key, const QString &value)
{
    entries_.append({section, key, value});
}

bool IniBatch::Fail(const QString &why)
{
    error_ = why;
    becameUtf8_ = false;
    return false;
}

// A commit that cannot store every write stores none of them.
bool IniBatch::Commit()
{
    declined_ = false;
    toStore_ = false;
    if (fileName_.isEmpty())
        return Fail(QStringLiteral("No file name was given."));
    for (const Entry &e : std::as_const(entries_)) {
        if (!IniFile::StorableSection(e.section))
            return Fail(QStringLiteral("\"%1\" cannot be a section name.").arg(e.section));
        if (!IniFile::StorableKey(e.key))
            return Fail(QStringLiteral("\"%1\" cannot be a key name.").arg(e.key));
    }
    const QString path = MapProfilePath(fileName_);
    if (const QString why = MakeDriveFolder(fileName_); !why.isEmpty())
        return Fail(why);
    // The file is read again under the save's lock, never taken from the cache, so that an
    // update another process made meanwhile is kept.
    ProfileSave save(path);
    const bool opened = save.Open();
    // Where Windows refuses the file (a standard user in the root of c:), it goes to the user's
    // store, starting from what the real file holds.
    const QString copy = VirtualStorePath(fileName_);
    const bool storable = !copy.isEmpty() && copy != path;
    if (!opened && !(save.Refused() && storable))
        return Fail(save.ErrorString());
    if (opened) {
        if (const std::optional<bool> done = CommitInto(save, path, save.Current()))
            return *done;
        if (!(save.Refused() && storable))
            return Fail(save.ErrorString());
    }
    if (const QString why = MakeFolders(QFileInfo(copy).absolutePath()); !why.isEmpty())
        return Fail(QStringLiteral("The folder %1 of your store cannot be made: %2.")
                        .arg(QDir::toNativeSeparators(QFileInfo(copy).absolutePath()), why));
    ProfileSave stored(copy);
    if (!stored.Open())
        return Fail(stored.ErrorString());
    toStore_ = true;
    const std::optional<bool> done = CommitInto(stored, copy, stored.Current() ? stored.Current() : save.Current());
    return done ? *done : Fail(stored.ErrorString());
}

// The writes applied to base and committed through save: true when stored, false when refused
// for what the file holds (the error is then set), nothing when the commit itself failed.
std::optional<bool> IniBatch::CommitInto(ProfileSave &save, const QString &path, const std::optional<QByteArray> &base)
{
    // A file that is not read is not written either: lines of another encoding added to it would
    // spoil it for every program.
    if (base)
        if (const QString encoding = IniFile::UnreadEncoding(*base); !encoding.isEmpty())
            return Fail(QStringLiteral("The file is %1 text, which is not read or written: data files are UTF-8 "
                                       "or Windows-1252.")
                            .arg(encoding));
    if (guard_ && !guard_(path, base)) {
        declined_ = true;
        return Fail(QString());
    }
    IniFile file = base ? IniFile::Parse(*base) : IniFile();
    for (const Entry &e : std::as_const(entries_))
        file.Set(e.section, e.key, e.value);
    if (edit_)
        if (const QString refused = edit_(file); !refused.isEmpty()) {
            error_ = refused;
            becameUtf8_ = false;
            return false;
        }
    bool becameUtf8 = false;
    const QByteArray bytes = file.ToBytes(&becameUtf8);
    const bool committed = save.Commit(bytes);
    // Written by this program (or perhaps so, when the commit failed half way), the file is
    // read anew by the next read, in a session too.
    Cache().Drop(path);
    if (tSession != nullptr)
        tSession->Drop(path);
    if (!committed)
        return std::nullopt;
    entries_.clear();
    edit_ = nullptr;
    error_.clear();
    becameUtf8_ = becameUtf8;
    storedAt_ = path;
    stored_ = bytes;
    return true;
}

QString MapProfilePath(const QString &path)
{
#ifdef Q_OS_WIN
    const QString copy = VirtualStorePath(path);
    return !copy.isEmpty() && QFileInfo::exists(copy) ? copy : path;
#else
    if (!StartsWithDrive(path))
        return path.contains(u'\\') ? QString(path).replace(u'\\', u'/') : path;
    QString rest = path.mid(2).replace(u'\\', u'/');
    if (!rest.startsWith(u'/'))
        rest.prepend(u'/');
    return DriveFolder(path[0]) + rest;
#endif
}

QString VirtualStorePath(const QString &path, const QString &store, const QStringList &protectedFolders)
{
    if (!StartsWithDrive(path) || store.isEmpty())
        return {};
    QString rest = path.mid(2).replace(u'\\', u'/');
    if (!rest.startsWith(u'/'))
        rest.prepend(u'/');
    rest = QDir::cleanPath(rest);
    // A name that climbs out of the drive, or names the root itself, has no copy.
    if (rest == u"/" || rest.startsWith(QStringLiteral("/..")))
        return {};
    const QString drive = path[0].toUpper();
    const QString folder = drive + u':' + QFileInfo(rest).path();
    bool closed = QFileInfo(rest).path() == u"/";
    for (QString place : protectedFolders) {
        place = QDir::cleanPath(QString(place).replace(u'\\', u'/'));
        if (place.isEmpty())
            continue;
        closed = closed || folder.compare(place, Qt::CaseInsensitive) == 0 ||
                 folder.startsWith(place + u'/', Qt::CaseInsensitive);
    }
    return closed ? QDir::cleanPath(store) + u'/' + drive + rest : QString();
}

QString VirtualStorePath(const QString &path)
{
#ifdef Q_OS_WIN
    if (!StartsWithDrive(path))
        return {};
    const QString store = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                          QStringLiteral("/tamberlyn/VirtualStore");
    const QStringList closed = [] {
        QStringList folders;
        for (const char *name : {"ProgramFiles", "ProgramFiles(x86)", "ProgramW6432", "SystemRoot"})
            if (const QString folder = qEnvironmentVariable(name); !folder.isEmpty())
                folders << folder;
        return folders;
    }();
    return VirtualStorePath(path, store, closed);
#else
    Q_UNUSED(path);
    return {};
#endif
}

} // namespace tamberlyn
