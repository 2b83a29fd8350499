#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

#include "dice/DiceExpression.h"

namespace tamberlyn {

class RandomSequence;

// One face as it came up, and what became of it.
struct RolledFace {
    qint64 face = 0;       // as counted: a penetrating extra die is already 1 less
    bool rerolled = false; // replaced by the next face
    bool exploded = false; // brought another roll
};

// One die of a term, or one member of a group: the faces it rolled, what it counts for, and
// whether it was dropped. An exploding die and the rolls it brought are one die here, the value
// their sum, so keeping and dropping treat them as one.
struct RolledDie {
    std::vector<RolledFace> faces;
    double value = 0;
    bool dropped = false;
    int score = 0; // with success counting: 1 success, -1 failure, else 0

    // "4", "1 dropped", "14 (6 exploded, 6 exploded, 2)", "4 (1 rerolled, 4)", "9 success"
    QString Text() const;
};

// A dice term, a group or a labelled number as rolled.
struct RolledTerm {
    QString notation; // the term as written, "4d6kh3", "2d6[fire]"
    QString label;    // its label alone, "fire"; empty without one
    std::vector<RolledDie> dice;
    double total = 0;

    // "4d6kh3: 6, 4, 3, 1 dropped"
    QString Text() const;
};

struct ExpressionRoll {
    double total = 0;
    std::vector<RolledTerm> terms; // in the order they stand in the text
    QString error;                 // "division by zero at character 4" where a roll divided by 0; total is then 0
};

// Rolls every die of the expression from the random source, one draw per face, rerolling and
// exploding as its modifiers say (at most DiceExpression::kMostExplosions extra rolls per die).
ExpressionRoll RollExpression(const DiceExpression &expression, RandomSequence &random);

// The dice terms whose single dice the group keeps or drops ("{4d6+3d8}kh1"), as the roll and the
// odds both take them; empty where the group keeps or drops its members' totals.
std::vector<const DiceNode *> PooledDice(const DiceNode &group);

// floor, ceil, round (halves up) or abs of a value, as the roll and the odds both take them.
double ApplyFunction(DiceNode::Kind kind, double value);

// A total as the tray and the command line show it: whole numbers plainly, others to two places.
QString TotalText(double total);

} // namespace tamberlyn
