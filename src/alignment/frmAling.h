// frm..., mdlDeclars, modIni, Cmnd(N), txtN: the design's own names, kept on purpose (docs/DEVELOPING.md, "Names").
#pragma once

#include "alignment/QuestionWalk.h"
#include "skin/SkinnedWindow.h"

#include <QMap>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tamberlyn {

class AlignmentDisplay;
class LabelButton;

// The alignment meter: asks the questionnaire in "c:\questions.ini" one question at a time,
// scores each answer on the good-evil and law-chaos axes and shows the result as a name and as
// a compass with bars and a needle.
class frmAling : public SkinnedWindow {
    Q_OBJECT
public:
    explicit frmAling(QWidget *parent = nullptr);

    void ShowQuestion(qint32 n);
    // After the last answer: the question box says it is finished, answer 1 starts again.
    void ShowFinished();
    // The questionnaire anew, read again from its file (so that the editor's saves count).
    void StartAgain();
    void lblInput_Click(int index);
    void lblInput_MouseDown(int index);
    void lblInput_MouseMove(int index);
    void lblInput_MouseUp(int index);
    void Command1_Click();
    void DrawAlignment();

    const AlignmentScores &Scores() const { return walk_.Scores(); }
    qint32 CurrentQuestion() const { return walk_.Current(); }
    bool IsFinished() const { return walk_.IsFinished(); }

    // The answers so far, for the next run.
    void SaveState(WindowState &state) const override;

protected:
    void LoadAfter() override;
    void showEvent(QShowEvent *event) override;

private:
    void CreateQuestionBox();
    void CreateAnswers();
    void CreateResult();
    void CreateDecoration();
    // Walks the last run's answers again and shows where they lead.
    void GoOn(const QList<int> &answers);
    // Asks whether to start again or go on with the answers of the last run.
    void AskGoOn();
    // "Result : Lawfull Good.", as the label shows it.
    QString ResultText() const;

    // The questionnaire, the current question, the AlignmentScores and the finished flag.
    QuestionnaireWalk walk_;

    QLabel *label1_ = nullptr;
    QPlainTextEdit *txtQuestion_ = nullptr;
    QMap<int, LabelButton *> lblInput_;
    QLabel *label6_ = nullptr;
    AlignmentDisplay *picOutPut_ = nullptr;
    QPushButton *command1_ = nullptr;
    // The last run's answers to a questionnaire it left half way, until the user says what to do.
    QList<int> unfinished_;
};

} // namespace tamberlyn
