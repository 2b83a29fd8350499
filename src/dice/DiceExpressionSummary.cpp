#include "dice/DiceExpressionSummary.h"

#include "core/RandomSequence.h"
#include "dice/DiceChart.h"
#include "dice/DiceExpressionRoll.h"
#include "dice/DiceOdds.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace tamberlyn {

namespace {

// Sums of 64-bit counts times totals need more than 64 bits.
__extension__ typedef __int128 Int;

// A fraction in lowest terms with a positive denominator, or nothing once it would not fit.
struct Exact {
    Int num = 0;
    Int den = 1;
};

Int Gcd(Int a, Int b)
{
    a = a < 0 ? -a : a;
    b = b < 0 ? -b : b;
    while (b != 0) {
        const Int t = a % b;
        a = b;
        b = t;
    }
    return a;
}

std::optional<Exact> Reduced(Int num, Int den)
{
    if (den == 0)
        return std::nullopt;
    if (den < 0)
        num = -num, den = -den;
    const Int g = Gcd(num, den);
    return g > 1 ? Exact{num / g, den / g} : Exact{num, den};
}

std::optional<Exact> Sum(const std::optional<Exact> &a, const std::optional<Exact> &b, bool minus = false)
{
    if (!a || !b)
        return std::nullopt;
    Int x = 0, y = 0, den = 0, num = 0;
    if (__builtin_mul_overflow(a->num, b->den, &x) || __builtin_mul_overflow(b->num, a->den, &y) ||
        __builtin_mul_overflow(a->den, b->den, &den))
        return std::nullopt;
    if (minus ? __builtin_sub_overflow(x, y, &num) : __builtin_add_overflow(x, y, &num))
        return std::nullopt;
    return Reduced(num, den);
}

std::optional<Exact> Product(const std::optional<Exact> &a, const std::optional<Exact> &b)
{
    if (!a || !b)
        return std::nullopt;
    // Crossed first, so that the parts stay small.
    const Int g1 = std::max(Gcd(a->num, b->den), Int(1));
    const Int g2 = std::max(Gcd(b->num, a->den), Int(1));
    Int num = 0, den = 0;
    if (__builtin_mul_overflow(a->num / g1, b->num / g2, &num) ||
        __builtin_mul_overflow(a->den / g2, b->den / g1, &den))
        return std::nullopt;
    return Reduced(num, den);
}

// A double as the fraction it is exactly (1.5 is 3/2).
std::optional<Exact> OfDouble(double v)
{
    int exponent = 0;
    const double mantissa = std::frexp(v, &exponent);
    // 53 bits of mantissa, scaled by 2^(exponent - 53).
    const Int m = Int(std::ldexp(mantissa, 53));
    const int shift = exponent - 53;
    if (shift >= 0)
        return shift < 60 ? Reduced(m << shift, 1) : std::nullopt;
    return -shift < 120 ? Reduced(m, Int(1) << -shift) : std::nullopt;
}

double ValueOf(const Exact &e)
{
    return double(e.num) / double(e.den);
}

struct Mean {
    double value = 0;
    std::optional<Exact> exact;
};

Mean Known(const std::optional<Exact> &e)
{
    return {e ? ValueOf(*e) : 0, e};
}

// The ends of a part, whether each is there only by the explosion cap, and whether they are
// certain to be reached (false where the part's values have gaps that the ends of its parts do not
// show: a division by a part on either side of 0, abs of one).
struct Bounds {
    RollBound low;
    RollBound high;
    bool tight = true;
};

qint64 Kept(const Selection &s, qint64 members)
{
    switch (s.keep) {
    case KeepRule::All: return members;
    case KeepRule::KeepHighest:
    case KeepRule::KeepLowest: return s.keepCount;
    case KeepRule::DropHighest:
    case KeepRule::DropLowest: return members - s.keepCount;
    }
    return members;
}

bool KeepsHighest(const Selection &s)
{
    return s.keep == KeepRule::KeepHighest || s.keep == KeepRule::DropLowest;
}

double Counts(const Selection &s, double value)
{
    if (!s.success)
        return value;
    if (s.success->Matches(value))
        return 1;
    return s.failure && s.failure->Matches(value) ? -1 : 0;
}

// The faces a die of the term shows, each with its weight out of `outcomes` (rerolls applied).
struct Faces {
    std::vector<std::pair<qint64, Int>> faces;
    Int outcomes = 1;
};

Faces FacesOf(const DiceTerm &d)
{
    Faces f;
    const Int span = d.High() - d.Low() + 1;
    Int on = 0;
    if (d.reroll)
        for (qint64 x = d.Low(); x <= d.High(); ++x)
            on += d.reroll->Matches(double(x)) ? 1 : 0;
    for (qint64 x = d.Low(); x <= d.High(); ++x) {
        const bool rerolled = d.reroll && d.reroll->Matches(double(x));
        if (!d.reroll)
            f.faces.push_back({x, 1});
        else if (d.rerollOnce)
            f.faces.push_back({x, (rerolled ? 0 : span) + on});
        else if (!rerolled)
            f.faces.push_back({x, 1});
    }
    f.outcomes = !d.reroll ? span : d.rerollOnce ? span * span : span - on;
    return f;
}

class Summarizer {
public:
    Bounds Range(const DiceNode &n)
    {
        switch (n.kind) {
        case DiceNode::Kind::Number: return Point(double(n.number));
        case DiceNode::Kind::Decimal: return Point(n.decimal);
        case DiceNode::Kind::Dice: return TermRange(n.dice);
        case DiceNode::Kind::Group: return GroupRange(n);
        case DiceNode::Kind::Negate: {
            const Bounds b = Range(n.sub[0]);
            return {{-b.high.value, b.high.explosionCap}, {-b.low.value, b.low.explosionCap}, b.tight};
        }
        case DiceNode::Kind::Floor:
        case DiceNode::Kind::Ceil:
        case DiceNode::Kind::Round: {
            Bounds b = Range(n.sub[0]);
            b.low.value = ApplyFunction(n.kind, b.low.value);
            b.high.value = ApplyFunction(n.kind, b.high.value);
            return b;
        }
        case DiceNode::Kind::Abs: {
            Bounds b = Range(n.sub[0]);
            if (b.low.value >= 0)
                return b;
            if (b.high.value <= 0)
                return {{-b.high.value, b.high.explosionCap}, {-b.low.value, b.low.explosionCap}, b.tight};
            // Either side of 0: the lowest is the value nearest 0, which the ends do not tell.
            const RollBound high = -b.low.value > b.high.value ? RollBound{-b.low.value, b.low.explosionCap} : b.high;
            return {{0, false}, high, false};
        }
        case DiceNode::Kind::Add: {
            const Bounds a = Range(n.sub[0]);
            const Bounds b = Range(n.sub[1]);
            return {{a.low.value + b.low.value, a.low.explosionCap || b.low.explosionCap},
                    {a.high.value + b.high.value, a.high.explosionCap || b.high.explosionCap},
                    a.tight && b.tight};
        }
        case DiceNode::Kind::Subtract: {
            const Bounds a = Range(n.sub[0]);
            const Bounds b = Range(n.sub[1]);
            return {{a.low.value - b.high.value, a.low.explosionCap || b.high.explosionCap},
                    {a.high.value - b.low.value, a.high.explosionCap || b.low.explosionCap},
                    a.tight && b.tight};
        }
        case DiceNode::Kind::Multiply:
        case DiceNode::Kind::Divide: return Corners(Range(n.sub[0]), Range(n.sub[1]), n.kind);
        }
        return {};
    }

    // The average, or nothing where only sampling can give it.
    std::optional<Mean> Average(const DiceNode &n)
    {
        switch (n.kind) {
        case DiceNode::Kind::Number: return Known(Reduced(n.number, 1));
        case DiceNode::Kind::Decimal: return Mean{n.decimal, OfDouble(n.decimal)};
        case DiceNode::Kind::Dice:
            if (auto m = TermAverage(n.dice))
                return m;
            return FromOdds(n);
        case DiceNode::Kind::Group: {
            if (n.selection.keep != KeepRule::All || n.selection.success)
                return FromOdds(n);
            Mean sum{0, Exact{}};
            for (const DiceNode &m : n.sub) {
                const auto a = Average(m);
                if (!a)
                    return std::nullopt;
                sum = {sum.value + a->value, Sum(sum.exact, a->exact)};
            }
            return sum;
        }
        case DiceNode::Kind::Negate: {
            auto a = Average(n.sub[0]);
            if (a)
                *a = {-a->value, Product(a->exact, Exact{-1, 1})};
            return a;
        }
        case DiceNode::Kind::Add:
        case DiceNode::Kind::Subtract:
        case DiceNode::Kind::Multiply: {
            // The parts are independent: the average of a sum is the sum of the averages, and of a
            // product the product.
            const auto a = Average(n.sub[0]);
            const auto b = a ? Average(n.sub[1]) : std::nullopt;
            if (!b)
                return std::nullopt;
            if (n.kind == DiceNode::Kind::Multiply)
                return Mean{a->value * b->value, Product(a->exact, b->exact)};
            const bool minus = n.kind == DiceNode::Kind::Subtract;
            return Mean{minus ? a->value - b->value : a->value + b->value, Sum(a->exact, b->exact, minus)};
        }
        case DiceNode::Kind::Divide: {
            const Bounds by = Range(n.sub[1]);
            if (by.low.value == by.high.value && by.low.value != 0) {
                const auto a = Average(n.sub[0]);
                if (!a)
                    return std::nullopt;
                const auto divisor = OfDouble(by.low.value);
                const auto reciprocal = divisor ? Reduced(divisor->den, divisor->num) : std::nullopt;
                return Mean{a->value / by.low.value, Product(a->exact, reciprocal)};
            }
            return FromOdds(n);
        }
        default: return FromOdds(n);
        }
    }

private:
    static Bounds Point(double v) { return {{v, false}, {v, false}, true}; }

    // The lowest and highest of x*y or x/y over the corners, each end capped where a corner it
    // comes from is.
    static Bounds Corners(const Bounds &a, const Bounds &b, DiceNode::Kind op)
    {
        if (op == DiceNode::Kind::Divide && b.low.value <= 0 && b.high.value >= 0) {
            // The values nearest 0 of the divisor, which its ends do not tell, give the far ends.
            constexpr double inf = std::numeric_limits<double>::infinity();
            return {{-inf, false}, {inf, false}, false};
        }
        Bounds r{{std::numeric_limits<double>::infinity(), false},
                 {-std::numeric_limits<double>::infinity(), false},
                 a.tight && b.tight};
        for (const RollBound &x : {a.low, a.high})
            for (const RollBound &y : {b.low, b.high}) {
                const double v = op == DiceNode::Kind::Multiply ? x.value * y.value : x.value / y.value;
                const bool cap = (x.explosionCap || y.explosionCap) && v != 0;
                if (v < r.low.value || (v == r.low.value && !cap))
                    r.low = {v, cap};
                if (v > r.high.value || (v == r.high.value && !cap))
                    r.high = {v, cap};
            }
        return r;
    }

    // One die of the term: the least and most it comes to (its value, or what it counts with a
    // success point), each with whether the explosion cap sets it.
    static Bounds DieRange(const DiceTerm &d, bool counted)
    {
        const Faces f = FacesOf(d);
        const Selection &s = d.selection;
        const auto worth = [&](qint64 face) { return counted ? Counts(s, double(face)) : double(face); };
        const double inf = std::numeric_limits<double>::infinity();
        if (d.explosion == Explosion::None) {
            Bounds b{{inf, false}, {-inf, false}, true};
            for (const auto &[face, w] : f.faces) {
                if (w == 0)
                    continue;
                b.low.value = std::min(b.low.value, worth(face));
                b.high.value = std::max(b.high.value, worth(face));
            }
            return b;
        }
        if (counted && d.explosion == Explosion::Compound) {
            // What the sum counts, seen from its range: a point inside may fall between the sums.
            const Bounds sum = DieRange(d, false);
            const ComparePoint &p = *s.success;
            const bool canSucceed = p.op == ComparePoint::Op::AtLeast  ? sum.high.value >= double(p.value)
                                    : p.op == ComparePoint::Op::AtMost ? sum.low.value <= double(p.value)
                                                                       : true;
            const bool canFail = s.failure.has_value();
            return {{canFail ? -1.0 : 0.0, false}, {canSucceed ? 1.0 : 0.0, false}, false};
        }
        // A die rolls on after a face on the point, at most kMostExplosions times; the extra dice of
        // a penetrating die count 1 less. Its value is the sum of what it rolled.
        const int cap = DiceExpression::kMostExplosions;
        const qint64 less = d.explosion == Explosion::Penetrate ? 1 : 0;
        struct Span {
            double low = std::numeric_limits<double>::infinity();
            double high = -std::numeric_limits<double>::infinity();
        };
        // What one roll adds, first and later, on the point (it rolls on) or off it (it stops).
        Span onFirst, offFirst, onLater, offLater, anyLater;
        for (const auto &[face, w] : f.faces) {
            if (w == 0)
                continue;
            const bool on = d.explodeOn.Matches(double(face));
            const double first = worth(face);
            const double later = d.explosion == Explosion::Compound ? double(face) : worth(face - less);
            Span &a = on ? onFirst : offFirst;
            Span &b = on ? onLater : offLater;
            a = {std::min(a.low, first), std::max(a.high, first)};
            b = {std::min(b.low, later), std::max(b.high, later)};
            anyLater = {std::min(anyLater.low, later), std::max(anyLater.high, later)};
        }
        Bounds b{{inf, false}, {-inf, false}, true};
        const auto take = [&](double low, double high, int m) {
            const bool capped = m == cap;
            if (low < b.low.value)
                b.low = {low, capped};
            if (high > b.high.value)
                b.high = {high, capped};
        };
        if (offFirst.low <= offFirst.high)
            take(offFirst.low, offFirst.high, 0);
        if (onFirst.low <= onFirst.high)
            for (int m = 1; m <= cap; ++m) {
                // m rolls on the point, the first of them the die's own, then one that stops (or any
                // face, where the cap stops it).
                const Span &last = m == cap ? anyLater : offLater;
                if (last.low > last.high)
                    continue;
                take(onFirst.low + (m - 1) * onLater.low + last.low, onFirst.high + (m - 1) * onLater.high + last.high,
                     m);
            }
        // The cap sets an end only where going on moves it.
        b.low.explosionCap = b.low.explosionCap && onLater.low < 0;
        b.high.explosionCap = b.high.explosionCap && onLater.high > 0;
        return b;
    }

    static Bounds Times(const Bounds &die, qint64 k)
    {
        return {{die.low.value * double(k), die.low.explosionCap},
                {die.high.value * double(k), die.high.explosionCap},
                die.tight};
    }

    static Bounds TermRange(const DiceTerm &d)
    {
        // Every die of a term can show the same, so k of them kept come to k times one die's ends.
        return Times(DieRange(d, d.selection.success.has_value()), Kept(d.selection, d.count));
    }

    // The k highest (or lowest) of the members' ends: a keep or drop only ever takes more when a
    // member shows more, so the ends come when every member is at its end.
    static RollBound KeptEnd(std::vector<RollBound> ends, qint64 k, bool highest)
    {
        std::stable_sort(ends.begin(), ends.end(), [&](const RollBound &a, const RollBound &b) {
            return highest ? a.value > b.value : a.value < b.value;
        });
        RollBound r;
        for (qint64 i = 0; i < k && i < qint64(ends.size()); ++i) {
            r.value += ends[size_t(i)].value;
            r.explosionCap = r.explosionCap || ends[size_t(i)].explosionCap;
        }
        return r;
    }

    Bounds GroupRange(const DiceNode &n)
    {
        const Selection &s = n.selection;
        std::vector<Bounds> members;
        if (const auto pool = PooledDice(n); !pool.empty()) {
            for (const DiceNode *t : pool) {
                const Bounds die = DieRange(t->dice, false);
                for (qint64 i = 0; i < t->dice.count; ++i)
                    members.push_back(die);
            }
        } else {
            for (const DiceNode &m : n.sub)
                members.push_back(Range(m));
        }
        const qint64 k = Kept(s, qint64(members.size()));
        bool tight = true;
        for (const Bounds &b : members)
            tight = tight && b.tight;
        if (s.success) {
            // Which members are kept is set by their values, what they count by the points: the
            // ends count as many successes or failures as there could be.
            const auto can = [&](const Bounds &b, const ComparePoint &p) {
                return p.op == ComparePoint::Op::AtLeast ? b.high.value >= double(p.value)
                       : p.op == ComparePoint::Op::AtMost
                           ? b.low.value <= double(p.value)
                           : b.low.value <= double(p.value) && double(p.value) <= b.high.value;
            };
            qint64 succeed = 0, fail = 0;
            for (const Bounds &b : members) {
                succeed += can(b, *s.success) ? 1 : 0;
                fail += s.failure && can(b, *s.failure) ? 1 : 0;
            }
            return {{-double(std::min(fail, k)), false}, {double(std::min(succeed, k)), false}, false};
        }
        std::vector<RollBound> lows, highs;
        for (const Bounds &b : members) {
            lows.push_back(b.low);
            highs.push_back(b.high);
        }
        const bool highest = s.keep == KeepRule::All || KeepsHighest(s);
        return {KeptEnd(lows, k, highest), KeptEnd(highs, k, highest), tight};
    }

    // A term's average without its whole distribution: each die's, times the dice, where no keep or
    // drop picks among them. A die that explodes rolls again with the chance of the point each
    // time, so its average is the sum over the rolls it may make of that chance to the power.
    std::optional<Mean> TermAverage(const DiceTerm &d)
    {
        const Selection &s = d.selection;
        if (s.keep != KeepRule::All || (s.success && d.explosion == Explosion::Compound))
            return std::nullopt;
        const Faces f = FacesOf(d);
        const auto meanOf = [&](qint64 less, bool onlyOn) {
            // The average of what one roll adds (or of what it adds on the point, onlyOn), as a fraction.
            Int sum = 0;
            for (const auto &[face, w] : f.faces) {
                if (onlyOn && !d.explodeOn.Matches(double(face)))
                    continue;
                const double worth = s.success ? Counts(s, double(face - less)) : double(face - less);
                sum += Int(worth) * w;
            }
            return Reduced(sum, f.outcomes);
        };
        std::optional<Exact> exact = meanOf(0, false);
        double value = exact ? ValueOf(*exact) : 0;
        if (d.explosion != Explosion::None) {
            Int on = 0;
            for (const auto &[face, w] : f.faces)
                on += d.explodeOn.Matches(double(face)) ? w : 0;
            const auto q = Reduced(on, f.outcomes);
            const auto later = meanOf(d.explosion == Explosion::Penetrate ? 1 : 0, false);
            if (!q || !later)
                return std::nullopt;
            // In doubles as a closed sum, q (1 - q^C) / (1 - q), so that no rounding piles up.
            const int cap = DiceExpression::kMostExplosions;
            const double qd = ValueOf(*q);
            value += ValueOf(*later) * qd * -std::expm1(cap * std::log(qd)) / (1 - qd);
            std::optional<Exact> power = q;
            for (int i = 1; i <= cap && exact; ++i) {
                exact = Sum(exact, Product(power, later));
                power = Product(power, q);
            }
        }
        const auto n = Reduced(d.count, 1);
        return Mean{value * double(d.count), Product(exact, n)};
    }

    // The average read off the part's own odds: exact from the counts while they fit. All the
    // parts share one budget of work, that of one roll's odds.
    std::optional<Mean> FromOdds(const DiceNode &n)
    {
        if (&n == known_.first && known_.second)
            return OddsMean(*known_.second);
        const auto odds = DiceOdds::Of(n, budget_);
        const auto *o = std::get_if<DiceOdds>(&odds);
        if (!o)
            return std::nullopt;
        return OddsMean(*o);
    }

    qint64 budget_ = DiceOdds::kMostSteps;

public:
    // Odds already worked out for a part, not to be worked out again.
    std::pair<const DiceNode *, const DiceOdds *> known_{nullptr, nullptr};

    static Mean OddsMean(const DiceOdds &o)
    {
        Mean m{o.Mean(), std::nullopt};
        if (!o.IsExact() || o.Beyond() > 0)
            return m;
        Int sum = 0;
        for (const OddsPoint &p : o.Points()) {
            const auto total = OfDouble(p.total);
            if (!total || total->den != 1)
                return m;
            Int term = 0;
            if (__builtin_mul_overflow(Int(p.ways), total->num, &term) || __builtin_add_overflow(sum, term, &sum))
                return m;
        }
        m.exact = Reduced(sum, Int(o.Outcomes()));
        if (m.exact)
            m.value = ValueOf(*m.exact);
        return m;
    }
};

// Whether any division of the roll may meet 0: where the divisor's ends take 0 in, its odds
// tell, or where they cannot be worked out, it may.
bool MayDivideByZero(const DiceNode &n, Summarizer &s)
{
    if (n.kind == DiceNode::Kind::Divide) {
        const Bounds by = s.Range(n.sub[1]);
        if (by.low.value <= 0 && by.high.value >= 0) {
            qint64 budget = DiceOdds::kMostSteps;
            const auto odds = DiceOdds::Of(n.sub[1], budget);
            const auto *o = std::get_if<DiceOdds>(&odds);
            if (!o ||
                std::any_of(o->Points().begin(), o->Points().end(), [](const OddsPoint &p) { return p.total == 0; }))
                return true;
        }
    }
    return std::any_of(n.sub.begin(), n.sub.end(), [&](const DiceNode &m) { return MayDivideByZero(m, s); });
}

RollAverage Sampled(const DiceExpression &e)
{
    // A fixed start, so that the same roll shows the same average every time it is asked.
    RandomSequence random;
    double sum = 0, squares = 0;
    qint64 counted = 0;
    for (qint64 i = 0; i < kAverageSamples; ++i) {
        const ExpressionRoll roll = RollExpression(e, random);
        if (!roll.error.isEmpty())
            continue;
        sum += roll.total;
        squares += roll.total * roll.total;
        ++counted;
    }
    RollAverage a;
    a.samples = counted;
    if (counted > 1) {
        a.value = sum / double(counted);
        const double variance = std::max(0.0, (squares - sum * a.value) / double(counted - 1));
        a.standardError = std::sqrt(variance / double(counted));
    }
    return a;
}

QString Number(double v)
{
    return TotalText(v);
}

} // namespace

RollSummary SummaryOf(const DiceExpression &expression, const DiceOdds *odds)
{
    Summarizer s;
    s.known_ = {&expression.Root(), odds};
    RollSummary summary;
    const Bounds b = s.Range(expression.Root());
    summary.lowest = b.low;
    summary.highest = b.high;
    // Odds worked out met no division by zero.
    const bool byZero = !odds && MayDivideByZero(expression.Root(), s);
    if (!b.tight && odds && !odds->Points().empty()) {
        // The ends the odds reached, where the expression alone does not settle them.
        summary.lowest = {odds->Lowest(), false};
        summary.highest = {odds->Highest(), false};
    }
    if (byZero) {
        summary.reason = QStringLiteral("none: some rolls divide by zero");
        return summary;
    }
    std::optional<Mean> mean;
    if (odds && odds->IsExact() && odds->Beyond() == 0)
        mean = Summarizer::OddsMean(*odds);
    if (!mean || !mean->exact) {
        if (auto worked = s.Average(expression.Root()))
            mean = worked;
    }
    if (!mean && odds)
        mean = Summarizer::OddsMean(*odds);
    if (!mean) {
        summary.average = Sampled(expression);
        return summary;
    }
    RollAverage a;
    a.value = mean->value;
    if (mean->exact && mean->exact->num >= std::numeric_limits<qint64>::min() &&
        mean->exact->num <= std::numeric_limits<qint64>::max() &&
        mean->exact->den <= std::numeric_limits<qint64>::max())
        a.fraction = std::pair{qint64(mean->exact->num), qint64(mean->exact->den)};
    summary.average = a;
    return summary;
}

QString RollSummary::RangeText() const
{
    if (std::isinf(lowest.value) || std::isinf(highest.value))
        return QStringLiteral("not known: some rolls may divide by a part near 0");
    QString text = Number(lowest.value) + QStringLiteral(" to ") + Number(highest.value);
    const QString why = QStringLiteral("a die explodes at most %1 times").arg(DiceExpression::kMostExplosions);
    if (lowest.explosionCap && highest.explosionCap)
        text += QStringLiteral(" (no bounds but this roller's: %1)").arg(why);
    else if (highest.explosionCap)
        text += QStringLiteral(" (no upper bound but this roller's: %1)").arg(why);
    else if (lowest.explosionCap)
        text += QStringLiteral(" (no lower bound but this roller's: %1)").arg(why);
    return text;
}

QString RollSummary::AverageText() const
{
    if (!average)
        return reason;
    if (average->samples > 0)
        return QStringLiteral("about %1 (± %2 from %3 rolls)")
            .arg(MeanText(average->value), DeviationText(average->standardError))
            .arg(average->samples);
    return MeanText(average->value);
}

} // namespace tamberlyn
