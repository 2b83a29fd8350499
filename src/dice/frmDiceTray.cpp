// frm..., mdlDeclars, modIni, Cmnd(N), txtN: the design's own names, kept on purpose (docs/DEVELOPING.md, "Names").
#include "dice/frmDiceTray.h"

#include "core/PlayWave.h"
#include "core/mdlDeclars.h"
#include "dice/DiceSkin.h"
#include "dice/DistributionToolTip.h"
#include "profile/modIni.h"
#include "skin/Artwork.h"
#include "skin/Controls.h"
#include "skin/MessageBox.h"
#include "skin/SkinFont.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSaveFile>
#include <QScrollArea>
#include <QSizeGrip>
#include <QToolTip>

namespace tamberlyn {

namespace {
// Only the first laying out uses these: the tray then takes the room its texts need at the
// desktop's font.
constexpr int kWidth = 440;
constexpr int kHeight = 280;
constexpr int kMostModifier = 999;

// The faces marked in the result: green for the highest, red for the lowest, each also said in
// a word, so that the colour is never all there is.
const QColor kHighest{130, 230, 130};
const QColor kLowest{255, 130, 120};
const QColor kNatural{240, 226, 180};

std::function<QString(QWidget *, const QString &)> &SaveLogDialog()
{
    static std::function<QString(QWidget *, const QString &)> ask = [](QWidget *parent, const QString &suggested) {
        return QFileDialog::getSaveFileName(parent, QStringLiteral("Save log"), suggested,
                                            QStringLiteral("Plain text (*.txt);;Markdown (*.md)"));
    };
    return ask;
}

QString TimeText(const QDateTime &when)
{
    const QDateTime local = when.toLocalTime();
    const QLocale locale;
    if (local.date() == QDate::currentDate())
        return locale.toString(local.time(), QStringLiteral("HH:mm"));
    return locale.toString(local.date(), QStringLiteral("d MMM")) + u' ' +
           locale.toString(local.time(), QStringLiteral("HH:mm"));
}

// A roll of the log as its row shows it: "11:06  2d20kh1 = 8 (2 dropped, 8)", the dice of a roll
// of one term without its notation again, so that most rows take one line.
QString RowText(LoggedRoll roll)
{
    const QString own = roll.roll + QStringLiteral(": ");
    if (roll.dice.startsWith(own) && !roll.dice.contains(QStringLiteral("; ")))
        roll.dice.remove(0, own.size());
    return TimeText(roll.when) + QStringLiteral("  ") + roll.Text();
}

// The d20 of a roll: "1d20" or "d20", or one already with advantage or disadvantage.
const QRegularExpression &D20()
{
    static const QRegularExpression d20(QStringLiteral(R"((?<![\w.\])}])(?:1?d20|2d20k[hl]1)(?![\w!.]))"),
                                        QRegularExpression::CaseInsensitiveOption);
    return d20;
}

QString MarkedHtml(const MarkedTerm &term)
{
    QStringList dice;
    for (const MarkedDie &d : term.dice) {
        const QString text = d.text.toHtmlEscaped();
        if (d.mark == FaceMark::None)
            dice << text;
        else
            dice << QStringLiteral("<b style=\"color:%1\">%2</b>")
                        .arg((d.mark == FaceMark::Highest ? kHighest : kLowest).name(), text);
    }
    return term.notation.toHtmlEscaped() + QStringLiteral(": ") + dice.join(QStringLiteral(", "));
}

QString Cell(QString text)
{
    return text.replace(u'|', QStringLiteral("\\|"));
}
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
                    parent),
      log_(RollLog::DefaultPath())
{
    // The desktop's text size, never below the skin's own.
    textPixels_ = std::max(skin::kTextPixels, QFontInfo(QApplication::font()).pixelSize());
    CreateRollInputs();
    CreateResult();
    CreateLog();
    CreateNamedRolls();
    CreateLayout();
    ApplyFonts();
    // Another copy of the program rolls and keeps too: what it writes shows here as it comes.
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this](const QString &path) {
        if (path == log_.Path()) {
            ReloadLog();
        } else {
            WatchNamed();
            named_ = NamedRolls::Load(kTrayFile);
            FillNamed();
        }
    });
}

void frmDiceTray::SetSaveLogDialog(std::function<QString(QWidget *, const QString &)> ask)
{
    SaveLogDialog() = std::move(ask);
}

void frmDiceTray::CreateRollInputs()
{
    txtRoll = new QLineEdit(QStringLiteral("1d20"), this);
    txtRoll->setObjectName(QStringLiteral("txtRoll"));
    txtRoll->setMaxLength(int(DiceExpression::kLongestText));
    txtRoll->installEventFilter(this);
    SetHint(txtRoll, QStringLiteral("Any roll, like 4d6kh3 or 2d20kl1+5; Enter rolls it"));
    // Typing starts a roll of its own: the next Shift+click starts a new one.
    connect(txtRoll, &QLineEdit::textEdited, this, [this] { pool_.clear(); });
    AddCaption(this, QStringLiteral("Label1"), QStringLiteral("&Roll"), txtRoll, QRect());
    // "&Roll" takes R for the box, and "Close" takes O as in every window: the roll takes the L.
    AddButton(kRollButton, QStringLiteral("Roll !"), QStringLiteral("Rolls the dice in the box"), QRect())
        ->SetAccessKey(u'L');
    for (int i = 0; i < int(std::size(kDieSides)); ++i) {
        const QString die = QStringLiteral("d%1").arg(kDieSides[i]);
        // "d6" read aloud says nothing of what the button does. The seven dice have no access keys,
        // as they share their one letter: Alt+R and the die typed into the box do the same.
        LabelButton *button = AddButton(
            kFirstDie + i, die, QStringLiteral("Rolls one %1; Shift+click adds it to the roll").arg(die), QRect());
        button->setAccessibleName(QStringLiteral("Roll a %1").arg(die));
        button->installEventFilter(this);
    }
    lblDiceHint = new QLabel(QStringLiteral("Shift+click adds a die to the roll"), this);
    lblDiceHint->setObjectName(QStringLiteral("lblDiceHint"));
    AddButton(kAdvantageButton, QStringLiteral("Advantage"),
              QStringLiteral("Rolls the d20 in the box twice and keeps the higher (2d20kh1)"), QRect())
        ->SetAccessKey(u'A');
    AddButton(kDisadvantageButton, QStringLiteral("Disadvantage"),
              QStringLiteral("Rolls the d20 in the box twice and keeps the lower (2d20kl1)"), QRect())
        ->SetAccessKey(u'D');
    txtMod = new QLineEdit(QStringLiteral("0"), this);
    txtMod->setObjectName(QStringLiteral("txtMod"));
    txtMod->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[+-]?\\d{0,3}")), txtMod));
    txtMod->setAlignment(Qt::AlignCenter);
    txtMod->installEventFilter(this);
    SetHint(txtMod, QStringLiteral("Added to the next roll, then back to 0; Up and Down change it"));
    AddCaption(this, QStringLiteral("Label4"), QStringLiteral("&Modifier"), txtMod, QRect());
    AddButton(kModifierDown, QStringLiteral("-"), QStringLiteral("Takes 1 from the modifier"), QRect())
        ->setAccessibleName(QStringLiteral("Modifier down"));
    AddButton(kModifierUp, QStringLiteral("+"), QStringLiteral("Adds 1 to the modifier"), QRect())
        ->setAccessibleName(QStringLiteral("Modifier up"));
}

void frmDiceTray::CreateResult()
{
    lblTotal = new QLabel(this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    lblTotal->setAlignment(Qt::AlignCenter);
    lblTotal->setFocusPolicy(Qt::TabFocus);
    lblTotal->setAccessibleName(QStringLiteral("Result"));
    lblTotal->installEventFilter(this);
    lblNatural = new QLabel(this);
    lblNatural->setObjectName(QStringLiteral("lblNatural"));
    lblNatural->setAlignment(Qt::AlignCenter);
    QPalette p = lblNatural->palette();
    p.setColor(QPalette::WindowText, kNatural);
    lblNatural->setPalette(p);
    lblDice = new QLabel;
    lblDice->setObjectName(QStringLiteral("lblDice"));
    lblDice->setWordWrap(true);
    lblDice->setTextFormat(Qt::RichText);
    lblDice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblDice->setAccessibleName(QStringLiteral("Dice"));
    // However many dice, every one can be seen: the dice wrap, and scroll past the room they have.
    scrDice = new QScrollArea(this);
    scrDice->setObjectName(QStringLiteral("scrDice"));
    scrDice->setWidget(lblDice);
    scrDice->setWidgetResizable(true);
    scrDice->setFrameShape(QFrame::NoFrame);
    scrDice->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrDice->setFocusPolicy(Qt::NoFocus);
    scrDice->viewport()->setAutoFillBackground(false);
    lblDice->setAutoFillBackground(false);
}

void frmDiceTray::CreateLog()
{
    lstLog = new QListWidget(this);
    lstLog->setObjectName(QStringLiteral("lstLog"));
    lstLog->setAccessibleName(QStringLiteral("Roll log"));
    // Each row whole: a long one wraps.
    lstLog->setWordWrap(true);
    lstLog->setTextElideMode(Qt::ElideNone);
    lstLog->setResizeMode(QListView::Adjust);
    lstLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstLog->setMouseTracking(true);
    lstLog->viewport()->installEventFilter(this);
    lstLog->installEventFilter(this);
    SetHint(lstLog, QStringLiteral("Every roll, newest first; Enter or a double-click rolls one again"));
    connect(lstLog, &QListWidget::itemActivated, this, &frmDiceTray::lstLog_DblClick);
    // The L is the roll's ("Roll !").
    AddCaption(this, QStringLiteral("Label2"), QStringLiteral("Lo&g"), lstLog, QRect());
    AddButton(kCopyButton, QStringLiteral("Copy"), QStringLiteral("Will copy the selected roll; Ctrl+C in the log too"),
              QRect())
        ->SetAccessKey(u'C');
    AddButton(kCopyAllButton, QStringLiteral("Copy all"), QStringLiteral("Will copy every roll, one a line"), QRect())
        ->SetAccessKey(u'P');
    AddButton(kSaveLogButton, QStringLiteral("Save log…"),
              QStringLiteral("Will save the log as plain text or Markdown"), QRect())
        ->SetAccessKey(u'S');
    // E is in "Undo Clear" as well, which the button reads after a clear.
    AddButton(kClearButton, QStringLiteral("Clear"), QStringLiteral("Will empty the log; it can be undone"), QRect())
        ->SetAccessKey(u'E');
}

void frmDiceTray::CreateNamedRolls()
{
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->installEventFilter(this);
    SetHint(txtName, QStringLiteral("A name such as Longsword; Enter keeps the roll"));
    AddCaption(this, QStringLiteral("Label3"), QStringLiteral("&Name"), txtName, QRect());
    AddButton(kKeepButton, QStringLiteral("Keep"), QStringLiteral("Keeps the roll under the name"), QRect())
        ->SetAccessKey(u'K');
    AddButton(kForgetButton, QStringLiteral("Forget"), QStringLiteral("Forgets the selected named roll"), QRect())
        ->SetAccessKey(u'F');
    lstNamed = new QListWidget(this);
    lstNamed->setObjectName(QStringLiteral("lstNamed"));
    lstNamed->setWordWrap(true);
    lstNamed->setTextElideMode(Qt::ElideNone);
    lstNamed->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstNamed->installEventFilter(this);
    lstNamed->setAccessibleName(QStringLiteral("Named rolls"));
    SetHint(lstNamed, QStringLiteral("Kept between sessions; a click, Enter or Space rolls one"));
    connect(lstNamed, &QListWidget::itemClicked, this, &frmDiceTray::lstNamed_Click);
    // A double-click, or a click where the style activates on one, is the same click again.
    connect(lstNamed, &QListWidget::itemActivated, this, &frmDiceTray::lstNamed_Click);
    AddButton(kCloseButton, QStringLiteral("Close"), QStringLiteral("Will close this window"), QRect())
        ->SetAccessKey(u'O');
}

void frmDiceTray::CreateLayout()
{
    const auto row = [](std::initializer_list<QWidget *> widgets, int stretchAt = -1) {
        auto *r = new QHBoxLayout;
        int i = 0;
        for (QWidget *w : widgets)
            r->addWidget(w, i++ == stretchAt ? 1 : 0);
        return r;
    };
    // Two columns, wide and low, so that the tray finds room beside the other tools: the roll
    // and the named rolls on the left, the result and the log on the right.
    auto *inputs = new QVBoxLayout;
    inputs->addLayout(row({findChild<QLabel *>(QStringLiteral("Label1")), txtRoll, Cmnd(kRollButton)}, 1));
    auto *dice = new QGridLayout;
    for (int i = 0; i < int(std::size(kDieSides)); ++i)
        dice->addWidget(Cmnd(kFirstDie + i), i / 4, i % 4);
    inputs->addLayout(dice);
    lblDiceHint->setWordWrap(true);
    inputs->addWidget(lblDiceHint);
    inputs->addLayout(row({Cmnd(kAdvantageButton), Cmnd(kDisadvantageButton)}));
    auto *modifier =
        row({findChild<QLabel *>(QStringLiteral("Label4")), Cmnd(kModifierDown), txtMod, Cmnd(kModifierUp)});
    modifier->insertStretch(1, 1);
    inputs->addLayout(modifier);

    auto *result = new QVBoxLayout;
    auto *totalRow = new QHBoxLayout;
    totalRow->addWidget(lblTotal, 1);
    auto *image = new Picture(QStringLiteral("Image1"), Emblem::Dice, this);
    image->setFixedSize(textPixels_ * 2, textPixels_ * 2);
    totalRow->addWidget(image);
    result->addLayout(totalRow);
    result->addWidget(lblNatural);
    result->addWidget(scrDice, 1);

    auto *logSide = new QVBoxLayout;
    logSide->setSpacing(4);
    auto *logButtons = row({findChild<QLabel *>(QStringLiteral("Label2"))});
    logButtons->addStretch(1);
    for (const int b : {kCopyButton, kCopyAllButton, kSaveLogButton, kClearButton, kCloseButton})
        logButtons->addWidget(Cmnd(b));
    logSide->addLayout(logButtons);
    logSide->addWidget(lstLog, 1);
    auto *namedSide = new QVBoxLayout;
    namedSide->setSpacing(4);
    namedSide->addLayout(
        row({findChild<QLabel *>(QStringLiteral("Label3")), txtName, Cmnd(kKeepButton), Cmnd(kForgetButton)}, 1));
    namedSide->addWidget(lstNamed, 1);

    auto *left = new QVBoxLayout;
    left->setSpacing(8);
    left->addLayout(inputs);
    left->addLayout(namedSide, 1);
    auto *right = new QVBoxLayout;
    right->setSpacing(8);
    right->addLayout(result);
    right->addLayout(logSide, 1);
    auto *whole = new QHBoxLayout(this);
    whole->setSizeConstraint(QLayout::SetNoConstraint);
    whole->setSpacing(14);
    whole->addLayout(left, 2);
    whole->addLayout(right, 3);
    sections_ = {inputs, result, logSide, namedSide};
    for (int i = 0; i < 4; ++i)
        frames_.push_back(AddShape(QStringLiteral("Shape%1").arg(i + 1), QRect()));
    frames_.push_back(AddShape(QStringLiteral("Shape8"), QRect()));
    frames_.push_back(AddShape(QStringLiteral("Shape9"), QRect()));
    frames_.push_back(AddShape(QStringLiteral("Shape10"), QRect()));
    shpFrame()->lower();

    grip_ = new QSizeGrip(this);
    grip_->setObjectName(QStringLiteral("grip"));
    grip_->setAccessibleName(QStringLiteral("Resize"));

    // Reading order: the roll, its dice and modifiers, the result, the log, the named rolls.
    QList<QWidget *> order{txtRoll, Cmnd(kRollButton)};
    for (int i = 0; i < int(std::size(kDieSides)); ++i)
        order << Cmnd(kFirstDie + i);
    order << Cmnd(kAdvantageButton) << Cmnd(kDisadvantageButton) << Cmnd(kModifierDown) << txtMod << Cmnd(kModifierUp)
          << lblTotal << lstLog << Cmnd(kCopyButton) << Cmnd(kCopyAllButton) << Cmnd(kSaveLogButton)
          << Cmnd(kClearButton) << txtName << Cmnd(kKeepButton) << Cmnd(kForgetButton) << lstNamed
          << Cmnd(kCloseButton);
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void frmDiceTray::ApplyFonts()
{
    const int px = textPixels_;
    setFont(skin::Font(skin::Face::Sans, px));
    // The title row is the skin's, of its fixed height, in every window alike.
    lblTitle()->setFont(skin::TitleFont());
    Cmnd(3)->setFont(skin::TextFont());
    Cmnd(4)->setFont(skin::TextFont());
    const int hintPx = std::max(skin::kHintPixels, px * skin::kHintPixels / skin::kTextPixels);
    Status()->setFont(skin::Font(skin::Face::Condensed, hintPx));
    lblDiceHint->setFont(skin::Font(skin::Face::Condensed, hintPx));
    // The total twice the size of the text, at least.
    lblTotal->setFont(skin::Font(skin::Face::Mono, px * 2, true));
    lblNatural->setFont(skin::Font(skin::Face::Sans, px + px / 2, true));
    for (QWidget *w : {static_cast<QWidget *>(lblDice), static_cast<QWidget *>(txtRoll)})
        w->setFont(skin::ResultFont(px));
    for (LabelButton *b : findChildren<LabelButton *>()) {
        if (b == Cmnd(3) || b == Cmnd(4))
            continue;
        b->setFont(font());
        b->setMinimumHeight(px + 10);
        b->setMinimumWidth(QFontMetrics(font()).horizontalAdvance(b->text()) + px / 2);
    }
    txtMod->setFixedWidth(QFontMetrics(font()).horizontalAdvance(QStringLiteral("+9999")) + px);
    lblTotal->setMinimumHeight(px * 3);
    const int row = QFontMetrics(font()).lineSpacing();
    scrDice->setMinimumHeight(row * 2 + 4);
    lstNamed->setMinimumHeight(row * 5 + 8); // five named rolls in view
    lstLog->setMinimumHeight(row * 8 + 8);   // eight rolls in view
    const int statusHeight = hintPx + 10;
    layout()->setContentsMargins(14, kTitleRowHeight + 6, 14, statusHeight + 16);

    const QSize least = layout()->minimumSize();

    setMinimumSize(least);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(least);
}

void frmDiceTray::PlaceSkin()
{
    const int w = width(), h = height();
    const bool open = Cmnd(4)->text() == QStringLiteral("_");
    shpFrame()->setGeometry(0, 0, w, h);
    lblTitle()->resize(w - 64, lblTitle()->height());
    Cmnd(4)->move(w - 50, Cmnd(4)->y());
    Cmnd(3)->move(w - 27, Cmnd(3)->y());
    const int statusHeight = Status()->font().pixelSize() + 10;
    SetStatusGeometry(QRect(14, h - statusHeight - 10, w - 28, statusHeight));
    Status()->setVisible(open);
    frames_[4]->setGeometry(8, h - statusHeight - 14, w - 16, statusHeight + 8);
    frames_[5]->setGeometry(4, 4, w - 8, 24);
    frames_[6]->setGeometry(2, 2, w - 4, 28);
    for (size_t i = 0; i < sections_.size(); ++i)
        frames_[i]->setGeometry(sections_[i]->geometry().adjusted(-6, -4, 6, 4));
    for (size_t i = 0; i < frames_.size(); ++i)
        frames_[i]->setVisible(open || i >= 5);
    grip_->setVisible(open);
    grip_->setGeometry(
        QRect(QPoint(w - grip_->sizeHint().width() - 2, h - grip_->sizeHint().height() - 2), grip_->sizeHint()));
    grip_->raise();
}

void frmDiceTray::resizeEvent(QResizeEvent *event)
{
    SkinnedWindow::resizeEvent(event);
    PlaceSkin();
}

void frmDiceTray::showEvent(QShowEvent *event)
{
    SkinnedWindow::showEvent(event);
    layout()->activate();
    PlaceSkin();
}

void frmDiceTray::LoadSilent()
{
    QString problem;
    named_ = NamedRolls::Load(kTrayFile, &problem);
    FillNamed();
    WatchNamed();
    if (!problem.isEmpty())
        Tell(problem);
    ReloadLog();
    // The roll in the box is selected, so that a roll typed at once replaces it.
    txtRoll->selectAll();
}

void frmDiceTray::Cmnd_Click(int index)
{
    if (index >= kFirstDie && index < kFirstDie + int(std::size(kDieSides))) {
        DieClick(kDieSides[index - kFirstDie]);
        return;
    }
    switch (index) {
    case kRollButton:
        PlayWave(QStringLiteral("chant.wav"));
        RollText(txtRoll->text());
        break;
    case kAdvantageButton:
    case kDisadvantageButton:
        PlayWave(QStringLiteral("chant.wav"));
        RollWithD20(index == kAdvantageButton);
        break;
    case kModifierDown:
    case kModifierUp:
        PlayWave(QStringLiteral("click.wav"));
        StepModifier(index == kModifierUp ? 1 : -1);
        break;
    case kCopyButton:
        PlayWave(QStringLiteral("click.wav"));
        CopySelected();
        break;
    case kCopyAllButton:
        PlayWave(QStringLiteral("click.wav"));
        CopyAll();
        break;
    case kSaveLogButton:
        PlayWave(QStringLiteral("click.wav"));
        SaveLog();
        break;
    case kClearButton:
        PlayWave(QStringLiteral("click.wav"));
        cleared_ ? UndoClear() : ClearLog();
        break;
    case kKeepButton:
        PlayWave(QStringLiteral("click.wav"));
        KeepNamed();
        break;
    case kForgetButton:
        PlayWave(QStringLiteral("click.wav"));
        forgotten_ ? UndoForget() : ForgetNamed();
        break;
    case kCloseButton: CloseWindow(); break;
    case 4: {
        // Rolled up the window is its title row; rolled down it has the size it had.
        const bool open = Cmnd(4)->text() == QStringLiteral("_");
        if (open)
            openHeight_ = height();
        SkinnedWindow::Cmnd_Click(index);
        if (!open) {
            setMinimumHeight(layout()->minimumSize().height());
            setMaximumHeight(QWIDGETSIZE_MAX);
            resize(width(), std::max(openHeight_, minimumHeight()));
        }
        PlaceSkin();
        break;
    }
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

void frmDiceTray::lstNamed_Click(QListWidgetItem *item)
{
    if (item == nullptr)
        return;
    // The second click of a double-click, or a click's activation, rolls nothing more.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const QString name = item->data(Qt::UserRole).toString();
    if (name == lastClicked_ && now - lastClickedAt_ < QApplication::doubleClickInterval())
        return;
    lastClicked_ = name;
    lastClickedAt_ = now;
    const NamedRoll *r = named_.Find(name);
    if (r == nullptr)
        return;
    if (!r->readable) {
        Say(QStringLiteral("%1 cannot be rolled: its roll \"%2\" does not read").arg(r->name, r->roll));
        return;
    }
    PlayWave(QStringLiteral("chant.wav"));
    txtRoll->setText(r->roll);
    pool_.clear();
    RollText(r->roll, r->name);
}

void frmDiceTray::lstLog_DblClick(QListWidgetItem *item)
{
    const int row = lstLog->row(item);
    if (row < 0 || row >= shown_.size())
        return;
    const LoggedRoll roll = shown_[shown_.size() - 1 - row];
    PlayWave(QStringLiteral("chant.wav"));
    txtRoll->setText(roll.roll);
    pool_.clear();
    RollText(roll.roll, roll.name);
}

bool frmDiceTray::eventFilter(QObject *watched, QEvent *event)
{
    // Whether Shift is held as a die is pressed: that die goes into the roll instead.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        for (int i = 0; i < int(std::size(kDieSides)); ++i)
            if (watched == Cmnd(kFirstDie + i))
                addToRoll_ = static_cast<QInputEvent *>(event)->modifiers() & Qt::ShiftModifier;
        break;
    default: break;
    }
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
        if (enter && watched == txtMod) {
            RollText(txtRoll->text());
            return true;
        }
        if (watched == txtMod && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            StepModifier(key->key() == Qt::Key_Up ? 1 : -1);
            return true;
        }
        if (key->matches(QKeySequence::Copy) && watched == lstLog) {
            CopySelected();
            return true;
        }
        if (watched == lstNamed) {
            if ((enter || key->key() == Qt::Key_Space) && lstNamed->currentItem() != nullptr) {
                lastClicked_.clear(); // a key is never the second half of a click
                lstNamed_Click(lstNamed->currentItem());
                return true;
            }
            if (key->key() == Qt::Key_Delete) {
                ForgetNamed();
                return true;
            }
            if (key->matches(QKeySequence::Undo) && forgotten_) {
                UndoForget();
                return true;
            }
        }
        if (watched == lstLog && key->matches(QKeySequence::Undo) && cleared_) {
            UndoClear();
            return true;
        }
        // The chart by keyboard, its summary spoken: Ctrl+F1 on the result or on a roll of the log.
        if (key->key() == Qt::Key_F1 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier &&
            (watched == lblTotal || watched == lstLog)) {
            const auto roll = watched == lblTotal ? last_ : RollOfRow(lstLog->currentRow());
            auto *w = static_cast<QWidget *>(watched);
            if (roll)
                ShowTip(w, w->mapToGlobal(QPoint(w->width() / 4, w->height())), *roll, true);
            return true;
        }
    }
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        if (watched == lblTotal && last_)
            return ShowTip(lblTotal, help->globalPos(), *last_);
        if (watched == lstLog->viewport()) {
            const QListWidgetItem *item = lstLog->itemAt(help->pos());
            if (const auto roll = RollOfRow(item ? lstLog->row(item) : -1))
                return ShowTip(lstLog->viewport(), help->globalPos(), *roll);
        }
    }
    return SkinnedWindow::eventFilter(watched, event);
}

std::optional<TrayRoll> frmDiceTray::RollOfRow(int row) const
{
    if (row < 0 || row >= shown_.size())
        return std::nullopt;
    const LoggedRoll &logged = shown_[shown_.size() - 1 - row];
    const auto parsed = DiceExpression::Parse(logged.roll);
    if (!std::holds_alternative<DiceExpression>(parsed))
        return std::nullopt;
    TrayRoll roll{logged.name, std::get<DiceExpression>(parsed), {}};
    bool ok = false;
    roll.roll.total = logged.total.toDouble(&ok);
    if (!ok)
        roll.roll.error = logged.total;
    return roll;
}

void frmDiceTray::DieClick(int sides)
{
    if (std::exchange(addToRoll_, false)) {
        PlayWave(QStringLiteral("click.wav"));
        auto same = std::find_if(pool_.begin(), pool_.end(), [&](const auto &p) { return p.first == sides; });
        if (same == pool_.end())
            pool_.push_back({sides, 1});
        else
            ++same->second;
        QStringList terms;
        for (const auto &[s, n] : pool_)
            terms << QStringLiteral("%1d%2").arg(n).arg(s);
        txtRoll->setText(terms.join(u'+'));
        Status()->setText(QStringLiteral("To roll: ") + txtRoll->text());
        Say(QStringLiteral("To roll: %1; Roll ! rolls it").arg(txtRoll->text()));
        return;
    }
    PlayWave(QStringLiteral("chant.wav"));
    RollText(QStringLiteral("1d%1").arg(sides));
}

void frmDiceTray::RollWithD20(bool advantage)
{
    const QString twice = advantage ? QStringLiteral("2d20kh1") : QStringLiteral("2d20kl1");
    QString text = txtRoll->text().trimmed();
    const QRegularExpressionMatch d20 = D20().match(text);
    if (d20.hasMatch())
        text.replace(d20.capturedStart(), d20.capturedLength(), twice);
    else
        text = twice;
    txtRoll->setText(text);
    pool_.clear();
    RollText(text);
}

void frmDiceTray::StepModifier(int by)
{
    const qint32 value = std::clamp(Modifier() + by, -kMostModifier, kMostModifier);
    txtMod->setText(value > 0 ? QStringLiteral("+%1").arg(value) : QString::number(value));
    Say(QStringLiteral("Modifier ") + txtMod->text());
}

qint32 frmDiceTray::Modifier() const
{
    return std::clamp(txtMod->text().toInt(), -kMostModifier, kMostModifier);
}

void frmDiceTray::RollText(const QString &text, const QString &name)
{
    QString rolled = text.trimmed();
    if (const qint32 mod = Modifier(); mod != 0 && !rolled.isEmpty())
        rolled += (mod > 0 ? QStringLiteral("+") : QString()) + QString::number(mod);
    const auto parsed = DiceExpression::Parse(rolled);
    if (const auto *error = std::get_if<DiceSyntaxError>(&parsed)) {
        ShowFault(rolled, *error);
        return;
    }
    // The modifier goes with the roll it was set for.
    txtMod->setText(QStringLiteral("0"));
    pool_.clear();
    TrayRoll roll{name, std::get<DiceExpression>(parsed),
                  RollExpression(std::get<DiceExpression>(parsed), mdlDeclars::RandomSource)};
    Show(roll);
    LogRoll(roll.ForLog());
    last_ = std::move(roll);
}

void frmDiceTray::ShowFault(const QString &text, const DiceSyntaxError &error)
{
    // The total of the roll before leaves the screen: it is in the log, not the answer to this.
    last_.reset();
    lblTotal->setText(QStringLiteral("Not a roll"));
    lblTotal->setAccessibleName(QStringLiteral("Result: not a roll"));
    lblNatural->clear();
    const QString why =
        text.isEmpty() ? QStringLiteral("The box is empty: type a roll such as 1d20+5") : error.Text(text);
    lblDice->setText(why.toHtmlEscaped());
    lblDice->setAccessibleDescription(why);
    lblTotal->setAccessibleDescription(why);
    Status()->setText(why);
    Say(QStringLiteral("Not a roll: ") + why);
}

void frmDiceTray::Show(const TrayRoll &roll)
{
    lblTotal->setText(roll.TotalText());
    lblNatural->setText(roll.Natural());
    QStringList lines, plain;
    for (const MarkedTerm &t : roll.Terms()) {
        lines << MarkedHtml(t);
        plain << t.Text();
    }
    lblDice->setText(lines.join(QStringLiteral("<br>")));
    lblDice->setAccessibleDescription(plain.join(QStringLiteral("; ")));
    const QString label = roll.Label();
    Status()->setText(QStringLiteral("Rolled: ") + roll.TotalText());
    // A screen reader hears each roll once, as it is made, and the focus stays where it is.
    lblTotal->setAccessibleName(QStringLiteral("Result: ") + lblTotal->text());
    lblTotal->setAccessibleDescription(label);
    Say(roll.Natural().isEmpty() ? label : roll.Natural() + QStringLiteral(". ") + label);
}

void frmDiceTray::LogRoll(const LoggedRoll &roll)
{
    if (cleared_) {
        cleared_.reset();
        SetCaption(kClearButton, QStringLiteral("Clear"));
    }
    QString why;
    if (log_.Append(roll, &why)) {
        ReloadLog();
        return;
    }
    // Not in the file, the roll still shows; the reason is told once, then shown.
    shown_.append(roll);
    InsertRow(roll);
    if (std::exchange(logFaultTold_, true))
        Status()->setText(why);
    else
        Tell(why);
}

void frmDiceTray::ReloadLog()
{
    if (!watcher_.files().contains(log_.Path()) && QFileInfo::exists(log_.Path()))
        watcher_.addPath(log_.Path());
    const RollLog::Contents now = log_.Read();
    if (!now.problem.isEmpty()) {
        if (std::exchange(logFaultTold_, true))
            Status()->setText(now.problem);
        else
            Tell(now.problem);
        return;
    }
    // What the list shows is the log's older part: the new rolls go on top, and nothing else
    // moves, so that a screen reader is not sent through the list again.
    qsizetype kept = -1;
    if (!shown_.isEmpty())
        for (qsizetype k = now.rolls.size() - 1; k >= 0 && kept < 0; --k)
            if (now.rolls[k] == shown_.constLast() && k + 1 <= shown_.size() &&
                shown_.sliced(shown_.size() - (k + 1)) == now.rolls.first(k + 1))
                kept = k;
    if (kept < 0) {
        lstLog->clear();
        shown_.clear();
    }
    for (qsizetype k = kept + 1; k < now.rolls.size(); ++k) {
        shown_.append(now.rolls[k]);
        InsertRow(now.rolls[k]);
    }
    while (shown_.size() > RollLog::kMostRolls) {
        shown_.removeFirst();
        delete lstLog->takeItem(lstLog->count() - 1);
    }
}

void frmDiceTray::InsertRow(const LoggedRoll &roll)
{
    auto *item = new QListWidgetItem(RowText(roll));
    // Read aloud, a time and a roll need a word around them.
    item->setData(
        Qt::AccessibleTextRole,
        QStringLiteral("%1 at %2: %3")
            .arg(roll.source == LoggedRoll::kFromRoller ? QStringLiteral("Dice Roller") : QStringLiteral("Roll"),
                 TimeText(roll.when), roll.Text()));
    lstLog->insertItem(0, item);
}

void frmDiceTray::CopySelected()
{
    const int row = lstLog->currentRow() >= 0 ? lstLog->currentRow() : 0;
    if (row >= shown_.size()) {
        Say(QStringLiteral("No roll to copy yet"));
        Status()->setText(QStringLiteral("No roll to copy yet"));
        return;
    }
    const QString text = shown_[shown_.size() - 1 - row].Text();
    QGuiApplication::clipboard()->setText(text);
    Status()->setText(QStringLiteral("Copied: ") + text);
    Say(QStringLiteral("Copied: ") + text);
}

void frmDiceTray::CopyAll()
{
    QStringList lines;
    for (const LoggedRoll &r : std::as_const(shown_))
        lines << RowText(r);
    QGuiApplication::clipboard()->setText(WithPlatformLineEnds(lines.join(u'\n')));
    const QString said = QStringLiteral("Copied %1 rolls").arg(shown_.size());
    Status()->setText(said);
    Say(said);
}

void frmDiceTray::SaveLog()
{
    const QString suggested = QDir::homePath() + QStringLiteral("/rolls.txt");
    const QString path = SaveLogDialog()(this, suggested);
    if (path.isEmpty())
        return;
    const bool markdown = QFileInfo(path).suffix().compare(QStringLiteral("md"), Qt::CaseInsensitive) == 0;
    QString text;
    if (markdown) {
        text = QStringLiteral("# Roll log\n\n| Time | Roll | Total | Dice |\n|---|---|---|---|\n");
        for (const LoggedRoll &r : std::as_const(shown_))
            text += QStringLiteral("| %1 | %2 | %3 | %4 |\n")
                        .arg(Cell(r.when.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))),
                             Cell(r.name.isEmpty() ? r.roll : r.name + QStringLiteral(": ") + r.roll), Cell(r.total),
                             Cell(r.dice));
    } else {
        for (const LoggedRoll &r : std::as_const(shown_))
            text += r.when.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss  ")) + r.Text() + u'\n';
    }
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    const bool saved = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    const QString said =
        saved
            ? QStringLiteral("Saved %1 rolls to %2").arg(shown_.size()).arg(QDir::toNativeSeparators(path))
            : QStringLiteral("The log was not saved to %1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
    if (saved) {
        Status()->setText(said);
        Say(said);
    } else {
        Tell(said);
    }
}

void frmDiceTray::ClearLog()
{
    QByteArray old;
    QString why;
    if (!log_.Clear(&old, &why)) {
        Tell(why);
        return;
    }
    cleared_ = old;
    const qsizetype count = shown_.size();
    ReloadLog();
    SetCaption(kClearButton, QStringLiteral("Undo Clear"));
    const QString said = QStringLiteral("Cleared %1 rolls; Undo Clear brings them back").arg(count);
    Status()->setText(said);
    Say(said);
}

void frmDiceTray::UndoClear()
{
    QString why;
    if (!log_.Restore(*cleared_, &why)) {
        Tell(why);
        return;
    }
    cleared_.reset();
    SetCaption(kClearButton, QStringLiteral("Clear"));
    ReloadLog();
    const QString said = QStringLiteral("The log is back: %1 rolls").arg(shown_.size());
    Status()->setText(said);
    Say(said);
}

void frmDiceTray::KeepNamed()
{
    const QString text = txtRoll->text().trimmed();
    const auto parsed = DiceExpression::Parse(text);
    if (const auto *error = std::get_if<DiceSyntaxError>(&parsed)) {
        ShowFault(text, *error);
        Tell(QStringLiteral("Not kept: the box holds no roll"));
        return;
    }
    if (const auto why = named_.Keep(kTrayFile, txtName->text(), std::get<DiceExpression>(parsed))) {
        Tell(QStringLiteral("Not kept: ") + *why);
        FillNamed();
        return;
    }
    forgotten_.reset();
    SetCaption(kForgetButton, QStringLiteral("Forget"));
    FillNamed();
    WatchNamed();
    const NamedRoll *kept = named_.Find(txtName->text());
    for (int i = 0; kept && i < lstNamed->count(); ++i)
        if (lstNamed->item(i)->data(Qt::UserRole).toString() == kept->name)
            lstNamed->setCurrentRow(i);
    const QString said = kept ? QStringLiteral("Kept: ") + kept->Text() : QStringLiteral("Kept");
    Status()->setText(said);
    Say(said);
}

void frmDiceTray::ForgetNamed()
{
    const QListWidgetItem *item = lstNamed->currentItem();
    if (item == nullptr) {
        Say(QStringLiteral("No named roll is selected"));
        return;
    }
    NamedRoll gone;
    qsizetype position = 0;
    const QString name = item->data(Qt::UserRole).toString();
    if (const auto why = named_.Forget(kTrayFile, name, &gone, &position)) {
        Tell(QStringLiteral("Not forgotten: ") + *why);
        FillNamed();
        return;
    }
    forgotten_ = std::pair{gone, position};
    FillNamed();
    SetCaption(kForgetButton, QStringLiteral("Undo Forget"));
    const QString said = QStringLiteral("Forgot: %1; Undo Forget brings it back").arg(gone.name);
    Status()->setText(said);
    Say(said);
}

void frmDiceTray::UndoForget()
{
    const auto [entry, position] = *forgotten_;
    forgotten_.reset();
    SetCaption(kForgetButton, QStringLiteral("Forget"));
    if (const auto why = named_.PutBack(kTrayFile, entry, position)) {
        Tell(QStringLiteral("Not put back: ") + *why);
        FillNamed();
        return;
    }
    FillNamed();
    const QString said = QStringLiteral("Put back: ") + entry.Text();
    Status()->setText(said);
    Say(said);
}

void frmDiceTray::WatchNamed()
{
    // A save replaces the file, and the watch goes with the old one.
    const QString path = MapProfilePath(kTrayFile);
    if (!watcher_.files().contains(path) && QFileInfo::exists(path))
        watcher_.addPath(path);
}

void frmDiceTray::FillNamed()
{
    const QString current =
        lstNamed->currentItem() ? lstNamed->currentItem()->data(Qt::UserRole).toString() : QString();
    lstNamed->clear();
    for (const NamedRoll &r : named_.Items()) {
        auto *item = new QListWidgetItem(r.Text(), lstNamed);
        item->setData(Qt::UserRole, r.name);
        if (!r.readable)
            item->setForeground(skin::Text.darker(150));
        if (r.name == current)
            lstNamed->setCurrentItem(item);
    }
}

void frmDiceTray::Tell(const QString &text)
{
    // What did not happen is a message, which a screen reader reads as it opens; the hint line
    // keeps it in sight afterwards.
    Status()->setText(text);
    ShowMessage(this, text);
}

void frmDiceTray::Say(const QString &text)
{
    Announce(text);
}

void frmDiceTray::SetCaption(int index, const QString &caption)
{
    Cmnd(index)->setText(caption);
    Cmnd(index)->setMinimumWidth(QFontMetrics(font()).horizontalAdvance(caption) + textPixels_ / 2);
    // A longer caption ("Undo Clear") widens the window rather than push its row of buttons
    // over each other.
    layout()->activate();
    const int least = layout()->minimumSize().width();
    setMinimumWidth(least);
    if (width() < least)
        resize(least, height());
}

bool frmDiceTray::ShowTip(QWidget *over, const QPoint &globalPos, const TrayRoll &roll, bool speak)
{
    const TrayTip tip = TipFor(roll);
    const QImage chart = tip.odds ? DiceChartImage(*tip.odds, over->devicePixelRatioF(), DiceChartFont()) : QImage();
    QToolTip::showText(globalPos, ChartToolTipHtml(tip.title, chart, tip.lines), over);
    if (speak) {
        const auto total = roll.roll.error.isEmpty() ? std::optional<double>(roll.roll.total) : std::nullopt;
        Say(tip.odds ? OddsSummary(roll.expression.Text(), *tip.odds, total) : tip.lines.value(0));
    }
    return true;
}

} // namespace tamberlyn
