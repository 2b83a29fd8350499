#include "skin/FocusMark.h"

#include "skin/Controls.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

namespace tamberlyn {

FocusMark::FocusMark(QWidget *window, bool onDark) : QWidget(window), onDark_(onDark)
{
    setObjectName(QStringLiteral("FocusMark"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    window->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &FocusMark::Follow);
}

QColor FocusMark::RingColour() const
{
    return onDark_ ? skin::TitleText : skin::ButtonGround;
}

QColor FocusMark::LineColour() const
{
    return onDark_ ? skin::ButtonGround : QColor(Qt::white);
}

void FocusMark::Follow()
{
    QWidget *window = parentWidget();
    QWidget *focus = window->focusWidget();
    // A box's own parts (a list's line edit, a text box's viewport) are marked as the box.
    while (focus && focus->parentWidget() != window && focus->parentWidget())
        focus = focus->parentWidget();
    if (focus == this || focus == window || (focus && focus->parentWidget() != window))
        focus = nullptr;
    if (focus != marked_) {
        if (marked_)
            marked_->removeEventFilter(this);
        marked_ = focus;
        if (marked_)
            marked_->installEventFilter(this);
    }
    // Only the active window has the keyboard: a mark in another would say two places at once.
    if (marked_ == nullptr || marked_->isHidden() || !window->isActiveWindow()) {
        hide();
        return;
    }
    const int around = kWidth + 1;
    setGeometry(marked_->geometry().adjusted(-around, -around, around, around));
    raise();
    show();
    update();
}

bool FocusMark::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::FocusIn:
    case QEvent::ChildAdded:
    case QEvent::ActivationChange:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate: Follow(); break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void FocusMark::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    // The ring, then the line that parts it from the control.
    for (int i = 0; i < kWidth; ++i)
        p.setPen(RingColour()), p.drawRect(r.adjusted(i, i, -i - 1, -i - 1));
    p.setPen(LineColour());
    p.drawRect(r.adjusted(kWidth, kWidth, -kWidth - 1, -kWidth - 1));
}

} // namespace tamberlyn
