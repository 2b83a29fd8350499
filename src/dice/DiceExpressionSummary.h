#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

#include "dice/DiceExpression.h"

namespace tamberlyn {

class DiceOdds;

// One end of the totals a roll can come to. Where dice explode on a face that keeps adding (or
// taking away), the roll has no bound that way; the value is then where this roller stops, as a
// die explodes into at most DiceExpression::kMostExplosions more.
struct RollBound {
    double value = 0;
    bool explosionCap = false;
};

// The average of a roll: exact where the counts give it (fraction holds it in lowest terms),
// worked out in doubles where they do not, or sampled, with its standard error, where the odds are
// too large and no part-by-part rule applies.
struct RollAverage {
    double value = 0;
    std::optional<std::pair<qint64, qint64>> fraction; // numerator, denominator > 0
    qint64 samples = 0;                                // 0 unless sampled
    double standardError = 0;
};

// What the command line, the tray and the tooltips say of a roll before its dice fall, read from
// the expression itself rather than from the chances (which underflow far from the middle): the
// lowest and highest totals, and the average.
struct RollSummary {
    RollBound lowest;
    RollBound highest;
    // Nothing where some rolls divide by zero: reason says so.
    std::optional<RollAverage> average;
    QString reason;

    // "3 to 18"; "3 to 1818 (no upper bound but this roller's: a die explodes at most 100 times)"
    QString RangeText() const;
    // "10.50", "0", "about 1234.56 (± 0.42 from 20000 rolls)"; the reason where there is none.
    QString AverageText() const;
};

// The summary of a roll. Where the odds are at hand they are passed in and used where the
// expression alone does not settle a bound (a division by a part that may be negative, abs of one
// that may be either side of 0).
RollSummary SummaryOf(const DiceExpression &expression, const DiceOdds *odds = nullptr);

// How many rolls an average is sampled from when nothing else gives it.
constexpr qint64 kAverageSamples = 20000;

} // namespace tamberlyn
