#include "dice/DiceOdds.h"

#include "dice/DiceDistribution.h"
#include "dice/DiceExpressionRoll.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <optional>
#include <utility>

namespace tamberlyn {

namespace {

// A weight carried two ways at once: the whole number of rolls (while every count fits) and the
// chance as a double, so that an overflow anywhere only drops the whole numbers.
struct Weight {
    quint64 ways = 0;
    double chance = 0;
};

// A distribution: the totals, lowest first, with their weights out of `outcomes`; the rest of
// the chance (rolls followed no further) is `beyond`.
struct Dist {
    std::vector<std::pair<double, Weight>> points;
    quint64 outcomes = 1;
    double beyond = 0;
};

// A die's outcome before it is added up: its value (for keep and drop) and what it counts.
struct DieOutcome {
    double value = 0;
    double counts = 0;
    Weight weight;
};

struct TooLarge {};
struct ByZero {
    qsizetype position = 0; // of the '/', from 0
};

class Worker {
public:
    explicit Worker(qint64 budget) : budget_(budget) {}
    qint64 Left() const { return budget_ - steps_; }

    Dist Of(const DiceNode &n)
    {
        switch (n.kind) {
        case DiceNode::Kind::Number: return Constant(double(n.number));
        case DiceNode::Kind::Decimal: return Constant(n.decimal);
        case DiceNode::Kind::Dice: return Term(n.dice);
        case DiceNode::Kind::Group: return Group(n);
        case DiceNode::Kind::Negate: {
            Dist d = Of(n.sub[0]);
            for (auto &p : d.points)
                p.first = -p.first;
            std::reverse(d.points.begin(), d.points.end());
            return d;
        }
        case DiceNode::Kind::Floor:
        case DiceNode::Kind::Ceil:
        case DiceNode::Kind::Round:
        case DiceNode::Kind::Abs: {
            Dist d = Of(n.sub[0]);
            MapStep(qint64(d.points.size()));
            std::map<double, Weight> m;
            for (const auto &[v, w] : d.points)
                AddTo(m[ApplyFunction(n.kind, v)], w);
            return Finish(std::move(m), d.outcomes, d.beyond);
        }
        default: {
            const Dist a = Of(n.sub[0]);
            const Dist b = Of(n.sub[1]);
            try {
                return Combine(a, b, n.kind);
            } catch (const ByZero &) {
                throw ByZero{n.position};
            }
        }
        }
    }

    bool exact = true;

private:
    // Work counted in steps of the dense routines, a multiply and an add on arrays; a step on a
    // map (an insert and a search) costs about a hundred of them.
    void Step(qint64 work)
    {
        steps_ += work;
        if (steps_ > budget_)
            throw TooLarge{};
    }
    void MapStep(qint64 work) { Step(work * 100); }

    quint64 Mul(quint64 a, quint64 b)
    {
        quint64 r = 0;
        if (exact && __builtin_mul_overflow(a, b, &r))
            exact = false;
        return exact ? r : 0;
    }
    quint64 Add(quint64 a, quint64 b)
    {
        quint64 r = 0;
        if (exact && __builtin_add_overflow(a, b, &r))
            exact = false;
        return exact ? r : 0;
    }
    Weight Mul(const Weight &a, const Weight &b) { return {Mul(a.ways, b.ways), a.chance * b.chance}; }
    void AddTo(Weight &to, const Weight &w)
    {
        to.ways = Add(to.ways, w.ways);
        to.chance += w.chance;
    }
    quint64 Power(quint64 base, qint64 e)
    {
        quint64 r = 1;
        for (qint64 i = 0; i < e && exact; ++i)
            r = Mul(r, base);
        return r;
    }

    // The chance that either of two independent parts goes beyond, without losing a tiny one to
    // rounding as 1 - (1 - a)(1 - b) would.
    static double Either(double a, double b) { return a + b - a * b; }

    static Dist Constant(double value) { return {{{value, {1, 1.0}}}, 1, 0}; }

    Dist Finish(std::map<double, Weight> &&m, quint64 outcomes, double beyond)
    {
        if (qint64(m.size()) > DiceOdds::kMostTotals)
            throw TooLarge{};
        Dist d;
        d.points.assign(m.begin(), m.end());
        d.outcomes = outcomes;
        d.beyond = beyond;
        return d;
    }

    // Whether the totals are whole numbers, and how many places from the lowest to the highest.
    static std::optional<qint64> WholeSpan(const Dist &d)
    {
        for (const auto &[v, w] : d.points)
            if (v != std::floor(v) || std::abs(v) > 1e15)
                return std::nullopt;
        return qint64(d.points.back().first - d.points.front().first) + 1;
    }

    // The sum of two distributions of whole totals, over arrays rather than a map: the common case
    // of dice added up, many times quicker.
    Dist AddWhole(const Dist &a, const Dist &b, qint64 spanA, qint64 spanB)
    {
        Step(spanA * spanB + 1);
        const double lowA = a.points.front().first;
        const double lowB = b.points.front().first;
        std::vector<Weight> dense(size_t(spanA + spanB - 1));
        std::vector<bool> seen(dense.size(), false);
        for (const auto &[x, wx] : a.points)
            for (const auto &[y, wy] : b.points) {
                const size_t at = size_t(x - lowA) + size_t(y - lowB);
                AddTo(dense[at], Mul(wx, wy));
                seen[at] = true;
            }
        Dist d;
        for (size_t i = 0; i < dense.size(); ++i)
            if (seen[i])
                d.points.push_back({lowA + lowB + double(i), dense[i]});
        if (qint64(d.points.size()) > DiceOdds::kMostTotals)
            throw TooLarge{};
        d.outcomes = Mul(a.outcomes, b.outcomes);
        d.beyond = Either(a.beyond, b.beyond);
        return d;
    }

    Dist Combine(const Dist &a, const Dist &b, DiceNode::Kind op)
    {
        if (op == DiceNode::Kind::Add) {
            const auto spanA = WholeSpan(a);
            const auto spanB = WholeSpan(b);
            // Dense enough that the array is not mostly holes.
            if (spanA && spanB && *spanA <= 4 * qint64(a.points.size()) + 16 &&
                *spanB <= 4 * qint64(b.points.size()) + 16)
                return AddWhole(a, b, *spanA, *spanB);
        }
        MapStep(2 * qint64(a.points.size()) * qint64(b.points.size()));
        std::map<double, Weight> m;
        for (const auto &[x, wx] : a.points)
            for (const auto &[y, wy] : b.points) {
                double v = 0;
                switch (op) {
                case DiceNode::Kind::Add: v = x + y; break;
                case DiceNode::Kind::Subtract: v = x - y; break;
                case DiceNode::Kind::Multiply: v = x * y; break;
                default:
                    if (y == 0)
                        throw ByZero{};
                    v = x / y;
                    break;
                }
                AddTo(m[v], Mul(wx, wy));
            }
        const quint64 outcomes = Mul(a.outcomes, b.outcomes);
        return Finish(std::move(m), outcomes, Either(a.beyond, b.beyond));
    }

    static double Counts(const Selection &s, double value)
    {
        if (!s.success)
            return value;
        if (s.success->Matches(value))
            return 1;
        return s.failure && s.failure->Matches(value) ? -1 : 0;
    }

    // One face after rerolls: its weight out of `outcomes` rolls of the die.
    std::vector<std::pair<qint64, Weight>> Faces(const DiceTerm &d, quint64 &outcomes)
    {
        const qint64 span = d.High() - d.Low() + 1;
        Step(span);
        qint64 on = 0;
        if (d.reroll)
            for (qint64 f = d.Low(); f <= d.High(); ++f)
                on += d.reroll->Matches(double(f)) ? 1 : 0;
        std::vector<std::pair<qint64, Weight>> faces;
        const double s = double(span);
        for (qint64 f = d.Low(); f <= d.High(); ++f) {
            const bool rerolled = d.reroll && d.reroll->Matches(double(f));
            if (!d.reroll) {
                faces.push_back({f, {1, 1 / s}});
            } else if (d.rerollOnce) {
                // On the point: rolled again once, landing anywhere.
                const quint64 ways = Add(Mul(quint64(span), rerolled ? 0 : 1), quint64(on));
                faces.push_back({f, {ways, ((rerolled ? 0 : 1) + double(on) / s) / s}});
            } else if (!rerolled) {
                // Rolled until off the point: each face off it equally likely.
                faces.push_back({f, {1, 1 / double(span - on)}});
            }
        }
        outcomes = !d.reroll ? quint64(span) : d.rerollOnce ? Mul(quint64(span), quint64(span)) : quint64(span - on);
        return faces;
    }

    // Every outcome of one die, explosions followed, with the chance followed no further.
    std::vector<DieOutcome> Die(const DiceTerm &d, quint64 &outcomes, double &beyond)
    {
        quint64 faceOutcomes = 1;
        const auto faces = Faces(d, faceOutcomes);
        std::vector<DieOutcome> result;
        const Selection &s = d.selection;
        beyond = 0;
        if (d.explosion == Explosion::None) {
            for (const auto &[f, w] : faces)
                result.push_back({double(f), Counts(s, double(f)), w});
            outcomes = faceOutcomes;
            return result;
        }
        double goOn = 0;
        for (const auto &[f, w] : faces)
            if (d.explodeOn.Matches(double(f)))
                goOn += w.chance;
        // Followed until going on is below 1e-18, or as far as the roller itself goes.
        int depth = 0;
        for (double left = goOn; depth < DiceExpression::kMostExplosions && left >= 1e-18; left *= goOn)
            ++depth;
        const bool followedFully = depth == DiceExpression::kMostExplosions;
        // Each face at each depth is an outcome of its own: a die of more than a distribution may
        // hold is refused before its outcomes are built, not after (86d842947! took seconds).
        if (qint64(faces.size()) * (depth + 1) > DiceOdds::kMostTotals)
            throw TooLarge{};
        outcomes = Power(faceOutcomes, depth + 1);

        // Dice still rolling, by (sum, counted so far); their ways are out of faceOutcomes^(k+1).
        std::map<std::pair<double, double>, Weight> rolling{{{0, 0}, {1, 1.0}}};
        std::map<std::pair<double, double>, Weight> done;
        for (int extra = 0; extra <= depth && !rolling.empty(); ++extra) {
            MapStep(qint64(rolling.size()) * qint64(faces.size()));
            std::map<std::pair<double, double>, Weight> next;
            const quint64 scale = Power(faceOutcomes, depth - extra);
            for (const auto &[key, w] : rolling)
                for (const auto &[raw, fw] : faces) {
                    const qint64 face = d.explosion == Explosion::Penetrate && extra > 0 ? raw - 1 : raw;
                    const double sum = key.first + double(face);
                    const double counted =
                        key.second + (d.explosion == Explosion::Compound ? 0 : Counts(s, double(face)));
                    const Weight nw = Mul(w, fw);
                    if (d.explodeOn.Matches(double(raw)) && extra < depth) {
                        AddTo(next[{sum, counted}], nw);
                    } else if (d.explodeOn.Matches(double(raw)) && !followedFully) {
                        beyond += nw.chance;
                    } else {
                        const double c = d.explosion == Explosion::Compound ? Counts(s, sum) : counted;
                        AddTo(done[{sum, c}], {Mul(nw.ways, scale), nw.chance});
                    }
                }
            rolling = std::move(next);
        }
        for (const auto &[key, w] : done)
            result.push_back({key.first, key.second, w});
        return result;
    }

    // Dice with no modifier, worked out as the roller's own distribution is: one pass over the
    // totals however many dice (999d999 at once) rather than a convolution per die.
    std::optional<Dist> PlainTerm(const DiceTerm &d)
    {
        if (d.reroll || d.explosion != Explosion::None || !(d.selection == Selection{}))
            return std::nullopt;
        const qint64 shift = d.Low() - 1; // dF: a die of three sides, 2 less
        const auto plain = DiceDistribution::Of(d.count, d.High() - d.Low() + 1, shift * d.count);
        if (!plain || plain->TotalCount() > DiceOdds::kMostTotals)
            throw TooLarge{};
        Step(plain->TotalCount());
        Dist dist;
        if (!plain->IsExact())
            exact = false;
        dist.outcomes = plain->IsExact() ? plain->Outcomes() : 0;
        const std::vector<double> &p = plain->Probabilities();
        for (qint64 t = plain->Lowest(); t <= plain->Highest(); ++t)
            dist.points.push_back({double(t), {plain->IsExact() ? plain->Ways(t) : 0, p[size_t(t - plain->Lowest())]}});
        return dist;
    }

    Dist Term(const DiceTerm &d)
    {
        if (auto plain = PlainTerm(d))
            return *std::move(plain);
        quint64 dieOutcomes = 1;
        double dieBeyond = 0;
        std::vector<DieOutcome> die = Die(d, dieOutcomes, dieBeyond);
        std::stable_sort(die.begin(), die.end(), [](const DieOutcome &a, const DieOutcome &b) {
            return a.value != b.value ? a.value < b.value : a.counts < b.counts;
        });
        const qint64 n = d.count;
        const quint64 outcomes = Power(dieOutcomes, n);
        const double beyond = -std::expm1(double(n) * std::log1p(-dieBeyond));
        return Select(d.selection, die, n, outcomes, beyond);
    }

    // Totals from low on, one place each, for the dense routines below.
    struct Dense {
        qint64 low = 0;
        std::vector<Weight> w;
        qint64 High() const { return low + qint64(w.size()) - 1; }
    };

    static bool Whole(double v) { return v == std::floor(v) && std::abs(v) < 1e15; }

    Dist FromDense(const Dense &d, quint64 outcomes, double beyond)
    {
        Dist r;
        for (size_t i = 0; i < d.w.size(); ++i)
            if (d.w[i].chance > 0 || d.w[i].ways > 0)
                r.points.push_back({double(d.low + qint64(i)), d.w[i]});
        if (qint64(r.points.size()) > DiceOdds::kMostTotals)
            throw TooLarge{};
        r.outcomes = outcomes;
        r.beyond = beyond;
        return r;
    }

    // A distribution of whole totals as runs of equal weight (an exploding die is a few runs, a
    // plain one one): what a sum is convolved with below.
    struct Run {
        qint64 from, to; // offsets above low
        Weight w;
    };
    struct Runs {
        qint64 low = 0;
        qint64 span = 1;
        std::vector<Run> runs;
    };

    static Runs RunsOf(const std::vector<std::pair<qint64, Weight>> &points)
    {
        Runs r;
        r.low = points.front().first;
        r.span = points.back().first - r.low + 1;
        for (const auto &[v, w] : points) {
            const qint64 at = v - r.low;
            if (w.chance == 0 && w.ways == 0)
                continue;
            if (!r.runs.empty() && r.runs.back().to == at - 1 && r.runs.back().w.ways == w.ways &&
                r.runs.back().w.chance == w.chance)
                r.runs.back().to = at;
            else
                r.runs.push_back({at, at, w});
        }
        return r;
    }

    // sum convolved with k: each run adds a window of the sum, read off running sums; below the
    // middle from the bottom and above it from the top, so that far tails keep their digits.
    // While `exact`, no count overflows: none passes the outcomes, which fit.
    Dense Convolve(const Dense &sum, const Runs &k)
    {
        const qint64 size = qint64(sum.w.size());
        Step(size * qint64(k.runs.size()) + size);
        std::vector<quint64> ways(size_t(size) + 1, 0);
        std::vector<double> below(size_t(size) + 1, 0), above(size_t(size) + 1, 0);
        for (qint64 i = 0; i < size; ++i) {
            ways[i + 1] = ways[i] + sum.w[i].ways;
            below[i + 1] = below[i] + sum.w[i].chance;
        }
        for (qint64 i = size - 1; i >= 0; --i)
            above[i] = above[i + 1] + sum.w[i].chance;
        const double half = below[size] / 2;
        Dense next{sum.low + k.low, std::vector<Weight>(size_t(size + k.span - 1))};
        for (const Run &r : k.runs)
            for (qint64 t = r.from; t < size + r.to; ++t) {
                // Places t - r.to to t - r.from of the sum land on t.
                const qint64 first = std::max(qint64(0), t - r.to);
                const qint64 last = std::min(size - 1, t - r.from);
                Weight &into = next.w[size_t(t)];
                if (exact)
                    into.ways += r.w.ways * (ways[last + 1] - ways[first]);
                into.chance += r.w.chance * (below[last + 1] <= half ? below[last + 1] - below[first]
                                                                     : above[first] - above[last + 1]);
            }
        return next;
    }

    // The sum of n members that each count as `single` (whole totals), one member added at a time:
    // a step costs the length of the sum times the runs of the member, not times its totals.
    Dist SumOfEqual(const Dist &single, qint64 n, quint64 outcomes, double beyond)
    {
        std::vector<std::pair<qint64, Weight>> points;
        for (const auto &[v, w] : single.points)
            points.push_back({qint64(v), w});
        const Runs k = RunsOf(points);
        if ((k.span - 1) * n + 1 > DiceOdds::kMostTotals)
            throw TooLarge{};
        Dense sum{0, {{1, 1.0}}};
        for (qint64 i = 0; i < n; ++i)
            sum = Convolve(sum, k);
        if (!exact)
            for (Weight &w : sum.w)
                w.ways = 0;
        return FromDense(sum, outcomes, beyond);
    }

    // As KeepDense, but by the outcome t the last kept die lands on: a of the n dice (a < keep)
    // come out before it, any of the earlier outcomes, and sum as the a-th power of those; the rest
    // of the kept land on t, and all others on t or later. About outcomes keep^2 totals runs / 2
    // steps: the cheaper where many dice are kept of few runs (100d100dl1).
    Dist KeepByLast(const std::vector<DieOutcome> &die, qint64 n, qint64 keep, quint64 outcomes, double beyond)
    {
        const std::vector<std::vector<Weight>> choose = Binomials(n);
        double lowest = 0, highest = 0;
        for (const DieOutcome &o : die) {
            lowest = std::min(lowest, o.counts);
            highest = std::max(highest, o.counts);
        }
        Dense done{qint64(lowest) * keep, std::vector<Weight>(size_t(qint64(highest - lowest) * keep + 1))};
        std::vector<Weight> later(die.size() + 1);
        for (size_t i = die.size(); i-- > 0;)
            later[i] = {exact ? later[i + 1].ways + die[i].weight.ways : 0, later[i + 1].chance + die[i].weight.chance};
        std::vector<Weight> power(size_t(n) + 1), rest(size_t(n) + 1);
        std::map<qint64, Weight> earlier; // what the dice before t count, merged
        for (size_t t = 0; t < die.size(); ++t) {
            const DieOutcome &o = die[t];
            if (o.weight.chance > 0 || o.weight.ways > 0) {
                const Weight &b = later[t + 1];
                power[0] = rest[0] = {1, 1.0};
                for (qint64 c = 1; c <= n; ++c) {
                    power[c] = {exact ? power[c - 1].ways * o.weight.ways : 0, power[c - 1].chance * o.weight.chance};
                    rest[c] = {exact ? rest[c - 1].ways * b.ways : 0, rest[c - 1].chance * b.chance};
                }
                Step(qint64(earlier.size()));
                const std::vector<std::pair<qint64, Weight>> points(earlier.begin(), earlier.end());
                const Runs k = points.empty() ? Runs{} : RunsOf(points);
                Dense before{0, {{1, 1.0}}}; // the a earlier dice's sum, a = 0 first
                for (qint64 a = 0; a < keep; ++a) {
                    if (a > 0) {
                        if (points.empty())
                            break;
                        before = Convolve(before, k);
                    }
                    const qint64 need = keep - a;
                    Weight ends{0, 0};
                    for (qint64 m = need; m <= n - a; ++m) {
                        const Weight &c = choose[n - a][m];
                        ends.ways += exact ? c.ways * power[m].ways * rest[n - a - m].ways : 0;
                        ends.chance += c.chance * power[m].chance * rest[n - a - m].chance;
                    }
                    const Weight &pick = choose[n][a];
                    const Weight by{exact ? pick.ways * ends.ways : 0, pick.chance * ends.chance};
                    Step(qint64(before.w.size()));
                    if (by.chance > 0 || by.ways > 0)
                        Accumulate(done, before, need * qint64(o.counts), by);
                }
            }
            Weight &e = earlier[qint64(o.counts)];
            e = {e.ways + o.weight.ways, e.chance + o.weight.chance};
        }
        return FromDense(done, outcomes, beyond);
    }

    // n dice drawn from `die`, in the order they are kept (highest first for kh), `keep` of them
    // kept: a count over the outcomes rather than over the rolls. placed[j] holds the chances of
    // the kept sums when j dice (all of them kept, j < keep) have come out at or before this
    // outcome, the rest still to come later. At each outcome c more of the n - j left land on it,
    // C(n - j, c) p^c; once the kept are all placed the rest fall anywhere later, (B)^rest, and
    // the sum is done. About outcomes^2 keep^3 / 6 steps, where the rolls are outcomes^n.
    Dist KeepDense(const std::vector<DieOutcome> &die, qint64 n, qint64 keep, quint64 outcomes, double beyond)
    {
        const std::vector<std::vector<Weight>> choose = Binomials(n);
        double lowest = 0, highest = 0;
        for (const DieOutcome &o : die) {
            lowest = std::min(lowest, o.counts);
            highest = std::max(highest, o.counts);
        }
        if ((highest - lowest) * double(keep) + 1 > double(DiceOdds::kMostTotals))
            throw TooLarge{};
        const qint64 finalLow = qint64(lowest) * keep;
        Dense done{finalLow, std::vector<Weight>(size_t(qint64(highest - lowest) * keep + 1))};
        std::vector<Dense> placed(static_cast<size_t>(keep));
        placed[0] = {0, {{1, 1.0}}};
        // What is left after each outcome: the chance (and rolls) of a die coming out later.
        std::vector<Weight> later(die.size() + 1);
        for (size_t i = die.size(); i-- > 0;)
            later[i] = {exact ? later[i + 1].ways + die[i].weight.ways : 0, later[i + 1].chance + die[i].weight.chance};
        std::vector<Weight> power(size_t(n) + 1), rest(size_t(n) + 1);
        for (size_t i = 0; i < die.size(); ++i) {
            const DieOutcome &o = die[i];
            if (o.weight.chance == 0 && o.weight.ways == 0)
                continue;
            const qint64 step = qint64(o.counts);
            const Weight &b = later[i + 1];
            power[0] = rest[0] = {1, 1.0};
            for (qint64 c = 1; c <= n; ++c) {
                power[c] = {exact ? power[c - 1].ways * o.weight.ways : 0, power[c - 1].chance * o.weight.chance};
                rest[c] = {exact ? rest[c - 1].ways * b.ways : 0, rest[c - 1].chance * b.chance};
            }
            std::vector<Dense> next(static_cast<size_t>(keep));
            // The places the next sums take, before any is added.
            std::vector<std::pair<qint64, qint64>> range(size_t(keep), {std::numeric_limits<qint64>::max(), 0});
            for (qint64 j = 0; j < keep; ++j) {
                if (placed[j].w.empty())
                    continue;
                for (qint64 c = 0; j + c < keep; ++c) {
                    auto &[lo, hi] = range[size_t(j + c)];
                    lo = std::min(lo, placed[j].low + c * step);
                    hi = lo == std::numeric_limits<qint64>::max() ? placed[j].High() + c * step
                                                                  : std::max(hi, placed[j].High() + c * step);
                }
            }
            for (qint64 j = 0; j < keep; ++j)
                if (range[j].first != std::numeric_limits<qint64>::max())
                    next[j] = {range[j].first, std::vector<Weight>(size_t(range[j].second - range[j].first + 1))};
            for (qint64 j = 0; j < keep; ++j) {
                const Dense &from = placed[j];
                if (from.w.empty())
                    continue;
                const qint64 left = n - j;
                const qint64 need = keep - j;
                const qint64 size = qint64(from.w.size());
                Step(size * (need + 1) + left);
                // The rest kept here and those beyond on it or later: the sum is done.
                Weight ends{0, 0};
                for (qint64 c = need; c <= left; ++c) {
                    const Weight &k = choose[left][c];
                    ends.ways += exact ? k.ways * power[c].ways * rest[left - c].ways : 0;
                    ends.chance += k.chance * power[c].chance * rest[left - c].chance;
                }
                Accumulate(done, from, need * step, ends);
                for (qint64 c = 0; c < need; ++c) {
                    const Weight &k = choose[left][c];
                    const Weight here{exact ? k.ways * power[c].ways : 0, k.chance * power[c].chance};
                    if (here.chance > 0 || here.ways > 0)
                        Accumulate(next[j + c], from, c * step, here);
                }
            }
            placed = std::move(next);
        }
        return FromDense(done, outcomes, beyond);
    }

    // into[t + shift] += from[t] * by, for every t of from.
    void Accumulate(Dense &into, const Dense &from, qint64 shift, const Weight &by)
    {
        Weight *out = into.w.data() + (from.low + shift - into.low);
        const size_t size = from.w.size();
        if (exact)
            for (size_t t = 0; t < size; ++t)
                out[t].ways += from.w[t].ways * by.ways;
        for (size_t t = 0; t < size; ++t)
            out[t].chance += from.w[t].chance * by.chance;
    }

    // Adds up n independent members drawn from `die` (sorted by value, then count), keeping
    // those the selection keeps.
    Dist Select(const Selection &s, std::vector<DieOutcome> &die, qint64 n, quint64 outcomes, double beyond)
    {
        qint64 keep = n;
        bool highest = true;
        switch (s.keep) {
        case KeepRule::All: break;
        case KeepRule::KeepHighest: keep = s.keepCount; break;
        case KeepRule::KeepLowest: keep = s.keepCount, highest = false; break;
        case KeepRule::DropHighest: keep = n - s.keepCount, highest = false; break;
        case KeepRule::DropLowest: keep = n - s.keepCount; break;
        }
        const bool whole = std::all_of(die.begin(), die.end(), [](const DieOutcome &o) { return Whole(o.counts); });
        if (keep == n) {
            // Everything kept: n convolutions of what one member counts.
            std::map<double, Weight> one;
            for (const DieOutcome &o : die)
                AddTo(one[o.counts], o.weight);
            Dist single = Finish(std::move(one), 1, 0);
            if (whole)
                return SumOfEqual(single, n, outcomes, beyond);
            Dist sum = Constant(0);
            for (qint64 i = 0; i < n; ++i)
                sum = Combine(sum, single, DiceNode::Kind::Add);
            sum.outcomes = outcomes;
            sum.beyond = beyond;
            return sum;
        }
        if (highest)
            std::reverse(die.begin(), die.end());
        if (whole) {
            // Whichever count costs less: by how many are placed (cubed in the kept), or by where
            // the last kept lands (squared in the kept, times the runs).
            double lowest = 0, highest = 0;
            for (const DieOutcome &o : die) {
                lowest = std::min(lowest, o.counts);
                highest = std::max(highest, o.counts);
            }
            std::vector<std::pair<qint64, Weight>> all;
            for (const DieOutcome &o : die)
                all.push_back({qint64(o.counts), o.weight});
            std::sort(all.begin(), all.end(), [](const auto &x, const auto &y) { return x.first < y.first; });
            const double totals = highest - lowest + 1;
            const double k = double(keep);
            const double placing = double(die.size()) * totals * k * k * k / 6;
            const double byLast = double(die.size()) * totals * k * k * double(RunsOf(all).runs.size()) / 2;
            return byLast < placing ? KeepByLast(die, n, keep, outcomes, beyond)
                                    : KeepDense(die, n, keep, outcomes, beyond);
        }
        // From the top down: placed[j] holds the sums of what is kept when j members have been
        // given an outcome at or above this one. The first `keep` members placed are kept.
        const std::vector<std::vector<Weight>> choose = Binomials(n);
        std::vector<std::map<double, Weight>> placed(size_t(n) + 1);
        placed[0][0] = {1, 1.0};
        for (const DieOutcome &o : die) {
            std::vector<Weight> power(size_t(n) + 1);
            power[0] = {1, 1.0};
            for (qint64 c = 1; c <= n; ++c)
                power[c] = Mul(power[c - 1], o.weight);
            std::vector<std::map<double, Weight>> next(size_t(n) + 1);
            for (qint64 j = 0; j <= n; ++j) {
                MapStep(2 * qint64(placed[j].size()) * (n - j + 1));
                for (const auto &[sum, w] : placed[j])
                    for (qint64 c = 0; c <= n - j; ++c) {
                        const qint64 kept = std::clamp(keep - j, qint64(0), c);
                        const Weight ways = Mul(Mul(w, choose[n - j][c]), power[c]);
                        if (ways.chance == 0 && !exact)
                            continue;
                        AddTo(next[j + c][sum + double(kept) * o.counts], ways);
                    }
            }
            placed = std::move(next);
        }
        return Finish(std::move(placed[n]), outcomes, beyond);
    }

    // C(m, c) for m up to n, exact while they fit and as doubles always.
    std::vector<std::vector<Weight>> Binomials(qint64 n)
    {
        Step(n * n / 2);
        std::vector<std::vector<Weight>> c(size_t(n) + 1);
        for (qint64 m = 0; m <= n; ++m) {
            c[m].resize(size_t(m) + 1);
            c[m][0] = c[m][m] = {1, 1.0};
            for (qint64 k = 1; k < m; ++k) {
                Weight w = c[m - 1][k - 1];
                AddTo(w, c[m - 1][k]);
                c[m][k] = w;
            }
        }
        return c;
    }

    // The dice of a group's one member kept or dropped together. As Select, from the top down,
    // but with each kind of die counted apart: placed[key] holds the sums kept when key[t] dice of
    // term t have been given an outcome at or above this one.
    Dist Pool(const DiceNode &n, const std::vector<const DiceNode *> &terms)
    {
        const Selection &s = n.selection;
        struct Slot {
            size_t term;
            DieOutcome outcome;
        };
        std::vector<Slot> slots;
        std::vector<qint64> counts;
        quint64 outcomes = 1;
        double beyond = 0;
        qint64 total = 0;
        for (size_t t = 0; t < terms.size(); ++t) {
            const DiceTerm &d = terms[t]->dice;
            quint64 dieOutcomes = 1;
            double dieBeyond = 0;
            for (DieOutcome o : Die(d, dieOutcomes, dieBeyond)) {
                o.counts = Counts(s, o.value);
                slots.push_back({t, o});
            }
            counts.push_back(d.count);
            total += d.count;
            outcomes = Mul(outcomes, Power(dieOutcomes, d.count));
            beyond = Either(beyond, -std::expm1(double(d.count) * std::log1p(-dieBeyond)));
        }
        qint64 keep = total;
        bool highest = true;
        switch (s.keep) {
        case KeepRule::All: break;
        case KeepRule::KeepHighest: keep = s.keepCount; break;
        case KeepRule::KeepLowest: keep = s.keepCount, highest = false; break;
        case KeepRule::DropHighest: keep = total - s.keepCount, highest = false; break;
        case KeepRule::DropLowest: keep = total - s.keepCount; break;
        }
        std::stable_sort(slots.begin(), slots.end(), [&](const Slot &a, const Slot &b) {
            const DieOutcome &x = a.outcome;
            const DieOutcome &y = b.outcome;
            if (x.value != y.value)
                return highest ? x.value > y.value : x.value < y.value;
            return highest ? x.counts > y.counts : x.counts < y.counts;
        });
        qint64 most = 0;
        for (qint64 c : counts)
            most = std::max(most, c);
        const std::vector<std::vector<Weight>> choose = Binomials(most);
        std::map<std::vector<qint64>, std::map<double, Weight>> placed;
        placed[std::vector<qint64>(terms.size(), 0)][0] = {1, 1.0};
        for (const Slot &slot : slots) {
            const size_t t = slot.term;
            const qint64 n_t = counts[t];
            std::vector<Weight> power(size_t(n_t) + 1);
            power[0] = {1, 1.0};
            for (qint64 c = 1; c <= n_t; ++c)
                power[c] = Mul(power[c - 1], slot.outcome.weight);
            std::map<std::vector<qint64>, std::map<double, Weight>> next;
            for (const auto &[key, sums] : placed) {
                qint64 j = 0;
                for (qint64 k : key)
                    j += k;
                MapStep(2 * qint64(sums.size()) * (n_t - key[t] + 1));
                for (qint64 c = 0; c <= n_t - key[t]; ++c) {
                    std::vector<qint64> to = key;
                    to[t] += c;
                    std::map<double, Weight> &into = next[to];
                    const qint64 kept = std::clamp(keep - j, qint64(0), c);
                    for (const auto &[sum, w] : sums) {
                        const Weight ways = Mul(Mul(w, choose[n_t - key[t]][c]), power[c]);
                        if (ways.chance == 0 && !exact)
                            continue;
                        AddTo(into[sum + double(kept) * slot.outcome.counts], ways);
                    }
                }
            }
            placed = std::move(next);
        }
        return Finish(std::move(placed[counts]), outcomes, beyond);
    }

    Dist Group(const DiceNode &n)
    {
        if (const auto pool = PooledDice(n); !pool.empty())
            return Pool(n, pool);
        std::vector<Dist> members;
        for (const DiceNode &m : n.sub)
            members.push_back(Of(m));
        const Selection &s = n.selection;
        if (s.keep == KeepRule::All) {
            Dist sum = Constant(0);
            for (const Dist &m : members) {
                std::map<double, Weight> counted;
                for (const auto &[v, w] : m.points)
                    AddTo(counted[Counts(s, v)], w);
                sum = Combine(sum, Finish(std::move(counted), m.outcomes, m.beyond), DiceNode::Kind::Add);
            }
            return sum;
        }
        // Members differ, so every combination of their totals is walked.
        std::map<double, Weight> m;
        std::vector<DieOutcome> chosen;
        Walk(members, 0, chosen, {1, 1.0}, s, m);
        quint64 outcomes = 1;
        double beyond = 0;
        for (const Dist &d : members) {
            outcomes = Mul(outcomes, d.outcomes);
            beyond = Either(beyond, d.beyond);
        }
        return Finish(std::move(m), outcomes, beyond);
    }

    void Walk(const std::vector<Dist> &members, size_t i, std::vector<DieOutcome> &chosen, Weight w, const Selection &s,
              std::map<double, Weight> &out)
    {
        if (i == members.size()) {
            MapStep(qint64(chosen.size()));
            std::vector<DieOutcome> sorted = chosen;
            std::stable_sort(sorted.begin(), sorted.end(), [](const DieOutcome &a, const DieOutcome &b) {
                return a.value != b.value ? a.value < b.value : a.counts < b.counts;
            });
            const qint64 n = qint64(sorted.size());
            qint64 from = 0;
            qint64 to = n;
            switch (s.keep) {
            case KeepRule::All: break;
            case KeepRule::KeepHighest: from = n - s.keepCount; break;
            case KeepRule::KeepLowest: to = s.keepCount; break;
            case KeepRule::DropHighest: to = n - s.keepCount; break;
            case KeepRule::DropLowest: from = s.keepCount; break;
            }
            double total = 0;
            for (qint64 k = from; k < to; ++k)
                total += sorted[k].counts;
            AddTo(out[total], w);
            return;
        }
        for (const auto &[v, pw] : members[i].points) {
            MapStep(1);
            chosen.push_back({v, Counts(s, v), {}});
            Walk(members, i + 1, chosen, Mul(w, pw), s, out);
            chosen.pop_back();
        }
    }

    qint64 budget_;
    qint64 steps_ = 0;
};

} // namespace

std::variant<DiceOdds, QString> DiceOdds::Of(const DiceExpression &expression)
{
    qint64 budget = kMostSteps;
    return Of(expression.Root(), budget);
}

std::variant<DiceOdds, QString> DiceOdds::Of(const DiceNode &node, qint64 &budget)
{
    Worker worker(budget);
    Dist d;
    try {
        d = worker.Of(node);
        budget = worker.Left();
    } catch (const TooLarge &) {
        budget = 0;
        return QStringLiteral("too large to work out exactly");
    } catch (const ByZero &z) {
        return QStringLiteral("some rolls divide by zero at character %1").arg(z.position + 1);
    }
    DiceOdds odds;
    odds.exact_ = worker.exact;
    odds.outcomes_ = worker.exact ? d.outcomes : 0;
    odds.beyond_ = d.beyond;
    for (const auto &[v, w] : d.points) {
        if (w.chance == 0 && (!worker.exact || w.ways == 0))
            continue;
        // Sums of doubles may pass 1 by a rounding; no chance is above certainty.
        const double chance = std::min(worker.exact ? double(w.ways) / double(d.outcomes) : w.chance, 1.0);
        odds.points_.push_back({v, worker.exact ? w.ways : 0, chance});
    }
    if (odds.exact_) {
        quint64 shown = 0;
        for (const OddsPoint &p : odds.points_)
            shown += p.ways;
        odds.beyond_ = double(d.outcomes - shown) / double(d.outcomes);
    }
    return odds;
}

double DiceOdds::Probability(double total) const
{
    for (const OddsPoint &p : points_)
        if (p.total == total)
            return p.chance;
    return 0;
}

double DiceOdds::AtLeast(double total) const
{
    double sum = 0;
    for (const OddsPoint &p : points_)
        if (p.total >= total)
            sum += p.chance;
    return sum;
}

double DiceOdds::AtMost(double total) const
{
    double sum = 0;
    for (const OddsPoint &p : points_)
        if (p.total <= total)
            sum += p.chance;
    return sum;
}

double DiceOdds::Mean() const
{
    double sum = 0;
    double weight = 0;
    for (const OddsPoint &p : points_) {
        sum += p.chance * p.total;
        weight += p.chance;
    }
    return weight > 0 ? sum / weight : 0;
}

double DiceOdds::Deviation() const
{
    const double mean = Mean();
    double sum = 0;
    double weight = 0;
    for (const OddsPoint &p : points_) {
        sum += p.chance * (p.total - mean) * (p.total - mean);
        weight += p.chance;
    }
    return weight > 0 ? std::sqrt(sum / weight) : 0;
}

QString DiceOdds::ChanceText(const OddsPoint &point) const
{
    if (exact_) {
        const quint64 g = std::gcd(point.ways, outcomes_);
        return QStringLiteral("%1/%2").arg(point.ways / g).arg(outcomes_ / g);
    }
    return QString::number(point.chance * 100, 'g', 4) + u'%';
}

} // namespace tamberlyn
