#include "core/NumericText.h"
#include "core/mdlDeclars.h"
#include "stats/StatRules.h"
#include "support/StatsGolden.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <map>

using namespace tamberlyn;

namespace {
struct Limits {
    qint32 min, max;
};

// The limits that the three rows and the lift to 1 must give, by bonus -3 to +3.
Limits LimitsForBonus(qint32 bonus)
{
    static const Limits table[] = {{1, 14}, {1, 19}, {2, 23}, {5, 25}, {8, 27}, {11, 29}, {14, 31}};
    return table[bonus + 3];
}

class RecordingSound : public SoundService {
public:
    void Play(const QString &fileName) override { played.append(fileName); }
    QStringList played;
};

class StatRulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mdlDeclars::Reset();
        mdlDeclars::Sound = &sound;
        mdlDeclars::SoundEnabled = true;
    }
    void TearDown() override { mdlDeclars::Sound = nullptr; }

    StatTable Computed(qint32 sex, qint32 race, qint32 charClass)
    {
        StatTable t;
        ComputeStatLimits(t, sex, race, charClass);
        return t;
    }

    RecordingSound sound;
};
} // namespace

TEST_F(StatRulesTest, EveryCombinationFollowsFromTheBonusAlone)
{
    for (qint32 sex = 0; sex < 2; ++sex)
        for (qint32 race = 0; race < 7; ++race)
            for (qint32 cls = 0; cls < 10; ++cls) {
                SCOPED_TRACE(testing::Message()
                             << SexNames[size_t(sex)].toStdString() << ' ' << RaceNames[size_t(race)].toStdString()
                             << ' ' << ClassNames[size_t(cls)].toStdString());
                const StatTable t = Computed(sex, race, cls);
                qint32 bonusSum = 0;
                for (size_t i = 0; i < 9; ++i) {
                    const StatRecord &s = t.Stats[i];
                    EXPECT_EQ(s.Name, StatNames[i]);
                    ASSERT_GE(s.Bonus, -3);
                    ASSERT_LE(s.Bonus, 3);
                    EXPECT_EQ(s.Min, LimitsForBonus(s.Bonus).min) << s.Name.toStdString();
                    EXPECT_EQ(s.Max, LimitsForBonus(s.Bonus).max) << s.Name.toStdString();
                    EXPECT_GE(s.Min, 1);
                    EXPECT_GT(s.Max, s.Min);
                    bonusSum += s.Bonus;
                }
                // Every row raises as many statistics as it lowers.
                EXPECT_EQ(bonusSum, 0);

                const QString text =
                    StatRangesText(t, SexNames[size_t(sex)], RaceNames[size_t(race)], ClassNames[size_t(cls)]);
                EXPECT_FALSE(text.endsWith(u'\n'));
                EXPECT_EQ(text.count(QStringLiteral("\r\n")), 10);
                const QStringList lines = text.split(QStringLiteral("\r\n"));
                ASSERT_EQ(lines.size(), 11);
                EXPECT_EQ(lines[0],
                          SexNames[size_t(sex)] + u' ' + RaceNames[size_t(race)] + u' ' + ClassNames[size_t(cls)]);
                EXPECT_EQ(lines[1], QStringLiteral("Stats        Min  Max  Bon"));
                for (size_t i = 0; i < 9; ++i) {
                    const QString &line = lines[qsizetype(i) + 2];
                    ASSERT_EQ(line.size(), 26) << line.toStdString();
                    EXPECT_EQ(line.left(12).trimmed(), t.Stats[i].Name);
                    EXPECT_EQ(line.mid(12, 4).trimmed().toInt(), t.Stats[i].Min);
                    EXPECT_EQ(line.mid(16, 5).trimmed().toInt(), t.Stats[i].Max);
                    EXPECT_EQ(line.mid(21, 5).trimmed(), SignedText(t.Stats[i].Bonus));
                }
            }
}

TEST_F(StatRulesTest, WorkedExampleMaleHumanWarrior)
{
    const QString expected = QString(test::kWorkedExample).replace(u'\n', QStringLiteral("\r\n"));
    EXPECT_EQ(
        StatRangesText(Computed(0, 0, 0), QStringLiteral("Male"), QStringLiteral("Human"), QStringLiteral("Warrior")),
        expected);
}

TEST_F(StatRulesTest, NamedSelections)
{
    enum { Str, Agi, Con, Wis, Int, Mag, Cha };
    const struct {
        qint32 sex, race, cls;
        int stat;
        qint32 min, max, bonus;
    } cases[] = {
        {1, 1, 3, Str, 1, 14, -3}, {1, 1, 3, Con, 1, 14, -3}, {1, 1, 3, Cha, 11, 29, 2}, {1, 1, 3, Mag, 5, 25, 0},
        {0, 2, 0, Str, 14, 31, 3}, {0, 2, 0, Con, 14, 31, 3}, {0, 2, 0, Mag, 1, 19, -2}, {1, 6, 6, Wis, 11, 29, 2},
        {1, 6, 6, Int, 11, 29, 2}, {1, 6, 6, Mag, 11, 29, 2}, {1, 6, 6, Str, 1, 19, -2}, {1, 6, 6, Agi, 1, 19, -2},
        {1, 6, 6, Con, 1, 19, -2},
    };
    for (const auto &c : cases) {
        const StatTable t = Computed(c.sex, c.race, c.cls);
        const StatRecord &s = t.Stats[size_t(c.stat)];
        SCOPED_TRACE(testing::Message() << c.sex << ' ' << c.race << ' ' << c.cls << ' ' << s.Name.toStdString());
        EXPECT_EQ(s.Min, c.min);
        EXPECT_EQ(s.Max, c.max);
        EXPECT_EQ(s.Bonus, c.bonus);
    }
}

TEST_F(StatRulesTest, ComputingLeavesValuesAndPoolAlone)
{
    StatTable t;
    t.PointsToDistribute = 7;
    t.Stats[4].Value = 12;
    ComputeStatLimits(t, 1, 4, 8);
    EXPECT_EQ(t.PointsToDistribute, 7);
    EXPECT_EQ(t.Stats[4].Value, 12);
}

TEST_F(StatRulesTest, RandomizedValuesLieStrictlyInsideTheLimitsAndCoverThemEvenly)
{
    // One selection with every bonus from -3 to +3 among its statistics would be ideal; these
    // three together reach all seven.
    const qint32 selections[][3] = {{1, 1, 3}, {0, 2, 0}, {0, 0, 0}};
    std::map<qint32, std::map<qint32, int>> seenByBonus;
    for (const auto &sel : selections) {
        StatTable t = Computed(sel[0], sel[1], sel[2]);
        for (int draw = 0; draw < 4000; ++draw) {
            RandomizeStats(t);
            qint32 sum = 0;
            for (const StatRecord &s : t.Stats) {
                ASSERT_GT(s.Value, s.Min) << s.Name.toStdString();
                ASSERT_LT(s.Value, s.Max) << s.Name.toStdString();
                ASSERT_GE(s.Value, 3 + s.Bonus);
                ASSERT_LE(s.Value, 18 + s.Bonus);
                ++seenByBonus[s.Bonus][s.Value];
                sum += s.Value;
            }
            ASSERT_EQ(t.PointsToDistribute, 81 - sum);
        }
    }
    // The kept values per bonus, as the redraw leaves them: each one about equally often, so a
    // value on a limit is drawn again rather than moved inside.
    const struct {
        qint32 bonus, low, high;
    } kept[] = {{-3, 2, 13}, {-2, 2, 16}, {-1, 3, 17}, {0, 6, 18}, {1, 9, 19}, {2, 12, 20}, {3, 15, 21}};
    for (const auto &k : kept) {
        SCOPED_TRACE(k.bonus);
        const auto &seen = seenByBonus[k.bonus];
        ASSERT_EQ(seen.begin()->first, k.low);
        ASSERT_EQ(seen.rbegin()->first, k.high);
        ASSERT_EQ(qint32(seen.size()), k.high - k.low + 1);
        int total = 0;
        for (const auto &[value, n] : seen)
            total += n;
        const double even = double(total) / double(seen.size());
        for (const auto &[value, n] : seen) {
            EXPECT_GT(n, even * 0.7) << value;
            EXPECT_LT(n, even * 1.3) << value;
        }
    }
}

TEST_F(StatRulesTest, PoolCaption)
{
    const struct {
        qint32 pool;
        const char *caption;
    } cases[] = {
        {5, "+5 Still left"}, {1, "+1 Still left"}, {0, "OK"}, {-1, "-1 Below limit"}, {-27, "-27 Below limit"}};
    for (const auto &c : cases)
        EXPECT_EQ(PoolCaption(c.pool), QString::fromLatin1(c.caption)) << c.pool;
}

TEST_F(StatRulesTest, MinusStepsStopAtTheMinimum)
{
    StatTable t = Computed(0, 0, 0);
    RandomizeStats(t);
    StatRecord &agility = t.Stats[1];
    t.PointsToDistribute += agility.Value - (agility.Min + 1);
    agility.Value = agility.Min + 1;
    const qint32 pool = t.PointsToDistribute;
    EXPECT_TRUE(DecreaseStat(t, 1));
    EXPECT_FALSE(DecreaseStat(t, 1));
    EXPECT_FALSE(DecreaseStat(t, 1));
    EXPECT_EQ(agility.Value, agility.Min);
    EXPECT_EQ(t.PointsToDistribute, pool + 1);
    EXPECT_EQ(sound.played, (QStringList{"click.wav", "quit.wav", "quit.wav"}));
}

TEST_F(StatRulesTest, PlusStepsStopAtTheMaximumButNotAtAnEmptyPool)
{
    // Male Human Warrior with the whole pool given out: Strength, Agility and Constitution
    // above their minima, the rest on them.
    StatTable t = Computed(0, 0, 0);
    const qint32 values[9] = {20, 15, 24, 1, 2, 2, 8, 1, 8};
    for (size_t i = 0; i < 9; ++i)
        t.Stats[i].Value = values[i];
    t.PointsToDistribute = 0;

    EXPECT_TRUE(IncreaseStat(t, 8));
    EXPECT_EQ(t.Stats[8].Value, 9);
    EXPECT_EQ(PoolCaption(t.PointsToDistribute), QStringLiteral("-1 Below limit"));

    t.Stats[0].Value = t.Stats[0].Max - 1;
    sound.played.clear();
    EXPECT_TRUE(IncreaseStat(t, 0));
    EXPECT_FALSE(IncreaseStat(t, 0));
    EXPECT_EQ(t.Stats[0].Value, t.Stats[0].Max);
    EXPECT_EQ(sound.played, (QStringList{"click.wav", "quit.wav"}));
}

TEST_F(StatRulesTest, AnySequenceOfStepsKeepsTheTableConsistent)
{
    StatTable t = Computed(1, 3, 5);
    RandomizeStats(t);
    for (int step = 0; step < 5000; ++step) {
        const qint32 index = RandomBetween(0, 8);
        RandomBetween(0, 1) == 0 ? DecreaseStat(t, index) : IncreaseStat(t, index);
        qint32 sum = 0;
        for (const StatRecord &s : t.Stats) {
            ASSERT_GE(s.Value, s.Min);
            ASSERT_LE(s.Value, s.Max);
            sum += s.Value;
        }
        ASSERT_EQ(t.PointsToDistribute, 81 - sum);
    }
}

TEST_F(StatRulesTest, RandomizingATableThatWasNeverComputedEnds)
{
    // All limits 0: no value lies strictly between them, yet the draw must not hang.
    StatTable t;
    RandomizeStats(t);
    for (const StatRecord &s : t.Stats)
        EXPECT_EQ(s.Value, s.Min);
    EXPECT_EQ(t.PointsToDistribute, 81);
}

TEST(PoolMeaning, SaysThePoolInWords)
{
    const struct {
        qint32 pool;
        const char *words;
    } cases[] = {{12, "12 of 81 points left"},
                 {81, "81 of 81 points left"},
                 {0, "All 81 points given out"},
                 {-1, "1 point over the budget of 81"},
                 {-15, "15 points over the budget of 81"},
                 {-2147483647 - 1, "2147483648 points over the budget of 81"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pool);
        EXPECT_EQ(PoolMeaning(c.pool), QString::fromLatin1(c.words));
    }
}

TEST(KeptStatValues, ComeBackOnlyWithinTheLimits)
{
    StatTable t;
    for (size_t i = 0; i < 9; ++i) {
        t.Stats[i].Min = 3;
        t.Stats[i].Max = 18;
        t.Stats[i].Value = qint32(i) + 5;
    }
    t.PointsToDistribute = 81 - (5 + 6 + 7 + 8 + 9 + 10 + 11 + 12 + 13);
    const QString kept = KeptStatValues(t);
    EXPECT_EQ(kept, QStringLiteral("5,6,7,8,9,10,11,12,13"));
    StatTable back = t;
    for (StatRecord &s : back.Stats)
        s.Value = 9;
    back.PointsToDistribute = 0;
    ASSERT_TRUE(RestoreStatValues(back, kept));
    EXPECT_EQ(KeptStatValues(back), kept);
    EXPECT_EQ(back.PointsToDistribute, t.PointsToDistribute);
    for (const char *refused : {"", "5,6,7,8,9,10,11,12", "5,6,7,8,9,10,11,12,13,14", "5,6,7,8,9,10,11,12,19",
                                "2,6,7,8,9,10,11,12,13", "5,6,x,8,9,10,11,12,13"}) {
        SCOPED_TRACE(refused);
        StatTable same = back;
        EXPECT_FALSE(RestoreStatValues(same, QString::fromLatin1(refused)));
        EXPECT_EQ(KeptStatValues(same), kept);
        EXPECT_EQ(same.PointsToDistribute, back.PointsToDistribute);
    }
}

TEST(StatCounterText, ListsValuesBonusesAndThePool)
{
    StatTable t;
    const qint32 values[] = {12, 9, 31, 5, 18, 1, 10, 7, 100};
    const qint32 bonuses[] = {1, 0, 3, -1, -3, 2, 0, 0, -2};
    for (size_t i = 0; i < 9; ++i) {
        t.Stats[i].Name = StatNames[i];
        t.Stats[i].Value = values[i];
        t.Stats[i].Bonus = bonuses[i];
    }
    const struct {
        qint32 pool;
        const char *line;
    } pools[] = {{5, "Pool: +5 Still left"}, {0, "Pool: OK"}, {-198, "Pool: -198 Below limit"}};
    for (const auto &p : pools) {
        SCOPED_TRACE(p.pool);
        t.PointsToDistribute = p.pool;
        const QStringList lines = StatCounterText(t).split(QStringLiteral("\r\n"));
        ASSERT_EQ(lines.size(), 11);
        EXPECT_EQ(lines[0], QStringLiteral("Stats        Val  Bon"));
        EXPECT_EQ(lines[1], QStringLiteral("Strength      12   +1"));
        EXPECT_EQ(lines[2], QString(StatNames[1].leftJustified(12) + QStringLiteral("   9")));
        EXPECT_EQ(lines[4], QString(StatNames[3].leftJustified(12) + QStringLiteral("   5   -1")));
        EXPECT_EQ(lines[9], QString(StatNames[8].leftJustified(12) + QStringLiteral(" 100   -2")));
        EXPECT_EQ(lines[10], QString::fromLatin1(p.line));
        for (const QString &line : lines)
            EXPECT_LE(line.size(), 26) << line.toStdString(); // the ranges text's width
    }
    // Named, the character comes first, as in the ranges text.
    const QStringList named =
        StatCounterText(t, QStringLiteral("Female Dwarf Barbarian")).split(QStringLiteral("\r\n"));
    ASSERT_EQ(named.size(), 12);
    EXPECT_EQ(named[0], QStringLiteral("Female Dwarf Barbarian"));
    EXPECT_EQ(named.mid(1), StatCounterText(t).split(QStringLiteral("\r\n")));
}
