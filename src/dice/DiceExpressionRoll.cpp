#include "dice/DiceExpressionRoll.h"

#include "core/RandomSequence.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tamberlyn {

namespace {

struct DivisionByZero {
    qsizetype position = 0; // of the '/', from 0
};

// A term's line before it is rolled: how it is written and its label.
RolledTerm TermOf(const DiceNode &n)
{
    RolledTerm term;
    term.notation = DiceNodeText(n);
    term.label = n.label;
    return term;
}

class Roller {
public:
    Roller(RandomSequence &random, std::vector<RolledTerm> &terms) : random_(random), terms_(terms) {}

    double Evaluate(const DiceNode &n)
    {
        switch (n.kind) {
        case DiceNode::Kind::Number:
        case DiceNode::Kind::Decimal: return Number(n);
        case DiceNode::Kind::Dice: return Dice(n);
        case DiceNode::Kind::Group: return Group(n);
        case DiceNode::Kind::Negate: return -Evaluate(n.sub[0]);
        case DiceNode::Kind::Floor:
        case DiceNode::Kind::Ceil:
        case DiceNode::Kind::Round:
        case DiceNode::Kind::Abs: return ApplyFunction(n.kind, Evaluate(n.sub[0]));
        case DiceNode::Kind::Add: {
            const double left = Evaluate(n.sub[0]);
            return left + Evaluate(n.sub[1]);
        }
        case DiceNode::Kind::Subtract: {
            const double left = Evaluate(n.sub[0]);
            return left - Evaluate(n.sub[1]);
        }
        case DiceNode::Kind::Multiply: {
            const double left = Evaluate(n.sub[0]);
            return left * Evaluate(n.sub[1]);
        }
        case DiceNode::Kind::Divide: {
            const double left = Evaluate(n.sub[0]);
            const double right = Evaluate(n.sub[1]);
            if (right == 0)
                throw DivisionByZero{n.position};
            return left / right;
        }
        }
        return 0;
    }

private:
    qint64 Draw(qint64 low, qint64 count) { return low + qint64(random_.Next() * double(count)); }

    // One face of the term, rolled again while it is on the reroll point (or once).
    qint64 Face(const DiceTerm &d, std::vector<RolledFace> &faces)
    {
        const qint64 span = d.High() - d.Low() + 1;
        qint64 face = Draw(d.Low(), span);
        if (d.reroll) {
            for (int tries = 0; d.reroll->Matches(face); ++tries) {
                faces.push_back({face, true, false});
                if (d.rerollOnce) {
                    face = Draw(d.Low(), span);
                    break;
                }
                if (tries == DiceExpression::kMostExplosions) {
                    // Rolling on until a face is off the point ends on each such face equally
                    // often: draw it directly instead of waiting for it.
                    face = OffPoint(d, *d.reroll);
                    break;
                }
                face = Draw(d.Low(), span);
            }
        }
        return face;
    }

    qint64 OffPoint(const DiceTerm &d, const ComparePoint &p)
    {
        const qint64 span = d.High() - d.Low() + 1;
        switch (p.op) {
        case ComparePoint::Op::Equal: {
            if (p.value < d.Low() || p.value > d.High())
                return Draw(d.Low(), span);
            const qint64 face = Draw(d.Low(), span - 1);
            return face >= p.value ? face + 1 : face;
        }
        case ComparePoint::Op::AtMost: return Draw(p.value + 1, d.High() - p.value);
        case ComparePoint::Op::AtLeast: return Draw(d.Low(), p.value - d.Low());
        }
        return d.Low();
    }

    static int Score(const Selection &s, double value)
    {
        if (!s.success)
            return 0;
        if (s.success->Matches(value))
            return 1;
        return s.failure && s.failure->Matches(value) ? -1 : 0;
    }

    RolledDie Die(const DiceTerm &d)
    {
        RolledDie die;
        qint64 sum = 0;
        int score = 0;
        for (int extra = 0;; ++extra) {
            const qint64 raw = Face(d, die.faces);
            const qint64 face = d.explosion == Explosion::Penetrate && extra > 0 ? raw - 1 : raw;
            die.faces.push_back({face, false, false});
            sum += face;
            if (d.explosion != Explosion::Compound)
                score += Score(d.selection, double(face));
            if (d.explosion == Explosion::None || !d.explodeOn.Matches(double(raw)) ||
                extra == DiceExpression::kMostExplosions)
                break;
            die.faces.back().exploded = true;
        }
        die.value = double(sum);
        die.score = d.explosion == Explosion::Compound ? Score(d.selection, die.value) : score;
        return die;
    }

    // Marks the dice that the selection does not keep, the lowest (value, score) first for keep
    // highest; and adds up what is kept.
    static double Select(const Selection &s, std::vector<RolledDie> &dice)
    {
        const qint64 n = qint64(dice.size());
        std::vector<qsizetype> order(dice.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
            return dice[a].value != dice[b].value ? dice[a].value < dice[b].value : dice[a].score < dice[b].score;
        });
        qint64 dropLow = 0;
        qint64 dropHigh = 0;
        switch (s.keep) {
        case KeepRule::All: break;
        case KeepRule::KeepHighest: dropLow = n - s.keepCount; break;
        case KeepRule::KeepLowest: dropHigh = n - s.keepCount; break;
        case KeepRule::DropHighest: dropHigh = s.keepCount; break;
        case KeepRule::DropLowest: dropLow = s.keepCount; break;
        }
        for (qint64 i = 0; i < n; ++i)
            if (i < dropLow || i >= n - dropHigh)
                dice[order[i]].dropped = true;
        double total = 0;
        for (const RolledDie &die : dice)
            if (!die.dropped)
                total += s.success ? double(die.score) : die.value;
        return total;
    }

    // A labelled number has a line of its own, so that the label is seen: "5[strength]: 5".
    double Number(const DiceNode &n)
    {
        const double value = n.kind == DiceNode::Kind::Number ? double(n.number) : n.decimal;
        if (n.label.isEmpty())
            return value;
        RolledTerm term = TermOf(n);
        RolledDie die;
        die.value = value;
        term.dice.push_back(die);
        term.total = value;
        terms_.push_back(std::move(term));
        return value;
    }

    double Dice(const DiceNode &n)
    {
        RolledTerm term = TermOf(n);
        for (qint64 i = 0; i < n.dice.count; ++i)
            term.dice.push_back(Die(n.dice));
        term.total = Select(n.dice.selection, term.dice);
        terms_.push_back(std::move(term));
        return terms_.back().total;
    }

    // A group keeping or dropping the dice of its one member: the member's terms are rolled as
    // they stand, then their dice kept or dropped together and each term's total is what it keeps.
    double Pool(const DiceNode &n)
    {
        const size_t first = terms_.size();
        Evaluate(n.sub[0]);
        std::vector<RolledDie> dice;
        for (size_t t = first; t < terms_.size(); ++t)
            for (RolledDie die : terms_[t].dice) {
                die.score = Score(n.selection, die.value);
                dice.push_back(die);
            }
        const double total = Select(n.selection, dice);
        size_t at = 0;
        for (size_t t = first; t < terms_.size(); ++t) {
            terms_[t].total = 0;
            for (RolledDie &die : terms_[t].dice) {
                die = dice[at++];
                if (!die.dropped)
                    terms_[t].total += die.value;
            }
        }
        RolledTerm term = TermOf(n);
        RolledDie whole;
        whole.value = total;
        term.dice.push_back(whole);
        term.total = total;
        terms_.push_back(std::move(term));
        return total;
    }

    double Group(const DiceNode &n)
    {
        if (!PooledDice(n).empty())
            return Pool(n);
        // The members' own dice come first, then the group's line with their totals.
        RolledTerm term = TermOf(n);
        for (const DiceNode &member : n.sub) {
            RolledDie die;
            die.value = Evaluate(member);
            die.score = Score(n.selection, die.value);
            term.dice.push_back(die);
        }
        term.total = Select(n.selection, term.dice);
        terms_.push_back(std::move(term));
        return terms_.back().total;
    }

    RandomSequence &random_;
    std::vector<RolledTerm> &terms_;
};

} // namespace

std::vector<const DiceNode *> PooledDice(const DiceNode &group)
{
    if (group.kind != DiceNode::Kind::Group || group.sub.size() != 1 || group.selection.keep == KeepRule::All)
        return {};
    return PoolOf(group.sub[0]);
}

double ApplyFunction(DiceNode::Kind kind, double value)
{
    switch (kind) {
    case DiceNode::Kind::Floor: return std::floor(value);
    case DiceNode::Kind::Ceil: return std::ceil(value);
    // Halves go up, -2.5 to -2, as roll20 rounds.
    case DiceNode::Kind::Round: return std::floor(value + 0.5);
    case DiceNode::Kind::Abs: return std::abs(value);
    default: return value;
    }
}

QString TotalText(double total)
{
    if (total == std::floor(total) && std::abs(total) < 1e15)
        return QString::number(qint64(total));
    return QString::number(total, 'f', 2);
}

QString RolledDie::Text() const
{
    QString t = TotalText(value);
    if (faces.size() > 1) {
        QStringList parts;
        for (const RolledFace &f : faces)
            parts << QString::number(f.face) + (f.rerolled   ? QStringLiteral(" rerolled")
                                                : f.exploded ? QStringLiteral(" exploded")
                                                             : QString());
        t += QStringLiteral(" (") + parts.join(QStringLiteral(", ")) + u')';
    }
    if (score > 0)
        t += QStringLiteral(" success");
    else if (score < 0)
        t += QStringLiteral(" failure");
    if (dropped)
        t += QStringLiteral(" dropped");
    return t;
}

QString RolledTerm::Text() const
{
    QStringList shown;
    for (const RolledDie &die : dice)
        shown << die.Text();
    return notation + QStringLiteral(": ") + shown.join(QStringLiteral(", "));
}

ExpressionRoll RollExpression(const DiceExpression &expression, RandomSequence &random)
{
    ExpressionRoll roll;
    try {
        roll.total = Roller(random, roll.terms).Evaluate(expression.Root());
    } catch (const DivisionByZero &z) {
        roll.total = 0;
        roll.error = QStringLiteral("division by zero at character %1").arg(z.position + 1);
    }
    return roll;
}

} // namespace tamberlyn
