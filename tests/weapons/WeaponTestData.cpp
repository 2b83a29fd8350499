#include "WeaponTestData.h"

#include <QFile>

#include <gtest/gtest.h>

namespace tamberlyn::test {

void WeaponFolder::Write(const QString &name, const QByteArray &text) const
{
    QFile file(dir_.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    file.write(text);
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

} // namespace tamberlyn::test
