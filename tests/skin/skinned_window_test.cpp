#include "core/PlayWave.h"
#include "support/WindowTest.h"

#include "app/frmMain.h"
#include "core/mdlDeclars.h"
#include "dice/frmDice.h"
#include "shell/WindowInstances.h"
#include "skin/Artwork.h"
#include "skin/Controls.h"
#include "skin/SettingsMenu.h"
#include "skin/SkinnedWindow.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>

using namespace tamberlyn;
using tamberlyn::test::WindowTest;

namespace {

class SkinnedWindowTest : public WindowTest {
protected:
    static void SendMouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons)
    {
        QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
};

} // namespace

TEST_F(SkinnedWindowTest, DragKeepsTheGrabbedPointUnderThePointer)
{
    QWidget *menu = StartMainMenu();
    menu->move(100, 100);
    auto *title = Control<QLabel>(menu, QStringLiteral("lblTitle"));
    const QPoint start = menu->pos();
    SendMouse(title, QEvent::MouseButtonPress, QPoint(10, 5), Qt::LeftButton);
    EXPECT_EQ(title->frameShape(), QFrame::Box);
    EXPECT_EQ(mdlDeclars::GrabX, 10);
    EXPECT_EQ(mdlDeclars::GrabY, 5);
    SendMouse(title, QEvent::MouseMove, QPoint(50, 15), Qt::LeftButton);
    EXPECT_EQ(menu->pos(), start + QPoint(40, 10));
    // The pointer, seen from the moved title, is on the grabbed point again.
    SendMouse(title, QEvent::MouseMove, QPoint(10, 5), Qt::LeftButton);
    EXPECT_EQ(menu->pos(), start + QPoint(40, 10));
    SendMouse(title, QEvent::MouseButtonRelease, QPoint(10, 5), Qt::NoButton);
    EXPECT_EQ(title->frameShape(), QFrame::NoFrame);

    // Without a held button a move only hints.
    SendMouse(title, QEvent::MouseMove, QPoint(70, 9), Qt::NoButton);
    EXPECT_EQ(menu->pos(), start + QPoint(40, 10));
    EXPECT_EQ(Control<QLabel>(menu, QStringLiteral("Status"))->text(), QStringLiteral("Drag and move to move window"));
}

TEST_F(SkinnedWindowTest, AQuickSecondPressOnTheTitleStillDrags)
{
    QWidget *menu = StartMainMenu();
    auto *title = Control<QLabel>(menu, QStringLiteral("lblTitle"));
    const QPoint start = menu->pos();
    SendMouse(title, QEvent::MouseButtonPress, QPoint(10, 5), Qt::LeftButton);
    SendMouse(title, QEvent::MouseButtonRelease, QPoint(10, 5), Qt::NoButton);
    SendMouse(title, QEvent::MouseButtonDblClick, QPoint(10, 5), Qt::LeftButton);
    SendMouse(title, QEvent::MouseMove, QPoint(30, 25), Qt::LeftButton);
    SendMouse(title, QEvent::MouseButtonRelease, QPoint(30, 25), Qt::NoButton);
    EXPECT_EQ(menu->pos(), start + QPoint(20, 20));
    EXPECT_EQ(title->frameShape(), QFrame::NoFrame);
}

namespace {
// Counts the times a watched control comes into sight: a notification is heard each time it does.
class ShowCounter : public QObject {
public:
    explicit ShowCounter(QObject *watched) : QObject(watched) { watched->installEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        shown += event->type() == QEvent::Show;
        return false;
    }
};
} // namespace

// To a screen reader the title row is a button named by the title that says what its keys do;
// pressing it, by the reader or by Space, opens the settings with their first item chosen, and
// the settings read as a menu of their items.
TEST_F(SkinnedWindowTest, TheTitleRowIsAButtonNamedByTheTitleThatOpensTheSettings)
{
    auto *dice = OpenFromMenu<frmDice>();
    QAccessibleInterface *title = QAccessible::queryAccessibleInterface(dice->lblTitle());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->role(), QAccessible::Button);
    EXPECT_EQ(title->text(QAccessible::Name), QStringLiteral("Tamberlyn Dice"));
    const QString description = title->text(QAccessible::Description);
    EXPECT_TRUE(description.contains(QStringLiteral("Arrow keys move the window"))) << description.toStdString();
    EXPECT_TRUE(description.contains(QStringLiteral("Shift+F10"))) << description.toStdString();

    SettingsMenu *settings = dice->Settings();
    ASSERT_NE(title->actionInterface(), nullptr);
    title->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(settings->isVisible());
    QTRY_COMPARE(settings->activeAction(), settings->actions().value(0));
    settings->hide();
    dice->lblTitle()->setFocus(Qt::TabFocusReason);
    const QPoint at = dice->pos();
    QTest::keyClick(dice->lblTitle(), Qt::Key_Space);
    EXPECT_TRUE(settings->isVisible());
    EXPECT_EQ(dice->pos(), at);
    settings->hide();

    QAccessibleInterface *menu = QAccessible::queryAccessibleInterface(settings);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->role(), QAccessible::PopupMenu);
    ASSERT_GT(menu->childCount(), 0);
    EXPECT_EQ(menu->child(0)->text(QAccessible::Name), QStringLiteral("Sounds"));
}

// A move by the arrow keys is told once they rest, not at each step: where the window stands, or
// that an edge held it.
TEST_F(SkinnedWindowTest, AMoveByTheKeysIsToldOnceTheKeysRest)
{
    auto *menu = static_cast<SkinnedWindow *>(StartMainMenu());
    const QRect area = menu->screen()->availableGeometry();
    ASSERT_LT(menu->height(), area.height());
    menu->move(area.left() + 25, area.center().y() - menu->height() / 2);
    auto *notification = Control(menu, QStringLiteral("Announcement"));
    auto *heard = new ShowCounter(notification);
    const auto announced = [notification] {
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(notification);
        return a->role() == QAccessible::Notification && !a->state().invisible ? a->text(QAccessible::Name) : QString();
    };

    menu->lblTitle()->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(menu->lblTitle(), Qt::Key_Left);
    EXPECT_EQ(menu->x(), area.left());
    EXPECT_EQ(heard->shown, 0);
    QTRY_COMPARE(heard->shown, 1);
    EXPECT_EQ(announced(), QStringLiteral("Moved to the left edge of the screen, in the middle."));
    QTest::qWait(800);
    EXPECT_EQ(heard->shown, 1);

    QTest::keyClick(menu->lblTitle(), Qt::Key_Left);
    QTRY_COMPARE(heard->shown, 2);
    EXPECT_EQ(announced(), QStringLiteral("Already at the left edge of the screen, in the middle."));
    // Out and back again is a move all the same.
    QTest::keyClick(menu->lblTitle(), Qt::Key_Right);
    QTest::keyClick(menu->lblTitle(), Qt::Key_Left);
    QTRY_COMPARE(heard->shown, 3);
    EXPECT_EQ(announced(), QStringLiteral("Moved to the left edge of the screen, in the middle."));
}

TEST_F(SkinnedWindowTest, GrabPointRoundsHalvesToEven)
{
    auto *w = static_cast<SkinnedWindow *>(StartMainMenu());
    w->lblTitle_MouseDown(2.5, 3.5);
    EXPECT_EQ(mdlDeclars::GrabX, 2);
    EXPECT_EQ(mdlDeclars::GrabY, 4);
    w->lblTitle_MouseUp();
}

TEST_F(SkinnedWindowTest, RollUpAndRestoreToTheExactHeights)
{
    QWidget *menu = StartMainMenu();
    const int full = menu->height();
    const QPoint pos = menu->pos();
    auto *frame = Control(menu, QStringLiteral("shpFrame"));
    auto *rollUp = Control<LabelButton>(menu, QStringLiteral("Cmnd(4)"));
    sound.Clear();
    Click(menu, QStringLiteral("Cmnd(4)"));
    EXPECT_EQ(rollUp->text(), QStringLiteral("="));
    EXPECT_EQ(menu->height(), 32);
    EXPECT_EQ(frame->height(), 32);
    EXPECT_EQ(menu->pos(), pos);
    MoveOver(rollUp);
    EXPECT_EQ(Control<QLabel>(menu, QStringLiteral("Status"))->text(), QStringLiteral("Will minimize window"));
    Click(menu, QStringLiteral("Cmnd(4)"));
    EXPECT_EQ(rollUp->text(), QStringLiteral("_"));
    EXPECT_EQ(menu->height(), full);
    EXPECT_EQ(frame->height(), full);
    auto *status = Control(menu, QStringLiteral("Status"));
    EXPECT_LE(status->geometry().bottom(), menu->height());
    EXPECT_EQ(sound.played, (QStringList{QStringLiteral("click.wav"), QStringLiteral("click.wav")}));
}

TEST_F(SkinnedWindowTest, SoundsAreDroppedWhileSwitchedOff)
{
    mdlDeclars::SoundEnabled = false;
    PlayWave(QStringLiteral("click.wav"));
    mdlDeclars::SoundEnabled = true;
    EXPECT_TRUE(sound.played.isEmpty());
    PlayWave(QStringLiteral("chant.wav"));
    PlayWave(QStringLiteral("quit.wav"));
    EXPECT_EQ(sound.played, (QStringList{QStringLiteral("chant.wav"), QStringLiteral("quit.wav")}));
}

TEST_F(SkinnedWindowTest, NumberOnlyBoxesRefuseLettersTypedOrPasted)
{
    QLineEdit box;
    box.setMaxLength(3);
    SetNumberOnly(&box);
    box.setText(QStringLiteral("12"));
    QTest::keyClicks(&box, QStringLiteral("a"));
    EXPECT_EQ(box.text(), QStringLiteral("12"));
    QTest::keyClicks(&box, QStringLiteral("3"));
    EXPECT_EQ(box.text(), QStringLiteral("123"));
    box.clear();
    box.insert(QStringLiteral("4x")); // what a paste does
    EXPECT_EQ(box.text(), QString());
    box.insert(QStringLiteral("42"));
    EXPECT_EQ(box.text(), QStringLiteral("42"));
}

TEST_F(SkinnedWindowTest, CaptionsUnderlineTheirAccessKey)
{
    EXPECT_EQ(CaptionToRichText(QStringLiteral("&2.) Yes")), QStringLiteral("<u>2</u>.) Yes"));
    EXPECT_EQ(CaptionToRichText(QStringLiteral("A && B <c>")), QStringLiteral("A &amp; B &lt;c&gt;"));
}

TEST(ClipboardText, CarriesThePlatformsLineEnds)
{
    const struct {
        const char *text;
        const char *copied; // outside Windows
    } cases[] = {
        {"3D6+2\r\n5 - 20", "3D6+2\n5 - 20"},
        {"Male\r\n\r\nStats", "Male\n\nStats"},
        {"as a box gives it\nLF", "as a box gives it\nLF"},
        {"lone\rCR", "lone\nCR"},
        {"one line", "one line"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WithPlatformLineEnds(QString::fromLatin1(c.text)), QString::fromLatin1(c.copied));
    }
}
