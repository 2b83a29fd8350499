#include "skin/Controls.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QShortcut>

namespace tamberlyn {

LabelButton::LabelButton(const QString &objectName, const QString &caption, QWidget *parent) : QLabel(caption, parent)
{
    setObjectName(objectName);
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    // Tab reaches it, a click does not: the mouse leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, skin::ButtonGround);
    p.setColor(QPalette::WindowText, skin::ButtonText);
    setPalette(p);
    setFrameShape(QFrame::NoFrame);
    setCursor(Qt::PointingHandCursor);
}

void LabelButton::SetPressedLook(bool pressed)
{
    pressed_ = pressed;
    setFrameShape(pressed ? QFrame::Box : QFrame::NoFrame);
    setLineWidth(1);
}

void LabelButton::SetAccessKey(QChar key)
{
    accessKey_ = key.toUpper();
    auto *shortcut = new QShortcut(QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(accessKey_.unicode()))), this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] {
        // Rolled up, the window hides its buttons below the title row, and so their keys.
        if (isVisible() && isEnabled() && geometry().bottom() < window()->height())
            Press();
    });
    update();
}

void LabelButton::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    const qsizetype at = accessKey_.isNull() ? -1 : text().indexOf(accessKey_, 0, Qt::CaseInsensitive);
    if (at < 0 || textFormat() != Qt::PlainText)
        return;
    // Under the key's letter, where the centred caption has it.
    const QFontMetrics m(font());
    const QRect r = contentsRect();
    const int left = r.left() + (r.width() - m.horizontalAdvance(text())) / 2 + m.horizontalAdvance(text().left(at));
    const int base = r.top() + (r.height() + m.ascent() - m.descent()) / 2 + 1;
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawLine(left, base, left + m.horizontalAdvance(text().at(at)) - 1, base);
}

void LabelButton::Press()
{
    Q_EMIT MouseDown();
    Q_EMIT MouseUp();
    Q_EMIT Click();
}

void LabelButton::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    Q_EMIT MouseDown();
}

void LabelButton::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    Q_EMIT MouseMove();
}

void LabelButton::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    Q_EMIT MouseUp();
    if (rect().contains(event->position().toPoint()))
        Q_EMIT Click();
}

void LabelButton::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (key == Qt::Key_Space && plain) {
        if (!event->isAutoRepeat()) {
            spaceHeld_ = true;
            Q_EMIT MouseDown();
        }
    } else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && plain) {
        if (!event->isAutoRepeat())
            Press();
    } else if ((key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down) && plain) {
        if (LabelButton *next = Neighbour(key))
            next->setFocus(Qt::TabFocusReason);
    } else {
        event->ignore(); // Esc and the rest are the window's
        return;
    }
    event->accept();
}

void LabelButton::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && spaceHeld_) {
        spaceHeld_ = false;
        Q_EMIT MouseUp();
        Q_EMIT Click();
        event->accept();
        return;
    }
    event->ignore();
}

void LabelButton::focusInEvent(QFocusEvent *event)
{
    // Coming to a button by keyboard shows its hint, as the pointer's arrival does.
    if (IsKeyboardFocus(event->reason()))
        Q_EMIT MouseMove();
    QLabel::focusInEvent(event);
}

void LabelButton::focusOutEvent(QFocusEvent *event)
{
    if (spaceHeld_) {
        spaceHeld_ = false;
        Q_EMIT MouseUp();
    }
    QLabel::focusOutEvent(event);
}

LabelButton *LabelButton::Neighbour(int key) const
{
    const QRect here(mapTo(window(), QPoint(0, 0)), size());
    LabelButton *best = nullptr;
    qint64 bestDistance = 0;
    for (LabelButton *other : window()->findChildren<LabelButton *>()) {
        if (other == this || !other->isVisible() || !other->isEnabled())
            continue;
        const QRect there(other->mapTo(window(), QPoint(0, 0)), other->size());
        const QPoint d = there.center() - here.center();
        // Ahead in the arrow's direction, and as near as can be; a step aside counts double.
        qint64 ahead = 0, aside = 0;
        switch (key) {
        case Qt::Key_Left: ahead = -d.x(), aside = d.y(); break;
        case Qt::Key_Right: ahead = d.x(), aside = d.y(); break;
        case Qt::Key_Up: ahead = -d.y(), aside = d.x(); break;
        default: ahead = d.y(), aside = d.x(); break;
        }
        if (ahead <= 0)
            continue;
        const qint64 distance = ahead * ahead + 4 * aside * aside;
        if (best == nullptr || distance < bestDistance) {
            best = other;
            bestDistance = distance;
        }
    }
    return best;
}

TitleRow::TitleRow(const QString &title, QWidget *parent) : QLabel(parent)
{
    setText(title);
}

Announcement::Announcement(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Announcement"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(2, 2, 1, 1); // inside the window's outline
    hide();
    parent->window()->installEventFilter(this);
}

void Announcement::Say(const QString &text)
{
    // A screen reader speaks a notification as it comes into sight, and only then. Its lines
    // become sentences: a line break, read aloud, is no pause, and Orca speaks a name of several
    // lines again from its second.
    QStringList lines =
        QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n', Qt::SkipEmptyParts);
    for (QString &line : lines) {
        line = line.trimmed();
        if (&line != &lines.last() && !line.isEmpty() && !QStringLiteral(".!?:;,").contains(line.back()))
            line += u'.';
    }
    hide();
    setAccessibleName(lines.join(u' '));
    if (window()->isVisible())
        show();
}

void Announcement::Clear()
{
    hide();
    setAccessibleName(QString());
}

bool Announcement::eventFilter(QObject *watched, QEvent *event)
{
    // Shown again, the window would bring the last news into sight with it, and be heard again.
    if (watched == window() && event->type() == QEvent::Hide)
        hide();
    return QWidget::eventFilter(watched, event);
}

bool IsKeyboardFocus(Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

void SetNumberOnly(QLineEdit *textBox)
{
    // A validator refuses a pasted text that is not all digits just as it refuses a typed letter.
    static const QRegularExpression digits(QStringLiteral("[0-9]*"));
    textBox->setValidator(new QRegularExpressionValidator(digits, textBox));
}

QFont FixedFont()
{
    return QFontDatabase::systemFont(QFontDatabase::FixedFont);
}

QString CaptionToRichText(const QString &caption)
{
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption[i];
        if (c == u'&' && i + 1 < caption.size()) {
            ++i;
            const QString next = QString(caption[i]).toHtmlEscaped();
            out += caption[i] == u'&' ? QStringLiteral("&amp;") : QStringLiteral("<u>") + next + QStringLiteral("</u>");
        } else {
            out += QString(c).toHtmlEscaped();
        }
    }
    return out;
}

QLabel *AddCaption(QWidget *window, const QString &name, const QString &caption, QWidget *buddy, const QRect &geometry)
{
    auto *label = new QLabel(caption, window);
    label->setObjectName(name);
    label->setGeometry(geometry);
    if (buddy != nullptr)
        label->setBuddy(buddy);
    return label;
}

bool IsMoveWithinWindow(Qt::FocusReason reason)
{
    switch (reason) {
    case Qt::MouseFocusReason:
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason: return true;
    default: return false;
    }
}

QString CopyResult(const QPlainTextEdit *box)
{
    // The result texts join their lines with CR LF, as the program has always written them, and
    // keep doing so inside it. The clipboard is where they leave the program: pasted into a
    // terminal or an editor outside Windows, a CR shows as ^M or breaks a shell line. Qt's
    // clipboard takes line feeds and gives other programs on Windows CR LF by itself.
    const QString text = WithPlatformLineEnds(box->toPlainText());
    QGuiApplication::clipboard()->setText(text);
    const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return QStringLiteral("Copied nothing: the result is empty");
    QString said = QStringLiteral("Copied: ") + lines.first().simplified();
    if (lines.size() > 1)
        said += QStringLiteral(", and %1 more lines").arg(lines.size() - 1);
    return said;
}

QString WithPlatformLineEnds(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return text;
}

} // namespace tamberlyn
