// reverse: the dice whose totals run over a range, as the dice reverse shows them.
#include "cli/Command.h"
#include "cli/DistributionOutput.h"
#include "dice/DiceDistribution.h"
#include "dice/DiceReverse.h"
#include "dice/RangeToDice.h"

#include <QCommandLineParser>

namespace tamberlyn {

namespace {

// The texts stay as the windows show them ("Err1", "Err2", an empty notation); the status and
// the message on the error stream tell a script that they are no dice.
int Reverse(Context &c)
{
    qint32 low = 0, high = 0;
    if (const auto status = ReadRange(c, low, high))
        return *status;
    if (c.parser.isSet(AllOption().names().constFirst())) {
        // Any range of two or more values has dice of two sides; only a reversed one has none.
        const QString all = EveryNotationText(low, high);
        const std::optional<QString> reversed = high < low ? NoDice(low, high) : std::nullopt;
        QJsonObject o = EveryNotationJson(low, high);
        if (reversed)
            o.insert(QStringLiteral("error"), *reversed);
        c.Json() ? c.PrintJson(o, all) : c.Print(all);
        return reversed ? c.Fail(*reversed) : 0;
    }
    const QString text = FindDiceText(low, high);
    const std::optional<QString> noDice = NoDice(low, high);
    if (!c.Json()) {
        c.Print(text);
    } else {
        QJsonObject o{{QStringLiteral("low"), low}, {QStringLiteral("high"), high}};
        if (noDice) {
            o.insert(QStringLiteral("error"), *noDice);
        } else if (low < high) {
            const auto d = FindDiceNotation(low, high);
            o.insert(QStringLiteral("dice"), d->n);
            o.insert(QStringLiteral("sides"), d->s);
            o.insert(QStringLiteral("bonus"), d->b);
            o.insert(QStringLiteral("notation"), RangeToDice(low, high));
        }
        c.PrintJson(o, text);
    }
    return noDice ? c.Fail(*noDice) : 0;
}

} // namespace

Command ReverseCommand()
{
    return {
        .name = QStringLiteral("reverse"),
        .arguments = QStringLiteral("LOW HIGH"),
        .summary =
            QStringLiteral("Finds the dice whose totals run from LOW to HIGH and prints the dice reverse line.\n") +
            NoDiceStatus(QStringLiteral("; the JSON then has an \"error\"")),
        .brief = QStringLiteral("Dice whose totals run from LOW to HIGH; --all lists every one"),
        .positionals = {{.name = QStringLiteral("LOW"), .description = QStringLiteral("The lowest total.")},
                        {.name = QStringLiteral("HIGH"), .description = QStringLiteral("The highest total.")}},
        .options = {JsonOption(), AllOption()},
        .run = Reverse,
        .negativeNumbers = true,
    };
}

} // namespace tamberlyn
