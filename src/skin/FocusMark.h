#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

namespace tamberlyn {

// The mark round the control that has a window's keyboard focus, whatever kind of control it is
// and however the focus came there, from the moment the window opens, while the window is the
// active one: a ring kWidth pixels wide
// just outside the control, with a line of the opposite brightness between it and the control,
// so that the ring stands out at 3:1 or more against what lies on either side of it (the window's
// ground outside, that line inside). Gold on the skin's dark windows, dark blue on a light one.
// One per window, above its controls; it takes no input, no focus and no place in what a screen
// reader sees.
class FocusMark : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 2;
    // onDark: the window's ground is dark, as the skin's is.
    FocusMark(QWidget *window, bool onDark);

    // The control it marks now, if any.
    QWidget *Marked() const { return marked_; }
    QColor RingColour() const;
    QColor LineColour() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Follow();

    QPointer<QWidget> marked_;
    bool onDark_ = true;
};

} // namespace tamberlyn
