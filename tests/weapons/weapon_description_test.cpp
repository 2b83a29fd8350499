#include "WeaponTestData.h"

#include "weapons/WeaponDescription.h"

#include <QLocale>
#include <QStringList>

#include <gtest/gtest.h>

#include <climits>

using namespace tamberlyn;
using namespace tamberlyn::test;

namespace {
class DescribeWeaponTest : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    WeaponTables tables = NeutralTables(SampleAxe());

    QStringList Lines(const WeaponRecord &w) const { return DescribeWeapon(w, tables).split(QStringLiteral("\r\n")); }
    // The line that starts with prefix, or a null text when there is none.
    QString Line(const WeaponRecord &w, const QString &prefix) const
    {
        for (const QString &line : Lines(w))
            if (line.startsWith(prefix))
                return line;
        return {};
    }
};
} // namespace

TEST_F(DescribeWeaponTest, AllFifteenLines)
{
    ModifierRecord quality = NeutralEntry(QStringLiteral("Fine"));
    quality.Weight = 110;
    quality.MaxDurability = 50;
    quality.ReqLev = 1;
    tables.Quality.Set(1, quality);
    ModifierRecord buc = NeutralEntry(QStringLiteral("Blessed"));
    buc.Weight = 95;
    buc.CriticalBonus = 1;
    tables.Buc.Set(1, buc);
    ModifierRecord metal = NeutralEntry(QStringLiteral("Steel"));
    metal.Price = 150;
    metal.Speed = -1;
    tables.Metal.Set(1, metal);
    EXPECT_EQ(DescribeWeapon(SampleAxe(), tables), QStringLiteral("Blessed Fine Steel Battle Axe\r\n"
                                                                  "Damage: 1D6+2\r\n"
                                                                  "Damage Fatigue: 2\r\n"
                                                                  "Attack Bonus: +4\r\n"
                                                                  "Critical Chance: 7\r\n"
                                                                  "Damage Type: Slashing\r\n"
                                                                  "Speed: 3\r\n"
                                                                  "Defence Bonus: -2\r\n"
                                                                  "Durability: 30 of 37.5\r\n"
                                                                  "Weight: 12.54\r\n"
                                                                  "Required Strength: 12\r\n"
                                                                  "Required Dexterity: 9\r\n"
                                                                  "Required Level: 3\r\n"
                                                                  "2-Handed\r\n"
                                                                  "Shop price: 180"));
}

TEST_F(DescribeWeaponTest, BonusLinesFollowTheBaseWeapon)
{
    const struct {
        qint32 base;
        qint32 percentage;
        const char *line; // nullptr: no line
    } cases[] = {{0, 100, nullptr}, {0, 900, nullptr}, {4, 100, "+4"}, {4, 0, ""}, {-3, 100, "-3"}, {4, -50, "-2"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.base << " at " << c.percentage << "%");
        WeaponRecord w = SampleAxe();
        w.AttackBonus = w.Defence = c.base;
        ModifierRecord e = NeutralEntry();
        e.AttackBonus = e.Defence = c.percentage;
        tables.Metal.Set(1, e);
        const QString attack = Line(w, QStringLiteral("Attack Bonus: "));
        const QString defence = Line(w, QStringLiteral("Defence Bonus: "));
        EXPECT_EQ(attack.isNull(), c.line == nullptr);
        EXPECT_EQ(defence.isNull(), c.line == nullptr);
        if (c.line) {
            EXPECT_EQ(attack, QStringLiteral("Attack Bonus: ") + QLatin1String(c.line));
            EXPECT_EQ(defence, QStringLiteral("Defence Bonus: ") + QLatin1String(c.line));
        }
    }
}

TEST_F(DescribeWeaponTest, RequirementLines)
{
    const struct {
        qint32 q, base, m, b;
        qint32 str, dex;
        const char *level; // nullptr: no line
    } cases[] = {
        {0, 1, 0, 2, 0, 0, nullptr}, // the BUC's level is left out of the test...
        {1, 1, 0, -2, -1, 0, "0"},   // ...but is part of the level shown
        {0, 0, 2, 0, 5, -5, "2"},    {0, 1, 0, 0, 0, 1, nullptr}, {0, 2, 0, 0, 1, 0, "2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.q << " " << c.base << " " << c.m << " " << c.b);
        WeaponRecord w = SampleAxe();
        w.ReqLev = c.base;
        w.ReqStr = c.str;
        w.ReqDex = c.dex;
        ModifierRecord q = NeutralEntry(), b = NeutralEntry(), m = NeutralEntry();
        q.ReqLev = c.q;
        b.ReqLev = c.b;
        m.ReqLev = c.m;
        tables.Quality.Set(1, q);
        tables.Buc.Set(1, b);
        tables.Metal.Set(1, m);
        const QString level = Line(w, QStringLiteral("Required Level: "));
        EXPECT_EQ(level.isNull(), c.level == nullptr);
        if (c.level) {
            EXPECT_EQ(level, QStringLiteral("Required Level: ") + QLatin1String(c.level));
        }
        EXPECT_EQ(Line(w, QStringLiteral("Required Strength: ")).isNull(), c.str <= 0);
        EXPECT_EQ(Line(w, QStringLiteral("Required Dexterity: ")).isNull(), c.dex <= 0);
        if (c.str > 0) {
            EXPECT_EQ(Line(w, QStringLiteral("Required Strength: ")),
                      QStringLiteral("Required Strength: %1").arg(c.str));
        }
    }
}

TEST(DamageTypeName, NamesTheThreeCodesAndUniversalForTheRest)
{
    const struct {
        qint32 code;
        const char *name;
    } cases[] = {{0, "Piercing"},   {1, "Slashing"},        {2, "Blunt"},          {3, "Universal"},
                 {-1, "Universal"}, {INT_MIN, "Universal"}, {INT_MAX, "Universal"}};
    for (const auto &c : cases)
        EXPECT_EQ(DamageTypeName(c.code), QLatin1String(c.name)) << c.code;
}

TEST_F(DescribeWeaponTest, OddValuesAreShownAsTheyAre)
{
    WeaponRecord w = SampleAxe();
    w.Name = QStringLiteral("Stick");
    w.Hands = 0;
    w.DamageType = -1;
    w.MinDamage = 9; // above the maximum: no dice notation
    w.Weight = -3;
    const QStringList lines = Lines(w);
    EXPECT_EQ(lines.first(), QStringLiteral("   Stick")) << "three empty names keep their spaces";
    EXPECT_TRUE(lines.contains(QStringLiteral("0-Handed")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Damage Type: Universal")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Damage: ")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Weight: -3")));
}

TEST_F(DescribeWeaponTest, HugeValuesShowNeitherWrappedNumbersNorCrash)
{
    WeaponRecord w = SampleAxe();
    w.MinDamage = w.MaxDamage = INT_MAX;
    w.CriticalBonus = INT_MAX;
    w.ReqLev = INT_MAX;
    ModifierRecord e = NeutralEntry();
    e.MinDamage = e.MaxDamage = 1000;
    e.CriticalBonus = INT_MAX;
    e.ReqLev = INT_MAX;
    tables.Quality.Set(1, e);
    const QStringList lines = Lines(w);
    EXPECT_TRUE(lines.contains(QStringLiteral("Damage: 2147483647")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Critical Chance: 2147483647")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Required Level: 2147483647")));
}

TEST_F(DescribeWeaponTest, LinesEndWithCrLfAndTheTextWithThePrice)
{
    const QString text = DescribeWeapon(SampleAxe(), tables);
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\nShop price: 120")));
    EXPECT_EQ(text.count(u'\n'), text.count(QStringLiteral("\r\n")));
    EXPECT_EQ(text.count(u'\r'), text.count(QStringLiteral("\r\n")));
    EXPECT_EQ(Lines(SampleAxe()).size(), 15);
}

TEST_F(DescribeWeaponTest, FractionsFollowTheUsersDecimalSeparator)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ModifierRecord q = NeutralEntry();
    q.Weight = 110;
    q.Price = 10001;
    ModifierRecord b = NeutralEntry();
    b.Weight = 95;
    tables.Quality.Set(1, q);
    tables.Buc.Set(1, b);
    EXPECT_EQ(Line(SampleAxe(), QStringLiteral("Weight: ")), QStringLiteral("Weight: 12,54"));
    EXPECT_EQ(Line(SampleAxe(), QStringLiteral("Shop price: ")), QStringLiteral("Shop price: 12001,2"))
        << "no grouping";

    // Digits and the minus sign stay plain in every locale, as on the whole-number lines.
    WeaponRecord light = SampleAxe();
    light.Weight = -12;
    for (const auto &[locale, weight] : {std::pair{"sv_SE", u"Weight: -12,54"}, {"ar_EG", u"Weight: -12\u066b54"}}) {
        SCOPED_TRACE(locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        EXPECT_EQ(Line(light, QStringLiteral("Weight: ")), QString::fromUtf16(weight));
        for (const QChar ch : DescribeWeapon(light, tables))
            EXPECT_TRUE(ch.unicode() < 0x80 || ch.unicode() == 0x066b) << "U+" << std::hex << int(ch.unicode());
    }
}
