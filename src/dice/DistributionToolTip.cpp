#include "dice/DistributionToolTip.h"

#include "skin/Controls.h"
#include "skin/SkinFont.h"

#include <QBuffer>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QToolTip>
#include <QWidget>

namespace tamberlyn {

QFont DiceChartFont()
{
    return skin::Font(skin::Face::Condensed, 11);
}

void PaintDiceChart(QPainter &painter, const DiceChart &chart, const QFont &font)
{
    painter.fillRect(QRectF(QPointF(0, 0), chart.size), skin::WindowGround);
    for (const QRectF &bar : chart.bars)
        painter.fillRect(bar, skin::Frame);
    painter.fillRect(chart.axis, skin::ButtonText);
    painter.fillRect(chart.meanMark, skin::TitleText);
    painter.setFont(font);
    painter.setPen(skin::Text);
    for (const DiceChart::Label &label : chart.labels)
        painter.drawText(label.box, int(label.alignment), label.text);
}

namespace {
template <class Odds>
QImage ChartImage(const Odds &odds, qreal devicePixelRatio, const QFont &font)
{
    DiceChartLayout layout;
    layout.lineHeight = std::ceil(QFontMetricsF(font).height());
    layout.devicePixelRatio = devicePixelRatio;
    const DiceChart chart = LayOutDiceChart(odds, layout);
    QImage image((chart.size * devicePixelRatio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(devicePixelRatio);
    QPainter painter(&image);
    PaintDiceChart(painter, chart, font);
    return image;
}
} // namespace

QImage DiceChartImage(const DiceDistribution &distribution, qreal devicePixelRatio, const QFont &font)
{
    return ChartImage(distribution, devicePixelRatio, font);
}

QImage DiceChartImage(const DiceOdds &odds, qreal devicePixelRatio, const QFont &font)
{
    return ChartImage(odds, devicePixelRatio, font);
}

QString ChartToolTipHtml(const QString &title, const QImage &image, const QStringList &lines)
{
    QString html = QStringLiteral("<b>%1</b>").arg(KeepPhrasesTogether(title).toHtmlEscaped());
    if (!image.isNull()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        // The picture's own pixels on a display of that scale: drawn into its size in logical
        // pixels, one pixel to one.
        const QSize size = image.deviceIndependentSize().toSize();
        html += QStringLiteral("<br><img src=\"data:image/png;base64,%1\" width=\"%2\" height=\"%3\">")
                    .arg(QString::fromLatin1(png.toBase64()))
                    .arg(size.width())
                    .arg(size.height());
    }
    for (const QString &line : lines)
        html += QStringLiteral("<br>") + KeepPhrasesTogether(line).toHtmlEscaped();
    return html;
}

DistributionToolTip::DistributionToolTip(QWidget *over, QWidget *box) : QObject(over), box_(box ? box : over)
{
    over->installEventFilter(this);
    if (box_ != over)
        box_->installEventFilter(this);
    // Several tool windows stand side by side and answer the pointer without a click, hints and
    // all: the chart too shows over a window that is not the active one.
    over->window()->setAttribute(Qt::WA_AlwaysShowToolTips);
}

void DistributionToolTip::Describe(std::function<DistributionTip()> tip)
{
    tip_ = std::move(tip);
    html_.clear();
}

void DistributionToolTip::Clear()
{
    Describe(nullptr);
}

void DistributionToolTip::ShowByKeyboard()
{
    auto *over = static_cast<QWidget *>(parent());
    Show(over, box_->mapToGlobal(QPoint(box_->width() / 4, box_->height())));
    Q_EMIT Summarised(tip_ ? tip_().summary : QStringLiteral("No dice to chart"));
}

void DistributionToolTip::ShowContextMenu(const QPoint &globalPos, const QPoint &pos)
{
    QMenu *menu = nullptr;
    if (auto *line = qobject_cast<QLineEdit *>(box_))
        menu = line->createStandardContextMenu();
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(box_))
        menu = plain->createStandardContextMenu(pos);
    else
        menu = new QMenu;
    menu->addSeparator();
    QAction *odds = menu->addAction(QStringLiteral("Show the odds"));
    odds->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F1));
    odds->setEnabled(bool(tip_));
    connect(odds, &QAction::triggered, this, &DistributionToolTip::ShowByKeyboard);
    menu->exec(globalPos);
    delete menu;
}

bool DistributionToolTip::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == box_ && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F1 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
            ShowByKeyboard();
            return true;
        }
    }
    if (watched == box_ && event->type() == QEvent::ContextMenu) {
        const auto *menu = static_cast<QContextMenuEvent *>(event);
        ShowContextMenu(menu->globalPos(), menu->pos());
        return true;
    }
    if (event->type() != QEvent::ToolTip || watched != parent())
        return QObject::eventFilter(watched, event);
    Show(static_cast<QWidget *>(watched), static_cast<QHelpEvent *>(event)->globalPos());
    return true;
}

void DistributionToolTip::Show(QWidget *widget, const QPoint &globalPos)
{
    if (!tip_) {
        QToolTip::hideText();
        return;
    }
    const qreal ratio = widget->devicePixelRatioF();
    if (html_.isEmpty() || ratio != ratio_) {
        ratio_ = ratio;
        const DistributionTip tip = tip_();
        html_ = ChartToolTipHtml(
            tip.title, tip.distribution ? DiceChartImage(*tip.distribution, ratio, DiceChartFont()) : QImage(),
            tip.lines);
    }
    QToolTip::showText(globalPos, html_, widget);
}

} // namespace tamberlyn
