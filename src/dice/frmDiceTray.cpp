// frm..., mdlDeclars, modIni, Cmnd(N), txtN: the design's own names, kept on purpose (docs/DEVELOPING.md, "Names").
#include "dice/frmDiceTray.h"

#include "core/PlayWave.h"
#include "core/mdlDeclars.h"
#include "dice/DiceSkin.h"
#include "dice/DistributionToolTip.h"
#include "skin/Artwork.h"
#include "skin/Controls.h"
#include "skin/SkinFont.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolTip>

namespace tamberlyn {

namespace {
// Wide and low: beside the other tools on a large screen, and on a small one, where it cascades
// over the windows opened before it, short enough to leave their buttons below in reach.
constexpr int kWidth = 440;
constexpr int kHeight = 280;
} // namespace

frmDiceTray::frmDiceTray(QWidget *parent)
    : SkinnedWindow({.caption = QStringLiteral("Tamberlyn Dice Tray"),
                     .title = QStringLiteral("Tamberlyn Dice Tray"),
                     .theme = diceSkin::kTheme,
                     .backgroundHint = diceSkin::kBackgroundHint,
                     .instructionHint = diceSkin::kInstructionHint,
                     .statusHint = diceSkin::kStatusHint,
                     .width = kWidth,
                     .fullHeight = kHeight},
                    parent)
{
    CreateRollInputs();
    CreateResult();
    CreateHistory();
    CreateNamedRolls();
    CreateDecoration();
    SetStatusGeometry(QRect(12, kHeight - 28, kWidth - 24, 20));
}

void frmDiceTray::CreateRollInputs()
{
    txtRoll = new QLineEdit(QStringLiteral("1d20"), this);
    txtRoll->setObjectName(QStringLiteral("txtRoll"));
    txtRoll->setMaxLength(int(DiceExpression::kLongestText));
    txtRoll->setGeometry(16, 52, 300, 24);
    txtRoll->installEventFilter(this);
    SetHint(txtRoll, QStringLiteral("Any roll, like 4d6kh3 or 2d20kl1+5; Enter rolls it"));
    AddCaption(this, QStringLiteral("Label1"), QStringLiteral("&Roll"), txtRoll, QRect(16, 34, 120, 18));
    AddButton(kRollButton, QStringLiteral("Roll !"), QStringLiteral("Rolls the dice in the box"),
              QRect(324, 52, 100, 24));
    // Seven dice between the box's left edge and "Roll !"'s right one, inside the frame.
    int x = 16;
    for (int i = 0; i < int(std::size(kDieSides)); ++i) {
        const QString die = QStringLiteral("d%1").arg(kDieSides[i]);
        // "d6" read aloud says nothing of what the button does.
        AddButton(kFirstDie + i, die, QStringLiteral("Rolls one %1").arg(die), QRect(x, 80, 54, 22))
            ->setAccessibleName(QStringLiteral("Roll a %1").arg(die));
        x += 59;
    }
}

void frmDiceTray::CreateResult()
{
    lblTotal = new QLabel(this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    lblTotal->setFont(skin::ResultFont(24));
    lblTotal->setAlignment(Qt::AlignCenter);
    lblTotal->setGeometry(16, 104, kWidth - 32, 30);
    lblTotal->setFocusPolicy(Qt::TabFocus);
    lblTotal->setAccessibleName(QStringLiteral("Result"));
    lblTotal->installEventFilter(this);
    lblDice = new QLabel(this);
    lblDice->setObjectName(QStringLiteral("lblDice"));
    lblDice->setFont(skin::ResultFont());
    lblDice->setWordWrap(true);
    lblDice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblDice->setGeometry(16, 134, kWidth - 32, 28);
    lblDice->setAccessibleName(QStringLiteral("Dice"));
}

void frmDiceTray::CreateHistory()
{
    lstHistory = new QListWidget(this);
    lstHistory->setObjectName(QStringLiteral("lstHistory"));
    lstHistory->setAccessibleName(QStringLiteral("History"));
    lstHistory->setFont(skin::ResultFont());
    lstHistory->setGeometry(16, 184, 200, 42);
    lstHistory->setMouseTracking(true);
    lstHistory->viewport()->installEventFilter(this);
    lstHistory->installEventFilter(this);
    SetHint(lstHistory, QStringLiteral("This session's rolls; Ctrl+C copies one"));
    AddCaption(this, QStringLiteral("Label2"), QStringLiteral("&History"), lstHistory, QRect(16, 166, 120, 18));
    AddButton(kCopyButton, QStringLiteral("Copy Roll"), QStringLiteral("Will copy the selected roll"),
              QRect(16, 228, 98, 20));
    AddButton(kCloseButton, QStringLiteral("Close"), QStringLiteral("Will close this window"), QRect(118, 228, 98, 20));
}

void frmDiceTray::CreateNamedRolls()
{
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->setMaxLength(int(NamedRolls::kLongestName));
    txtName->setGeometry(224, 184, 96, 20);
    txtName->installEventFilter(this);
    SetHint(txtName, QStringLiteral("A name such as Longsword; Enter keeps the roll"));
    AddCaption(this, QStringLiteral("Label3"), QStringLiteral("&Name"), txtName, QRect(224, 166, 120, 18));
    AddButton(kKeepButton, QStringLiteral("Keep"), QStringLiteral("Keeps the roll under the name"),
              QRect(324, 184, 48, 20));
    AddButton(kForgetButton, QStringLiteral("Forget"), QStringLiteral("Forgets the selected named roll"),
              QRect(376, 184, 48, 20));
    lstNamed = new QListWidget(this);
    lstNamed->setObjectName(QStringLiteral("lstNamed"));
    lstNamed->setFont(skin::ResultFont());
    lstNamed->setGeometry(224, 208, 200, 40);
    lstNamed->installEventFilter(this);
    lstNamed->setAccessibleName(QStringLiteral("Named rolls"));
    SetHint(lstNamed, QStringLiteral("Kept between sessions; Enter rolls one"));
    connect(lstNamed, &QListWidget::itemActivated, this, &frmDiceTray::lstNamed_DblClick);

    setTabOrder(txtRoll, lblTotal);
    setTabOrder(lblTotal, lstHistory);
    setTabOrder(lstHistory, txtName);
    setTabOrder(txtName, lstNamed);
}

void frmDiceTray::CreateDecoration()
{
    auto *image = new Picture(QStringLiteral("Image1"), Emblem::Dice, this);
    image->setGeometry(kWidth - 38, 106, 22, 22);
    const QRect frames[] = {
        {8, 32, kWidth - 16, 72},  // Shape1: the roll and the dice
        {8, 104, kWidth - 16, 60}, // Shape2: the result
        {8, 164, 212, 88},         // Shape3: the history
        {220, 164, 212, 88},       // Shape4: the named rolls
    };
    int n = 1;
    for (const QRect &r : frames)
        AddShape(QStringLiteral("Shape%1").arg(n++), r);
    AddShape(QStringLiteral("Shape8"), QRect(8, kHeight - 32, kWidth - 16, 28));
    AddShape(QStringLiteral("Shape9"), QRect(4, 4, kWidth - 8, 24));
    AddShape(QStringLiteral("Shape10"), QRect(2, 2, kWidth - 4, 28));
}

void frmDiceTray::LoadSilent()
{
    named_ = NamedRolls::Load(kTrayFile);
    FillNamed();
    // The roll in the box is selected, so that a roll typed at once replaces it.
    txtRoll->selectAll();
}

void frmDiceTray::Cmnd_Click(int index)
{
    if (index >= kFirstDie && index < kFirstDie + int(std::size(kDieSides))) {
        PlayWave(QStringLiteral("chant.wav"));
        RollText(QStringLiteral("1d%1").arg(kDieSides[index - kFirstDie]));
        return;
    }
    switch (index) {
    case kRollButton:
        PlayWave(QStringLiteral("chant.wav"));
        RollText(txtRoll->text());
        break;
    case kCopyButton:
        PlayWave(QStringLiteral("click.wav"));
        CopySelected();
        break;
    case kKeepButton:
        PlayWave(QStringLiteral("click.wav"));
        KeepNamed();
        break;
    case kForgetButton:
        PlayWave(QStringLiteral("click.wav"));
        ForgetNamed();
        break;
    case kCloseButton: CloseWindow(); break;
    default: SkinnedWindow::Cmnd_Click(index); break;
    }
}

void frmDiceTray::txtRoll_KeyPress()
{
    RollText(txtRoll->text());
    txtRoll->selectAll(); // the next roll typed replaces this one
}

void frmDiceTray::txtName_KeyPress()
{
    KeepNamed();
}

void frmDiceTray::lstNamed_DblClick(QListWidgetItem *item)
{
    if (const NamedRoll *r = named_.Find(item->data(Qt::UserRole).toString())) {
        txtRoll->setText(r->roll);
        RollText(r->roll, r->name);
    }
}

bool frmDiceTray::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && watched == txtRoll) {
            txtRoll_KeyPress();
            return true;
        }
        if (enter && watched == txtName) {
            txtName_KeyPress();
            return true;
        }
        if (key->matches(QKeySequence::Copy) && watched == lstHistory) {
            CopySelected();
            return true;
        }
        if (key->key() == Qt::Key_Delete && watched == lstNamed) {
            ForgetNamed();
            return true;
        }
        // The chart by keyboard, its summary spoken: Ctrl+F1 on the result or on a roll of the history.
        if (key->key() == Qt::Key_F1 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier &&
            (watched == lblTotal || watched == lstHistory)) {
            const TrayRoll *roll = nullptr;
            const QListWidgetItem *item = watched == lstHistory ? lstHistory->currentItem() : nullptr;
            for (const TrayRoll &r : history_.Rolls())
                if (item ? r.number == item->data(Qt::UserRole).toInt() : &r == &history_.Rolls().constLast())
                    roll = &r;
            auto *w = static_cast<QWidget *>(watched);
            if (roll != nullptr)
                ShowTip(w, w->mapToGlobal(QPoint(w->width() / 4, w->height())), roll, true);
            return true;
        }
    }
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const TrayRoll *roll = nullptr;
        if (watched == lblTotal && !history_.Rolls().isEmpty()) {
            roll = &history_.Rolls().constLast();
        } else if (watched == lstHistory->viewport()) {
            if (const QListWidgetItem *item = lstHistory->itemAt(help->pos()))
                for (const TrayRoll &r : history_.Rolls())
                    if (r.number == item->data(Qt::UserRole).toInt())
                        roll = &r;
        }
        if (roll != nullptr)
            return ShowTip(static_cast<QWidget *>(watched), help->globalPos(), roll);
    }
    return SkinnedWindow::eventFilter(watched, event);
}

void frmDiceTray::RollText(const QString &text, const QString &name)
{
    const auto parsed = DiceExpression::Parse(text.trimmed());
    if (const auto *error = std::get_if<DiceSyntaxError>(&parsed)) {
        Status()->setText(error->Text(text.trimmed()));
        return;
    }
    Show(history_.Roll(std::get<DiceExpression>(parsed), mdlDeclars::RandomSource, name));
}

void frmDiceTray::Show(const TrayRoll &roll)
{
    lblTotal->setText(roll.roll.error.isEmpty() ? TotalText(roll.roll.total) : roll.roll.error);
    QStringList terms;
    for (const RolledTerm &t : roll.roll.terms)
        terms << t.Text();
    lblDice->setText(terms.join(u'\n'));
    // Newest first, so that the roll just made is in view.
    auto *item = new QListWidgetItem(roll.Label());
    item->setData(Qt::UserRole, roll.number);
    lstHistory->insertItem(0, item);
    while (lstHistory->count() > TrayHistory::kMostRolls)
        delete lstHistory->takeItem(lstHistory->count() - 1);
    lstHistory->setCurrentRow(0);
    Status()->setText(roll.Label());
    // A screen reader hears each roll as it is made, as a sighted player sees it.
    lblTotal->setAccessibleName(QStringLiteral("Result: ") + lblTotal->text());
    lblTotal->setAccessibleDescription(roll.Label());
    Announce(roll.Label());
}

void frmDiceTray::CopySelected()
{
    const QListWidgetItem *item = lstHistory->currentItem();
    if (item == nullptr) {
        Status()->setText(QStringLiteral("No roll to copy yet"));
        return;
    }
    QGuiApplication::clipboard()->setText(item->text());
    Status()->setText(QStringLiteral("Copied: ") + item->text());
}

void frmDiceTray::KeepNamed()
{
    const auto parsed = DiceExpression::Parse(txtRoll->text().trimmed());
    if (const auto *error = std::get_if<DiceSyntaxError>(&parsed)) {
        Status()->setText(error->Text(txtRoll->text().trimmed()));
        return;
    }
    NamedRolls changed = named_;
    if (const auto reason = changed.Set(txtName->text(), std::get<DiceExpression>(parsed))) {
        Status()->setText(QStringLiteral("Not kept: ") + *reason);
        return;
    }
    if (!changed.Save(kTrayFile)) {
        Status()->setText(QStringLiteral("Could not save the named rolls in the data folder"));
        return;
    }
    named_ = changed;
    FillNamed();
    Status()->setText(
        QStringLiteral("Kept: %1: %2").arg(txtName->text().trimmed(), named_.Find(txtName->text())->roll));
}

void frmDiceTray::ForgetNamed()
{
    const QListWidgetItem *item = lstNamed->currentItem();
    if (item == nullptr)
        return;
    NamedRolls changed = named_;
    const QString name = item->data(Qt::UserRole).toString();
    changed.Remove(name);
    if (!changed.Save(kTrayFile)) {
        Status()->setText(QStringLiteral("Could not save the named rolls in the data folder"));
        return;
    }
    named_ = changed;
    FillNamed();
    Status()->setText(QStringLiteral("Forgot: ") + name);
}

void frmDiceTray::FillNamed()
{
    lstNamed->clear();
    for (const NamedRoll &r : named_.Items()) {
        auto *item = new QListWidgetItem(QStringLiteral("%1: %2").arg(r.name, r.roll), lstNamed);
        item->setData(Qt::UserRole, r.name);
    }
}

bool frmDiceTray::ShowTip(QWidget *over, const QPoint &globalPos, const TrayRoll *roll, bool speak)
{
    const TrayTip tip = TipFor(*roll);
    const QImage chart = tip.odds ? DiceChartImage(*tip.odds, over->devicePixelRatioF(), DiceChartFont()) : QImage();
    QToolTip::showText(globalPos, ChartToolTipHtml(tip.title, chart, tip.lines), over);
    if (speak) {
        const auto total = roll->roll.error.isEmpty() ? std::optional<double>(roll->roll.total) : std::nullopt;
        Announce(tip.odds ? OddsSummary(roll->expression.Text(), *tip.odds, total) : tip.lines.value(0));
    }
    return true;
}

} // namespace tamberlyn
