#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <vector>

#include "dice/DiceExpression.h"
#include "dice/DiceExpressionRoll.h"
#include "dice/DiceOdds.h"
#include "dice/PlainDice.h"
#include "dice/RollLog.h"

#include <QStringList>

namespace tamberlyn {

// What a die's face was: its highest or lowest, which the tray marks ("20 critical", "1 lowest").
enum class FaceMark { None, Highest, Lowest };

// One die of a term as the tray shows it: its text, and the mark of its first face, for dice of
// two faces or more that are kept.
struct MarkedDie {
    QString text; // "20 critical", "3", "1 dropped"
    FaceMark mark = FaceMark::None;
};
struct MarkedTerm {
    QString notation;
    qint64 sides = 0; // 0 for a group
    std::vector<MarkedDie> dice;

    // "1d20: 20 critical"
    QString Text() const;
};
// The word a screen reader reads after a marked face: a d20's are "critical" and "fumble",
// every other die's "highest" and "lowest".
QString MarkWord(qint64 sides, FaceMark mark);

// One roll of the dice tray.
struct TrayRoll {
    QString name; // the named roll it came from, if any
    DiceExpression expression;
    ExpressionRoll roll;

    // The terms with their marks, in the order they stand in the roll.
    std::vector<MarkedTerm> Terms() const;
    // "Natural 20" where a kept d20 shows 20, "Natural 1" where one shows 1 (both when two do);
    // empty otherwise.
    QString Natural() const;
    // The total as shown, or why there is none ("division by zero").
    QString TotalText() const;
    // "Longsword: 1d8+3 = 9 (1d8: 6)"; several terms are separated by "; ".
    QString Label() const;
    // The roll as the log keeps it, from the tray, made now.
    LoggedRoll ForLog() const;
};

// A roll made by the dice roller, as the log keeps it: "3d6+2 = 13".
LoggedRoll RollerForLog(const PlainDice &dice, qint32 total);

// One named roll of the file. An entry whose roll does not read, or that has no name, is kept in
// the file as it is, shown but never rolled.
struct NamedRoll {
    QString name;
    QString roll; // as the file holds it
    bool readable = true;
    bool operator==(const NamedRoll &) const = default;

    // "Longsword: 1d8+3", "(cannot be read) Fire: 8d6 fire"
    QString Text() const;
};

// The named rolls of the profile file kTrayFile in the data folder:
//   [Named rolls]  Count=2
//   [Roll1]        Name=Longsword  Roll=1d8+3
// A name is unique regardless of letter case. Keep, Forget and PutBack read the file again under
// its lock and change their own entry only, so that two programs open at once keep each other's;
// each then holds the file's entries as they are after the change. A file that cannot be read
// (UTF-16 text, larger than profile files may be) is never saved over.
class NamedRolls {
public:
    static constexpr qsizetype kMostNamed = 100;
    static constexpr qsizetype kLongestName = 40;

    // The entries of the file; *problem names the file and says why, where it cannot be read.
    static NamedRolls Load(const QString &fileName, QString *problem = nullptr);

    // Why a name cannot be kept ("a name is needed", "a name has at most 40 characters; this one
    // has 60"); nothing when it can.
    static std::optional<QString> NameProblem(const QString &name);

    // Keeps the roll under the name, in place of one of the same name; why not when it cannot.
    std::optional<QString> Keep(const QString &fileName, const QString &name, const DiceExpression &expression);
    // Forgets the entry of the name; *forgotten and *position get it, for PutBack.
    std::optional<QString> Forget(const QString &fileName, const QString &name, NamedRoll *forgotten,
                                  qsizetype *position);
    // Puts a forgotten entry back where it stood, unless one of its name was kept since.
    std::optional<QString> PutBack(const QString &fileName, const NamedRoll &entry, qsizetype position);

    const NamedRoll *Find(const QString &name) const;
    const QList<NamedRoll> &Items() const { return items_; }

private:
    std::optional<QString> Change(const QString &fileName, const std::function<QString(QList<NamedRoll> &)> &change,
                                  bool rewrite);
    QList<NamedRoll> items_;
};

// What hovering a roll of the tray shows: a title, the odds to chart (none when too large to work
// out), and lines under the chart: the mean and deviation, the chance of this result or more and
// of it or less, and what the odds leave out.
struct TrayTip {
    QString title;
    std::optional<DiceOdds> odds;
    QStringList lines;
};
TrayTip TipFor(const TrayRoll &roll);

inline const QString kTrayFile = QStringLiteral("c:\\dicetray.ini");

} // namespace tamberlyn
