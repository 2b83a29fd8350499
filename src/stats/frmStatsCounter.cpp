// frm..., mdlDeclars, modIni, Cmnd(N), txtN: the design's own names, kept on purpose (docs/DEVELOPING.md, "Names").
#include "stats/frmStatsCounter.h"

#include "core/PlayWave.h"
#include "core/mdlDeclars.h"
#include "shell/WindowInstances.h"
#include "skin/Artwork.h"
#include "skin/Controls.h"
#include "skin/SkinFont.h"
#include "stats/StatRules.h"
#include "stats/StatsCommon.h"
#include "stats/frmStatsGenerator.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace tamberlyn {

namespace {

constexpr int kRowTop = 50;
constexpr int kRowStep = 17;
constexpr int kRowHeight = 16;
// The row of the pool's caption, which the words of what it means share, to its right.
constexpr int kPoolRow = kRowTop + 9 * kRowStep + 1;

QLabel *AddCell(QWidget *parent, const QString &name, const QString &text, const QRect &geometry,
                Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment);
    label->setGeometry(geometry);
    return label;
}
} // namespace

frmStatsCounter::frmStatsCounter(QWidget *parent)
    : SkinnedWindow({.caption = statsText::kCaption,
                     .title = QStringLiteral("Tamberlyn Secondary Stats"),
                     .backgroundHint = statsText::kBackgroundHint,
                     .instructionHint = statsText::kInstructionHint,
                     .statusHint = statsText::kStatusHint,
                     .width = 500,
                     .fullHeight = statsText::kFullHeight},
                    parent)
{
    CreateRows();
    CreateResultBox();
    CreateDecoration();
    // Read from the left: the steps first, then the table they make, its buttons, the title row.
    cmndMinus_[0]->setFocus(Qt::OtherFocusReason);
}

void frmStatsCounter::CreateRows()
{
    AddCell(this, QStringLiteral("Label6(1)"), QStringLiteral("Stat :"), QRect(14, 34, 92, 16));
    AddCell(this, QStringLiteral("Label6(2)"), QStringLiteral("Rnge :"), QRect(108, 34, 50, 16));
    AddCell(this, QStringLiteral("Label6(3)"), QStringLiteral("Value :"), QRect(160, 34, 66, 16));
    for (int i = 0; i < 9; ++i) {
        const int y = kRowTop + i * kRowStep;
        const auto item = [i](const char *name) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i); };
        cmndName_[size_t(i)] = AddCell(this, item("cmndName"), QString(), QRect(14, y, 92, kRowHeight));
        cmndRange_[size_t(i)] = AddCell(this, item("cmndRange"), QString(), QRect(108, y, 50, kRowHeight));
        cmndMinus_[size_t(i)] = AddStepButton(item("cmndMinus"), QStringLiteral("-"), QRect(160, y, 18, kRowHeight));
        cmndValue_[size_t(i)] =
            AddCell(this, item("cmndValue"), QStringLiteral("9"), QRect(180, y, 26, kRowHeight), Qt::AlignCenter);
        cmndPlus_[size_t(i)] = AddStepButton(item("cmndPlus"), QStringLiteral("+"), QRect(208, y, 18, kRowHeight));
        connect(cmndMinus_[size_t(i)], &LabelButton::Click, this, [this, i] { cmndMinus_Click(i); });
        connect(cmndPlus_[size_t(i)], &LabelButton::Click, this, [this, i] { cmndPlus_Click(i); });
    }
    cmndToDistribute_ =
        AddCell(this, QStringLiteral("cmndToDistribute"), QString(), QRect(14, kPoolRow, 212, 18), Qt::AlignCenter);
    QFont bold = cmndToDistribute_->font();
    bold.setBold(true);
    cmndToDistribute_->setFont(bold);
}

LabelButton *frmStatsCounter::AddStepButton(const QString &name, const QString &caption, const QRect &geometry)
{
    auto *button = new LabelButton(name, caption, this);
    button->setGeometry(geometry);
    connect(button, &LabelButton::MouseDown, button, [button] { button->SetPressedLook(true); });
    connect(button, &LabelButton::MouseUp, button, [button] { button->SetPressedLook(false); });
    return button;
}

void frmStatsCounter::CreateResultBox()
{
    txtTextOut_ = new QPlainTextEdit(this);
    txtTextOut_->setObjectName(QStringLiteral("txtTextOut"));
    txtTextOut_->setFont(skin::ResultFont());
    // Every step writes the table here; the user selects and copies it, as in the generator.
    txtTextOut_->setReadOnly(true);
    txtTextOut_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    txtTextOut_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Twelve lines in room for seven: the table scrolls, as the bar says.
    txtTextOut_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the box for the next control rather than writing a tab into it.
    txtTextOut_->setTabChangesFocus(true);
    txtTextOut_->setGeometry(244, 52, 242, 120);
    auto *caption = AddCell(this, QStringLiteral("Label6(0)"), QStringLiteral("&Result :"), QRect(244, 34, 120, 16));
    caption->setBuddy(txtTextOut_);
    SetHint(txtTextOut_, QStringLiteral("This is result of your selection"));
    SetHint(txtTextOut_->viewport(), QStringLiteral("This is result of your selection"));

    AddButton(0, QStringLiteral("Copy Result"), QStringLiteral("Will copy result to clipboard"),
              QRect(244, 178, 84, 20))
        ->SetAccessKey(u'C');
    AddButton(1, QStringLiteral("Randomize"), QStringLiteral("Will randomize race, sex and class selection"),
              QRect(332, 178, 80, 20))
        ->SetAccessKey(u'N');
    AddButton(2, QStringLiteral("Close"), QStringLiteral("Will close this window"), QRect(416, 178, 70, 20))
        ->SetAccessKey(u'O');
    // Beside the pool's caption, across the panel: what the caption means.
    lblPoolMeaning_ = AddCell(this, QStringLiteral("lblPoolMeaning"), QString(), QRect(244, kPoolRow, 242, 18),
                              Qt::AlignLeft | Qt::AlignVCenter);
}

void frmStatsCounter::CreateDecoration()
{
    AddInstructions(statsText::kInstructions, QRect(44, 232, 442, 58));
    auto *icon = new Picture(QStringLiteral("Icon"), Emblem::Book, this);
    icon->setGeometry(14, 236, 24, 24);
    AddShape(QStringLiteral("Shape1"), QRect(8, 32, 224, 192));
    AddShape(QStringLiteral("Shape2"), QRect(238, 32, 254, 192));
    AddShape(QStringLiteral("Shape3"), QRect(8, 229, 484, 63));
}

void frmStatsCounter::LoadSilent()
{
    // The ranges belong to the generator's selection: it comes up beside the counter, and its
    // own theme and first computation stay silent here. The counter opens beside it, in room
    // that the generator keeps for it.
    WindowInstances::Show<frmStatsGenerator>();
}

void frmStatsCounter::LoadAfter()
{
    ShowStatsCounter();
    Status()->setText(QStringLiteral("Welcome, Adventurer."));
}

void frmStatsCounter::showEvent(QShowEvent *event)
{
    // The first time it opens, the counter goes beside the generator, wherever the generator
    // has moved since the counter was made, rather than beside the window shown last; unless the
    // user left it elsewhere in an earlier run.
    if (!shownBefore_) {
        shownBefore_ = true;
        const QWidget *generator = WindowInstances::Find<frmStatsGenerator>();
        if (!WindowInstances::PlacedAsKept(this) && generator && generator->isVisible())
            WindowInstances::PlaceBeside(this, generator);
    }
    SkinnedWindow::showEvent(event);
}

void frmStatsCounter::Cmnd_Click(int index)
{
    switch (index) {
    case 0:
        PlayWave(QStringLiteral("click.wav"));
        Announce(CopyResult(txtTextOut_));
        break;
    case 1: mdlDeclars::RandomSource.SeedFromClock(); break;
    case 2: CloseWindow(); break;
    default: SkinnedWindow::Cmnd_Click(index); break;
    }
}

void frmStatsCounter::cmndMinus_Click(int index)
{
    if (DecreaseStat(mdlDeclars::StatTable, index)) {
        ShowStatsCounter();
        WindowInstances::SaveSoon();
    }
    AnnounceStat(index);
}

void frmStatsCounter::cmndPlus_Click(int index)
{
    if (IncreaseStat(mdlDeclars::StatTable, index)) {
        ShowStatsCounter();
        WindowInstances::SaveSoon();
    }
    AnnounceStat(index);
}

void frmStatsCounter::AnnounceStat(int index)
{
    // A step that the limits refuse is announced too: the value says why nothing changed.
    const StatRecord &s = mdlDeclars::StatTable.Stats[size_t(index)];
    Announce(QStringLiteral("%1 %2, %3").arg(s.Name).arg(s.Value).arg(cmndToDistribute_->text()));
}

void frmStatsCounter::ShowTable()
{
    const StatTable &table = mdlDeclars::StatTable;
    for (size_t i = 0; i < table.Stats.size(); ++i) {
        const StatRecord &s = table.Stats[i];
        cmndName_[i]->setText(s.Name);
        cmndRange_[i]->setText(QString::number(s.Min) + u'-' + QString::number(s.Max));
        cmndValue_[i]->setText(QString::number(s.Value));
        // "-" and "+" read aloud say nothing of the stat they change.
        cmndMinus_[i]->setAccessibleName(s.Name + QStringLiteral(" down"));
        cmndPlus_[i]->setAccessibleName(s.Name + QStringLiteral(" up"));
        cmndMinus_[i]->setAccessibleDescription(
            QStringLiteral("%1 is %2 of %3").arg(s.Name).arg(s.Value).arg(cmndRange_[i]->text()));
        cmndPlus_[i]->setAccessibleDescription(cmndMinus_[i]->accessibleDescription());
    }
    cmndToDistribute_->setText(PoolCaption(table.PointsToDistribute));
    lblPoolMeaning_->setText(PoolMeaning(table.PointsToDistribute));
    cmndToDistribute_->setAccessibleDescription(lblPoolMeaning_->text());
    const auto *generator = WindowInstances::Find<frmStatsGenerator>();
    txtTextOut_->setPlainText(StatCounterText(table, generator ? generator->Character() : QString()));
}

void ShowStatsCounter()
{
    if (auto *counter = WindowInstances::Get<frmStatsCounter>())
        counter->ShowTable();
}

} // namespace tamberlyn
