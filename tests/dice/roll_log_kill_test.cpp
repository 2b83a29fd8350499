// A roll log whose writer is killed again and again at random moments, appends and compactions
// alike: every time, each roll the writer was told is on the disk is there, in order, and at
// most the one being written is missing.
#include "dice/RollLog.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace tamberlyn;

namespace {
int Kills(int usual)
{
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue("TAMBERLYN_KILLS", &ok);
    return ok && asked > 0 ? asked : usual;
}
} // namespace

TEST(RollLogKill, AKillCostsAtMostTheRollBeingWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rolls.log"));
    const RollLog log(path, 50);
    qint64 next = 1;
    const int rounds = Kills(300);
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        QProcess writer;
        writer.start(QStringLiteral(ROLL_LOG_KILL_WRITER), {path, QString::number(next)});
        ASSERT_TRUE(writer.waitForStarted());
        // A first word may take long where starting a process does (Wine, a loaded machine).
        ASSERT_TRUE(writer.waitForReadyRead(60000));
        QThread::usleep(QRandomGenerator::global()->bounded(20000));
        writer.kill();
        writer.waitForFinished();
        const QList<QByteArray> told = writer.readAllStandardOutput().trimmed().split('\n');
        const qint64 acknowledged = told.last().toLongLong();
        ASSERT_GE(acknowledged, next);

        const RollLog::Contents now = log.Read();
        ASSERT_TRUE(now.problem.isEmpty());
        ASSERT_FALSE(now.rolls.isEmpty());
        const qint64 last = now.rolls.last().name.toLongLong();
        // Told, then killed before the next; or killed once the next was in but not yet told.
        ASSERT_TRUE(last == acknowledged || last == acknowledged + 1) << last << " " << acknowledged;
        ASSERT_EQ(now.rolls.size(), std::min<qint64>(50, last));
        for (qsizetype i = 0; i < now.rolls.size(); ++i)
            ASSERT_EQ(now.rolls[i].name.toLongLong(), last - now.rolls.size() + 1 + i) << "lost or out of order";
        next = last + 1;
    }
}
