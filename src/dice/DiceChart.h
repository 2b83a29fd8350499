#pragma once

#include "dice/DiceDistribution.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace tamberlyn {

class DiceOdds;

// A chance and what it takes to print it truly: its complement worked out on its own (the other
// tail), so that a chance a hair short of certain does not read as certain, and whether the
// event can happen and can fail at all, so that a chance too small for a double (0) still
// reads as possible.
struct Chance {
    double p = 0;
    double complement = 1;
    bool possible = false;
    bool certain = false;
};
// The chance of exactly this total, of it or more, and of it or less.
Chance ChanceOfTotal(const DiceDistribution &distribution, qint64 total);
Chance AtLeastChance(const DiceDistribution &distribution, qint64 total);
Chance AtMostChance(const DiceDistribution &distribution, qint64 total);

// Chances as people read them: "0%" only for the impossible and "100%" only for the certain;
// "12.50%" from 0.01% to 99.99%; below, three digits in plain per cent ("0.00438%") down to
// 0.0001%, then "1 in 215982721", "1 in 4.74×10¹⁸", "under 1 in 10³⁰⁷" for a chance too small
// for a double; above, "99.99562%" up to "99.9999%", then "over 99.9999%". The user's decimal
// separator.
QString ChanceText(const Chance &chance);
// A chance on its own (a single total): possible when above 0, certain at 1.
QString ChanceText(double p);

// A line of the tooltip with the blanks inside its phrases made non-breaking, so that it wraps
// only between phrases (after ", " and "; "): "Mean 500499, deviation 9113.34" never breaks
// between "deviation" and its value.
QString KeepPhrasesTogether(const QString &line);
// Means are halves: "12.5", "-3". Deviations in two decimals: "2.96".
QString MeanText(double mean);
QString DeviationText(double deviation);

// The chart of a distribution as a list of rectangles and texts that a painter only carries
// out, in logical pixels. The bars and marks lie on the device pixel grid of the given ratio,
// so that they stay sharp at a display scale of 2: one bar per total while the totals fit, else
// one column per device pixel with the mean chance of the totals under it.
struct DiceChartLayout {
    qreal width = 240;
    qreal plotHeight = 72;
    qreal lineHeight = 14; // of the font the painter uses
    qreal devicePixelRatio = 1;
};

struct DiceChart {
    struct Label {
        QRectF box;
        Qt::Alignment alignment;
        QString text;
    };
    QSizeF size;
    QRectF plot;         // the bars stand on its bottom edge, the tallest reaches its top
    QRectF axis;         // a line under the bars
    QRectF meanMark;     // a tick under the axis at the mean
    QList<QRectF> bars;  // left to right
    QList<Label> labels; // the peak's chance above, the lowest total, the mean, the highest below
};

DiceChart LayOutDiceChart(const DiceDistribution &distribution, const DiceChartLayout &layout);
// The same for any expression's odds, over the totals that are at all likely (the rolls of
// exploding dice beyond 1 in 10,000 at either end are left out); whole totals that never come up
// in between (2d6*2) stand as empty places; the mean is marked where it lies.
DiceChart LayOutDiceChart(const DiceOdds &odds, const DiceChartLayout &layout);

// What the tooltip over a dice roller or dice reverse result shows: a title, the distribution to
// chart (none when the roll has too many totals), and lines under the chart: mean and deviation,
// the most likely totals, for the roller the chance of its result or more and of it or less,
// and for the reverse the other dice for the same range, flatter and steeper. Each window says
// which dice it showed last; none reads them back from its box, whose text the user may edit.
struct DistributionTip {
    QString title;
    std::optional<DiceDistribution> distribution;
    QStringList lines;
    // What a screen reader says in place of the chart: "3D6: 3 to 18, average 10.5; 12 or more:
    // 37.50%" (the chance of the roller's result or more, where it has one).
    QString summary;
};
// The roller's dice and the total it rolled with them.
DistributionTip RollerTip(const PlainDice &dice, qint64 result);
// The reverse's answer, dice of any size it writes (billions of dice, bonuses beyond 32 bits).
DistributionTip ReverseTip(const PlainDice &dice);
// The summary of any expression's odds, as above; total: the one rolled, if any.
QString OddsSummary(const QString &shownAs, const DiceOdds &odds, std::optional<double> total);

} // namespace tamberlyn
