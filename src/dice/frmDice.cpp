// frm..., mdlDeclars, modIni, Cmnd(N), txtN: the design's own names, kept on purpose (docs/DEVELOPING.md, "Names").
#include "dice/frmDice.h"

#include "core/PlayWave.h"
#include "dice/DiceRoll.h"
#include "dice/DiceSkin.h"
#include "dice/DiceTray.h"
#include "dice/DistributionToolTip.h"
#include "dice/RollLog.h"
#include "shell/ProgramState.h"
#include "skin/Artwork.h"
#include "skin/Controls.h"
#include "skin/SkinFont.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace tamberlyn {

namespace {
constexpr int kWidth = 320;
constexpr int kHeight = 372;
// The window's keys in the state file: the boxes, and the sign as its list's position (0 "+").
const QString kNumberKey = QStringLiteral("Number");
const QString kSidesKey = QStringLiteral("Sides");
const QString kSignKey = QStringLiteral("Minus");
const QString kBonusKey = QStringLiteral("Bonus");

} // namespace

frmDice::frmDice(QWidget *parent)
    : SkinnedWindow({.caption = QStringLiteral("Tamberlyn Stats Generator"),
                     .title = diceSkin::kTitle,
                     .theme = diceSkin::kTheme,
                     .backgroundHint = diceSkin::kBackgroundHint,
                     .instructionHint = diceSkin::kInstructionHint,
                     .statusHint = diceSkin::kStatusHint,
                     .width = kWidth,
                     .fullHeight = kHeight,
                     .defaultButton = 1,
                     .spokenName = QStringLiteral("Dice Roller")},
                    parent)
{
    CreateInputs();
    CreateResult();
    CreateButtons();
    AddInstructions(
        QStringLiteral("Instructions: Just enter your dice values and roll. Format is the same as each RPG "
                       "uses: nDs+b (n Dices with s Sides plus/minus b Bonus) ie: 1D6+1 or 2D4 or 3D8 -3 ..."),
        QRect(16, 258, kWidth - 32, 70));
    CreateDecoration();
    SetStatusGeometry(QRect(12, kHeight - 28, kWidth - 24, 20));
}

void frmDice::CreateInputs()
{
    constexpr int captionY = 42;
    constexpr int boxY = 62;
    txtN = CreateNumberBox(QStringLiteral("txtN"), QStringLiteral("1"), QStringLiteral("Number of dices to be rolled"),
                           QRect(16, boxY, 56, 24));
    auto *d = AddCaption(this, QStringLiteral("Label6"), QStringLiteral("D"), nullptr, QRect(72, boxY, 24, 24));
    d->setAlignment(Qt::AlignCenter);
    txtS = CreateNumberBox(QStringLiteral("txtS"), QStringLiteral("6"), QStringLiteral("Number of sides of dice(s)"),
                           QRect(96, boxY, 56, 24));
    cmbPM = new QComboBox(this);
    cmbPM->setObjectName(QStringLiteral("cmbPM"));
    cmbPM->addItems({QStringLiteral("+"), QStringLiteral("-")});
    // Read aloud, "+" and "-" say nothing.
    cmbPM->setItemData(0, QStringLiteral("Plus"), Qt::AccessibleTextRole);
    cmbPM->setItemData(1, QStringLiteral("Minus"), Qt::AccessibleTextRole);
    cmbPM->setGeometry(170, boxY, 52, 24);
    // Up and Down change the sign in silence to a screen reader: the window says the new one.
    connect(cmbPM, &QComboBox::currentIndexChanged, this,
            [this] { Announce(cmbPM->currentData(Qt::AccessibleTextRole).toString()); });
    txtB = CreateNumberBox(QStringLiteral("txtB"), QStringLiteral("1"), QStringLiteral("Bonus/penalty to roll"),
                           QRect(238, boxY, 66, 24));

    AddCaption(this, QStringLiteral("Label1"), QStringLiteral("&Number"), txtN, QRect(16, captionY, 60, 18));
    AddCaption(this, QStringLiteral("Label2"), QStringLiteral("&Sides"), txtS, QRect(96, captionY, 60, 18));
    AddCaption(this, QStringLiteral("Label7"), QStringLiteral("&Plus"), cmbPM, QRect(170, captionY, 52, 18));
    AddCaption(this, QStringLiteral("Label3"), QStringLiteral("&Bonus"), txtB, QRect(238, captionY, 66, 18));
}

QLineEdit *frmDice::CreateNumberBox(const QString &name, const QString &text, const QString &hint,
                                    const QRect &geometry)
{
    auto *box = new QLineEdit(text, this);
    box->setObjectName(name);
    box->setMaxLength(3);
    box->setAlignment(Qt::AlignRight);
    box->setGeometry(geometry);
    box->installEventFilter(this);
    SetHint(box, hint);
    return box;
}

void frmDice::CreateResult()
{
    txtResult = new QPlainTextEdit(this);
    txtResult->setObjectName(QStringLiteral("txtResult"));
    txtResult->setFont(skin::ResultFont());
    txtResult->setTabChangesFocus(true);
    txtResult->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtResult->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    txtResult->setGeometry(16, 118, kWidth - 32, 96);
    connect(txtResult, &QPlainTextEdit::textChanged, this, &frmDice::txtResult_Change);
    // Hovering the result shows how the dice last rolled fall.
    resultTip_ = new DistributionToolTip(txtResult->viewport(), txtResult);
    connect(resultTip_, &DistributionToolTip::Summarised, this, &SkinnedWindow::Announce);
    AddCaption(this, QStringLiteral("Label4"), QStringLiteral("&Result :"), txtResult, QRect(16, 98, 120, 18));

    setTabOrder(txtN, txtS);
    setTabOrder(txtS, cmbPM);
    setTabOrder(cmbPM, txtB);
    setTabOrder(txtB, txtResult);
}

void frmDice::CreateButtons()
{
    constexpr int y = 224;
    constexpr int w = 92;
    AddButton(0, QStringLiteral("Copy Result"), QStringLiteral("Will copy result to clipboard"), QRect(16, y, w, 24))
        ->SetAccessKey(u'C');
    AddButton(1, QStringLiteral("Roll Dice !"),
              QStringLiteral("Rolls dice and will show its maximum and minimum values"), QRect(114, y, w, 24))
        ->SetAccessKey(u'D');
    AddButton(2, QStringLiteral("Close"), QStringLiteral("Will close this window"), QRect(212, y, w, 24))
        ->SetAccessKey(u'O');
}

void frmDice::CreateDecoration()
{
    auto *image = new Picture(QStringLiteral("Image1"), Emblem::Dice, this);
    image->setGeometry(kWidth - 38, 94, 22, 22);
    const QRect frames[] = {
        {8, 36, kWidth - 16, 58},   // Shape1: the inputs
        {8, 94, kWidth - 16, 122},  // Shape2: the result
        {8, 218, kWidth - 16, 36},  // Shape3: the buttons
        {8, 254, kWidth - 16, 78},  // Shape4: the instructions
        {10, 38, kWidth - 20, 54},  // Shape5
        {10, 220, kWidth - 20, 32}, // Shape6
    };
    int n = 1;
    for (const QRect &r : frames)
        AddShape(QStringLiteral("Shape%1").arg(n++), r);
    AddShape(QStringLiteral("Shape8"), QRect(8, kHeight - 32, kWidth - 16, 28));
    AddShape(QStringLiteral("Shape9"), QRect(4, 4, kWidth - 8, 24));
    AddShape(QStringLiteral("Shape10"), QRect(2, 2, kWidth - 4, 28));
}

void frmDice::LoadSilent()
{
    cmbPM->setCurrentIndex(0);
    // The last run's dice, repaired as the boxes repair what is typed; the first roll is of them.
    const WindowState saved = Saved();
    if (const auto sign = saved.Number(kSignKey); sign == 0 || sign == 1) {
        txtN->setText(NormaliseDiceField(saved.Value(kNumberKey), DiceField::Count));
        txtS->setText(NormaliseDiceField(saved.Value(kSidesKey), DiceField::Count));
        cmbPM->setCurrentIndex(*sign);
        txtB->setText(NormaliseDiceField(saved.Value(kBonusKey), DiceField::Bonus));
    }
    SetNumberOnly(txtN);
    SetNumberOnly(txtS);
    SetNumberOnly(txtB);
    RollDice();
}

void frmDice::SaveState(WindowState &state) const
{
    SkinnedWindow::SaveState(state);
    state.Set(kNumberKey, txtN->text());
    state.Set(kSidesKey, txtS->text());
    state.Set(kSignKey, cmbPM->currentIndex());
    state.Set(kBonusKey, txtB->text());
}

void frmDice::Cmnd_Click(int index)
{
    switch (index) {
    case 0:
        PlayWave(QStringLiteral("click.wav"));
        Announce(CopyResult(txtResult));
        break;
    case 1:
        PlayWave(QStringLiteral("chant.wav"));
        RollDice(true);
        break;
    case 2: CloseWindow(); break;
    default: SkinnedWindow::Cmnd_Click(index); break;
    }
}

void frmDice::txtN_LostFocus()
{
    txtN->setText(NormaliseDiceField(txtN->text(), DiceField::Count));
}

void frmDice::txtS_LostFocus()
{
    txtS->setText(NormaliseDiceField(txtS->text(), DiceField::Count));
}

void frmDice::txtB_LostFocus()
{
    txtB->setText(NormaliseDiceField(txtB->text(), DiceField::Bonus));
}

void frmDice::txtResult_Change()
{
    Status()->setText(QStringLiteral("Result"));
}

bool frmDice::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && IsMoveWithinWindow(static_cast<QFocusEvent *>(event)->reason())) {
        if (watched == txtN)
            txtN_LostFocus();
        else if (watched == txtS)
            txtS_LostFocus();
        else if (watched == txtB)
            txtB_LostFocus();
    }
    return SkinnedWindow::eventFilter(watched, event);
}

void frmDice::RollDice(bool logged)
{
    txtN_LostFocus();
    txtS_LostFocus();
    txtB_LostFocus();
    const qint32 sign = cmbPM->currentIndex() == 0 ? 1 : -1;
    const PlainDice roll{txtN->text().toInt(), txtS->text().toInt(), sign * txtB->text().toInt()};
    const qint32 draw = DrawDice(roll);
    txtResult->setPlainText(DiceRollText(roll, draw));
    resultTip_->Describe([roll, result = draw + roll.b] { return RollerTip(roll, result); });
    Announce(txtResult->toPlainText());
    // The rolls asked for go to the roll log, beside the tray's; the one of the opening does not.
    if (logged)
        RollLog(RollLog::DefaultPath()).Append(RollerForLog(roll, draw + roll.b));
}

} // namespace tamberlyn
