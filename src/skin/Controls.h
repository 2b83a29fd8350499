#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace tamberlyn {

// Colours of the skin.
namespace skin {
inline const QColor ButtonText{223, 239, 255};
inline const QColor ButtonGround{0, 16, 32};
inline const QColor WindowGround{18, 28, 44};
inline const QColor WindowGroundDark{6, 10, 20};
inline const QColor Frame{120, 150, 190};
inline const QColor TitleText{240, 226, 180};
inline const QColor Text{210, 220, 235};
} // namespace skin

// A label that serves as a push button: light text on dark blue, a thin single-line border
// while pressed. A click is a press and a release over the label, and never takes the keyboard
// focus; Tab does, and then Space (on release) or Enter presses it and the arrow keys go to the
// nearest label button in their direction. Its window's FocusMark rings it while it has the
// focus (a click never gives it the focus). To a screen reader it is a button named by
// its accessible name, else its current caption, which it can press.
class LabelButton : public QLabel {
    Q_OBJECT
public:
    LabelButton(const QString &objectName, const QString &caption, QWidget *parent);

    void SetPressedLook(bool pressed);
    // Alt+key presses it, as long as it is in sight, and the caption's first key (any case) is
    // underlined; the caption itself stays as it is. A window gives each key to one control only.
    void SetAccessKey(QChar key);
    QChar AccessKey() const { return accessKey_; }
    // A press and release without the mouse, as the keyboard and assistive technology ask for it.
    void Press();
    bool HasPressedLook() const { return pressed_; }
    bool ShowsFocusMark() const { return hasFocus(); }

Q_SIGNALS:
    void MouseDown();
    void MouseMove();
    void MouseUp();
    void Click();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The label button nearest to this one in the direction of an arrow key, in the same window.
    LabelButton *Neighbour(int key) const;

    bool pressed_ = false;
    bool spaceHeld_ = false;
    QChar accessKey_;
};

// The title row of a skinned window: its title, which drags the window and, reached from the
// keyboard, moves it (SkinnedWindow has its keys). A class of its own, so that a screen reader
// sees it as what it is (Accessibility.cpp): a button named by the title that opens the settings.
class TitleRow : public QLabel {
    Q_OBJECT
public:
    TitleRow(const QString &title, QWidget *parent);
};

// An empty spot of a window through which it tells a screen reader what has just changed (a new
// roll, a weapon): a notification that comes into sight, named by the news, each time there is
// some. It is out of sight otherwise, so that showing its window again says nothing stale; it
// goes when its window is hidden and when the result it told of is cleared. Nothing of it is
// seen, and it takes no pointer events.
class Announcement : public QWidget {
    Q_OBJECT
public:
    explicit Announcement(QWidget *parent);
    void Say(const QString &text);
    void Clear();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Whether a focus change came from the keyboard (Tab, Shift+Tab, an access key).
bool IsKeyboardFocus(Qt::FocusReason reason);

// Makes a single-line box take digits only, typed or pasted.
void SetNumberOnly(QLineEdit *textBox);

// The desktop's fixed-pitch font, for the question editor's code lists, whose columns must line
// up; the skinned windows' result boxes keep a pixel-sized one of their own (SkinFont.h).
QFont FixedFont();

// A caption with "&" marking its access key, as rich text with that character underlined;
// "&&" stands for a plain "&".
QString CaptionToRichText(const QString &caption);

// A caption whose access key ("&Number") moves the focus to buddy (none when buddy is nullptr).
QLabel *AddCaption(QWidget *window, const QString &name, const QString &caption, QWidget *buddy, const QRect &geometry);

// Whether a focus change is the user moving within the window (click, Tab, access key, or the
// program's own setFocus), as opposed to switching windows or opening a box's context menu.
bool IsMoveWithinWindow(Qt::FocusReason reason);

// "Copy Result": the box's text on the clipboard as plain text, with the platform's line ends.
// Returns what a screen reader is to say of it: "Copied: Dice: 1D6 +1, and 3 more lines".
QString CopyResult(const QPlainTextEdit *box);
// text with every line break (CR LF, LF or CR) made a line feed: the clipboard's own form, which
// Qt hands to other programs with the platform's line ends (CR LF on Windows, LF elsewhere).
QString WithPlatformLineEnds(QString text);

} // namespace tamberlyn
