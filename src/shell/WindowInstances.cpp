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
#include <memory>

namespace tamberlyn {

namespace {
// A title row and a little more: a cascade keeps every title in reach.
constexpr int kCascadeStep = 36;

struct Kind {
    WindowInstances::Create create;
    WindowInstances::Load load;
    WindowInstances::Save save;
    QPointer<QWidget> instance;
    bool placed = false;
    bool placedAsKept = false;
    QByteArray owner;     // the window it opens beside, which keeps room for it
    QByteArray companion; // the window it keeps room for
    QRect room;           // where, once the window has its place; empty: nowhere
    QSize size;           // on screen, its frame included, once known
};

struct Registry {
    QHash<QByteArray, Kind> kinds;
    QList<QByteArray> registrationOrder;
    QList<QByteArray> creationOrder;
    QList<QByteArray> shownOrder; // the most recently shown last
    std::function<void()> endProgram = [] { QCoreApplication::exit(0); };
    QPointer<QTimer> saveSoon;
    // The home slots, for the area and crowding they were computed for; the kinds' order.
    QList<Placement> homes;
    QRect homesArea;
    Crowded homesCrowded = Crowded::Cascade;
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

// The size a window of the kind opens at: taken when it is created, or from a sample, never
// shown, for a kind not created yet.
QSize SizeOf(const QByteArray &kind)
{
    auto it = TheRegistry().kinds.find(kind);
    if (it == TheRegistry().kinds.end() || it->size.isValid() || !it->create)
        return it == TheRegistry().kinds.end() ? QSize() : it->size;
    const std::unique_ptr<QWidget> sample(it->create());
    const QSize size = OuterGeometry(sample.get()).size();
    TheRegistry().kinds[kind].size = size;
    return size;
}

QByteArray KindOf(const QWidget *w)
{
    for (auto it = TheRegistry().kinds.cbegin(); it != TheRegistry().kinds.cend(); ++it)
        if (it->instance == w)
            return it.key();
    return {};
}

bool IsOnScreen(const QWidget *w)
{
    return w && w->isVisible() && !w->isMinimized();
}

// Every kind's home slot on the area, in the order they were registered; computed again only
// for another area.
const QList<Placement> &HomeSlotsOn(const QRect &area, Crowded crowded)
{
    Registry &r = TheRegistry();
    if (r.homes.size() != r.registrationOrder.size() || r.homesArea != area || r.homesCrowded != crowded) {
        QList<HomeWindow> windows;
        for (const QByteArray &kind : std::as_const(r.registrationOrder)) {
            const QByteArray owner = r.kinds.value(kind).owner;
            const QByteArray companion = r.kinds.value(kind).companion;
            windows.append({SizeOf(kind), int(r.registrationOrder.indexOf(owner)),
                            companion.isEmpty() ? QSize() : SizeOf(companion)});
        }
        r.homes = HomeSlots(windows, area, crowded, kCascadeStep);
        r.homesArea = area;
        r.homesCrowded = crowded;
    }
    return r.homes;
}

// A window opens at its home slot where that is free, a companion only while its owner stands
// at its own; else in free space beside its partner: the window it belongs to, else the one
// shown last. Moved before it is first shown, the window's frame goes to that point.
void PlaceNewWindow(QWidget *w, QByteArray kind, const QWidget *owner, bool offOwner = false)
{
    Registry &r = TheRegistry();
    if (kind.isEmpty())
        kind = KindOf(w);
    Kind *me = r.kinds.contains(kind) ? &r.kinds[kind] : nullptr;
    const QWidget *declaredOwner = me && !me->owner.isEmpty() ? r.kinds.value(me->owner).instance.data() : nullptr;
    if (owner == nullptr && IsOnScreen(declaredOwner))
        owner = declaredOwner;
    const QWidget *partner = owner;
    for (auto it = r.shownOrder.crbegin(); partner == nullptr && it != r.shownOrder.crend(); ++it) {
        const QWidget *shown = r.kinds.value(*it).instance;
        if (*it != kind && IsOnScreen(shown))
            partner = shown;
    }
    QList<QRect> taken;
    for (const Kind &k : std::as_const(r.kinds))
        if (k.instance != w && IsOnScreen(k.instance))
            taken << OuterGeometry(k.instance);
    // The rooms kept for companions, but for this window's own.
    QList<Kind *> others;
    QList<QRect> rooms;
    for (Kind &k : r.kinds) {
        if (&k != me && k.instance != owner && IsOnScreen(k.instance) && k.room.isValid()) {
            others << &k;
            rooms << k.room;
        }
    }
    const QScreen *screen = partner ? partner->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // Without room, a top-most window may cover others in a cascade; any other window would lie
    // beneath them, so it goes where they hide the least of it.
    const Crowded crowded = w->windowFlags() & Qt::WindowStaysOnTopHint ? Crowded::Cascade : Crowded::LeastCovered;
    NewWindow n{OuterGeometry(w).size(),
                partner ? OuterGeometry(partner) : QRect(),
                me && !me->companion.isEmpty() ? SizeOf(me->companion) : QSize(),
                {},
                {}};
    // Alone on the screen (the menu at the start), a window goes to the first spot, which is the
    // menu's home slot; the samples the slots take wait until a tool opens.
    if (const qsizetype at = r.registrationOrder.indexOf(kind); at >= 0 && !taken.isEmpty()) {
        const QList<Placement> &slots = HomeSlotsOn(area, crowded);
        const qsizetype ownerAt = r.registrationOrder.indexOf(me->owner);
        if (me->owner.isEmpty() || (ownerAt >= 0 && IsOnScreen(declaredOwner) && slots[ownerAt].window.isValid() &&
                                    OuterGeometry(declaredOwner).topLeft() == slots[ownerAt].window.topLeft())) {
            n.home = slots[at].window;
            n.homeRoom = slots[at].room;
        }
    }
    const Placement p = PlaceNew(n, area, taken, rooms, crowded, kCascadeStep);
    QPoint at = p.window.topLeft();
    // A top-most window placed beside the one it belongs to (the counter, that brings the
    // generator) that finds no free place lies beside that one, over older windows, rather
    // than on it.
    if (offOwner && crowded == Crowded::Cascade && owner != nullptr && owner->isVisible() &&
        std::any_of(taken.cbegin(), taken.cend(), [&p](const QRect &t) { return t.intersects(p.window); })) {
        const QRect ownerRect = OuterGeometry(owner);
        at = FreePlace(n.size, area, {ownerRect}, ownerRect, Crowded::Cascade, kCascadeStep);
    }
    w->move(at);
    if (me != nullptr)
        me->room = p.room;
    // A room the window took is given up: its companion opens in the nearest free place instead.
    for (qsizetype i = 0; i < others.size(); ++i)
        others[i]->room = rooms[i];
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
    Registry &r = TheRegistry();
    Kind &k = r.kinds[kind];
    k.create = std::move(create);
    k.load = std::move(load);
    k.save = std::move(save);
    k.size = QSize();
    if (!r.registrationOrder.contains(kind))
        r.registrationOrder.append(kind);
    r.homes.clear();
}

void WindowInstances::SetCompanion(const QByteArray &owner, const QByteArray &companion)
{
    Registry &r = TheRegistry();
    r.kinds[owner].companion = companion;
    r.kinds[companion].owner = owner;
    r.homes.clear();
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
    if (!it->size.isValid())
        it->size = OuterGeometry(w).size();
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
    for (Kind &k : r.kinds) {
        k.room = QRect();
        k.size = QSize(); // the next run's fonts may differ
    }
    r.homes.clear();
    delete r.saveSoon.data();
}

void WindowInstances::SetEndProgramAction(std::function<void()> action)
{
    TheRegistry().endProgram = action ? std::move(action) : [] { QCoreApplication::exit(0); };
}

} // namespace tamberlyn
