#include "dice/DiceChart.h"

#include "dice/DiceExpressionRoll.h"
#include "dice/DiceOdds.h"

#include "dice/DiceDistribution.h"

#include <QLocale>

#include <algorithm>
#include <climits>
#include <cmath>

namespace tamberlyn {

namespace {
// Digits stay plain, only the decimal separator is the user's, as on the roller's "Average:".
QString WithDecimalPoint(QString number)
{
    return number.replace(u'.', QLocale().decimalPoint());
}
} // namespace

namespace {
// "¹⁸", "³⁰⁷".
QString Superscript(int exponent)
{
    static const QChar digits[] = {u'\u2070', u'\u00B9', u'\u00B2', u'\u00B3', u'\u2074',
                                   u'\u2075', u'\u2076', u'\u2077', u'\u2078', u'\u2079'};
    QString text;
    for (const QChar c : QString::number(exponent))
        text += digits[c.digitValue()];
    return text;
}

// One in how many: whole while that reads at a glance, else in three digits and a power of ten.
QString OneIn(double p)
{
    const double n = 1 / p;
    if (n < 1e9)
        return QStringLiteral("1 in %1").arg(qint64(std::llround(n)));
    int exponent = int(std::floor(std::log10(n)));
    double mantissa = n / std::pow(10.0, exponent);
    if (std::round(mantissa * 100) >= 1000) {
        mantissa /= 10;
        ++exponent;
    }
    return QStringLiteral("1 in ") + WithDecimalPoint(QString::number(mantissa, 'f', 2)) + QStringLiteral("\u00D710") +
           Superscript(exponent);
}

// Per cent with two decimals, or with as many as show three digits of what lies under 0.01%
// (a hair of slack so that 1e-6, a binary fraction a little under it, counts as 0.0001%).
int DecimalsFor(double p)
{
    return p >= 1e-4 ? 2 : 2 - int(std::floor(std::log10(p * 100 * (1 + 1e-12))));
}
} // namespace

Chance ChanceOfTotal(const DiceDistribution &distribution, qint64 total)
{
    const bool inRange = total >= distribution.Lowest() && total <= distribution.Highest();
    const double p = distribution.Probability(total);
    return {p, 1 - p, inRange, inRange && distribution.TotalCount() == 1};
}

Chance AtLeastChance(const DiceDistribution &distribution, qint64 total)
{
    return {distribution.AtLeast(total), distribution.AtMost(total - 1), total <= distribution.Highest(),
            total <= distribution.Lowest()};
}

Chance AtMostChance(const DiceDistribution &distribution, qint64 total)
{
    return {distribution.AtMost(total), distribution.AtLeast(total + 1), total >= distribution.Lowest(),
            total >= distribution.Highest()};
}

QString ChanceText(const Chance &chance)
{
    if (!chance.possible)
        return QStringLiteral("0%");
    if (chance.certain)
        return QStringLiteral("100%");
    // Bounds with the same slack as DecimalsFor.
    constexpr double kPlainPerCent = 1e-6 * (1 - 1e-12);
    if (!(chance.p > 0))
        return QStringLiteral("under 1 in 10") + Superscript(307); // below 2.2e-308
    if (chance.p < kPlainPerCent)
        return OneIn(chance.p);
    if (!(chance.complement >= kPlainPerCent))
        return QStringLiteral("over ") + WithDecimalPoint(QStringLiteral("99.9999")) + u'%';
    if (chance.complement < 1e-4)
        return WithDecimalPoint(QString::number(100 - chance.complement * 100, 'f', DecimalsFor(chance.complement))) +
               u'%';
    QString text = QString::number(chance.p * 100, 'f', DecimalsFor(chance.p));
    // Short of certain never reads as certain, whatever the rounding.
    if (text == u"100.00")
        text = QStringLiteral("99.99");
    return WithDecimalPoint(text) + u'%';
}

QString ChanceText(double p)
{
    return ChanceText(Chance{p, 1 - p, p > 0, p >= 1});
}

QString KeepPhrasesTogether(const QString &line)
{
    QString kept = line;
    for (qsizetype i = 0; i < kept.size(); ++i)
        if (kept[i] == u' ' && (i == 0 || (kept[i - 1] != u',' && kept[i - 1] != u';')))
            kept[i] = QChar(0x00A0);
    return kept;
}

QString MeanText(double mean)
{
    // Nothing that shows as 0 has a sign ("-0.00" for a mean of -1e-17).
    if (std::fabs(mean) < 0.005)
        mean = 0;
    const double twice = mean * 2;
    if (twice != std::round(twice) || std::fabs(twice) > 9e15)
        return WithDecimalPoint(QString::number(mean, 'f', 2));
    const qint64 halves = qint64(twice);
    if (halves % 2 == 0)
        return QString::number(halves / 2);
    return (halves < 0 ? QStringLiteral("-") : QString()) + QString::number(std::abs(halves) / 2) +
           QLocale().decimalPoint() + u'5';
}

QString DeviationText(double deviation)
{
    return WithDecimalPoint(QString::number(deviation, 'f', 2));
}

namespace {
// The chart of chances p over consecutive totals, the mean standing at index meanAt of p.
DiceChart LayOutChances(const std::vector<double> &p, double meanAt, const QString &lowest, const QString &mean,
                        const QString &highest, const DiceChartLayout &layout)
{
    // Worked out in device pixels, so that every edge falls on one.
    const qreal dpr = layout.devicePixelRatio;
    const auto device = [dpr](qreal logical) { return qint64(std::lround(logical * dpr)); };
    const auto logical = [dpr](qint64 devicePixels) { return qreal(devicePixels) / dpr; };
    constexpr qreal margin = 6;
    constexpr qreal tick = 3;

    DiceChart chart;
    const qint64 left = device(margin);
    const qint64 width = device(layout.width - 2 * margin);
    const qint64 top = device(margin + layout.lineHeight);
    const qint64 height = device(layout.plotHeight);
    const qint64 bottom = top + height;
    const qint64 axisHeight = device(1);
    chart.plot = QRectF(logical(left), logical(top), logical(width), logical(height));

    const qint64 totals = qint64(p.size());
    const double peak = *std::max_element(p.begin(), p.end());
    qint64 used = width; // the device pixels the bars take, centred in the width
    const auto barHeight = [&](double value, double tallest) {
        return qint64(std::lround(value / tallest * double(height)));
    };
    const auto addBar = [&](qint64 x, qint64 w, qint64 h) {
        if (h > 0 && w > 0)
            chart.bars.append(QRectF(logical(x), logical(bottom - h), logical(w), logical(h)));
    };
    const qint64 logicalWidth = qint64(std::floor(layout.width - 2 * margin));
    if (totals <= logicalWidth) {
        // Whole logical pixels: the same picture at every scale, only finer.
        const qint64 pitch = logicalWidth / totals;
        const qint64 gap = pitch >= 4 ? 1 : 0;
        const qint64 offset = (logicalWidth - pitch * totals) / 2;
        for (qint64 i = 0; i < totals; ++i) {
            const qreal x = margin + qreal(offset + i * pitch);
            addBar(device(x), device(x + qreal(pitch - gap)) - device(x), barHeight(p[std::size_t(i)], peak));
        }
        used = device(margin + qreal(offset + pitch * totals - gap)) - device(margin + qreal(offset));
        chart.plot.moveLeft(logical(device(margin + qreal(offset))));
    } else if (totals <= width) {
        const qint64 pitch = width / totals;
        used = pitch * totals;
        for (qint64 i = 0; i < totals; ++i)
            addBar(left + (width - used) / 2 + i * pitch, pitch, barHeight(p[std::size_t(i)], peak));
        chart.plot.moveLeft(logical(left + (width - used) / 2));
    } else {
        // Each column shows the mean chance of its totals, so that the area stays the chance.
        std::vector<double> columns(std::size_t(width), 0);
        for (qint64 c = 0; c < width; ++c) {
            const qint64 from = c * totals / width;
            const qint64 to = (c + 1) * totals / width;
            double sum = 0;
            for (qint64 j = from; j < to; ++j)
                sum += p[std::size_t(j)];
            columns[std::size_t(c)] = sum / double(to - from);
        }
        const double tallest = *std::max_element(columns.begin(), columns.end());
        for (qint64 c = 0; c < width; ++c)
            addBar(left + c, 1, barHeight(columns[std::size_t(c)], tallest));
    }
    chart.plot.setWidth(logical(used));
    chart.axis = QRectF(chart.plot.left(), logical(bottom), chart.plot.width(), logical(axisHeight));
    const qint64 middle = device(chart.plot.left() + chart.plot.width() * (meanAt + 0.5) / double(totals) - 0.5);
    chart.meanMark = QRectF(logical(middle), logical(bottom + axisHeight), logical(device(1)), logical(device(tick)));

    const qreal labelTop = logical(bottom + axisHeight + device(tick));
    const QRectF full(margin, labelTop, layout.width - 2 * margin, layout.lineHeight);
    chart.labels.append({QRectF(margin, margin / 2, layout.width - 2 * margin, layout.lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, ChanceText(peak)});
    chart.labels.append({full, Qt::AlignLeft | Qt::AlignVCenter, lowest});
    if (totals > 2)
        chart.labels.append({full, Qt::AlignHCenter | Qt::AlignVCenter, mean});
    if (totals > 1)
        chart.labels.append({full, Qt::AlignRight | Qt::AlignVCenter, highest});
    chart.size = QSizeF(layout.width, labelTop + layout.lineHeight + margin / 2);
    return chart;
}
} // namespace

DiceChart LayOutDiceChart(const DiceDistribution &distribution, const DiceChartLayout &layout)
{
    // The chances are symmetric: the mean stands in the middle of the bars.
    const std::vector<double> &p = distribution.Probabilities();
    return LayOutChances(p, double(p.size() - 1) / 2, QString::number(distribution.Lowest()),
                         MeanText(distribution.Mean()), QString::number(distribution.Highest()), layout);
}

DiceChart LayOutDiceChart(const DiceOdds &odds, const DiceChartLayout &layout)
{
    // The totals from the first to the last that is at all likely (the far tails of exploding dice
    // would leave the bars a sliver), whole totals in between shown even where none comes up.
    const std::vector<OddsPoint> &points = odds.Points();
    size_t first = 0;
    size_t last = points.size() - 1;
    double below = 0;
    while (first < last && below + points[first].chance < 1e-4) {
        below += points[first].chance;
        ++first;
    }
    double above = 0;
    while (last > first && above + points[last].chance < 1e-4) {
        above += points[last].chance;
        --last;
    }
    bool whole = true;
    for (size_t i = first; i <= last && whole; ++i)
        whole = points[i].total == std::floor(points[i].total);
    std::vector<double> p;
    const double lowest = points[first].total;
    const double highest = points[last].total;
    double meanAt = 0;
    if (whole && highest - lowest < double(DiceOdds::kMostTotals)) {
        p.assign(size_t(highest - lowest) + 1, 0);
        for (size_t i = first; i <= last; ++i)
            p[size_t(points[i].total - lowest)] = points[i].chance;
        meanAt = odds.Mean() - lowest;
    } else {
        for (size_t i = first; i <= last; ++i) {
            p.push_back(points[i].chance);
            if (points[i].total <= odds.Mean())
                meanAt = double(p.size() - 1);
        }
    }
    return LayOutChances(p, std::clamp(meanAt, 0.0, double(p.size() - 1)), TotalText(lowest), MeanText(odds.Mean()),
                         TotalText(highest), layout);
}

namespace {
// The title and the lines every tip has: how the dice spread and where they fall most often.
DistributionTip SpreadTip(const PlainDice &dice, const QString &shownAs)
{
    DistributionTip tip;
    tip.title = QStringLiteral("%1: how the dice fall").arg(shownAs);
    tip.distribution = DiceDistribution::Of(dice);
    tip.lines << QStringLiteral("Range %1 to %2").arg(dice.Lowest()).arg(dice.Highest())
              << QStringLiteral("Mean %1, deviation %2").arg(MeanText(dice.Mean()), DeviationText(dice.Deviation()));
    tip.summary = QStringLiteral("%1: %2 to %3, average %4")
                      .arg(shownAs)
                      .arg(dice.Lowest())
                      .arg(dice.Highest())
                      .arg(MeanText(dice.Mean()));
    const qint64 m = dice.n * (dice.s - 1);
    const qint64 middle = dice.Lowest() + m / 2;
    if (!tip.distribution) {
        tip.lines << QStringLiteral("Too many totals to chart: %1").arg(m + 1);
    } else {
        const double chance = tip.distribution->Probability(middle);
        if (m == 0)
            tip.lines << QStringLiteral("Always %1").arg(middle);
        else if (dice.n == 1)
            tip.lines << QStringLiteral("Every total as likely: %1").arg(ChanceText(chance));
        else if (m % 2 == 0)
            tip.lines << QStringLiteral("Most likely: %1, %2").arg(middle).arg(ChanceText(chance));
        else
            tip.lines << QStringLiteral("Most likely: %1 and %2, %3 each")
                             .arg(middle)
                             .arg(middle + 1)
                             .arg(ChanceText(chance));
    }
    return tip;
}
} // namespace

DistributionTip RollerTip(const PlainDice &dice, qint64 result)
{
    DistributionTip tip = SpreadTip(dice, dice.Text(PlainDice::Spacing::BonusApart));
    if (tip.distribution)
        tip.lines << QStringLiteral("%1 or more: %2; %1 or less: %3")
                         .arg(result)
                         .arg(ChanceText(AtLeastChance(*tip.distribution, result)),
                              ChanceText(AtMostChance(*tip.distribution, result)));
    if (tip.distribution)
        tip.summary +=
            QStringLiteral("; %1 or more: %2").arg(result).arg(ChanceText(AtLeastChance(*tip.distribution, result)));
    return tip;
}

QString OddsSummary(const QString &shownAs, const DiceOdds &odds, std::optional<double> total)
{
    QString summary = QStringLiteral("%1: %2 to %3, average %4")
                          .arg(shownAs, TotalText(odds.Lowest()), TotalText(odds.Highest()), MeanText(odds.Mean()));
    if (total)
        summary += QStringLiteral("; %1 or more: %2").arg(TotalText(*total), ChanceText(odds.AtLeast(*total)));
    return summary;
}

DistributionTip ReverseTip(const PlainDice &dice)
{
    DistributionTip tip = SpreadTip(dice, dice.Text());
    if (dice.Lowest() < INT_MIN || dice.Highest() > INT_MAX)
        return tip;
    QStringList flatter, steeper;
    for (const PlainDice &other : EveryDiceNotation(qint32(dice.Lowest()), qint32(dice.Highest()))) {
        if (other.n != dice.n)
            (other.Deviation() > dice.Deviation() ? flatter : steeper) << other.Text();
    }
    if (!flatter.isEmpty())
        tip.lines << QStringLiteral("Flatter: ") + flatter.join(QStringLiteral(", "));
    if (!steeper.isEmpty())
        tip.lines << QStringLiteral("Steeper: ") + steeper.join(QStringLiteral(", "));
    return tip;
}

} // namespace tamberlyn
