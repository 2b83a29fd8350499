#include "cli/DistributionOutput.h"

#include "dice/DiceChart.h"
#include "dice/DiceDistribution.h"
#include "dice/DiceExpression.h"
#include "dice/DiceExpressionRoll.h"
#include "dice/DiceExpressionSummary.h"
#include "dice/DiceOdds.h"
#include "dice/DiceReverse.h"
#include "dice/PlainDice.h"
#include "dice/RangeToDice.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QTextStream>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

namespace tamberlyn {

namespace {
// A bar of up to `cells` characters, in eighths of a character.
QString Bar(double part, int cells)
{
    static const QChar eighths[] = {u' ', u'\u258F', u'\u258E', u'\u258D', u'\u258C', u'\u258B', u'\u258A', u'\u2589'};
    const auto length = qint64(std::lround(std::clamp(part, 0.0, 1.0) * cells * 8));
    QString bar(length / 8, u'\u2588');
    if (length % 8 != 0)
        bar += eighths[length % 8];
    return bar;
}

// JSON numbers in the shortest text that reads back the same, whatever the user's locale.
QString JsonNumber(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString ShapeOf(qint64 dice)
{
    return dice == 1 ? QStringLiteral("flat") : dice == 2 ? QStringLiteral("triangle") : QStringLiteral("bell");
}

// The table's columns, as wide as their widest text; the ways only where they are counted exactly.
struct TableColumns {
    int total = 5;
    int ways = 4;
    int chance = 9;
    bool exact = true;

    QString Row(const QString &t, const QString &w, const QString &c, const QString &atLeast,
                const QString &atMost) const
    {
        QString line = t.rightJustified(total);
        if (exact)
            line += QStringLiteral("  ") + w.rightJustified(ways);
        return line + QStringLiteral("  ") + c.rightJustified(chance) + QStringLiteral("  ") +
               atLeast.rightJustified(chance) + QStringLiteral("  ") + atMost.rightJustified(chance);
    }
    QString Heading() const
    {
        return Row(QStringLiteral("Total"), QStringLiteral("Ways"), QStringLiteral("Chance"),
                   QStringLiteral("At least"), QStringLiteral("At most"));
    }
};
} // namespace

QCommandLineOption DistributionOption()
{
    return {QStringLiteral("distribution"),
            QStringLiteral(
                "Instead of rolling, prints the chance of every total when the dice are rolled one by one, "
                "with a bar chart: exact counts of equally likely rolls while they fit in 64 bits. With --json: "
                "one object with \"lowest\", \"highest\", \"mean\", \"deviation\" and \"distribution\", the "
                "chance of each total; while the rolls are counted, \"outcomes\" and the \"ways\" of each total, "
                "always as strings of digits (they pass what a JSON number holds exactly), and \"exact\" is true "
                "only then and when no roll is left out. "
                "Exits with 1 when a roll is too large to work out exactly.")};
}

QCommandLineOption AllOption()
{
    QStringList sizes;
    for (auto s = std::rbegin(kDieSizes); s != std::rend(kDieSizes); ++s)
        sizes << QString::number(*s);
    const QString last = sizes.takeLast();
    return {QStringLiteral("all"),
            QStringLiteral(
                "Lists every dice of %1 or %2 sides, with any bonus, whose totals run "
                "from LOW to HIGH, flattest first, with mean, deviation and shape (its bar: the spread beside one even "
                "die over the range); * marks the dice reverse's answer. Exits with 1 only when HIGH is below LOW.")
                .arg(sizes.join(QStringLiteral(", ")), last)};
}

void WriteDistribution(QTextStream &out, const PlainDice &roll, bool json)
{
    const auto d = DiceDistribution::Of(roll);
    if (!d)
        return; // the roller's dice have at most 997003 totals, well within reach
    if (json) {
        out << QStringLiteral("{\"dice\":%1,\"sides\":%2,\"bonus\":%3,\"lowest\":%4,\"highest\":%5,\"mean\":%6,"
                              "\"deviation\":%7,\"exact\":%8")
                   .arg(roll.n)
                   .arg(roll.s)
                   .arg(roll.b)
                   .arg(d->Lowest())
                   .arg(d->Highest())
                   .arg(JsonNumber(d->Mean()), JsonNumber(d->Deviation()),
                        d->IsExact() ? QStringLiteral("true") : QStringLiteral("false"));
        if (d->IsExact()) {
            out << QStringLiteral(",\"outcomes\":\"%1\",\"ways\":{").arg(d->Outcomes());
            for (qint64 t = d->Lowest(); t <= d->Highest(); ++t)
                out << (t == d->Lowest() ? "\"" : ",\"") << t << "\":\"" << d->Ways(t) << '"';
            out << '}';
        }
        out << QStringLiteral(",\"distribution\":{");
        for (qint64 t = d->Lowest(); t <= d->Highest(); ++t)
            out << (t == d->Lowest() ? "\"" : ",\"") << t << "\":" << JsonNumber(d->Probability(t));
        out << "}}\n";
        return;
    }

    out << QStringLiteral("Dice:      ") << roll.Text(PlainDice::Spacing::BonusApart) << '\n'
        << QStringLiteral("Range:     %1 to %2").arg(d->Lowest()).arg(d->Highest()) << '\n'
        << QStringLiteral("Mean:      ") << MeanText(d->Mean()) << '\n'
        << QStringLiteral("Deviation: ") << DeviationText(d->Deviation()) << '\n';
    if (d->IsExact())
        out << QStringLiteral("Rolls:     %1, all as likely").arg(d->Outcomes()) << '\n';
    out << '\n';

    const int totalWidth =
        int(std::max({QString::number(d->Lowest()).size(), QString::number(d->Highest()).size(), qsizetype(5)}));
    const quint64 mostWays = d->Ways(d->Lowest() + (d->TotalCount() - 1) / 2);
    const int waysWidth = int(std::max(QString::number(mostWays).size(), qsizetype(4)));
    const auto texts = [&d](qint64 t) {
        return std::array{ChanceText(ChanceOfTotal(*d, t)), ChanceText(AtLeastChance(*d, t)),
                          ChanceText(AtMostChance(*d, t))};
    };
    // The longest chances stand at the ends: the rarest totals, and the near-certain tails beside them.
    int chanceWidth = 9;
    for (const qint64 t : {d->Lowest(), d->Lowest() + 1, d->Highest() - 1, d->Highest()})
        if (t >= d->Lowest() && t <= d->Highest())
            for (const QString &text : texts(t))
                chanceWidth = std::max(chanceWidth, int(text.size()));
    const TableColumns columns{totalWidth, waysWidth, chanceWidth, d->IsExact()};
    out << columns.Heading() << '\n';
    const std::vector<double> &p = d->Probabilities();
    const double peak = *std::max_element(p.begin(), p.end());
    for (qint64 t = d->Lowest(); t <= d->Highest(); ++t) {
        const double chance = d->Probability(t);
        const auto [exactly, atLeast, atMost] = texts(t);
        QString line = columns.Row(QString::number(t), QString::number(d->Ways(t)), exactly, atLeast, atMost);
        const QString bar = Bar(chance / peak, 40);
        if (!bar.isEmpty())
            line += QStringLiteral("  ") + bar;
        out << line << '\n';
    }
}

void WriteExpressionDistribution(QTextStream &out, const DiceExpression &expression, const DiceOdds &odds, bool json)
{
    const std::vector<OddsPoint> &points = odds.Points();
    const RollSummary summary = SummaryOf(expression, &odds);
    const bool exact = odds.IsExact() && odds.Beyond() == 0;
    if (json) {
        // Written by hand, as the roller's, so that the totals come lowest first.
        QJsonObject head{{QStringLiteral("expression"), expression.Text()}};
        InsertSummary(head, summary);
        head.insert(QStringLiteral("mean"), head.take(QStringLiteral("average")));
        head.insert(QStringLiteral("deviation"), odds.Deviation());
        head.insert(QStringLiteral("exact"), exact);
        head.insert(QStringLiteral("beyond"), odds.Beyond());
        out << QString::fromUtf8(QJsonDocument(head).toJson(QJsonDocument::Compact)).chopped(1);
        if (odds.IsExact()) {
            out << QStringLiteral(",\"outcomes\":\"%1\",\"ways\":{").arg(odds.Outcomes());
            for (size_t i = 0; i < points.size(); ++i)
                out << (i == 0 ? "\"" : ",\"") << JsonNumber(points[i].total) << "\":\"" << points[i].ways << '"';
            out << '}';
        }
        out << QStringLiteral(",\"distribution\":{");
        for (size_t i = 0; i < points.size(); ++i)
            out << (i == 0 ? "\"" : ",\"") << JsonNumber(points[i].total) << "\":" << JsonNumber(points[i].chance);
        out << "}}\n";
        return;
    }
    out << QStringLiteral("Dice:      ") << expression.Text() << '\n'
        << QStringLiteral("Range:     ") << summary.RangeText() << '\n'
        << QStringLiteral("Mean:      ") << summary.AverageText() << '\n'
        << QStringLiteral("Deviation: ") << DeviationText(odds.Deviation()) << '\n';
    if (odds.IsExact())
        out << QStringLiteral("Rolls:     %1, all as likely").arg(odds.Outcomes()) << '\n';
    if (odds.Beyond() > 0)
        out << QStringLiteral("Beyond:    %1 of rolls explode further than shown")
                   .arg(QString::number(odds.Beyond(), 'g', 3))
            << '\n';
    out << '\n';

    int totalWidth = 5;
    int waysWidth = 4;
    double peak = 0;
    for (const OddsPoint &p : points) {
        totalWidth = std::max(totalWidth, int(TotalText(p.total).size()));
        waysWidth = std::max(waysWidth, int(QString::number(p.ways).size()));
        peak = std::max(peak, p.chance);
    }
    constexpr int chanceWidth = 9;
    const TableColumns columns{totalWidth, waysWidth, chanceWidth, odds.IsExact()};
    out << columns.Heading() << '\n';
    // Running sums from both ends, so that a long table is one pass.
    std::vector<double> atMost(points.size());
    double sum = 0;
    for (size_t i = 0; i < points.size(); ++i)
        atMost[i] = sum += points[i].chance;
    double atLeast = sum;
    for (size_t i = 0; i < points.size(); ++i) {
        const OddsPoint &p = points[i];
        QString line = columns.Row(TotalText(p.total), QString::number(p.ways), ChanceText(p.chance),
                                   ChanceText(atLeast), ChanceText(atMost[i]));
        atLeast -= p.chance;
        const QString bar = Bar(peak > 0 ? p.chance / peak : 0, 40);
        if (!bar.isEmpty())
            line += QStringLiteral("  ") + bar;
        out << line << '\n';
    }
}

void InsertSummary(QJsonObject &object, const RollSummary &summary)
{
    object.insert(QStringLiteral("lowest"), summary.lowest.value);
    object.insert(QStringLiteral("highest"), summary.highest.value);
    if (summary.lowest.explosionCap)
        object.insert(QStringLiteral("noLowerBound"), true);
    if (summary.highest.explosionCap)
        object.insert(QStringLiteral("noUpperBound"), true);
    if (!summary.average)
        return;
    const RollAverage &a = *summary.average;
    object.insert(QStringLiteral("average"), a.value);
    if (a.fraction)
        object.insert(QStringLiteral("averageFraction"),
                      a.fraction->second == 1 ? QString::number(a.fraction->first)
                                              : QStringLiteral("%1/%2").arg(a.fraction->first).arg(a.fraction->second));
    if (a.samples > 0) {
        object.insert(QStringLiteral("averageSamples"), a.samples);
        object.insert(QStringLiteral("averageStandardError"), a.standardError);
    }
}

QString EveryNotationText(qint32 low, qint32 high)
{
    if (high <= low)
        return FindDiceText(low, high); // "Err1", or the value alone
    const QList<PlainDice> all = EveryDiceNotation(low, high);
    const std::optional<PlainDice> answer = FindDiceNotation(low, high);
    int diceWidth = 4;
    for (const PlainDice &r : all)
        diceWidth = std::max(diceWidth, int(r.Text().size()));
    const QString mean = MeanText(all.front().Mean());
    const int meanWidth = int(std::max(mean.size(), qsizetype(4)));
    const int deviationWidth = int(std::max(DeviationText(all.front().Deviation()).size(), qsizetype(9)));
    QStringList lines{QStringLiteral("Dice for %1 to %2, flattest first:").arg(low).arg(high),
                      QStringLiteral("  ") + QStringLiteral("Dice").leftJustified(diceWidth) + QStringLiteral("  ") +
                          QStringLiteral("Mean").rightJustified(meanWidth) + QStringLiteral("  ") +
                          QStringLiteral("Deviation").rightJustified(deviationWidth) + QStringLiteral("  Shape")};
    // The bar: the spread beside one even die over the whole range, the flattest there can be.
    // However steep, a bell keeps the eighth of a cell that shows it is there.
    const double flat = DiceDeviation(1, qint64(high) - low + 1);
    constexpr double kEighth = 1.0 / (20 * 8);
    bool marked = false;
    for (const PlainDice &r : all) {
        const bool first = r == answer;
        marked = marked || first;
        lines << QString(first ? u'*' : u' ') + u' ' + r.Text().leftJustified(diceWidth) + QStringLiteral("  ") +
                     MeanText(r.Mean()).rightJustified(meanWidth) + QStringLiteral("  ") +
                     DeviationText(r.Deviation()).rightJustified(deviationWidth) + QStringLiteral("  ") +
                     ShapeOf(r.n).leftJustified(8) + u' ' + Bar(std::max(r.Deviation() / flat, kEighth), 20);
    }
    lines << (marked ? QStringLiteral("* the dice reverse's answer: ") + FindDiceText(low, high)
                     : QStringLiteral("The dice reverse answers %1: every bonus here lies outside -100 to %2.")
                           .arg(FindDiceText(low, high))
                           .arg(qint64(high) - low + 1));
    return lines.join(u'\n');
}

QJsonObject EveryNotationJson(qint32 low, qint32 high)
{
    QJsonArray notations;
    const std::optional<PlainDice> answer = FindDiceNotation(low, high);
    for (const PlainDice &r : EveryDiceNotation(low, high))
        notations.append(QJsonObject{{QStringLiteral("notation"), r.Text()},
                                     {QStringLiteral("dice"), r.n},
                                     {QStringLiteral("sides"), r.s},
                                     {QStringLiteral("bonus"), r.b},
                                     {QStringLiteral("mean"), r.Mean()},
                                     {QStringLiteral("deviation"), r.Deviation()},
                                     {QStringLiteral("shape"), ShapeOf(r.n)},
                                     {QStringLiteral("first"), r == answer}});
    return {{QStringLiteral("low"), low}, {QStringLiteral("high"), high}, {QStringLiteral("notations"), notations}};
}

} // namespace tamberlyn
