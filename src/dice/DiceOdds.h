#pragma once

#include <QString>
#include <QtGlobal>

#include <variant>
#include <vector>

#include "dice/DiceExpression.h"

namespace tamberlyn {

// One total an expression can come to, and its chance.
struct OddsPoint {
    double total = 0;
    quint64 ways = 0; // of DiceOdds::Outcomes() equally likely rolls, while the odds are exact
    double chance = 0;
};

// How the totals of any dice expression fall, worked out rather than sampled: sums by
// convolution, keep and drop by counting how many dice land on each face from the top down
// (order statistics), rerolls and explosions die by die.
//
// While every count fits in 64 bits the chances are whole numbers of equally likely rolls over
// Outcomes(); beyond, they are doubles good to the last few digits. An exploding die is followed
// until the chance of it going on is below 1e-18 (or to the roller's own limit of explosions);
// what is left is Beyond(), reported rather than spread over the totals shown.
class DiceOdds {
public:
    // The most totals, and the most steps of work (a multiply and an add; about half a second on
    // a desktop), before an expression is called too large: a clear answer quickly rather than the
    // exact one slowly.
    static constexpr qint64 kMostTotals = qint64(1) << 20;
    static constexpr qint64 kMostSteps = 300000000;

    // The odds, or why there are none: "too large to work out exactly", "divides by zero ...".
    static std::variant<DiceOdds, QString> Of(const DiceExpression &expression);
    // The odds of one part of an expression, within a budget of steps that the work takes from
    // (so that the odds of many parts together take no longer than those of one).
    static std::variant<DiceOdds, QString> Of(const DiceNode &node, qint64 &budget);

    // Every total that can come up, lowest first.
    const std::vector<OddsPoint> &Points() const { return points_; }
    bool IsExact() const { return exact_; }
    quint64 Outcomes() const { return outcomes_; }
    // The chance left out: rolls whose dice explode further than followed.
    double Beyond() const { return beyond_; }

    double Probability(double total) const;
    double AtLeast(double total) const;
    double AtMost(double total) const;
    double Lowest() const { return points_.front().total; }
    double Highest() const { return points_.back().total; }
    // Over the totals shown (the rolls beyond left out).
    double Mean() const;
    double Deviation() const;

    // "1/1296" in lowest terms while exact, else "0.0772%"-like text with 4 significant digits.
    QString ChanceText(const OddsPoint &point) const;

private:
    DiceOdds() = default;
    std::vector<OddsPoint> points_;
    bool exact_ = true;
    quint64 outcomes_ = 1;
    double beyond_ = 0;
};

} // namespace tamberlyn
