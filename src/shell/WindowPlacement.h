#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace tamberlyn {

// Room left between a new window and the one beside it.
inline constexpr int kPlacementGap = 16;

// What a window does when the screen has no free spot left for it.
enum class Crowded {
    // Down and to the right from the partner in steps, so that no two windows share a corner
    // and every earlier title row stays in sight: for a window that stays on top of the others.
    Cascade,
    // Where the windows already open cover the least of it, its title row above all: for a
    // window that lies beneath them.
    LeastCovered,
};

// Where a new window of the given size (its frame included) opens: inside area and over none of
// the windows already open (taken), as close as there is room to the window it goes with
// (partner, one of taken): to its right, else below it, to its left or above it, else in the
// nearest free spot. Without a partner, the first free spot from the top left; the very first
// window of all stands a little off the corner. When no free spot is left, crowded says where it
// goes; step is the cascade's.
QPoint FreePlace(const QSize &size, const QRect &area, const QList<QRect> &taken, const QRect &partner, Crowded crowded,
                 int step);

// FreePlace for a desktop where some windows keep room beside them for a companion still to
// come (rooms; an empty rect is no room): in free space that leaves every room free, else in
// free space in a room rather than over a window, and the rooms it then lies in are given up
// (emptied); failing both, as FreePlace does when nothing is free.
QPoint FreePlaceBesideRooms(const QSize &size, const QRect &area, const QList<QRect> &taken, QList<QRect> &rooms,
                            const QRect &partner, Crowded crowded, int step);

// A window about to open, its frame included.
struct NewWindow {
    QSize size;
    QRect partner;  // the window it goes beside; empty: none
    QSize room;     // kept to its right for a companion still to come; empty: none
    QRect home;     // its home slot (HomeSlots); empty: none
    QRect homeRoom; // the room it keeps there
};

// Where a window opens, and the room it keeps beside it (empty: none).
struct Placement {
    QRect window;
    QRect room;
};

// Where a new window opens on a desktop of open windows (taken) and of rooms kept for other
// windows' companions (rooms, given up as FreePlaceBesideRooms does): at its home slot when that
// lies in area and over none of taken, and in a room only where no spot outside the rooms is
// free, keeping its home room where that is still free; else, with a room to keep, where it and
// the room fit side by side as close to its partner as there is room; else as
// FreePlaceBesideRooms.
Placement PlaceNew(const NewWindow &w, const QRect &area, const QList<QRect> &taken, QList<QRect> &rooms,
                   Crowded crowded, int step);

// One window of a run in which the program's windows open one after another.
struct HomeWindow {
    QSize size;
    int owner = -1; // the earlier window it opens beside, which keeps room for it; -1: none
    QSize room;     // kept for its companion; empty: none
};

// The home slots: the places windows take when they open one after another on an empty area,
// each beside the one before or beside its owner, by PlaceNew. Where some would lie over others
// in the order given, the first order that fits them all (the first window staying first, each
// companion right after its owner), if one among the first few hundred does; else, in the order
// given, a window that would lie over another has none (an empty rect). Where every window opens
// at its home slot, windows opened in any order share the area without one covering another.
QList<Placement> HomeSlots(const QList<HomeWindow> &windows, const QRect &area, Crowded crowded, int step);

// Where a window kept at saved (its frame included) opens again: there, when the screens' areas
// show all of it; else on the area that shows the most of it (the nearest one when none does,
// as when its screen is gone), moved no further than it takes to lie wholly on it. A window
// larger than that area keeps its top left corner, and so its title row, on it.
QPoint OnScreen(const QRect &saved, const QList<QRect> &areas);

// Where a window (its frame included) stands in area, its screen's, as a screen reader says it
// once a move by the keys ends: the corner or the edge of the area that it meets ("Moved to the
// top left corner of the screen.", "Moved to the right edge of the screen, at the top."), else the
// part of the area, by thirds, that its middle lies in ("Moved to the bottom right of the screen.").
// A window that the keys did not move (moved false), held at an edge, is "Already at" its place.
QString PlaceInWords(const QRect &window, const QRect &area, bool moved);

} // namespace tamberlyn
