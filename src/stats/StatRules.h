#pragma once

#include "core/StatTable.h"

#include <QString>
#include <QtGlobal>

#include <array>

namespace tamberlyn {

// The points a character has to share out over the nine statistics.
inline constexpr qint32 kStatPool = 81;

// The effect of one list item: the statistics it raises and lowers. Sex and race rows use
// slots 0 and 1 only; class rows use all three.
struct StatModifier {
    std::array<qint32, 3> Raised;
    std::array<qint32, 3> Lowered;
};

// Row i is the effect of item i of the sex, race and class lists.
extern const std::array<StatModifier, 2> SexModifiers;
extern const std::array<StatModifier, 7> RaceModifiers;
extern const std::array<StatModifier, 10> ClassModifiers;

// Item texts of the three lists, in list order.
extern const std::array<QString, 2> SexNames;
extern const std::array<QString, 7> RaceNames;
extern const std::array<QString, 10> ClassNames;

// "Strength" to "Luck", in index order.
extern const std::array<QString, 9> StatNames;

// Names, limits and bonuses of all nine statistics for a selection (list positions, each within
// its list); values and pool are left alone. A minimum below 1 is lifted to 1 and the maximum
// drops by the same amount, so every limit follows from the bonus alone.
void ComputeStatLimits(StatTable &table, qint32 sex, qint32 race, qint32 charClass);

// The eleven-line result text, lines joined by CR LF, no break after the last: the selection,
// the heading and one 26-character line per statistic.
QString StatRangesText(const StatTable &table, const QString &sex, const QString &race, const QString &charClass);

// Refills the pool and draws every value from RandomSource: 3 to 18 plus the bonus, drawn again
// until it lies strictly between the limits, so a fresh value never starts on a limit.
void RandomizeStats(StatTable &table);

// A sex, a race and a class (list positions), as "Randomize" picks them: three draws from the
// program's random sequence, in that order.
struct StatSelection {
    qint32 sex = 0;
    qint32 race = 0;
    qint32 charClass = 0;
};
StatSelection RandomSelection();

// One-point steps of statistic index (0 to 8). A step onto the far side of a limit is refused
// with "quit.wav"; a step taken plays "click.wav". The pool does not stop a step: it may go
// below 0. True when the step was taken.
bool DecreaseStat(StatTable &table, qint32 index);
bool IncreaseStat(StatTable &table, qint32 index);

// "+5 Still left", "OK", "-1 Below limit".
QString PoolCaption(qint32 pointsToDistribute);
// What the caption means, in words: "12 of 81 points left", "All 81 points given out", "15 points
// over the budget of 81" (one point: "1 point").
QString PoolMeaning(qint32 pointsToDistribute);

// The nine values as a line of the state file, "9,12,...", and back: a line that gives nine whole
// numbers, each within its statistic's limits, sets the values and the pool to match; anything
// else leaves the table as it was and gives false.
QString KeptStatValues(const StatTable &table);
bool RestoreStatValues(StatTable &table, const QString &text);

// The counter's result box, what its "Copy Result" copies: the character (sex, race, class) when
// given, the heading, one line per statistic with its name, value and bonus in the columns of the
// ranges text, and the pool as its caption says it ("Pool: +5 Still left"), lines joined by CR LF,
// no break after the last.
QString StatCounterText(const StatTable &table, const QString &character = QString());

} // namespace tamberlyn
