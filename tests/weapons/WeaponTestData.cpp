#include "WeaponTestData.h"

#include "support/Files.h"

#include <gtest/gtest.h>

namespace tamberlyn::test {

void WeaponFolder::Write(const QString &name, const QByteArray &text) const
{
    WriteBytes(dir_.filePath(name), text);
}

ModifierRecord NeutralEntry(const QString &name)
{
    ModifierRecord e;
    e.Name = name;
    e.MinDamage = e.MaxDamage = e.MinDamageFatigue = e.MaxDamageFatigue = 100;
    e.AttackBonus = e.Defence = e.MaxDurability = e.Weight = e.Price = 100;
    return e;
}

WeaponTables NeutralTables(const WeaponRecord &weapon)
{
    WeaponTables t;
    t.Weapons.Reset(1);
    t.Weapons.Set(1, weapon);
    for (qint32 n = 1; n <= QualityTable::kSize; ++n)
        t.Quality.Set(n, NeutralEntry());
    for (qint32 n = 1; n <= BucTable::kSize; ++n)
        t.Buc.Set(n, NeutralEntry());
    for (qint32 n = 1; n <= MetalTable::kSize; ++n)
        t.Metal.Set(n, NeutralEntry());
    return t;
}

WeaponRecord WithFirstEntries(WeaponRecord weapon)
{
    weapon.Quality = weapon.BUC = weapon.Metal = 1;
    return weapon;
}

WeaponRecord SampleAxe()
{
    WeaponRecord w;
    w.Name = QStringLiteral("Battle Axe");
    w.MinDamage = 3;
    w.MaxDamage = 8;
    w.MinDamageFatigue = 2;
    w.MaxDamageFatigue = 2;
    w.AttackBonus = 4;
    w.Defence = -2;
    w.CriticalBonus = 6;
    w.DamageType = 1;
    w.Speed = 4;
    w.Weight = 12;
    w.MaxDurability = 75;
    w.CurDurability = 30;
    w.ReqStr = 12;
    w.ReqDex = 9;
    w.ReqLev = 2;
    w.Hands = 2;
    w.BasePrice = 120;
    return WithFirstEntries(w);
}

} // namespace tamberlyn::test
