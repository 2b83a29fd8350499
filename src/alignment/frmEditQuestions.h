// frm..., mdlDeclars, modIni, Cmnd(N), txtN: the design's own names, kept on purpose (docs/DEVELOPING.md, "Names").
#pragma once

#include "alignment/QuestionWalk.h"

#include <QMap>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace tamberlyn {

class Announcement;

// The question editor: a standard framed window that creates and changes question files, one
// question on screen at a time. It ends when closed; the meter's "Editor" creates a new one.
class frmEditQuestions : public QWidget {
    Q_OBJECT
public:
    explicit frmEditQuestions(QWidget *parent = nullptr);

    void Form_Load();
    void DisplayQuestion(qint32 n);

    void txtQuestion_Change();
    void txtAnsver_Change(int index);
    void cmbAling_Validate(int index);
    void cmndFirst_Click();
    void cmndPrev_Click();
    void cmndNext_Click();
    void cmndLast_Click();
    void cmndAdd_Click();
    void cmndDel_Click();
    void cmndNew_Click();
    void cmndOpen_Click();
    void cmndSave_Click();

    const QuestionTable &Table() const { return navigation_.Table(); }
    qint32 CurrentNumber() const { return navigation_.Current(); }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateQuestionBox(QVBoxLayout *layout);
    void CreateAnswerRows(QVBoxLayout *layout);
    void CreateNavigation(QVBoxLayout *layout);
    void CreateFileRow(QVBoxLayout *layout);
    void SetFocusOrder();
    QPushButton *AddPushButton(const QString &name, const QString &caption, void (frmEditQuestions::*handler)(),
                               const QString &spokenName = {});
    QuestionRecord &CurrentSlot() { return navigation_.CurrentSlot(); }
    QuestionFileSave SaveWithoutFreezing(const QString &file, const KnownQuestionFile &known, bool allowEmptying);
    // Tells a screen reader what a button did and where the editor now stands: "Added: question
    // 27 of 27", which the number on screen shows without a word.
    void AnnounceQuestion(const QString &done);

    // The table and the current number.
    EditorNavigation navigation_;
    // Set while DisplayQuestion fills the boxes, whose texts are the slot's already.
    bool displaying_ = false;
    // Set while a save runs beside the window.
    bool saving_ = false;
    // The file as this editor last read or wrote it; saving over anything else asks first.
    KnownQuestionFile knownFile_;

    Announcement *announcement_ = nullptr;
    QLabel *label3_ = nullptr;
    QPlainTextEdit *txtQuestion_ = nullptr;
    QMap<int, QLabel *> label1_;
    QMap<int, QLineEdit *> txtAnsver_;
    QMap<int, QComboBox *> cmbAling_;
    QMap<QString, QPushButton *> buttons_;
    QLabel *lblNumber_ = nullptr;
    QLineEdit *txtFile_ = nullptr;
};

} // namespace tamberlyn
