// stats: the stats range generator's ranges for a sex, race and class, and a draw of the stats.
#include "cli/Command.h"
#include "core/StatTable.h"
#include "stats/StatRules.h"

#include <QCommandLineParser>
#include <QJsonArray>

#include <array>

namespace tamberlyn {

namespace {

template <std::size_t N>
std::optional<qint32> ListPosition(const std::array<QString, N> &names, const QString &name)
{
    for (std::size_t i = 0; i < N; ++i)
        if (names[i].compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return qint32(i);
    return std::nullopt;
}

template <std::size_t N>
QString OneOf(const std::array<QString, N> &names)
{
    return QStringList(names.begin(), names.end()).join(QStringLiteral(", "));
}

// The counter's table: name, range and value of each statistic, then the pool.
QString StatValuesText(const StatTable &table)
{
    QStringList lines{QStringLiteral("Stat         Range Value")};
    for (const StatRecord &s : table.Stats)
        lines << s.Name.leftJustified(12, u' ') +
                     (QString::number(s.Min) + u'-' + QString::number(s.Max)).rightJustified(6, u' ') +
                     QString::number(s.Value).rightJustified(6, u' ');
    lines << PoolCaption(table.PointsToDistribute);
    return lines.join(QStringLiteral("\r\n"));
}

int Stats(Context &c)
{
    const bool random = c.parser.isSet(QStringLiteral("random"));
    if (random && !c.positional.isEmpty())
        return c.Usage(QStringLiteral("--random picks the sex, race and class itself; give none of them"));
    if (!random && c.positional.size() != 3)
        return c.Usage(
            QStringLiteral("expected SEX RACE CLASS (or --random), got %1 argument(s)").arg(c.positional.size()));
    if (const QString bad = SeedRandom(c); !bad.isEmpty())
        return c.Usage(bad);
    qint32 sex = 0, race = 0, charClass = 0;
    if (random) {
        const StatSelection pick = RandomSelection();
        sex = pick.sex;
        race = pick.race;
        charClass = pick.charClass;
    } else {
        const auto s = ListPosition(SexNames, c.positional[0]);
        const auto r = ListPosition(RaceNames, c.positional[1]);
        const auto k = ListPosition(ClassNames, c.positional[2]);
        if (!s)
            return c.Usage(QStringLiteral("unknown sex \"%1\"; expected %2").arg(c.positional[0], OneOf(SexNames)));
        if (!r)
            return c.Usage(
                QStringLiteral("unknown race \"%1\"; expected one of %2").arg(c.positional[1], OneOf(RaceNames)));
        if (!k)
            return c.Usage(
                QStringLiteral("unknown class \"%1\"; expected one of %2").arg(c.positional[2], OneOf(ClassNames)));
        sex = *s;
        race = *r;
        charClass = *k;
    }
    StatTable table;
    ComputeStatLimits(table, sex, race, charClass);
    QString text = StatRangesText(table, SexNames[sex], RaceNames[race], ClassNames[charClass]);
    const bool values = c.parser.isSet(QStringLiteral("values"));
    if (values) {
        RandomizeStats(table);
        text += QStringLiteral("\r\n\r\n") + StatValuesText(table);
    }
    if (!c.Json()) {
        c.Print(text);
        return 0;
    }
    QJsonArray stats;
    for (const StatRecord &s : table.Stats) {
        QJsonObject o{{QStringLiteral("name"), s.Name},
                      {QStringLiteral("min"), s.Min},
                      {QStringLiteral("max"), s.Max},
                      {QStringLiteral("bonus"), s.Bonus}};
        if (values)
            o.insert(QStringLiteral("value"), s.Value);
        stats.append(o);
    }
    QJsonObject o{{QStringLiteral("sex"), SexNames[sex]},
                  {QStringLiteral("race"), RaceNames[race]},
                  {QStringLiteral("class"), ClassNames[charClass]},
                  {QStringLiteral("stats"), stats}};
    if (values)
        o.insert(QStringLiteral("pool"), table.PointsToDistribute);
    c.PrintJson(o, text);
    return 0;
}

} // namespace

Command StatsCommand()
{
    return {
        .name = QStringLiteral("stats"),
        .arguments = QStringLiteral("SEX RACE CLASS"),
        .summary = QStringLiteral("Prints the stats range generator's ranges for a sex, race and class.\n"
                                  "Sexes: %1\nRaces: %2\nClasses: %3")
                       .arg(OneOf(SexNames), OneOf(RaceNames), OneOf(ClassNames)),
        .brief = QStringLiteral("Stat ranges; --values draws the stats"),
        .positionals = {{.name = QStringLiteral("SEX"),
                         .description = QStringLiteral("Male or Female (any letter case).")},
                        {.name = QStringLiteral("RACE"), .description = QStringLiteral("One of the races.")},
                        {.name = QStringLiteral("CLASS"), .description = QStringLiteral("One of the classes.")}},
        .options = {{QStringLiteral("values"),
                     QStringLiteral("Adds one draw of the secondary stats and the points left.")},
                    {QStringLiteral("random"), QStringLiteral("Picks sex, race and class at random.")},
                    SeedOption(),
                    JsonOption()},
        .run = Stats,
    };
}

} // namespace tamberlyn
