// dice: the dice notation of a range alone, as the weapon description writes it.
#include "cli/Command.h"
#include "dice/RangeToDice.h"

namespace tamberlyn {

namespace {

// The notation is printed before the range is judged, so a script that reads the output gets its
// line, empty or not, even when the status then says that there are no dice. A range that
// ReadRange turns down ends the command before that line.
int Dice(Context &c)
{
    qint32 low = 0, high = 0;
    if (const auto status = ReadRange(c, low, high))
        return *status;
    c.Print(RangeToDice(low, high));
    // Holds a message when the range has no dice; without one the status is 0.
    const std::optional<QString> noDice = NoDice(low, high);
    return noDice ? c.Fail(*noDice) : 0;
}

} // namespace

Command DiceCommand()
{
    return {
        .name = QStringLiteral("dice"),
        .arguments = QStringLiteral("LOW HIGH"),
        .summary = QStringLiteral("Prints the dice notation for LOW to HIGH alone, as the weapon description writes it "
                                  "(an empty line when there is none).\n") +
                   NoDiceStatus(QStringLiteral(", the empty line")),
        .brief = QStringLiteral("The dice notation alone"),
        .positionals = {{.name = QStringLiteral("LOW"), .description = QStringLiteral("The lowest total.")},
                        {.name = QStringLiteral("HIGH"), .description = QStringLiteral("The highest total.")}},
        .run = Dice,
        .negativeNumbers = true,
    };
}

} // namespace tamberlyn
