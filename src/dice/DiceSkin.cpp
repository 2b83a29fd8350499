#include "dice/DiceSkin.h"

#include <QLabel>

namespace tamberlyn {

SkinnedWindowConfig DiceWindowConfig(const QString &caption, int width, int height)
{
    SkinnedWindowConfig c;
    c.caption = caption;
    c.title = QStringLiteral("Tamberlyn Dice");
    c.theme = QStringLiteral("theme2.wav");
    c.backgroundHint = QStringLiteral("Ready!");
    c.instructionHint = QStringLiteral("Help");
    c.statusHint = QStringLiteral("Cool Tootip");
    c.width = width;
    c.fullHeight = height;
    return c;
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

} // namespace tamberlyn
