#include "alignment/QuestionFile.h"

#include "alignment/QuestionWalk.h"
#include "core/NumericText.h"
#include "core/ProgramFolder.h"
#include "profile/IniFile.h"
#include "profile/modIni.h"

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

bool ReadQuestionFile(const QString &file, QuestionTable &table, QString *error, std::optional<QByteArray> *source)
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
    if (source != nullptr) {
        const std::shared_ptr<const IniFile> read = ReadIniFile(file); // the session's copy, read above
        *source = read ? std::optional<QByteArray>(read->Source()) : std::nullopt;
    }
    return true;
}

namespace {
// The questions that the meter would read from a file's bytes.
QuestionTable QuestionsIn(const IniFile &ini)
{
    QuestionTable table;
    const auto value = [&](const QString &section, const QString &key) {
        return CutIniValue(ini.Value(section, key).value_or(QString()));
    };
    table.Count = std::min(WholeNumberOf(value(kHead, kItems)), QuestionTable::kSlotCount);
    for (qint32 n = 1; n <= table.Count; ++n) {
        const QString section = QuestionSection(n);
        QuestionRecord &slot = table.Slot(n);
        slot.Question = value(section, kQuestion);
        for (int j = 1; j <= 4; ++j)
            slot.Answer(j) = {value(section, AnswerTextKey(j)), value(section, AnswerValueKey(j))};
    }
    return table;
}
} // namespace

QuestionFileSave WriteQuestionFile(const QString &file, const QuestionTable &table, const KnownQuestionFile *known,
                                   bool allowEmptying)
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
    QuestionFileSave save;
    // Looked at under the save's lock, so that no save of another copy of the program comes
    // between the look and the write.
    batch.SetGuard([&](const QString &path, const std::optional<QByteArray> &current) {
        save.path = path;
        save.found = current;
        if (known == nullptr)
            return true;
        // Whoever opened the file, an empty questionnaire in place of its questions is worth a question.
        if (!allowEmptying && current && IsEmptyQuestionnaire(table)) {
            const QuestionTable onDisk = QuestionsIn(IniFile::Parse(*current));
            if (!IsEmptyQuestionnaire(onDisk)) {
                save.outcome = QuestionFileSave::Outcome::Emptying;
                save.questionsInFile = onDisk.Count;
                return false;
            }
            return true;
        }
        switch (known->Check(path, current)) {
        case KnownQuestionFile::Replace::Free: return true;
        case KnownQuestionFile::Replace::Unknown: save.outcome = QuestionFileSave::Outcome::Unknown; return false;
        case KnownQuestionFile::Replace::Changed: save.outcome = QuestionFileSave::Outcome::Changed; return false;
        }
        return true;
    });
    if (batch.Commit()) {
        save.outcome = QuestionFileSave::Outcome::Saved;
        save.path = batch.StoredAt();
        save.toStore = batch.ToStore();
        save.becameUtf8 = batch.BecameUtf8();
        save.found = batch.Stored();
    } else if (!batch.Declined()) {
        save.outcome = QuestionFileSave::Outcome::Failed;
        save.error = batch.ErrorString();
    }
    return save;
}

QString SaveReport(const QString &fileName, const QuestionFileSave &save, qint32 count)
{
    QString text = SavedText(fileName, save.toStore ? QDir::toNativeSeparators(save.path) : save.path, count);
    if (save.toStore)
        text += QStringLiteral(" Windows lets you add no file to that folder, so the file is kept in your own "
                               "store, where the tools read it from now on.");
    if (save.becameUtf8)
        text += QStringLiteral(" It is UTF-8 now: Windows-1252, the encoding it had, cannot hold some of its "
                               "text. Older Windows programs show its accented letters wrongly.");
    return text;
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

void KnownQuestionFile::Remember(QString path, std::optional<QByteArray> bytes)
{
    path_ = std::move(path);
    bytes_ = std::move(bytes);
}

void KnownQuestionFile::Opened(const QString &fileName, std::optional<QByteArray> bytes)
{
    Remember(MapProfilePath(fileName), std::move(bytes));
}

KnownQuestionFile::Replace KnownQuestionFile::Check(const QString &path, const std::optional<QByteArray> &current) const
{
    if (!current)
        return Replace::Free;
    if (path != path_ || !bytes_)
        return Replace::Unknown;
    return *current == *bytes_ ? Replace::Free : Replace::Changed;
}

} // namespace tamberlyn
