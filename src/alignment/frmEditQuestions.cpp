#include "alignment/frmEditQuestions.h"

#include "shell/Artwork.h"
#include "shell/Controls.h"
#include "shell/MessageBox.h"
#include "shell/WindowInstances.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>


namespace tamberlyn {

namespace {
constexpr int kWidth = 600;
constexpr int kMargin = 10;
} // namespace

frmEditQuestions::frmEditQuestions(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("Question Editor (ini version 1.0a )"));
    setWindowIcon(ProgramIcon());
    // The one window that ends when closed: the next "Editor" starts a fresh one.
    setAttribute(Qt::WA_DeleteOnClose);
    CreateQuestionBox();
    CreateAnswerRows();
    CreateNavigation();
    CreateFileRow();
    SetFocusOrder();
    setFixedSize(kWidth, 392);
}

void frmEditQuestions::CreateQuestionBox()
{
    label3_ = new QLabel(QStringLiteral("&Question Text :"), this);
    label3_->setObjectName(QStringLiteral("Label3"));
    label3_->setGeometry(kMargin, 8, 200, 20);
    txtQuestion_ = new QPlainTextEdit(this);
    txtQuestion_->setObjectName(QStringLiteral("txtQuestion"));
    txtQuestion_->setGeometry(kMargin, 30, kWidth - 2 * kMargin, 110);
    txtQuestion_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtQuestion_->setTabChangesFocus(true);
    label3_->setBuddy(txtQuestion_);
    connect(txtQuestion_, &QPlainTextEdit::textChanged, this, &frmEditQuestions::txtQuestion_Change);
}

void frmEditQuestions::CreateAnswerRows()
{
    for (int i = 1; i <= 4; ++i) {
        const int y = 150 + (i - 1) * 34;
        auto *heading = new QLabel(QStringLiteral("&%1 :").arg(i), this);
        heading->setObjectName(QStringLiteral("Label1(%1)").arg(i - 1));
        heading->setGeometry(kMargin, y, 30, 26);
        auto *text = new QLineEdit(this);
        text->setObjectName(QStringLiteral("txtAnsver(%1)").arg(i));
        text->setGeometry(44, y, 340, 26);
        heading->setBuddy(text);
        connect(text, &QLineEdit::textChanged, this, [this, i] { txtAnsver_Change(i); });
        auto *list = new QComboBox(this);
        list->setObjectName(QStringLiteral("cmbAling(%1)").arg(i));
        list->setGeometry(392, y, kWidth - 392 - kMargin, 26);
        list->setEditable(false);
        list->setFont(FixedFont());
        list->installEventFilter(this);
        label1_.insert(i, heading);
        txtAnsver_.insert(i, text);
        cmbAling_.insert(i, list);
    }
}

QPushButton *frmEditQuestions::AddPushButton(const QString &name, const QString &caption,
                                              void (frmEditQuestions::*handler)())
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(name);
    button->setAutoDefault(false);
    // An access key clicks without moving the focus; moving it first lets a list store its code
    // before "&Save" writes the table, as a click with the mouse does.
    connect(button, &QPushButton::pressed, button, [button] { button->setFocus(Qt::ShortcutFocusReason); });
    connect(button, &QPushButton::clicked, this, handler);
    buttons_.insert(name, button);
    return button;
}

void frmEditQuestions::CreateNavigation()
{
    const int y = 292;
    AddPushButton(QStringLiteral("cmndFirst"), QStringLiteral("|<<"), &frmEditQuestions::cmndFirst_Click)
        ->setGeometry(kMargin, y, 60, 28);
    AddPushButton(QStringLiteral("cmndPrev"), QStringLiteral("<<"), &frmEditQuestions::cmndPrev_Click)
        ->setGeometry(74, y, 60, 28);
    lblNumber_ = new QLabel(QStringLiteral("0/0"), this);
    lblNumber_->setObjectName(QStringLiteral("lblNumber"));
    lblNumber_->setAlignment(Qt::AlignCenter);
    lblNumber_->setGeometry(138, y, 110, 28);
    AddPushButton(QStringLiteral("cmndDel"), QStringLiteral("Del >|"), &frmEditQuestions::cmndDel_Click)
        ->setGeometry(252, y, 100, 28);
    AddPushButton(QStringLiteral("cmndAdd"), QStringLiteral("Add >|"), &frmEditQuestions::cmndAdd_Click)
        ->setGeometry(356, y, 100, 28);
    AddPushButton(QStringLiteral("cmndNext"), QStringLiteral(">>"), &frmEditQuestions::cmndNext_Click)
        ->setGeometry(466, y, 60, 28);
    AddPushButton(QStringLiteral("cmndLast"), QStringLiteral(">>|"), &frmEditQuestions::cmndLast_Click)
        ->setGeometry(530, y, 60, 28);
}

void frmEditQuestions::CreateFileRow()
{
    const int y = 344;
    txtFile_ = new QLineEdit(kQuestionFile, this);
    txtFile_->setObjectName(QStringLiteral("txtFile"));
    txtFile_->setGeometry(kMargin, y, 300, 28);
    AddPushButton(QStringLiteral("cmndNew"), QStringLiteral("&Clear"), &frmEditQuestions::cmndNew_Click)
        ->setGeometry(320, y, 86, 28);
    AddPushButton(QStringLiteral("cmndOpen"), QStringLiteral("&Open"), &frmEditQuestions::cmndOpen_Click)
        ->setGeometry(412, y, 86, 28);
    AddPushButton(QStringLiteral("cmndSave"), QStringLiteral("&Save"), &frmEditQuestions::cmndSave_Click)
        ->setGeometry(504, y, 86, 28);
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
    for (QComboBox *list : std::as_const(cmbAling_))
        list->addItems(entries);
    cmndNew_Click();
}

void frmEditQuestions::DisplayQuestion(qint32 n)
{
    const QuestionRecord &slot = navigation_.Table().Slot(n);
    displaying_ = true;
    for (int i = 1; i <= 4; ++i) {
        txtAnsver_.value(i)->setText(slot.Answer(i).Text);
        txtAnsver_.value(i)->setCursorPosition(0);
        // An unknown code shows as "Illegal value!" and stays in the slot until the list is left.
        cmbAling_.value(i)->setCurrentIndex(EntryPosition(slot.Answer(i).Value));
    }
    txtQuestion_->setPlainText(slot.Question);
    displaying_ = false;
    lblNumber_->setText(QStringLiteral("%1/%2").arg(n).arg(navigation_.Table().Count));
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
}

void frmEditQuestions::cmndPrev_Click()
{
    DisplayQuestion(navigation_.Previous());
}

void frmEditQuestions::cmndNext_Click()
{
    DisplayQuestion(navigation_.Next());
}

void frmEditQuestions::cmndLast_Click()
{
    DisplayQuestion(navigation_.Last());
}

void frmEditQuestions::cmndAdd_Click()
{
    DisplayQuestion(navigation_.Add());
}

void frmEditQuestions::cmndDel_Click()
{
    DisplayQuestion(navigation_.Delete());
}

void frmEditQuestions::cmndNew_Click()
{
    DisplayQuestion(navigation_.Clear());
}

void frmEditQuestions::cmndOpen_Click()
{
    ReadQuestionFile(txtFile_->text(), navigation_.Table());
    DisplayQuestion(navigation_.Opened());
}

void frmEditQuestions::cmndSave_Click()
{
    QString why;
    if (!WriteQuestionFile(txtFile_->text(), navigation_.Table(), &why))
        ShowMessage(this, QStringLiteral("The file \"%1\" could not be saved: %2").arg(txtFile_->text(), why));
}

void frmEditQuestions::closeEvent(QCloseEvent *event)
{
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
