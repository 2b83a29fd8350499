#include "weapons/WeaponDescription.h"

#include "core/NumericText.h"
#include "dice/RangeToDice.h"
#include "weapons/WeaponGeneration.h"

#include <QStringList>

#include <cmath>

namespace tamberlyn {

QString DamageTypeName(qint32 code)
{
    switch (code) {
    case 0: return QStringLiteral("Piercing");
    case 1: return QStringLiteral("Slashing");
    case 2: return QStringLiteral("Blunt");
    default: return QStringLiteral("Universal");
    }
}

namespace {
// A value to two decimals at most, halves to even, in the locale's decimal separator.
QString Hundredths(double value)
{
    const double rounded = std::nearbyint(value * 100) / 100;
    return FormatGeneral(rounded == 0 ? 0.0 : rounded); // no "-0"
}
} // namespace

QString DescribeWeapon(const WeaponRecord &weapon, const WeaponTables &tables, WeaponText text)
{
    const bool shown = text == WeaponText::Shown;
    const ModifierRecord &q = tables.Quality.Entry(weapon.Quality);
    const ModifierRecord &b = tables.Buc.Entry(weapon.BUC);
    const ModifierRecord &m = tables.Metal.Entry(weapon.Metal);
    const ComposedWeapon c = ComposeWeapon(weapon, q, b, m);

    QStringList lines;
    lines << b.Name + u' ' + q.Name + u' ' + m.Name + u' ' + weapon.Name;
    lines << QStringLiteral("Damage: ") + RangeToDice(c.MinDamage, c.MaxDamage);
    lines << QStringLiteral("Damage Fatigue: ") + RangeToDice(c.MinDamageFatigue, c.MaxDamageFatigue);
    // Whether a bonus line is shown depends on the base weapon, not on the composed bonus.
    if (weapon.AttackBonus != 0)
        lines << QStringLiteral("Attack Bonus: ") + SignedText(c.AttackBonus);
    lines << QStringLiteral("Critical Chance: ") + QString::number(c.CriticalBonus) +
                 (shown ? QStringLiteral("%") : QString());
    lines << QStringLiteral("Damage Type: ") + DamageTypeName(weapon.DamageType);
    lines << QStringLiteral("Speed: ") + QString::number(c.Speed);
    if (weapon.Defence != 0)
        lines << QStringLiteral("Defence Bonus: ") + SignedText(c.Defence);
    lines << QStringLiteral("Durability: ") + QString::number(weapon.CurDurability) + QStringLiteral(" of ") +
                 (shown ? FormatGeneral(std::nearbyint(c.MaxDurability)) : FormatGeneral(c.MaxDurability));
    lines << QStringLiteral("Weight: ") +
                 (shown ? Hundredths(c.Weight) + QStringLiteral(" lb") : FormatGeneral(c.Weight));
    if (weapon.ReqStr > 0)
        lines << QStringLiteral("Required Strength: ") + QString::number(weapon.ReqStr);
    if (weapon.ReqDex > 0)
        lines << QStringLiteral("Required Dexterity: ") + QString::number(weapon.ReqDex);
    // The test leaves the BUC's addend out, although the level shown includes it.
    if (qint64(q.ReqLev) + weapon.ReqLev + m.ReqLev > 1)
        lines << QStringLiteral("Required Level: ") + QString::number(c.ReqLev);
    lines << QString::number(weapon.Hands) + QStringLiteral("-Handed");
    lines << QStringLiteral("Shop price: ") +
                 (shown ? Hundredths(c.Price) + QStringLiteral(" gold") : FormatGeneral(c.Price));
    return lines.join(QStringLiteral("\r\n"));
}

QString NewWeaponText(const WeaponTables &tables, WeaponText text)
{
    if (tables.Weapons.IsEmpty())
        return tables.Weapons.Problem().isEmpty() ? QStringLiteral("No weapons to choose from.")
                                                  : tables.Weapons.Problem();
    return DescribeWeapon(GenerateWeapon(tables), tables, text);
}

} // namespace tamberlyn
