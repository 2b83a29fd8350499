#include "shell/WindowPlacement.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <optional>

namespace tamberlyn {

namespace {
constexpr int kFirstMargin = 40;
constexpr int kTitleRow = 32;
// Orders of windows tried for their home slots: every order of seven tools and a menu, at a tenth of
// a millisecond each.
constexpr int kMostLayouts = 720;

// Squared distance between the nearest edges of two rectangles; 0 when they touch or overlap.
qint64 Distance(const QRect &a, const QRect &b)
{
    const qint64 dx = std::max({0, b.left() - a.right() - 1, a.left() - b.right() - 1});
    const qint64 dy = std::max({0, b.top() - a.bottom() - 1, a.top() - b.bottom() - 1});
    return dx * dx + dy * dy;
}

bool IsFree(const QRect &r, const QRect &area, const QList<QRect> &taken)
{
    return area.contains(r) &&
           std::none_of(taken.cbegin(), taken.cend(), [&r](const QRect &t) { return t.intersects(r); });
}

// Keeps the window inside the area where it fits; a window larger than the area keeps its top left in it.
QPoint Clamped(QPoint at, const QSize &size, const QRect &area)
{
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - size.width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - size.height())));
    return at;
}

// Every spot on the grid of the given columns and rows, from the top left.
QList<QPoint> Grid(QList<int> xs, QList<int> ys)
{
    for (QList<int> *values : {&xs, &ys}) {
        std::sort(values->begin(), values->end());
        values->erase(std::unique(values->begin(), values->end()), values->end());
    }
    QList<QPoint> spots;
    for (const int y : std::as_const(ys))
        for (const int x : std::as_const(xs))
            spots << QPoint(x, y);
    return spots;
}

// Every spot where a window of the given size keeps the gap to a window's edge, lines up with
// one, or meets the area's edge.
QList<QPoint> GapSpots(const QSize &size, const QRect &area, const QList<QRect> &taken)
{
    const int w = size.width(), h = size.height(), gap = kPlacementGap;
    QList<int> xs{area.left(), area.right() + 1 - w}, ys{area.top(), area.bottom() + 1 - h};
    for (const QRect &t : taken) {
        xs << t.left() << t.right() + 1 + gap << t.left() - gap - w << t.right() + 1 - w;
        ys << t.top() << t.bottom() + 1 + gap << t.top() - gap - h << t.bottom() + 1 - h;
    }
    return Grid(xs, ys);
}

// The windows open and the rooms kept for companions (an empty rect is no room).
QList<QRect> WithRooms(QList<QRect> taken, const QList<QRect> &rooms)
{
    for (const QRect &room : rooms)
        if (room.isValid())
            taken << room;
    return taken;
}

// The free spot FreePlace takes, if there is one.
std::optional<QPoint> FreeSpot(const QSize &size, const QRect &area, const QList<QRect> &taken, const QRect &partner)
{
    const int w = size.width(), h = size.height(), gap = kPlacementGap;
    if (taken.isEmpty())
        return Clamped(area.topLeft() + QPoint(kFirstMargin, kFirstMargin), size, area);

    // The spots beside the partner first, then every spot where the new window keeps the gap
    // to a window's edge or meets the area's edge, from the top left; failing those, the spots
    // where it touches another window. A free spot, if there is one, is among the last: a free
    // window slides left and up until an edge stops it.
    QList<QPoint> beside;
    if (partner.isValid())
        beside << QPoint(partner.right() + 1 + gap, partner.top()) << QPoint(partner.left(), partner.bottom() + 1 + gap)
               << QPoint(partner.left() - gap - w, partner.top()) << QPoint(partner.left(), partner.top() - gap - h);
    QList<int> touchingXs{area.left()}, touchingYs{area.top()};
    for (const QRect &t : taken) {
        touchingXs << t.right() + 1;
        touchingYs << t.bottom() + 1;
    }
    const auto best = [&](const QList<QPoint> &spots) -> std::optional<QPoint> {
        std::optional<QPoint> found;
        qint64 foundDistance = 0;
        for (const QPoint &at : spots) {
            const QRect r(at, size);
            if (!IsFree(r, area, taken))
                continue;
            if (!partner.isValid())
                return at; // the first in reading order
            // Nearer than the gap is no better than the gap.
            const qint64 d = std::max(Distance(r, partner), qint64(gap) * gap);
            if (!found || d < foundDistance) {
                found = at;
                foundDistance = d;
            }
        }
        return found;
    };
    if (const auto at = best(beside + GapSpots(size, area, taken)))
        return at;
    return best(Grid(touchingXs, touchingYs));
}

// Where the window goes when no spot is free.
QPoint CrowdedPlace(const QSize &size, const QRect &area, const QList<QRect> &taken, const QRect &partner,
                    Crowded crowded, int step)
{
    const int w = size.width(), h = size.height();
    if (crowded == Crowded::LeastCovered) {
        // The title row counts four times over: a window whose title shows can be moved into sight.
        const auto covered = [&](const QPoint &at) {
            const QRect r(at, size), title(at, QSize(w, std::min(h, kTitleRow)));
            qint64 sum = 0;
            for (const QRect &t : taken) {
                const QRect common = t.intersected(r), onTitle = t.intersected(title);
                sum += qint64(common.width()) * common.height() + 3 * qint64(onTitle.width()) * onTitle.height();
            }
            return sum;
        };
        QPoint least = Clamped(area.topLeft(), size, area);
        qint64 leastCovered = covered(least);
        for (const QPoint &spot : GapSpots(size, area, taken)) {
            const QPoint at = Clamped(spot, size, area);
            if (const qint64 c = covered(at); c < leastCovered) {
                least = at;
                leastCovered = c;
            }
        }
        return least;
    }

    const QPoint from = partner.isValid() ? partner.topLeft() : area.topLeft() + QPoint(kFirstMargin, kFirstMargin);
    const auto sharesCorner = [&taken, step](const QPoint &at) {
        return std::any_of(taken.cbegin(), taken.cend(), [&](const QRect &t) {
            return std::abs(t.left() - at.x()) < step / 2 + 1 && std::abs(t.top() - at.y()) < step / 2 + 1;
        });
    };
    for (int k = 1; k <= 64; ++k) {
        const QPoint at = Clamped(from + QPoint(k * step, k * step), size, area);
        if (!sharesCorner(at))
            return at;
    }
    return Clamped(from + QPoint(step, step), size, area);
}
} // namespace

QPoint FreePlace(const QSize &size, const QRect &area, const QList<QRect> &taken, const QRect &partner, Crowded crowded,
                 int step)
{
    if (const auto at = FreeSpot(size, area, taken, partner))
        return *at;
    return CrowdedPlace(size, area, taken, partner, crowded, step);
}

QPoint FreePlaceBesideRooms(const QSize &size, const QRect &area, const QList<QRect> &taken, QList<QRect> &rooms,
                            const QRect &partner, Crowded crowded, int step)
{
    const QList<QRect> withRooms = WithRooms(taken, rooms);
    if (const auto at = FreeSpot(size, area, withRooms, partner))
        return *at;
    // A companion that may never come is no reason to cover a window that is open.
    if (const auto at = FreeSpot(size, area, taken, partner)) {
        const QRect mine(*at, size);
        for (QRect &room : rooms)
            if (room.intersects(mine))
                room = QRect();
        return *at;
    }
    return CrowdedPlace(size, area, taken, partner, crowded, step);
}

Placement PlaceNew(const NewWindow &w, const QRect &area, const QList<QRect> &taken, QList<QRect> &rooms,
                   Crowded crowded, int step)
{
    const QList<QRect> withRooms = WithRooms(taken, rooms);
    if (w.home.isValid() && w.home.size() == w.size && IsFree(w.home, area, taken) &&
        (IsFree(w.home, area, withRooms) || !FreeSpot(w.size, area, withRooms, w.partner))) {
        QList<QRect> blocked = taken + QList<QRect>{w.home};
        for (QRect &room : rooms) {
            if (room.intersects(w.home))
                room = QRect();
            else if (room.isValid())
                blocked << room;
        }
        return {w.home, w.homeRoom.isValid() && IsFree(w.homeRoom, area, blocked) ? w.homeRoom : QRect()};
    }
    if (w.room.isValid()) {
        // Where the window and its companion's room fit side by side, if anywhere.
        const QSize both(w.size.width() + kPlacementGap + w.room.width(), std::max(w.size.height(), w.room.height()));
        const QRect at(FreePlace(both, area, withRooms, w.partner, Crowded::LeastCovered, step), both);
        if (IsFree(at, area, withRooms))
            return {QRect(at.topLeft(), w.size),
                    QRect(at.topLeft() + QPoint(w.size.width() + kPlacementGap, 0), w.room)};
    }
    return {QRect(FreePlaceBesideRooms(w.size, area, taken, rooms, w.partner, crowded, step), w.size), QRect()};
}

namespace {
// The home slots of windows opened in the order given (owners, indices into windows, come before).
QList<Placement> LaidOut(const QList<HomeWindow> &windows, const QList<qsizetype> &order, const QRect &area,
                         Crowded crowded, int step)
{
    QList<Placement> placed, slots;
    QList<QRect> taken;
    for (qsizetype i = 0; i < order.size(); ++i) {
        const HomeWindow &w = windows[order[i]];
        const qsizetype at = w.owner >= 0 ? order.indexOf(w.owner) : -1;
        const qsizetype owner = at < i ? at : -1;
        // The rooms kept for others than this window.
        QList<QRect> rooms;
        QList<qsizetype> whose;
        for (qsizetype j = 0; j < i; ++j) {
            if (j != owner && placed[j].room.isValid()) {
                rooms << placed[j].room;
                whose << j;
            }
        }
        const QRect partner = owner >= 0 ? placed[owner].window : i > 0 ? placed[i - 1].window : QRect();
        const Placement p = PlaceNew({w.size, partner, w.room, {}, {}}, area, taken, rooms, crowded, step);
        for (qsizetype k = 0; k < rooms.size(); ++k)
            placed[whose[k]].room = rooms[k];
        const bool free = IsFree(p.window, area, taken);
        placed << p;
        slots << (free ? p : Placement());
        taken << p.window;
    }
    // A room given up later is no room at the slot either.
    QList<Placement> byWindow(windows.size());
    for (qsizetype i = 0; i < slots.size(); ++i) {
        byWindow[order[i]] = slots[i];
        if (slots[i].window.isValid())
            byWindow[order[i]].room = placed[i].room;
    }
    return byWindow;
}

bool EveryOneHasASlot(const QList<Placement> &slots)
{
    return std::all_of(slots.cbegin(), slots.cend(), [](const Placement &p) { return p.window.isValid(); });
}
} // namespace

QList<Placement> HomeSlots(const QList<HomeWindow> &windows, const QRect &area, Crowded crowded, int step)
{
    // Each window that is nobody's companion, its companions right after it.
    QList<QList<qsizetype>> blocks;
    for (qsizetype i = 0; i < windows.size(); ++i)
        if (windows[i].owner < 0 || windows[i].owner >= i)
            blocks.append(QList<qsizetype>{i});
    for (qsizetype i = 0; i < windows.size(); ++i)
        for (QList<qsizetype> &block : blocks)
            if (windows[i].owner >= 0 && windows[i].owner < i && block.contains(windows[i].owner))
                block.append(i);
    QList<qsizetype> order(windows.size());
    std::iota(order.begin(), order.end(), 0);
    const QList<Placement> given = LaidOut(windows, order, area, crowded, step);
    qint64 all = 0;
    for (const HomeWindow &w : windows)
        all += qint64(w.size.width()) * w.size.height();
    // Where the windows in the order given do not share the area, the first order that lets them,
    // the first window first and each companion right after its owner; not worth a search where
    // they are larger than the area together.
    if (EveryOneHasASlot(given) || blocks.size() < 3 || all > qint64(area.width()) * area.height())
        return given;
    QList<qsizetype> next(blocks.size() - 1);
    std::iota(next.begin(), next.end(), 1);
    int tries = 0;
    do {
        order = blocks[0];
        for (const qsizetype b : std::as_const(next))
            order += blocks[b];
        if (QList<Placement> slots = LaidOut(windows, order, area, crowded, step); EveryOneHasASlot(slots))
            return slots;
    } while (++tries < kMostLayouts && std::next_permutation(next.begin(), next.end()));
    return given;
}

QPoint OnScreen(const QRect &saved, const QList<QRect> &areas)
{
    if (areas.isEmpty())
        return saved.topLeft();
    // Screens do not overlap, so what each shows adds up to what all of them show.
    qint64 shown = 0;
    const QRect *best = nullptr;
    qint64 bestShown = -1, bestDistance = 0;
    for (const QRect &area : areas) {
        const QRect common = area.intersected(saved);
        const qint64 part = common.isEmpty() ? 0 : qint64(common.width()) * common.height();
        shown += part;
        const qint64 distance = Distance(area, saved);
        if (part > bestShown || (part == bestShown && distance < bestDistance)) {
            best = &area;
            bestShown = part;
            bestDistance = distance;
        }
    }
    if (shown >= qint64(saved.width()) * saved.height())
        return saved.topLeft();
    return Clamped(saved.topLeft(), saved.size(), *best);
}

QString PlaceInWords(const QRect &window, const QRect &area, bool moved)
{
    // A window as wide as the area meets both of its sides, which then say nothing of where it is.
    const bool left = window.left() <= area.left(), right = window.right() >= area.right();
    const bool top = window.top() <= area.top(), bottom = window.bottom() >= area.bottom();
    const QString side = left == right ? QString() : left ? QStringLiteral("left") : QStringLiteral("right");
    const QString end = top == bottom ? QString() : top ? QStringLiteral("top") : QStringLiteral("bottom");
    // The third of the area that the window's middle lies in, 0 to 2 along each axis.
    const auto third = [](int middle, int start, int length) {
        return int(std::clamp<qint64>((qint64(middle) - start) * 3 / std::max(1, length), 0, 2));
    };
    const int column = third(window.center().x(), area.left(), area.width());
    const int row = third(window.center().y(), area.top(), area.height());
    static const char *const heights[] = {"at the top", "in the middle", "at the bottom"};
    static const char *const widths[] = {"on the left", "in the centre", "on the right"};
    static const char *const parts[3][3] = {
        {"top left", "top", "top right"}, {"left", "centre", "right"}, {"bottom left", "bottom", "bottom right"}};
    QString place;
    if (!side.isEmpty() && !end.isEmpty())
        place = QStringLiteral("the %1 %2 corner of the screen").arg(end, side);
    else if (!side.isEmpty())
        place = QStringLiteral("the %1 edge of the screen, %2").arg(side, QLatin1String(heights[row]));
    else if (!end.isEmpty())
        place = QStringLiteral("the %1 edge of the screen, %2").arg(end, QLatin1String(widths[column]));
    else
        place = QStringLiteral("the %1 of the screen").arg(QLatin1String(parts[row][column]));
    return (moved ? QStringLiteral("Moved to ") : QStringLiteral("Already at ")) + place + u'.';
}

} // namespace tamberlyn
