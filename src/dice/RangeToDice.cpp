#include "dice/RangeToDice.h"

#include "shell/mdlDeclars.h"

namespace tamberlyn {

namespace {
bool IsAdmissibleDie(qint64 s)
{
    switch (s) {
    case 2: case 3: case 4: case 6: case 8: case 10: case 12: case 20: case 100: return true;
    default: return false;
    }
}
} // namespace

// First version: walks the bonus as the search is defined. To be replaced by a constant-time search.
std::optional<DiceNotation> FindDiceNotation(qint32 low, qint32 high)
{
    if (high <= low)
        return std::nullopt;
    for (qint64 b = qint64(high) - low + 1; b >= -100; --b) {
        const qint64 n = low - b;
        const qint64 t = high - b;
        if (n == 0 || t % n != 0)
            continue;
        if (IsAdmissibleDie(t / n))
            return DiceNotation{qint32(n), qint32(t / n), qint32(b)};
    }
    return std::nullopt;
}

QString RangeToDice(qint32 low, qint32 high)
{
    if (high < low)
        return {};
    if (high == low)
        return QString::number(low);
    const auto dice = FindDiceNotation(low, high);
    if (!dice)
        return {};
    return QString::number(dice->n) + u'D' + QString::number(dice->s) + SignedText(dice->b);
}

} // namespace tamberlyn
