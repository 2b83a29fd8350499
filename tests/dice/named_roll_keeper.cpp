// Keeps named rolls from a process of its own, as a second copy of the program would:
// named_roll_keeper PREFIX COUNT keeps PREFIX1 to PREFIXCOUNT in the tray's file, one at a time.
#include "dice/DiceTray.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <cstdio>

using namespace tamberlyn;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The data folder of the tests, as the window test that starts it has.
    QStandardPaths::setTestModeEnabled(true);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    const auto roll = std::get<DiceExpression>(DiceExpression::Parse(QStringLiteral("1d6")));
    for (int i = 1; i <= args[2].toInt(); ++i) {
        NamedRolls named = NamedRolls::Load(kTrayFile);
        if (const auto why = named.Keep(kTrayFile, args[1] + QString::number(i), roll)) {
            std::fprintf(stderr, "%s\n", qPrintable(*why));
            return 1;
        }
    }
    return 0;
}
