#include "shell/WindowInstances.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>

namespace tamberlyn {

namespace {
struct Kind {
    WindowInstances::Create create;
    WindowInstances::Load load;
    QPointer<QWidget> instance;
};

struct Registry {
    QHash<QByteArray, Kind> kinds;
    QList<QByteArray> creationOrder;
    std::function<void()> endProgram = [] { QCoreApplication::exit(0); };
};

Registry &TheRegistry()
{
    static Registry registry;
    return registry;
}

// The first window (the main menu) near the top left of the screen, the tools beside it in a
// cascade: each new window a step further, none hiding another whole.
void PlaceNewWindow(QWidget *w, qsizetype ordinal)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const int step = 28;
    QPoint at = area.topLeft() + QPoint(40, 40);
    if (ordinal > 0)
        at += QPoint(260 + 16 + step * int(ordinal - 1), step * int(ordinal - 1));
    at.setX(qMax(area.left(), qMin(at.x(), area.right() + 1 - w->width())));
    at.setY(qMax(area.top(), qMin(at.y(), area.bottom() + 1 - w->height())));
    w->move(at);
}
} // namespace

void WindowInstances::Register(const QByteArray &kind, Create create, Load load)
{
    Kind &k = TheRegistry().kinds[kind];
    k.create = std::move(create);
    k.load = std::move(load);
}

QWidget *WindowInstances::Find(const QByteArray &kind)
{
    const auto it = TheRegistry().kinds.constFind(kind);
    return it == TheRegistry().kinds.constEnd() ? nullptr : it->instance.data();
}

QWidget *WindowInstances::Get(const QByteArray &kind)
{
    Registry &r = TheRegistry();
    auto it = r.kinds.find(kind);
    if (it == r.kinds.end() || !it->create)
        return nullptr;
    if (it->instance)
        return it->instance;
    QWidget *w = it->create();
    // Known before its load runs, so that a load that reaches back for it finds this one.
    it->instance = w;
    r.creationOrder.removeAll(kind);
    PlaceNewWindow(w, r.creationOrder.size());
    r.creationOrder.append(kind);
    if (it->load)
        it->load(w);
    return w;
}

bool WindowInstances::Show(const QByteArray &kind)
{
    QWidget *w = Get(kind);
    if (w == nullptr)
        return false;
    w->show();
    w->raise();
    w->activateWindow();
    return true;
}

void WindowInstances::Forget(const QByteArray &kind)
{
    auto it = TheRegistry().kinds.find(kind);
    if (it != TheRegistry().kinds.end())
        it->instance = nullptr;
}

void WindowInstances::EndProgram()
{
    for (const Kind &k : std::as_const(TheRegistry().kinds))
        if (k.instance)
            k.instance->hide();
    TheRegistry().endProgram();
}

void WindowInstances::DestroyAll()
{
    Registry &r = TheRegistry();
    // Newest first, so that no window outlives one it was created for.
    for (auto it = r.creationOrder.crbegin(); it != r.creationOrder.crend(); ++it) {
        auto k = r.kinds.find(*it);
        if (k != r.kinds.end() && k->instance) {
            delete k->instance.data();
            k->instance = nullptr;
        }
    }
    r.creationOrder.clear();
}

void WindowInstances::SetEndProgramAction(std::function<void()> action)
{
    TheRegistry().endProgram = action ? std::move(action) : [] { QCoreApplication::exit(0); };
}

} // namespace tamberlyn
