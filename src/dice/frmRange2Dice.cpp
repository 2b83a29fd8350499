// frm..., mdlDeclars, modIni, Cmnd(N), txtN: the design's own names, kept on purpose (docs/DEVELOPING.md, "Names").
#include "dice/frmRange2Dice.h"

#include "core/PlayWave.h"
#include "dice/DiceReverse.h"
#include "dice/DiceSkin.h"
#include "dice/DistributionToolTip.h"
#include "shell/ProgramState.h"
#include "skin/Artwork.h"
#include "skin/Controls.h"
#include "skin/SkinFont.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace tamberlyn {

namespace {
// The window's keys in the state file.
const QString kFromKey = QStringLiteral("From");
const QString kToKey = QStringLiteral("To");
const QString kAutoKey = QStringLiteral("Auto");
const QString kShownKey = QStringLiteral("Shown");
constexpr int kWidth = 360;
constexpr int kHeight = 252;

} // namespace

frmRange2Dice::frmRange2Dice(QWidget *parent)
    : SkinnedWindow({.caption = QStringLiteral("Range To Dice"),
                     .title = diceSkin::kTitle,
                     .theme = diceSkin::kTheme,
                     .backgroundHint = diceSkin::kBackgroundHint,
                     .instructionHint = diceSkin::kInstructionHint,
                     .statusHint = diceSkin::kStatusHint,
                     .width = kWidth,
                     .fullHeight = kHeight,
                     .defaultButton = 1,
                     .spokenName = QStringLiteral("Dice Reverse")},
                    parent)
{
    CreateInputs();
    AddInstructions(QStringLiteral("Instructions: Enter range of values to corensponding textboxes and you'll get dice "
                                   "which is used to get this."),
                    QRect(16, 164, kWidth - 32, 44));
    CreateDecoration();
    SetStatusGeometry(QRect(12, kHeight - 28, kWidth - 24, 20));
}

void frmRange2Dice::CreateInputs()
{
    txtFrom = CreateBox(QStringLiteral("txtFrom"), QStringLiteral("1"), QRect(84, 46, 110, 24));
    txtTo = CreateBox(QStringLiteral("txtTo"), QStringLiteral("6"), QRect(84, 78, 110, 24));
    connect(txtFrom, &QLineEdit::textChanged, this, &frmRange2Dice::txtFrom_Change);
    connect(txtTo, &QLineEdit::textChanged, this, &frmRange2Dice::txtTo_Change);

    chkAuto = new QCheckBox(QStringLiteral("&Auto"), this);
    chkAuto->setObjectName(QStringLiteral("chkAuto"));
    chkAuto->setGeometry(214, 46, 100, 24);
    chkAuto->installEventFilter(this);
    connect(chkAuto, &QCheckBox::toggled, this, &frmRange2Dice::chkAuto_Click);
    AddButton(1, QStringLiteral("Get Dice"), QStringLiteral("Rolls dice and will show its maximum and minimum values"),
              QRect(214, 78, 104, 24))
        ->SetAccessKey(u'G');

    txtResult = CreateBox(QStringLiteral("txtResult"), QString(), QRect(84, 122, kWidth - 136, 24));
    txtResult->setFont(skin::ResultFont());
    // Hovering the result shows how the dice last found fall.
    resultTip_ = new DistributionToolTip(txtResult, txtResult);
    connect(resultTip_, &DistributionToolTip::Summarised, this, &SkinnedWindow::Announce);

    AddCaption(this, QStringLiteral("Label1"), QStringLiteral("&From : "), txtFrom, QRect(18, 46, 64, 24));
    AddCaption(this, QStringLiteral("Label2"), QStringLiteral("&To : "), txtTo, QRect(18, 78, 64, 24));
    AddCaption(this, QStringLiteral("Label3"), QStringLiteral("&Result : "), txtResult, QRect(18, 122, 64, 24));

    setTabOrder(txtFrom, txtTo);
    setTabOrder(txtTo, chkAuto);
    setTabOrder(chkAuto, txtResult);
}

QLineEdit *frmRange2Dice::CreateBox(const QString &name, const QString &text, const QRect &geometry)
{
    auto *box = new QLineEdit(text, this);
    box->setObjectName(name);
    box->setGeometry(geometry);
    box->installEventFilter(this);
    return box;
}

void frmRange2Dice::CreateDecoration()
{
    auto *image = new Picture(QStringLiteral("Image1"), Emblem::Die, this);
    image->setGeometry(kWidth - 42, 122, 24, 24);
    const QRect frames[] = {
        {8, 38, kWidth - 16, 72},  // Shape1: the range
        {8, 114, kWidth - 16, 40}, // Shape2: the result
        {8, 158, kWidth - 16, 54}, // Shape3: the instructions
        {10, 40, kWidth - 20, 68}, // Shape4
    };
    int n = 1;
    for (const QRect &r : frames)
        AddShape(QStringLiteral("Shape%1").arg(n++), r);
    AddShape(QStringLiteral("Shape6"), QRect(10, 116, kWidth - 20, 36));
    AddShape(QStringLiteral("Shape8"), QRect(8, kHeight - 32, kWidth - 16, 28));
    AddShape(QStringLiteral("Shape9"), QRect(4, 4, kWidth - 8, 24));
    AddShape(QStringLiteral("Shape10"), QRect(2, 2, kWidth - 4, 28));
}

void frmRange2Dice::LoadSilent()
{
    // The last run's range, when it still reads as one; its dice come back without the chant.
    const WindowState saved = Saved();
    const QString from = saved.Value(kFromKey), to = saved.Value(kToKey);
    if (!IsRangeBoxNumber(from) || !IsRangeBoxNumber(to))
        return;
    const QSignalBlocker fromQuiet(txtFrom), toQuiet(txtTo), autoQuiet(chkAuto);
    txtFrom->setText(from);
    txtTo->setText(to);
    chkAuto->setChecked(saved.Flag(kAutoKey));
    if (saved.Flag(kShownKey) || chkAuto->isChecked())
        FindDice();
}

void frmRange2Dice::SaveState(WindowState &state) const
{
    SkinnedWindow::SaveState(state);
    state.Set(kFromKey, txtFrom->text());
    state.Set(kToKey, txtTo->text());
    state.SetFlag(kAutoKey, chkAuto->isChecked());
    state.SetFlag(kShownKey, !txtResult->text().isEmpty());
}

void frmRange2Dice::Cmnd_Click(int index)
{
    if (index == 1) {
        PlayWave(QStringLiteral("chant.wav"));
        FindDice();
    } else {
        SkinnedWindow::Cmnd_Click(index);
    }
}

void frmRange2Dice::chkAuto_Click()
{
    PlayWave(QStringLiteral("click.wav"));
    if (chkAuto->isChecked())
        FindDice();
}

void frmRange2Dice::txtFrom_Change()
{
    if (chkAuto->isChecked())
        FindDice();
}

void frmRange2Dice::txtTo_Change()
{
    if (chkAuto->isChecked())
        FindDice();
}

void frmRange2Dice::txtFrom_Validate(bool &Cancel)
{
    Cancel = !IsRangeBoxNumber(txtFrom->text());
}

void frmRange2Dice::txtTo_Validate(bool &Cancel)
{
    Cancel = !IsRangeBoxNumber(txtTo->text());
}

void frmRange2Dice::FindDice()
{
    const auto text = FindDiceText(txtFrom->text(), txtTo->text());
    txtResult->setText(text.value_or(QString()));
    if (const auto dice = RangeBoxDice(txtFrom->text(), txtTo->text()))
        resultTip_->Describe([dice = *dice] { return ReverseTip(dice); });
    else
        resultTip_->Clear();
    Announce(text.value_or(QStringLiteral("No dice")));
    // Huge ranges give long answers: a smaller size shows them whole.
    skin::FitLineText(txtResult);
    // A long answer shows its dice, not the end of its check.
    txtResult->setCursorPosition(0);
    // Says why the box stays empty, and goes once the values fit again (with "Auto" the pointer
    // may never move to replace it).
    const QString outOfRange = QStringLiteral("Values must lie between -2147483648 and 2147483647");
    if (!text)
        Status()->setText(outOfRange);
    else if (Status()->text() == outOfRange)
        Status()->clear();
}

bool frmRange2Dice::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && (watched == txtFrom || watched == txtTo) &&
        FocusHeldIn(static_cast<QWidget *>(watched), event))
        return true;
    // A press that tried to take the focus from a held box does nothing else either: "Auto" does
    // not change, by the mouse or by its access key, no text is selected. The title and the
    // labels take no focus: they still work.
    if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick ||
         event->type() == QEvent::Shortcut) &&
        watched != QApplication::focusWidget() && watched->isWidgetType() &&
        (static_cast<QWidget *>(watched)->focusPolicy() & Qt::ClickFocus) && FocusIsHeld())
        return true;
    return SkinnedWindow::eventFilter(watched, event);
}

// By the time a box hears that it lost the focus, the focus already sits elsewhere: a refusal
// puts it straight back, before the new control has been told it had it.
bool frmRange2Dice::FocusHeldIn(QWidget *box, const QEvent *focusOut)
{
    QWidget *next = QApplication::focusWidget();
    if (holdingFocus_ || !IsMoveWithinWindow(static_cast<const QFocusEvent *>(focusOut)->reason()) || next == nullptr ||
        !isAncestorOf(next))
        return false;
    bool cancel = false;
    box == txtFrom ? txtFrom_Validate(cancel) : txtTo_Validate(cancel);
    if (!cancel)
        return false;
    holdingFocus_ = true;
    box->setFocus();
    holdingFocus_ = false;
    return true;
}

bool frmRange2Dice::FocusIsHeld() const
{
    const QWidget *focus = QApplication::focusWidget();
    return (focus == txtFrom && !IsRangeBoxNumber(txtFrom->text())) ||
           (focus == txtTo && !IsRangeBoxNumber(txtTo->text()));
}

} // namespace tamberlyn
