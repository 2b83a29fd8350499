// Appends numbered rolls to a roll log that keeps 50, printing each number once Append has
// returned: roll_log_kill_writer PATH FIRST. Runs until it is killed.
#include "dice/RollLog.h"

#include <QCoreApplication>

#include <cstdio>

using namespace tamberlyn;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    const RollLog log(args[1], 50);
    for (qint64 n = args[2].toLongLong();; ++n) {
        const LoggedRoll roll{QDateTime::currentDateTimeUtc(), LoggedRoll::kFromTray, QString::number(n),
                              QStringLiteral("1d20+5"),        QStringLiteral("15"),  QStringLiteral("1d20: 10")};
        if (!log.Append(roll))
            return 1;
        std::printf("%lld\n", n);
        std::fflush(stdout);
    }
}
