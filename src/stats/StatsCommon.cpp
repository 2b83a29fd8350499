#include "stats/StatsCommon.h"

#include "shell/mdlDeclars.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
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

void FitText(QLabel *label)
{
    // The instructions are long and the window is small; the font the user's system picks decides.
    QFont font = label->font();
    while (font.pointSizeF() > 6.0 && label->heightForWidth(label->width()) > label->height()) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
        label->setFont(font);
    }
}

} // namespace tamberlyn
