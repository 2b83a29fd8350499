#include "skin/SkinnedWindow.h"

#include "core/PlayWave.h"
#include "core/mdlDeclars.h"
#include "shell/ProgramState.h"
#include "shell/WindowInstances.h"
#include "shell/WindowPlacement.h"
#include "skin/Artwork.h"
#include "skin/Controls.h"
#include "skin/FocusMark.h"
#include "skin/SettingsMenu.h"
#include "skin/SkinFont.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace tamberlyn {

namespace {
const QString kRollUpName = QStringLiteral("Roll up");
const QString kRollDownName = QStringLiteral("Roll down");
// A move by the arrow keys is told of once they have rested this long, in milliseconds: a held
// key repeats far faster, and a player pressing it step by step hears the place once.
constexpr int kKeyMoveSettle = 500;

// The hint line. Every hint of the program fits in its narrow font; one that did not would end in
// "..." rather than in half a word.
class HintLine : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QRect r = contentsRect().adjusted(indent(), 0, 0, 0);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(r, int(alignment()), fontMetrics().elidedText(text(), Qt::ElideRight, r.width()));
    }
};
} // namespace

SkinnedWindow::SkinnedWindow(SkinnedWindowConfig config, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint |
                          (mdlDeclars::Settings.StayOnTop ? Qt::WindowStaysOnTopHint : Qt::WindowFlags())),
      config_(std::move(config))
{
    setWindowTitle(config_.caption);
    // The caption shows only in the task list, and four windows share it: a screen reader names
    // the window by the title row that it shows, or where two share that too, by what it is.
    setAccessibleName(config_.spokenName.isEmpty() ? config_.title : config_.spokenName);
    setMouseTracking(true);
    setFixedSize(config_.width, config_.fullHeight);
    // Laid out in pixels, the window's texts keep to pixel-sized fonts of its own, which every
    // control inherits: the desktop's font size would cut them.
    setFont(skin::TextFont());
    QPalette p = palette();
    p.setColor(QPalette::WindowText, skin::Text);
    setPalette(p);

    shpFrame_ = new Shape(QStringLiteral("shpFrame"), this, skin::Frame);
    shpFrame_->setGeometry(0, 0, config_.width, config_.fullHeight);
    CreateTitleRow();
    CreateStatus();
    announcement_ = new Announcement(this);
    new FocusMark(this, true);
    settings_ = std::make_unique<SettingsMenu>(nullptr);
    keyMoveSettle_ = new QTimer(this);
    keyMoveSettle_->setSingleShot(true);
    keyMoveSettle_->setInterval(kKeyMoveSettle);
    connect(keyMoveSettle_, &QTimer::timeout, this, &SkinnedWindow::KeyMoveSettled);
}

SkinnedWindow::~SkinnedWindow() = default;

void SkinnedWindow::CreateTitleRow()
{
    lblTitle_ = new TitleRow(config_.title, this);
    lblTitle_->setObjectName(QStringLiteral("lblTitle"));
    lblTitle_->setTextFormat(Qt::PlainText);
    lblTitle_->setGeometry(8, 6, config_.width - 64, 20);
    lblTitle_->setMouseTracking(true);
    // Tab reaches the title, a click does not; from the keyboard it moves the window.
    lblTitle_->setFocusPolicy(Qt::TabFocus);
    lblTitle_->setAccessibleDescription(
        QStringLiteral("Title row. Arrow keys move the window; Space or Shift+F10 opens the settings"));
    // Where the settings are, for whoever rests the pointer on the title row.
    lblTitle_->setToolTip(QStringLiteral("Drag to move the window. Right-click or Shift+F10: settings (sounds, volume, "
                                         "staying on top, window places)"));
    lblTitle_->setLineWidth(1);
    lblTitle_->setFont(skin::TitleFont());
    QPalette p = lblTitle_->palette();
    p.setColor(QPalette::WindowText, skin::TitleText);
    lblTitle_->setPalette(p);
    lblTitle_->installEventFilter(this);

    AddButton(4, QStringLiteral("_"), QStringLiteral("Will minimize window"), QRect(config_.width - 50, 6, 20, 20));
    AddButton(3, QStringLiteral("x"), QStringLiteral("Will close this window"), QRect(config_.width - 27, 6, 20, 20));
    if (config_.closeEndsProgram)
        SetHint(Cmnd(3), QStringLiteral("Will quit program"));
    // The captions say nothing read aloud.
    Cmnd(4)->setAccessibleName(kRollUpName);
    Cmnd(3)->setAccessibleName(QStringLiteral("Close"));
}

void SkinnedWindow::CreateStatus()
{
    status_ = new HintLine(this);
    status_->setObjectName(QStringLiteral("Status"));
    status_->setTextFormat(Qt::PlainText);
    status_->setFont(skin::HintFont());
    status_->setMouseTracking(true);
    status_->setIndent(2);
    status_->setAutoFillBackground(true);
    QPalette p = status_->palette();
    p.setColor(QPalette::Window, skin::ButtonGround);
    p.setColor(QPalette::WindowText, skin::TitleText);
    status_->setPalette(p);
    status_->installEventFilter(this);
    SetStatusGeometry(QRect(6, config_.fullHeight - 26, config_.width - 12, 20));
}

void SkinnedWindow::SetStatusGeometry(const QRect &geometry)
{
    status_->setGeometry(geometry);
}

LabelButton *SkinnedWindow::AddButton(int index, const QString &caption, const QString &hint, const QRect &geometry)
{
    auto *button = cmnd_.value(index);
    if (button == nullptr) {
        button = new LabelButton(QStringLiteral("Cmnd(%1)").arg(index), caption, this);
        cmnd_.insert(index, button);
        connect(button, &LabelButton::MouseDown, this, [this, index] { Cmnd_MouseDown(index); });
        connect(button, &LabelButton::MouseMove, this, [this, index] { Cmnd_MouseMove(index); });
        connect(button, &LabelButton::MouseUp, this, [this, index] { Cmnd_MouseUp(index); });
        connect(button, &LabelButton::Click, this, [this, index] {
            Cmnd_Click(index);
            // Whatever the button did, the next run finds it.
            WindowInstances::SaveSoon();
        });
    }
    button->setText(caption);
    button->setGeometry(geometry);
    if (hint.isEmpty())
        hints_.remove(button);
    else
        hints_.insert(button, hint);
    button->setAccessibleDescription(hint);
    return button;
}

QLabel *SkinnedWindow::AddInstructions(const QString &text, const QRect &geometry)
{
    label5_ = new QLabel(text, this);
    label5_->setObjectName(QStringLiteral("Label5"));
    label5_->setTextFormat(Qt::PlainText);
    label5_->setWordWrap(true);
    label5_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label5_->setGeometry(geometry);
    skin::FitWrappedText(label5_);
    label5_->setMouseTracking(true);
    label5_->installEventFilter(this);
    return label5_;
}

void SkinnedWindow::SetHint(QWidget *control, const QString &hint)
{
    control->setMouseTracking(true);
    control->installEventFilter(this);
    hints_.insert(control, hint);
    control->setAccessibleDescription(hint);
}

Shape *SkinnedWindow::AddShape(const QString &name, const QRect &geometry)
{
    auto *shape = new Shape(name, this, skin::Frame.darker(140));
    shape->setGeometry(geometry);
    shape->lower();
    return shape;
}

void SkinnedWindow::Form_Load()
{
    // Top-most comes with the window flags, set before the window was first shown.
    PlayWave(config_.theme);
    if (mdlDeclars::Settings.RememberPlaces && Saved().Flag(stateFile::kRolledUp))
        SetRolledUp(true);
    LoadBeforeSilence();
    mdlDeclars::SoundEnabled = false;
    LoadSilent();
    mdlDeclars::SoundEnabled = true;
    LoadAfter();
}

void SkinnedWindow::Form_MouseMove()
{
    if (!config_.backgroundHint.isEmpty())
        status_->setText(config_.backgroundHint);
}

void SkinnedWindow::lblTitle_MouseDown(double X, double Y)
{
    titlePressed_ = true;
    lblTitle_->setFrameShape(QFrame::Box);
    mdlDeclars::GrabX = qint32(std::nearbyint(X)); // halves to the even neighbour
    mdlDeclars::GrabY = qint32(std::nearbyint(Y));
    // Wayland lets no program place its own window: the compositor moves it for us.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")) && windowHandle() &&
        windowHandle()->startSystemMove())
        lblTitle_MouseUp();
}

void SkinnedWindow::lblTitle_MouseMove(double X, double Y)
{
    if (titlePressed_) {
        const int dx = X != mdlDeclars::GrabX ? int(std::lround(X - mdlDeclars::GrabX)) : 0;
        const int dy = Y != mdlDeclars::GrabY ? int(std::lround(Y - mdlDeclars::GrabY)) : 0;
        if (dx != 0 || dy != 0)
            move(x() + dx, y() + dy);
    } else {
        status_->setText(QStringLiteral("Drag and move to move window"));
    }
}

void SkinnedWindow::lblTitle_MouseUp()
{
    titlePressed_ = false;
    lblTitle_->setFrameShape(QFrame::NoFrame);
}

void SkinnedWindow::Cmnd_MouseDown(int index)
{
    if (auto *b = Cmnd(index))
        b->SetPressedLook(true);
}

void SkinnedWindow::Cmnd_MouseMove(int index)
{
    if (auto *b = Cmnd(index); b && hints_.contains(b))
        status_->setText(hints_.value(b));
}

void SkinnedWindow::Cmnd_MouseUp(int index)
{
    if (auto *b = Cmnd(index))
        b->SetPressedLook(false);
}

void SkinnedWindow::Cmnd_Click(int index)
{
    if (index == 4)
        ToggleRollUp();
    else if (index == 3)
        config_.closeEndsProgram ? WindowInstances::EndProgram() : CloseWindow();
}

void SkinnedWindow::Label5_MouseMove()
{
    if (!config_.instructionHint.isEmpty())
        status_->setText(config_.instructionHint);
}

void SkinnedWindow::Status_MouseMove()
{
    if (!config_.statusHint.isEmpty())
        status_->setText(config_.statusHint);
}

void SkinnedWindow::ToggleRollUp()
{
    PlayWave(QStringLiteral("click.wav"));
    SetRolledUp(!IsRolledUp());
    Announce(IsRolledUp() ? QStringLiteral("Rolled up") : QStringLiteral("Rolled down"));
}

bool SkinnedWindow::IsRolledUp() const
{
    return Cmnd(4)->text() != QStringLiteral("_");
}

void SkinnedWindow::SetRolledUp(bool up)
{
    LabelButton *button = Cmnd(4);
    const int height = up ? kTitleRowHeight : config_.fullHeight;
    button->setText(up ? QStringLiteral("=") : QStringLiteral("_"));
    button->setAccessibleName(up ? kRollDownName : kRollUpName);
    setFixedHeight(height);
    shpFrame_->resize(shpFrame_->width(), height);
}

void SkinnedWindow::SaveState(WindowState &state) const
{
    if (mdlDeclars::Settings.RememberPlaces)
        state.SetFlag(stateFile::kRolledUp, IsRolledUp());
}

WindowState SkinnedWindow::Saved() const
{
    return WindowState(StateSection(metaObject()->className()));
}

void SkinnedWindow::ShowSettingsMenu(const QPoint &globalPos)
{
    settings_->popup(globalPos);
}

void SkinnedWindow::ShowSettingsMenu()
{
    ShowSettingsMenu(lblTitle_->mapToGlobal(lblTitle_->rect().bottomLeft()));
    // With an item chosen, a screen reader says what opened ("Sounds checked"), and Down goes on
    // from it. Chosen once the menu is up: chosen at once, before its window comes, the item is
    // mostly followed by Orca's reading the window beneath again ("Tamberlyn Dice frame").
    QTimer::singleShot(0, settings_.get(), [menu = settings_.get()] {
        if (menu->isVisible() && menu->activeAction() == nullptr)
            menu->setActiveAction(menu->actions().value(0));
    });
}

void SkinnedWindow::contextMenuEvent(QContextMenuEvent *event)
{
    if (event->reason() == QContextMenuEvent::Keyboard) // the menu key
        ShowSettingsMenu();
    else
        ShowSettingsMenu(event->globalPos());
    event->accept();
}

void SkinnedWindow::CloseWindow()
{
    PlayWave(QStringLiteral("quit.wav"));
    hide();
}

void SkinnedWindow::Announce(const QString &text)
{
    announcement_->Say(text);
}

void SkinnedWindow::ClearAnnouncement()
{
    announcement_->Clear();
}

void SkinnedWindow::keyPressEvent(QKeyEvent *event)
{
    // What the controls leave: Enter from a box or a list, Esc from anywhere.
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier && Cmnd(config_.defaultButton)) {
        Cmnd(config_.defaultButton)->Press();
    } else if (key == Qt::Key_Escape && mods == Qt::NoModifier && !config_.closeEndsProgram) {
        // The main menu's close ends the program: a stray Esc must not.
        Cmnd_Click(3);
    } else if (key == Qt::Key_F7 && mods == Qt::AltModifier) {
        lblTitle_->setFocus(Qt::ShortcutFocusReason);
    } else if (key == Qt::Key_F10 && mods == Qt::ShiftModifier) {
        ShowSettingsMenu();
    } else {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void SkinnedWindow::showEvent(QShowEvent *event)
{
    // Read as the eye reads it, the window's own controls first and its title row last.
    if (!shownBefore_) {
        QWidget *last = nullptr;
        for (QWidget *w = nextInFocusChain(); w != this; w = w->nextInFocusChain())
            if (isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w != lblTitle_ && w != Cmnd(4) && w != Cmnd(3))
                last = w;
        if (last != nullptr) {
            setTabOrder(last, lblTitle_);
            setTabOrder(lblTitle_, Cmnd(4));
            setTabOrder(Cmnd(4), Cmnd(3));
        }
    }
    // The focus starts where it always has, in the first box or list; the skin's own controls
    // (the title row first in the chain, the label buttons) only where the window has nothing else.
    if (!shownBefore_ && focusWidget() == nullptr) {
        QWidget *first = nullptr;
        for (QWidget *w = nextInFocusChain(); w != this; w = w->nextInFocusChain()) {
            if (!(w->focusPolicy() & Qt::TabFocus) || w->isHidden() || !w->isEnabled() || !isAncestorOf(w))
                continue;
            const bool skin = w == lblTitle_ || qobject_cast<LabelButton *>(w);
            if (!skin) {
                first = w;
                break;
            }
            if (first == nullptr && w != lblTitle_ && w != Cmnd(3) && w != Cmnd(4))
                first = w;
        }
        if (first)
            first->setFocus(Qt::ActiveWindowFocusReason);
    }
    shownBefore_ = true;
    QWidget::showEvent(event);
}

void SkinnedWindow::moveEvent(QMoveEvent *event)
{
    // However it moved (its title, the keys, the window manager), the next run finds it there.
    if (isVisible())
        WindowInstances::SaveSoon();
    QWidget::moveEvent(event);
}

bool SkinnedWindow::TitleKeyPress(const QKeyEvent *event)
{
    // Ten pixels a press, one with Shift; the window stays on its screen.
    const int step = event->modifiers() & Qt::ShiftModifier ? 1 : 10;
    QPoint by;
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // What a screen reader calls it, a button, does when pressed.
        if (event->modifiers() & ~Qt::KeypadModifier)
            return false;
        ShowSettingsMenu();
        return true;
    case Qt::Key_Left: by = QPoint(-step, 0); break;
    case Qt::Key_Right: by = QPoint(step, 0); break;
    case Qt::Key_Up: by = QPoint(0, -step); break;
    case Qt::Key_Down: by = QPoint(0, step); break;
    default: return false;
    }
    QPoint to = pos() + by;
    if (const QScreen *s = screen()) {
        const QRect area = s->availableGeometry();
        to.setX(std::clamp(to.x(), area.left(), std::max(area.left(), area.right() + 1 - width())));
        to.setY(std::clamp(to.y(), area.top(), std::max(area.top(), area.bottom() + 1 - height())));
    }
    // Whether any key of the move moved the window, or an edge held it at every press.
    keyMoveMoved_ = (keyMoveSettle_->isActive() && keyMoveMoved_) || to != pos();
    move(to);
    keyMoveSettle_->start();
    return true;
}

void SkinnedWindow::KeyMoveSettled()
{
    if (const QScreen *s = screen())
        Announce(PlaceInWords(frameGeometry(), s->availableGeometry(), keyMoveMoved_));
}

void SkinnedWindow::ShowKeyboardHint(QObject *watched)
{
    if (watched == lblTitle_) {
        lblTitle_->setFrameShape(QFrame::Box);
        status_->setText(QStringLiteral("Arrow keys move the window"));
    } else if (hints_.contains(watched) && !qobject_cast<LabelButton *>(watched)) {
        status_->setText(hints_.value(watched));
    }
}

void SkinnedWindow::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    // Only the bare window (and the shapes, which let moves through) has the background hint;
    // a move that a control let pass on leaves the hint as it is.
    if (childAt(event->position().toPoint()) == nullptr)
        Form_MouseMove();
}

bool SkinnedWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // The keyboard's focus shows the hint that the pointer shows; the title, held from the
    // keyboard, shows it is held.
    if (type == QEvent::FocusIn && IsKeyboardFocus(static_cast<QFocusEvent *>(event)->reason()))
        ShowKeyboardHint(watched);
    if (type == QEvent::FocusOut && watched == lblTitle_ && !titlePressed_)
        lblTitle_->setFrameShape(QFrame::NoFrame);
    if (type == QEvent::KeyPress && watched == lblTitle_ && TitleKeyPress(static_cast<QKeyEvent *>(event)))
        return true;
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick)
        return QWidget::eventFilter(watched, event);
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (watched == lblTitle_) {
        const QPointF pos = mouse->position();
        // The second press of a quick click-and-drag comes as a double click: it grabs all the same.
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
            lblTitle_MouseDown(pos.x(), pos.y());
        else if (type == QEvent::MouseMove)
            lblTitle_MouseMove(pos.x(), pos.y());
        else
            lblTitle_MouseUp();
        return true;
    }
    if (type != QEvent::MouseMove)
        return QWidget::eventFilter(watched, event);
    // A control's own hint; the move goes no further, or the window would show its own.
    if (watched == label5_) {
        Label5_MouseMove();
        return true;
    }
    if (watched == status_) {
        Status_MouseMove();
        return true;
    }
    if (hints_.contains(watched) && !qobject_cast<LabelButton *>(watched))
        status_->setText(hints_.value(watched));
    if (auto *w = qobject_cast<QWidget *>(watched))
        w->setAttribute(Qt::WA_NoMousePropagation);
    return QWidget::eventFilter(watched, event);
}

void SkinnedWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient ground(0, 0, width() * 0.4, height());
    ground.setColorAt(0, skin::WindowGround);
    ground.setColorAt(1, skin::WindowGroundDark);
    p.fillRect(rect(), ground);
    p.fillRect(QRect(1, 1, width() - 2, kTitleRowHeight - 2), skin::ButtonGround);
}

void SkinnedWindow::closeEvent(QCloseEvent *event)
{
    // A close from the window system (Alt+F4) does what "x" does.
    event->ignore();
    Cmnd_Click(3);
}

} // namespace tamberlyn
