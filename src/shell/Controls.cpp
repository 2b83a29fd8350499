#include "shell/Controls.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpressionValidator>

namespace tamberlyn {

LabelButton::LabelButton(const QString &objectName, const QString &caption, QWidget *parent) : QLabel(caption, parent)
{
    setObjectName(objectName);
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setAutoFillBackground(true);
    setAccessibleName(caption);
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

namespace {
QAccessibleInterface *LabelButtonAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("tamberlyn::LabelButton") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Button, static_cast<QLabel *>(object)->text());
    return nullptr;
}
} // namespace

void InstallAccessibility()
{
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(LabelButtonAccessible);
        installed = true;
    }
}

} // namespace tamberlyn
