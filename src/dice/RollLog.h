#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace tamberlyn {

// One roll as the log keeps it: when, which tool, the named roll it came from, the roll as
// written, its total (or why there is none) and its dice.
struct LoggedRoll {
    QDateTime when; // UTC
    QString source; // kFromTray or kFromRoller
    QString name;
    QString roll;  // as DiceExpression::Text() writes it, so that it can be rolled again
    QString total; // "15", or "division by zero"
    QString dice;  // "1d20: 10; 2d6: 3, 4", empty for a roll that shows no dice

    static inline const QString kFromTray = QStringLiteral("tray");
    static inline const QString kFromRoller = QStringLiteral("roller");

    // "Longsword: 1d20+5 = 15 (1d20: 10)": one roll a line, as Copy all writes it.
    QString Text() const;
    // Its line in the file, "\n" included; tabs and line breaks inside a field become blanks.
    QByteArray Line() const;
    // The roll of one line of the file (without its "\n"); nothing for a line that does not read.
    static std::optional<LoggedRoll> FromLine(QByteArrayView line);
    bool operator==(const LoggedRoll &) const = default;
};

// The log of every roll, a text file of one line a roll, oldest first, kept to its last
// kMostRolls. A roll is appended in one write and synced before Append returns, under a lock
// that the program's other processes take too, so that a kill, a crash or a full disk costs at
// most the roll being written: a line cut short is left out when the log is read, and the next
// roll starts on a line of its own. Once the file holds a quarter more than it keeps, the rolls
// beyond are dropped in one safe replacement of the file (ProfileSave), never by rewriting it.
class RollLog {
public:
    static constexpr qsizetype kMostRolls = 1000;
    // A roll of very many dice keeps this much of its dice in the log, so that the file stays
    // far below the size that profile files may have.
    static constexpr qsizetype kLongestDice = 4000;

    explicit RollLog(QString path, qsizetype mostRolls = kMostRolls);
    // rolls.log in the program's data folder, beside the named rolls.
    static QString DefaultPath();

    const QString &Path() const { return path_; }

    // Appends roll, on the disk when it returns true; else why not (naming the file).
    bool Append(const LoggedRoll &roll, QString *why = nullptr) const;

    struct Contents {
        QList<LoggedRoll> rolls; // the last mostRolls, oldest first
        qsizetype unreadable = 0;
        QString problem; // why the file cannot be read at all, naming it; empty when it can
    };
    Contents Read() const;

    // Empties the log in one safe replacement; *cleared gets what it held, for Restore.
    bool Clear(QByteArray *cleared, QString *why = nullptr) const;
    // Puts cleared back in front of whatever was logged since.
    bool Restore(const QByteArray &cleared, QString *why = nullptr) const;

private:
    bool Compact(QString *why) const;

    QString path_;
    qsizetype mostRolls_;
};

} // namespace tamberlyn
