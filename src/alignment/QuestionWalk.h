#pragma once

#include "alignment/Alignment.h"
#include "alignment/QuestionFile.h"

#include <QList>
#include <QString>
#include <QtGlobal>

namespace tamberlyn {

// The meter's way through a questionnaire, for the window and the command line alike: question
// 1 first, each answer scores its code and moves on, and after the answer to the last question
// the walk is finished and takes no more answers.
class QuestionnaireWalk {
public:
    // The questionnaire, for reading a file into; Restart() afterwards.
    QuestionTable &Table() { return table_; }
    const QuestionTable &Table() const { return table_; }

    // Back to question 1, not finished; the scores and the answers stay as they are.
    void Restart();
    // The questionnaire asked anew once it is finished: question 1, the scores at zero, no answers.
    void StartAgain();
    // The answers given since the start, in order: what the walk needs to be walked again.
    const QList<int> &Answers() const { return answers_; }
    // Walks on with answers as if they were given one after the other, as far as the walk takes
    // answers; how many of them counted.
    qsizetype Replay(const QList<int> &answers);

    qint32 Current() const { return current_; }
    const QuestionRecord &CurrentQuestion() const { return table_.Slot(current_); }
    bool IsFinished() const { return finished_; }
    // Whether an answer counts now: there are questions, and the last one has not been answered.
    bool TakesAnswers() const { return !finished_ && table_.Count >= 1; }
    const AlignmentScores &Scores() const { return scores_; }

    // Scores answer j (1 to 4) of the current question. False for a code the meter does not know
    // (it then says "error"); such an answer counts all the same and the scores stay.
    bool Score(int j);
    // After the answer to the current question: the next question, or finished after the last.
    void Next();

private:
    QuestionTable table_;
    qint32 current_ = 1;
    AlignmentScores scores_;
    bool finished_ = false;
    QList<int> answers_;
};

// The answers as a line of the state file, "1,3,2", and back; nothing for a line that holds
// anything but answers 1 to 4.
QString AnswersText(const QList<int> &answers);
QList<int> AnswersOfText(const QString &text);
// The meter's question when it opens with a questionnaire answered part of the way last time:
// whether to start again, so that "No", the answer that a stray Enter gives, keeps the answers.
QString StartAgainQuestion(qsizetype answered, qint32 count);

// The question box's text for question n: "3 of 20", CR LF, and the question.
QString QuestionText(const QuestionTable &table, qint32 n);
// What stands before answer j: "2.) ". The meter marks the digit as the access key.
QString AnswerHead(int j);
// Question n as a screen reader speaks it, each answer after it: "3 of 20: You find a purse of gold
// on an empty road. 1.) Carry it to the temple. 2.) Keep it. ..."; answers without text are left out.
QString SpokenQuestion(const QuestionTable &table, qint32 n);

// Once the last question is answered, answer kStartAgainAnswer of the meter starts the
// questionnaire again, and the question box says so in FinishedText: "Finished: 26 of 26
// answered." and how to start again.
inline constexpr int kStartAgainAnswer = 1;
inline const QString kStartAgainText = QStringLiteral("Start again");
QString FinishedText(const QuestionTable &table);
// The same, spoken with the one answer left: "Finished: 26 of 26 answered. ... 1.) Start again".
QString SpokenFinished(const QuestionTable &table);

// The question editor's place in its table: the number of the question on screen, kept within
// 1 to Count, and Count kept within 1 to 100 by its buttons. Each button returns the number of
// the question to show.
class EditorNavigation {
public:
    QuestionTable &Table() { return table_; }
    const QuestionTable &Table() const { return table_; }
    qint32 Current() const { return current_; }
    QuestionRecord &CurrentSlot() { return table_.Slot(current_); }

    qint32 First();
    qint32 Previous(); // not below 1
    qint32 Next();     // not above Count
    qint32 Last();
    // One question more at the end, not above 100; the added slot shows whatever it last held.
    qint32 Add();
    // The last question removed, whichever is on screen, not below one; its slot keeps its content.
    qint32 Delete();
    // Empties the questions in use; one empty question is left.
    qint32 Clear();
    // After a file was read into the table: question 1, and a file without questions opens as
    // one empty question, as a new questionnaire starts.
    qint32 Opened();

private:
    QuestionTable table_;
    qint32 current_ = 1;
};

// Whether the questions in use hold nothing at all, as "Clear" leaves them.
bool IsEmptyQuestionnaire(const QuestionTable &table);
// The question before a save that would put an empty questionnaire in place of a file's
// questions: "The file "c:\questions.ini" holds 26 questions. Replace them with an empty
// questionnaire?"
QString EmptySaveQuestion(const QString &fileName, qint32 questionsInFile);
// What the editor says after a save: how many questions went where, the file as typed and, when
// that differs, where it lies on the disk.
QString SavedText(const QString &fileName, const QString &path, qint32 count);

} // namespace tamberlyn
