#pragma once

#include <QCommandLineOption>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QCommandLineParser;
class QTextStream;

namespace tamberlyn {

// The commands of tamberlyn-cli: one file a command (Roll.cpp, Reverse.cpp, ...), each giving its
// row of the table; Cli.cpp reads the arguments and runs the row named.

inline const QString kProgram = QStringLiteral("tamberlyn-cli");
constexpr int kUsageError = 2;

// Every usage error reads alike: who speaks ("tamberlyn-cli" or "tamberlyn-cli roll"), what is
// wrong, the usage line, and where to read more. Returns kUsageError.
int UsageError(QTextStream &err, const QString &who, const QString &message, const QString &usage);

// What every command works with.
struct Context {
    QTextStream &out;
    QTextStream &err;
    QTextStream &in;
    QCommandLineParser &parser;
    QString command;
    QStringList positional; // with negative numbers given back, for the commands that take them
    QString usage;          // the command's usage line

    int Usage(const QString &message) const;
    // The message on the error stream, named by the command; returns 1.
    int Fail(const QString &message) const;
    // The windows' texts end lines with CR LF; a terminal wants LF. Texts from data files may hold
    // control characters, which are shown, not sent (see TerminalText.h); the commands show the
    // line breaks of such texts too (VisibleLine), so that only the program's own lines are lines.
    void Print(QString text) const;
    // The object on one line, with the text as Print would show it under "text".
    void PrintJson(QJsonObject object, const QString &text) const;
    bool Json() const;
};

struct Positional {
    QString name;
    QString description;
    QString syntax = {}; // for the help's usage line, when other than the name
};

struct Command {
    QString name;
    QString arguments = {}; // for the usage line
    QString summary;
    QString brief; // for the program's list of commands
    QList<Positional> positionals = {};
    QList<QCommandLineOption> options = {};
    std::function<int(Context &)> run;
    bool negativeNumbers = false; // positional arguments such as "-3" are numbers, not options
    bool rolls = false;           // and those such as "-d4" that read as a roll and are no option, rolls
};

// The commands in the order the help lists them.
const std::vector<Command> &Commands();
const Command *FindCommand(const QString &name);

Command RollCommand();
Command ReverseCommand();
Command DiceCommand();
Command StatsCommand();
Command WeaponCommand();
Command AlignCommand();
Command CheckCommand();

// The options more than one command takes.
QCommandLineOption SeedOption();
QCommandLineOption JsonOption();

// Seeds the program's random sequence from --seed, else as the program does at start
// (TAMBERLYN_SEED, else the system's randomness). What is wrong with a bad seed, else empty.
QString SeedRandom(const Context &c);

// For reverse and dice: the two range values as the dice reverse boxes take them, or the exit
// status of the usage error when they are not; and why a range has no dice, or nothing when it
// has (a range of one value is that value).
std::optional<int> ReadRange(const Context &c, qint32 &low, qint32 &high);
std::optional<QString> NoDice(qint32 low, qint32 high);
QString NoDiceStatus(const QString &detail);

} // namespace tamberlyn
