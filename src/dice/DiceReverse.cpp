#include "dice/DiceReverse.h"

#include "dice/RangeToDice.h"
#include "shell/NumericText.h"

#include <cstdlib>

namespace tamberlyn {

std::optional<qint32> RangeBoxValue(QStringView text)
{
    return RoundHalfEven(LeadingNumber(text, Exponent::Allowed).value);
}

bool IsRangeBoxNumber(QStringView text)
{
    return IsWholeNumber(text, Exponent::Allowed);
}

QString FindDiceText(qint32 lowest, qint32 highest)
{
    if (highest < lowest)
        return QStringLiteral("Err1");
    if (highest == lowest)
        return QString::number(lowest);
    const auto dice = FindDiceNotation(lowest, highest);
    if (!dice)
        return QStringLiteral("Err2");
    // The bonus lies in [-100, highest - lowest + 1], so its magnitude always fits. The dice alone
    // may pass 32 bits (21474837D100-53 reaches 2147483647), so the check is worked out wider.
    const QString bonus =
        dice->b == 0 ? QStringLiteral(" ") : (dice->b < 0 ? u'-' : u'+') + QString::number(std::abs(dice->b));
    return QString::number(dice->n) + u'D' + QString::number(dice->s) + bonus + QStringLiteral(" Chk: ") +
           QString::number(dice->n + dice->b) + QStringLiteral(" - ") +
           QString::number(qint64(dice->n) * dice->s + dice->b);
}

std::optional<QString> FindDiceText(QStringView fromText, QStringView toText)
{
    const auto lowest = RangeBoxValue(fromText);
    const auto highest = RangeBoxValue(toText);
    if (!lowest || !highest)
        return std::nullopt;
    return FindDiceText(*lowest, *highest);
}

} // namespace tamberlyn
