#include "profile/ProfileCache.h"

#include "profile/IniFile.h"
#include "profile/ProfilePaths.h"
#include "profile/ProfileSave.h"
#include "profile/modIni.h"

#include <QFile>

#include <algorithm>
#include <chrono>

namespace tamberlyn {

namespace {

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

bool TooLarge(const std::optional<Stamp> &stamp)
{
    return !stamp || stamp->size > kLargestProfileFile;
}

} // namespace

ProfileCache &Cache()
{
    static ProfileCache cache;
    return cache;
}

// The entry of fileName, found by the name as asked for or by where it maps to (*path).
std::vector<ProfileCache::Entry>::iterator ProfileCache::Find(const QString &fileName, QString *path)
{
    // A name without a drive maps the same way every time; a drive's folder can move.
    const bool fixed = !StartsWithDrive(fileName);
    auto entry =
        std::find_if(entries_.begin(), entries_.end(), [&](const Entry &e) { return fixed && e.fileName == fileName; });
    *path = entry != entries_.end() ? entry->path : MapProfilePath(fileName);
    if (entry == entries_.end())
        entry = std::find_if(entries_.begin(), entries_.end(), [&](const Entry &e) { return e.path == *path; });
    return entry;
}

Found ProfileCache::Get(const QString &fileName)
{
    const QMutexLocker lock(&mutex_);
    QString path;
    const auto entry = Find(fileName, &path);
    const QByteArray nativePath = entry != entries_.end() ? entry->nativePath : QFile::encodeName(path);
    const std::optional<Stamp> current = StampOfPath(nativePath);
    if (entry != entries_.end() && current && entry->stamp == *current && !entry->confirmByBytes)
        return {entry->file, path, {}};
    const auto missing = [&](const QString &why) -> Found {
        if (entry != entries_.end())
            entries_.erase(entry);
        return {nullptr, path, why};
    };
    if (TooLarge(current))
        return missing(QStringLiteral("cannot be read"));
    // A rewrite in place cut short is finished before the file is read; one that cannot be
    // finished leaves a file that may be cut short, which is not read.
    if (JournalWaiting(quint64(current->device), quint64(current->inode))) {
        if (const RewriteCheck check = FinishInterruptedRewrite(path); check.outcome == RewriteCheck::Outcome::Failed)
            return missing(check.message);
        if (TooLarge(StampOfPath(nativePath)))
            return missing(QStringLiteral("cannot be read"));
    }
    return Read(entry, fileName, path, nativePath);
}

// Reads and parses the file, or confirms the entry's copy by its bytes.
Found ProfileCache::Read(std::vector<Entry>::iterator entry, const QString &fileName, const QString &path,
                         const QByteArray &nativePath)
{
    const auto missing = [&](const QString &why) -> Found {
        if (entry != entries_.end())
            entries_.erase(entry);
        return {nullptr, path, why};
    };
    QFile file;
    QString why;
    if (!OpenForReading(file, nativePath, &why))
        return missing(QStringLiteral("cannot be read"));
    // Before reading, so that a change while reading shows; only a regular file is read, and
    // only as many bytes as it held then.
    const std::optional<Stamp> stamp = StampOfOpenFile(file);
    if (TooLarge(stamp))
        return missing(QStringLiteral("cannot be read"));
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

void ProfileCache::Drop(const QString &path)
{
    const QMutexLocker lock(&mutex_);
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [&](const Entry &e) { return e.path == path; }),
                   entries_.end());
}

void ProfileCache::Trim()
{
    const QMutexLocker lock(&mutex_);
    TrimLocked(0);
}

void ProfileCache::TrimLocked(std::size_t alwaysKept)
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

} // namespace tamberlyn
