#include "alignment/QuestionWalk.h"

#include <algorithm>

namespace tamberlyn {

void QuestionnaireWalk::Restart()
{
    current_ = 1;
    finished_ = false;
}

bool QuestionnaireWalk::Score(int j)
{
    return ScoreAnswer(scores_, CurrentQuestion().Answer(j).Value);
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

} // namespace tamberlyn
