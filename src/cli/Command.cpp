/*
 * Holds what the commands share: the table they are found in, the checks of their common
 * arguments, and the way they write results and messages. A command's run function gets a Context
 * and passes on the status that Usage or Fail returns, 2 or 1, as its own. Texts and messages go
 * through Visible, and JSON through JsonEscaped, before they reach a stream. SeedRandom sets the
 * random source the whole program shares, so it has to come before a command's first roll.
 */
#include "cli/Command.h"

#include "cli/TerminalText.h"
#include "core/NumericText.h"
#include "core/mdlDeclars.h"
#include "dice/DiceReverse.h"
#include "dice/RangeToDice.h"

#include <QCommandLineParser>
#include <QJsonDocument>
#include <QTextStream>

#include <algorithm>

namespace tamberlyn {

int UsageError(QTextStream &err, const QString &who, const QString &message, const QString &usage)
{
    // Only the message can quote what the user typed, so it alone goes through Visible.
    err << who << ": " << Visible(message) << '\n'
        << usage << '\n'
        << QStringLiteral("Run '%1 --help' for more.").arg(who) << '\n';
    return kUsageError;
}

int Context::Usage(const QString &message) const
{
    return UsageError(err, kProgram + u' ' + command, message, usage);
}

int Context::Fail(const QString &message) const
{
    err << kProgram << ' ' << command << ": " << Visible(message) << '\n';
    return 1;
}

void Context::Print(QString text) const
{
    // The CR LF pairs must go first: Visible would show each CR as a control character.
    out << Visible(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))) << '\n';
}

void Context::PrintJson(QJsonObject object, const QString &text) const
{
    // The object is the function's own copy; a "text" key already in it is replaced.
    object.insert(QStringLiteral("text"), QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    out << JsonEscaped(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact))) << '\n';
}

bool Context::Json() const
{
    return parser.isSet(QStringLiteral("json"));
}

QCommandLineOption SeedOption()
{
    return {QStringLiteral("seed"), QStringLiteral("Makes the run repeatable: the same N, the same draws."),
            QStringLiteral("N")};
}

QCommandLineOption JsonOption()
{
    return {QStringLiteral("json"), QStringLiteral("One JSON object per result, with the text and its parts.")};
}

QString SeedRandom(const Context &c)
{
    // --seed wins: when it is given, TAMBERLYN_SEED is not even looked at. The caller has to
    // report the returned message.
    if (!c.parser.isSet(QStringLiteral("seed"))) {
        if (mdlDeclars::SeedAtStart())
            return {};
        return QStringLiteral("TAMBERLYN_SEED expects a whole number from 0 to 18446744073709551615");
    }
    const auto seed = SeedOfText(c.parser.value(QStringLiteral("seed")));
    if (!seed)
        return QStringLiteral("--seed expects a whole number from 0 to 18446744073709551615");
    mdlDeclars::RandomSource.Seed(*seed);
    return {};
}

// An empty result means success. Until then low and high are not to be used: a bad HIGH is found
// after low has been written.
std::optional<int> ReadRange(const Context &c, qint32 &low, qint32 &high)
{
    if (c.positional.size() != 2)
        return c.Usage(
            QStringLiteral("expected two numbers, LOW and HIGH, got %1 argument(s)").arg(c.positional.size()));
    qint32 *values[] = {&low, &high};
    for (int i = 0; i < 2; ++i) {
        const QString &text = c.positional[i];
        const char *name = i == 0 ? "LOW" : "HIGH";
        if (!IsRangeBoxNumber(text))
            return c.Usage(QStringLiteral("%1 must be a number, got \"%2\"").arg(QLatin1String(name), text));
        const auto v = RangeBoxValue(text);
        if (!v)
            return c.Usage(
                QStringLiteral("%1 must lie within -2147483648 to 2147483647, got %2").arg(QLatin1String(name), text));
        *values[i] = *v;
    }
    return std::nullopt;
}

// Why a range has no dice, or nothing when it has (a range of one value is that value).
std::optional<QString> NoDice(qint32 low, qint32 high)
{
    if (high < low)
        return QStringLiteral("HIGH %1 is below LOW %2: no dice").arg(high).arg(low);
    // Equal ends skip the search, so 5 to 5 passes, while 7 to 3 was refused above.
    if (high > low && !FindDiceNotation(low, high))
        return QStringLiteral("no dice give every total from %1 to %2").arg(low).arg(high);
    return std::nullopt;
}

// The texts stay as the windows show them ("Err1", "Err2", an empty notation); the status and

QString NoDiceStatus(const QString &detail)
{
    // detail lands directly behind "Err2", so it must bring its own comma and space.
    return QStringLiteral("Exits with 1 when no dice give the range (\"Err1\", \"Err2\"%1).").arg(detail);
}

const std::vector<Command> &Commands()
{
    // Built once, at the first call, and never changed, which keeps the pointers from FindCommand
    // valid.
    static const std::vector<Command> commands{RollCommand(),   ReverseCommand(), DiceCommand(), StatsCommand(),
                                               WeaponCommand(), AlignCommand(),   CheckCommand()};
    return commands;
}

const Command *FindCommand(const QString &name)
{
    const auto &commands = Commands();
    const auto it = std::find_if(commands.begin(), commands.end(), [&](const Command &c) { return c.name == name; });
    return it == commands.end() ? nullptr : &*it;
}

} // namespace tamberlyn
