#include "CliRun.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>

using namespace tamberlyn;
using namespace tamberlyn::test;

namespace {
using DistributionCliTest = CliTest;
} // namespace

TEST_F(DistributionCliTest, RollDistributionPrintsEveryTotalWithABar)
{
    const CliResult r = RunCliWith({QStringLiteral("roll"), QStringLiteral("3D6+2"), QStringLiteral("--distribution")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, QString());
    const QStringList lines = r.out.split(u'\n');
    ASSERT_EQ(lines.size(), 6 + 1 + 16 + 1);
    EXPECT_EQ(lines.mid(0, 7),
              (QStringList{"Dice:      3D6 +2", "Range:     5 to 20", "Mean:      12.5", "Deviation: 2.96",
                           "Rolls:     216, all as likely", "", "Total  Ways     Chance   At least    At most"}));
    EXPECT_EQ(lines[7], QStringLiteral("    5     1      0.46%       100%      0.46%  ") + QString(1, QChar(0x2588)) +
                            QChar(0x258C));
    EXPECT_EQ(lines[14], QStringLiteral("   12    27     12.50%     62.50%     50.00%  ") + QString(40, QChar(0x2588)));
    EXPECT_TRUE(lines[22].startsWith(QStringLiteral("   20     1      0.46%      0.46%       100%  ")));
    EXPECT_EQ(lines[23], QString());
}

TEST_F(DistributionCliTest, RollDistributionJsonMapsEachTotalToItsChance)
{
    const struct {
        const char *expr;
        qint64 lowest, highest;
        bool exact;
    } cases[] = {{"3D6+2", 5, 20, true}, {"2d4-3", -1, 5, true}, {"d1", 1, 1, true}, {"40d20-999", -959, -199, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expr);
        const CliResult r = RunCliWith({QStringLiteral("roll"), QString::fromLatin1(c.expr),
                                        QStringLiteral("--distribution"), QStringLiteral("--json")});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        ASSERT_TRUE(r.out.endsWith(u"}\n"));
        EXPECT_EQ(r.out.count(u'\n'), 1);
        const QJsonObject o = JsonOf(r.out);
        EXPECT_EQ(o.value("lowest").toInteger(), c.lowest);
        EXPECT_EQ(o.value("highest").toInteger(), c.highest);
        EXPECT_EQ(o.value("exact").toBool(), c.exact);
        const QJsonObject distribution = o.value("distribution").toObject();
        ASSERT_EQ(distribution.size(), c.highest - c.lowest + 1);
        double sum = 0, mean = 0;
        for (qint64 t = c.lowest; t <= c.highest; ++t) {
            const double p = distribution.value(QString::number(t)).toDouble(-1);
            EXPECT_GE(p, 0) << t;
            sum += p;
            mean += p * double(t);
        }
        EXPECT_NEAR(sum, 1, 1e-12);
        EXPECT_NEAR(mean, o.value("mean").toDouble(), 1e-9);
        EXPECT_EQ(o.contains("ways"), c.exact);
    }
    // The totals come lowest first, as a reader expects, not in the order of their texts.
    const CliResult r = RunCliWith({"roll", "2d6", "--distribution", "--json"});
    EXPECT_TRUE(r.out.contains(QStringLiteral("\"distribution\":{\"2\":0.027777777777777776,\"3\":")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("\"outcomes\":\"36\",\"ways\":{\"2\":\"1\",\"3\":\"2\",\"4\":\"3\",")));
    const QJsonObject o = JsonOf(r.out);
    EXPECT_EQ(o.value("mean").toDouble(), 7);
    EXPECT_DOUBLE_EQ(o.value("deviation").toDouble(), std::sqrt(35.0 / 6));
}

TEST_F(DistributionCliTest, AnyExpressionGetsItsExactOdds)
{
    const CliResult r = RunCliWith({"roll", "4d6kh3", "--distribution"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(u'\n');
    ASSERT_EQ(lines.size(), 6 + 1 + 16 + 1);
    EXPECT_EQ(lines.mid(0, 7),
              (QStringList{"Dice:      4d6kh3", "Range:     3 to 18", "Mean:      12.24", "Deviation: 2.85",
                           "Rolls:     1296, all as likely", "", "Total  Ways     Chance   At least    At most"}));
    EXPECT_TRUE(lines[7].startsWith(QStringLiteral("    3     1      0.08%       100%      0.08%")));
    EXPECT_TRUE(lines[22].startsWith(QStringLiteral("   18    21      1.62%      1.62%       100%")));

    // Exploding dice say how much of the chance lies beyond the totals shown.
    const CliResult explode = RunCliWith({"roll", "3d6!", "--distribution"});
    ASSERT_EQ(explode.code, 0);
    EXPECT_TRUE(explode.out.contains(QStringLiteral("\nBeyond:    6.33e-19 of rolls explode further than shown\n")))
        << explode.out.toStdString();

    const QJsonObject o = JsonOf(RunCliWith({"roll", "5d10>=8", "--distribution", "--json"}).out);
    EXPECT_EQ(o.value("expression").toString(), QStringLiteral("5d10>=8"));
    EXPECT_EQ(o.value("mean").toDouble(), 1.5);
    // Counts are strings of digits, however small.
    EXPECT_EQ(o.value("outcomes").toString(), QStringLiteral("100000"));
    EXPECT_EQ(o.value("ways").toObject().value("5").toString(), QStringLiteral("243"));
    const CliResult halves = RunCliWith({"roll", "1d4/2", "--distribution", "--json"});
    EXPECT_TRUE(
        halves.out.contains(QStringLiteral("\"distribution\":{\"0.5\":0.25,\"1\":0.25,\"1.5\":0.25,\"2\":0.25}")))
        << halves.out.toStdString();

    const CliResult large = RunCliWith({"roll", "1000d1000kh500", "--distribution"});
    EXPECT_EQ(large.code, 1);
    EXPECT_EQ(large.err, QStringLiteral("tamberlyn-cli roll: 1000d1000kh500: too large to work out exactly\n"));
}

TEST_F(DistributionCliTest, ReverseAllListsEveryNotationFlattestFirst)
{
    const CliResult r = RunCliWith({"reverse", "1", "100", "--all"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(u'\n');
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines[0], QStringLiteral("Dice for 1 to 100, flattest first:"));
    EXPECT_EQ(lines[1], QStringLiteral("  Dice      Mean  Deviation  Shape"));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("* 1D100     50.5      28.87  flat     ") + QChar(0x2588)));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("  9D12-8    50.5      10.36  bell     ")));
    EXPECT_TRUE(lines[6].startsWith(QStringLiteral("  99D2-98   50.5       4.97  bell     ")));
    EXPECT_EQ(lines[7], QStringLiteral("* the dice reverse's answer: 1D100  Chk: 1 - 100"));

    const struct {
        QStringList args;
        const char *out;
        int code = 0;
    } plain[] = {
        {{"reverse", "5", "18", "--all"},
         "Dice for 5 to 18, flattest first:\n  Dice    Mean  Deviation  Shape\n"
         "* 13D2-8  11.5       1.80  bell     \u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\n"
         "* the dice reverse's answer: 13D2-8 Chk: 5 - 18\n"},
        {{"reverse", "7", "7", "--all"}, "7\n"},
        // No dice at all: as the dice reverse says it, and a failure.
        {{"reverse", "8", "7", "--all"}, "Err1\n", 1},
        {{"reverse", "--all", "-5", "-2"},
         "Dice for -5 to -2, flattest first:\n  Dice   Mean  Deviation  Shape\n"
         "* 1D4-6  -3.5       1.12  flat     \u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588"
         "\u2588\u2588\u2588\u2588\u2588\u2588\u2588\n"
         "  3D2-8  -3.5       0.87  bell     \u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588"
         "\u2588\u2588\u258C\n"
         "* the dice reverse's answer: 1D4-6 Chk: -5 - -2\n"},
    };
    for (const auto &c : plain) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const CliResult p = RunCliWith(c.args);
        EXPECT_EQ(p.code, c.code);
        EXPECT_EQ(p.out, QString::fromUtf8(c.out));
    }
    // Where the dice reverse finds nothing, the bonuses it does not reach still give dice.
    const CliResult none = RunCliWith({"reverse", "50", "55", "--all"});
    EXPECT_EQ(none.code, 0);
    EXPECT_TRUE(none.out.contains(QStringLiteral("\n  1D6+49  52.5")));
    EXPECT_TRUE(
        none.out.endsWith(QStringLiteral("The dice reverse answers Err2: every bonus here lies outside -100 to 6.\n")));
}

TEST_F(DistributionCliTest, ReverseAllJsonGivesEachNotationsParts)
{
    const CliResult r = RunCliWith({"reverse", "-2147483648", "2147483647", "--all", "--json"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QJsonObject o = JsonOf(r.out);
    const QJsonArray notations = o.value("notations").toArray();
    ASSERT_EQ(notations.size(), 3);
    const QJsonObject coins = notations.at(2).toObject();
    EXPECT_EQ(coins.value("notation").toString(), QStringLiteral("4294967295D2-6442450943"));
    EXPECT_EQ(coins.value("dice").toInteger(), 4294967295);
    EXPECT_EQ(coins.value("bonus").toInteger(), -6442450943);
    EXPECT_EQ(coins.value("shape").toString(), QStringLiteral("bell"));
    EXPECT_EQ(coins.value("mean").toDouble(), -0.5);
    EXPECT_TRUE(o.value("text").toString().startsWith(QStringLiteral("Dice for -2147483648 to 2147483647")));
    // The first answer, marked.
    const CliResult small = RunCliWith({"reverse", "1", "6", "--all", "--json"});
    const QJsonArray two = JsonOf(small.out).value("notations").toArray();
    ASSERT_EQ(two.size(), 2);
    EXPECT_TRUE(two.at(0).toObject().value("first").toBool());
    EXPECT_FALSE(two.at(1).toObject().value("first").toBool());
    EXPECT_EQ(two.at(1).toObject().value("notation").toString(), QStringLiteral("5D2-4"));
    const CliResult reversed = RunCliWith({"reverse", "6", "1", "--all", "--json"});
    EXPECT_EQ(reversed.code, 1);
    const QJsonObject error = JsonOf(reversed.out);
    EXPECT_TRUE(error.value("notations").toArray().isEmpty());
    EXPECT_EQ(error.value("error").toString(), QStringLiteral("HIGH 1 is below LOW 6: no dice"));
}

TEST_F(DistributionCliTest, HelpNamesTheNewOptions)
{
    EXPECT_TRUE(RunCliWith({"roll", "--help"}).out.contains(QStringLiteral("--distribution")));
    EXPECT_TRUE(RunCliWith({"reverse", "--help"}).out.contains(QStringLiteral("--all")));
    EXPECT_EQ(RunCliWith({"dice", "1", "6", "--all"}).code, 2);
}
