// Saving a questionnaire: one batch against one profile write per value, and reading it back;
// and the editor's save of a 4 MB file (the look at the file under the lock, the save, what the
// editor remembers of it) against a plain write, sync and rename of the same bytes.
#include "alignment/QuestionFile.h"
#include "profile/modIni.h"

#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

using namespace tamberlyn;

namespace {
QuestionTable Questionnaire(qint32 count)
{
    QuestionTable t;
    t.Count = count;
    for (qint32 n = 1; n <= count; ++n) {
        t.Slot(n).Question = QStringLiteral("Question number %1, about a moral choice on the road?").arg(n);
        for (int j = 1; j <= 4; ++j)
            t.Slot(n).Answer(j) = {QStringLiteral("Answer %1 of question %2, said plainly.").arg(j).arg(n),
                                   QStringLiteral("LG")};
    }
    return t;
}

void BM_SaveAsOneBatch(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("q.ini"));
    const QuestionTable t = Questionnaire(qint32(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteQuestionFile(file, t));
}
BENCHMARK(BM_SaveAsOneBatch)->Arg(26)->Arg(100);

void BM_SaveValueByValue(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("q.ini"));
    const QuestionTable t = Questionnaire(qint32(state.range(0)));
    for (auto _ : state) {
        WriteIni(questionFile::kHead, questionFile::kItems, QString::number(t.Count), file);
        for (qint32 n = 1; n <= t.Count; ++n) {
            const QString section = QuestionSection(n);
            WriteIni(section, questionFile::kQuestion, t.Slot(n).Question, file);
            for (int j = 1; j <= 4; ++j) {
                WriteIni(section, questionFile::AnswerTextKey(j), t.Slot(n).Answer(j).Text, file);
                WriteIni(section, questionFile::AnswerValueKey(j), t.Slot(n).Answer(j).Value, file);
            }
        }
    }
}
BENCHMARK(BM_SaveValueByValue)->Arg(26)->Arg(100);

void BM_Read(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("q.ini"));
    WriteQuestionFile(file, Questionnaire(qint32(state.range(0))));
    QuestionTable t;
    for (auto _ : state) {
        ReadQuestionFile(file, t);
        benchmark::DoNotOptimize(t.Count);
    }
}
BENCHMARK(BM_Read)->Arg(26)->Arg(100);

// 100 questions whose texts make the file about 4 MB; tag tells two versions apart.
QuestionTable LargeQuestionnaire(QChar tag)
{
    QuestionTable t;
    t.Count = QuestionTable::kSlotCount;
    for (qint32 n = 1; n <= t.Count; ++n) {
        t.Slot(n).Question = QString(4400, tag);
        for (int j = 1; j <= 4; ++j)
            t.Slot(n).Answer(j) = {QString(4400, tag), QStringLiteral("LG")};
    }
    return t;
}

// As the editor saves: each save over the file it saved last, told what it knows of it.
void BM_EditorSave4MB(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("q.ini"));
    const QuestionTable versions[] = {LargeQuestionnaire(u'a'), LargeQuestionnaire(u'b')};
    KnownQuestionFile known;
    const QuestionFileSave first = WriteQuestionFile(file, versions[1]);
    known.Remember(first.path, first.found);
    int v = 0;
    for (auto _ : state) {
        const QuestionFileSave save = WriteQuestionFile(file, versions[v ^= 1], &known);
        if (!save.Saved())
            state.SkipWithError("not saved");
        known.Remember(save.path, save.found);
    }
    state.SetBytesProcessed(state.iterations() * QFile(file).size());
}
BENCHMARK(BM_EditorSave4MB)->Unit(benchmark::kMillisecond);

// The reference: the same bytes written to a new file, synced, and renamed over the old one.
void BM_PlainWriteSyncRename4MB(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("q.ini"));
    WriteQuestionFile(file, LargeQuestionnaire(u'a'));
    QFile in(file);
    in.open(QIODevice::ReadOnly);
    const QByteArray bytes = in.readAll();
    const QByteArray target = QFile::encodeName(file), copy = target + ".new";
    for (auto _ : state) {
        const int fd = ::open(copy.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size() || ::fdatasync(fd) != 0)
            state.SkipWithError("not written");
        ::close(fd);
        ::rename(copy.constData(), target.constData());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_PlainWriteSyncRename4MB)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
