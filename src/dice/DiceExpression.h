#pragma once

#include "dice/PlainDice.h"

#include <QString>
#include <QtGlobal>

#include <optional>
#include <variant>
#include <vector>

namespace tamberlyn {

// A roll as players write it at the table: dice and numbers (1.5 too) joined by + - * / and parentheses,
// floor(), ceil(), round() and abs() around any part, with the modifiers of the common notation on each dice term
// ("4d6kh3", "3d6!!+1d8", "5d10>=8f1", "{1d20+5, 1d20+5}kh1"). It is read once into a tree; the roll, the odds and the
// text all work from the tree, and Text() is the one way it is written back.
//
// Where the notations in use differ, this one reads as roll20 does: "<3" and ">3" on a compare
// point take the 3 in ("<=3", ">=3"), "d" alone is drop lowest, a plain "k" keeps the highest, and
// a group of one member made of dice keeps or drops those dice, not its total. A label in square
// brackets may follow any term or parenthesis ("1d20+5 [Longsword]", "2d6[fire] + 1d6[cold]"): it
// is kept with the term, written back and shown on the term's line, and changes neither the
// roll nor its odds.

// A compare point: which faces a modifier acts on.
struct ComparePoint {
    enum class Op { Equal, AtMost, AtLeast };
    Op op = Op::Equal;
    qint64 value = 0;

    bool Matches(double face) const;
    bool operator==(const ComparePoint &) const = default;
};

enum class Explosion {
    None,
    Each,      // "!": another die for each face on the point
    Compound,  // "!!": the extra rolls added into the die that exploded
    Penetrate, // "!p": another die, 1 less, for each face on the point
};

enum class KeepRule { All, KeepHighest, KeepLowest, DropHighest, DropLowest };

// What may follow dice or a group: which to keep, and whether to count successes instead of
// adding up.
struct Selection {
    KeepRule keep = KeepRule::All;
    qint64 keepCount = 0;
    std::optional<ComparePoint> success; // each die or member on it counts 1
    std::optional<ComparePoint> failure; // each on it counts -1 (only with success)

    bool operator==(const Selection &) const = default;
};

// "nds" and its modifiers. A die shows the faces low() to high(), each equally likely.
struct DiceTerm {
    enum class Faces { Numbered, Percent, Fudge };
    qint64 count = 1;
    qint64 sides = 6; // 100 for d%, 3 for dF
    Faces faces = Faces::Numbered;
    std::optional<ComparePoint> reroll; // rolled again while on it ("r"), or once ("ro")
    bool rerollOnce = false;
    Explosion explosion = Explosion::None;
    ComparePoint explodeOn; // the highest face unless given
    Selection selection;

    qint64 Low() const { return faces == Faces::Fudge ? -1 : 1; }
    qint64 High() const { return faces == Faces::Fudge ? 1 : sides; }
    bool operator==(const DiceTerm &) const = default;
};

struct DiceNode {
    enum class Kind { Number, Decimal, Dice, Group, Add, Subtract, Multiply, Divide, Negate, Floor, Ceil, Round, Abs };
    Kind kind = Kind::Number;
    qint64 number = 0;         // Number
    double decimal = 0;        // Decimal: 1.5, never whole (2.0 reads as the Number 2)
    DiceTerm dice;             // Dice
    Selection selection;       // Group: over its members' totals
    std::vector<DiceNode> sub; // operands; a group's members
    QString label;             // "fire" of "2d6[fire]": shown with the node, never counted
    qsizetype position = 0;    // where it starts in the text, from 0

    bool operator==(const DiceNode &other) const;
};

// The dice terms of a group's member, where a keep or drop on a group of that member alone takes
// its single dice: dice terms joined by +, none with a keep, drop or success point of its own
// ("{4d6+3d8}kh1" keeps the highest of the seven dice, as roll20 does). Else empty.
std::vector<const DiceNode *> PoolOf(const DiceNode &member);

// A node written as DiceExpression::Text() writes it.
QString DiceNodeText(const DiceNode &node);

// Where the text is no roll: the reason and the place, from 1 as a reader counts.
struct DiceSyntaxError {
    QString reason;
    qsizetype position = 0;

    // "4d6kx3: unknown modifier 'x' at 5"
    QString Text(const QString &text) const;
};

class DiceExpression {
public:
    // The limits keep every roll and every walk of the tree small: a longer text, deeper nesting
    // or more dice is refused with a reason, never worked on.
    static constexpr qsizetype kLongestText = 1000;
    static constexpr int kDeepest = 20;
    static constexpr qint64 kMostDicePerTerm = 1000;
    static constexpr qint64 kMostDice = 10000;
    static constexpr qint64 kMostSides = 1000000;
    static constexpr qint64 kLargestNumber = 1000000000;
    // The most extra dice one die explodes into when rolled.
    static constexpr int kMostExplosions = 100;

    // The roll "0", until one is read.
    DiceExpression() = default;
    static std::variant<DiceExpression, DiceSyntaxError> Parse(const QString &text);

    // The expression written out in full, in lower case: "1d20+5", "4d6kh3", "3d6>=5f1". It reads
    // back to the same expression.
    QString Text() const;

    const DiceNode &Root() const { return root_; }
    // The dice, where this is one plain term, "nds" with no modifier, maybe plus or minus a
    // number: "3d6-2" is 3D6 -2.
    std::optional<PlainDice> Plain() const;
    bool operator==(const DiceExpression &) const = default;

private:
    explicit DiceExpression(DiceNode root) : root_(std::move(root)) {}
    DiceNode root_;
};

} // namespace tamberlyn
