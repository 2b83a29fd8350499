#include "CliRun.h"
#include "support/ChiSquare.h"
#include "support/StatsGolden.h"

#include "core/mdlDeclars.h"
#include "dice/DiceDistribution.h"
#include "dice/DiceRoll.h"
#include "profile/modIni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace tamberlyn;
using namespace tamberlyn::test;

namespace {
// The generator's text for its first selection, as the CLI prints it: with a final line end.
const QString kWorkedExampleLine = kWorkedExample + u'\n';
} // namespace

TEST_F(CliTest, RollPrintsTheRollersTextWithNormalisedBoxes)
{
    const struct {
        QStringList args;
        const char *dice; // the first four lines
        qint32 low, high;
    } cases[] = {
        {{"1D6+1"}, "Dice:    1D6 +1\nRange:   2 to 7\nAverage: 4.5\n\n", 2, 7},
        {{"3d1"}, "Dice:    3D1\nRange:   3 to 3\nAverage: 3\n\n", 3, 3},
        {{"d20"}, "Dice:    1D20\nRange:   1 to 20\nAverage: 10.5\n\n", 1, 20},
        {{"2d4-3"}, "Dice:    2D4 -3\nRange:   -1 to 5\nAverage: 2\n\n", -1, 5},
        {{"3D8", "-3"}, "Dice:    3D8 -3\nRange:   0 to 21\nAverage: 10.5\n\n", 0, 21},
        {{"007d06", "+", "05"}, "Dice:    7D6 +5\nRange:   12 to 47\nAverage: 29.5\n\n", 12, 47},
        {{"999d999-999"}, "Dice:    999D999 -999\nRange:   0 to 997002\nAverage: 498501\n\n", 0, 997002},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const CliResult r = RunCliWith(QStringList{QStringLiteral("roll")} + c.args);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        ASSERT_TRUE(r.out.startsWith(QLatin1String(c.dice))) << r.out.toStdString();
        const auto m = QRegularExpression(QStringLiteral("\nResult of roll: (-?\\d+)\n$")).match(r.out);
        ASSERT_TRUE(m.hasMatch()) << r.out.toStdString();
        EXPECT_GE(m.captured(1).toInt(), c.low);
        EXPECT_LE(m.captured(1).toInt(), c.high);
        EXPECT_TRUE(r.err.isEmpty());
    }
}

TEST_F(CliTest, RollDrawsAsTheRollerDoesFromTheSeed)
{
    mdlDeclars::RandomSource.Seed(42);
    const PlainDice roll{3, 6, 2};
    const QString expected = DiceRollText(roll, DrawDice(roll)).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(RunCliWith({"roll", "3d6+2", "--seed", "42"}).out, expected + u'\n');
    EXPECT_EQ(RunCliWith({"roll", "--seed=42", "3d6+2"}).out, expected + u'\n');
}

// roll throws the dice one by one too: the first roll of 2000 seeds takes the bell of 3D6.
TEST_F(CliTest, RollThrowsDiceThatFallAsDice)
{
    std::map<qint64, int> rolled;
    static const QRegularExpression result(QStringLiteral("\nResult of roll: (-?\\d+)\n$"));
    for (int seed = 1; seed <= 2000; ++seed) {
        const CliResult r = RunCliWith({"roll", "3d6+1", "--seed", QString::number(seed)});
        const auto m = result.match(r.out);
        ASSERT_TRUE(m.hasMatch()) << r.out.toStdString();
        ++rolled[m.captured(1).toInt()];
    }
    const auto dice = DiceDistribution::Of(3, 6, 1);
    ASSERT_TRUE(dice);
    const test::ChiSquareResult fit = test::ChiSquareOf(rolled, *dice);
    EXPECT_LT(fit.statistic, fit.criticalValue);
    EXPECT_GE(fit.bins, 14);
}

TEST_F(CliTest, TheSameSeedRepeatsARunAndOthersVary)
{
    const QList<QStringList> commands = {
        {"roll", "10d100"},
        {"stats", "--random", "--values"},
        {"weapon", "--count", "3"},
        {"weapon", "--count", "2", "--data", Fixture("weapons")},
    };
    const bool suiteSeeded = qEnvironmentVariableIsSet("TAMBERLYN_SEED");
    const QByteArray suiteSeed = qgetenv("TAMBERLYN_SEED");
    for (const QStringList &command : commands) {
        SCOPED_TRACE(command.join(u' ').toStdString());
        const CliResult first = RunCliWith(command + QStringList{"--seed", "7"});
        ASSERT_EQ(first.code, 0) << first.err.toStdString();
        EXPECT_EQ(RunCliWith(command + QStringList{"--seed", "7"}).out, first.out);
        QSet<QString> outputs;
        for (int seed = 0; seed < 8; ++seed)
            outputs.insert(RunCliWith(command + QStringList{"--seed", QString::number(seed)}).out);
        EXPECT_GT(outputs.size(), 1);
        // TAMBERLYN_SEED starts a run as --seed does; --seed wins over it; without either every
        // run rolls anew.
        qputenv("TAMBERLYN_SEED", "7");
        EXPECT_EQ(RunCliWith(command).out, first.out);
        EXPECT_NE(RunCliWith(command + QStringList{"--seed", "8"}).out, first.out);
        qunsetenv("TAMBERLYN_SEED");
        if (command.first() != u"weapon") { // a small weapon list may well deal the same twice
            // One total of 10d100 comes out the same twice in about 300 pairs of runs: of three
            // runs, one differs from the first unless the dice were seeded.
            const QString once = RunCliWith(command).out;
            const QString twice = RunCliWith(command).out;
            EXPECT_TRUE(twice != once || RunCliWith(command).out != once) << once.toStdString();
        }
    }
    qputenv("TAMBERLYN_SEED", "seven");
    const CliResult bad = RunCliWith({"roll", "3d6"});
    if (suiteSeeded)
        qputenv("TAMBERLYN_SEED", suiteSeed);
    else
        qunsetenv("TAMBERLYN_SEED");
    EXPECT_EQ(bad.code, 2);
    EXPECT_TRUE(bad.err.contains(QStringLiteral("TAMBERLYN_SEED expects a whole number"))) << bad.err.toStdString();
}

TEST_F(CliTest, RollJsonHoldsTheTextAndItsParts)
{
    const CliResult plain = RunCliWith({"roll", "2d4-3", "--seed", "3"});
    const CliResult json = RunCliWith({"roll", "2d4-3", "--seed", "3", "--json"});
    ASSERT_EQ(json.code, 0);
    ASSERT_EQ(json.out.count(u'\n'), 1) << "one compact object per line";
    const QJsonObject o = JsonOf(json.out);
    EXPECT_EQ(o.value("text").toString() + u'\n', plain.out);
    EXPECT_EQ(o.value("dice").toInt(), 2);
    EXPECT_EQ(o.value("sides").toInt(), 4);
    EXPECT_EQ(o.value("bonus").toInt(), -3);
    EXPECT_EQ(o.value("lowest").toInt(), -1);
    EXPECT_EQ(o.value("highest").toInt(), 5);
    EXPECT_EQ(o.value("average").toDouble(), 2.0);
    EXPECT_EQ(o.value("result").toInt(), o.value("roll").toInt() - 3);
    // Each die as it fell: two of 1 to 4 that add up to the roll.
    const QJsonArray faces = o.value("faces").toArray();
    ASSERT_EQ(faces.size(), 2);
    EXPECT_EQ(faces[0].toInt() + faces[1].toInt(), o.value("roll").toInt());
    for (const QJsonValue &f : faces) {
        EXPECT_GE(f.toInt(), 1);
        EXPECT_LE(f.toInt(), 4);
    }
    EXPECT_TRUE(plain.out.endsWith(QStringLiteral("Result of roll: %1\n").arg(o.value("result").toInt())));
}

TEST_F(CliTest, RollShowsEveryDieOfAnyExpression)
{
    const CliResult r = RunCliWith({"roll", "4d6kh3", "+", "2d6!", "--seed", "5"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(u'\n');
    ASSERT_EQ(lines.size(), 8) << r.out.toStdString();
    // The range runs as far as this roller lets a die explode; the average is exact.
    EXPECT_EQ(lines.mid(0, 4),
              (QStringList{"Dice:    4d6kh3+2d6!",
                           "Range:   5 to 1230 (no upper bound but this roller's: a die explodes at most 100 times)",
                           "Average: 20.64", ""}))
        << r.out.toStdString();
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("4d6kh3: ")));
    EXPECT_EQ(lines[4].count(QStringLiteral(" dropped")), 1);
    EXPECT_TRUE(lines[5].startsWith(QStringLiteral("2d6!: ")));

    const QJsonObject o = JsonOf(RunCliWith({"roll", "4d6kh3+2d6!", "--seed", "5", "--json"}).out);
    EXPECT_EQ(o.value("text").toString() + u'\n', r.out);
    const QJsonArray terms = o.value("terms").toArray();
    ASSERT_EQ(terms.size(), 2);
    double sum = 0;
    int dropped = 0;
    for (const QJsonValue &t : terms) {
        sum += t.toObject().value("total").toDouble();
        for (const QJsonValue &d : t.toObject().value("dice").toArray())
            dropped += d.toObject().value("dropped").toBool() ? 1 : 0;
    }
    EXPECT_EQ(dropped, 1);
    EXPECT_EQ(o.value("result").toDouble(), sum);
    EXPECT_TRUE(r.out.endsWith(QStringLiteral("Result of roll: %1\n").arg(sum)));

    const CliResult zero = RunCliWith({"roll", "1d6/(1d1-1)"});
    EXPECT_EQ(zero.code, 1);
    EXPECT_TRUE(zero.out.endsWith(QStringLiteral("Result of roll: division by zero at character 4\n")))
        << zero.out.toStdString();
}

// Labels as players type them, quoted or not: each part's line shows its label, the JSON too.
TEST_F(CliTest, RollTakesLabelsInAnyOfItsArguments)
{
    const CliResult quoted = RunCliWith({"roll", "2d6 [fire] + 1d6 [cold]", "--seed", "4"});
    const CliResult split = RunCliWith({"roll", "2d6", "[fire]", "+", "1d6", "[cold]", "--seed", "4"});
    EXPECT_EQ(quoted.code, 0) << quoted.err.toStdString();
    EXPECT_EQ(split.out, quoted.out);
    EXPECT_TRUE(quoted.out.startsWith(QStringLiteral("Dice:    2d6[fire]+1d6[cold]\n"))) << quoted.out.toStdString();
    EXPECT_TRUE(quoted.out.contains(QStringLiteral("\n2d6[fire]: "))) << quoted.out.toStdString();
    EXPECT_TRUE(quoted.out.contains(QStringLiteral("\n1d6[cold]: "))) << quoted.out.toStdString();

    const CliResult sword = RunCliWith({"roll", "1d20+5", "[Long", "sword]", "--json"});
    EXPECT_EQ(sword.code, 0) << sword.err.toStdString();
    const QJsonObject o = JsonOf(sword.out);
    EXPECT_EQ(o.value("expression").toString(), QStringLiteral("1d20+5[Long sword]"));
    const QJsonArray terms = o.value("terms").toArray();
    ASSERT_EQ(terms.size(), 2);
    EXPECT_FALSE(terms[0].toObject().contains("label"));
    EXPECT_EQ(terms[1].toObject().value("label").toString(), QStringLiteral("Long sword"));
    EXPECT_EQ(o.value("lowest").toInt(), 6);
    EXPECT_EQ(o.value("highest").toInt(), 25);
}

// A roll that starts with a minus is the roll, before or after "--", wherever it is no option.
TEST_F(CliTest, RollTakesARollThatStartsWithAMinus)
{
    const struct {
        QStringList args;
        const char *dice;
    } cases[] = {
        {{"-d4"}, "-1d4"},
        {{"--", "-d4"}, "-1d4"},
        {{"--seed", "3", "-(2d10+1)"}, "-(2d10+1)"},
        {{"--", "-(2d10+1)"}, "-(2d10+1)"},
        {{"-{1d6, 1d8}kh1", "--json"}, "-{1d6, 1d8}kh1"},
        {{"-d4", "-1"}, "-1d4-1"},
        {{"2d6", "-d4"}, "2d6-1d4"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const CliResult r = RunCliWith(QStringList{QStringLiteral("roll")} + c.args);
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QString::fromUtf8(c.dice))) << r.out.toStdString();
    }
    // An option stays an option.
    EXPECT_TRUE(RunCliWith({"roll", "-h"}).out.startsWith(QStringLiteral("Usage: tamberlyn-cli roll")));
}

TEST_F(CliTest, ReverseAndDicePrintTheDiceReverseLineAndTheNotation)
{
    const struct {
        const char *low, *high, *reverse, *dice;
        int code; // 1: no dice give the range
    } cases[] = {
        {"1", "6", "1D6  Chk: 1 - 6", "1D6", 0},
        {"3", "8", "1D6+2 Chk: 3 - 8", "1D6+2", 0},
        {"0", "10", "2D6-2 Chk: 0 - 10", "2D6-2", 0},
        {"-5", "-2", "1D4-6 Chk: -5 - -2", "1D4-6", 0},
        {"6", "1", "Err1", "", 1},
        {"50", "55", "Err2", "", 1},
        {"5", "5", "5", "5", 0},
        {"2.5", "6", "2D3  Chk: 2 - 6", "2D3", 0}, // 2.5 rounds to the even 2
        {" 1e0 ", "6E0", "1D6  Chk: 1 - 6", "1D6", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.low) + " " + c.high);
        const CliResult reverse = RunCliWith({"reverse", c.low, c.high});
        EXPECT_EQ(reverse.code, c.code) << reverse.err.toStdString();
        EXPECT_EQ(reverse.out, QLatin1String(c.reverse) + u'\n');
        const CliResult dice = RunCliWith({"dice", c.low, c.high});
        EXPECT_EQ(dice.code, c.code) << dice.err.toStdString();
        EXPECT_EQ(dice.out, QLatin1String(c.dice) + u'\n');
        // The error stream says why; a result goes without a word.
        EXPECT_EQ(reverse.err.contains(QStringLiteral("no dice")), c.code == 1) << reverse.err.toStdString();
        EXPECT_EQ(dice.err, reverse.err.isEmpty() ? QString() : QString(reverse.err).replace("reverse:", "dice:"));
    }
}

TEST_F(CliTest, ReverseJsonNamesTheDiceWhenThereAreAny)
{
    QJsonObject o = JsonOf(RunCliWith({"reverse", "-3", "2", "--json"}).out);
    EXPECT_EQ(o.value("text").toString(), QStringLiteral("1D6-4 Chk: -3 - 2"));
    EXPECT_EQ(o.value("notation").toString(), QStringLiteral("1D6-4"));
    EXPECT_EQ(o.value("dice").toInt(), 1);
    EXPECT_EQ(o.value("sides").toInt(), 6);
    EXPECT_EQ(o.value("bonus").toInt(), -4);
    EXPECT_FALSE(o.contains("error"));
    const struct {
        const char *low, *high, *text, *error;
    } noDice[] = {
        {"8", "3", "Err1", "HIGH 3 is below LOW 8: no dice"},
        {"50", "55", "Err2", "no dice give every total from 50 to 55"},
    };
    for (const auto &c : noDice) {
        SCOPED_TRACE(c.text);
        const CliResult r = RunCliWith({"reverse", c.low, c.high, "--json"});
        EXPECT_EQ(r.code, 1);
        o = JsonOf(r.out);
        EXPECT_EQ(o.value("text").toString(), QLatin1String(c.text));
        EXPECT_EQ(o.value("error").toString(), QLatin1String(c.error));
        EXPECT_FALSE(o.contains("notation"));
    }
    o = JsonOf(RunCliWith({"reverse", "4", "4", "--json"}).out);
    EXPECT_EQ(o.value("text").toString(), QStringLiteral("4"));
    EXPECT_FALSE(o.contains("error"));
}

TEST_F(CliTest, StatsPrintsTheGeneratorsElevenLinesForNamesInAnyCase)
{
    const CliResult r = RunCliWith({"stats", "male", "HUMAN", "Warrior"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, kWorkedExampleLine);
    EXPECT_TRUE(RunCliWith({"stats", "Female", "drakeling", "mentant"}).out.startsWith("Female Drakeling Mentant\n"));
}

TEST_F(CliTest, StatsValuesDrawTheCounterWithinTheLimitsAndThePool)
{
    const CliResult r = RunCliWith({"stats", "Male", "Human", "Warrior", "--values", "--seed", "11"});
    ASSERT_EQ(r.code, 0);
    ASSERT_TRUE(r.out.startsWith(kWorkedExampleLine));
    const QStringList lines = r.out.mid(kWorkedExampleLine.size()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[0], QStringLiteral("Stat         Range Value"));
    const QStringList ranges = {"11-29", "5-25", "11-29", "1-19", "2-23", "2-23", "8-27", "1-19", "8-27"};
    qint32 sum = 0;
    for (int i = 0; i < 9; ++i) {
        const QStringList cells = lines[i + 1].split(u' ', Qt::SkipEmptyParts);
        ASSERT_EQ(cells.size(), 3) << lines[i + 1].toStdString();
        EXPECT_EQ(cells[1], ranges[i]);
        const qint32 low = cells[1].section(u'-', 0, 0).toInt();
        const qint32 high = cells[1].section(u'-', 1, 1).toInt();
        const qint32 value = cells[2].toInt();
        EXPECT_GT(value, low);
        EXPECT_LT(value, high);
        sum += value;
    }
    const qint32 pool = 81 - sum;
    const QString caption = pool > 0    ? QStringLiteral("+%1 Still left").arg(pool)
                            : pool == 0 ? QStringLiteral("OK")
                                        : QStringLiteral("%1 Below limit").arg(pool);
    EXPECT_EQ(lines[10], caption);

    const QJsonObject o =
        JsonOf(RunCliWith({"stats", "Male", "Human", "Warrior", "--values", "--seed", "11", "--json"}).out);
    EXPECT_EQ(o.value("text").toString() + u'\n', r.out);
    EXPECT_EQ(o.value("pool").toInt(), pool);
    EXPECT_EQ(o.value("stats").toArray().size(), 9);
    EXPECT_EQ(o.value("stats").toArray()[3].toObject().value("bonus").toInt(), -2);
}

TEST_F(CliTest, StatsRandomPicksASelectionFromTheLists)
{
    QSet<QString> selections;
    for (int seed = 0; seed < 20; ++seed) {
        const CliResult r = RunCliWith({"stats", "--random", "--seed", QString::number(seed)});
        ASSERT_EQ(r.code, 0);
        const QString first = r.out.section(u'\n', 0, 0);
        // The text is the one its own selection gives.
        const QStringList parts = first.split(u' ');
        ASSERT_EQ(parts.size(), 3);
        EXPECT_EQ(RunCliWith(QStringList{"stats"} + parts).out, r.out);
        selections.insert(first);
    }
    EXPECT_GT(selections.size(), 5);
}

TEST_F(CliTest, WeaponDescribesWeaponsOfTheDataFolder)
{
    // One weapon and one entry repeated at every level: only the durability is left to chance.
    const QString description = QStringLiteral("Blessed Fine Steel Battle Axe\n"
                                               "Damage: 1D6+2\n"
                                               "Damage Fatigue: 2\n"
                                               "Attack Bonus: +4\n"
                                               "Critical Chance: 7\n"
                                               "Damage Type: Slashing\n"
                                               "Speed: 3\n"
                                               "Defence Bonus: -2\n"
                                               "Durability: %1 of 37.5\n"
                                               "Weight: 12.54\n"
                                               "Required Strength: 12\n"
                                               "Required Dexterity: 9\n"
                                               "Required Level: 3\n"
                                               "2-Handed\n"
                                               "Shop price: 180\n");
    const CliResult r = RunCliWith({"weapon", "--data", Fixture("weapons"), "--count", "3", "--seed", "5"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList blocks = r.out.split(QStringLiteral("\n\n"));
    ASSERT_EQ(blocks.size(), 3);
    for (const QString &block : blocks) {
        const auto m = QRegularExpression(QStringLiteral("Durability: (\\d+) of")).match(block);
        ASSERT_TRUE(m.hasMatch());
        EXPECT_LE(m.captured(1).toInt(), 38);
        EXPECT_EQ(block.endsWith(u'\n') ? block : block + u'\n', description.arg(m.captured(1)));
    }

    const CliResult json = RunCliWith({"weapon", "--data", Fixture("weapons"), "--count", "2", "--json"});
    const QStringList lines = json.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    const QJsonObject o = JsonOf(lines[0]);
    EXPECT_EQ(o.value("name").toString(), QStringLiteral("Battle Axe"));
    EXPECT_EQ(o.value("quality").toString(), QStringLiteral("Fine"));
    EXPECT_EQ(o.value("damage").toString(), QStringLiteral("1D6+2"));
    EXPECT_EQ(o.value("weight").toDouble(), 12.54);
    EXPECT_EQ(o.value("maxDurability").toDouble(), 37.5);
    EXPECT_EQ(o.value("text").toString() + u'\n', description.arg(o.value("durability").toInt()));
}

TEST_F(CliTest, WeaponWithoutWeaponsSaysWhichFileGaveNone)
{
    const QTemporaryDir empty;
    const CliResult r = RunCliWith({"weapon", "--data", empty.path()});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.contains(QStringLiteral("No weapons to choose from"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QDir::toNativeSeparators(empty.path() + "/weapon.ini")));
}

TEST_F(CliTest, WeaponReadsTheShippedDataByDefault)
{
    const CliResult r = RunCliWith({"weapon", "--count", "20", "--seed", "1"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.count(QStringLiteral("\nShop price: ")), 20);
    EXPECT_FALSE(r.out.contains(u'\r'));
}

TEST_F(CliTest, AlignScoresTheAnswersGiven)
{
    // The meter's test answers G, N and LE: Lawfull Evil.
    const CliResult r = RunCliWith({"align", Fixture("three-questions.ini"), "--answers", "1,4,2"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("Result : Lawfull Evil\nGood: 0\nEvil: 1\nLaw: 1\nChaos: -1\n"));
    EXPECT_TRUE(r.err.isEmpty());

    // "g" is no code: the meter says "error" and goes on.
    const CliResult odd = RunCliWith({"align", Fixture("three-questions.ini"), "--answers", "1, 2 ,4"});
    EXPECT_EQ(odd.code, 0);
    EXPECT_EQ(odd.out, QStringLiteral("Result : Chaotic Good\nGood: 1\nEvil: 0\nLaw: 0\nChaos: 0\n"));
    EXPECT_TRUE(odd.err.contains(QStringLiteral("error: question 2, answer 2 has the code \"g\"")))
        << odd.err.toStdString();
}

TEST_F(CliTest, AlignAsksOnTheTerminalAndAsksAgainAfterAWrongAnswer)
{
    const CliResult r = RunCliWith({"align", Fixture("three-questions.ini")}, QStringLiteral("1\n7\n 4 \n2\n"));
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(
        QStringLiteral("1 of 3\nQ1\n1.) A1.1\n2.) A1.2\n3.) A1.3\n4.) A1.4\nAnswer (1-4): \n2 of 3\nQ2\n")))
        << r.out.toStdString();
    EXPECT_EQ(r.out.count(QStringLiteral("Please answer 1, 2, 3 or 4.")), 1);
    EXPECT_TRUE(r.out.endsWith(QStringLiteral("Result : Lawfull Evil\nGood: 0\nEvil: 1\nLaw: 1\nChaos: -1\n")));

    const CliResult cut = RunCliWith({"align", Fixture("three-questions.ini")}, QStringLiteral("1\n"));
    EXPECT_EQ(cut.code, 1);
    EXPECT_TRUE(cut.err.contains(QStringLiteral("ended before the last answer")));
    EXPECT_FALSE(cut.out.contains(QStringLiteral("Result :")));
}

TEST_F(CliTest, AlignUsesTheMetersFileElseTheShippedOne)
{
    const QString own = MapProfilePath(QStringLiteral("c:\\questions.ini"));
    QFile::remove(own);
    // The shipped questionnaire has 26 questions.
    const CliResult shipped = RunCliWith({"align", "--answers", "1,2,3"});
    EXPECT_EQ(shipped.code, 2);
    EXPECT_TRUE(shipped.err.contains(QStringLiteral("has 26 questions"))) << shipped.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(own)) << "the command line writes no file of the user's";

    QDir().mkpath(QFileInfo(own).absolutePath());
    ASSERT_TRUE(QFile::copy(Fixture("three-questions.ini"), own));
    EXPECT_EQ(RunCliWith({"align", "--answers", "1,4,2"}).out.section(u'\n', 0, 0),
              QStringLiteral("Result : Lawfull Evil"));
    QFile::remove(own);
}

TEST_F(CliTest, UsageErrorsSayWhatIsWrongAndExitWithTwo)
{
    const struct {
        QStringList args;
        const char *message;
    } cases[] = {
        {{}, "no command given"},
        {{"roll"}, "roll needs dice"},
        {{"roll", "3x6"}, "tamberlyn-cli roll: 3x6: unexpected 'x' at character 2\n"},
        {{"roll", "3d"}, "3d: the number of sides should follow 'd' at character 3"},
        {{"roll", "4d6kx3"}, "4d6kx3: unknown modifier 'x' at character 5"},
        {{"roll", "0d0+0"}, "0d0+0: at least one die at character 1"},
        {{"roll", "1001d6"}, "at most 1000 dice in one term"},
        {{"roll", "(1d6"}, "(1d6: '(' opened here is not closed at character 1"},
        {{"roll", "1d6", "--seed", "abc"}, "--seed expects a whole number"},
        {{"roll", "1d6", "--seed", "-1"}, "--seed expects a whole number"},
        {{"roll", "--bogus", "1d6"}, "tamberlyn-cli roll: unknown option \"--bogus\"\n"},
        {{"roll", "1d6", "-x", "--jsn"}, "tamberlyn-cli roll: unknown options \"-x\", \"--jsn\"\n"},
        {{"roll", "-jsn", "1d6"}, "tamberlyn-cli roll: unknown option \"-jsn\"\n"},
        {{"roll", "1d6", "--seed"}, "tamberlyn-cli roll: missing value after \"--seed\"\n"},
        {{"roll", "3d6", "extra"}, "tamberlyn-cli roll: unexpected argument \"extra\" after the dice \"3d6\"\n"},
        {{"roll", "3D8", "-3", "4"}, "unexpected argument \"4\" after the dice \"3D8 -3\""},
        {{"roll", "3d6", "1"}, "unexpected argument \"1\" after the dice \"3d6\""},
        {{"roll", "1d6++2"}, "1d6++2: '+' after '+' at character 5"},
        {{"roll", "d6d"}, "d6d: drops all of 1, so it always comes to 0 at character 3"},
        {{"frobnicate"},
         "tamberlyn-cli: unknown command \"frobnicate\"; expected one of roll, reverse, dice, stats, "
         "weapon, align, check\n"},
        {{"help", "frobnicate"}, "tamberlyn-cli: unknown command \"frobnicate\""},
        {{"help", "roll", "dice"}, "tamberlyn-cli: help takes one command at most"},
        {{"reverse", "1"}, "expected two numbers, LOW and HIGH"},
        {{"reverse", "a", "2"}, "LOW must be a number, got \"a\""},
        {{"reverse", "1", "12abc"}, "HIGH must be a number"},
        // Once taken for the mark of a negative number.
        {{"reverse", "-5",
          "\x1f"
          "0"},
         "HIGH must be a number, got \"\\x1f0\""},
        {{"reverse",
          "\x1f"
          "0",
          "-5"},
         "LOW must be a number, got \"\\x1f0\""},
        {{"dice", "1", "99999999999"}, "HIGH must lie within -2147483648 to 2147483647"},
        {{"stats", "male", "elf"}, "expected SEX RACE CLASS"},
        {{"stats", "male", "gnome", "mage"}, "unknown race \"gnome\"; expected one of Human, Elf"},
        {{"stats", "--random", "male", "elf", "mage"}, "--random picks"},
        {{"weapon", "--count", "0"}, "--count expects a whole number from 1 to 10000"},
        {{"weapon", "--count", "many"}, "--count expects"},
        {{"weapon", "--data", "/nonexistent/folder"}, "--data expects a folder"},
        {{"weapon", "sword"}, "weapon takes no arguments"},
        {{"align", "a.ini", "b.ini"}, "at most one question file"},
        {{"align", Fixture("three-questions.ini"), "--answers", "1,5,2"}, "--answers expects numbers 1 to 4"},
        {{"align", Fixture("three-questions.ini"), "--answers", "1,2"}, "has 3 questions, --answers gives 2"},
        {{"check"}, "check needs"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const CliResult r = RunCliWith(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << r.err.toStdString();
        // One style for all: what is wrong, the usage line, where to read more.
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("tamberlyn-cli"))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("\nUsage: tamberlyn-cli "))) << r.err.toStdString();
        EXPECT_TRUE(r.err.endsWith(QStringLiteral(" --help' for more.\n"))) << r.err.toStdString();
    }
}

TEST_F(CliTest, HelpAndVersion)
{
    const CliResult help = RunCliWith({"--help"});
    EXPECT_EQ(help.code, 0);
    for (const char *command : {"roll", "reverse", "dice", "stats", "weapon", "align", "check"})
        EXPECT_TRUE(help.out.contains(QStringLiteral("\n  %1 ").arg(QLatin1String(command)))) << command;
    EXPECT_EQ(RunCliWith({"-h"}).out, help.out);

    const CliResult roll = RunCliWith({"roll", "--help"});
    EXPECT_EQ(roll.code, 0);
    EXPECT_TRUE(roll.out.startsWith(QStringLiteral("Usage: tamberlyn-cli roll [options] EXPR\n")))
        << roll.out.toStdString();
    EXPECT_TRUE(roll.out.contains(QStringLiteral("--seed <N>")));
    EXPECT_EQ(RunCliWith({"help", "roll"}).out, roll.out);
    const CliResult stats = RunCliWith({"stats", "-h"});
    EXPECT_TRUE(stats.out.contains(QStringLiteral("Races: Human, Elf, Dwarf, Halfling, Troll, Orc, Drakeling")));
    EXPECT_TRUE(stats.out.contains(QStringLiteral("--values")));

    EXPECT_EQ(RunCliWith({"--version"}).out, QStringLiteral("tamberlyn-cli " TAMBERLYN_CLI_VERSION "\n"));

    // Help of the help is the program's help; it once called itself without end.
    for (const QStringList &args : QList<QStringList>{
             {"help", "help"}, {"help", "--help"}, {"--help", "--help"}, {"-h", "-h"}, {"help", "-h"}, {"help"}}) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const CliResult r = RunCliWith(args);
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out, help.out);
    }
    // The help says when a result is no dice.
    EXPECT_TRUE(
        help.out.contains(QStringLiteral("1 the command failed, \"check\" found a problem, or a range has no dice")));
    EXPECT_TRUE(
        RunCliWith({"reverse", "--help"}).out.contains(QStringLiteral("Exits with 1 when no dice give the range")));
    EXPECT_TRUE(
        RunCliWith({"dice", "--help"}).out.contains(QStringLiteral("Exits with 1 when no dice give the range")));
}

TEST_F(CliTest, ControlCharactersFromDataFilesAreShownNotSent)
{
    QTemporaryDir dir;
    // A question and answer that would clear the screen and retitle the terminal.
    const QString questions = dir.filePath("hostile.ini");
    WriteBytes(questions, "[HEAD]\nitems=1\n[QUESTION_001]\nquestion=Who?\x1b[2J\nansvertext_1=\x1b]0;owned\x07Me\n"
                          "ansvervalue_1=G\nansvertext_2=B\nansvervalue_2=X\x1b[1m\nansvertext_3=C\nansvervalue_3=E\n"
                          "ansvertext_4=D\nansvervalue_4=E\n");
    CliResult r = RunCliWith({"align", questions}, QStringLiteral("2\n"));
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("1 of 1\nWho?\\x1b[2J\n1.) \\x1b]0;owned\\x07Me\n")))
        << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("the code \"X\\x1b[1m\""))) << r.err.toStdString();
    EXPECT_FALSE(r.out.contains(u'\x1b'));
    EXPECT_FALSE(r.err.contains(u'\x1b'));

    // A weapon's name likewise; the JSON carries the exact text, escaped as JSON escapes it.
    const QString folder = dir.filePath("weapons");
    QDir().mkpath(folder);
    for (const char *name : {"weapon.ini", "quality.ini", "buc.ini", "metal.ini"}) {
        QByteArray bytes = ReadBytes(Fixture(QStringLiteral("weapons/") + QLatin1String(name)));
        bytes.replace("Name=Battle Axe", "Name=Battle\x1b[31m Axe\xc2\x9b"); // ESC, and the C1 CSI in UTF-8
        WriteBytes(folder + u'/' + QLatin1String(name), bytes);
    }
    r = RunCliWith({"weapon", "--data", folder});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Steel Battle\\x1b[31m Axe\\x9b\n"))) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains(u'\x1b'));
    r = RunCliWith({"weapon", "--data", folder, "--json"});
    EXPECT_TRUE(r.out.contains(QStringLiteral("Battle\\u001b[31m Axe"))) << r.out.toStdString();
    EXPECT_EQ(JsonOf(r.out).value("name").toString(), QStringLiteral("Battle\x1b[31m Axe\u009b"));
}

// A data file cannot forge lines of the output or hide what it says: line breaks within its texts
// (their pictures in the file), bidirectional controls, separators and zero-width characters are
// shown; the JSON escapes them, and DEL and C1 too.
TEST_F(CliTest, DataFilesCannotForgeOrHideOutput)
{
    QTemporaryDir dir;
    const QByteArray forged = "\xe2\x90\x8d\xe2\x90\x8a"
                              "FORGED LINE\xe2\x80\xae"
                              "dne\xe2\x80\x8b";
    const QString questions = dir.filePath("forged.ini");
    WriteBytes(questions, "[HEAD]\nitems=1\n[QUESTION_001]\nquestion=Who?" + forged + "\nansvertext_1=Me" + forged +
                              "\nansvervalue_1=G\nansvertext_2=B\nansvervalue_2=E\nansvertext_3=C\nansvervalue_3=E\n"
                              "ansvertext_4=D\nansvervalue_4=E\n");
    CliResult r = RunCliWith({"align", questions}, QStringLiteral("1\n"));
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    const QString shown = QStringLiteral("\\x0d\\x0aFORGED LINE\\u202edne\\u200b");
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("1 of 1\nWho?") + shown + QStringLiteral("\n1.) Me") + shown + u'\n'))
        << r.out.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("\nFORGED")));

    const QString folder = dir.filePath("weapons");
    QDir().mkpath(folder);
    for (const char *name : {"weapon.ini", "quality.ini", "buc.ini", "metal.ini"}) {
        QByteArray bytes = ReadBytes(Fixture(QStringLiteral("weapons/") + QLatin1String(name)));
        bytes.replace("Name=Battle Axe", "Name=Battle Axe" + forged + "\x7f\xc2\x85");
        bytes.replace("Name=Steel", "Name=Steel" + forged);
        WriteBytes(folder + u'/' + QLatin1String(name), bytes);
    }
    r = RunCliWith({"weapon", "--data", folder, "--count", "20", "--seed", "1"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Steel") + shown + QStringLiteral(" Battle Axe") + shown +
                               QStringLiteral("\\x7f\\x85\n")))
        << r.out.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("\nFORGED")));
    r = RunCliWith({"weapon", "--data", folder, "--json", "--count", "20", "--seed", "1"});
    EXPECT_TRUE(r.out.contains(QStringLiteral("Battle Axe\\r\\nFORGED LINE\\u202edne\\u200b\\u007f\\u0085")))
        << r.out.toStdString();
    for (const QChar c : r.out)
        EXPECT_TRUE(c == u'\n' || (c >= u' ' && c < u'\x7f') || c > u'\x9f') << int(c.unicode());
    EXPECT_EQ(JsonOf(r.out.section(u'\n', 0, 0)).value("metal").toString(),
              QStringLiteral("Steel\r\nFORGED LINE\u202Edne\u200B"));
}

TEST(CliProgram, RunsBesideTheDataFilesWithLfLineEnds)
{
    const QString program = QStringLiteral(TAMBERLYN_PROGRAM_DIR "/tamberlyn-cli");
    const auto run = [&](const QStringList &args, const QByteArray &input = {}) {
        QProcess p;
        p.start(program, args);
        EXPECT_TRUE(p.waitForStarted());
        p.write(input);
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(30000));
        QByteArray out = p.readAllStandardOutput();
#ifdef Q_OS_WIN
        out.replace("\r\n", "\n"); // a console program's text ends its lines with CR LF there
#endif
        return std::tuple(p.exitCode(), out, p.readAllStandardError());
    };
    auto [code, out, err] = run({"stats", "Male", "Human", "Warrior"});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(QString::fromUtf8(out), kWorkedExampleLine);

    std::tie(code, out, err) = run({"weapon", "--seed", "2"});
    EXPECT_EQ(code, 0) << err.toStdString();
    EXPECT_TRUE(out.contains("\nShop price: "));
    EXPECT_FALSE(out.contains('\r'));

    std::tie(code, out, err) = run({"align", Fixture("three-questions.ini")}, "1\n4\n2\n");
    EXPECT_EQ(code, 0) << err.toStdString();
    EXPECT_TRUE(out.endsWith("Result : Lawfull Evil\nGood: 0\nEvil: 1\nLaw: 1\nChaos: -1\n")) << out.toStdString();

    std::tie(code, out, err) = run({"roll", "2x"});
    EXPECT_EQ(code, 2);
    EXPECT_TRUE(out.isEmpty());
    EXPECT_TRUE(err.contains("2x: unexpected 'x' at character 2"));
}

#ifdef Q_OS_UNIX // devices and named pipes in the file system
// Endless inputs are refused, not read until memory runs out or waited on forever.
TEST(CliProgram, DevicesPipesAndEndlessLinesAreRefused)
{
    const QString program = QStringLiteral(TAMBERLYN_PROGRAM_DIR "/tamberlyn-cli");
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("questions.ini"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    const auto run = [&](const QStringList &args, const QString &input) {
        QProcess p;
        p.setStandardInputFile(input);
        p.start(program, args);
        EXPECT_TRUE(p.waitForFinished(30000)) << args.join(u' ').toStdString();
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished();
        }
        return std::tuple(p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                          QString::fromUtf8(p.readAllStandardError()));
    };
    for (const QString &path : {QStringLiteral("/dev/zero"), pipe}) {
        SCOPED_TRACE(path.toStdString());
        const auto [code, out, err] = run({"check", path}, QProcess::nullDevice());
        EXPECT_EQ(code, 1);
        EXPECT_EQ(out, path + QStringLiteral(": is a device or a pipe, not a data file\n"));
    }
    {
        const auto [code, out, err] = run({"align", pipe}, QProcess::nullDevice());
        EXPECT_EQ(code, 1);
        EXPECT_TRUE(err.contains(QStringLiteral("is a device or a pipe, not a data file"))) << err.toStdString();
    }
    const auto [code, out, err] = run({"align", Fixture("three-questions.ini")}, QStringLiteral("/dev/zero"));
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(err.contains(QStringLiteral("standard input: a line longer than 1000 characters")))
        << err.toStdString();
}

// Output that does not arrive is a failure, as for the standard tools: exit 1 and say why.
TEST(CliOutput, AnOutputThatCannotBeWrittenFailsTheRun)
{
    QFile full(QStringLiteral("/dev/full"));
    ASSERT_TRUE(full.open(QIODevice::WriteOnly));
    QTextStream out(&full);
    QString errors;
    QTextStream err(&errors);
    QString input;
    QTextStream in(&input);
    const int code = RunCli({"tamberlyn-cli", "weapon", "--count", "10000", "--data",
                             QStringLiteral(TAMBERLYN_TEST_DATA "/fixtures/weapons")},
                            out, err, in);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(errors, QStringLiteral("tamberlyn-cli: cannot write the output: No space left on device\n"));
}

TEST(CliProgram, AnOutputThatCannotBeWrittenFailsTheRun)
{
    const QString program = QStringLiteral(TAMBERLYN_PROGRAM_DIR "/tamberlyn-cli");
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("out.txt"));
    const auto shell = [&](const QString &command) {
        QProcess p;
        p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command, QStringLiteral("sh"), program, output});
        EXPECT_TRUE(p.waitForFinished(60000)) << command.toStdString();
        return std::pair(p.exitCode(), QString::fromUtf8(p.readAllStandardError()));
    };
    const struct {
        const char *command;
        const char *why;
    } cases[] = {
        {"\"$1\" weapon --count 10000 >/dev/full", "No space left on device"},
        {"\"$1\" roll 3d6 >&-", "Bad file descriptor"},
        {"\"$1\" --version >&-", "Bad file descriptor"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        const auto [code, err] = shell(QLatin1String(c.command));
        EXPECT_EQ(code, 1);
        EXPECT_TRUE(err.endsWith(QStringLiteral("tamberlyn-cli: cannot write the output: %1\n").arg(c.why)))
            << err.toStdString();
    }
    // An I/O error on writing the output, where strace can inject one; only the output file's
    // writes fail (-P), not those of the sanitizers that a test build may carry.
    if (shell(QStringLiteral("strace -qq -o /dev/null true")).first != 0)
        GTEST_SKIP() << "strace cannot trace here";
    const auto [code, err] = shell(QStringLiteral(
        "strace -qq -o /dev/null -P \"$2\" -e trace=write -e inject=write:error=EIO \"$1\" roll 3d6 >\"$2\""));
    EXPECT_EQ(code, 1);
    EXPECT_EQ(err, QStringLiteral("tamberlyn-cli: cannot write the output: Input/output error\n"));
}
#endif
