// weapon: random weapons, described as the weapon generator does.
#include "cli/Command.h"
#include "cli/TerminalText.h"
#include "core/ProgramFolder.h"
#include "core/mdlDeclars.h"
#include "dice/RangeToDice.h"
#include "weapons/WeaponDescription.h"
#include "weapons/WeaponGeneration.h"
#include "weapons/WeaponTables.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace tamberlyn {

namespace {

constexpr qint32 kMostWeapons = 10000;

// A value kept with its fraction, to the 15 digits the description shows rather than the
// binary expansion ("3.142125", not "3.1421249999999996").
double Shown(double value)
{
    return QString::number(value, 'g', 15).toDouble();
}

QJsonObject WeaponJson(const WeaponRecord &w, const WeaponTables &tables)
{
    const ComposedWeapon c = ComposeWeapon(w, tables);
    return {{QStringLiteral("name"), w.Name},
            {QStringLiteral("quality"), tables.Quality.Entry(w.Quality).Name},
            {QStringLiteral("buc"), tables.Buc.Entry(w.BUC).Name},
            {QStringLiteral("metal"), tables.Metal.Entry(w.Metal).Name},
            {QStringLiteral("damage"), RangeToDice(c.MinDamage, c.MaxDamage)},
            {QStringLiteral("minDamage"), c.MinDamage},
            {QStringLiteral("maxDamage"), c.MaxDamage},
            {QStringLiteral("fatigueDamage"), RangeToDice(c.MinDamageFatigue, c.MaxDamageFatigue)},
            {QStringLiteral("minDamageFatigue"), c.MinDamageFatigue},
            {QStringLiteral("maxDamageFatigue"), c.MaxDamageFatigue},
            {QStringLiteral("attackBonus"), c.AttackBonus},
            {QStringLiteral("defence"), c.Defence},
            {QStringLiteral("criticalBonus"), c.CriticalBonus},
            {QStringLiteral("damageType"), DamageTypeName(w.DamageType)},
            {QStringLiteral("speed"), c.Speed},
            {QStringLiteral("durability"), w.CurDurability},
            {QStringLiteral("maxDurability"), Shown(c.MaxDurability)},
            {QStringLiteral("weight"), Shown(c.Weight)},
            {QStringLiteral("reqStr"), w.ReqStr},
            {QStringLiteral("reqDex"), w.ReqDex},
            {QStringLiteral("reqLev"), c.ReqLev},
            {QStringLiteral("hands"), w.Hands},
            {QStringLiteral("price"), Shown(c.Price)}};
}

// "weapon.ini, quality.ini, buc.ini and metal.ini", for the help and the usage errors.
QString WeaponDataFiles()
{
    return QStringLiteral("%1, %2, %3 and %4")
        .arg(weaponFile::kWeaponFile, weaponFile::kQualityFile, weaponFile::kBucFile, weaponFile::kMetalFile);
}

// The names of a modifier table with their line breaks and controls shown (VisibleLine).
template <int Size>
void ShowNamesOnTheirLines(ModifierTable<Size> &table)
{
    for (qint32 n = 1; n <= Size; ++n) {
        ModifierRecord entry = table.Entry(n);
        entry.Name = VisibleLine(entry.Name);
        table.Set(n, std::move(entry));
    }
}

int Weapon(Context &c)
{
    if (!c.positional.isEmpty())
        return c.Usage(QStringLiteral("weapon takes no arguments, got \"%1\"").arg(c.positional.join(u' ')));
    qint32 count = 1;
    if (c.parser.isSet(QStringLiteral("count"))) {
        bool ok = false;
        count = c.parser.value(QStringLiteral("count")).toInt(&ok);
        if (!ok || count < 1 || count > kMostWeapons)
            return c.Usage(QStringLiteral("--count expects a whole number from 1 to %1").arg(kMostWeapons));
    }
    const QString folder =
        c.parser.isSet(QStringLiteral("data")) ? c.parser.value(QStringLiteral("data")) : ProgramFolder();
    if (!QFileInfo(folder).isDir())
        return c.Usage(QStringLiteral("--data expects a folder holding %1; \"%2\" is none")
                           .arg(WeaponDataFiles(), QDir::toNativeSeparators(folder)));
    if (const QString bad = SeedRandom(c); !bad.isEmpty())
        return c.Usage(bad);
    WeaponTables tables = LoadWeaponTables(folder);
    if (tables.Weapons.IsEmpty())
        return c.Fail(NewWeaponText(tables));
    if (!c.Json()) {
        ShowNamesOnTheirLines(tables.Quality);
        ShowNamesOnTheirLines(tables.Buc);
        ShowNamesOnTheirLines(tables.Metal);
    }
    for (qint32 i = 0; i < count && c.out.status() == QTextStream::Ok; ++i) {
        WeaponRecord weapon = GenerateWeapon(tables);
        if (c.Json()) {
            c.PrintJson(WeaponJson(weapon, tables), DescribeWeapon(weapon, tables));
        } else {
            weapon.Name = VisibleLine(weapon.Name);
            if (i > 0)
                c.out << '\n';
            c.Print(DescribeWeapon(weapon, tables));
        }
    }
    return 0;
}

} // namespace

Command WeaponCommand()
{
    return {
        .name = QStringLiteral("weapon"),
        .summary = QStringLiteral("Prints random weapons, described as the weapon generator does."),
        .brief = QStringLiteral("Random weapons"),
        .options = {{QStringLiteral("count"),
                     QStringLiteral("How many weapons (1 to %1; default 1).").arg(kMostWeapons), QStringLiteral("N")},
                    {QStringLiteral("data"),
                     QStringLiteral("The folder with %1 (default: the program's folder).").arg(WeaponDataFiles()),
                     QStringLiteral("DIR")},
                    SeedOption(),
                    JsonOption()},
        .run = Weapon,
    };
}

} // namespace tamberlyn
