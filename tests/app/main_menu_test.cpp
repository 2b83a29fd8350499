#include "support/WindowTest.h"

#include "app/Tools.h"
#include "app/frmMain.h"
#include "core/mdlDeclars.h"
#include "shell/WindowInstances.h"
#include "skin/Controls.h"

#include <QAccessible>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <map>
#include <set>
#include <vector>

using namespace tamberlyn;
using tamberlyn::test::WindowTest;

namespace {

// A tool window of the test's own, registered under a real tool's kind, to see what the main
// menu does with tools without depending on them.
class FakeTool : public SkinnedWindow {
    Q_OBJECT
public:
    FakeTool() : SkinnedWindow(Config()) {}
    static SkinnedWindowConfig Config()
    {
        SkinnedWindowConfig c;
        c.title = QStringLiteral("Fake");
        c.backgroundHint = QStringLiteral("Ready!");
        c.width = 200;
        c.fullHeight = 150;
        return c;
    }
    void LoadSilent() override { ++loads; }
    int loads = 0;
};

class MainMenuTest : public WindowTest {
protected:
    FakeTool *InstallFakeDice()
    {
        WindowInstances::Register(
            diceKind, [] { return new FakeTool; }, [](QWidget *w) { static_cast<FakeTool *>(w)->Form_Load(); });
        return nullptr;
    }
    // The kinds of the entries "Dice Roller" and "Weapons".
    const char *diceKind = FindTool(1)->kind;
    const char *weaponsKind = FindTool(8)->kind;
};

QString StatusText(QWidget *w)
{
    return w->findChild<QLabel *>(QStringLiteral("Status"))->text();
}

} // namespace

TEST_F(MainMenuTest, LoadTurnsSoundOnPlaysTheThemeAndWelcomes)
{
    ASSERT_FALSE(mdlDeclars::SoundEnabled);
    QWidget *menu = StartMainMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(mdlDeclars::SoundEnabled);
    EXPECT_EQ(sound.played, QStringList{QStringLiteral("theme.wav")});
    EXPECT_EQ(StatusText(menu), QStringLiteral("Welcome, Adventurer."));
    EXPECT_EQ(menu->windowTitle(), QStringLiteral("Tamberlyn Stats Generator"));
    EXPECT_TRUE(menu->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(menu->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(Control<QLabel>(menu, QStringLiteral("lblTitle"))->text(), QStringLiteral("Tamberlyn Utilities"));
    EXPECT_EQ(Control<QLabel>(menu, QStringLiteral("Label5"))->text(),
              QStringLiteral("Instructions: Choose utility you need. Exit program when done."));
}

TEST_F(MainMenuTest, EntriesStandInOneColumnInTheirOrder)
{
    QWidget *menu = StartMainMenu();
    // The table's rows in its order, then "Exit".
    struct Entry {
        int index;
        const char *caption;
    };
    std::vector<Entry> order;
    for (const Tool &tool : Tools())
        if (tool.caption != nullptr)
            order.push_back({tool.index, tool.caption});
    order.push_back({2, "Exit"});
    int lastY = -1;
    int x = -1;
    for (const auto &e : order) {
        auto *b = Control<LabelButton>(menu, QStringLiteral("Cmnd(%1)").arg(e.index));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), QString::fromLatin1(e.caption));
        EXPECT_GT(b->y(), lastY);
        if (x >= 0) {
            EXPECT_EQ(b->x(), x);
        }
        x = b->x();
        lastY = b->y();
    }
    auto *rollUp = Control<LabelButton>(menu, QStringLiteral("Cmnd(4)"));
    auto *close = Control<LabelButton>(menu, QStringLiteral("Cmnd(3)"));
    EXPECT_EQ(rollUp->text(), QStringLiteral("_"));
    EXPECT_EQ(close->text(), QStringLiteral("x"));
    EXPECT_LT(rollUp->x(), close->x());
    EXPECT_EQ(rollUp->y(), close->y());
    auto *status = Control<QLabel>(menu, QStringLiteral("Status"));
    EXPECT_GT(status->y(), lastY);
    EXPECT_EQ(status->geometry().bottom() + 1 + 10, menu->height());
}

TEST_F(MainMenuTest, HintsFollowThePointer)
{
    QWidget *menu = StartMainMenu();
    struct Case {
        QString control;
        const char *hint; // nullptr: the hint stays
    };
    // Every tool's entry with the table's hint, between the menu's own controls.
    std::vector<Case> cases = {
        {QStringLiteral("Cmnd(2)"), "Will quit program"},
        {QStringLiteral("Cmnd(3)"), "Will quit program"},
        {QStringLiteral("Label5"), "Little help ..."},
    };
    for (const Tool &tool : Tools())
        if (tool.caption != nullptr)
            cases.push_back({QStringLiteral("Cmnd(%1)").arg(tool.index), tool.hint});
    cases.insert(cases.end(), {{QStringLiteral("Cmnd(4)"), "Will minimize window"},
                               {QStringLiteral("Status"), "Tool tip :)"},
                               {QStringLiteral("lblTitle"), "Drag and move to move window"},
                               {QStringLiteral("Image1"), nullptr}});
    // Until the first hint, the welcome stays: a picture has none.
    MoveOver(Control(menu, QStringLiteral("Image1")));
    EXPECT_EQ(StatusText(menu), QStringLiteral("Welcome, Adventurer."));
    QString expected = StatusText(menu);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.control.toStdString());
        MoveOver(Control(menu, c.control));
        if (c.hint)
            expected = QString::fromLatin1(c.hint);
        EXPECT_EQ(StatusText(menu), expected);
    }
    // Shapes let the move through to the bare window.
    MoveOver(Control(menu, QStringLiteral("Shape2")), QPoint(1, 112));
    EXPECT_EQ(StatusText(menu), QStringLiteral("Ready!"));
    MoveOver(Control(menu, QStringLiteral("Image2")));
    EXPECT_EQ(StatusText(menu), QStringLiteral("Ready!"));
    MoveOver(Control(menu, QStringLiteral("Cmnd(5)")));
    MoveOver(menu, QPoint(3, 200));
    EXPECT_EQ(StatusText(menu), QStringLiteral("Ready!"));
}

TEST_F(MainMenuTest, LabelButtonsShowAPressedLookAndTakeNoFocusFromTheMouse)
{
    QWidget *menu = StartMainMenu();
    auto *b = Control<LabelButton>(menu, QStringLiteral("Cmnd(1)"));
    EXPECT_EQ(b->focusPolicy(), Qt::TabFocus);
    EXPECT_EQ(b->frameShape(), QFrame::NoFrame);
    QTest::mousePress(b, Qt::LeftButton, {}, b->rect().center());
    EXPECT_TRUE(b->HasPressedLook());
    EXPECT_EQ(b->frameShape(), QFrame::Box);
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(-5, -5)); // released outside: no click
    EXPECT_FALSE(b->HasPressedLook());
    EXPECT_EQ(sound.played, QStringList{QStringLiteral("theme.wav")});
    const QPalette p = b->palette();
    EXPECT_EQ(p.color(QPalette::WindowText), QColor(223, 239, 255));
    EXPECT_EQ(p.color(QPalette::Window), QColor(0, 16, 32));
}

TEST_F(MainMenuTest, LabelButtonsAreButtonsToAScreenReader)
{
    QWidget *menu = StartMainMenu();
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(Control(menu, QStringLiteral("Cmnd(1)")));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Button);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Dice Roller"));
}

TEST_F(MainMenuTest, AToolOpensOnceAndComesBackWithoutASecondLoad)
{
    InstallFakeDice();
    QWidget *menu = StartMainMenu();
    sound.Clear();
    Click(menu, QStringLiteral("Cmnd(1)"));
    auto *tool = WindowInstances::Find<FakeTool>();
    tool = static_cast<FakeTool *>(WindowInstances::Find(diceKind));
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(tool->isVisible());
    EXPECT_EQ(tool->loads, 1);
    // The click first, then the tool's theme that cuts it off.
    EXPECT_EQ(sound.played, (QStringList{QStringLiteral("click.wav"), QStringLiteral("theme2.wav")}));
    EXPECT_TRUE(menu->isVisible());

    sound.Clear();
    Click(menu, QStringLiteral("Cmnd(1)"));
    EXPECT_EQ(WindowInstances::Find(diceKind), tool);
    EXPECT_EQ(tool->loads, 1);
    EXPECT_EQ(sound.played, QStringList{QStringLiteral("click.wav")});

    tool->Status()->setText(QStringLiteral("kept"));
    Click(tool, QStringLiteral("Cmnd(3)"));
    EXPECT_FALSE(tool->isVisible());
    EXPECT_EQ(sound.played.last(), QStringLiteral("quit.wav"));
    Click(menu, QStringLiteral("Cmnd(1)"));
    EXPECT_TRUE(tool->isVisible());
    EXPECT_EQ(tool->loads, 1);
    EXPECT_EQ(tool->Status()->text(), QStringLiteral("kept"));
}

TEST_F(MainMenuTest, EveryEntryOpensTheWindowOfItsKind)
{
    const struct {
        int entry;
        const char *kind;
    } entries[] = {{0, "tamberlyn::frmStatsGenerator"}, {1, "tamberlyn::frmDice"},
                   {5, "tamberlyn::frmStatsCounter"},   {6, "tamberlyn::frmAling"},
                   {7, "tamberlyn::frmRange2Dice"},     {8, "tamberlyn::frmWeapons"}};
    for (const auto &e : entries)
        EXPECT_STREQ(FindTool(e.entry)->kind, e.kind);
    for (const Tool &t : Tools()) {
        if (t.caption == nullptr)
            continue;
        SCOPED_TRACE(t.caption);
        ClickMenuEntry(t.index);
        QWidget *tool = WindowInstances::Find(t.kind);
        ASSERT_NE(tool, nullptr);
        EXPECT_TRUE(tool->isVisible());
        // The menu finds a window by its kind, the code that knows its class by the class: the same one.
        EXPECT_STREQ(tool->metaObject()->className(), t.kind);
    }
}

TEST_F(MainMenuTest, EveryRowHasItsEntryAndEmblemAndNoTwoControlsShareAName)
{
    QWidget *menu = StartMainMenu();
    int row = 1;
    for (const Tool &t : Tools()) {
        if (t.caption == nullptr)
            continue;
        SCOPED_TRACE(t.caption);
        auto *entry = Control<LabelButton>(menu, QStringLiteral("Cmnd(%1)").arg(t.index));
        auto *emblem = Control<Picture>(menu, QStringLiteral("Image%1").arg(row++));
        ASSERT_TRUE(entry && emblem);
        EXPECT_EQ(entry->text(), QString::fromLatin1(t.caption));
        EXPECT_EQ(emblem->Kind(), t.emblem);
        EXPECT_EQ(emblem->y(), entry->y());
    }
    QStringList names;
    for (QObject *child : menu->findChildren<QObject *>(Qt::FindDirectChildrenOnly))
        if (!child->objectName().isEmpty())
            names << child->objectName();
    const qsizetype all = names.size();
    names.removeDuplicates();
    EXPECT_EQ(names.size(), all);
}

// Two rows with one index would give the menu two Cmnd(N), of which a click opens the first's tool
// only; 2, 3 and 4 are the menu's own "Exit", "x" and "_".
TEST(ToolTable, EveryEntryHasACmndIndexOfItsOwn)
{
    std::set<int> taken = {2, 3, 4};
    for (const Tool &tool : Tools()) {
        if (tool.caption == nullptr)
            continue;
        SCOPED_TRACE(tool.caption);
        EXPECT_GE(tool.index, 0);
        EXPECT_TRUE(taken.insert(tool.index).second) << "Cmnd(" << tool.index << ") is taken";
        EXPECT_EQ(FindTool(tool.index), &tool);
    }
}

TEST_F(MainMenuTest, AToolThatIsNotThereOnlyClicks)
{
    WindowInstances::Register(weaponsKind, {}, {});
    QWidget *menu = StartMainMenu();
    sound.Clear();
    Click(menu, QStringLiteral("Cmnd(8)"));
    EXPECT_EQ(sound.played, QStringList{QStringLiteral("click.wav")});
    EXPECT_EQ(WindowInstances::Find(weaponsKind), nullptr);
}

TEST_F(MainMenuTest, ExitAndCloseEndTheProgramWithEveryWindow)
{
    for (const char *button : {"Cmnd(2)", "Cmnd(3)"}) {
        SCOPED_TRACE(button);
        InstallFakeDice();
        QWidget *menu = StartMainMenu();
        Click(menu, QStringLiteral("Cmnd(1)"));
        QWidget *tool = WindowInstances::Find(diceKind);
        ASSERT_TRUE(tool && tool->isVisible());
        sound.Clear();
        QTimer::singleShot(0, menu, [&] { Click(menu, QString::fromLatin1(button)); });
        QTimer::singleShot(5000, [] { QCoreApplication::exit(99); }); // a guard, should it not end
        EXPECT_EQ(QCoreApplication::exec(), 0);
        EXPECT_EQ(sound.played, QStringList{QStringLiteral("quit.wav")});
        EXPECT_FALSE(menu->isVisible());
        EXPECT_FALSE(tool->isVisible());
        WindowInstances::DestroyAll();
    }
}

#include "main_menu_test.moc"

TEST_F(MainMenuTest, ToolsOpenAtTheSamePlaceInAnyOrderAndKeepIt)
{
    // Each tool has a place of its own, kept free of the others, whichever opens first. Small
    // fakes for every tool, so that all of them fit on the test's screen.
    std::map<QByteArray, QPoint> first;
    for (const bool diceFirst : {true, false}) {
        SCOPED_TRACE(diceFirst ? "dice first" : "weapons first");
        WindowInstances::DestroyAll();
        for (const Tool &tool : Tools())
            WindowInstances::Register(
                tool.kind, [] { return new FakeTool; }, [](QWidget *w) { static_cast<FakeTool *>(w)->Form_Load(); });
        QWidget *menu = StartMainMenu();
        Click(menu, QString::fromLatin1(diceFirst ? "Cmnd(1)" : "Cmnd(8)"));
        Click(menu, QString::fromLatin1(diceFirst ? "Cmnd(8)" : "Cmnd(1)"));
        QWidget *dice = WindowInstances::Find(diceKind);
        QWidget *weapons = WindowInstances::Find(weaponsKind);
        for (const QWidget *w : {menu, dice})
            EXPECT_FALSE(w->geometry().intersects(weapons->geometry()));
        EXPECT_FALSE(menu->geometry().intersects(dice->geometry()));
        if (diceFirst) {
            first = {{diceKind, dice->pos()}, {weaponsKind, weapons->pos()}};
        } else {
            EXPECT_EQ(dice->pos(), first[diceKind]);
            EXPECT_EQ(weapons->pos(), first[weaponsKind]);
        }
    }

    QWidget *menu = WindowInstances::Find<frmMain>();
    QWidget *dice = WindowInstances::Find(diceKind);
    dice->move(dice->pos() + QPoint(5, 7));
    const QPoint moved = dice->pos();
    Click(dice, QStringLiteral("Cmnd(3)"));
    Click(menu, QStringLiteral("Cmnd(1)"));
    EXPECT_EQ(dice->pos(), moved);
}
