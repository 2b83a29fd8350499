// Saves the tooltip that a dice result shows, as the windows draw it, for the documentation:
//
//   tamberlyn-dicechart OUT.png RESULT
//
// RESULT is the text of a result box ("Dice:    3D6 +2" or "13D2-8 Chk: 5 - 18"). Set
// QT_SCALE_FACTOR for a high-density picture.
#include "dice/DistributionToolTip.h"

#include <QApplication>
#include <QEventLoop>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    QTextStream err(stderr);
    if (args.size() != 3) {
        err << "usage: tamberlyn-dicechart OUT.png RESULT\n";
        return 2;
    }
    QWidget box;
    box.resize(200, 40);
    box.show();
    const auto wait = [](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    };
    wait(200);
    tamberlyn::DistributionToolTip tip(&box, [] { return QString(); });
    const QString result = QString(args[2]).replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    if (!tip.Show(&box, box.mapToGlobal(QPoint(20, 20)), result)) {
        err << "no dice in \"" << result << "\"\n";
        return 1;
    }
    wait(300);
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->inherits("QTipLabel") && w->isVisible()) {
            if (!w->grab().save(args[1]))
                return 1;
            return 0;
        }
    }
    err << "the tooltip did not show\n";
    return 1;
}
