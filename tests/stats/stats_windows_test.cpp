#include "core/NumericText.h"
#include "support/QStringPrinter.h"
#include "support/StatsGolden.h"
#include "support/WindowTest.h"

#include "app/frmMain.h"
#include "core/mdlDeclars.h"
#include "profile/modIni.h"
#include "shell/ProgramState.h"
#include "shell/WindowInstances.h"
#include "skin/Artwork.h"
#include "skin/Controls.h"
#include "skin/FocusMark.h"
#include "skin/SkinnedWindow.h"
#include "stats/StatRules.h"
#include "stats/StatsCommon.h"
#include "stats/frmStatsCounter.h"
#include "stats/frmStatsGenerator.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

using namespace tamberlyn;

namespace {
using tamberlyn::test::kWorkedExample;

// What the counter shows, row by row, and its pool caption.
QStringList CounterCaptions(QWidget *counter)
{
    QStringList shown;
    for (int i = 0; i < 9; ++i)
        for (const char *column : {"cmndName", "cmndRange", "cmndValue"})
            shown << counter->findChild<QLabel *>(QStringLiteral("%1(%2)").arg(QLatin1String(column)).arg(i))->text();
    shown << counter->findChild<QLabel *>(QStringLiteral("cmndToDistribute"))->text();
    return shown;
}

QStringList TableCaptions()
{
    QStringList expected;
    for (const StatRecord &s : mdlDeclars::StatTable.Stats)
        expected << s.Name << QStringLiteral("%1-%2").arg(s.Min).arg(s.Max) << QString::number(s.Value);
    expected << PoolCaption(mdlDeclars::StatTable.PointsToDistribute);
    return expected;
}

void ExpectTableConsistent()
{
    qint32 sum = 0;
    for (const StatRecord &s : mdlDeclars::StatTable.Stats) {
        EXPECT_GE(s.Value, s.Min) << s.Name.toStdString();
        EXPECT_LE(s.Value, s.Max) << s.Name.toStdString();
        sum += s.Value;
    }
    EXPECT_EQ(mdlDeclars::StatTable.PointsToDistribute, 81 - sum);
}

class StatsWindowsTest : public test::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        menu = StartMainMenu();
        sound.Clear();
    }

    // Opens a window from the main menu as a user does: 0 generator, 5 counter.
    void Open(int menuEntry) { ClickMenuEntry(menuEntry); }

    static frmStatsGenerator *Generator() { return WindowInstances::Find<frmStatsGenerator>(); }
    static frmStatsCounter *Counter() { return WindowInstances::Find<frmStatsCounter>(); }
    static QString ResultText()
    {
        return Generator()->findChild<QPlainTextEdit *>(QStringLiteral("txtTextOut"))->toPlainText();
    }
    static QComboBox *List(const char *name) { return Generator()->findChild<QComboBox *>(QLatin1String(name)); }

    QWidget *menu = nullptr;
};
} // namespace

TEST_F(StatsWindowsTest, CounterFirstShowsBothWindowsWithOneTheme)
{
    Open(5);
    EXPECT_EQ(sound.played, (QStringList{"click.wav", "theme2.wav"}));
    ASSERT_NE(Generator(), nullptr);
    ASSERT_NE(Counter(), nullptr);
    EXPECT_TRUE(Generator()->isVisible());
    EXPECT_TRUE(Counter()->isVisible());
    EXPECT_TRUE(mdlDeclars::SoundEnabled);

    EXPECT_EQ(List("cmbSex")->currentText(), QStringLiteral("Male"));
    EXPECT_EQ(List("cmbRace")->currentText(), QStringLiteral("Human"));
    EXPECT_EQ(List("cmbClass")->currentText(), QStringLiteral("Warrior"));
    EXPECT_EQ(ResultText(), kWorkedExample);
    EXPECT_EQ(CounterCaptions(Counter()), TableCaptions());
    ExpectTableConsistent();
    EXPECT_EQ(Generator()->Status()->text(), QStringLiteral("Welcome, Adventurer."));
    EXPECT_EQ(Counter()->Status()->text(), QStringLiteral("Welcome, Adventurer."));
}

TEST_F(StatsWindowsTest, GeneratorFirstCreatesTheCounterHiddenAndItsChantIsHeard)
{
    Open(0);
    EXPECT_EQ(sound.played, (QStringList{"click.wav", "theme2.wav", "chant.wav"}));
    ASSERT_NE(Counter(), nullptr);
    EXPECT_TRUE(Generator()->isVisible());
    EXPECT_FALSE(Counter()->isVisible());
    EXPECT_EQ(ResultText(), kWorkedExample);
    const QStringList drawn = TableCaptions();
    EXPECT_EQ(CounterCaptions(Counter()), drawn);

    sound.Clear();
    Open(5);
    EXPECT_EQ(sound.played, QStringList{"click.wav"});
    EXPECT_TRUE(Counter()->isVisible());
    EXPECT_EQ(CounterCaptions(Counter()), drawn);
}

TEST_F(StatsWindowsTest, ClosingAndReopeningKeepsValuesWithoutSound)
{
    Open(5);
    QTest::mouseClick(Counter()->findChild<QWidget *>(QStringLiteral("cmndPlus(4)")), Qt::LeftButton);
    const QStringList shown = CounterCaptions(Counter());
    const QString text = ResultText();

    sound.Clear();
    Click(Counter(), QStringLiteral("Cmnd(3)"));
    Click(Generator(), QStringLiteral("Cmnd(2)"));
    EXPECT_EQ(sound.played, (QStringList{"quit.wav", "quit.wav"}));
    EXPECT_FALSE(Counter()->isVisible());
    EXPECT_FALSE(Generator()->isVisible());

    sound.Clear();
    Open(5);
    Open(0);
    EXPECT_EQ(sound.played, (QStringList{"click.wav", "click.wav"}));
    EXPECT_TRUE(Counter()->isVisible());
    EXPECT_TRUE(Generator()->isVisible());
    EXPECT_EQ(CounterCaptions(Counter()), shown);
    EXPECT_EQ(ResultText(), text);
}

TEST_F(StatsWindowsTest, CaptionsAndAccessKeys)
{
    Open(5);
    const QString instructions = QStringLiteral(
        "Instructions: Pick your sex, race and class. Resulting maximum and minimum values are counted imediatelly "
        "along with bonuses. Then write down results or select text in textbox and copy it using clipboard to your "
        "favourite text editor and print it or save it. Then close program by clicking on [x]. There are 140 "
        "posible combinatios.");
    const struct {
        SkinnedWindow *window;
        const char *control, *caption;
    } captions[] = {
        {Generator(), "lblTitle", "Tamberlyn Stats Range Generator"},
        {Generator(), "Label1", "&Sex :"},
        {Generator(), "Label2", "&Race :"},
        {Generator(), "Label3", "&Class :"},
        {Generator(), "Label6", "&Result :"},
        {Counter(), "lblTitle", "Tamberlyn Secondary Stats"},
        {Counter(), "Label6(0)", "&Result :"},
        {Counter(), "Label6(1)", "Stat :"},
        {Counter(), "Label6(2)", "Rnge :"},
        {Counter(), "Label6(3)", "Value :"},
        {Counter(), "cmndMinus(0)", "-"},
        {Counter(), "cmndPlus(8)", "+"},
    };
    for (const auto &c : captions) {
        SCOPED_TRACE(c.control);
        EXPECT_EQ(Control<QLabel>(c.window, QLatin1String(c.control))->text(), QString::fromLatin1(c.caption));
    }
    for (SkinnedWindow *window : {static_cast<SkinnedWindow *>(Generator()), static_cast<SkinnedWindow *>(Counter())}) {
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Tamberlyn Stats Generator"));
        EXPECT_EQ(window->Label5()->text(), instructions);
        QStringList buttons;
        for (int i = 0; i < 5; ++i)
            buttons << window->Cmnd(i)->text();
        EXPECT_EQ(buttons, (QStringList{"Copy Result", "Randomize", "Close", "x", "_"}));
    }
    const struct {
        const char *list;
        QStringList items;
    } lists[] = {
        {"cmbSex", {"Male", "Female"}},
        {"cmbRace", {"Human", "Elf", "Dwarf", "Halfling", "Troll", "Orc", "Drakeling"}},
        {"cmbClass",
         {"Warrior", "Ranger", "Paladin", "Thief", "Bard", "Assassin", "Mage", "Priest", "Alchemist", "Mentant"}},
    };
    for (const auto &l : lists) {
        SCOPED_TRACE(l.list);
        QStringList items;
        for (int i = 0; i < List(l.list)->count(); ++i)
            items << List(l.list)->itemText(i);
        EXPECT_EQ(items, l.items);
        EXPECT_FALSE(List(l.list)->isEditable());
    }

    // Alt and the underlined letter move the focus to the captioned control; "R" belongs to two
    // captions and goes from one to the other.
    sound.Clear();
    QApplication::setActiveWindow(Generator());
    const struct {
        Qt::Key key;
        const char *focus;
    } keys[] = {{Qt::Key_S, "cmbSex"}, {Qt::Key_C, "cmbClass"}, {Qt::Key_R, "cmbRace"}, {Qt::Key_R, "txtTextOut"}};
    for (const auto &k : keys) {
        SCOPED_TRACE(k.focus);
        QTest::keyClick(Generator(), k.key, Qt::AltModifier);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QLatin1String(k.focus));
    }
    // Tab goes round the lists, the result they give, the label buttons that act on it, and the
    // title row last.
    QStringList order;
    for (int i = 0; i < 10; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(order, (QStringList{"Cmnd(0)", "Cmnd(1)", "Cmnd(2)", "lblTitle", "Cmnd(4)", "Cmnd(3)", "cmbSex",
                                  "cmbRace", "cmbClass", "txtTextOut"}));

    // The counter from its first step, down the steps, then its table and buttons, the title row last.
    QApplication::setActiveWindow(Counter());
    EXPECT_EQ(QApplication::focusWidget(), Control(Counter(), QStringLiteral("cmndMinus(0)")));
    order.clear();
    for (int i = 0; i < 24; ++i) { // 18 steps, 4 more controls, the title row
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    QStringList steps{"cmndPlus(0)"};
    for (int i = 1; i < 9; ++i)
        steps << QStringLiteral("cmndMinus(%1)").arg(i) << QStringLiteral("cmndPlus(%1)").arg(i);
    steps << QStringList{"txtTextOut", "Cmnd(0)", "Cmnd(1)", "Cmnd(2)", "lblTitle", "Cmnd(4)", "Cmnd(3)"};
    EXPECT_EQ(order, steps);

    QTest::keyClick(Counter(), Qt::Key_R, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), Control(Counter(), QStringLiteral("txtTextOut")));
    EXPECT_TRUE(sound.played.isEmpty()) << "moving the focus computes nothing";
}

TEST_F(StatsWindowsTest, EveryComputationRedrawsTheCounterEvenWhileHidden)
{
    Open(0);
    ASSERT_FALSE(Counter()->isVisible());
    sound.Clear();
    List("cmbRace")->setCurrentIndex(2);
    List("cmbClass")->setCurrentIndex(6);
    EXPECT_EQ(sound.played, (QStringList{"chant.wav", "chant.wav"}));
    EXPECT_TRUE(ResultText().startsWith(QStringLiteral("Male Dwarf Mage\n")));
    EXPECT_EQ(CounterCaptions(Counter()), TableCaptions());
    ExpectTableConsistent();
}

TEST_F(StatsWindowsTest, TypedCharacterComputesBeforeTheListHandlesIt)
{
    Open(0);
    QStringList firstLines;
    QObject::connect(Generator()->findChild<QPlainTextEdit *>(QStringLiteral("txtTextOut")),
                     &QPlainTextEdit::textChanged, Generator(), [&] {
                         const QString line = ResultText().section(u'\n', 0, 0);
                         if (!line.isEmpty())
                             firstLines << line;
                     });

    // No sex starts with "x": one computation, same selection, new values.
    sound.Clear();
    QTest::keyClick(List("cmbSex"), Qt::Key_X);
    EXPECT_EQ(sound.played, QStringList{"chant.wav"});
    EXPECT_EQ(firstLines, QStringList{"Male Human Warrior"});

    // "e" jumps from Human to Elf: first a computation with the old race, then the change.
    sound.Clear();
    firstLines.clear();
    QTest::keyClick(List("cmbRace"), Qt::Key_E);
    EXPECT_EQ(List("cmbRace")->currentText(), QStringLiteral("Elf"));
    EXPECT_EQ(sound.played, (QStringList{"chant.wav", "chant.wav"}));
    EXPECT_EQ(firstLines, (QStringList{"Male Human Warrior", "Male Elf Warrior"}));
    EXPECT_EQ(CounterCaptions(Counter()), TableCaptions());

    // Keys that yield no character only move the selection, or do nothing at all.
    sound.Clear();
    QTest::keyClick(List("cmbClass"), Qt::Key_Down);
    QTest::keyClick(List("cmbClass"), Qt::Key_Shift);
    EXPECT_EQ(List("cmbClass")->currentText(), QStringLiteral("Ranger"));
    EXPECT_EQ(sound.played, QStringList{"chant.wav"});
}

TEST_F(StatsWindowsTest, RandomizeChangesTheSelectionAndComputesOnce)
{
    Open(0);
    QStringList selections;
    for (int i = 0; i < 12; ++i) {
        sound.Clear();
        Click(Generator(), QStringLiteral("Cmnd(1)"));
        EXPECT_EQ(sound.played, QStringList{"chant.wav"});
        const QString selection = List("cmbSex")->currentText() + u' ' + List("cmbRace")->currentText() + u' ' +
                                  List("cmbClass")->currentText();
        EXPECT_EQ(ResultText().section(u'\n', 0, 0), selection);
        StatTable expected;
        ComputeStatLimits(expected, List("cmbSex")->currentIndex(), List("cmbRace")->currentIndex(),
                          List("cmbClass")->currentIndex());
        for (size_t s = 0; s < 9; ++s) {
            EXPECT_EQ(mdlDeclars::StatTable.Stats[s].Min, expected.Stats[s].Min);
            EXPECT_EQ(mdlDeclars::StatTable.Stats[s].Max, expected.Stats[s].Max);
        }
        EXPECT_FALSE(mdlDeclars::SettingSelection);
        selections << selection;
    }
    selections.removeDuplicates();
    EXPECT_GT(selections.size(), 1);
}

TEST_F(StatsWindowsTest, CounterRandomizeOnlyReseeds)
{
    Open(5);
    const QStringList shown = CounterCaptions(Counter());
    sound.Clear();
    Click(Counter(), QStringLiteral("Cmnd(1)"));
    EXPECT_TRUE(sound.played.isEmpty());
    EXPECT_EQ(CounterCaptions(Counter()), shown);
    // The reseeded sequence is not the start sequence any more.
    RandomSequence start;
    EXPECT_NE(mdlDeclars::RandomSource.NextBits(), start.NextBits());
}

TEST_F(StatsWindowsTest, StepButtonsMoveOneValueAndThePool)
{
    Open(5);
    auto *minus = Counter()->findChild<QWidget *>(QStringLiteral("cmndMinus(3)"));
    auto *plus = Counter()->findChild<QWidget *>(QStringLiteral("cmndPlus(3)"));
    const StatRecord &wisdom = mdlDeclars::StatTable.Stats[3];
    sound.Clear();
    while (wisdom.Value > wisdom.Min)
        QTest::mouseClick(minus, Qt::LeftButton);
    QTest::mouseClick(minus, Qt::LeftButton);
    EXPECT_EQ(sound.played.last(), QStringLiteral("quit.wav"));
    EXPECT_EQ(sound.played.count(QStringLiteral("quit.wav")), 1);
    EXPECT_EQ(CounterCaptions(Counter()), TableCaptions());

    sound.Clear();
    auto *plusButton = qobject_cast<LabelButton *>(plus);
    ASSERT_NE(plusButton, nullptr);
    QTest::mousePress(plus, Qt::LeftButton);
    EXPECT_TRUE(plusButton->HasPressedLook());
    QTest::mouseRelease(plus, Qt::LeftButton);
    EXPECT_FALSE(plusButton->HasPressedLook());
    EXPECT_EQ(sound.played, QStringList{"click.wav"});
    EXPECT_EQ(wisdom.Value, wisdom.Min + 1);
    EXPECT_EQ(CounterCaptions(Counter()), TableCaptions());
    ExpectTableConsistent();
}

TEST_F(StatsWindowsTest, ListsShowTheirHintWhenTheyDropDown)
{
    Open(0);
    const struct {
        const char *list, *hint;
    } cases[] = {{"cmbSex", "Choose your sex here."},
                 {"cmbRace", "Choose your race here."},
                 {"cmbClass", "Choose your class here."}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list);
        List(c.list)->showPopup();
        EXPECT_EQ(Generator()->Status()->text(), QString::fromLatin1(c.hint));
        List(c.list)->hidePopup();
    }
}

TEST_F(StatsWindowsTest, PointerHints)
{
    Open(5);
    const struct {
        const char *control, *hint;
    } cases[] = {
        {"Cmnd(0)", "Will copy result to clipboard"},
        {"Cmnd(1)", "Will randomize race, sex and class selection"},
        {"Cmnd(2)", "Will close this window"},
        {"Cmnd(3)", "Will close this window"},
        {"Cmnd(4)", "Will minimize window"},
        {"Label5", "Little help ..."},
        {"Status", "Tool tip :)"},
        {"txtTextOut", "This is result of your selection"},
        {"lblTitle", "Drag and move to move window"},
    };
    for (SkinnedWindow *window : {static_cast<SkinnedWindow *>(Generator()), static_cast<SkinnedWindow *>(Counter())}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << window->objectName().toStdString() << ' ' << c.control);
            window->Status()->setText(QString());
            QWidget *control = Control(window, QLatin1String(c.control));
            if (auto *box = qobject_cast<QPlainTextEdit *>(control))
                control = box->viewport();
            MoveOver(control);
            EXPECT_EQ(window->Status()->text(), QString::fromLatin1(c.hint));
        }
        window->Status()->setText(QString());
        MoveOver(window, QPoint(window->width() - 3, 40));
        EXPECT_EQ(window->Status()->text(), QStringLiteral("Ready!"));
    }

    // The lists, their captions and the counter's rows keep whatever hint was there.
    const struct {
        SkinnedWindow *window;
        const char *control;
    } silent[] = {{Generator(), "cmbSex"},     {Generator(), "Label1"},     {Generator(), "Label6"},
                  {Counter(), "cmndName(0)"},  {Counter(), "cmndRange(4)"}, {Counter(), "cmndMinus(2)"},
                  {Counter(), "cmndValue(8)"}, {Counter(), "cmndPlus(5)"},  {Counter(), "cmndToDistribute"},
                  {Counter(), "Label6(0)"},    {Counter(), "Label6(2)"}};
    for (const auto &s : silent) {
        SCOPED_TRACE(s.control);
        s.window->Status()->setText(QStringLiteral("kept"));
        MoveOver(Control(s.window, QLatin1String(s.control)));
        EXPECT_EQ(s.window->Status()->text(), QStringLiteral("kept"));
    }
}

TEST_F(StatsWindowsTest, RollUpToTheTitleRowAndBack)
{
    Open(5);
    for (SkinnedWindow *window : {static_cast<SkinnedWindow *>(Generator()), static_cast<SkinnedWindow *>(Counter())}) {
        SCOPED_TRACE(window->metaObject()->className());
        sound.Clear();
        Click(window, QStringLiteral("Cmnd(4)"));
        EXPECT_EQ(window->height(), 32);
        EXPECT_EQ(window->shpFrame()->height(), 32);
        EXPECT_EQ(window->Cmnd(4)->text(), QStringLiteral("="));
        Click(window, QStringLiteral("Cmnd(4)"));
        EXPECT_EQ(window->height(), window->Config().fullHeight);
        EXPECT_EQ(window->shpFrame()->height(), window->Config().fullHeight);
        EXPECT_EQ(window->Cmnd(4)->text(), QStringLiteral("_"));
        EXPECT_EQ(sound.played, (QStringList{"click.wav", "click.wav"}));
    }
}

TEST_F(StatsWindowsTest, CopyResultPutsEachWindowsOwnBoxOnTheClipboard)
{
    Open(5);
    sound.Clear();
    Click(Generator(), QStringLiteral("Cmnd(0)"));
    EXPECT_EQ(sound.played, QStringList{"click.wav"});
    // The text joins its lines with CR LF; the clipboard has this platform's LF.
    EXPECT_EQ(QApplication::clipboard()->text(), kWorkedExample);

    // The counter's box holds its table, kept up to date by every step, and copies it.
    auto *box = Control<QPlainTextEdit>(Counter(), QStringLiteral("txtTextOut"));
    const auto shown = [box] { return box->toPlainText(); };
    const auto table = [this] {
        return StatCounterText(mdlDeclars::StatTable, Generator()->Character())
            .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    };
    EXPECT_EQ(shown(), table());
    // The copy says whose stats they are.
    const QStringList lines = shown().split(u'\n');
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines[0], QStringLiteral("Male Human Warrior"));
    EXPECT_EQ(lines[2], QStringLiteral("Strength    %1%2")
                            .arg(mdlDeclars::StatTable.Stats[0].Value, 4)
                            .arg(SignedText(mdlDeclars::StatTable.Stats[0].Bonus), 5));
    EXPECT_EQ(lines[11],
              QStringLiteral("Pool: ") + Counter()->findChild<QLabel *>(QStringLiteral("cmndToDistribute"))->text());
    const qint32 luck = mdlDeclars::StatTable.Stats[8].Value;
    Click(Counter(),
          luck > mdlDeclars::StatTable.Stats[8].Min ? QStringLiteral("cmndMinus(8)") : QStringLiteral("cmndPlus(8)"));
    ASSERT_NE(mdlDeclars::StatTable.Stats[8].Value, luck);
    EXPECT_EQ(shown(), table());
    Click(Counter(), QStringLiteral("Cmnd(0)"));
    EXPECT_EQ(QApplication::clipboard()->text(), shown());
    // A new selection in the generator deals new values, and the box follows.
    List("cmbClass")->setCurrentIndex(3);
    EXPECT_EQ(shown(), table());
    EXPECT_EQ(shown().section(u'\n', 0, 0), QStringLiteral("Male Human ") + ClassNames[3]);
    Click(Counter(), QStringLiteral("Cmnd(0)"));
    EXPECT_EQ(QApplication::clipboard()->text(), shown());
}

TEST_F(StatsWindowsTest, NoControlSitsOnAFrameLineOrOutgrowsItsBox)
{
    Open(5);
    mdlDeclars::StatTable.PointsToDistribute = -144; // every value at a maximum of 25
    ShowStatsCounter();
    for (SkinnedWindow *window : {static_cast<SkinnedWindow *>(Generator()), static_cast<SkinnedWindow *>(Counter())}) {
        const QList<Shape *> shapes = window->findChildren<Shape *>(Qt::FindDirectChildrenOnly);
        for (const Shape *a : shapes)
            for (const Shape *b : shapes) {
                SCOPED_TRACE(testing::Message()
                             << a->objectName().toStdString() << ' ' << b->objectName().toStdString());
                const QRect ra = a->geometry(), rb = b->geometry();
                EXPECT_TRUE(a == b || ra.contains(rb) || rb.contains(ra) || !ra.intersects(rb)) << "frames cross";
            }
        for (QWidget *control : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            // The focus mark rings its control, across any frame.
            if (qobject_cast<Shape *>(control) || qobject_cast<FocusMark *>(control))
                continue;
            SCOPED_TRACE(control->objectName().toStdString());
            const QRect box = control->geometry();
            for (const Shape *shape : shapes) {
                const QRect frame = shape->geometry();
                EXPECT_TRUE(frame.adjusted(1, 1, -1, -1).contains(box) || !frame.intersects(box))
                    << "on the line of " << shape->objectName().toStdString();
            }
            auto *label = qobject_cast<QLabel *>(control);
            if (label == nullptr || label->text().isEmpty())
                continue;
            const QRect room = label->contentsRect();
            if (label->wordWrap()) {
                EXPECT_LE(label->heightForWidth(room.width()), room.height());
            } else {
                EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), room.width());
                EXPECT_LE(label->fontMetrics().height(), room.height());
            }
        }
    }
}

TEST_F(StatsWindowsTest, CounterOpensBesideTheGeneratorWhereTheGeneratorIsThen)
{
    // Rolled up, the generator leaves room under it even on a small screen.
    Open(0);
    Click(Generator(), QStringLiteral("Cmnd(4)"));
    Generator()->move(100, 200);
    Open(5);
    const QRect counter = Counter()->geometry(), generator = Generator()->geometry();
    EXPECT_EQ(counter.top(), generator.bottom() + 1 + 16);
    EXPECT_FALSE(counter.intersects(generator));
    EXPECT_FALSE(counter.intersects(WindowInstances::Find<frmMain>()->geometry()));
}

TEST_F(StatsWindowsTest, TheCharacterAndItsValuesComeBackAfterARestart)
{
    for (const int first : {0, 5}) { // opened from the generator's entry and from the counter's
        SCOPED_TRACE(first);
        Open(first);
        List("cmbSex")->setCurrentIndex(1);
        List("cmbRace")->setCurrentIndex(4);
        List("cmbClass")->setCurrentIndex(7);
        // A step of the user's own, which no new draw would give back.
        const size_t up = mdlDeclars::StatTable.Stats[0].Value < mdlDeclars::StatTable.Stats[0].Max ? 0 : 1;
        Click(Counter(), QStringLiteral("cmndPlus(%1)").arg(up));
        const QString counted = Control<QPlainTextEdit>(Counter(), QStringLiteral("txtTextOut"))->toPlainText();
        const QString ranges = ResultText();
        const qint32 pool = mdlDeclars::StatTable.PointsToDistribute;

        Restart();
        menu = StartMainMenu();
        Open(first);
        EXPECT_EQ(List("cmbSex")->currentIndex(), 1);
        EXPECT_EQ(List("cmbRace")->currentIndex(), 4);
        EXPECT_EQ(List("cmbClass")->currentIndex(), 7);
        EXPECT_EQ(ResultText(), ranges);
        EXPECT_EQ(Control<QPlainTextEdit>(Counter(), QStringLiteral("txtTextOut"))->toPlainText(), counted);
        EXPECT_EQ(mdlDeclars::StatTable.PointsToDistribute, pool);
        EXPECT_EQ(Control<QLabel>(Counter(), QStringLiteral("lblPoolMeaning"))->text(), PoolMeaning(pool));
        Restart();
        menu = StartMainMenu();
    }
}

TEST_F(StatsWindowsTest, KeptValuesOutsideTheLimitsAreDrawnAnew)
{
    Open(0);
    Restart();
    ASSERT_TRUE(WriteIni(QStringLiteral("frmStatsGenerator"), QStringLiteral("Values"),
                         QStringLiteral("99,99,99,99,99,99,99,99,99"), stateFile::kFileName));
    ASSERT_TRUE(WriteIni(QStringLiteral("frmStatsGenerator"), QStringLiteral("Class"), QStringLiteral("77"),
                         stateFile::kFileName));
    menu = StartMainMenu();
    Open(0);
    EXPECT_EQ(List("cmbClass")->currentIndex(), 0);
    for (const StatRecord &s : mdlDeclars::StatTable.Stats)
        EXPECT_TRUE(s.Value > s.Min && s.Value < s.Max) << s.Name.toStdString();
}

TEST_F(StatsWindowsTest, ThePoolSaysInWordsWhatItsCaptionMeans)
{
    Open(5);
    auto *caption = Control<QLabel>(Counter(), QStringLiteral("cmndToDistribute"));
    auto *words = Control<QLabel>(Counter(), QStringLiteral("lblPoolMeaning"));
    mdlDeclars::StatTable.PointsToDistribute = -15;
    ShowStatsCounter();
    EXPECT_EQ(caption->text(), QStringLiteral("-15 Below limit"));
    EXPECT_EQ(words->text(), QStringLiteral("15 points over the budget of 81"));
    mdlDeclars::StatTable.PointsToDistribute = 12;
    ShowStatsCounter();
    EXPECT_EQ(caption->text(), QStringLiteral("+12 Still left"));
    EXPECT_EQ(words->text(), QStringLiteral("12 of 81 points left"));
    // Side by side, on one row.
    EXPECT_EQ(words->geometry().top(), caption->geometry().top());
    EXPECT_GT(words->geometry().left(), caption->geometry().right());
}
