#include "stats/StatRules.h"

#include "core/NumericText.h"
#include "core/PlayWave.h"
#include "core/mdlDeclars.h"

#include <QStringList>

#include <algorithm>

namespace tamberlyn {

namespace {
enum Stat : qint32 { Str, Agi, Con, Wis, Int, Mag, Cha, Per, Lck };

// Sex and race rows leave slot 2 empty; it is never read for them.
constexpr qint32 kNone = -1;

constexpr qint32 kBaseMin = 5;
constexpr qint32 kBaseMax = 25;

void Apply(StatTable &table, const StatModifier &row, int slots)
{
    for (int slot = 0; slot < slots; ++slot) {
        StatRecord &up = table.Stats[size_t(row.Raised[size_t(slot)])];
        up.Bonus += 1;
        up.Min += 3;
        up.Max += 2;
        StatRecord &down = table.Stats[size_t(row.Lowered[size_t(slot)])];
        down.Bonus -= 1;
        down.Min -= 3;
        down.Max -= 2;
    }
}

QString Field(qint32 value, int width)
{
    return QString::number(value).rightJustified(width, u' ');
}
} // namespace

const std::array<StatModifier, 2> SexModifiers = {{
    {{Str, Con, kNone}, {Agi, Per, kNone}}, // Male
    {{Cha, Wis, kNone}, {Str, Con, kNone}}, // Female
}};

const std::array<StatModifier, 7> RaceModifiers = {{
    {{Lck, Cha, kNone}, {Wis, Per, kNone}}, // Human
    {{Cha, Mag, kNone}, {Str, Con, kNone}}, // Elf
    {{Str, Con, kNone}, {Agi, Mag, kNone}}, // Dwarf
    {{Agi, Lck, kNone}, {Str, Wis, kNone}}, // Halfling
    {{Str, Con, kNone}, {Cha, Int, kNone}}, // Troll
    {{Con, Int, kNone}, {Cha, Lck, kNone}}, // Orc
    {{Int, Mag, kNone}, {Cha, Agi, kNone}}, // Drakeling
}};

const std::array<StatModifier, 10> ClassModifiers = {{
    {{Str, Agi, Con}, {Wis, Int, Mag}}, // Warrior
    {{Per, Agi, Con}, {Lck, Int, Mag}}, // Ranger
    {{Str, Cha, Con}, {Per, Int, Mag}}, // Paladin
    {{Int, Agi, Per}, {Str, Con, Mag}}, // Thief
    {{Wis, Cha, Agi}, {Str, Con, Per}}, // Bard
    {{Agi, Lck, Per}, {Wis, Cha, Mag}}, // Assassin
    {{Wis, Int, Mag}, {Str, Agi, Con}}, // Mage
    {{Wis, Cha, Mag}, {Int, Agi, Str}}, // Priest
    {{Con, Int, Mag}, {Str, Cha, Per}}, // Alchemist
    {{Per, Int, Mag}, {Str, Con, Agi}}, // Mentant
}};

const std::array<QString, 2> SexNames = {QStringLiteral("Male"), QStringLiteral("Female")};
const std::array<QString, 7> RaceNames = {
    QStringLiteral("Human"), QStringLiteral("Elf"), QStringLiteral("Dwarf"),     QStringLiteral("Halfling"),
    QStringLiteral("Troll"), QStringLiteral("Orc"), QStringLiteral("Drakeling"),
};
const std::array<QString, 10> ClassNames = {
    QStringLiteral("Warrior"),   QStringLiteral("Ranger"),   QStringLiteral("Paladin"), QStringLiteral("Thief"),
    QStringLiteral("Bard"),      QStringLiteral("Assassin"), QStringLiteral("Mage"),    QStringLiteral("Priest"),
    QStringLiteral("Alchemist"), QStringLiteral("Mentant"),
};

const std::array<QString, 9> StatNames = {
    QStringLiteral("Strength"), QStringLiteral("Agility"),     QStringLiteral("Constitution"),
    QStringLiteral("Wisdom"),   QStringLiteral("Inteligence"), QStringLiteral("Magic"),
    QStringLiteral("Charisma"), QStringLiteral("Perception"),  QStringLiteral("Luck"),
};

void ComputeStatLimits(StatTable &table, qint32 sex, qint32 race, qint32 charClass)
{
    for (size_t i = 0; i < table.Stats.size(); ++i) {
        StatRecord &s = table.Stats[i];
        s.Min = kBaseMin;
        s.Max = kBaseMax;
        s.Bonus = 0;
        s.Name = StatNames[i];
    }
    Apply(table, SexModifiers.at(size_t(sex)), 2);
    Apply(table, RaceModifiers.at(size_t(race)), 2);
    Apply(table, ClassModifiers.at(size_t(charClass)), 3);
    for (StatRecord &s : table.Stats) {
        if (s.Min < 1) {
            s.Max += s.Min - 1;
            s.Min = 1;
        }
    }
}

QString StatRangesText(const StatTable &table, const QString &sex, const QString &race, const QString &charClass)
{
    QStringList lines;
    lines << sex + u' ' + race + u' ' + charClass << QStringLiteral("Stats        Min  Max  Bon");
    for (const StatRecord &s : table.Stats)
        lines << s.Name.leftJustified(12, u' ') + Field(s.Min, 4) + Field(s.Max, 5) +
                     SignedText(s.Bonus).rightJustified(5, u' ');
    return lines.join(QStringLiteral("\r\n"));
}

void RandomizeStats(StatTable &table)
{
    table.PointsToDistribute = kStatPool;
    for (StatRecord &s : table.Stats) {
        // The redraw ends only if some drawable value lies strictly inside the limits; the
        // computed limits always leave one, a table that was never computed may not.
        const qint32 low = std::max(3 + s.Bonus, s.Min + 1);
        const qint32 high = std::min(18 + s.Bonus, s.Max - 1);
        if (low > high) {
            s.Value = s.Min;
        } else {
            do
                s.Value = RandomBetween(3, 18) + s.Bonus;
            while (s.Value <= s.Min || s.Value >= s.Max);
        }
        table.PointsToDistribute -= s.Value;
    }
}

bool DecreaseStat(StatTable &table, qint32 index)
{
    StatRecord &s = table.Stats.at(size_t(index));
    if (s.Value <= s.Min) {
        PlayWave(QStringLiteral("quit.wav"));
        return false;
    }
    PlayWave(QStringLiteral("click.wav"));
    s.Value -= 1;
    table.PointsToDistribute += 1;
    return true;
}

bool IncreaseStat(StatTable &table, qint32 index)
{
    StatRecord &s = table.Stats.at(size_t(index));
    if (s.Value >= s.Max) {
        PlayWave(QStringLiteral("quit.wav"));
        return false;
    }
    PlayWave(QStringLiteral("click.wav"));
    s.Value += 1;
    table.PointsToDistribute -= 1;
    return true;
}

QString PoolCaption(qint32 pointsToDistribute)
{
    if (pointsToDistribute == 0)
        return QStringLiteral("OK");
    return SignedText(pointsToDistribute) +
           (pointsToDistribute > 0 ? QStringLiteral(" Still left") : QStringLiteral(" Below limit"));
}

QString PoolMeaning(qint32 pointsToDistribute)
{
    const qint64 left = pointsToDistribute; // widened: the lowest value has no positive counterpart
    const auto points = [](qint64 n) {
        return QString::number(n) + (n == 1 ? QStringLiteral(" point") : QStringLiteral(" points"));
    };
    if (left == 0)
        return QStringLiteral("All %1 points given out").arg(kStatPool);
    if (left > 0)
        return QStringLiteral("%1 of %2 points left").arg(left).arg(kStatPool);
    return QStringLiteral("%1 over the budget of %2").arg(points(-left)).arg(kStatPool);
}

QString KeptStatValues(const StatTable &table)
{
    QStringList values;
    for (const StatRecord &s : table.Stats)
        values << QString::number(s.Value);
    return values.join(u',');
}

bool RestoreStatValues(StatTable &table, const QString &text)
{
    const QStringList parts = text.split(u',');
    if (parts.size() != qsizetype(table.Stats.size()))
        return false;
    std::array<qint32, 9> values{};
    qint64 sum = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        bool ok = false;
        values[i] = parts[qsizetype(i)].trimmed().toInt(&ok);
        if (!ok || values[i] < table.Stats[i].Min || values[i] > table.Stats[i].Max)
            return false;
        sum += values[i];
    }
    for (size_t i = 0; i < values.size(); ++i)
        table.Stats[i].Value = values[i];
    table.PointsToDistribute = qint32(kStatPool - sum);
    return true;
}

QString StatCounterText(const StatTable &table, const QString &character)
{
    QStringList lines;
    if (!character.isEmpty())
        lines << character;
    lines << QStringLiteral("Stats        Val  Bon");
    for (const StatRecord &s : table.Stats) {
        QString line = s.Name.leftJustified(12, u' ') + Field(s.Value, 4) + SignedText(s.Bonus).rightJustified(5, u' ');
        while (line.endsWith(u' ')) // no bonus: nothing after the value
            line.chop(1);
        lines << line;
    }
    lines << QStringLiteral("Pool: ") + PoolCaption(table.PointsToDistribute);
    return lines.join(QStringLiteral("\r\n"));
}

StatSelection RandomSelection()
{
    StatSelection selection;
    selection.sex = RandomBetween(0, qint32(SexNames.size()) - 1);
    selection.race = RandomBetween(0, qint32(RaceNames.size()) - 1);
    selection.charClass = RandomBetween(0, qint32(ClassNames.size()) - 1);
    return selection;
}

} // namespace tamberlyn
