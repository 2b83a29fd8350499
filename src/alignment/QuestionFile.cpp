#include "alignment/QuestionFile.h"

#include "core/NumericText.h"
#include "core/ProgramFolder.h"
#include "profile/modIni.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace tamberlyn {

using namespace questionFile;

QString questionFile::AnswerTextKey(int j)
{
    return QStringLiteral("ansvertext_%1").arg(j);
}
QString questionFile::AnswerValueKey(int j)
{
    return QStringLiteral("ansvervalue_%1").arg(j);
}

QString ShippedQuestionFile()
{
    return ProgramFolder() + QStringLiteral("/questions.ini");
}

QStringList EditorEntries()
{
    QStringList entries{kIllegalEntry};
    for (const AnswerCode &c : kAnswerCodes)
        entries.append(QLatin1String(c.entry));
    return entries;
}

int EntryPosition(const QString &value)
{
    for (int k = 0; k < int(std::size(kAnswerCodes)); ++k)
        if (value == QLatin1String(kAnswerCodes[k].code))
            return k + 1;
    return 0;
}

int EditorEntryPosition(const QString &value)
{
    return value.isEmpty() ? -1 : EntryPosition(value);
}

QString CodeOfEntry(const QString &entry)
{
    return entry.left(3).trimmed();
}

QString QuestionSection(qint32 n)
{
    return kSectionPrefix + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

qint32 QuestionNumberOf(QStringView section)
{
    return SectionNumber(section, kSectionPrefix, 3);
}

bool ReadQuestionFile(const QString &file, QuestionTable &table, QString *error)
{
    const IniReadSession session;
    if (const QString path = MapProfilePath(file); QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
        if (const QString problem = IniFileProblem(file); !problem.isEmpty()) {
            if (error != nullptr)
                *error = QStringLiteral("%1 %2").arg(QDir::toNativeSeparators(path), problem);
            return false;
        }
    }
    table.Count = std::min(WholeNumberOf(ReadIni(kHead, kItems, file)), QuestionTable::kSlotCount);
    for (qint32 n = 1; n <= table.Count; ++n) {
        const QString section = QuestionSection(n);
        QuestionRecord &slot = table.Slot(n);
        slot.Question = ReadIni(section, kQuestion, file);
        for (int j = 1; j <= 4; ++j) {
            slot.Answer(j).Text = ReadIni(section, AnswerTextKey(j), file);
            slot.Answer(j).Value = ReadIni(section, AnswerValueKey(j), file);
        }
    }
    return true;
}

bool WriteQuestionFile(const QString &file, const QuestionTable &table, QString *error, bool *becameUtf8)
{
    IniBatch batch(file);
    batch.Write(kHead, kItems, QString::number(table.Count));
    const qint32 last = std::min(table.Count, QuestionTable::kSlotCount);
    for (qint32 n = 1; n <= last; ++n) {
        const QString section = QuestionSection(n);
        const QuestionRecord &slot = table.Slot(n);
        batch.Write(section, kQuestion, slot.Question);
        for (int j = 1; j <= 4; ++j) {
            batch.Write(section, AnswerTextKey(j), slot.Answer(j).Text);
            batch.Write(section, AnswerValueKey(j), slot.Answer(j).Value);
        }
    }
    const bool ok = batch.Commit();
    if (error != nullptr)
        *error = batch.ErrorString();
    if (becameUtf8 != nullptr)
        *becameUtf8 = batch.BecameUtf8();
    return ok;
}

namespace {
// The copy keeps the shipped file's permissions, which may be read-only; the user edits this one.
bool MakeEditable(const QString &path)
{
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return true;
}
} // namespace

bool InstallDefaultQuestionFile(const QString &shipped, const QString &target, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error != nullptr)
            *error = why;
        return false;
    };
    QString path = MapProfilePath(target);
    if (QFileInfo::exists(path))
        return true;
    // A folder that Windows closes to the user (the root of c:) takes the copy in the user's store.
    if (const QString copy = VirtualStorePath(target); !copy.isEmpty() && !QFile::copy(shipped, path))
        path = copy;
    if (QFileInfo::exists(path))
        return MakeEditable(path);
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        // Most often a file where a folder should be (a data folder setting that names a file).
        for (QString up = folder; !up.isEmpty() && up != QFileInfo(up).absolutePath();
             up = QFileInfo(up).absolutePath())
            if (const QFileInfo info(up); info.exists() && !info.isDir())
                return fail(QStringLiteral("the folder %1 cannot be made: %2 is a file, not a folder.")
                                .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(up)));
        return fail(QStringLiteral("the folder %1 cannot be made.").arg(QDir::toNativeSeparators(folder)));
    }
    if (QFile source(shipped); !source.copy(path))
        return fail(QStringLiteral("%1 cannot be copied to %2: %3.")
                        .arg(QDir::toNativeSeparators(shipped), QDir::toNativeSeparators(path), source.errorString()));
    return MakeEditable(path);
}

namespace {
// What a file holds now, to tell whether it changed; empty when it cannot be read, as a file
// beyond the read limit cannot.
QByteArray FileDigest(const QString &path)
{
    QFile f(path);
    if (f.size() > kLargestProfileFile || !f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}
} // namespace

void KnownQuestionFile::Remember(const QString &path)
{
    path_ = path;
    digest_ = FileDigest(path);
}

KnownQuestionFile::Replace KnownQuestionFile::Check(const QString &path) const
{
    if (!QFileInfo::exists(path))
        return Replace::Free;
    if (path != path_)
        return Replace::Unknown;
    return FileDigest(path) == digest_ ? Replace::Free : Replace::Changed;
}

} // namespace tamberlyn
