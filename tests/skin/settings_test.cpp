/*
 * Checks the settings menu that the skinned windows share: how it opens, and that sounds, volume,
 * staying on top and remembering places act at once and survive a restart. Choose() triggers a
 * menu item by its object name, which changes mdlDeclars::Settings; the tests then look at the
 * recorded sounds, the window flags or the check marks. Restart() comes between a choice and the
 * check that it was kept, and windows are opened anew after it.
 */
#include "support/WindowTest.h"

#include "app/frmMain.h"
#include "core/mdlDeclars.h"
#include "dice/frmDice.h"
#include "shell/WindowInstances.h"
#include "skin/SettingsMenu.h"
#include "skin/SkinnedWindow.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QTest>

using namespace tamberlyn;
using tamberlyn::test::WindowTest;

namespace {

constexpr int kDiceEntry = 1;

class SettingsTest : public WindowTest {
protected:
    // Triggering a checkable item flips it, so choosing "mnuSounds" twice ends where it began. The
    // assertion leaves this helper alone, not the calling test, which runs on after a failure
    // here.
    static void Choose(SkinnedWindow *window, const char *item)
    {
        auto *action = window->Settings()->findChild<QAction *>(QLatin1String(item));
        ASSERT_NE(action, nullptr) << item;
        action->trigger();
    }
    // Reads the flag asked of the window system, not the real stacking order on screen.
    static bool OnTop(const QWidget *w) { return w->windowFlags().testFlag(Qt::WindowStaysOnTopHint); }
};

TEST_F(SettingsTest, TheTitleRowsContextMenuAndShiftF10OpenTheSettings)
{
    auto *dice = OpenFromMenu<frmDice>(kDiceEntry);
    // The event carries both the position in the label and the matching screen position, since a
    // menu opened from it is placed in screen coordinates.
    QContextMenuEvent right(QContextMenuEvent::Mouse, QPoint(20, 10), dice->lblTitle()->mapToGlobal(QPoint(20, 10)));
    QCoreApplication::sendEvent(dice->lblTitle(), &right);
    EXPECT_TRUE(dice->Settings()->isVisible());
    dice->Settings()->hide();

    // Sent to an input box rather than to the title row: the key has to work wherever the focus is
    // in the window. The menu was hidden just before, so the next check cannot pass on the first
    // opening.
    QTest::keyClick(dice->findChild<QWidget *>(QStringLiteral("txtN")), Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(dice->Settings()->isVisible());
    const QStringList items{QStringLiteral("&Sounds"), QStringLiteral("&Volume"), QString(),
                            QStringLiteral("Windows stay on &top"), QStringLiteral("&Remember window places")};
    QStringList shown;
    // Whole lists are compared, so an item added, renamed or moved in the menu needs the same
    // change above.
    for (const QAction *a : dice->Settings()->actions())
        shown << a->text();
    EXPECT_EQ(shown, items);
}

TEST_F(SettingsTest, SoundsOffPlaysNoneFromThenOnAndAcrossARestart)
{
    auto *dice = OpenFromMenu<frmDice>(kDiceEntry);
    Choose(dice, "mnuSounds");
    // Drops what was played up to the switch, so that the list stays empty through the clicks, the
    // restart and the reopening below.
    sound.Clear();
    Click(dice, QStringLiteral("Cmnd(1)"));
    Click(dice, QStringLiteral("Cmnd(4)"));
    Click(dice, QStringLiteral("Cmnd(3)"));
    EXPECT_TRUE(sound.played.isEmpty()) << sound.played.join(u' ').toStdString();

    Restart();
    EXPECT_FALSE(mdlDeclars::Settings.SoundsOn);
    dice = OpenFromMenu<frmDice>(kDiceEntry);
    Click(dice, QStringLiteral("Cmnd(1)"));
    EXPECT_TRUE(sound.played.isEmpty()) << sound.played.join(u' ').toStdString();
    EXPECT_FALSE(dice->Settings()->findChild<QAction *>(QStringLiteral("mnuSounds"))->isChecked());

    // Back on, the change itself is heard.
    Choose(dice, "mnuSounds");
    // The list was empty until here, so equality means exactly one sound: the switch takes effect
    // before its own click is played.
    EXPECT_EQ(sound.played, QStringList{QStringLiteral("click.wav")});
    Click(dice, QStringLiteral("Cmnd(1)"));
    EXPECT_EQ(sound.played.last(), QStringLiteral("chant.wav"));
}

TEST_F(SettingsTest, AVolumeChosenPlaysEverySoundAtItAndIsKept)
{
    auto *dice = OpenFromMenu<frmDice>(kDiceEntry);
    EXPECT_EQ(sound.volumes.last(), 1.0);
    Choose(dice, "mnuVolume25");
    Click(dice, QStringLiteral("Cmnd(1)"));
    EXPECT_EQ(sound.played.last(), QStringLiteral("chant.wav"));
    // The setting is a percentage and the sound service takes a fraction: 25 becomes 0.25, and the
    // default seen above is 1.0.
    EXPECT_DOUBLE_EQ(sound.volumes.last(), 0.25);

    Restart();
    EXPECT_EQ(mdlDeclars::Settings.Volume, 25);
    auto *menu = static_cast<SkinnedWindow *>(StartMainMenu());
    EXPECT_DOUBLE_EQ(sound.volumes.first(), 0.25); // the theme too
    EXPECT_TRUE(menu->Settings()->findChild<QAction *>(QStringLiteral("mnuVolume25"))->isChecked());
    // A volume chosen while the sounds are off turns them on.
    Choose(menu, "mnuSounds");
    Choose(menu, "mnuVolume75");
    EXPECT_TRUE(mdlDeclars::Settings.SoundsOn);
    EXPECT_DOUBLE_EQ(sound.volumes.last(), 0.75);
}

TEST_F(SettingsTest, StayOnTopOffTakesEveryWindowOutOfTheTopBandAtOnce)
{
    auto *menu = static_cast<SkinnedWindow *>(StartMainMenu());
    auto *dice = OpenFromMenu<frmDice>(kDiceEntry);
    EXPECT_TRUE(OnTop(menu) && OnTop(dice));
    // Changing the window flags of a shown widget hides it in Qt, so each window has to be shown
    // again afterwards; the visibility check below fails if that step is lost.
    Choose(dice, "mnuStayOnTop");
    EXPECT_FALSE(OnTop(menu) || OnTop(dice));
    // Still on screen, where they were.
    EXPECT_TRUE(menu->isVisible() && dice->isVisible());
    // Setting window flags replaces the whole set. If this hint were dropped, the system would
    // draw its own frame around the skin.
    EXPECT_TRUE(menu->windowFlags().testFlag(Qt::FramelessWindowHint));

    Restart();
    EXPECT_FALSE(mdlDeclars::Settings.StayOnTop);
    menu = static_cast<SkinnedWindow *>(StartMainMenu());
    dice = OpenFromMenu<frmDice>(kDiceEntry);
    EXPECT_FALSE(OnTop(menu) || OnTop(dice));
    // Chosen from the main menu this time, not from the dice window: either menu changes the one
    // shared setting, and both windows follow.
    Choose(menu, "mnuStayOnTop");
    EXPECT_TRUE(OnTop(menu) && OnTop(dice));
}

TEST_F(SettingsTest, RememberPlacesIsKeptAndShownInEveryWindowsMenu)
{
    auto *menu = static_cast<SkinnedWindow *>(StartMainMenu());
    auto *dice = OpenFromMenu<frmDice>(kDiceEntry);
    Choose(menu, "mnuRememberPlaces");
    // The choice was made in another window's menu, so this one is opened before its check mark is
    // read; it must be right by the time it is shown.
    dice->Settings()->popup(QPoint(0, 0));
    EXPECT_FALSE(dice->Settings()->findChild<QAction *>(QStringLiteral("mnuRememberPlaces"))->isChecked());
    Restart();
    EXPECT_FALSE(mdlDeclars::Settings.RememberPlaces);
    // Saving one setting must leave the others as they were, here both at their default of on.
    EXPECT_TRUE(mdlDeclars::Settings.StayOnTop && mdlDeclars::Settings.SoundsOn);
}

} // namespace
