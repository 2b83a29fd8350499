// frm..., mdlDeclars, modIni, Cmnd(N), txtN: the design's own names, kept on purpose (docs/DEVELOPING.md, "Names").
#include "alignment/frmEditQuestions.h"

#include "core/mdlDeclars.h"
#include "profile/modIni.h"
#include "shell/WindowInstances.h"
#include "skin/Artwork.h"
#include "skin/Controls.h"
#include "skin/FocusMark.h"
#include "skin/MessageBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace tamberlyn {

namespace {
constexpr int kWidth = 600; // at the usual font; a larger one widens the window as it needs
} // namespace

// A framed window, but on top as the meter it belongs to is: beneath the tool windows it would
// open out of reach wherever they leave it no room.
frmEditQuestions::frmEditQuestions(QWidget *parent)
    : QWidget(parent, Qt::Window | (mdlDeclars::Settings.StayOnTop ? Qt::WindowStaysOnTopHint : Qt::WindowFlags()))
{
    setWindowTitle(QStringLiteral("Question Editor (ini version 1.0a )"));
    setWindowIcon(ProgramIcon());
    // The one window that ends when closed: the next "Editor" starts a fresh one.
    setAttribute(Qt::WA_DeleteOnClose);
    // A framed window in the desktop's font: layouts give every control the room its text needs
    // in that font, whatever its size.
    auto *layout = new QVBoxLayout(this);
    CreateQuestionBox(layout);
    CreateAnswerRows(layout);
    CreateNavigation(layout);
    CreateFileRow(layout);
    SetFocusOrder();
    announcement_ = new Announcement(this);
    new FocusMark(this, false);
    resize(std::max(kWidth, sizeHint().width()), sizeHint().height());
}

void frmEditQuestions::CreateQuestionBox(QVBoxLayout *layout)
{
    label3_ = new QLabel(QStringLiteral("&Question Text :"), this);
    label3_->setObjectName(QStringLiteral("Label3"));
    txtQuestion_ = new QPlainTextEdit(this);
    txtQuestion_->setObjectName(QStringLiteral("txtQuestion"));
    txtQuestion_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtQuestion_->setTabChangesFocus(true);
    // Room for five lines of the question.
    txtQuestion_->setMinimumHeight(txtQuestion_->fontMetrics().lineSpacing() * 5 + 14);
    label3_->setBuddy(txtQuestion_);
    connect(txtQuestion_, &QPlainTextEdit::textChanged, this, &frmEditQuestions::txtQuestion_Change);
    layout->addWidget(label3_);
    layout->addWidget(txtQuestion_, 1);
}

void frmEditQuestions::CreateAnswerRows(QVBoxLayout *layout)
{
    auto *rows = new QGridLayout;
    rows->setColumnStretch(1, 1);
    for (int i = 1; i <= 4; ++i) {
        auto *heading = new QLabel(QStringLiteral("&%1 :").arg(i), this);
        heading->setObjectName(QStringLiteral("Label1(%1)").arg(i - 1));
        auto *text = new QLineEdit(this);
        text->setObjectName(QStringLiteral("txtAnsver(%1)").arg(i));
        text->setMinimumWidth(240);
        heading->setBuddy(text);
        // Read aloud, the heading "1 :" says nothing of what the box holds.
        text->setAccessibleName(QStringLiteral("Answer %1").arg(i));
        connect(text, &QLineEdit::textChanged, this, [this, i] { txtAnsver_Change(i); });
        auto *list = new QComboBox(this);
        list->setObjectName(QStringLiteral("cmbAling(%1)").arg(i));
        list->setEditable(false);
        list->setFont(FixedFont());
        list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        // A list is read aloud by the item it shows and the label it has; this one has none on
        // screen, so a label that only a screen reader finds names it.
        auto *spoken = new QLabel(QStringLiteral("Answer %1 alignment").arg(i), this);
        spoken->setObjectName(QStringLiteral("lblAling(%1)").arg(i));
        spoken->setBuddy(list);
        spoken->hide();
        list->setAccessibleName(spoken->text());
        list->installEventFilter(this);
        // Up and Down change the code in silence otherwise: the new one is said.
        connect(list, &QComboBox::currentIndexChanged, this, [this, list] {
            if (!displaying_)
                announcement_->Say(list->currentText().simplified());
        });
        rows->addWidget(heading, i - 1, 0);
        rows->addWidget(text, i - 1, 1);
        rows->addWidget(list, i - 1, 2);
        label1_.insert(i, heading);
        txtAnsver_.insert(i, text);
        cmbAling_.insert(i, list);
    }
    layout->addLayout(rows);
}

QPushButton *frmEditQuestions::AddPushButton(const QString &name, const QString &caption,
                                             void (frmEditQuestions::*handler)(), const QString &spokenName)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(name);
    button->setAccessibleName(spokenName);
    button->setAutoDefault(false);
    // An access key clicks without moving the focus; moving it first lets a list store its code
    // before "&Save" writes the table, as a click with the mouse does.
    connect(button, &QPushButton::pressed, button, [button] { button->setFocus(Qt::ShortcutFocusReason); });
    connect(button, &QPushButton::clicked, this, handler);
    buttons_.insert(name, button);
    return button;
}

void frmEditQuestions::CreateNavigation(QVBoxLayout *layout)
{
    auto *row = new QHBoxLayout;
    row->addWidget(AddPushButton(QStringLiteral("cmndFirst"), QStringLiteral("|<<"), &frmEditQuestions::cmndFirst_Click,
                                 QStringLiteral("First question")));
    row->addWidget(AddPushButton(QStringLiteral("cmndPrev"), QStringLiteral("<<"), &frmEditQuestions::cmndPrev_Click,
                                 QStringLiteral("Previous question")));
    lblNumber_ = new QLabel(QStringLiteral("0/0"), this);
    lblNumber_->setObjectName(QStringLiteral("lblNumber"));
    lblNumber_->setAlignment(Qt::AlignCenter);
    lblNumber_->setMinimumWidth(lblNumber_->fontMetrics().horizontalAdvance(QStringLiteral("100/100")) + 16);
    row->addWidget(lblNumber_, 1);
    row->addWidget(AddPushButton(QStringLiteral("cmndDel"), QStringLiteral("&Del >|"), &frmEditQuestions::cmndDel_Click,
                                 QStringLiteral("Delete question")));
    row->addWidget(AddPushButton(QStringLiteral("cmndAdd"), QStringLiteral("&Add >|"), &frmEditQuestions::cmndAdd_Click,
                                 QStringLiteral("Add question")));
    row->addWidget(AddPushButton(QStringLiteral("cmndNext"), QStringLiteral(">>"), &frmEditQuestions::cmndNext_Click,
                                 QStringLiteral("Next question")));
    row->addWidget(AddPushButton(QStringLiteral("cmndLast"), QStringLiteral(">>|"), &frmEditQuestions::cmndLast_Click,
                                 QStringLiteral("Last question")));
    layout->addSpacing(6);
    layout->addLayout(row);
}

void frmEditQuestions::CreateFileRow(QVBoxLayout *layout)
{
    auto *row = new QHBoxLayout;
    txtFile_ = new QLineEdit(kQuestionFile, this);
    txtFile_->setObjectName(QStringLiteral("txtFile"));
    txtFile_->setAccessibleName(QStringLiteral("Question file"));
    row->addWidget(txtFile_, 1);
    row->addWidget(
        AddPushButton(QStringLiteral("cmndNew"), QStringLiteral("&Clear"), &frmEditQuestions::cmndNew_Click));
    row->addWidget(
        AddPushButton(QStringLiteral("cmndOpen"), QStringLiteral("&Open"), &frmEditQuestions::cmndOpen_Click));
    row->addWidget(
        AddPushButton(QStringLiteral("cmndSave"), QStringLiteral("&Save"), &frmEditQuestions::cmndSave_Click));
    layout->addSpacing(6);
    layout->addLayout(row);
}

void frmEditQuestions::SetFocusOrder()
{
    QList<QWidget *> order{txtQuestion_};
    for (int i = 1; i <= 4; ++i)
        order << txtAnsver_.value(i);
    for (int i = 1; i <= 4; ++i)
        order << cmbAling_.value(i);
    for (const char *name : {"cmndFirst", "cmndPrev", "cmndDel", "cmndAdd", "cmndNext", "cmndLast"})
        order << buttons_.value(QLatin1String(name));
    order << txtFile_;
    for (const char *name : {"cmndNew", "cmndOpen", "cmndSave"})
        order << buttons_.value(QLatin1String(name));
    for (qsizetype k = 1; k < order.size(); ++k)
        setTabOrder(order[k - 1], order[k]);
}

void frmEditQuestions::Form_Load()
{
    const QStringList entries = EditorEntries();
    for (QComboBox *list : std::as_const(cmbAling_)) {
        list->addItems(entries);
        // "Illegal value!" shows a code the meter does not know; nobody chooses it, so the keys
        // and the popup pass it by.
        if (auto *model = qobject_cast<QStandardItemModel *>(list->model()))
            model->item(0)->setEnabled(false);
    }
    cmndNew_Click();
}

void frmEditQuestions::DisplayQuestion(qint32 n)
{
    const QuestionRecord &slot = navigation_.Table().Slot(n);
    displaying_ = true;
    for (int i = 1; i <= 4; ++i) {
        txtAnsver_.value(i)->setText(slot.Answer(i).Text);
        txtAnsver_.value(i)->setCursorPosition(0);
        // An unknown code shows as "Illegal value!" and stays in the slot until the list is left;
        // an answer without a code, as a new question has, shows none.
        cmbAling_.value(i)->setCurrentIndex(EditorEntryPosition(slot.Answer(i).Value));
    }
    txtQuestion_->setPlainText(slot.Question);
    displaying_ = false;
    lblNumber_->setText(QStringLiteral("%1/%2").arg(n).arg(navigation_.Table().Count));
    lblNumber_->setAccessibleName(QStringLiteral("Question %1 of %2").arg(n).arg(navigation_.Table().Count));
}

void frmEditQuestions::txtQuestion_Change()
{
    if (!displaying_)
        CurrentSlot().Question = txtQuestion_->toPlainText();
}

void frmEditQuestions::txtAnsver_Change(int index)
{
    if (!displaying_)
        CurrentSlot().Answer(index).Text = txtAnsver_.value(index)->text();
}

void frmEditQuestions::cmbAling_Validate(int index)
{
    CurrentSlot().Answer(index).Value = CodeOfEntry(cmbAling_.value(index)->currentText());
}

void frmEditQuestions::cmndFirst_Click()
{
    DisplayQuestion(navigation_.First());
    AnnounceQuestion(QString());
}

void frmEditQuestions::cmndPrev_Click()
{
    DisplayQuestion(navigation_.Previous());
    AnnounceQuestion(QString());
}

void frmEditQuestions::cmndNext_Click()
{
    DisplayQuestion(navigation_.Next());
    AnnounceQuestion(QString());
}

void frmEditQuestions::cmndLast_Click()
{
    DisplayQuestion(navigation_.Last());
    AnnounceQuestion(QString());
}

void frmEditQuestions::cmndAdd_Click()
{
    const qint32 count = navigation_.Table().Count;
    DisplayQuestion(navigation_.Add());
    AnnounceQuestion(navigation_.Table().Count > count ? QStringLiteral("Added") : QStringLiteral("Not added"));
}

void frmEditQuestions::cmndDel_Click()
{
    const qint32 count = navigation_.Table().Count;
    DisplayQuestion(navigation_.Delete());
    AnnounceQuestion(navigation_.Table().Count < count ? QStringLiteral("Deleted") : QStringLiteral("Not deleted"));
}

void frmEditQuestions::cmndNew_Click()
{
    DisplayQuestion(navigation_.Clear());
    AnnounceQuestion(QStringLiteral("Cleared"));
}

void frmEditQuestions::AnnounceQuestion(const QString &done)
{
    const qint32 n = navigation_.Current();
    QString text = QStringLiteral("Question %1 of %2").arg(n).arg(navigation_.Table().Count);
    if (!done.isEmpty())
        text = done + QStringLiteral(": ") + text;
    if (const QString question = navigation_.Table().Slot(n).Question.simplified(); !question.isEmpty())
        text += QStringLiteral(": ") + question;
    announcement_->Say(text);
}

void frmEditQuestions::cmndOpen_Click()
{
    // A file that cannot be read leaves the questions on screen, and the file is not taken for
    // read: a save over it asks first, and one over a file beyond the limit is refused.
    QString why;
    std::optional<QByteArray> read;
    if (!ReadQuestionFile(txtFile_->text(), navigation_.Table(), &why, &read)) {
        ShowMessage(this, QStringLiteral("The file \"%1\" could not be opened: %2").arg(txtFile_->text(), why));
        return;
    }
    knownFile_.Opened(txtFile_->text(), std::move(read));
    DisplayQuestion(navigation_.Opened());
    AnnounceQuestion(QStringLiteral("Opened ") + txtFile_->text());
    if (const QString notice = IniFileNotice(txtFile_->text()); !notice.isEmpty())
        ShowMessage(this, notice);
}

void frmEditQuestions::cmndSave_Click()
{
    // The save itself looks at the file under its lock and leaves it where the user should be
    // asked first; a Yes saves again over exactly what it found.
    const QString fileName = txtFile_->text();
    KnownQuestionFile known = knownFile_;
    bool allowEmptying = false;
    for (;;) {
        const QuestionFileSave save = SaveWithoutFreezing(fileName, known, allowEmptying);
        using Outcome = QuestionFileSave::Outcome;
        QString question;
        switch (save.outcome) {
        case Outcome::Saved:
            knownFile_.Remember(save.path, save.found);
            ShowMessage(this, SaveReport(fileName, save, navigation_.Table().Count));
            return;
        case Outcome::Failed:
            ShowMessage(this, QStringLiteral("The file \"%1\" could not be saved: %2").arg(fileName, save.error));
            return;
        case Outcome::Emptying:
            question = EmptySaveQuestion(fileName, save.questionsInFile);
            allowEmptying = true;
            break;
        case Outcome::Changed:
            question = QStringLiteral(
                "The file \"%1\" has changed since it was opened. Replace it with the questions of the editor?");
            break;
        case Outcome::Unknown:
            question = QStringLiteral("The file \"%1\" already exists. Replace it with the questions of the editor?");
            break;
        }
        if (!AskYesNo(this, save.outcome == Outcome::Emptying ? question : question.arg(fileName)))
            return;
        known.Remember(save.path, save.found);
    }
}

// The save runs beside the window, which keeps painting under a busy pointer while it waits
// for another program's save of the same file; input waits until the save is done.
QuestionFileSave frmEditQuestions::SaveWithoutFreezing(const QString &file, const KnownQuestionFile &known,
                                                       bool allowEmptying)
{
    const QuestionTable table = navigation_.Table();
    QuestionFileSave save;
    saving_ = true;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    QEventLoop loop;
    std::unique_ptr<QThread> worker(
        QThread::create([&] { save = WriteQuestionFile(file, table, &known, allowEmptying); }));
    connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    QApplication::restoreOverrideCursor();
    saving_ = false;
    return save;
}

void frmEditQuestions::closeEvent(QCloseEvent *event)
{
    if (saving_) { // closed when the save is done
        event->ignore();
        return;
    }
    WindowInstances::Forget<frmEditQuestions>();
    QWidget::closeEvent(event);
}

bool frmEditQuestions::eventFilter(QObject *watched, QEvent *event)
{
    // A list's code is stored when it loses the focus; its own popup taking the focus is no loss.
    if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
        for (auto it = cmbAling_.cbegin(); it != cmbAling_.cend(); ++it)
            if (it.value() == watched)
                cmbAling_Validate(it.key());
    return QWidget::eventFilter(watched, event);
}

} // namespace tamberlyn
