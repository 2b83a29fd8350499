#include "shell/WindowInstances.h"

#include "core/mdlDeclars.h"
#include "profile/modIni.h"
#include "shell/ProgramState.h"
#include "shell/WindowPlacement.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace tamberlyn {

namespace {
struct Kind {
    WindowInstances::Create create;
    WindowInstances::Load load;
    WindowInstances::Save save;
    QPointer<QWidget> instance;
    bool placed = false;
    bool placedAsKept = false;
};

// Room kept beside a window for its companion; rect is where, once the window has its place.
struct Room {
    QPointer<const QWidget> window;
    QSize size;
    QRect rect;
};

struct Registry {
    QHash<QByteArray, Kind> kinds;
    QList<Room> rooms;
    QList<QByteArray> creationOrder;
    QList<QByteArray> shownOrder; // the most recently shown last
    std::function<void()> endProgram = [] { QCoreApplication::exit(0); };
    QPointer<QTimer> saveSoon;
};

Registry &TheRegistry()
{
    static Registry registry;
    return registry;
}

// A window's place on the screen, its frame included. A framed window that has not been on
// screen yet has no frame: it is given room for a common one.
QRect OuterGeometry(const QWidget *w)
{
    if (w->isVisible() || (w->windowFlags() & Qt::FramelessWindowHint))
        return w->frameGeometry();
    return w->geometry().marginsAdded(QMargins(8, 32, 8, 8));
}

// A window opens in free space beside its partner: the window it belongs to, else the one shown
// last. Moved before it is first shown, the window's frame goes to that point.
void PlaceNewWindow(QWidget *w, const QByteArray &kind, const QWidget *owner, bool offOwner = false)
{
    Registry &r = TheRegistry();
    const QWidget *partner = owner;
    for (auto it = r.shownOrder.crbegin(); partner == nullptr && it != r.shownOrder.crend(); ++it) {
        const QWidget *shown = r.kinds.value(*it).instance;
        if (*it != kind && shown && shown->isVisible() && !shown->isMinimized())
            partner = shown;
    }
    QList<QRect> taken;
    for (const Kind &k : std::as_const(r.kinds))
        if (k.instance && k.instance != w && k.instance->isVisible() && !k.instance->isMinimized())
            taken << OuterGeometry(k.instance);
    // The rooms kept for companions, but for the companion of its own window.
    Room *own = nullptr;
    QList<Room *> others;
    QList<QRect> rooms;
    for (Room &room : r.rooms) {
        if (room.window == w) {
            own = &room;
        } else if (room.window && room.window != owner && room.window->isVisible() && room.rect.isValid()) {
            others << &room;
            rooms << room.rect;
        }
    }
    const QScreen *screen = partner ? partner->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const QRect outer = OuterGeometry(w);
    if (own != nullptr) {
        // Where the window and its companion's room fit side by side, if anywhere.
        const QSize both(outer.width() + kPlacementGap + own->size.width(),
                         std::max(outer.height(), own->size.height()));
        const QList<QRect> blocked = taken + rooms;
        const QPoint at =
            FreePlace(both, area, blocked, partner ? OuterGeometry(partner) : QRect(), Crowded::LeastCovered, 36);
        const QRect r(at, both);
        const bool free = area.contains(r) && std::none_of(blocked.cbegin(), blocked.cend(),
                                                           [&r](const QRect &t) { return t.intersects(r); });
        own->rect = free ? QRect(at + QPoint(outer.width() + kPlacementGap, 0), own->size) : QRect();
        if (free) {
            w->move(at);
            return;
        }
    }
    // Without room, a top-most window may cover others (a cascade step of a title row and a
    // little more keeps every title in reach); any other window would lie beneath them, so it
    // goes where they hide the least of it.
    const bool onTop = w->windowFlags() & Qt::WindowStaysOnTopHint;
    QPoint at = FreePlaceBesideRooms(outer.size(), area, taken, rooms, partner ? OuterGeometry(partner) : QRect(),
                                     onTop ? Crowded::Cascade : Crowded::LeastCovered, 36);
    // A top-most window placed beside the one it belongs to (the counter, that brings the
    // generator) that finds no free place lies beside that one, over older windows, rather
    // than on it.
    const QRect placed(at, outer.size());
    if (offOwner && onTop && owner != nullptr && owner->isVisible() &&
        std::any_of(taken.cbegin(), taken.cend(), [&placed](const QRect &t) { return t.intersects(placed); })) {
        const QRect ownerRect = OuterGeometry(owner);
        at = FreePlace(outer.size(), area, {ownerRect}, ownerRect, Crowded::Cascade, 36);
    }
    w->move(at);
    // A room the window took is given up: its companion opens in the nearest free place instead.
    for (qsizetype i = 0; i < others.size(); ++i)
        others[i]->rect = rooms[i];
}
// The place the user left the window in, on a screen that shows it; false when none is kept.
bool PlaceAsKept(QWidget *w, const QByteArray &kind)
{
    if (!mdlDeclars::Settings.RememberPlaces)
        return false;
    const std::optional<QPoint> kept = WindowState(StateSection(kind)).Place();
    if (!kept)
        return false;
    QList<QRect> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    w->move(OnScreen(QRect(*kept, OuterGeometry(w).size()), areas));
    return true;
}

void SaveKind(IniBatch &batch, const QByteArray &kind, const Kind &k)
{
    WindowState state(StateSection(kind), batch);
    if (mdlDeclars::Settings.RememberPlaces && k.placed) {
        state.Set(stateFile::kX, k.instance->x());
        state.Set(stateFile::kY, k.instance->y());
        const qsizetype order = TheRegistry().shownOrder.indexOf(kind);
        state.Set(stateFile::kOpen, k.instance->isVisible() && order >= 0 ? qint32(order) + 1 : 0);
    }
    if (k.save)
        k.save(k.instance, state);
}
} // namespace

void WindowInstances::Register(const QByteArray &kind, Create create, Load load, Save save)
{
    Kind &k = TheRegistry().kinds[kind];
    k.create = std::move(create);
    k.load = std::move(load);
    k.save = std::move(save);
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
    it->placed = false;
    it->placedAsKept = false;
    r.creationOrder.removeAll(kind);
    r.creationOrder.append(kind);
    if (it->load)
        it->load(w);
    return w;
}

bool WindowInstances::Show(const QByteArray &kind, QWidget *owner)
{
    QWidget *w = Get(kind);
    if (w == nullptr)
        return false;
    Kind &k = TheRegistry().kinds[kind];
    // A window already on screen stays where it is.
    if (!k.placed && !w->isVisible()) {
        k.placedAsKept = PlaceAsKept(w, kind);
        if (!k.placedAsKept)
            PlaceNewWindow(w, kind, owner);
    }
    k.placed = true;
    TheRegistry().shownOrder.removeAll(kind);
    TheRegistry().shownOrder.append(kind);
    w->show();
    w->raise();
    w->activateWindow();
    return true;
}

bool WindowInstances::PlacedAsKept(const QWidget *window)
{
    for (const Kind &k : std::as_const(TheRegistry().kinds))
        if (k.instance == window)
            return k.placedAsKept;
    return false;
}

void WindowInstances::PlaceBeside(QWidget *window, const QWidget *partner)
{
    PlaceNewWindow(window, QByteArray(), partner, true);
}

void WindowInstances::KeepRoomBeside(const QWidget *window, const QSize &room)
{
    QList<Room> &rooms = TheRegistry().rooms;
    rooms.removeIf([window](const Room &r) { return r.window == nullptr || r.window == window; });
    rooms.append({window, room, QRect()});
}

QSize WindowInstances::OuterSize(const QWidget *window)
{
    return OuterGeometry(window).size();
}

void WindowInstances::Forget(const QByteArray &kind)
{
    auto it = TheRegistry().kinds.find(kind);
    if (it == TheRegistry().kinds.end() || !it->instance)
        return;
    IniBatch batch(stateFile::kFileName);
    SaveKind(batch, kind, *it);
    batch.Commit();
    it->instance = nullptr;
}

void WindowInstances::SaveAll()
{
    Registry &r = TheRegistry();
    if (r.saveSoon)
        r.saveSoon->stop();
    IniBatch batch(stateFile::kFileName);
    for (auto it = r.kinds.cbegin(); it != r.kinds.cend(); ++it)
        if (it->instance)
            SaveKind(batch, it.key(), *it);
    // A failed save is tried again at the next change or at the end; nothing of the game waits on it.
    batch.Commit();
}

void WindowInstances::ReopenKept()
{
    if (!mdlDeclars::Settings.RememberPlaces)
        return;
    QList<std::pair<qint32, QByteArray>> open;
    for (auto it = TheRegistry().kinds.cbegin(); it != TheRegistry().kinds.cend(); ++it)
        if (const qint32 order = WindowState(StateSection(it.key())).Number(stateFile::kOpen).value_or(0); order > 0)
            open.append({order, it.key()});
    std::sort(open.begin(), open.end());
    for (const auto &[order, kind] : open) {
        if (QWidget *w = Find(kind); w && w->isVisible())
            continue; // the menu, or a window that an earlier one brought with it
        mdlDeclars::SoundEnabled = false;
        Show(kind);
    }
    mdlDeclars::SoundEnabled = true;
}

void WindowInstances::SaveSoon()
{
    Registry &r = TheRegistry();
    if (r.saveSoon == nullptr) {
        r.saveSoon = new QTimer(QCoreApplication::instance());
        r.saveSoon->setSingleShot(true);
        r.saveSoon->setInterval(1000);
        QObject::connect(r.saveSoon, &QTimer::timeout, r.saveSoon, [] { SaveAll(); });
    }
    r.saveSoon->start();
}

void WindowInstances::SetStaysOnTop(QWidget *window, bool on)
{
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    if (flags == window->windowFlags())
        return;
    // setWindowFlags would hide a window on screen; its native window takes the change as it is.
    if (QWindow *native = window->windowHandle()) {
        window->overrideWindowFlags(flags);
        native->setFlags(flags);
    } else {
        window->setWindowFlags(flags);
    }
}

void WindowInstances::ApplyStayOnTop()
{
    for (const Kind &k : std::as_const(TheRegistry().kinds))
        if (k.instance)
            SetStaysOnTop(k.instance, mdlDeclars::Settings.StayOnTop);
}

void WindowInstances::EndProgram()
{
    SaveAll();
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
    r.shownOrder.clear();
    r.rooms.clear();
    delete r.saveSoon.data();
}

void WindowInstances::SetEndProgramAction(std::function<void()> action)
{
    TheRegistry().endProgram = action ? std::move(action) : [] { QCoreApplication::exit(0); };
}

} // namespace tamberlyn
