#include "dice/DiceChart.h"
#include "dice/DiceExpression.h"
#include "dice/DiceExpressionSummary.h"
#include "dice/DiceOdds.h"
#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

using namespace tamberlyn;

namespace {

DiceExpression Parsed(const char *text)
{
    auto parsed = DiceExpression::Parse(QString::fromUtf8(text));
    if (auto *error = std::get_if<DiceSyntaxError>(&parsed))
        ADD_FAILURE() << text << ": " << error->Text(QString::fromUtf8(text)).toStdString();
    return std::get<DiceExpression>(std::move(parsed));
}

RollSummary Summary(const char *text)
{
    const DiceExpression e = Parsed(text);
    const auto odds = DiceOdds::Of(e);
    return SummaryOf(e, std::get_if<DiceOdds>(&odds));
}

} // namespace

// The ends come from the expression, not from chances that underflow to nothing far from the
// middle; explosions have no end but the roller's cap, which is said.
TEST(RollSummary, RangesComeFromTheExpression)
{
    const struct {
        const char *text;
        double low, high;
        bool lowCap, highCap;
    } cases[] = {
        {"1000d6", 1000, 6000, false, false},
        {"500d6+500d6", 1000, 6000, false, false},
        {"1000d6-1000d6", -5000, 5000, false, false},
        {"300d20kh150", 150, 3000, false, false},
        {"1000d1000kh500", 500, 500000, false, false},
        {"{1000d6, 1d6}kh1", 1000, 6000, false, false},
        {"floor(1000d6/3)", 333, 2000, false, false},
        {"1d6*-2", -12, -2, false, false},
        {"-(2d10+1)", -21, -3, false, false},
        {"4d6r1kh3", 6, 18, false, false},
        {"10d10>=8f1", -10, 10, false, false},
        {"{3d6, 3d6}>=10", 0, 2, false, false},
        {"10d6!", 10, 6060, false, true},
        {"3d6!!", 3, 1818, false, true},
        {"5d6!p", 5, 2530, false, true},
        {"4dF!=-1", -404, 4, true, false},
        {"2d6!+1000d6", 1002, 7212, false, true},
        {"10d6!6>=6", 0, 1010, false, true},
        // Where the ends of the parts do not settle the ends, the odds do.
        {"abs(1d6-4)", 0, 3, false, false},
        {"1d6/(1d2*2-3)", -6, 6, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const RollSummary s = Summary(c.text);
        EXPECT_EQ(s.lowest.value, c.low);
        EXPECT_EQ(s.highest.value, c.high);
        EXPECT_EQ(s.lowest.explosionCap, c.lowCap);
        EXPECT_EQ(s.highest.explosionCap, c.highCap);
    }
    EXPECT_EQ(Summary("1000d6").RangeText(), QStringLiteral("1000 to 6000"));
    EXPECT_EQ(Summary("3d6!!").RangeText(),
              QStringLiteral("3 to 1818 (no upper bound but this roller's: a die explodes at most 100 times)"));
}

// Wherever the odds can be counted and no roll is left out, the ends they reach are the ends.
TEST(RollSummary, RangesAgreeWithTheCountedOdds)
{
    for (const char *text : {"3d6", "4d6kh3", "5d4dl2", "3d6r<2", "2d8ro1", "4dF", "5d10>=8f1", "3dF>=1f<=-1",
                             "{2d6+1d4}kh1", "{3d4+1d6}kh2>=3", "{1d6, 1d8, 1d10}kl2", "(1d6+2)*(1d4-3)",
                             "1d20/(1d4+1)", "round(3d6/4)", "2d6*1.5-1d4", "{1d6, 2d4}>=4f1", "-{1d6, 1d8}kh1"}) {
        SCOPED_TRACE(text);
        const DiceOdds odds = std::get<DiceOdds>(DiceOdds::Of(Parsed(text)));
        ASSERT_EQ(odds.Beyond(), 0);
        const RollSummary s = SummaryOf(Parsed(text)); // without the odds
        EXPECT_EQ(s.lowest.value, odds.Lowest());
        EXPECT_EQ(s.highest.value, odds.Highest());
    }
}

namespace {

// Every roll of a few small dice counted by brute force, apart from the code under test: each
// term's dice walked face by face (rerolls by the faces off the point, each equally likely), the
// kept ones chosen by sorting, the parts combined over every pair. Totals and their counts.
struct Counted {
    std::map<double, qint64> ways;
    qint64 outcomes = 1;
};

Counted Combine(const Counted &a, const Counted &b, const std::function<double(double, double)> &op)
{
    Counted r;
    r.outcomes = a.outcomes * b.outcomes;
    for (const auto &[x, wx] : a.ways)
        for (const auto &[y, wy] : b.ways)
            r.ways[op(x, y)] += wx * wy;
    return r;
}

Counted BruteForce(const DiceNode &n)
{
    switch (n.kind) {
    case DiceNode::Kind::Number: return {{{double(n.number), 1}}, 1};
    case DiceNode::Kind::Decimal: return {{{n.decimal, 1}}, 1};
    case DiceNode::Kind::Negate:
        return Combine(BruteForce(n.sub[0]), {{{0, 1}}, 1}, [](double x, double) { return -x; });
    case DiceNode::Kind::Add: return Combine(BruteForce(n.sub[0]), BruteForce(n.sub[1]), std::plus<double>());
    case DiceNode::Kind::Subtract: return Combine(BruteForce(n.sub[0]), BruteForce(n.sub[1]), std::minus<double>());
    case DiceNode::Kind::Multiply:
        return Combine(BruteForce(n.sub[0]), BruteForce(n.sub[1]), std::multiplies<double>());
    case DiceNode::Kind::Divide: return Combine(BruteForce(n.sub[0]), BruteForce(n.sub[1]), std::divides<double>());
    case DiceNode::Kind::Floor:
        return Combine(BruteForce(n.sub[0]), {{{0, 1}}, 1}, [](double x, double) { return std::floor(x); });
    case DiceNode::Kind::Dice: break;
    default: ADD_FAILURE() << "no brute force for this part"; return {};
    }
    const DiceTerm &d = n.dice;
    std::vector<qint64> faces;
    for (qint64 f = d.Low(); f <= d.High(); ++f)
        if (!d.reroll || !d.reroll->Matches(double(f)))
            faces.push_back(f);
    Counted c;
    std::vector<size_t> at(size_t(d.count), 0);
    for (;;) {
        std::vector<qint64> rolled;
        for (size_t i : at)
            rolled.push_back(faces[i]);
        std::sort(rolled.begin(), rolled.end());
        qint64 from = 0, to = d.count;
        switch (d.selection.keep) {
        case KeepRule::All: break;
        case KeepRule::KeepHighest: from = d.count - d.selection.keepCount; break;
        case KeepRule::KeepLowest: to = d.selection.keepCount; break;
        case KeepRule::DropHighest: to = d.count - d.selection.keepCount; break;
        case KeepRule::DropLowest: from = d.selection.keepCount; break;
        }
        double total = 0;
        for (qint64 i = from; i < to; ++i) {
            const double v = double(rolled[size_t(i)]);
            const Selection &s = d.selection;
            total += !s.success ? v : s.success->Matches(v) ? 1 : s.failure && s.failure->Matches(v) ? -1 : 0;
        }
        ++c.ways[total];
        size_t i = 0;
        while (i < at.size() && ++at[i] == faces.size())
            at[i++] = 0;
        if (i == at.size())
            break;
    }
    c.outcomes = 0;
    for (const auto &[t, w] : c.ways)
        c.outcomes += w;
    return c;
}

} // namespace

// Averages are exact fractions where the rolls can be counted, whatever the size: the same as
// every roll counted one by one at small sizes.
TEST(RollSummary, AveragesAreTheExactFractionsOfEveryRoll)
{
    for (const char *text :
         {"1d6-1d6", "3d6", "4d6kh3", "2d20kh1", "2d20kl1", "5d4dl2", "3d6r1", "3d6r<2", "5d4>=3f1", "4dF", "1d%",
          "2d6*1d4", "(1d6+1)*(1d4-2)", "1d6+2.5", "floor(2d6/3)", "4d3kh2*2-1d6", "-3d4dh1"}) {
        SCOPED_TRACE(text);
        const DiceExpression e = Parsed(text);
        const Counted brute = BruteForce(e.Root());
        // Totals are whole or halves here, so twice the sum is whole.
        qint64 twice = 0;
        for (const auto &[t, w] : brute.ways)
            twice += qint64(std::llround(2 * t)) * w;
        const qint64 den = 2 * brute.outcomes;
        const qint64 g = std::gcd(twice, den);
        const std::pair<qint64, qint64> expected{twice / g, den / g};
        for (const bool withOdds : {false, true}) {
            const auto odds = DiceOdds::Of(e);
            const RollSummary s = SummaryOf(e, withOdds ? std::get_if<DiceOdds>(&odds) : nullptr);
            ASSERT_TRUE(s.average);
            ASSERT_TRUE(s.average->fraction);
            EXPECT_EQ(*s.average->fraction, expected);
            EXPECT_EQ(s.average->samples, 0);
        }
    }
    // Sums of many dice are exact from the parts, where the counts would never fit.
    const RollSummary many = Summary("1000d6-1000d6+999d999");
    EXPECT_EQ(many.average->fraction, (std::pair<qint64, qint64>{499500, 1}));
    EXPECT_EQ(many.AverageText(), QStringLiteral("499500"));
}

// An exploding die rolls again on its point, at most 100 times: its average is the sum over the
// rolls it may make; nothing shown reads "-0".
TEST(RollSummary, AveragesOfExplodingDiceAndOfNothingAtAll)
{
    const struct {
        const char *text;
        double average;
        const char *shown;
    } cases[] = {
        {"1d6!", 4.2, "4.20"},
        {"10d6!", 42, "42"},
        {"1d6!4", 4.2, "4.20"},
        {"2d6!!", 8.4, "8.40"},
        {"1d6!p", 3.5 + 2.5 / 5, "4"},
        {"4dF!", 0, "0"},
        {"1d6-1d6", 0, "0"},
        {"4dF", 0, "0"},
        {"10d10!10>=8", 10 * 0.3 / 0.9, "3.33"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const RollSummary s = Summary(c.text);
        ASSERT_TRUE(s.average);
        EXPECT_NEAR(s.average->value, c.average, 1e-12);
        EXPECT_EQ(s.AverageText(), QString::fromUtf8(c.shown));
    }
    EXPECT_EQ(MeanText(-1e-17), QStringLiteral("0"));
    EXPECT_EQ(MeanText(-0.004), QStringLiteral("0"));
}

// Where the odds are too large and no part-by-part rule applies, the average is sampled and says
// so, with its standard error; where rolls may divide by zero there is none.
TEST(RollSummary, AveragesSampledOrNoneSayWhatTheyAre)
{
    const RollSummary sampled = Summary("round(1000d1000kh500/3)");
    ASSERT_TRUE(sampled.average);
    EXPECT_EQ(sampled.average->samples, kAverageSamples);
    EXPECT_GT(sampled.average->standardError, 0);
    EXPECT_LT(sampled.average->standardError, 20);
    // The highest half of a thousand d1000 averages about 750 each.
    EXPECT_NEAR(sampled.average->value, 500 * 750.5 / 3, 20 * sampled.average->standardError + 50);
    EXPECT_TRUE(sampled.AverageText().startsWith(QStringLiteral("about "))) << sampled.AverageText().toStdString();
    EXPECT_TRUE(sampled.AverageText().endsWith(QStringLiteral("from 20000 rolls)")));

    const RollSummary byZero = Summary("1d6/(1d2-1)");
    EXPECT_FALSE(byZero.average);
    EXPECT_EQ(byZero.AverageText(), QStringLiteral("none: some rolls divide by zero"));
}
