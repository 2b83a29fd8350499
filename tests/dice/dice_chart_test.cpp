#include "dice/DiceChart.h"
#include "support/QStringPrinter.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>

using namespace tamberlyn;

namespace {
class LocaleScope {
public:
    explicit LocaleScope(const QLocale &locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(QLocale::c()); }
};

bool OnDeviceGrid(qreal logical, qreal ratio)
{
    const qreal device = logical * ratio;
    return std::fabs(device - std::round(device)) < 1e-9;
}

bool OnDeviceGrid(const QRectF &r, qreal ratio)
{
    return OnDeviceGrid(r.left(), ratio) && OnDeviceGrid(r.top(), ratio) && OnDeviceGrid(r.right(), ratio) &&
           OnDeviceGrid(r.bottom(), ratio);
}

DiceDistribution Of(qint64 n, qint64 s, qint64 b = 0)
{
    return *DiceDistribution::Of(n, s, b);
}
} // namespace

TEST(DistributionTexts, WriteChancesMeansAndDeviations)
{
    LocaleScope c(QLocale::c());
    // A chance on its own: "0%" and "100%" only for the impossible and the certain, plain per cent
    // with enough digits down to 0.0001%, "1 in N" below, and short of certain never as certain.
    const struct {
        double p;
        const char *text;
    } chances[] = {{0, "0%"},
                   {-0.0, "0%"},
                   {1, "100%"},
                   {0.125, "12.50%"},
                   {1.0 / 6, "16.67%"},
                   {0.0001, "0.01%"},
                   {4.3796e-5, "0.00438%"}, // the peak of 999D999
                   {1e-6, "0.000100%"},
                   {9.9e-7, "1 in 1010101"},
                   {4.63e-9, "1 in 215982721"},
                   {1.0 / 4738381338321616896.0, "1 in 4.74\u00D710\u00B9\u2078"}, // 6^-24
                   {1e-300, "1 in 1.00\u00D710\u00B3\u2070\u2070"},
                   {9.9999e-10, "1 in 1.00\u00D710\u2079"},
                   {0.99995, "99.99500%"},
                   {0.999999, "99.999900%"},
                   {0.9999999, "over 99.9999%"}};
    for (const auto &c : chances)
        EXPECT_EQ(ChanceText(c.p), QString::fromUtf8(c.text)) << c.p;

    // The tails of a roll: each one's complement is the other tail, so what the double rounds to 1
    // still reads as short of certain, and what it rounds to 0 as possible.
    const DiceDistribution d24 = Of(24, 6);
    const DiceDistribution d999 = Of(999, 999);
    const struct {
        Chance chance;
        const char *text;
    } tails[] = {
        {AtLeastChance(d24, 25), "over 99.9999%"},
        {AtMostChance(d24, 24), "1 in 4.74\u00D710\u00B9\u2078"},
        {AtLeastChance(d24, 24), "100%"},
        {AtLeastChance(d24, 145), "0%"},
        {AtMostChance(d24, 23), "0%"},
        {AtMostChance(d24, 144), "100%"},
        {AtMostChance(d24, 143), "over 99.9999%"},
        {ChanceOfTotal(d24, 84), "4.74%"},
        {ChanceOfTotal(d24, 23), "0%"},
        {AtLeastChance(d999, 998001), "under 1 in 10\u00B3\u2070\u2077"},
        {ChanceOfTotal(d999, 999), "under 1 in 10\u00B3\u2070\u2077"},
        {AtLeastChance(d999, 1000), "over 99.9999%"},
        {AtLeastChance(d999, 499500), "50.00%"},
        {ChanceOfTotal(Of(1, 1), 1), "100%"},
    };
    for (const auto &t : tails) {
        SCOPED_TRACE(t.text);
        EXPECT_EQ(ChanceText(t.chance), QString::fromUtf8(t.text));
    }
    EXPECT_EQ(d24.AtLeast(25), 1.0) << "the case above no longer shows the fault";

    EXPECT_EQ(MeanText(12.5), QStringLiteral("12.5"));
    EXPECT_EQ(MeanText(-0.5), QStringLiteral("-0.5"));
    EXPECT_EQ(MeanText(-3), QStringLiteral("-3"));
    EXPECT_EQ(MeanText(500499), QStringLiteral("500499"));
    EXPECT_EQ(DeviationText(2.95803989), QStringLiteral("2.96"));

    LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(ChanceText(0.125), QStringLiteral("12,50%"));
    EXPECT_EQ(ChanceText(4.3796e-5), QStringLiteral("0,00438%"));
    EXPECT_EQ(ChanceText(0.99995), QStringLiteral("99,99500%"));
    EXPECT_EQ(ChanceText(0.9999999), QStringLiteral("over 99,9999%"));
    EXPECT_EQ(ChanceText(1e-300), QStringLiteral("1 in 1,00\u00D710\u00B3\u2070\u2070"));
    EXPECT_EQ(MeanText(10489.5), QStringLiteral("10489,5"));
    EXPECT_EQ(DeviationText(1234.5678), QStringLiteral("1234,57"));
}

TEST(DistributionTip, SaysHowTheDiceFallUnderTheChart)
{
    LocaleScope c(QLocale::c());
    const struct {
        PlainDice dice;
        std::optional<qint64> rolled; // the roller's result; none for the reverse's answer
        const char *title;
        bool chart;
        QStringList lines;
    } cases[] = {
        {{3, 6, 2},
         14,
         "3D6 +2: how the dice fall",
         true,
         {"Range 5 to 20", "Mean 12.5, deviation 2.96", "Most likely: 12 and 13, 12.50% each",
          "14 or more: 37.50%; 14 or less: 74.07%"}},
        {{1, 6, 1},
         7,
         "1D6 +1: how the dice fall",
         true,
         {"Range 2 to 7", "Mean 4.5, deviation 1.71", "Every total as likely: 16.67%",
          "7 or more: 16.67%; 7 or less: 100%"}},
        {{3, 1, 0},
         3,
         "3D1: how the dice fall",
         true,
         {"Range 3 to 3", "Mean 3, deviation 0.00", "Always 3", "3 or more: 100%; 3 or less: 100%"}},
        {{2, 6, -2},
         std::nullopt,
         "2D6-2: how the dice fall",
         true,
         {"Range 0 to 10", "Mean 5, deviation 2.42", "Most likely: 5, 16.67%", "Steeper: 5D3-5, 10D2-10"}},
        {{1, 100, 0},
         std::nullopt,
         "1D100: how the dice fall",
         true,
         {"Range 1 to 100", "Mean 50.5, deviation 28.87", "Every total as likely: 1.00%",
          "Steeper: 9D12-8, 11D10-10, 33D4-32, 99D2-98"}},
        {{13, 2, -8},
         std::nullopt,
         "13D2-8: how the dice fall",
         true,
         {"Range 5 to 18", "Mean 11.5, deviation 1.80", "Most likely: 11 and 12, 20.95% each"}},
        // Dice for a range the reverse finds none for: the flatter dice with a larger bonus show too.
        {{5, 2, 45},
         std::nullopt,
         "5D2+45: how the dice fall",
         true,
         {"Range 50 to 55", "Mean 52.5, deviation 1.12", "Most likely: 52 and 53, 31.25% each", "Flatter: 1D6+49"}},
        {{50000, 100, 0},
         std::nullopt,
         "50000D100: how the dice fall",
         false,
         {"Range 50000 to 5000000", "Mean 2525000, deviation 6454.65", "Too many totals to chart: 4950001",
          "Steeper: 450000D12-400000, 550000D10-500000, 990000D6-940000, 1650000D4-1600000, 2475000D3-2425000, "
          "4950000D2-4900000"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        const DistributionTip tip = c.rolled ? RollerTip(c.dice, *c.rolled) : ReverseTip(c.dice);
        EXPECT_EQ(tip.title, QString::fromLatin1(c.title));
        EXPECT_EQ(tip.distribution.has_value(), c.chart);
        EXPECT_EQ(tip.lines, c.lines);
    }
    // Dice beyond any the reverse answers with: too wide to chart, the range beyond 32 bits, and
    // no total overflows.
    const DistributionTip wide = ReverseTip({4294967295, 1000000, -9999999999});
    EXPECT_FALSE(wide.distribution.has_value());
    EXPECT_EQ(wide.lines.size(), 3);
}

// What a screen reader hears in place of the chart.
TEST(DistributionTip, SummarySaysTheRangeTheAverageAndTheChanceOfTheRoll)
{
    LocaleScope c(QLocale::c());
    EXPECT_EQ(RollerTip({3, 6, 0}, 12).summary, QStringLiteral("3D6: 3 to 18, average 10.5; 12 or more: 37.50%"));
    EXPECT_EQ(RollerTip({1, 6, -1}, 3).summary, QStringLiteral("1D6 -1: 0 to 5, average 2.5; 3 or more: 50.00%"));
    EXPECT_EQ(ReverseTip({1, 6, 2}).summary, QStringLiteral("1D6+2: 3 to 8, average 5.5"));
    // Too many totals to chart: the range and the average all the same.
    EXPECT_EQ(ReverseTip({50000, 100, 0}).summary, QStringLiteral("50000D100: 50000 to 5000000, average 2525000"));
}

// The tooltip wraps its lines between phrases only.
TEST(KeepPhrasesTogether, BreaksOnlyAfterCommasAndSemicolons)
{
    const QChar nb(0x00A0);
    EXPECT_EQ(KeepPhrasesTogether(QStringLiteral("Mean 500499, deviation 9113.34")),
              QStringLiteral("Mean") + nb + QStringLiteral("500499, deviation") + nb + QStringLiteral("9113.34"));
    EXPECT_EQ(KeepPhrasesTogether(QStringLiteral("14 or more: 37.50%; 14 or less: 74.07%")),
              QStringLiteral("14 or more: 37.50%; 14 or less: 74.07%")
                  .replace(u' ', nb)
                  .replace(QStringLiteral(";") + nb, QStringLiteral("; ")));
    EXPECT_EQ(KeepPhrasesTogether(QStringLiteral("Steeper: 9D12-8, 11D10-10")),
              QStringLiteral("Steeper:") + nb + QStringLiteral("9D12-8, 11D10-10"));
}

// The roll the roller has just made, as its tooltip tells it: 999D999 +999 lands near its mean,
// and neither tail reads as impossible or as certain.
TEST(DistributionTip, SpeaksTrulyOfTheWidestRoll)
{
    LocaleScope c(QLocale::c());
    const DistributionTip tip = RollerTip({999, 999, 999}, 503000);
    ASSERT_EQ(tip.lines.size(), 4);
    EXPECT_EQ(tip.lines[0], QStringLiteral("Range 1998 to 999000"));
    EXPECT_EQ(tip.lines[2], QStringLiteral("Most likely: 500499, 0.00438%"));
    EXPECT_EQ(tip.lines[3], QStringLiteral("503000 or more: 39.19%; 503000 or less: 60.81%"));
    const DistributionTip edge = RollerTip({24, 6, 0}, 25);
    EXPECT_EQ(edge.lines.back(),
              QStringLiteral("25 or more: over 99.9999%; 25 or less: 1 in 1.90\u00D710\u00B9\u2077"));
}

TEST(LayOutDiceChart, DrawsOneBarPerTotalOnWholePixels)
{
    const DiceDistribution d = Of(2, 6);
    DiceChartLayout layout; // 240 wide, 72 high plot
    for (const qreal ratio : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(ratio);
        layout.devicePixelRatio = ratio;
        const DiceChart chart = LayOutDiceChart(d, layout);
        ASSERT_EQ(chart.bars.size(), 11);
        // 228 pixels for 11 totals: 20 apart, 19 wide, centred.
        for (qsizetype i = 0; i < chart.bars.size(); ++i) {
            const QRectF &bar = chart.bars[i];
            EXPECT_TRUE(OnDeviceGrid(bar, ratio)) << i;
            EXPECT_EQ(bar.bottom(), chart.plot.bottom());
            EXPECT_NEAR(bar.left(), 10 + 20 * i, 0.5) << i;
            EXPECT_NEAR(bar.width(), 19, 1) << i;
            const int ways = i < 6 ? int(i) + 1 : 11 - int(i);
            EXPECT_NEAR(bar.height(), chart.plot.height() * ways / 6, 0.5) << i;
        }
        EXPECT_EQ(chart.bars[5].top(), chart.plot.top());
        EXPECT_TRUE(OnDeviceGrid(chart.axis, ratio));
        EXPECT_TRUE(OnDeviceGrid(chart.meanMark, ratio));
        // The mean, 7, stands under the middle bar.
        EXPECT_NEAR(chart.meanMark.center().x(), chart.bars[5].center().x(), 0.5);
        ASSERT_EQ(chart.labels.size(), 4);
        EXPECT_EQ(chart.labels[0].text, QStringLiteral("16.67%"));
        EXPECT_EQ(chart.labels[1].text, QStringLiteral("2"));
        EXPECT_EQ(chart.labels[2].text, QStringLiteral("7"));
        EXPECT_EQ(chart.labels[3].text, QStringLiteral("12"));
        EXPECT_LE(chart.labels[1].box.bottom(), chart.size.height());
    }
}

TEST(LayOutDiceChart, AveragesManyTotalsIntoDevicePixelColumns)
{
    // 999D999: a million totals in 456 columns at scale 2; the bell is a needle in the middle,
    // since 3.5 deviations either side are 6.4% of the range, and the tails are empty.
    const DiceDistribution d = Of(999, 999);
    DiceChartLayout layout;
    layout.devicePixelRatio = 2;
    const DiceChart chart = LayOutDiceChart(d, layout);
    ASSERT_FALSE(chart.bars.isEmpty());
    EXPECT_LT(chart.bars.size(), 456 * 8 / 100);
    qreal tallest = 0;
    for (const QRectF &bar : chart.bars) {
        EXPECT_EQ(bar.width(), 0.5);
        EXPECT_TRUE(OnDeviceGrid(bar, 2));
        EXPECT_GT(bar.left(), chart.plot.left() + chart.plot.width() * 0.45);
        EXPECT_LT(bar.right(), chart.plot.left() + chart.plot.width() * 0.55);
        tallest = std::max(tallest, bar.height());
    }
    EXPECT_EQ(tallest, chart.plot.height());
    // Between the per-total bars and the columns: one device pixel per total.
    DiceChartLayout one;
    const DiceChart coins = LayOutDiceChart(Of(299, 2), one); // 300 totals, 228 pixels wide at scale 1
    EXPECT_LE(coins.bars.size(), 300);
    for (const QRectF &bar : coins.bars)
        EXPECT_EQ(bar.width(), 1);
}
