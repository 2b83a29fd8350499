/*
 * Drives real windows through the fixture's menu, clicks and restarts, and checks that position
 * and roll-up state come back from the state file. A typical test opens a window, moves it, calls
 * Restart() and opens it again. Window pointers are fetched anew after a restart, as the old
 * windows do not outlive it. mdlDeclars::Settings.RememberPlaces decides whether kept places are
 * used, so tests that turn it off do so after the restart and before the window opens.
 */
#include "support/WindowTest.h"

#include "app/frmMain.h"
#include "core/mdlDeclars.h"
#include "dice/frmDice.h"
#include "profile/modIni.h"
#include "shell/ProgramState.h"
#include "shell/WindowInstances.h"
#include "skin/Controls.h"
#include "skin/SkinnedWindow.h"
#include "stats/frmStatsCounter.h"
#include "stats/frmStatsGenerator.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

using namespace tamberlyn;
using tamberlyn::test::WindowTest;

namespace {

constexpr int kDiceEntry = 1;
constexpr int kCounterEntry = 5;

class WindowPlacesTest : public WindowTest {
protected:
    // The available area leaves out space the desktop reserves, such as a taskbar, so a window
    // placed at its edge is not hidden behind one.
    static QRect ScreenArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }
};

TEST_F(WindowPlacesTest, AWindowOpensWhereItWasLeftRolledUpOrNot)
{
    auto *dice = OpenFromMenu<frmDice>(kDiceEntry);
    // Read before the move, as the place a first run gives; the last check uses it to show that
    // the kept place did not fall back to it.
    const QPoint firstPlace = dice->pos();
    dice->move(410, 150);
    Click(dice, QStringLiteral("Cmnd(4)")); // rolled up
    Click(dice, QStringLiteral("Cmnd(3)")); // and put away
    auto *menu = WindowInstances::Find<frmMain>();
    menu->move(20, 30);

    Restart();
    EXPECT_EQ(StartMainMenu()->pos(), QPoint(20, 30));
    dice = OpenFromMenu<frmDice>(kDiceEntry);
    EXPECT_EQ(dice->pos(), QPoint(410, 150));
    EXPECT_TRUE(dice->IsRolledUp());
    EXPECT_EQ(dice->height(), SkinnedWindow::kTitleRowHeight);
    // Restored silently: the theme, no roll-up click.
    EXPECT_EQ(sound.played.count(QStringLiteral("click.wav")), 1) << sound.played.join(u' ').toStdString();

    Click(dice, QStringLiteral("Cmnd(4)"));
    Restart();
    dice = OpenFromMenu<frmDice>(kDiceEntry);
    EXPECT_FALSE(dice->IsRolledUp());
    // Unrolling has to lead back to the configured height, not to the rolled-up height that the
    // window was restored with.
    EXPECT_EQ(dice->height(), dice->Config().fullHeight);
    EXPECT_NE(dice->pos(), firstPlace);
}

TEST_F(WindowPlacesTest, APlaceOffASmallerOrMissingScreenIsBroughtOntoIt)
{
    const QRect area = ScreenArea();
    // The expected corners below are worked out from this size, so the loop asserts that the
    // window really has it before comparing places.
    const QSize dice(320, 372);
    // QRect::right() and bottom() name the last pixel inside, hence the + 1. With an area of x 0
    // to 1919, right is 1919 + 1 - 320 = 1600, and the window covers 1600 to 1919.
    const int right = area.right() + 1 - dice.width(), bottom = area.bottom() + 1 - dice.height();
    const struct {
        const char *name;
        // kept is written to the file, at is where the window must then stand. An axis that
        // already fits keeps its value: half off the right, x goes back by 219 pixels while y
        // stays at top + 50. The last case takes the ends of a 32-bit int, where adding the
        // window's width to x would overflow.
        QPoint kept, at;
    } cases[] = {
        {"beyond the right and the bottom", area.bottomRight() + QPoint(500, 400), {right, bottom}},
        {"half off the right", QPoint(area.right() - 100, area.top() + 50), {right, area.top() + 50}},
        {"on a screen to the left that is gone",
         QPoint(area.left() - 1500, area.top() + 80),
         {area.left(), area.top() + 80}},
        {"above the top", QPoint(area.left() + 30, area.top() - 900), {area.left() + 30, area.top()}},
        {"at the end of the numbers", QPoint(2147483647, -2147483647 - 1), {right, area.top()}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        // Written after the restart and before the window opens, so that opening reads this place
        // and not the one left by the pass before. A failed write would test an old place, hence
        // the assertion.
        ASSERT_TRUE(
            WriteIni(QStringLiteral("frmDice"), stateFile::kX, QString::number(c.kept.x()), stateFile::kFileName));
        ASSERT_TRUE(
            WriteIni(QStringLiteral("frmDice"), stateFile::kY, QString::number(c.kept.y()), stateFile::kFileName));
        auto *window = OpenFromMenu<frmDice>(kDiceEntry);
        ASSERT_EQ(window->size(), dice);
        EXPECT_EQ(window->pos(), c.at);
        EXPECT_TRUE(area.contains(window->frameGeometry()));
    }
}

TEST_F(WindowPlacesTest, WithPlacesForgottenWindowsOpenAsOnTheFirstRun)
{
    auto *dice = OpenFromMenu<frmDice>(kDiceEntry);
    const QPoint firstPlace = dice->pos();
    dice->move(410, 150);
    Restart();
    // Set after Restart(), which loads the settings again, and in memory alone: the last check
    // needs the flag to be on again after the second restart.
    mdlDeclars::Settings.RememberPlaces = false;
    dice = OpenFromMenu<frmDice>(kDiceEntry);
    EXPECT_EQ(dice->pos(), firstPlace);
    // With places forgotten this move must not reach the file, or it would replace 410, 150.
    dice->move(500, 200);
    Restart();
    // The place of the run before stays in the file, for when places are kept again.
    dice = OpenFromMenu<frmDice>(kDiceEntry);
    EXPECT_EQ(dice->pos(), QPoint(410, 150));
}

TEST_F(WindowPlacesTest, TheCounterKeepsItsOwnPlaceRatherThanOpeningBesideTheGenerator)
{
    auto *counter = OpenFromMenu<frmStatsCounter>(kCounterEntry);
    counter->move(300, 300);
    // Opening the counter brings the generator too. The two are moved far apart so that a counter
    // placed beside the generator could not land on 300, 300 by chance.
    WindowInstances::Find<frmStatsGenerator>()->move(10, 10);
    Restart();
    counter = OpenFromMenu<frmStatsCounter>(kCounterEntry);
    EXPECT_EQ(counter->pos(), QPoint(300, 300));
    EXPECT_EQ(WindowInstances::Find<frmStatsGenerator>()->pos(), QPoint(10, 10));
}

} // namespace

TEST_F(WindowPlacesTest, AMoveIsSavedAMomentLaterWithoutWaitingForTheEnd)
{
    auto *dice = OpenFromMenu<frmDice>(kDiceEntry);
    dice->move(222, 111);
    // qWait keeps the event loop running, which a delayed save needs; a plain sleep would hold up
    // its timer as well.
    QTest::qWait(1300);
    // Killed: no save at the end.
    WindowInstances::DestroyAll();
    // Clears the state in memory before the file is read, so the place found below has to come
    // from what was saved during the wait.
    mdlDeclars::Reset();
    LoadSettings();
    EXPECT_EQ(OpenFromMenu<frmDice>(kDiceEntry)->pos(), QPoint(222, 111));
}

TEST_F(WindowPlacesTest, TheWindowsOpenAtTheEndOpenAgainAtTheStartInTheirOrder)
{
    auto *dice = OpenFromMenu<frmDice>(kDiceEntry);
    dice->move(400, 20);
    OpenFromMenu<frmStatsCounter>(kCounterEntry);
    auto *generator = WindowInstances::Find<frmStatsGenerator>();
    Click(generator, QStringLiteral("Cmnd(3)")); // put away: not opened again
    Restart();
    StartMainMenu();
    // Cleared after the main menu has played its theme, so the list holds just what ReopenKept()
    // causes.
    sound.Clear();
    WindowInstances::ReopenKept();
    dice = WindowInstances::Find<frmDice>();
    ASSERT_NE(dice, nullptr);
    EXPECT_TRUE(dice->isVisible());
    EXPECT_EQ(dice->pos(), QPoint(400, 20));
    ASSERT_NE(WindowInstances::Find<frmStatsCounter>(), nullptr);
    EXPECT_TRUE(WindowInstances::Find<frmStatsCounter>()->isVisible());
    // The generator comes with the counter, as it always does; its themes stay silent.
    EXPECT_TRUE(sound.played.isEmpty()) << sound.played.join(u' ').toStdString();
    // Reopening silently must not leave the sound switch off, or later clicks would be mute.
    EXPECT_TRUE(mdlDeclars::SoundEnabled);

    // Places forgotten, nothing opens by itself.
    Restart();
    // The dice window and the counter were open at this restart, so there were windows to bring
    // back; the flag alone has to hold them.
    mdlDeclars::Settings.RememberPlaces = false;
    StartMainMenu();
    WindowInstances::ReopenKept();
    EXPECT_EQ(WindowInstances::Find<frmDice>(), nullptr);
}
