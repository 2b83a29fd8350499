#include "shell/modIni.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

// A plain first version: parses the file for every call. Faster reading, encodings and the
// finer points of the format come with the profile-file work.
namespace tamberlyn {

namespace {
QStringList ReadLines(const QString &path, bool *exists)
{
    QFile file(path);
    *exists = file.open(QIODevice::ReadOnly);
    if (!*exists)
        return {};
    return QString::fromUtf8(file.readAll()).split(QChar(u'\n'));
}
} // namespace

QString ReadIni(const QString &section, const QString &key, const QString &fileName)
{
    bool exists = false;
    const QStringList lines = ReadLines(MapProfilePath(fileName), &exists);
    bool inSection = false;
    for (QString line : lines) {
        line = line.trimmed();
        if (line.startsWith(u'[')) {
            inSection = line.mid(1, line.lastIndexOf(u']') - 1).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (inSection && eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed().left(254);
    }
    return {};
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

bool IniBatch::Commit()
{
    const QString path = MapProfilePath(fileName_);
    bool exists = false;
    QStringList lines = ReadLines(path, &exists);
    for (QString &l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (const Entry &e : entries_) {
        qsizetype sectionAt = -1, keyAt = -1, lastKeyAt = -1;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString t = lines[i].trimmed();
            if (t.startsWith(u'[')) {
                if (sectionAt >= 0)
                    break;
                if (t.mid(1, t.lastIndexOf(u']') - 1).trimmed().compare(e.section, Qt::CaseInsensitive) == 0)
                    sectionAt = lastKeyAt = i;
                continue;
            }
            if (sectionAt < 0)
                continue;
            const qsizetype eq = t.indexOf(u'=');
            if (eq > 0) {
                lastKeyAt = i;
                if (t.left(eq).trimmed().compare(e.key, Qt::CaseInsensitive) == 0) {
                    keyAt = i;
                    break;
                }
            }
        }
        const QString line = e.key + u'=' + e.value;
        if (keyAt >= 0)
            lines[keyAt] = line;
        else if (sectionAt >= 0)
            lines.insert(lastKeyAt + 1, line);
        else
            lines << u'[' + e.section + u']' << line;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error_ = file.errorString();
        return false;
    }
    file.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    if (!file.commit()) {
        error_ = file.errorString();
        return false;
    }
    error_.clear();
    return true;
}

QString MapProfilePath(const QString &path)
{
#ifdef Q_OS_WIN
    return path;
#else
    QString p = path;
    p.replace(u'\\', u'/');
    if (p.size() >= 2 && p[0].isLetter() && p[1] == u':') {
        const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/tamberlyn/") + p[0].toLower();
        QString rest = p.mid(2);
        if (!rest.startsWith(u'/'))
            rest.prepend(u'/');
        return base + rest;
    }
    return p;
#endif
}

} // namespace tamberlyn
