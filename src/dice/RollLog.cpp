#include "dice/RollLog.h"

#include "profile/ProfileSave.h"
#include "profile/modIni.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include "profile/PosixSaveSystem.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tamberlyn {

namespace {

constexpr qsizetype kFields = 6;

QString Native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QByteArray Field(QString text)
{
    for (QChar &c : text)
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    return text.toUtf8();
}

// The complete lines of bytes, a last one without its "\n" (being written, or cut short) left out.
QList<QByteArrayView> Lines(const QByteArray &bytes)
{
    QList<QByteArrayView> lines;
    qsizetype from = 0;
    for (qsizetype at = bytes.indexOf('\n'); at >= 0; at = bytes.indexOf('\n', from)) {
        lines.append(QByteArrayView(bytes).sliced(from, at - from));
        from = at + 1;
    }
    return lines;
}

// The last `most` lines of bytes that read as rolls, with "\n" after each.
QByteArray LastRolls(const QByteArray &bytes, qsizetype most)
{
    QList<QByteArrayView> kept;
    for (const QByteArrayView line : Lines(bytes))
        if (LoggedRoll::FromLine(line))
            kept.append(line);
    QByteArray out;
    for (qsizetype i = std::max<qsizetype>(0, kept.size() - most); i < kept.size(); ++i)
        out += kept[i].toByteArray() + '\n';
    return out;
}

// A replacement of the log through the profile's safe save: under its lock, the file read as
// it is now and handed to change, whose bytes then replace it in one step.
template <class Change>
bool Replace(const QString &path, Change change, QString *why)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    ProfileSave save(path);
    if (!save.Open() || !save.Commit(change(save.Current().value_or(QByteArray())))) {
        if (why != nullptr)
            *why = save.ErrorString();
        return false;
    }
    return true;
}

#ifdef Q_OS_UNIX
template <class Call>
auto Retrying(Call call)
{
    decltype(call()) r;
    do
        r = call();
    while (r < 0 && errno == EINTR);
    return r;
}

// Appends bytes under the lock of the file itself, which the safe save takes too: a compaction
// that replaced the file meanwhile is seen, and the new file is written instead. Returns the
// file's size after the write, or -1 with *why set.
off_t AppendLocked(const QByteArray &path, QByteArray bytes, QString *why)
{
    for (;;) {
        // Never blocking: a pipe of that name would wait for a reader for good.
        const int fd = Retrying(
            [&] { return ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0600); });
        if (fd < 0) {
            *why = Reason(errno);
            return -1;
        }
        const auto fail = [fd, why](const QString &reason) {
            ::close(fd);
            *why = reason;
            return off_t(-1);
        };
        struct stat opened {
        }, now{};
        if (::fstat(fd, &opened) != 0)
            return fail(Reason(errno));
        if (!S_ISREG(opened.st_mode))
            return fail(QStringLiteral("it is not a file"));
        // Another roll or a compaction of the log holds it a moment; one that holds it for
        // seconds is stuck, and this roll is not worth waiting for it. A file system without
        // locks takes the roll unlocked.
        int lockError = 0;
        if (Lock(RealSaveSystem(), fd, QDeadlineTimer(kLockWaitMs), &lockError) == Locked::Busy)
            return fail(QStringLiteral("another program has held it for ten seconds"));
        if (::stat(path.constData(), &now) != 0 || now.st_dev != opened.st_dev || now.st_ino != opened.st_ino) {
            ::close(fd); // replaced or removed while this one waited
            continue;
        }
        // A line cut short by a kill would swallow this one: end it first.
        if (opened.st_size > 0) {
            const int rd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
            char last = '\n';
            if (rd >= 0) {
                if (::pread(rd, &last, 1, opened.st_size - 1) != 1)
                    last = '\n';
                ::close(rd);
            }
            if (last != '\n')
                bytes.prepend('\n');
        }
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t n =
                Retrying([&] { return ::write(fd, bytes.constData() + done, size_t(bytes.size() - done)); });
            if (n <= 0) {
                if (n == 0)
                    errno = ENOSPC;
                // Whatever part went in is a line cut short, which no read takes for a roll.
                return fail(Reason(errno));
            }
            done += n;
        }
        if (Retrying([&] { return ::fdatasync(fd); }) != 0)
            return fail(Reason(errno));
        if (opened.st_size == 0) {
            // A new file lasts through a power cut once its folder is on the disk too.
            const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(path)).absolutePath());
            if (const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
                ::fsync(dir);
                ::close(dir);
            }
        }
        struct stat after {};
        const off_t size = ::fstat(fd, &after) == 0 ? after.st_size : opened.st_size + off_t(bytes.size());
        ::close(fd);
        return size;
    }
}
#endif

} // namespace

QString LoggedRoll::Text() const
{
    QString text = name.isEmpty() ? QString() : name + QStringLiteral(": ");
    text += roll + QStringLiteral(" = ") + total;
    if (!dice.isEmpty())
        text += QStringLiteral(" (") + dice + u')';
    return text;
}

QByteArray LoggedRoll::Line() const
{
    QString shown = dice;
    if (shown.size() > RollLog::kLongestDice)
        shown = shown.left(RollLog::kLongestDice) + QStringLiteral(" and more");
    QByteArray line = when.toUTC().toString(Qt::ISODateWithMs).toUtf8();
    for (const QString &f : {source, name, roll, total, shown})
        line += '\t' + Field(f);
    return line + '\n';
}

std::optional<LoggedRoll> LoggedRoll::FromLine(QByteArrayView line)
{
    const QList<QByteArray> fields = line.toByteArray().split('\t');
    if (fields.size() != kFields)
        return std::nullopt;
    LoggedRoll r;
    r.when = QDateTime::fromString(QString::fromUtf8(fields[0]), Qt::ISODateWithMs);
    if (!r.when.isValid() || fields[3].isEmpty())
        return std::nullopt;
    r.when = r.when.toUTC();
    r.source = QString::fromUtf8(fields[1]);
    r.name = QString::fromUtf8(fields[2]);
    r.roll = QString::fromUtf8(fields[3]);
    r.total = QString::fromUtf8(fields[4]);
    r.dice = QString::fromUtf8(fields[5]);
    return r;
}

RollLog::RollLog(QString path, qsizetype mostRolls) : path_(std::move(path)), mostRolls_(mostRolls) {}

QString RollLog::DefaultPath()
{
    // Beside the named rolls in the data folder; on Windows in the user's store from the first,
    // since the root of c: takes no new file from a standard user.
    const QString path = QStringLiteral("c:\\rolls.log");
    const QString store = VirtualStorePath(path);
    return store.isEmpty() ? MapProfilePath(path) : store;
}

bool RollLog::Append(const LoggedRoll &roll, QString *why) const
{
    QDir().mkpath(QFileInfo(path_).absolutePath());
    const QByteArray line = roll.Line();
#ifdef Q_OS_UNIX
    QString reason;
    const off_t size = AppendLocked(QFile::encodeName(path_), line, &reason);
    if (size < 0) {
        if (why != nullptr)
            *why = QStringLiteral("The roll was not added to the roll log %1: %2.").arg(Native(path_), reason);
        return false;
    }
    // Past a quarter more than it keeps, the oldest rolls go. The size alone says when that may
    // be: no line is shorter than its date and five tabs.
    constexpr qint64 kShortestLine = 24 + kFields;
    if (qint64(size) < qint64(mostRolls_ + mostRolls_ / 4) * kShortestLine)
        return true;
#else
    QFile file(path_);
    QByteArray bytes = line;
    // A line cut short by a kill would swallow this one: end it first.
    if (file.open(QIODevice::ReadOnly) && file.size() > 0 && file.seek(file.size() - 1) && file.read(1) != "\n")
        bytes.prepend('\n');
    file.close();
    if (!file.open(QIODevice::Append) || file.write(bytes) != bytes.size() || !file.flush()) {
        if (why != nullptr)
            *why =
                QStringLiteral("The roll was not added to the roll log %1: %2.").arg(Native(path_), file.errorString());
        return false;
    }
    file.close();
#endif
    QFile file2(path_);
    if (!file2.open(QIODevice::ReadOnly) || file2.size() > kLargestProfileFile)
        return true;
    if (file2.readAll().count('\n') <= mostRolls_ + mostRolls_ / 4)
        return true;
    file2.close();
    // The roll is in; a compaction that fails leaves the log longer, never shorter.
    QString ignored;
    Compact(&ignored);
    return true;
}

bool RollLog::Compact(QString *why) const
{
    return Replace(
        path_, [this](const QByteArray &now) { return LastRolls(now, mostRolls_); }, why);
}

RollLog::Contents RollLog::Read() const
{
    Contents c;
    QFile file(path_);
    if (!file.exists())
        return c;
    if (!QFileInfo(path_).isFile()) {
        c.problem = QStringLiteral("The roll log %1 is not a file and was not read.").arg(Native(path_));
        return c;
    }
    if (file.size() > kLargestProfileFile) {
        c.problem = QStringLiteral("The roll log %1 is larger than %2 MiB and was not read.")
                        .arg(Native(path_))
                        .arg(kLargestProfileFile / (1024 * 1024));
        return c;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        c.problem = QStringLiteral("The roll log %1 cannot be read: %2.").arg(Native(path_), file.errorString());
        return c;
    }
    const QByteArray bytes = file.readAll();
    for (const QByteArrayView line : Lines(bytes)) {
        if (auto roll = LoggedRoll::FromLine(line))
            c.rolls.append(std::move(*roll));
        else if (!line.isEmpty())
            ++c.unreadable;
    }
    if (c.rolls.size() > mostRolls_)
        c.rolls.remove(0, c.rolls.size() - mostRolls_);
    return c;
}

bool RollLog::Clear(QByteArray *cleared, QString *why) const
{
    return Replace(
        path_,
        [cleared](const QByteArray &now) {
            *cleared = now;
            return QByteArray();
        },
        why);
}

bool RollLog::Restore(const QByteArray &cleared, QString *why) const
{
    return Replace(
        path_,
        [&](const QByteArray &now) {
            QByteArray whole = cleared;
            if (!whole.isEmpty() && !whole.endsWith('\n'))
                whole += '\n';
            return LastRolls(whole + now, mostRolls_);
        },
        why);
}

} // namespace tamberlyn
