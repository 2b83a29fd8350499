#include "core/RandomSequence.h"
#include "dice/DiceChart.h"
#include "dice/DiceExpression.h"
#include "dice/DiceExpressionRoll.h"
#include "dice/DiceExpressionSummary.h"
#include "dice/DiceOdds.h"
#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

using namespace tamberlyn;

namespace {

DiceExpression Parsed(const char *text)
{
    auto parsed = DiceExpression::Parse(QString::fromUtf8(text));
    if (auto *error = std::get_if<DiceSyntaxError>(&parsed))
        ADD_FAILURE() << text << ": " << error->Text(QString::fromUtf8(text)).toStdString();
    return std::get<DiceExpression>(std::move(parsed));
}

DiceOdds OddsOf(const char *text)
{
    auto odds = DiceOdds::Of(Parsed(text));
    if (auto *reason = std::get_if<QString>(&odds))
        ADD_FAILURE() << text << ": " << reason->toStdString();
    return std::get<DiceOdds>(std::move(odds));
}

} // namespace

TEST(DiceExpression, WritesWhatItReadsInOneForm)
{
    const struct {
        const char *text;
        const char *written;
    } cases[] = {
        {"3D6+2", "3d6+2"},
        {"d20", "1d20"},
        {"2d6 + 1d8 + 3", "2d6+1d8+3"},
        {"4d6k3", "4d6kh3"},
        {"4d6d1", "4d6dl1"},
        {"2d20kl", "2d20kl1"},
        {"8d6DH2", "8d6dh2"},
        {"3d6!", "3d6!"},
        {"3d6!6", "3d6!"},
        {"3d6!>5", "3d6!>=5"},
        {"3d6!!+1d8", "3d6!!+1d8"},
        {"5d6!p", "5d6!p"},
        {"4d6r<2", "4d6r<=2"},
        {"4d6r", "4d6r1"},
        {"2d10ro1", "2d10ro1"},
        {"5d10>=8", "5d10>=8"},
        {"5d10>8f1", "5d10>=8f=1"},
        {"10d10>7f<2", "10d10>=7f<=2"},
        {"4dF", "4dF"},
        {"d%", "1d%"},
        {"(1d6+2)*3", "(1d6+2)*3"},
        {"1d6+2*3", "1d6+2*3"},
        {"10-(2+3)", "10-(2+3)"},
        {"10-2+3", "10-2+3"},
        {"8/(2/2)", "8/(2/2)"},
        {"1d6*(2*3)", "1d6*(2*3)"},
        {"1+2+3", "1+2+3"},
        {"1+(2+3)", "1+(2+3)"},
        {"-1d4", "-1d4"},
        {"-(1d4+1)", "-(1d4+1)"},
        {"2*-3", "2*-3"},
        {"{1d20+5, 1d20+5}kh1", "{1d20+5, 1d20+5}kh1"},
        {"{3d6,3d6,3d6}>10", "{3d6, 3d6, 3d6}>=10"},
        {"4dF!=-1", "4dF!=-1"},
        // An explosion on the highest face before a success point says its face, or the success
        // point would read back as the explosion's.
        {"6d6<=4!", "6d6!6<=4"},
        {"6d6!>=5", "6d6!>=5"},
        {"FLOOR( 1d6 / 2 )", "floor(1d6/2)"},
        {"ceil(3d6*1.5)+Round(1d4/3)-abs(1d6-4)", "ceil(3d6*1.5)+round(1d4/3)-abs(1d6-4)"},
        {"-floor(1d6/4)*2", "-floor(1d6/4)*2"},
        {"{floor(1d6/2), 1d4}kh1", "{floor(1d6/2), 1d4}kh1"},
        {"1d6*1.50", "1d6*1.5"},
        {"{4d6+3d8}k4", "{4d6+3d8}kh4"},
        {"2.0+0.1+0.25", "2+0.1+0.25"},
        {"0.000001", "0.000001"},
        // Labels stay with their part, in parentheses where the part needs them.
        {"1d20+5 [Longsword]", "1d20+5[Longsword]"},
        {"2d6 [fire] + 1d6 [ cold ]", "2d6[fire]+1d6[cold]"},
        // What a slip is not: a minus after an operator negates, a point on a die's faces counts,
        // a penetrating die's extra dice count 1 less (0 on a 1).
        {"1d6+-2", "1d6+-2"},
        {"1d6--2", "1d6--2"},
        {"+1d6", "1d6"},
        {"5d6!p6=0", "5d6!p6=0"},
        {"4d6kh3[Strength]", "4d6kh3[Strength]"},
        {"(1d6+2)[fire]*2", "(1d6+2)[fire]*2"},
        {"2*(1d6[a]+3)[b]", "2*(1d6[a]+3)[b]"},
        {"(-3)[x]", "(-3)[x]"},
        {"-1d4[x]", "-1d4[x]"},
        {"{1d20[a], 1d20[b]}kh1[best]", "{1d20[a], 1d20[b]}kh1[best]"},
        {"floor(1d6/2)[half]", "floor(1d6/2)[half]"},
        {"1d6[Fire & Ice: 2 + 3]", "1d6[Fire & Ice: 2 + 3]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const DiceExpression e = Parsed(c.text);
        EXPECT_EQ(e.Text(), QString::fromUtf8(c.written));
        EXPECT_EQ(Parsed(c.written), e);
    }
}

TEST(DiceExpression, NamesTheFaultAndWhereItIs)
{
    const struct {
        const char *text;
        const char *error;
    } cases[] = {
        {"4d6kx3", "4d6kx3: unknown modifier 'x' at character 5"},
        {"", ": nothing to roll at character 1"},
        {"3d", "3d: the number of sides should follow 'd' at character 3"},
        {"3d6+", "3d6+: the roll ends where a number or dice should follow at character 5"},
        {"(1d6", "(1d6: '(' opened here is not closed at character 1"},
        {"1d6)", "1d6): ')' without '(' at character 4"},
        {"{1d6", "{1d6: '{' opened here is not closed at character 1"},
        {"0d6", "0d6: at least one die at character 1"},
        {"1001d6", "1001d6: at most 1000 dice in one term at character 1"},
        {"1d0", "1d0: a die has at least one side at character 3"},
        {"1d1000001", "1d1000001: a die has at most 1000000 sides at character 3"},
        {"99999999999", "99999999999: number larger than 1000000000 at character 1"},
        {"4d6kh5", "4d6kh5: keeps 5 of 4 at character 4"},
        {"4d6kh1kl1", "4d6kh1kl1: a second keep or drop at character 7"},
        {"1d6!>1", "1d6!>1: '!' on every face would never stop at character 4"},
        {"1d6r<6", "1d6r<6: rerolling every face would never stop at character 4"},
        {"1d1!", "1d1!: '!' on every face would never stop at character 4"},
        {"5d10f1", "5d10f1: failures are counted only after a success point such as >=8 at character 5"},
        {"5d10>", "5d10>: a number should follow '>' at character 6"},
        {"5d10>8f", "5d10>8f: a compare point such as =1, <=2 or >=8 should follow at character 8"},
        {"3d6 x", "3d6 x: unexpected 'x' at character 5"},
        {"sqrt(4)", "sqrt(4): unknown function 'sqrt': floor, ceil, round or abs at character 1"},
        {"floor 1d6", "floor 1d6: '(' should follow 'floor' at character 7"},
        {"1+floor(1d6", "1+floor(1d6: '(' opened here is not closed at character 8"},
        // A group of one member of dice keeps or drops its dice; any other keeps or drops its total.
        {"{4d6+3d8}kh8", "{4d6+3d8}kh8: keeps 8 of 7 at character 10"},
        {"{1d20+5}kh2", "{1d20+5}kh2: keeps 2 of 1 at character 9"},
        {"1.", "1.: a digit should follow '.' at character 3"},
        {"1.5d6", "1.5d6: dice are counted in whole numbers at character 1"},
        {"1000000000.99999999", "1000000000.99999999: number larger than 1000000000 at character 1"},
        {"2 3", "2 3: unexpected '3' at character 3"},
        {"1d6 \xd9\xa3", "1d6 \xd9\xa3: unexpected '\xd9\xa3' at character 5"},
        // Slips that read as rolls: a modifier that changes nothing or leaves nothing, a doubled
        // sign, a division by zero.
        {"d6d", "d6d: drops all of 1, so it always comes to 0 at character 3"},
        {"4d6kh0", "4d6kh0: keeps none of 4, so it always comes to 0 at character 4"},
        {"4d6dh4", "4d6dh4: drops all of 4, so it always comes to 0 at character 4"},
        {"4d6k4", "4d6k4: keeps all of 4, so it changes nothing at character 4"},
        {"4d6d0", "4d6d0: drops none of 4, so it changes nothing at character 4"},
        {"{1d20+5}kh1", "{1d20+5}kh1: keeps all of 1, so it changes nothing at character 9"},
        {"5d6>=7", "5d6>=7: no face of a d6 is on the success point, so it never counts at character 4"},
        {"5d10>=8f11", "5d10>=8f11: no face of a d10 is on the failure point, so it never counts at character 8"},
        {"4dF<-2", "4dF<-2: no face of a dF is on the success point, so it never counts at character 4"},
        {"1d6r7", "1d6r7: no face of a d6 is on the point it rerolls at character 4"},
        {"1d%!>101", "1d%!>101: no face of a d% is on the point it explodes on at character 4"},
        {"3d6!!7", "3d6!!7: no face of a d6 is on the point it explodes on at character 4"},
        {"1d6++2", "1d6++2: '+' after '+' at character 5"},
        {"1d6* +2", "1d6* +2: '+' after '*' at character 6"},
        {"1d6/0", "1d6/0: division by zero at character 5"},
        {"1d6 / 0.0", "1d6 / 0.0: division by zero at character 7"},
        {"1d6[fire", "1d6[fire: '[' opened here is not closed at character 4"},
        {"1d6[fire][hot]", "1d6[fire][hot]: a second label at character 10"},
        {"(1d6[fire])[hot]", "(1d6[fire])[hot]: a second label at character 12"},
        {"1d6[ ]", "1d6[ ]: an empty label at character 4"},
        {"1d6[a[b]", "1d6[a[b]: a label holds no '[' at character 6"},
        {"1d6[a\nb]", "1d6[a\nb]: a label is one line of text at character 6"},
        {"[fire]1d6", "[fire]1d6: unexpected '[' at character 1"},
        {"2d6[fire]kh1", "2d6[fire]kh1: unexpected 'k' at character 10"},
        {"((((((((((((((((((((((1))))))))))))))))))))))",
         "((((((((((((((((((((((1)))))))))))))))))))))): nested more than 20 deep at character 21"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        const auto parsed = DiceExpression::Parse(text);
        ASSERT_TRUE(std::holds_alternative<DiceSyntaxError>(parsed));
        EXPECT_EQ(std::get<DiceSyntaxError>(parsed).Text(text), QString::fromUtf8(c.error));
    }
}

TEST(DiceExpression, RefusesTooManyDiceAndTooLongATextQuickly)
{
    QString many = QStringLiteral("1000d6");
    for (int i = 0; i < 10; ++i)
        many += QStringLiteral("+1000d6");
    const auto tooMany = DiceExpression::Parse(many);
    ASSERT_TRUE(std::holds_alternative<DiceSyntaxError>(tooMany));
    EXPECT_EQ(std::get<DiceSyntaxError>(tooMany).reason, QStringLiteral("at most 10000 dice in one roll"));

    const auto tooLong = DiceExpression::Parse(QString(5000, u'('));
    ASSERT_TRUE(std::holds_alternative<DiceSyntaxError>(tooLong));
    EXPECT_EQ(std::get<DiceSyntaxError>(tooLong).reason, QStringLiteral("longer than 1000 characters"));
    // Signs nest as parentheses do.
    EXPECT_TRUE(std::holds_alternative<DiceSyntaxError>(DiceExpression::Parse(QString(900, u'-') + u'1')));
}

TEST(DiceExpressionRoll, RecordsEachDieAndWhatBecameOfIt)
{
    RandomSequence random;
    random.Seed(7);
    for (int i = 0; i < 200; ++i) {
        const ExpressionRoll roll = RollExpression(Parsed("4d6kh3+2d6!+3d6r1+5d10>=8f1+2"), random);
        ASSERT_EQ(roll.terms.size(), 4u);
        double sum = 2;
        for (const RolledTerm &t : roll.terms)
            sum += t.total;
        EXPECT_EQ(roll.total, sum);

        const RolledTerm &keep = roll.terms[0];
        EXPECT_EQ(keep.notation, QStringLiteral("4d6kh3"));
        ASSERT_EQ(keep.dice.size(), 4u);
        EXPECT_EQ(std::count_if(keep.dice.begin(), keep.dice.end(), [](const RolledDie &d) { return d.dropped; }), 1);
        const auto dropped =
            std::find_if(keep.dice.begin(), keep.dice.end(), [](const RolledDie &d) { return d.dropped; });
        for (const RolledDie &d : keep.dice)
            EXPECT_GE(d.value, dropped->value);

        for (const RolledDie &d : roll.terms[1].dice) {
            // Every face but the last of an exploding die is a 6 that brought the next.
            for (size_t f = 0; f + 1 < d.faces.size(); ++f)
                EXPECT_TRUE(d.faces[f].exploded && d.faces[f].face == 6);
            EXPECT_FALSE(d.faces.back().exploded);
            EXPECT_NE(d.faces.back().face, 6);
        }
        for (const RolledDie &d : roll.terms[2].dice) {
            EXPECT_NE(d.value, 1);
            for (size_t f = 0; f + 1 < d.faces.size(); ++f)
                EXPECT_TRUE(d.faces[f].rerolled && d.faces[f].face == 1);
        }
        for (const RolledDie &d : roll.terms[3].dice)
            EXPECT_EQ(d.score, d.value >= 8 ? 1 : d.value == 1 ? -1 : 0);
    }
}

// A label shows on its term's line, a labelled number gets a line of its own, and neither the
// roll nor its odds change.
TEST(DiceExpressionRoll, LabelsAreShownAndCountForNothing)
{
    RandomSequence labelled;
    RandomSequence bare;
    labelled.Seed(11);
    bare.Seed(11);
    const DiceExpression e = Parsed("{2d6[fire]+1d6[cold]}kh2[best]+5[Strength]");
    const ExpressionRoll roll = RollExpression(e, labelled);
    const ExpressionRoll plain = RollExpression(Parsed("{2d6+1d6}kh2+5"), bare);
    EXPECT_EQ(roll.total, plain.total);
    ASSERT_EQ(roll.terms.size(), 4u);
    EXPECT_EQ(roll.terms[0].notation, QStringLiteral("2d6[fire]"));
    EXPECT_EQ(roll.terms[0].label, QStringLiteral("fire"));
    EXPECT_EQ(roll.terms[1].label, QStringLiteral("cold"));
    EXPECT_EQ(roll.terms[2].label, QStringLiteral("best"));
    EXPECT_EQ(roll.terms[3].Text(), QStringLiteral("5[Strength]: 5"));
    EXPECT_FALSE(e.Plain());
    EXPECT_FALSE(Parsed("1d20[attack]").Plain());

    const DiceOdds withLabels = OddsOf("{2d6[fire]+1d6[cold]}kh2[best]+5[Strength]");
    const DiceOdds without = OddsOf("{2d6+1d6}kh2+5");
    ASSERT_EQ(withLabels.Points().size(), without.Points().size());
    for (size_t i = 0; i < without.Points().size(); ++i) {
        EXPECT_EQ(withLabels.Points()[i].total, without.Points()[i].total);
        EXPECT_EQ(withLabels.Points()[i].ways, without.Points()[i].ways);
    }
}

TEST(DiceExpressionRoll, WritesEachDieWithItsMarks)
{
    RolledTerm t;
    t.notation = QStringLiteral("3d6!kh2");
    t.dice = {{{{6, false, true}, {2, false, false}}, 8, false, 0},
              {{{1, true, false}, {4, false, false}}, 4, false, 0},
              {{{3, false, false}}, 3, true, 0}};
    EXPECT_EQ(t.Text(), QStringLiteral("3d6!kh2: 8 (6 exploded, 2), 4 (1 rerolled, 4), 3 dropped"));
    EXPECT_EQ(TotalText(3.5), QStringLiteral("3.50"));
    EXPECT_EQ(TotalText(-4), QStringLiteral("-4"));
}

TEST(DiceExpressionRoll, DivisionByZeroIsSaidNotReturned)
{
    RandomSequence random;
    const ExpressionRoll roll = RollExpression(Parsed("1d6/(1d1-1)"), random);
    EXPECT_EQ(roll.error, QStringLiteral("division by zero at character 4"));
    EXPECT_EQ(std::get<QString>(DiceOdds::Of(Parsed("1d6/(1d2-1)"))),
              QStringLiteral("some rolls divide by zero at character 4"));
}

namespace {

// An independent count of every roll of one dice term: each die's outcomes listed by brute
// force (faces, a reroll once as both rolls, explosions to a few levels), every combination of
// the dice walked, the kept ones chosen by sorting. Chances only, no shared code.
std::map<double, double> BruteForce(const DiceTerm &d)
{
    struct Outcome {
        double value, counts, chance;
    };
    const auto counts = [&](double v) {
        const Selection &s = d.selection;
        if (!s.success)
            return v;
        return s.success->Matches(v) ? 1.0 : s.failure && s.failure->Matches(v) ? -1.0 : 0.0;
    };
    const double sides = double(d.High() - d.Low() + 1);
    std::vector<std::pair<qint64, double>> faces;
    for (qint64 f = d.Low(); f <= d.High(); ++f) {
        if (!d.reroll) {
            faces.push_back({f, 1 / sides});
        } else if (d.rerollOnce) {
            if (!d.reroll->Matches(f))
                faces.push_back({f, 1 / sides});
            for (qint64 g = d.Low(); g <= d.High(); ++g)
                if (d.reroll->Matches(f))
                    faces.push_back({g, 1 / sides / sides});
        } else {
            // Rolling until off the point: sum the geometric series of rerolls.
            qint64 on = 0;
            for (qint64 g = d.Low(); g <= d.High(); ++g)
                on += d.reroll->Matches(g);
            if (!d.reroll->Matches(f))
                faces.push_back({f, 1 / (sides - double(on))});
        }
    }
    // Chains of explosions, level by level, to 60 levels: what is left is below 2^-60.
    std::map<std::pair<double, double>, double> chains;
    std::map<std::pair<double, double>, double> going{{{0, 0}, 1}};
    for (int extra = 0; extra < 60 && !going.empty(); ++extra) {
        std::map<std::pair<double, double>, double> next;
        for (const auto &[key, p] : going)
            for (const auto &[raw, q] : faces) {
                const qint64 face = d.explosion == Explosion::Penetrate && extra > 0 ? raw - 1 : raw;
                const double sum = key.first + double(face);
                const double c = key.second + (d.explosion == Explosion::Compound ? 0 : counts(double(face)));
                if (d.explosion != Explosion::None && d.explodeOn.Matches(raw))
                    next[{sum, c}] += p * q;
                else
                    chains[{sum, d.explosion == Explosion::Compound ? counts(sum) : c}] += p * q;
            }
        going = std::move(next);
    }
    std::vector<Outcome> die;
    for (const auto &[key, p] : chains)
        die.push_back({key.first, key.second, p});
    std::map<double, double> result;
    std::vector<Outcome> chosen;
    std::function<void(qint64, double)> walk = [&](qint64 i, double p) {
        if (i == d.count) {
            std::vector<Outcome> sorted = chosen;
            std::sort(sorted.begin(), sorted.end(), [](const Outcome &a, const Outcome &b) {
                return a.value != b.value ? a.value > b.value : a.counts > b.counts;
            });
            const qint64 n = d.count, k = d.selection.keepCount;
            qint64 from = 0, to = n; // kept: sorted[from, to), highest first
            switch (d.selection.keep) {
            case KeepRule::All: break;
            case KeepRule::KeepHighest: to = k; break;
            case KeepRule::KeepLowest: from = n - k; break;
            case KeepRule::DropHighest: from = k; break;
            case KeepRule::DropLowest: to = n - k; break;
            }
            double total = 0;
            for (qint64 j = from; j < to; ++j)
                total += sorted[j].counts;
            result[total] += p;
            return;
        }
        for (const Outcome &o : die) {
            if (p * o.chance < 1e-30)
                continue;
            chosen.push_back(o);
            walk(i + 1, p * o.chance);
            chosen.pop_back();
        }
    };
    walk(0, 1);
    return result;
}

} // namespace

TEST(DiceOdds, AgreeWithEveryRollCountedByBruteForce)
{
    const char *cases[] = {
        "3d6",    "4d6kh3",      "4d6kl3", "5d4dl2", "5d4dh2",   "2d20kh1",     "2d20kl1",   "3d6r1",
        "3d6r<2", "3d6ro<2",     "2d8ro1", "4dF",    "5d10>=8",  "5d10>8f1",    "4d6>=5kh2", "3d6!",
        "2d6!!",  "2d6!p",       "2d4!>3", "2d4!<2", "4d6kh3r1", "2d6!>=5>=5",  "3d4!!4>=6", "2d10!kh1",
        "1d%",    "3dF>=1f<=-1", "6d3dl2", "6d4dl1", "5d6r1dh1", "5d4kl4>=3f1",
    };
    for (const char *text : cases) {
        SCOPED_TRACE(text);
        const DiceExpression e = Parsed(text);
        const DiceOdds odds = OddsOf(text);
        const std::map<double, double> brute = BruteForce(e.Root().dice);
        double shown = 0;
        for (const OddsPoint &p : odds.Points()) {
            SCOPED_TRACE(p.total);
            const auto it = brute.find(p.total);
            // The brute force leaves out what is less likely than 1e-13.
            EXPECT_NEAR(p.chance, it == brute.end() ? 0 : it->second, 1e-11);
            shown += p.chance;
        }
        for (const auto &[total, chance] : brute) {
            if (chance > 1e-15) {
                EXPECT_GT(odds.Probability(total), 0) << total;
            }
        }
        EXPECT_NEAR(shown + odds.Beyond(), 1, 1e-11);
    }
}

TEST(DiceOdds, FunctionsAndDecimalsAgreeWithEveryRollOfTwoDice)
{
    // Each case rolls one d6 (x) and one d4 (y); the brute force takes every pair.
    const struct {
        const char *text;
        std::function<double(double, double)> total;
    } cases[] = {
        {"floor(1d6/4)+1d4", [](double x, double y) { return std::floor(x / 4) + y; }},
        {"ceil(1d6*1d4/5)", [](double x, double y) { return std::ceil(x * y / 5); }},
        // Halves go up, negative ones too: -0.5 to 0, -1.5 to -1.
        {"round((1d6-1d4*2)/2)", [](double x, double y) { return std::floor((x - y * 2) / 2 + 0.5); }},
        {"abs(1d6-1d4-1.5)", [](double x, double y) { return std::abs(x - y - 1.5); }},
        {"1d6*1.5+1d4/4", [](double x, double y) { return x * 1.5 + y / 4; }},
        {"{1d6*0.5, 1d4}kh1", [](double x, double y) { return std::max(x * 0.5, y); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        std::map<double, double> brute;
        for (int x = 1; x <= 6; ++x)
            for (int y = 1; y <= 4; ++y)
                brute[c.total(x, y)] += 1.0 / 24;
        const DiceOdds odds = OddsOf(c.text);
        EXPECT_TRUE(odds.IsExact());
        EXPECT_EQ(odds.Outcomes(), 24u);
        ASSERT_EQ(odds.Points().size(), brute.size());
        for (const OddsPoint &p : odds.Points())
            EXPECT_NEAR(p.chance, brute[p.total], 1e-12) << p.total;
    }
}

TEST(DiceOdds, AGroupOfOneMemberKeepsItsDiceAsEveryRollCountedSays)
{
    // The brute force rolls every die of the member, sorts the faces highest first and keeps.
    const struct {
        const char *text;
        std::vector<int> sides;
        std::function<double(const std::vector<int> &)> total;
    } cases[] = {
        {"{2d6+1d4}kh1", {6, 6, 4}, [](const std::vector<int> &v) { return v[0]; }},
        {"{2d6+1d4}dh1", {6, 6, 4}, [](const std::vector<int> &v) { return v[1] + v[2]; }},
        {"{1d6+2d4}kl2", {6, 4, 4}, [](const std::vector<int> &v) { return v[1] + v[2]; }},
        {"{2d4+2d3}dl1", {4, 4, 3, 3}, [](const std::vector<int> &v) { return v[0] + v[1] + v[2]; }},
        {"{3d4+1d6}kh2>=3", {4, 4, 4, 6}, [](const std::vector<int> &v) { return (v[0] >= 3) + (v[1] >= 3); }},
        {"{1d8+1d4}kh1", {8, 4}, [](const std::vector<int> &v) { return v[0]; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        std::map<double, double> brute;
        std::vector<int> faces(c.sides.size(), 1);
        double each = 1;
        for (int s : c.sides)
            each /= s;
        for (;;) {
            std::vector<int> sorted = faces;
            std::sort(sorted.rbegin(), sorted.rend());
            brute[c.total(sorted)] += each;
            size_t i = 0;
            while (i < faces.size() && faces[i] == c.sides[i])
                faces[i++] = 1;
            if (i == faces.size())
                break;
            ++faces[i];
        }
        const DiceOdds odds = OddsOf(c.text);
        EXPECT_TRUE(odds.IsExact());
        ASSERT_EQ(odds.Points().size(), brute.size());
        for (const OddsPoint &p : odds.Points())
            EXPECT_NEAR(p.chance, brute[p.total], 1e-12) << p.total;
    }

    RandomSequence random;
    random.Seed(11);
    for (int i = 0; i < 100; ++i) {
        const ExpressionRoll roll = RollExpression(Parsed("{4d6+3d8}kh1"), random);
        ASSERT_EQ(roll.terms.size(), 3u);
        double highest = 0;
        int kept = 0;
        for (int t = 0; t < 2; ++t)
            for (const RolledDie &d : roll.terms[t].dice) {
                highest = std::max(highest, d.value);
                kept += d.dropped ? 0 : 1;
            }
        EXPECT_EQ(kept, 1);
        EXPECT_EQ(roll.total, highest);
        EXPECT_EQ(roll.terms[0].total + roll.terms[1].total, highest);
    }
}

TEST(DiceOdds, AnswerThePeersCasesExactly)
{
    const DiceOdds keep = OddsOf("4d6kh3");
    ASSERT_TRUE(keep.IsExact());
    EXPECT_EQ(keep.Outcomes(), 1296u);
    EXPECT_DOUBLE_EQ(keep.Mean(), 15869.0 / 1296);
    EXPECT_EQ(keep.Lowest(), 3);
    EXPECT_EQ(keep.ChanceText(keep.Points().front()), QStringLiteral("1/1296"));
    EXPECT_EQ(keep.ChanceText(keep.Points().back()), QStringLiteral("7/432")); // 21 of 1296

    const DiceOdds successes = OddsOf("5d10>=8");
    EXPECT_TRUE(successes.IsExact());
    EXPECT_DOUBLE_EQ(successes.Mean(), 1.5);
    EXPECT_EQ(successes.ChanceText(successes.Points().back()), QStringLiteral("243/100000"));

    // Each die exploding on 6 averages 3.5 * 6/5; what is not followed is said, and is tiny.
    const DiceOdds explode = OddsOf("3d6!");
    EXPECT_NEAR(explode.Mean(), 12.6, 1e-12);
    EXPECT_GT(explode.Beyond(), 0);
    EXPECT_LT(explode.Beyond(), 1e-16);
    EXPECT_EQ(explode.Lowest(), 3);

    // Compare points read as roll20 reads them: "<2" takes the 2 in, so 1 and 2 are rolled again.
    EXPECT_EQ(OddsOf("4d6r<2").Lowest(), 12);
    EXPECT_EQ(OddsOf("4d6r1").Lowest(), 8);
    EXPECT_DOUBLE_EQ(OddsOf("4d6r1").Mean(), 16);
}

TEST(DiceOdds, StayExactWhileTheCountsFitAndSayWhenTheyDoNot)
{
    const DiceOdds fits = OddsOf("24d6"); // 6^24 < 2^64
    EXPECT_TRUE(fits.IsExact());
    EXPECT_EQ(fits.Outcomes(), 4738381338321616896u);
    const DiceOdds beyond = OddsOf("25d6");
    EXPECT_FALSE(beyond.IsExact());
    EXPECT_NEAR(beyond.Mean(), 87.5, 1e-9);
    EXPECT_NEAR(beyond.Deviation(), std::sqrt(25 * 35.0 / 12), 1e-9);
    EXPECT_NEAR(beyond.Probability(25), std::pow(6.0, -25), 1e-30);

    EXPECT_EQ(std::get<QString>(DiceOdds::Of(Parsed("1000d1000kh500"))),
              QStringLiteral("too large to work out exactly"));
    EXPECT_EQ(std::get<QString>(DiceOdds::Of(Parsed("100d100*100d100*100d100"))),
              QStringLiteral("too large to work out exactly"));
}

TEST(DiceOdds, AgreeWithManyRollsAtAFixedSeed)
{
    // Larger cases than brute force reaches, against the roller itself: the mean within five
    // standard errors and no total's chance of "this or less" off by more than 2 / sqrt(rolls).
    const char *cases[] = {
        "20d6dl5",
        "10d10>=8",
        "6d6!",
        "3d6!!+1d8",
        "8d6kh3",
        "{1d20+5, 1d20+5}kh1",
        "2d6*3/2",
        "{3d6,3d6,3d6}>=12",
        "(1d6+1)*(1d4-2)",
        "4dF+2",
        "6d6!p>=5",
        "-2d8+1d%",
        "{4d6kh3, 4d6kh3, 4d6kh3}dl1",
        "floor(3d6*1.5)+ceil(1d4/3)",
        "round(2d6/4)-abs(1d6-3.5)",
        "{3d6!+2d8r1}kh2",
        "{5d6+5d10}dl3>=6",
    };
    constexpr int kRolls = 40000;
    RandomSequence random;
    random.Seed(2024);
    for (const char *text : cases) {
        SCOPED_TRACE(text);
        const DiceExpression e = Parsed(text);
        const DiceOdds odds = OddsOf(text);
        std::map<double, int> seen;
        double sum = 0;
        for (int i = 0; i < kRolls; ++i) {
            const double total = RollExpression(e, random).total;
            ++seen[total];
            sum += total;
        }
        EXPECT_NEAR(sum / kRolls, odds.Mean(), 5 * odds.Deviation() / std::sqrt(double(kRolls)));
        int below = 0;
        for (const auto &[total, count] : seen) {
            EXPECT_GT(odds.Probability(total), 0) << total;
            below += count;
            EXPECT_NEAR(double(below) / kRolls, odds.AtMost(total), 2 / std::sqrt(double(kRolls))) << total;
        }
    }
}

TEST(DiceOdds, ChartTheLikelyTotalsWithTheMeanWhereItLies)
{
    DiceChartLayout layout;
    // 2d6*2 comes to even totals only: the odd ones stand as empty places between the bars.
    const DiceChart doubled = LayOutDiceChart(OddsOf("2d6*2"), layout);
    EXPECT_EQ(doubled.bars.size(), 11);
    ASSERT_GE(doubled.labels.size(), 4);
    EXPECT_EQ(doubled.labels[1].text, QStringLiteral("4"));
    EXPECT_EQ(doubled.labels[3].text, QStringLiteral("24"));
    // Exploding dice: the far tail is left out of the chart, and the mean (12.6) stands left of
    // the middle of the bars.
    const DiceChart explode = LayOutDiceChart(OddsOf("3d6!"), layout);
    ASSERT_GE(explode.labels.size(), 4);
    EXPECT_EQ(explode.labels[1].text, QStringLiteral("3"));
    EXPECT_LT(explode.labels[3].text.toInt(), 60);
    EXPECT_LT(explode.meanMark.center().x(), explode.plot.center().x());
}

// Rolls a table throws, at sizes no count by hand reaches: their odds are worked out, add up to
// 1, and agree with the roll itself (a mean within a few standard errors of 4000 rolls, the
// average the expression gives where it gives one).
TEST(DiceOdds, WorkOutTheRollsATableThrowsAtAnySize)
{
    for (const char *text :
         {"20d100kh10", "60d20kh30", "150d6kh75", "100d100kh50", "100d100dl1", "100d100kl3", "99d10!", "100d6!",
          "150d6!!", "100d100!!", "100d20!p", "1000d10>=8f1", "1000d6dl1", "300d20kh150", "100d6!kh50"}) {
        SCOPED_TRACE(text);
        const DiceExpression e = Parsed(text);
        const auto worked = DiceOdds::Of(e);
        ASSERT_TRUE(std::holds_alternative<DiceOdds>(worked)) << std::get<QString>(worked).toStdString();
        const DiceOdds &odds = std::get<DiceOdds>(worked);
        double sum = odds.Beyond();
        for (const OddsPoint &p : odds.Points()) {
            ASSERT_GE(p.chance, 0);
            sum += p.chance;
        }
        EXPECT_NEAR(sum, 1, 1e-9);
        RandomSequence random;
        random.Seed(33);
        constexpr int kRolls = 4000;
        double total = 0;
        for (int i = 0; i < kRolls; ++i)
            total += RollExpression(e, random).total;
        EXPECT_NEAR(total / kRolls, odds.Mean(), 5 * odds.Deviation() / std::sqrt(double(kRolls)));
        if (const auto average = SummaryOf(e).average; average && average->samples == 0) {
            EXPECT_NEAR(average->value, odds.Mean(), 1e-9 * std::abs(odds.Mean()));
        }
    }
}
