#include "WeaponTestData.h"

#include "core/mdlDeclars.h"
#include "profile/modIni.h"
#include "weapons/WeaponDescription.h"
#include "weapons/WeaponGeneration.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace tamberlyn;
using namespace tamberlyn::test;

namespace {
QByteArray Section(const QByteArray &name, const QByteArray &body)
{
    return "[" + name + "]\r\n" + body;
}

QByteArray Head(const QByteArray &items)
{
    return Section("HEAD", "items=" + items + "\r\n");
}

// A weapon section whose only value is its name.
QByteArray Named(const QByteArray &section)
{
    return Section(section, "Name=" + section + "\r\n");
}
} // namespace

TEST(LoadWeapons, EveryKeyReachesItsField)
{
    WeaponFolder folder;
    folder.Write(
        "weapon.ini",
        Head("1") +
            Section("WEAPON001",
                    "Name=Old Sword\r\nMinDamage=1\r\nMaxDamage=2\r\nMinDamageFatigue=3\r\nMaxDamageFatigue=4\r\n"
                    "AttackBonus=-5\r\nDefence=6\r\nCriticalBonus=7\r\nDamageType=8\r\nSpeed=9\r\nWeight=10\r\n"
                    "Metal=11\r\nQuality=12\r\nBUC=13\r\nMaxDurability=14\r\nCurDurability=15\r\nReqStr=16\r\n"
                    "ReqDex=17\r\nReqLev=18\r\nHands=19\r\nBasePrice=20\r\n"));
    const WeaponTable table = LoadWeapons(folder.Path());
    ASSERT_EQ(table.Count(), 1);
    const WeaponRecord expected{1,  2,  3,  4,  -5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, QStringLiteral("Old Sword"),
                                16, 17, 18, 19, 20};
    EXPECT_EQ(table.Entry(1), expected);
}

TEST(LoadWeapons, NumbersTakeTheLeadingNumberRoundedHalfToEven)
{
    const struct {
        const char *text;
        qint32 value;
    } cases[] = {{"12.5", 12}, {"13.5", 14}, {"7 kg", 7}, {"-3", -3}, {"heavy", 0}, {"", 0}, {"  4", 4}, {"-2.5", -2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        WeaponFolder folder;
        folder.Write("weapon.ini", Head("1") + Section("WEAPON001", QByteArray("Weight=") + c.text + "\r\n"));
        folder.Write("metal.ini", Section("LEVEL1", QByteArray("Weight=") + c.text + "\r\n"));
        WeaponTables tables = LoadWeaponTables(folder.Path());
        EXPECT_EQ(tables.Weapons.Entry(1).Weight, c.value);
        EXPECT_EQ(tables.Metal.Entry(1).Weight, c.value);
    }
}

TEST(LoadWeapons, ReadsTheSectionsOneToItemsWithThreeDigitsAtLeast)
{
    const struct {
        const char *items;
        qint32 n;            // a weapon number...
        const char *section; // ...and the one section the file has
        bool read;
    } cases[] = {
        {"12", 1, "WEAPON001", true},         {"12", 12, "WEAPON012", true},       {"12", 13, "WEAPON013", false},
        {"12", 1, "WEAPON1", false},          {"12", 1, "WEAPON01", false},        {"1000", 1000, "WEAPON1000", true},
        {"1000", 1001, "WEAPON1001", false},  {"5000", 4321, "WEAPON4321", true},  {"5000", 4321, "weapon4321", true},
        {"5000", 4321, "WEAPON04321", false}, {"5000", 5001, "WEAPON5001", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.items << " " << c.section);
        WeaponFolder folder;
        folder.Write("weapon.ini", Head(c.items) + Named(c.section));
        const WeaponTable table = LoadWeapons(folder.Path());
        EXPECT_EQ(table.Count(), QByteArray(c.items).toInt());
        EXPECT_EQ(table.Entry(c.n).Name, c.read ? QString::fromLatin1(c.section) : QString());
        EXPECT_EQ(table.StoredCount(), c.read ? 1 : 0);
    }
}

TEST(LoadWeapons, HugeItemsLoadOnlyTheSectionsThatExist)
{
    WeaponFolder folder;
    folder.Write("weapon.ini", Head("2147483647") + Named("WEAPON001") + Named("WEAPON999") + Named("WEAPON123456") +
                                   Named("WEAPON2147483647") + Named("WEAPON2147483648"));
    const WeaponTable table = LoadWeapons(folder.Path());
    EXPECT_EQ(table.Count(), 2147483647);
    EXPECT_EQ(table.StoredCount(), 4);
    EXPECT_EQ(table.Entry(999).Name, QStringLiteral("WEAPON999"));
    EXPECT_EQ(table.Entry(123456).Name, QStringLiteral("WEAPON123456"));
    EXPECT_EQ(table.Entry(2147483647).Name, QStringLiteral("WEAPON2147483647"));
    EXPECT_EQ(table.Entry(2), WeaponRecord());
    EXPECT_EQ(table.Entry(0), WeaponRecord());
}

// A load is one view of the file: replaced after its first read, the file gives the old weapons
// throughout, never a mix; the next load gives the new ones.
TEST(LoadWeapons, AFileReplacedDuringALoadGivesOneVersion)
{
    WeaponFolder folder;
    folder.Write("weapon.ini", Head("2") + Named("WEAPON001") + Named("WEAPON002"));
    WeaponTable during;
    {
        const IniReadSession load; // the load step, already past its first read
        ASSERT_EQ(ReadIni(QStringLiteral("HEAD"), QStringLiteral("items"), WeaponFileName(folder.Path())),
                  QStringLiteral("2"));
        folder.Write("weapon.ini", Head("3") + Section("WEAPON001", "Name=new\r\n") +
                                       Section("WEAPON002", "Name=new\r\n") + Section("WEAPON003", "Name=new\r\n"));
        during = LoadWeapons(folder.Path());
    }
    EXPECT_EQ(during.Count(), 2);
    EXPECT_EQ(during.Entry(1).Name, QStringLiteral("WEAPON001"));
    EXPECT_EQ(during.Entry(2).Name, QStringLiteral("WEAPON002"));
    const WeaponTable after = LoadWeapons(folder.Path());
    EXPECT_EQ(after.Count(), 3);
    EXPECT_EQ(after.Entry(1).Name, QStringLiteral("new"));
}

TEST(LoadWeapons, MissingEntriesTakePartInTheDrawAsEmptyWeapons)
{
    WeaponFolder folder;
    folder.Write("weapon.ini", Head("2147483647") + Named("WEAPON001"));
    WeaponTables tables = LoadWeaponTables(folder.Path());
    mdlDeclars::Reset();
    int named = 0;
    for (int i = 0; i < 1000; ++i) {
        const RandomSequence before = mdlDeclars::RandomSource;
        const WeaponRecord w = GenerateWeapon(tables);
        named += w.Name.isEmpty() ? 0 : 1;
        // The base is drawn from 1 to N: the draw is the same as for a table of N loaded entries.
        RandomSequence after = mdlDeclars::RandomSource;
        mdlDeclars::RandomSource = before;
        const qint32 k = RandomBetween(1, 2147483647);
        EXPECT_EQ(w.Name.isEmpty(), k != 1);
        for (int draw = 0; draw < 4; ++draw)
            RandomBetween(0, 1);
        EXPECT_EQ(mdlDeclars::RandomSource.NextBits(), after.NextBits()) << "five draws per weapon";
        mdlDeclars::RandomSource = after;
    }
    EXPECT_EQ(named, 0);
}

TEST(LoadWeapons, NoWeaponsMeansAnEmptyTableAndATextNamingTheFile)
{
    const struct {
        const char *what;
        const char *file; // nullptr: no weapon.ini at all
    } cases[] = {
        {"missing file", nullptr},
        {"no items", "[HEAD]\r\nname=x\r\n[WEAPON001]\r\nName=Axe\r\n"},
        {"items 0", "[HEAD]\r\nitems=0\r\n[WEAPON001]\r\nName=Axe\r\n"},
        {"items negative", "[HEAD]\r\nitems=-4\r\n[WEAPON001]\r\nName=Axe\r\n"},
        {"items a word", "[HEAD]\r\nitems=many\r\n[WEAPON001]\r\nName=Axe\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        WeaponFolder folder;
        if (c.file)
            folder.Write("weapon.ini", c.file);
        const WeaponTables tables = LoadWeaponTables(folder.Path());
        EXPECT_TRUE(tables.Weapons.IsEmpty());
        EXPECT_EQ(tables.Weapons.Count(), 0);
        const QString text = NewWeaponText(tables);
        EXPECT_TRUE(text.contains(QStringLiteral("weapon.ini"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(folder.Path()))) << text.toStdString();
        EXPECT_FALSE(text.contains(u'\n'));
        // The load told it; a draw reads no file, so a file written since changes nothing.
        EXPECT_EQ(tables.Weapons.Problem(), text);
        folder.Write("weapon.ini", "[HEAD]\r\nitems=1\r\n[WEAPON001]\r\nName=Axe\r\n");
        EXPECT_EQ(NewWeaponText(tables), text);
    }
}

// Entries set win over the source; the source's weapons count once, and only within Count().
TEST(WeaponTable, EntriesNotSetReadFromItsSource)
{
    class Source : public WeaponSource {
    public:
        std::optional<WeaponRecord> Read(qint32 n) const override
        {
            if (n != 2 && n != 3 && n != 7)
                return std::nullopt;
            WeaponRecord w;
            w.Name = QStringLiteral("source %1").arg(n);
            return w;
        }
        std::vector<qint32> Numbers() const override { return {7, 3, 2}; }
    };
    WeaponTable table;
    table.Reset(5);
    WeaponRecord set;
    set.Name = QStringLiteral("set");
    table.Set(1, set);
    table.Set(3, set);
    table.ReadOthersFrom(std::make_shared<Source>());
    EXPECT_EQ(table.Entry(1).Name, QStringLiteral("set"));
    EXPECT_EQ(table.Entry(2).Name, QStringLiteral("source 2"));
    EXPECT_EQ(table.Entry(3).Name, QStringLiteral("set"));
    EXPECT_EQ(table.Entry(4), WeaponRecord());
    EXPECT_EQ(table.Entry(7), WeaponRecord());
    EXPECT_EQ(table.StoredCount(), 3);
    EXPECT_TRUE(table.Problem().isEmpty());
}

TEST(LoadModifierTables, ReadsLevelOneToTheFixedSizeOfEachFile)
{
    WeaponFolder folder;
    QByteArray six, nine;
    for (int n = 1; n <= 9; ++n) {
        const QByteArray level = "LEVEL" + QByteArray::number(n);
        if (n <= 6)
            six += Named(level);
        nine += Named(level);
    }
    folder.Write("quality.ini", six);
    folder.Write("buc.ini", Named("LEVEL01") + Named("LEVEL2"));
    folder.Write("metal.ini", nine);
    WeaponTables tables;
    LoadModifierTables(folder.Path(), tables);
    for (qint32 n = 1; n <= 5; ++n)
        EXPECT_EQ(tables.Quality.Entry(n).Name, QStringLiteral("LEVEL%1").arg(n));
    EXPECT_EQ(tables.Quality.Entry(6), ModifierRecord()) << "LEVEL6 of quality.ini is never read";
    EXPECT_EQ(tables.Buc.Entry(1), ModifierRecord()) << "the section is LEVEL1, not LEVEL01";
    EXPECT_EQ(tables.Buc.Entry(2).Name, QStringLiteral("LEVEL2"));
    EXPECT_EQ(tables.Metal.Entry(8).Name, QStringLiteral("LEVEL8"));
    EXPECT_EQ(tables.Metal.Entry(9), ModifierRecord()) << "LEVEL9 of metal.ini is never read";
}

TEST(LoadModifierTables, EveryKeyReachesItsField)
{
    WeaponFolder folder;
    folder.Write("buc.ini",
                 Section("LEVEL2",
                         "Name=Blessed\r\nMinDamage=1\r\nMaxDamage=2\r\nMinDamageFatigue=3\r\nMaxDamageFatigue=4\r\n"
                         "AttackBonus=5\r\nDefence=6\r\nCriticalBonus=-7\r\nMaxDurability=8\r\nReqLev=9\r\nPrice=10\r\n"
                         "Weight=11\r\nSpeed=12\r\n"));
    WeaponTables tables;
    LoadModifierTables(folder.Path(), tables);
    const ModifierRecord expected{QStringLiteral("Blessed"), 1, 2, 3, 4, 5, 6, -7, 8, 9, 10, 11, 12};
    EXPECT_EQ(tables.Buc.Entry(2), expected);
    EXPECT_EQ(tables.Buc.Entry(1), ModifierRecord()) << "a missing section is all zeros";
}

TEST(IniSectionNames, ListsTheHeadersAsReadIniReadsThem)
{
    const struct {
        const char *what;
        QByteArray text;
        QStringList names;
    } cases[] = {
        {"LF", "[HEAD]\nitems=2\n[WEAPON001]\nName=a\n", {"HEAD", "WEAPON001"}},
        {"CR only", "[HEAD]\ritems=2\r[WEAPON1500]\rName=a\r", {"HEAD", "WEAPON1500"}},
        {"CR LF, byte-order mark", "\xEF\xBB\xBF[WEAPON1500]\r\nName=a\r\n[b]", {"WEAPON1500", "b"}},
        {"blanks, the last ], no ]", "  [ WEAPON1500 ]  \n[a]b]\n[open\n", {"WEAPON1500", "a]b"}},
        {"the first of two", "[a]\n[b]\n[A]\n", {"a", "b"}},
        {"no headers", ";[WEAPON1500]\nName=[x]\n\n", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        WeaponFolder folder;
        folder.Write("weapon.ini", c.text);
        EXPECT_EQ(IniSectionNames(WeaponFileName(folder.Path())), c.names);
    }
    EXPECT_TRUE(IniSectionNames(QStringLiteral("/nonexistent/weapon.ini")).isEmpty());
}
