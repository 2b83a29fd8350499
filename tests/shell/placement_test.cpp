#include "shell/WindowPlacement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace tamberlyn;

namespace {
constexpr int kStep = 36;
const QRect kScreen(0, 0, 1024, 768);
const QRect kMenu(40, 40, 260, 372);

bool OverlapsAny(const QRect &r, const QList<QRect> &taken)
{
    for (const QRect &t : taken)
        if (t.intersects(r))
            return true;
    return false;
}

std::string Text(const QPoint &p)
{
    return std::to_string(p.x()) + "," + std::to_string(p.y());
}
} // namespace

TEST(FreePlace, GoesBesideItsPartnerWhereThereIsRoom)
{
    const struct {
        const char *name;
        QSize size;
        QRect area;
        QList<QRect> taken;
        QRect partner;
        QPoint at;
    } cases[] = {
        {"the first window, off the corner", {260, 372}, kScreen, {}, {}, {40, 40}},
        {"the first window on a second screen", {260, 372}, QRect(1920, 0, 1280, 1024), {}, {}, {1960, 40}},
        {"to the right of the menu", {320, 372}, kScreen, {kMenu}, kMenu, {316, 40}},
        {"no room to the right: below",
         {500, 300},
         kScreen,
         {QRect(500, 40, 500, 300)},
         QRect(500, 40, 500, 300),
         {500, 356}},
        {"no room right or below: to the left",
         {300, 300},
         kScreen,
         {QRect(600, 400, 400, 360)},
         QRect(600, 400, 400, 360),
         {284, 400}},
        {"only above is left",
         {300, 300},
         QRect(0, 0, 1000, 768),
         {QRect(0, 400, 1000, 368)},
         QRect(0, 400, 1000, 368),
         {0, 84}},
        // The meter beside the menu, with the editor to come: beside the meter, not over the menu.
        {"editor beside the meter",
         {616, 432},
         QRect(0, 0, 1600, 900),
         {kMenu, QRect(316, 40, 534, 424)},
         QRect(316, 40, 534, 424),
         {866, 40}},
        {"right of the partner taken: the next free spot nearest it",
         {320, 372},
         kScreen,
         {kMenu, QRect(316, 40, 560, 321)},
         kMenu,
         {316, 377}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint at = FreePlace(c.size, c.area, c.taken, c.partner, Crowded::Cascade, kStep);
        EXPECT_EQ(Text(at), Text(c.at));
        EXPECT_FALSE(OverlapsAny(QRect(at, c.size), c.taken));
        EXPECT_TRUE(c.area.contains(QRect(at, c.size)));
    }
}

TEST(FreePlace, CascadesFromThePartnerWhenNothingIsFree)
{
    const QRect partner(100, 100, 800, 600);
    const QList<QRect> taken{partner, QRect(0, 0, 1024, 90), QRect(100 + kStep, 100 + kStep, 400, 300)};
    // The first step is taken by a window's corner: the next one.
    EXPECT_EQ(Text(FreePlace({400, 300}, kScreen, taken, partner, Crowded::Cascade, kStep)),
              Text(QPoint(100 + 2 * kStep, 100 + 2 * kStep)));
    // Near the screen's end the cascade stays inside it.
    const QRect low(600, 400, 400, 300);
    EXPECT_TRUE(kScreen.contains(
        QRect(FreePlace({400, 300}, kScreen, {QRect(kScreen), low}, low, Crowded::Cascade, kStep), QSize(400, 300))));
}

TEST(FreePlace, FindsAFreeSpotWheneverThereIsOne)
{
    // Random desktops, checked against a search of every spot: a free spot found by the search
    // means a free spot from FreePlace.
    std::mt19937 random(7);
    const QRect area(0, 0, 400, 300);
    int free = 0;
    for (int round = 0; round < 300; ++round) {
        std::uniform_int_distribution<int> coordinate(-50, 380), extent(20, 200);
        QList<QRect> taken;
        const int count = 1 + round % 5;
        for (int i = 0; i < count; ++i)
            taken << QRect(coordinate(random), coordinate(random), extent(random), extent(random));
        const QSize size(extent(random), extent(random));
        bool searchFinds = false;
        for (int y = area.top(); y + size.height() <= area.bottom() + 1 && !searchFinds; ++y)
            for (int x = area.left(); x + size.width() <= area.right() + 1 && !searchFinds; ++x)
                searchFinds = !OverlapsAny(QRect(QPoint(x, y), size), taken);
        const QRect partner = taken[round % count];
        const QRect placed(FreePlace(size, area, taken, round % 2 ? partner : QRect(),
                                     round % 3 ? Crowded::Cascade : Crowded::LeastCovered, kStep),
                           size);
        SCOPED_TRACE(round);
        if (searchFinds) {
            ++free;
            EXPECT_TRUE(area.contains(placed));
            EXPECT_FALSE(OverlapsAny(placed, taken));
        }
    }
    EXPECT_GT(free, 50);
}

TEST(FreePlace, AWindowBeneathTheOthersGoesWhereTheyHideTheLeastOfItWhenNothingIsFree)
{
    // The menu and the meter on a small screen: the editor cannot avoid both.
    const QRect area(0, 0, 1024, 768), menu(40, 40, 260, 372), meter(316, 40, 534, 424);
    const QSize editor(616, 432);
    const QPoint at = FreePlace(editor, area, {menu, meter}, meter, Crowded::LeastCovered, kStep);
    const QRect placed(at, editor);
    EXPECT_TRUE(area.contains(placed));
    const auto covered = [&placed](const QRect &t) {
        const QRect c = t.intersected(placed);
        return c.width() * c.height();
    };
    // At the bottom right, clear of the menu, under the meter only where the screen is too short.
    EXPECT_EQ(Text(at), Text(QPoint(408, 336)));
    EXPECT_EQ(covered(menu), 0);
    EXPECT_EQ(covered(meter), (849 - 408 + 1) * (463 - 336 + 1));
}

TEST(FreePlaceBesideRooms, TakesAKeptRoomOnlyRatherThanCoverAWindow)
{
    // Every tool but the roller opened bottom of the menu first on 1920x1080: free space is left
    // only in the room the meter keeps for its editor, and the roller, beside the counter, goes
    // there rather than over the counter.
    const QRect area(0, 0, 1920, 1080), meter(0, 531, 534, 424), counter(1186, 645, 500, 321);
    const QList<QRect> desktop{QRect(316, 40, 488, 348),   QRect(820, 40, 281, 475),
                               QRect(1117, 40, 360, 252),  meter,
                               QRect(1186, 308, 560, 321), counter,
                               QRect(40, 40, 260, 403)};
    const QRect editorRoom(550, 531, 606, 439), otherRoom(1760, 40, 150, 150);
    const QSize roller(320, 372);
    const struct {
        const char *name;
        QRect area;
        QList<QRect> rooms;
        bool takesRoom;
    } cases[] = {
        {"free space only in a room", area, {editorRoom}, true},
        {"free space beside the room as well", QRect(0, 0, 2560, 1440), {editorRoom}, false},
        {"a room that is not kept", area, {QRect()}, false},
        {"one room of two", area, {otherRoom, editorRoom}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QList<QRect> rooms = c.rooms;
        const QRect placed(FreePlaceBesideRooms(roller, c.area, desktop, rooms, counter, Crowded::Cascade, kStep),
                           roller);
        EXPECT_TRUE(c.area.contains(placed));
        EXPECT_FALSE(OverlapsAny(placed, desktop));
        for (qsizetype i = 0; i < rooms.size(); ++i) {
            const bool taken = c.rooms[i].intersects(placed);
            EXPECT_EQ(taken, c.takesRoom && c.rooms[i] == editorRoom);
            // A room the window took is given up; the others stay kept as they were.
            EXPECT_EQ(rooms[i], taken ? QRect() : c.rooms[i]);
        }
    }

    // With no free space at all, rooms included, it cascades as FreePlace does and keeps the room.
    QList<QRect> rooms{editorRoom};
    const QList<QRect> full = desktop + QList<QRect>{QRect(0, 0, 1920, 1080)};
    EXPECT_EQ(FreePlaceBesideRooms(roller, area, full, rooms, counter, Crowded::Cascade, kStep),
              FreePlace(roller, area, full, counter, Crowded::Cascade, kStep));
    EXPECT_EQ(rooms, QList<QRect>{editorRoom});
}

TEST(OnScreen, KeepsAShownPlaceAndBringsBackOneOffTheScreens)
{
    const QRect left(0, 0, 1920, 1040), right(1920, 0, 1280, 1024), small(0, 0, 1366, 728);
    const struct {
        const char *name;
        QRect saved;
        QList<QRect> areas;
        QPoint at;
    } cases[] = {
        {"wholly on its screen", {816, 725, 320, 300}, {left}, {816, 725}},
        {"across two screens that show all of it", {1800, 100, 320, 300}, {left, right}, {1800, 100}},
        {"off the right of a smaller screen", {1500, 100, 320, 300}, {small}, {1046, 100}},
        {"below a smaller screen", {816, 725, 320, 372}, {small}, {816, 356}},
        {"on a second screen that is gone", {2400, 300, 320, 300}, {left}, {1600, 300}},
        {"above and left of every screen", {-500, -400, 320, 300}, {left, right}, {0, 0}},
        {"half on the second screen, below its end", {2000, 900, 320, 300}, {left, right}, {2000, 724}},
        {"larger than the screen keeps its title row on it", {100, 100, 560, 900}, {QRect(0, 0, 800, 600)}, {100, 0}},
        {"no screen at all", {816, 725, 320, 300}, {}, {816, 725}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Text(OnScreen(c.saved, c.areas)), Text(c.at));
    }
}

TEST(PlaceNew, TakesItsHomeSlotWhileItIsFree)
{
    const QRect area(0, 0, 1000, 800), menu(40, 40, 260, 403);
    const QSize size(300, 200), roomSize(60, 200);
    const QRect home(600, 500, 300, 200), homeRoom(916, 500, 60, 200);
    // Beside the menu, with its room, where it goes without a home slot.
    const QRect besideMenu(316, 40, 300, 200), roomBesideMenu(632, 40, 60, 200);
    // Everything but the lower right taken, which is kept for another window's companion.
    const QList<QRect> allButLowerRight{QRect(0, 0, 1000, 480), QRect(0, 480, 580, 320)};
    const QRect lowerRight(580, 480, 420, 320);
    const struct {
        const char *name;
        QRect area;
        QList<QRect> taken, rooms;
        QRect home;
        QRect at, room;
        QList<QRect> roomsAfter;
    } cases[] = {
        {"free: there, with its room", area, {menu}, {}, home, home, homeRoom, {}},
        {"no home slot: beside its partner", area, {menu}, {}, {}, besideMenu, roomBesideMenu, {}},
        {"under an open window", area, {menu, QRect(650, 550, 100, 100)}, {}, home, besideMenu, roomBesideMenu, {}},
        {"off a smaller screen", QRect(0, 0, 800, 600), {menu}, {}, home, besideMenu, roomBesideMenu, {}},
        {"in another's room while space is free elsewhere",
         area,
         {menu},
         {lowerRight},
         home,
         besideMenu,
         roomBesideMenu,
         {lowerRight}},
        {"in another's room, the only free space left",
         area,
         allButLowerRight,
         {lowerRight},
         home,
         home,
         homeRoom,
         {QRect()}},
        {"its room under an open window", area, {menu, QRect(930, 520, 50, 50)}, {}, home, home, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QList<QRect> rooms = c.rooms;
        const Placement p =
            PlaceNew({size, menu, roomSize, c.home, homeRoom}, c.area, c.taken, rooms, Crowded::Cascade, kStep);
        EXPECT_EQ(p.window, c.at);
        EXPECT_EQ(p.room, c.room);
        EXPECT_EQ(rooms, c.roomsAfter);
    }
}

namespace {
// The program's windows, their frames included, in the order they are registered: the menu, the
// generator (which keeps room for the counter), the roller, the counter, the meter (room for its
// editor), the reverse, the weapons, the tray and the meter's editor.
const QList<HomeWindow> kWindows{
    {{260, 403}, -1, {}}, {{560, 321}, -1, {500, 321}}, {{320, 372}, -1, {}},
    {{500, 321}, 1, {}},  {{534, 424}, -1, {606, 439}}, {{360, 252}, -1, {}},
    {{281, 475}, -1, {}}, {{488, 348}, -1, {}},         {{606, 439}, 4, {}},
};

// Windows opening on a desktop as the program opens them: at the home slot (a companion only
// while its owner stands at its own), else beside its owner or the window opened last.
struct Desk {
    QRect area;
    QList<Placement> homes;
    std::map<int, QRect> open, rooms;
    int last = -1, over = 0;

    void Open(int i)
    {
        const int owner = kWindows[i].owner;
        QList<QRect> taken, kept;
        QList<int> whose;
        for (const auto &[k, r] : open)
            taken << r;
        for (const auto &[k, r] : rooms) {
            if (k != owner && r.isValid()) {
                kept << r;
                whose << k;
            }
        }
        NewWindow w{kWindows[i].size,
                    owner >= 0  ? open.at(owner)
                    : last >= 0 ? open.at(last)
                                : QRect(),
                    kWindows[i].room,
                    {},
                    {}};
        if (owner < 0 || (homes[owner].window.isValid() && open.at(owner) == homes[owner].window)) {
            w.home = homes[i].window;
            w.homeRoom = homes[i].room;
        }
        const Placement p = PlaceNew(w, area, taken, kept, Crowded::Cascade, kStep);
        for (qsizetype k = 0; k < kept.size(); ++k)
            rooms[whose[k]] = kept[k];
        rooms[i] = p.room;
        over += OverlapsAny(p.window, taken);
        open[i] = p.window;
        last = i;
    }
};
} // namespace

TEST(HomeSlots, AreWhereTheWindowsOpenInTheMenusOrder)
{
    const QList<Placement> homes = HomeSlots(kWindows, QRect(0, 0, 1920, 1080), Crowded::Cascade, kStep);
    const QList<QPoint> expected{{40, 40},   {316, 40}, {316, 377}, {892, 40},  {652, 377},
                                 {652, 817}, {19, 459}, {1408, 13}, {1202, 377}};
    ASSERT_EQ(homes.size(), expected.size());
    for (qsizetype i = 0; i < homes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(homes[i].window, QRect(expected[i], kWindows[i].size));
    }
    // The rooms kept lie where the companions go.
    EXPECT_EQ(homes[1].room, homes[3].window);
    EXPECT_EQ(homes[4].room, homes[8].window);

    // Below a panel the menu's order leaves the editor no room: another order gives every window
    // a slot, the menu's still where it opens first.
    const QList<Placement> belowPanel = HomeSlots(kWindows, QRect(0, 40, 1920, 1040), Crowded::Cascade, kStep);
    EXPECT_TRUE(
        std::all_of(belowPanel.cbegin(), belowPanel.cend(), [](const Placement &p) { return p.window.isValid(); }));
    EXPECT_EQ(belowPanel[0].window.topLeft(), QPoint(40, 80));
    for (qsizetype i = 0; i < belowPanel.size(); ++i)
        for (qsizetype j = 0; j < i; ++j)
            EXPECT_FALSE(belowPanel[i].window.intersects(belowPanel[j].window)) << i << " over " << j;

    // On a screen too small for all, a window that would lie over another has none.
    const QList<Placement> small = HomeSlots(kWindows, QRect(0, 0, 1366, 768), Crowded::Cascade, kStep);
    EXPECT_TRUE(small[0].window.isValid());
    EXPECT_FALSE(small.last().window.isValid());
}

TEST(HomeSlots, InEveryOrderOfTheToolsNoWindowOpensOverAnother)
{
    // The counter brings the generator; the editor opens right after the meter, or last of all.
    // Below a panel of 40 pixels the menu's order leaves no room for the editor: the slots come
    // from another order there.
    for (const QRect area :
         {QRect(0, 0, 1920, 1080), QRect(0, 40, 1920, 1040), QRect(0, 0, 2560, 1440), QRect(0, 0, 1600, 1200)}) {
        const QList<Placement> homes = HomeSlots(kWindows, area, Crowded::Cascade, kStep);
        for (const bool editorLast : {false, true}) {
            SCOPED_TRACE(std::to_string(area.width()) + "x" + std::to_string(area.height()) +
                         (editorLast ? ", the editor last" : ", the editor after the meter"));
            std::vector<int> tools{1, 2, 3, 4, 5, 6, 7};
            int orders = 0, overlapping = 0;
            do {
                Desk desk{area, homes, {}, {}};
                desk.Open(0);
                for (const int tool : tools) {
                    if (desk.open.count(tool))
                        continue;
                    if (tool == 3 && !desk.open.count(1))
                        desk.Open(1);
                    desk.Open(tool);
                    if (tool == 4 && !editorLast)
                        desk.Open(8);
                }
                if (editorLast)
                    desk.Open(8);
                ++orders;
                overlapping += desk.over > 0;
            } while (std::next_permutation(tools.begin(), tools.end()));
            EXPECT_EQ(orders, 5040);
            EXPECT_EQ(overlapping, 0);
        }
    }
}

TEST(PlaceInWords, NamesTheCornerOrEdgeMetElseThePartOfTheScreen)
{
    const QRect area(0, 30, 1200, 900); // below a panel
    const QSize size(300, 300);
    const struct {
        QPoint at;
        bool moved;
        const char *said;
    } cases[] = {
        {{0, 30}, true, "Moved to the top left corner of the screen."},
        {{900, 630}, true, "Moved to the bottom right corner of the screen."},
        {{900, 31}, true, "Moved to the right edge of the screen, at the top."},
        {{0, 330}, true, "Moved to the left edge of the screen, in the middle."},
        {{450, 630}, true, "Moved to the bottom edge of the screen, in the centre."},
        {{10, 30}, true, "Moved to the top edge of the screen, on the left."},
        {{450, 330}, true, "Moved to the centre of the screen."},
        {{40, 60}, true, "Moved to the top left of the screen."},
        {{850, 600}, true, "Moved to the bottom right of the screen."},
        {{450, 60}, true, "Moved to the top of the screen."},
        {{850, 330}, true, "Moved to the right of the screen."},
        // Held at an edge, the keys moved it no further.
        {{0, 330}, false, "Already at the left edge of the screen, in the middle."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.said);
        EXPECT_EQ(PlaceInWords(QRect(c.at, size), area, c.moved), QString::fromLatin1(c.said));
    }
    // A window as wide as its screen meets both sides, so only its height is said.
    EXPECT_EQ(PlaceInWords(QRect(0, 30, 1200, 200), area, true),
              QStringLiteral("Moved to the top edge of the screen, in the centre."));
    // On a second screen, its own corner.
    EXPECT_EQ(PlaceInWords(QRect(1920, 0, 300, 300), QRect(1920, 0, 1280, 1024), true),
              QStringLiteral("Moved to the top left corner of the screen."));
}
