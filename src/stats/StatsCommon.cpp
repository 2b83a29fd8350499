#include "stats/StatsCommon.h"

#include "shell/mdlDeclars.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>

namespace tamberlyn {

SkinnedWindowConfig StatsWindowConfig(const QString &title, int width)
{
    SkinnedWindowConfig c;
    c.caption = statsText::kCaption;
    c.title = title;
    c.backgroundHint = QStringLiteral("Ready!");
    c.instructionHint = QStringLiteral("Little help ...");
    c.statusHint = QStringLiteral("Tool tip :)");
    c.width = width;
    c.fullHeight = statsText::kFullHeight;
    return c;
}

void CopyResult(const QPlainTextEdit *box)
{
    PlayWave(QStringLiteral("click.wav"));
    // The box keeps its lines apart with LF; the program's texts use CR LF.
    QString text = box->toPlainText();
    text.replace(u'\n', QStringLiteral("\r\n"));
    QGuiApplication::clipboard()->setText(text);
}

QPoint PlaceBeside(const QRect &window, const QRect &partner, const QRect &area)
{
    constexpr int gap = 16;
    for (const QPoint at : {QPoint(partner.left(), partner.bottom() + 1 + gap),
                            QPoint(partner.right() + 1 + gap, partner.top()),
                            QPoint(partner.left(), partner.top() - gap - window.height()),
                            QPoint(partner.left() - gap - window.width(), partner.top())}) {
        if (area.contains(QRect(at, window.size())))
            return at;
    }
    return window.topLeft();
}

} // namespace tamberlyn
