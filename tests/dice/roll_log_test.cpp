/*
 * Checks the log of rolls kept in a file and the text that a tray roll is shown with. The log
 * cases make a log on a path in a fresh temporary folder, append numbered rolls built in one
 * place, and compare what a read gives back with the numbers that went in. Where the bytes
 * themselves matter, the file is opened beside the log, to count its lines or to damage it. The
 * roll cases need no file: dice with chosen faces go into a parsed expression, and the marks are
 * read from it.
 */
#include "core/mdlDeclars.h"
#include "dice/DiceTray.h"
#include "dice/RollLog.h"
#include "support/QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace tamberlyn;

namespace {
// The time is fixed, down to the millisecond, so two calls with the same number give equal rolls.
// The name holds a tab on purpose, and the number stands in name, total and dice, so a lost or
// swapped roll shows in whichever is checked.
LoggedRoll Roll(int n)
{
    return {QDateTime(QDate(2027, 1, 3), QTime(10, 31, 52, 123), Qt::UTC),
            LoggedRoll::kFromTray,
            QStringLiteral("N\t%1").arg(n),
            QStringLiteral("1d20+5"),
            QString::number(n),
            QStringLiteral("1d20: %1").arg(n)};
}

QByteArray Bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The text must be a valid expression: std::get throws on the other alternative of the variant.
// Notation and dropped dice are not filled in here; a case that needs them sets them on the
// result.
TrayRoll Rolled(const char *text, std::vector<std::vector<qint64>> faces)
{
    TrayRoll r;
    r.expression = std::get<DiceExpression>(DiceExpression::Parse(QString::fromLatin1(text)));
    // The dice as they would have come up; what is kept follows from the roll itself.
    for (auto &term : faces) {
        RolledTerm t;
        for (qint64 f : term) {
            RolledDie d;
            d.faces.push_back({f, false, false});
            d.value = double(f);
            t.dice.push_back(d);
        }
        r.roll.terms.push_back(t);
    }
    return r;
}
} // namespace

TEST(RollLog, AppendsReadsBackAndKeepsTheLastRolls)
{
    QTemporaryDir dir;
    // With a limit of 10 and 40 appends, rolls 31 to 40 must remain. The file may run over before
    // it is cut back, here to 10 + 10 / 4 = 12 lines.
    const RollLog log(dir.filePath(QStringLiteral("rolls.log")), 10);
    EXPECT_TRUE(log.Read().rolls.isEmpty());
    for (int n = 1; n <= 40; ++n)
        ASSERT_TRUE(log.Append(Roll(n)));
    const RollLog::Contents c = log.Read();
    ASSERT_EQ(c.rolls.size(), 10);
    EXPECT_EQ(c.rolls.first().name, QStringLiteral("N 31")); // a tab inside a field is a blank
    EXPECT_EQ(c.rolls.last().dice, QStringLiteral("1d20: 40"));
    // Equal only if the milliseconds and UTC come back from the file too.
    EXPECT_EQ(c.rolls.last().when, Roll(40).when);
    // Never more than a quarter beyond what it keeps.
    EXPECT_LE(Bytes(log.Path()).count('\n'), 12);
    EXPECT_EQ(c.rolls.last().Text(), QStringLiteral("N 40: 1d20+5 = 40 (1d20: 40)"));
}

TEST(RollLog, ALineCutShortIsLeftOutAndTheNextRollStartsItsOwn)
{
    QTemporaryDir dir;
    const RollLog log(dir.filePath(QStringLiteral("rolls.log")));
    ASSERT_TRUE(log.Append(Roll(1)));
    {
        // The block closes the file, which writes out QFile's buffer, before the log reads it.
        QFile f(log.Path());
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(Roll(2).Line().left(30)); // a kill in the middle of a write
    }
    EXPECT_EQ(log.Read().rolls.size(), 1);
    ASSERT_TRUE(log.Append(Roll(3)));
    const RollLog::Contents c = log.Read();
    // Had roll 3 been joined to the cut line, both would be unreadable and only roll 1 left.
    ASSERT_EQ(c.rolls.size(), 2);
    EXPECT_EQ(c.rolls[1].total, QStringLiteral("3"));
    EXPECT_EQ(c.unreadable, 1);
}

TEST(RollLog, ClearAndRestoreKeepWhatWasRolledBetween)
{
    QTemporaryDir dir;
    const RollLog log(dir.filePath(QStringLiteral("rolls.log")));
    ASSERT_TRUE(log.Append(Roll(1)));
    ASSERT_TRUE(log.Append(Roll(2)));
    QByteArray cleared;
    ASSERT_TRUE(log.Clear(&cleared));
    EXPECT_TRUE(log.Read().rolls.isEmpty());
    ASSERT_TRUE(log.Append(Roll(3)));
    // Roll 3 is in the file by now, so the cleared rolls have to go in front of it: 1, 2, 3.
    ASSERT_TRUE(log.Restore(cleared));
    const RollLog::Contents c = log.Read();
    ASSERT_EQ(c.rolls.size(), 3);
    EXPECT_EQ(c.rolls[0].total, QStringLiteral("1"));
    EXPECT_EQ(c.rolls[2].total, QStringLiteral("3"));
}

TEST(RollLog, AFileTooLargeIsNamedAndNotRead)
{
    QTemporaryDir dir;
    const RollLog log(dir.filePath(QStringLiteral("rolls.log")));
    QFile f(log.Path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(65 * 1024 * 1024));
    f.close();
    const RollLog::Contents c = log.Read();
    EXPECT_TRUE(c.problem.contains(QDir::toNativeSeparators(log.Path()))) << c.problem.toStdString();
    EXPECT_TRUE(c.rolls.isEmpty());
}

TEST(TrayRoll, HighestAndLowestFacesAreMarkedAndANatural20Named)
{
    const struct {
        const char *roll;
        std::vector<std::vector<qint64>> faces;
        const char *dice;
        const char *natural;
    } cases[] = {
        {"1d20", {{20}}, "1d20: 20 critical", "Natural 20"},
        {"1d20", {{1}}, "1d20: 1 fumble", "Natural 1"},
        {"1d20+5", {{7}}, "1d20: 7", ""},
        {"2d6", {{6, 1}}, "2d6: 6 highest, 1 lowest", ""},
        {"1d1", {{1}}, "1d1: 1", ""},                     // one face is neither
        {"4dF", {{1, -1, 0, 0}}, "4dF: 1, -1, 0, 0", ""}, // fudge dice have no highest to speak of
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.roll);
        TrayRoll r = Rolled(c.roll, c.faces);
        // The marked text begins with the notation, which is what stands before the first colon:
        // "2d6" of "2d6: 6 highest, 1 lowest".
        r.roll.terms[0].notation = QString::fromLatin1(c.dice).section(u':', 0, 0);
        ASSERT_EQ(r.Terms().size(), 1u);
        EXPECT_EQ(r.Terms()[0].Text(), QString::fromLatin1(c.dice));
        EXPECT_EQ(r.Natural(), QString::fromLatin1(c.natural));
    }
    // A dropped die is not marked: disadvantage that drops the 20 is no natural 20.
    TrayRoll dis = Rolled("2d20kl1", {{20, 4}});
    // Done by hand, since the helper sets faces only. The 4 that stays is neither 20 nor 1 and
    // gets no mark.
    dis.roll.terms[0].dice[0].dropped = true;
    dis.roll.terms[0].notation = QStringLiteral("2d20kl1");
    EXPECT_EQ(dis.Terms()[0].Text(), QStringLiteral("2d20kl1: 20 dropped, 4"));
    EXPECT_EQ(dis.Natural(), QString());
}

// Regression: a labelled number has a line of its own, which the marks must not take for a die's.
TEST(TrayRoll, TheMarksFollowTheTermsPastALabelledNumber)
{
    TrayRoll r;
    r.expression = std::get<DiceExpression>(DiceExpression::Parse(QStringLiteral("5[strength]+1d20")));
    // The dice are random here, so only the number of sides is compared, never a face.
    r.roll = RollExpression(r.expression, mdlDeclars::RandomSource);
    const std::vector<MarkedTerm> terms = r.Terms();
    ASSERT_EQ(terms.size(), 2u);
    EXPECT_EQ(terms[0].sides, 0);
    EXPECT_EQ(terms[1].sides, 20);
}

#ifdef Q_OS_UNIX
// A folder or a pipe where the log should be: named, never waited on.
TEST(RollLog, SomethingElseInTheLogsPlaceIsRefused)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("folder.log")), pipe = dir.filePath(QStringLiteral("pipe.log"));
    ASSERT_TRUE(QDir().mkdir(folder));
    // Opening a pipe for reading normally waits until somebody opens it for writing. Nobody does
    // here, so a log that simply opened its path would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const QString &path : {folder, pipe}) {
        SCOPED_TRACE(path.toStdString());
        const RollLog log(path);
        QString why;
        EXPECT_FALSE(log.Append(Roll(1), &why));
        EXPECT_TRUE(why.contains(QDir::toNativeSeparators(path))) << why.toStdString();
        EXPECT_FALSE(log.Read().problem.isEmpty());
    }
}
#endif
