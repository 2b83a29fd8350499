#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QSet>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <functional>

namespace tamberlyn {

// Runs an action once, right after a window's first paint has been handed to the display: the
// paint is flushed once its event is done, and the queued call comes after that.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget *window, std::function<void()> action) : QObject(window), action_(std::move(action))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(this, action_, Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<void()> action_;
};

// For the start-up benchmark (bench/startup.sh): prints one line, "first-paint NS THREADS OBJECTS"
// (the wall clock in nanoseconds since the epoch, the process's threads and its distinct shared
// objects at that moment), and ends the event loop.
inline void ReportFirstPaintAndQuit()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const qint64 ns = qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    const qsizetype threads =
        QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
    QSet<QByteArray> objects;
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (maps.open(QIODevice::ReadOnly))
        for (const QByteArray &line : maps.readAll().split('\n'))
            if (const qsizetype at = line.indexOf('/'); at >= 0 && line.contains(".so"))
                objects.insert(line.mid(at));
    std::printf("first-paint %lld %lld %lld\n", static_cast<long long>(ns), static_cast<long long>(threads),
                static_cast<long long>(objects.size()));
    std::fflush(stdout);
    QCoreApplication::exit(0);
}

} // namespace tamberlyn
