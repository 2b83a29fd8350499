#include "alignment/QuestionWalk.h"

#include <algorithm>

namespace tamberlyn {

void QuestionnaireWalk::Restart()
{
    current_ = 1;
    finished_ = false;
}

void QuestionnaireWalk::StartAgain()
{
    Restart();
    scores_ = AlignmentScores();
    answers_.clear();
}

bool QuestionnaireWalk::Score(int j)
{
    answers_.append(j);
    return ScoreAnswer(scores_, CurrentQuestion().Answer(j).Value);
}

qsizetype QuestionnaireWalk::Replay(const QList<int> &answers)
{
    qsizetype counted = 0;
    for (const int j : answers) {
        if (!TakesAnswers())
            break;
        Score(j);
        Next();
        ++counted;
    }
    return counted;
}

QString AnswersText(const QList<int> &answers)
{
    QStringList parts;
    for (const int j : answers)
        parts << QString::number(j);
    return parts.join(u',');
}

QList<int> AnswersOfText(const QString &text)
{
    QList<int> answers;
    if (text.isEmpty())
        return answers;
    for (const QString &part : text.split(u',')) {
        bool ok = false;
        const int j = part.toInt(&ok);
        if (!ok || j < 1 || j > 4)
            return {};
        answers << j;
    }
    return answers;
}

QString StartAgainQuestion(qsizetype answered, qint32 count)
{
    return QStringLiteral("Last time %1 of the %2 questions were answered. Start the questionnaire again? \"No\" "
                          "goes on from question %3.")
        .arg(answered)
        .arg(count)
        .arg(answered + 1);
}

void QuestionnaireWalk::Next()
{
    if (current_ >= table_.Count)
        finished_ = true;
    else
        ++current_;
}

QString QuestionText(const QuestionTable &table, qint32 n)
{
    return QStringLiteral("%1 of %2\r\n").arg(n).arg(table.Count) + table.Slot(n).Question;
}

QString AnswerHead(int j)
{
    return QStringLiteral("%1.) ").arg(j);
}

namespace {
// A spoken sentence ends in a full stop, so that the reader pauses before what follows.
QString Sentence(QString text)
{
    text = text.simplified();
    if (!text.isEmpty() && !text.back().isPunct())
        text += u'.';
    return text;
}
} // namespace

QString SpokenQuestion(const QuestionTable &table, qint32 n)
{
    const QuestionRecord &slot = table.Slot(n);
    QString spoken = QStringLiteral("%1 of %2: ").arg(n).arg(table.Count) + Sentence(slot.Question);
    for (int j = 1; j <= 4; ++j)
        if (const QString answer = Sentence(slot.Answer(j).Text); !answer.isEmpty())
            spoken += u' ' + AnswerHead(j) + answer;
    return spoken;
}

QString SpokenFinished(const QuestionTable &table)
{
    return Sentence(FinishedText(table)) + u' ' + AnswerHead(kStartAgainAnswer) + Sentence(kStartAgainText);
}

QString FinishedText(const QuestionTable &table)
{
    return QStringLiteral("Finished: %1 of %1 answered.\r\nYour alignment stands on the right. To answer the "
                          "questions again, click \"%2\" below.")
        .arg(table.Count)
        .arg(kStartAgainText);
}

qint32 EditorNavigation::First()
{
    current_ = 1;
    return current_;
}

qint32 EditorNavigation::Previous()
{
    current_ = std::max(current_ - 1, 1);
    return current_;
}

qint32 EditorNavigation::Next()
{
    current_ = std::min(current_ + 1, table_.Count);
    return current_;
}

qint32 EditorNavigation::Last()
{
    current_ = table_.Count;
    return current_;
}

qint32 EditorNavigation::Add()
{
    table_.Count = std::min(table_.Count + 1, QuestionTable::kSlotCount);
    current_ = table_.Count;
    return current_;
}

qint32 EditorNavigation::Delete()
{
    table_.Count = std::max(table_.Count - 1, 1);
    current_ = table_.Count;
    return current_;
}

qint32 EditorNavigation::Clear()
{
    for (qint32 n = 1; n <= table_.Count; ++n)
        table_.Slot(n) = QuestionRecord();
    table_.Count = 1;
    current_ = 1;
    return current_;
}

qint32 EditorNavigation::Opened()
{
    if (table_.Count < 1) {
        table_.Count = 1;
        table_.Slot(1) = QuestionRecord();
    }
    current_ = 1;
    return current_;
}

namespace {
QString Questions(qint32 count)
{
    return count == 1 ? QStringLiteral("1 question") : QStringLiteral("%1 questions").arg(count);
}
} // namespace

bool IsEmptyQuestionnaire(const QuestionTable &table)
{
    for (qint32 n = 1; n <= table.Count; ++n) {
        const QuestionRecord &slot = table.Slot(n);
        if (!slot.Question.isEmpty())
            return false;
        for (int j = 1; j <= 4; ++j)
            if (!slot.Answer(j).Text.isEmpty() || !slot.Answer(j).Value.isEmpty())
                return false;
    }
    return true;
}

QString EmptySaveQuestion(const QString &fileName, qint32 questionsInFile)
{
    return QStringLiteral("The file \"%1\" holds %2. Replace %3 with an empty questionnaire?")
        .arg(fileName, Questions(questionsInFile),
             questionsInFile == 1 ? QStringLiteral("it") : QStringLiteral("them"));
}

QString SavedText(const QString &fileName, const QString &path, qint32 count)
{
    QString where = QStringLiteral("\"%1\"").arg(fileName);
    if (path != fileName)
        where += QStringLiteral(" (%1)").arg(path);
    return QStringLiteral("Saved %1 to %2.").arg(Questions(count), where);
}

} // namespace tamberlyn
