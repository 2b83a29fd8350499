// frm..., mdlDeclars, modIni, Cmnd(N), txtN: the design's own names, kept on purpose (docs/DEVELOPING.md, "Names").
#include "alignment/frmAling.h"

#include "alignment/AlignmentDisplay.h"
#include "alignment/frmEditQuestions.h"
#include "core/PlayWave.h"
#include "profile/modIni.h"
#include "shell/ProgramState.h"
#include "shell/WindowInstances.h"
#include "skin/Artwork.h"
#include "skin/Controls.h"
#include "skin/MessageBox.h"
#include "skin/SkinFont.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextDocumentFragment>
#include <QTimer>

#include <utility>

namespace tamberlyn {

namespace {
// The window's keys in the state file: the answers so far, and how many questions they were for.
const QString kAnswersKey = QStringLiteral("Answers");
const QString kQuestionsKey = QStringLiteral("Questions");
constexpr int kWidth = 534;
constexpr int kHeight = 424;
constexpr int kColumn = 292; // width of the question column

// Puts an answer into its label so that it shows whole where it can: in a smaller font when it
// needs more than two lines, cut with an ellipsis when even that does not hold it, the whole
// answer then in the tooltip. The answer's own ampersands show as they are.
void SetAnswerCaption(LabelButton *label, const QString &head, const QString &answer)
{
    const auto show = [label, &head](QString text) {
        label->setText(CaptionToRichText(head + text.replace(u'&', QStringLiteral("&&"))));
        return label->heightForWidth(label->width()) <= label->height();
    };
    label->setFont(QFont()); // the window's own
    label->setToolTip(QString());
    if (show(answer))
        return;
    QFont smaller = label->font();
    if (smaller.pixelSize() > 0)
        smaller.setPixelSize(smaller.pixelSize() * 5 / 6);
    else
        smaller.setPointSizeF(smaller.pointSizeF() * 5 / 6);
    label->setFont(smaller);
    if (show(answer))
        return;
    // The longest beginning that fits with the ellipsis.
    qsizetype low = 0, high = answer.size();
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (show(answer.left(mid).trimmed() + u'\u2026'))
            low = mid;
        else
            high = mid - 1;
    }
    show(answer.left(low).trimmed() + u'\u2026');
    // As rich text, which the tooltip wraps into lines.
    label->setToolTip(QStringLiteral("<p>%1</p>").arg(answer.toHtmlEscaped()));
}

void PaintOnDarkBlue(QWidget *w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, skin::ButtonGround);
    p.setColor(QPalette::Window, skin::ButtonGround);
    p.setColor(QPalette::Text, skin::ButtonText);
    p.setColor(QPalette::WindowText, skin::ButtonText);
    w->setPalette(p);
}
} // namespace

frmAling::frmAling(QWidget *parent)
    : SkinnedWindow({.caption = QStringLiteral("Tamberlyn Alingment meter"),
                     .title = QStringLiteral("Tamberlyn Alingment meter"),
                     .theme = QStringLiteral("theme2.wav"),
                     .backgroundHint = {}, // the meter has none of the three hints
                     .instructionHint = {},
                     .statusHint = {},
                     .width = kWidth,
                     .fullHeight = kHeight},
                    parent)
{
    CreateQuestionBox();
    CreateAnswers();
    CreateResult();
    CreateDecoration();
    SetStatusGeometry(QRect(8, kHeight - 62, kWidth - 16, 20));
    command1_ = new QPushButton(QStringLiteral("&Editor"), this);
    command1_->setObjectName(QStringLiteral("Command1"));
    command1_->setGeometry(kWidth - 108, kHeight - 34, 100, 26);
    connect(command1_, &QPushButton::clicked, this, &frmAling::Command1_Click);
    // "Editor" opens the editor beside the meter: a sample of it, never shown, says how large.
    const frmEditQuestions sample;
    WindowInstances::KeepRoomBeside(this, WindowInstances::OuterSize(&sample));
}

void frmAling::CreateQuestionBox()
{
    label1_ = new QLabel(QStringLiteral("&Question and ansvers :"), this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setGeometry(14, 40, 220, 18);
    txtQuestion_ = new QPlainTextEdit(this);
    txtQuestion_->setObjectName(QStringLiteral("txtQuestion"));
    txtQuestion_->setGeometry(14, 62, kColumn, 108);
    txtQuestion_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtQuestion_->setReadOnly(true);
    txtQuestion_->setTabChangesFocus(true);
    txtQuestion_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtQuestion_->setFrameShape(QFrame::NoFrame);
    txtQuestion_->setFont(skin::ResultFont());
    PaintOnDarkBlue(txtQuestion_);
    label1_->setBuddy(txtQuestion_);
    SetHint(txtQuestion_, QStringLiteral("Question"));
    SetHint(txtQuestion_->viewport(), QStringLiteral("Question"));
}

void frmAling::CreateAnswers()
{
    for (int i = 1; i <= 4; ++i) {
        const int y = 182 + (i - 1) * 44;
        auto *label = new LabelButton(QStringLiteral("lblInput(%1)").arg(i), QStringLiteral("An"), this);
        label->setGeometry(40, y, kColumn - 26, 36);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setWordWrap(true);
        label->setIndent(4);
        label->setTextFormat(Qt::RichText);
        label->setAccessibleDescription(QStringLiteral("Answer number %1.").arg(i));
        lblInput_.insert(i, label);
        connect(label, &LabelButton::MouseDown, this, [this, i] { lblInput_MouseDown(i); });
        connect(label, &LabelButton::MouseMove, this, [this, i] { lblInput_MouseMove(i); });
        connect(label, &LabelButton::MouseUp, this, [this, i] { lblInput_MouseUp(i); });
        connect(label, &LabelButton::Click, this, [this, i] { lblInput_Click(i); });
        // The underlined digit is the answer's access key.
        auto *key = new QShortcut(QKeySequence(Qt::ALT | Qt::Key(Qt::Key_0 + i)), this);
        connect(key, &QShortcut::activated, this, [this, i] {
            // Rolled up, the answers are out of sight, and so out of reach of their keys.
            if (lblInput_.value(i)->geometry().bottom() < height())
                lblInput_Click(i);
        });

        auto *ornament = new Picture(QStringLiteral("Image2(%1)").arg(i - 1), Emblem::Ornament, this);
        ornament->setGeometry(14, y + 13, 21, 10);
        AddShape(QStringLiteral("Shape2(%1)").arg(i - 1), QRect(38, y - 2, kColumn - 22, 40));
    }
}

void frmAling::CreateResult()
{
    label6_ = new QLabel(CaptionToRichText(QStringLiteral("&Result :")), this);
    label6_->setObjectName(QStringLiteral("Label6"));
    label6_->setTextFormat(Qt::RichText);
    label6_->setGeometry(320, 40, 200, 18);
    picOutPut_ = new AlignmentDisplay(this);
    picOutPut_->setGeometry(320, 62, AlignmentDisplay::kSize, AlignmentDisplay::kSize);
    SetHint(picOutPut_, QStringLiteral("Alingment visual display"));
}

void frmAling::CreateDecoration()
{
    auto *icon = new Picture(QStringLiteral("Icon"), Emblem::Compass, this);
    icon->setGeometry(0, 0, 32, 32);
    lblTitle()->setGeometry(36, 6, kWidth - 92, 20);
    AddShape(QStringLiteral("Shape1"), QRect(12, 60, kColumn + 4, 112));
    AddShape(QStringLiteral("Shape3"), QRect(318, 60, 204, 204));
    AddShape(QStringLiteral("Shape8"), QRect(2, 2, kWidth - 4, 28));
    AddShape(QStringLiteral("Shape9"), QRect(6, kHeight - 66, kWidth - 12, 28));
    AddShape(QStringLiteral("Shape10"), QRect(8, 36, kWidth - 16, kHeight - 106));
}

void frmAling::LoadAfter()
{
    // A questionnaire that cannot be had is said, not shown as one without questions.
    QString why;
    if (!InstallDefaultQuestionFile(ShippedQuestionFile(), kQuestionFile, &why))
        ShowMessage(this, QStringLiteral("The questionnaire cannot be put in place: %1").arg(why));
    else if (!ReadQuestionFile(kQuestionFile, walk_.Table(), &why))
        ShowMessage(this, QStringLiteral("The questionnaire cannot be read: %1").arg(why));
    else if (const QString notice = IniFileNotice(kQuestionFile); !notice.isEmpty())
        ShowMessage(this, notice);
    ShowQuestion(1);
    walk_.Restart();
    // The last run's answers, when they were given to a questionnaire of this length: a finished
    // one shows its result again at once; for one left half way the user is asked, once the
    // meter is on screen.
    const WindowState saved = Saved();
    const QList<int> answers = AnswersOfText(saved.Value(kAnswersKey));
    if (answers.isEmpty() || saved.Number(kQuestionsKey) != walk_.Table().Count)
        return;
    if (answers.size() >= walk_.Table().Count)
        GoOn(answers);
    else
        unfinished_ = answers;
}

void frmAling::showEvent(QShowEvent *event)
{
    SkinnedWindow::showEvent(event);
    if (!unfinished_.isEmpty())
        QTimer::singleShot(0, this, &frmAling::AskGoOn);
}

void frmAling::AskGoOn()
{
    const QList<int> answers = std::exchange(unfinished_, {});
    if (!answers.isEmpty() && walk_.Answers().isEmpty() &&
        !AskYesNo(this, StartAgainQuestion(answers.size(), walk_.Table().Count)))
        GoOn(answers);
    WindowInstances::SaveSoon();
}

void frmAling::GoOn(const QList<int> &answers)
{
    walk_.Replay(answers);
    DrawAlignment();
    if (walk_.IsFinished())
        ShowFinished();
    else
        ShowQuestion(walk_.Current());
}

void frmAling::SaveState(WindowState &state) const
{
    SkinnedWindow::SaveState(state);
    // Until the user has answered the question, the last run's answers stand.
    state.Set(kAnswersKey, AnswersText(unfinished_.isEmpty() ? walk_.Answers() : unfinished_));
    state.Set(kQuestionsKey, walk_.Table().Count);
}

void frmAling::ShowQuestion(qint32 n)
{
    const QuestionRecord &slot = walk_.Table().Slot(n);
    txtQuestion_->setPlainText(QuestionText(walk_.Table(), n));
    // Read aloud, the box gives its first line only ("3 of 20"): its description is the whole.
    txtQuestion_->setAccessibleDescription(SpokenQuestion(walk_.Table(), n));
    for (int i = 1; i <= 4; ++i) {
        LabelButton *label = lblInput_.value(i);
        SetAnswerCaption(label, u'&' + AnswerHead(i), slot.Answer(i).Text);
        label->setAccessibleName(AnswerHead(i) + slot.Answer(i).Text);
        label->setFocusPolicy(Qt::TabFocus);
    }
}

void frmAling::ShowFinished()
{
    txtQuestion_->setPlainText(FinishedText(walk_.Table()));
    txtQuestion_->setAccessibleDescription(SpokenFinished(walk_.Table()));
    LabelButton *startAgain = lblInput_.value(kStartAgainAnswer);
    for (int i = 1; i <= 4; ++i) {
        LabelButton *label = lblInput_.value(i);
        const QString text = i == kStartAgainAnswer ? kStartAgainText : QString();
        SetAnswerCaption(label, text.isEmpty() ? QString() : u'&' + AnswerHead(i), text);
        label->setAccessibleName(text.isEmpty() ? QString() : AnswerHead(i) + text);
        if (!text.isEmpty())
            continue;
        // A blank answer is nothing to go to; the focus on one goes to "Start again".
        if (focusWidget() == label)
            startAgain->setFocus(Qt::TabFocusReason);
        label->setFocusPolicy(Qt::NoFocus);
    }
}

void frmAling::StartAgain()
{
    PlayWave(QStringLiteral("click.wav"));
    ReadQuestionFile(kQuestionFile, walk_.Table());
    walk_.StartAgain();
    picOutPut_->Execute({});
    label6_->setText(CaptionToRichText(QStringLiteral("&Result :")));
    ShowQuestion(1);
    Announce(QStringLiteral("Started again. ") + SpokenQuestion(walk_.Table(), 1));
    WindowInstances::SaveSoon();
}

void frmAling::lblInput_Click(int index)
{
    if (walk_.IsFinished()) {
        if (index == kStartAgainAnswer)
            StartAgain();
        return;
    }
    // A questionnaire without questions has nothing to answer.
    if (!walk_.TakesAnswers())
        return;
    PlayWave(QStringLiteral("click.wav"));
    if (!walk_.Score(index))
        ShowMessage(this, QStringLiteral("error"));
    DrawAlignment();
    walk_.Next();
    if (walk_.IsFinished())
        ShowFinished();
    else
        ShowQuestion(walk_.Current());
    // The player hears the new result, then what is asked now, without going to read it.
    Announce(ResultText() + u' ' + txtQuestion_->accessibleDescription());
    WindowInstances::SaveSoon();
}

void frmAling::lblInput_MouseDown(int index)
{
    // Once finished only "Start again" reacts, and nothing while there is nothing to answer.
    if (walk_.IsFinished() ? index == kStartAgainAnswer : walk_.TakesAnswers())
        lblInput_.value(index)->SetPressedLook(true);
}

void frmAling::lblInput_MouseMove(int index)
{
    Status()->setText(QStringLiteral("Answer number %1.").arg(index));
}

void frmAling::lblInput_MouseUp(int index)
{
    lblInput_.value(index)->SetPressedLook(false);
}

void frmAling::Command1_Click()
{
    // The editor has a frame, so it can be minimized; bringing it forward then means restoring it.
    if (frmEditQuestions *open = WindowInstances::Find<frmEditQuestions>())
        open->setWindowState(open->windowState() & ~Qt::WindowMinimized);
    WindowInstances::Show<frmEditQuestions>(this);
}

void frmAling::DrawAlignment()
{
    const AlignmentDrawing drawing = tamberlyn::DrawAlignment(walk_.Scores());
    picOutPut_->Execute(drawing.steps);
    label6_->setText(CaptionToRichText(drawing.caption));
}

QString frmAling::ResultText() const
{
    QString text = QTextDocumentFragment::fromHtml(label6_->text()).toPlainText().trimmed();
    if (!text.endsWith(u'.'))
        text += u'.';
    return text;
}

} // namespace tamberlyn
