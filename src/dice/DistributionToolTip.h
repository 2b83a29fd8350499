#pragma once

#include "dice/DiceChart.h"

#include <QObject>
#include <QString>

#include <functional>

class QFont;
class QImage;
class QPainter;
class QPoint;
class QWidget;

namespace tamberlyn {

// The chart's labels: the skin's narrow face at a fixed pixel size, so that the lowest total, the
// mean and the highest fit side by side whatever the desktop's font.
QFont DiceChartFont();

// Carries out a chart laid out by LayOutDiceChart, in the skin's colours, its labels in font.
void PaintDiceChart(QPainter &painter, const DiceChart &chart, const QFont &font);

// The chart as a picture for a display of the given scale: its size times the ratio in pixels,
// with that ratio set, so that it shows sharp rather than enlarged.
QImage DiceChartImage(const DiceDistribution &distribution, qreal devicePixelRatio, const QFont &font);
QImage DiceChartImage(const DiceOdds &odds, qreal devicePixelRatio, const QFont &font);

// A tooltip's text for a chart and lines under a title, as the result boxes show it: the picture
// is held in the text itself.
QString ChartToolTipHtml(const QString &title, const QImage &chart, const QStringList &lines);

// The tooltip of a dice result box: how the dice the window last showed fall, as a chart with a
// few lines under it, whenever the pointer rests over `over` (the box, or the viewport of a
// multi-line box). It lives as long as `over` and touches no other event. The window says what
// it showed each time it shows something new; the tip is worked out when the pointer first rests
// there, and kept, since the pointer comes back to the same result.
//
// From the keyboard: Ctrl+F1 in box (the box, or the box whose viewport `over` is), or "Show the
// odds" in its context menu, shows the same tip under the box, and Summarised says what a
// screen reader is to hear in place of the chart.
class DistributionToolTip : public QObject {
    Q_OBJECT
public:
    explicit DistributionToolTip(QWidget *over, QWidget *box = nullptr);

    // The box now shows these dice: tip says how they fall.
    void Describe(std::function<DistributionTip()> tip);
    // The box now shows no dice ("Err1", a value alone): no tooltip.
    void Clear();
    // Shows the tip under the box and emits Summarised, as Ctrl+F1 does.
    void ShowByKeyboard();

Q_SIGNALS:
    void Summarised(const QString &summary);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Show(QWidget *widget, const QPoint &globalPos);

    // The box's own context menu, with "Show the odds" at its end.
    void ShowContextMenu(const QPoint &globalPos, const QPoint &pos);

    QWidget *box_ = nullptr;
    std::function<DistributionTip()> tip_;
    qreal ratio_ = 0; // of the display the html was made for
    QString html_;
};

} // namespace tamberlyn
