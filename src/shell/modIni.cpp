#include "shell/modIni.h"

#include "shell/IniFile.h"
#include "shell/ProfileSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#ifdef Q_OS_UNIX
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
    return Stamp{qint64(st.st_dev), qint64(st.st_ino), qint64(st.st_size),
                 qint64(st.st_mtim.tv_sec), qint64(st.st_mtim.tv_nsec),
                 qint64(st.st_ctim.tv_sec), qint64(st.st_ctim.tv_nsec)};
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

// Parsed copies of the files read last. Each use checks the file's stamp, so a file changed,
// replaced or deleted since is read anew: the cache only saves parsing an unchanged file again
// for every key.
class ProfileCache {
public:
    std::shared_ptr<const IniFile> Get(const QString &fileName)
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
        const std::optional<Stamp> current = StampOfPath(nativePath);
        if (!current) {
            if (entry != entries_.end())
                entries_.erase(entry);
            return nullptr;
        }
        if (entry != entries_.end() && entry->stamp == *current && !entry->confirmByBytes)
            return entry->file;

        QFile file(path);
        std::optional<Stamp> stamp;
        if (file.open(QIODevice::ReadOnly))
            stamp = StampOfOpenFile(file); // before reading, so that a change while reading shows
        if (!stamp) {
            if (entry != entries_.end())
                entries_.erase(entry);
            return nullptr;
        }
        QByteArray bytes = file.readAll();
        if (entry != entries_.end() && entry->stamp == *stamp && entry->file->Source() == bytes) {
            entry->confirmByBytes = RecentlyModified(*stamp);
            return entry->file;
        }
        if (entry != entries_.end())
            entries_.erase(entry);
        auto parsed = std::make_shared<const IniFile>(IniFile::Parse(std::move(bytes)));
        entries_.insert(entries_.begin(), Entry{fileName, path, nativePath, *stamp, parsed, RecentlyModified(*stamp)});
        if (entries_.size() > kEntries)
            entries_.pop_back();
        return parsed;
    }

private:
    struct Entry {
        QString fileName; // as asked for
        QString path;
        QByteArray nativePath;
        Stamp stamp;
        std::shared_ptr<const IniFile> file;
        bool confirmByBytes = false;
    };
    static constexpr std::size_t kEntries = 8;
    QMutex mutex_;
    std::vector<Entry> entries_;
};

ProfileCache &Cache()
{
    static ProfileCache cache;
    return cache;
}

// The folder that stands for the root of a drive.
QString DriveFolder(QChar drive)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/tamberlyn/")
        + drive.toLower();
}

// A value cut to what the callers can hold, never between the halves of a surrogate pair.
QString Cut(QString value)
{
    if (value.size() > kLongestValue)
        value.truncate(value.at(kLongestValue - 1).isHighSurrogate() ? kLongestValue - 1 : kLongestValue);
    return value;
}

} // namespace

QString CutIniValue(QString value)
{
    return Cut(std::move(value));
}

QString ReadIni(const QString &section, const QString &key, const QString &fileName)
{
    if (fileName.isEmpty())
        return {};
    const std::shared_ptr<const IniFile> file = Cache().Get(fileName);
    if (!file)
        return {};
    return Cut(file->Value(section, key).value_or(QString()));
}

QStringList IniSectionNames(const QString &fileName)
{
    if (fileName.isEmpty())
        return {};
    const std::shared_ptr<const IniFile> file = Cache().Get(fileName);
    return file ? file->SectionNames() : QStringList();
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

// A commit that cannot store every write stores none of them.
bool IniBatch::Commit()
{
    const auto fail = [this](const QString &why) {
        error_ = why;
        return false;
    };
    if (fileName_.isEmpty())
        return fail(QStringLiteral("No file name was given."));
    for (const Entry &e : std::as_const(entries_)) {
        if (!IniFile::StorableSection(e.section))
            return fail(QStringLiteral("\"%1\" cannot be a section name.").arg(e.section));
        if (!IniFile::StorableKey(e.key))
            return fail(QStringLiteral("\"%1\" cannot be a key name.").arg(e.key));
    }
    const QString path = MapProfilePath(fileName_);
#ifndef Q_OS_WIN
    // The root of a drive always exists on Windows; here its folder is made on first use.
    if (StartsWithDrive(fileName_))
        QDir().mkpath(DriveFolder(fileName_[0]));
#endif
    // The file is read again under the save's lock, never taken from the cache, so that an
    // update another process made meanwhile is kept.
    ProfileSave save(path);
    if (!save.Open())
        return fail(save.ErrorString());
    IniFile file = save.Current() ? IniFile::Parse(*save.Current()) : IniFile();
    for (const Entry &e : std::as_const(entries_))
        file.Set(e.section, e.key, e.value);
    if (!save.Commit(file.ToBytes()))
        return fail(save.ErrorString());
    entries_.clear();
    error_.clear();
    return true;
}

QString MapProfilePath(const QString &path)
{
#ifdef Q_OS_WIN
    return path;
#else
    if (!StartsWithDrive(path))
        return path.contains(u'\\') ? QString(path).replace(u'\\', u'/') : path;
    QString rest = path.mid(2).replace(u'\\', u'/');
    if (!rest.startsWith(u'/'))
        rest.prepend(u'/');
    return DriveFolder(path[0]) + rest;
#endif
}

} // namespace tamberlyn
