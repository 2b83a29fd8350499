// frm..., mdlDeclars, modIni, Cmnd(N), txtN: the design's own names, kept on purpose (docs/DEVELOPING.md, "Names").
#include "stats/frmStatsGenerator.h"

#include "core/PlayWave.h"
#include "core/mdlDeclars.h"
#include "shell/ProgramState.h"
#include "shell/WindowInstances.h"
#include "skin/Artwork.h"
#include "skin/Controls.h"
#include "skin/SkinFont.h"
#include "stats/DropDownList.h"
#include "stats/StatRules.h"
#include "stats/StatsCommon.h"
#include "stats/frmStatsCounter.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>

namespace tamberlyn {

namespace {
// The window's keys in the state file: the lists' positions, and the counter's nine values.
const QString kSexKey = QStringLiteral("Sex");
const QString kRaceKey = QStringLiteral("Race");
const QString kClassKey = QStringLiteral("Class");
const QString kValuesKey = QStringLiteral("Values");

template <size_t N>
QStringList Items(const std::array<QString, N> &names)
{
    return QStringList(names.begin(), names.end());
}
} // namespace

frmStatsGenerator::frmStatsGenerator(QWidget *parent)
    : SkinnedWindow({.caption = statsText::kCaption,
                     .title = QStringLiteral("Tamberlyn Stats Range Generator"),
                     .backgroundHint = statsText::kBackgroundHint,
                     .instructionHint = statsText::kInstructionHint,
                     .statusHint = statsText::kStatusHint,
                     .width = 560,
                     .fullHeight = statsText::kFullHeight},
                    parent)
{
    CreateLists();
    CreateResultBox();
    CreateDecoration();
}

void frmStatsGenerator::CreateLists()
{
    cmbSex_ = AddList(1, QStringLiteral("&Sex :"), QStringLiteral("cmbSex"), Items(SexNames),
                      QStringLiteral("Choose your sex here."), 38);
    cmbRace_ = AddList(2, QStringLiteral("&Race :"), QStringLiteral("cmbRace"), Items(RaceNames),
                       QStringLiteral("Choose your race here."), 78);
    cmbClass_ = AddList(3, QStringLiteral("&Class :"), QStringLiteral("cmbClass"), Items(ClassNames),
                        QStringLiteral("Choose your class here."), 118);

    AddButton(0, QStringLiteral("Copy Result"), QStringLiteral("Will copy result to clipboard"),
              QRect(14, 166, 150, 20))
        ->SetAccessKey(u'Y');
    AddButton(1, QStringLiteral("Randomize"), QStringLiteral("Will randomize race, sex and class selection"),
              QRect(14, 190, 150, 20))
        ->SetAccessKey(u'N');
    AddButton(2, QStringLiteral("Close"), QStringLiteral("Will close this window"), QRect(14, 214, 150, 20))
        ->SetAccessKey(u'O');
}

DropDownList *frmStatsGenerator::AddList(int number, const QString &caption, const QString &name,
                                         const QStringList &items, const QString &dropDownHint, int top)
{
    auto *list = new DropDownList(name, items, this);
    list->setGeometry(14, top + 16, 150, 22);
    AddCaption(this, QStringLiteral("Label%1").arg(number), caption, list, QRect(14, top, 150, 16));
    // Read aloud, Up and Down in a list say nothing of the new value: the announcement does.
    const QString spoken = QString(caption).remove(u'&').remove(u':').trimmed();
    connect(list, &QComboBox::currentIndexChanged, this,
            [this, list, spoken] { ComputeStatRanges(QStringLiteral("%1: %2.").arg(spoken, list->currentText())); });
    connect(list, &DropDownList::DropDown, this, [this, dropDownHint] { Status()->setText(dropDownHint); });
    list->installEventFilter(this);
    return list;
}

void frmStatsGenerator::CreateResultBox()
{
    txtTextOut_ = new QPlainTextEdit(this);
    txtTextOut_->setObjectName(QStringLiteral("txtTextOut"));
    txtTextOut_->setFont(skin::ResultFont());
    // Every computation replaces the whole text, so typing into it would only be lost.
    txtTextOut_->setReadOnly(true);
    txtTextOut_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    txtTextOut_->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtTextOut_->setGeometry(180, 54, 220, 232);
    AddCaption(this, QStringLiteral("Label6"), QStringLiteral("&Result :"), txtTextOut_, QRect(180, 38, 150, 16));
    SetHint(txtTextOut_, QStringLiteral("This is result of your selection"));
    SetHint(txtTextOut_->viewport(), QStringLiteral("This is result of your selection"));
    // The lists, then what they give, then the buttons.
    setTabOrder(cmbClass_, txtTextOut_);
}

void frmStatsGenerator::CreateDecoration()
{
    AddInstructions(statsText::kInstructions, QRect(412, 40, 134, 246));
    auto *icon = new Picture(QStringLiteral("Icon"), Emblem::Scroll, this);
    icon->setGeometry(73, 246, 32, 32);
    AddShape(QStringLiteral("Shape1"), QRect(8, 34, 162, 256));
    AddShape(QStringLiteral("Shape2"), QRect(174, 34, 232, 256));
    AddShape(QStringLiteral("Shape3"), QRect(406, 34, 146, 256));
}

void frmStatsGenerator::LoadBeforeSilence()
{
    // The last run's selection; the first items where there is none or it no longer fits a list.
    const WindowState saved = Saved();
    const auto item = [&saved](const QString &key, const DropDownList *list) {
        const qint32 i = saved.Number(key).value_or(0);
        return i >= 0 && i < list->count() ? i : 0;
    };
    mdlDeclars::SettingSelection = true;
    cmbSex_->setCurrentIndex(item(kSexKey, cmbSex_));
    cmbRace_->setCurrentIndex(item(kRaceKey, cmbRace_));
    cmbClass_->setCurrentIndex(item(kClassKey, cmbClass_));
    mdlDeclars::SettingSelection = false;
}

void frmStatsGenerator::LoadSilent()
{
    // Creates the counter, hidden, when it does not exist yet; its load turns sound back on
    // before this computation ends, so the computation's chant is heard then.
    ComputeStatRanges();
    // The values the counter held at the end of the last run, where they fit the limits.
    if (RestoreStatValues(mdlDeclars::StatTable, Saved().Value(kValuesKey)))
        ShowStatsCounter();
}

QString frmStatsGenerator::Character() const
{
    return cmbSex_->currentText() + u' ' + cmbRace_->currentText() + u' ' + cmbClass_->currentText();
}

void frmStatsGenerator::SaveState(WindowState &state) const
{
    SkinnedWindow::SaveState(state);
    state.Set(kSexKey, cmbSex_->currentIndex());
    state.Set(kRaceKey, cmbRace_->currentIndex());
    state.Set(kClassKey, cmbClass_->currentIndex());
    state.Set(kValuesKey, KeptStatValues(mdlDeclars::StatTable));
}

void frmStatsGenerator::LoadAfter()
{
    Status()->setText(QStringLiteral("Welcome, Adventurer."));
}

void frmStatsGenerator::ComputeStatRanges(const QString &changed)
{
    if (mdlDeclars::SettingSelection)
        return;
    StatTable &table = mdlDeclars::StatTable;
    ComputeStatLimits(table, cmbSex_->currentIndex(), cmbRace_->currentIndex(), cmbClass_->currentIndex());
    txtTextOut_->setPlainText(
        StatRangesText(table, cmbSex_->currentText(), cmbRace_->currentText(), cmbClass_->currentText()));
    Announce(changed.isEmpty() ? txtTextOut_->toPlainText() : changed + u' ' + txtTextOut_->toPlainText());
    RandomizeStats(table);
    ShowStatsCounter();
    PlayWave(QStringLiteral("chant.wav"));
    WindowInstances::SaveSoon();
}

void frmStatsGenerator::Randomize()
{
    mdlDeclars::RandomSource.SeedFromClock();
    const StatSelection pick = RandomSelection();
    mdlDeclars::SettingSelection = true;
    cmbSex_->setCurrentIndex(pick.sex);
    cmbRace_->setCurrentIndex(pick.race);
    cmbClass_->setCurrentIndex(pick.charClass);
    mdlDeclars::SettingSelection = false;
    ComputeStatRanges();
}

void frmStatsGenerator::Cmnd_Click(int index)
{
    switch (index) {
    case 0:
        PlayWave(QStringLiteral("click.wav"));
        Announce(CopyResult(txtTextOut_));
        break;
    case 1: Randomize(); break;
    case 2: CloseWindow(); break;
    default: SkinnedWindow::Cmnd_Click(index); break;
    }
}

bool frmStatsGenerator::eventFilter(QObject *watched, QEvent *event)
{
    // A typed character computes before the list searches for it; if the search moves the
    // selection, the change computes again.
    if (event->type() == QEvent::KeyPress && (watched == cmbSex_ || watched == cmbRace_ || watched == cmbClass_)) {
        const QString text = static_cast<QKeyEvent *>(event)->text();
        if (!text.isEmpty() && text.front().isPrint())
            ComputeStatRanges();
    }
    return SkinnedWindow::eventFilter(watched, event);
}

} // namespace tamberlyn
