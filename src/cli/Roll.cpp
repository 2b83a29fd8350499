// roll: dice of the roller's own kind as the roller shows them, any other roll die by die.
#include "cli/Command.h"
#include "cli/DistributionOutput.h"
#include "cli/TerminalText.h"
#include "core/mdlDeclars.h"
#include "dice/DiceChart.h"
#include "dice/DiceExpression.h"
#include "dice/DiceExpressionRoll.h"
#include "dice/DiceExpressionSummary.h"
#include "dice/DiceOdds.h"
#include "dice/DiceRoll.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QTextStream>

namespace tamberlyn {

namespace {

// The roller's own dice, where the expression is one: nDs plus or minus b, each within the
// roller's three-digit boxes. Anything else is rolled as an expression.
std::optional<PlainDice> RollerDice(const DiceExpression &e)
{
    const std::optional<PlainDice> dice = e.Plain();
    if (!dice || dice->n > 999 || dice->s > 999 || dice->b > 999 || dice->b < -999)
        return std::nullopt;
    return dice;
}

QJsonObject RolledJson(const RolledDie &die)
{
    QJsonArray faces;
    QJsonArray rerolled;
    int exploded = 0;
    for (const RolledFace &f : die.faces) {
        if (f.rerolled) {
            rerolled.append(f.face);
            continue;
        }
        faces.append(f.face);
        exploded += f.exploded ? 1 : 0;
    }
    QJsonObject o{{QStringLiteral("value"), die.value}, {QStringLiteral("dropped"), die.dropped}};
    if (!die.faces.empty())
        o.insert(QStringLiteral("faces"), faces);
    if (!rerolled.isEmpty())
        o.insert(QStringLiteral("rerolled"), rerolled);
    if (exploded > 0)
        o.insert(QStringLiteral("exploded"), exploded);
    if (die.score != 0)
        o.insert(QStringLiteral("counts"), die.score);
    return o;
}

// Any other expression: every die as it fell, marked, with the range and the exact average.
int RollAnyExpression(Context &c, const DiceExpression &e)
{
    const auto odds = DiceOdds::Of(e);
    const auto *known = std::get_if<DiceOdds>(&odds);
    if (c.parser.isSet(DistributionOption().names().constFirst())) {
        if (!known)
            return c.Fail(e.Text() + QStringLiteral(": ") + std::get<QString>(odds));
        WriteExpressionDistribution(c.out, e, *known, c.Json());
        return 0;
    }
    const ExpressionRoll roll = RollExpression(e, mdlDeclars::RandomSource);
    QStringList lines{kDiceLabel + e.Text()};
    const RollSummary summary = SummaryOf(e, known);
    lines << QStringLiteral("Range:   ") + summary.RangeText() << QStringLiteral("Average: ") + summary.AverageText();
    if (!known)
        lines << QStringLiteral("Odds:    ") + std::get<QString>(odds);
    lines << QString();
    for (const RolledTerm &t : roll.terms)
        lines << t.Text();
    lines << kResultLabel + (roll.error.isEmpty() ? TotalText(roll.total) : roll.error);
    const QString text = lines.join(QStringLiteral("\r\n"));
    if (!c.Json()) {
        c.Print(text);
    } else {
        QJsonArray terms;
        for (const RolledTerm &t : roll.terms) {
            QJsonArray dice;
            for (const RolledDie &d : t.dice)
                dice.append(RolledJson(d));
            QJsonObject term{{QStringLiteral("notation"), t.notation},
                             {QStringLiteral("total"), t.total},
                             {QStringLiteral("dice"), dice}};
            if (!t.label.isEmpty())
                term.insert(QStringLiteral("label"), t.label);
            terms.append(term);
        }
        QJsonObject o{{QStringLiteral("expression"), e.Text()}, {QStringLiteral("terms"), terms}};
        InsertSummary(o, summary);
        if (roll.error.isEmpty())
            o.insert(QStringLiteral("result"), roll.total);
        else
            o.insert(QStringLiteral("error"), roll.error);
        c.PrintJson(o, text);
    }
    return roll.error.isEmpty() ? 0 : 1;
}

int Roll(Context &c)
{
    if (c.positional.isEmpty())
        return c.Usage(QStringLiteral("roll needs dice to roll, such as 3D6+2"));
    // "3D8 -3", "3D8" "-3" and "3D8" "-" "3" read alike: parts are joined at an operator, before a
    // label ("2d6" "[fire]") and within one ("[Long" "sword]", joined by a blank). Any other
    // argument is stray ("3d6 extra", "3d6 1"), not glued to the dice.
    const auto isOperator = [](QChar ch) { return ch == u'+' || ch == u'-' || ch == u'*' || ch == u'/'; };
    QString expr = c.positional.first();
    qsizetype parts = 1;
    for (; parts < c.positional.size(); ++parts) {
        const QString &next = c.positional[parts];
        const bool inLabel = expr.lastIndexOf(u'[') > expr.lastIndexOf(u']');
        if (inLabel)
            expr += u' ' + next;
        else if ((!next.isEmpty() && (isOperator(next.front()) || next.front() == u'[')) ||
                 (!expr.isEmpty() && isOperator(expr.back())))
            expr += next;
        else
            break;
    }
    const auto parsed = DiceExpression::Parse(expr);
    if (const auto *error = std::get_if<DiceSyntaxError>(&parsed))
        return c.Usage(error->Text(expr));
    if (parts < c.positional.size())
        return c.Usage(QStringLiteral("unexpected argument \"%1\" after the dice \"%2\"")
                           .arg(c.positional[parts], c.positional.first(parts).join(u' ')));
    if (const QString bad = SeedRandom(c); !bad.isEmpty())
        return c.Usage(bad);

    const DiceExpression &e = std::get<DiceExpression>(parsed);
    const std::optional<PlainDice> plain = RollerDice(e);
    if (!plain)
        return RollAnyExpression(c, e);
    const PlainDice roll = *plain;
    if (c.parser.isSet(DistributionOption().names().constFirst())) {
        WriteDistribution(c.out, roll, c.Json());
        return 0;
    }
    // The same draws as the roller's (one per die, from the same source), each die kept for the JSON.
    const ExpressionRoll rolled = RollExpression(e, mdlDeclars::RandomSource);
    qint32 draw = 0;
    QJsonArray faces;
    for (const RolledDie &die : rolled.terms.front().dice) {
        draw += qint32(die.value);
        faces.append(die.value);
    }
    const QString text = DiceRollText(roll, draw);
    if (!c.Json()) {
        c.Print(text);
        return 0;
    }
    c.PrintJson({{QStringLiteral("dice"), roll.n},
                 {QStringLiteral("sides"), roll.s},
                 {QStringLiteral("bonus"), roll.b},
                 {QStringLiteral("lowest"), roll.Lowest()},
                 {QStringLiteral("highest"), roll.Highest()},
                 {QStringLiteral("average"), DoubledAverage(roll) / 2.0},
                 {QStringLiteral("roll"), draw},
                 {QStringLiteral("faces"), faces},
                 {QStringLiteral("result"), draw + roll.b}},
                text);
    return 0;
}

} // namespace

Command RollCommand()
{
    return {
        .name = QStringLiteral("roll"),
        .arguments = QStringLiteral("EXPR"),
        .summary = QStringLiteral(
            "Rolls dice and prints each die as it fell. nDs+b (3D6+2, 2d4-3, d20, each part at most 999) prints "
            "the dice roller's text; any other roll prints its range, exact average and every die, dropped, "
            "rerolled and exploded ones marked.\n"
            "The notation: dice NdS, d% and dF (faces -1, 0, 1); numbers, whole or not (1.5); + - * / and "
            "parentheses; floor(...), ceil(...), round(...) (halves up) and abs(...) around any part; "
            "after dice, in any order: khN klN (keep the highest or lowest N; k is kh), dhN dlN (drop; d is dl; "
            "without N, each keeps or drops one), "
            "! (explode: another die for each die on the point, the highest face unless given), !! (compound: "
            "added into the die), !p (penetrate: each extra die 1 less), r (roll again while on the point, the "
            "lowest face unless given), ro (once), a success point such as >=8 (count the dice on it) and f with "
            "a failure point (each takes one away). {A, B, ...} is a group: its members' totals added, kept, "
            "dropped or counted as dice are; a group of one member of dice joined by + keeps or drops its "
            "single dice, as roll20 does ({4d6+3d8}kh1 is the highest of the seven). A label in square "
            "brackets may follow any part (1d20+5 [Longsword], 2d6[fire]+1d6[cold]): it is shown with the part and "
            "changes nothing of the roll. A roll may start with a minus (-d4, -(2d10+1)); put it after -- where it "
            "could be read as an option (roll -- -d4 --json works either way).\n"
            "Compare points: =N or N, <N, >N, <=N, >=N. Where rollers differ, this one reads as roll20 does: <N "
            "and >N take N in (<2 is 2 or less, >5 is 5 or more), and a plain d after dice drops the lowest. Its "
            "own rules: a die and the dice it exploded into are kept or dropped as one, and a die explodes into at "
            "most 100 more."),
        .brief = QStringLiteral("Rolls dice: 3D6+2, 4d6kh3, 3d6!, 5d10>=8; --distribution gives the exact odds"),
        .positionals = {{.name = QStringLiteral("EXPR"),
                         .description = QStringLiteral(
                             "A roll such as 3D6+2, 2d20kh1+5, 4d6r1, 3d6!!+1d8, 10d10>=8f1 or {1d20, 1d20}kl1.")}},
        .options = {SeedOption(), JsonOption(), DistributionOption()},
        .run = Roll,
        .negativeNumbers = true,
        .rolls = true,
    };
}

} // namespace tamberlyn
