#include "dice/RangeToDice.h"
#include "weapons/WeaponGeneration.h"
#include "weapons/WeaponTables.h"

#include <gtest/gtest.h>

#include <set>

using namespace tamberlyn;

namespace {
const WeaponTables &Shipped()
{
    static const WeaponTables tables = LoadWeaponTables(QStringLiteral(TAMBERLYN_PROGRAM_DIR));
    return tables;
}

template <int Size>
void ExpectPlausibleEntries(const ModifierTable<Size> &table)
{
    for (qint32 n = 1; n <= Size; ++n) {
        const ModifierRecord &e = table.Entry(n);
        SCOPED_TRACE(e.Name.toStdString());
        EXPECT_FALSE(e.Name.isEmpty());
        for (const qint32 p : {e.MinDamage, e.MaxDamage, e.MinDamageFatigue, e.MaxDamageFatigue, e.AttackBonus,
                               e.Defence, e.MaxDurability, e.Weight, e.Price}) {
            EXPECT_GE(p, 25);
            EXPECT_LE(p, 1500);
        }
        EXPECT_EQ(e.MinDamage, e.MaxDamage) << "a range keeps its shape";
    }
}
} // namespace

TEST(ShippedData, AtLeastFortyWeaponsOfEveryKind)
{
    const WeaponTable &weapons = Shipped().Weapons;
    ASSERT_GE(weapons.Count(), 40);
    std::set<qint32> types, hands;
    std::set<QString> names;
    for (qint32 n = 1; n <= weapons.Count(); ++n) {
        const WeaponRecord &w = weapons.Entry(n);
        SCOPED_TRACE(w.Name.toStdString());
        names.insert(w.Name);
        types.insert(w.DamageType);
        hands.insert(w.Hands);
        EXPECT_GE(w.MinDamage, 1);
        EXPECT_LT(w.MinDamage, w.MaxDamage);
        EXPECT_LE(w.MinDamageFatigue, w.MaxDamageFatigue);
        EXPECT_GT(w.Weight, 0);
        EXPECT_GT(w.MaxDurability, 0);
        EXPECT_GT(w.BasePrice, 0);
        EXPECT_GE(w.ReqLev, 1);
    }
    EXPECT_EQ(qsizetype(names.size()), qsizetype(weapons.Count())) << "every weapon has a name of its own";
    // Every damage type, and only the listed ones, so that the data checker passes them.
    EXPECT_EQ(types, (std::set<qint32>{0, 1, 2}));
    EXPECT_EQ(hands, (std::set<qint32>{1, 2}));
}

TEST(ShippedData, ModifierEntriesArePlausible)
{
    ExpectPlausibleEntries(Shipped().Quality);
    ExpectPlausibleEntries(Shipped().Buc);
    ExpectPlausibleEntries(Shipped().Metal);
}

TEST(ShippedData, EveryCombinationIsPlausibleAndHasDiceForItsDamage)
{
    const WeaponTables &t = Shipped();
    for (qint32 n = 1; n <= t.Weapons.Count(); ++n)
        for (qint32 q = 1; q <= 5; ++q)
            for (qint32 b = 1; b <= 5; ++b)
                for (qint32 m = 1; m <= 7; ++m) {
                    const ComposedWeapon c =
                        ComposeWeapon(t.Weapons.Entry(n), t.Quality.Entry(q), t.Buc.Entry(b), t.Metal.Entry(m));
                    SCOPED_TRACE(testing::Message() << n << " " << q << " " << b << " " << m);
                    ASSERT_FALSE(RangeToDice(c.MinDamage, c.MaxDamage).isEmpty()) << c.MinDamage << "-" << c.MaxDamage;
                    ASSERT_FALSE(RangeToDice(c.MinDamageFatigue, c.MaxDamageFatigue).isEmpty());
                    ASSERT_GT(c.Weight, 0);
                    ASSERT_GE(c.MinDamage, 1);
                    ASSERT_GE(c.CriticalBonus, 0);
                    ASSERT_GE(c.Speed, 1);
                }
}
