#include "dice/DiceTray.h"
#include "dice/RollLog.h"
#include "dice/frmDice.h"
#include "dice/frmDiceTray.h"
#include "profile/modIni.h"
#include "skin/Controls.h"
#include "support/QStringPrinter.h"
#include "support/WindowTest.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QToolTip>

#include <memory>

using namespace tamberlyn;
using tamberlyn::test::WindowTest;

class DiceTrayTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        QFile::remove(MapProfilePath(kTrayFile));
        QFile::remove(RollLog::DefaultPath());
        Open();
    }
    void TearDown() override
    {
        window.reset();
        QFile::remove(MapProfilePath(kTrayFile));
        QFile::remove(RollLog::DefaultPath());
        frmDiceTray::SetSaveLogDialog({});
        WindowTest::TearDown();
    }

    // A new tray, as the next session of the program would open it.
    void Open()
    {
        window = std::make_unique<frmDiceTray>();
        window->Form_Load();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        txtRoll = Control<QLineEdit>(window.get(), QStringLiteral("txtRoll"));
        txtName = Control<QLineEdit>(window.get(), QStringLiteral("txtName"));
        lblTotal = Control<QLabel>(window.get(), QStringLiteral("lblTotal"));
        lblDice = Control<QLabel>(window.get(), QStringLiteral("lblDice"));
        lstLog = Control<QListWidget>(window.get(), QStringLiteral("lstLog"));
        lstNamed = Control<QListWidget>(window.get(), QStringLiteral("lstNamed"));
    }

    void Type(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }

    // What a screen reader was last told, without a word on screen.
    QString Said() const { return window->findChild<Announcement *>()->accessibleName(); }

    std::unique_ptr<frmDiceTray> window;
    QLineEdit *txtRoll = nullptr;
    QLineEdit *txtName = nullptr;
    QLabel *lblTotal = nullptr;
    QLabel *lblDice = nullptr;
    QListWidget *lstLog = nullptr;
    QListWidget *lstNamed = nullptr;
};

TEST_F(DiceTrayTest, TheDiceButtonsRollOneDieEach)
{
    const struct {
        const char *button;
        int sides;
    } cases[] = {{"Cmnd(10)", 4},  {"Cmnd(11)", 6},  {"Cmnd(12)", 8},  {"Cmnd(13)", 10},
                 {"Cmnd(14)", 12}, {"Cmnd(15)", 20}, {"Cmnd(16)", 100}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        for (int i = 0; i < 20; ++i) {
            Click(window.get(), QString::fromLatin1(c.button));
            const int total = lblTotal->text().toInt();
            EXPECT_GE(total, 1);
            EXPECT_LE(total, c.sides);
            const QString word = total == c.sides
                                     ? (c.sides == 20 ? QStringLiteral(" critical") : QStringLiteral(" highest"))
                                 : total == 1 ? (c.sides == 20 ? QStringLiteral(" fumble") : QStringLiteral(" lowest"))
                                              : QString();
            EXPECT_EQ(lblDice->accessibleDescription(), QStringLiteral("1d%1: %2").arg(c.sides).arg(total) + word);
        }
    }
    EXPECT_EQ(lstLog->count(), 7 * 20);
    EXPECT_EQ(RollLog(RollLog::DefaultPath()).Read().rolls.size(), 7 * 20);
    // The title row keeps its own buttons beside the dice.
    EXPECT_EQ(Control<QLabel>(window.get(), QStringLiteral("Cmnd(3)"))->text(), QStringLiteral("x"));
    EXPECT_EQ(Control<QLabel>(window.get(), QStringLiteral("Cmnd(4)"))->text(), QStringLiteral("_"));
    EXPECT_TRUE(sound.played.contains(QStringLiteral("chant.wav")));
}

// Regression: the tray opened with "1d20" in the box and the cursor after it, so that a roll
// typed at once read "1d204d6kh3".
TEST_F(DiceTrayTest, ARollTypedAtOnceOrAfterAnotherReplacesTheOneInTheBox)
{
    txtRoll->setFocus();
    QTest::keyClicks(txtRoll, QStringLiteral("2d1"));
    QTest::keyClick(txtRoll, Qt::Key_Return);
    EXPECT_EQ(lblTotal->text(), QStringLiteral("2"));
    QTest::keyClicks(txtRoll, QStringLiteral("3d1"));
    QTest::keyClick(txtRoll, Qt::Key_Return);
    EXPECT_EQ(lblTotal->text(), QStringLiteral("3"));
}

TEST_F(DiceTrayTest, TypingARollAndEnterRollsItAndShowsEachDie)
{
    Type(txtRoll, QStringLiteral("4d6kh3+2"));
    const QString dice = lblDice->accessibleDescription();
    EXPECT_TRUE(dice.startsWith(QStringLiteral("4d6kh3: "))) << dice.toStdString();
    EXPECT_EQ(dice.count(QStringLiteral(" dropped")), 1);
    // The total is the three kept dice and 2.
    int kept = 0;
    for (const QString &die : dice.mid(8).split(QStringLiteral(", ")))
        if (!die.endsWith(QStringLiteral(" dropped")))
            kept += die.section(u' ', 0, 0).toInt(); // "6 highest"
    EXPECT_EQ(lblTotal->text().toInt(), kept + 2);
    EXPECT_EQ(lblTotal->accessibleName(), QStringLiteral("Result: ") + lblTotal->text());

    // A wrong roll says where it is wrong, in the result's place, and rolls nothing: the total
    // before leaves the screen.
    for (const char *typo : {"4d6kx3", "1d20+5 adv", ""}) {
        SCOPED_TRACE(typo);
        Type(txtRoll, QStringLiteral("1d1+1"));
        ASSERT_EQ(lblTotal->text(), QStringLiteral("2"));
        Type(txtRoll, QString::fromUtf8(typo));
        EXPECT_EQ(lblTotal->text(), QStringLiteral("Not a roll"));
        EXPECT_FALSE(lblDice->text().contains(QStringLiteral("1d1:"))) << lblDice->text().toStdString();
        EXPECT_EQ(lblTotal->accessibleName(), QStringLiteral("Result: not a roll"));
    }
    EXPECT_EQ(lblDice->accessibleDescription(), QStringLiteral("The box is empty: type a roll such as 1d20+5"));
    Type(txtRoll, QStringLiteral("4d6kx3"));
    EXPECT_EQ(lblDice->accessibleDescription(), QStringLiteral("4d6kx3: unknown modifier 'x' at character 5"));
    EXPECT_EQ(lstLog->count(), 4); // the good rolls only
}

TEST_F(DiceTrayTest, TheHistoryKeepsEveryRollNewestFirstAndCopiesItsLabel)
{
    Type(txtRoll, QStringLiteral("1d1+1"));
    Type(txtRoll, QStringLiteral("2d1*3"));
    ASSERT_EQ(lstLog->count(), 2);
    EXPECT_TRUE(lstLog->item(0)->text().endsWith(QStringLiteral("  2d1*3 = 6 (2d1: 1, 1)")));
    EXPECT_TRUE(lstLog->item(1)->text().endsWith(QStringLiteral("  1d1+1 = 2 (1d1: 1)")));

    lstLog->setFocus();
    lstLog->setCurrentRow(1);
    QTest::keySequence(lstLog, QKeySequence::Copy);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("1d1+1 = 2 (1d1: 1)"));
    lstLog->setCurrentRow(0);
    Click(window.get(), QStringLiteral("Cmnd(1)"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("2d1*3 = 6 (2d1: 1, 1)"));
}

TEST_F(DiceTrayTest, ANamedRollIsKeptAcrossARestart)
{
    Type(txtRoll, QStringLiteral("1d8+3"));
    Type(txtName, QStringLiteral("Longsword"));
    Type(txtRoll, QStringLiteral("2d1"));
    txtName->setText(QStringLiteral("Two"));
    Click(window.get(), QStringLiteral("Cmnd(5)"));
    ASSERT_EQ(lstNamed->count(), 2);
    EXPECT_EQ(lstNamed->item(0)->text(), QStringLiteral("Longsword: 1d8+3"));

    window.reset();
    Open();
    ASSERT_EQ(lstNamed->count(), 2);
    EXPECT_EQ(lstNamed->item(0)->text(), QStringLiteral("Longsword: 1d8+3"));
    EXPECT_EQ(lstNamed->item(1)->text(), QStringLiteral("Two: 2d1"));

    // Enter on a named roll rolls it, and the history names it.
    lstNamed->setFocus();
    lstNamed->setCurrentRow(1);
    QTest::keyClick(lstNamed, Qt::Key_Return);
    EXPECT_EQ(lblTotal->text(), QStringLiteral("2"));
    // A row leaves out the notation where the roll is one term.
    EXPECT_TRUE(lstLog->item(0)->text().endsWith(QStringLiteral("  Two: 2d1 = 2 (1, 1)")));

    // Forgetting one is kept too.
    lstNamed->setCurrentRow(0);
    Click(window.get(), QStringLiteral("Cmnd(6)"));
    window.reset();
    Open();
    ASSERT_EQ(lstNamed->count(), 1);
    EXPECT_EQ(lstNamed->item(0)->text(), QStringLiteral("Two: 2d1"));
}

TEST_F(DiceTrayTest, HoveringARollShowsHowItFalls)
{
    Type(txtRoll, QStringLiteral("4d6kh3"));
    const QString first = lblTotal->text();
    Type(txtRoll, QStringLiteral("1d1+1"));
    const auto restOver = [](QWidget *control, QPoint pos) {
        QHelpEvent help(QEvent::ToolTip, pos, control->mapToGlobal(pos));
        QApplication::sendEvent(control, &help);
    };
    // The result: the roll just made.
    restOver(lblTotal, lblTotal->rect().center());
    ASSERT_TRUE(QToolTip::isVisible());
    // The tooltip's blanks inside a phrase are non-breaking.
    EXPECT_TRUE(
        QString(QToolTip::text()).replace(QChar(0x00A0), u' ').startsWith(QStringLiteral("<b>How 1d1+1 falls</b>")))
        << QToolTip::text().toStdString();
    // A roll of the history: its own chart, and the chance of what came up.
    const QRect older = lstLog->visualItemRect(lstLog->item(1));
    restOver(lstLog->viewport(), older.center());
    ASSERT_TRUE(QToolTip::isVisible());
    const QString tip = QString(QToolTip::text()).replace(QChar(0x00A0), u' ');
    EXPECT_TRUE(tip.startsWith(QStringLiteral("<b>How 4d6kh3 falls</b><br><img src=\"data:image/png;base64,")))
        << tip.left(80).toStdString();
    EXPECT_TRUE(
        tip.contains(QStringLiteral("<br>Range 3 to 18<br>Average 12.24, deviation 2.85<br>%1 or more: ").arg(first)))
        << tip.mid(tip.indexOf(QStringLiteral("<br>M"))).toStdString();
    QToolTip::hideText();
}

TEST_F(DiceTrayTest, ARollIsInTheLogAfterARestart)
{
    Type(txtRoll, QStringLiteral("3d1+2"));
    window->Cmnd_Click(frmDiceTray::kFirstDie + 6); // a d100
    ASSERT_EQ(lstLog->count(), 2);
    window.reset();
    Open();
    ASSERT_EQ(lstLog->count(), 2);
    EXPECT_TRUE(lstLog->item(1)->text().endsWith(QStringLiteral("  3d1+2 = 5 (3d1: 1, 1, 1)")));
    EXPECT_TRUE(lstLog->item(0)->text().contains(QStringLiteral("  1d100 = ")))
        << lstLog->item(0)->text().toStdString();
    // The roll shows its time: "10:31" today.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d  ")).match(lstLog->item(1)->text()).hasMatch());

    // Enter on an entry rolls it again.
    lstLog->setFocus();
    lstLog->setCurrentRow(1);
    QTest::keyClick(lstLog, Qt::Key_Return);
    EXPECT_EQ(lblTotal->text(), QStringLiteral("5"));
    EXPECT_EQ(lstLog->count(), 3);

    // Copy all: one roll a line, oldest first; Clear, then Undo Clear, as they were.
    Click(window.get(), QStringLiteral("Cmnd(7)"));
    const QStringList lines = QApplication::clipboard()->text().split(u'\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("3d1+2 = 5 (3d1: 1, 1, 1)")));
    Click(window.get(), QStringLiteral("Cmnd(9)"));
    EXPECT_EQ(lstLog->count(), 0);
    EXPECT_EQ(Control<QLabel>(window.get(), QStringLiteral("Cmnd(9)"))->text(), QStringLiteral("Undo Clear"));
    // The longer caption widens the window rather than cut it or its neighbours ("Save log…").
    QApplication::processEvents();
    const QList<LabelButton *> buttons = window->findChildren<LabelButton *>();
    for (LabelButton *b : buttons) {
        EXPECT_GE(b->contentsRect().width(), QFontMetrics(b->font()).horizontalAdvance(b->text()))
            << b->text().toStdString();
        EXPECT_TRUE(window->rect().contains(b->geometry())) << b->text().toStdString();
        for (LabelButton *other : buttons) {
            EXPECT_TRUE(other == b || !other->geometry().intersects(b->geometry()))
                << b->text().toStdString() << " on " << other->text().toStdString();
        }
    }
    Click(window.get(), QStringLiteral("Cmnd(9)"));
    EXPECT_EQ(lstLog->count(), 3);
    window.reset();
    Open();
    EXPECT_EQ(lstLog->count(), 3);
}

TEST_F(DiceTrayTest, SaveLogWritesPlainTextOrMarkdown)
{
    Type(txtRoll, QStringLiteral("2d1"));
    txtName->setText(QStringLiteral("A|B"));
    Click(window.get(), QStringLiteral("Cmnd(5)"));
    lstNamed->setCurrentRow(0);
    QTest::keyClick(lstNamed, Qt::Key_Space);
    const QString folder = QFileInfo(RollLog::DefaultPath()).absolutePath();
    for (const char *name : {"log.txt", "log.md"}) {
        const QString path = folder + u'/' + QString::fromLatin1(name);
        frmDiceTray::SetSaveLogDialog([path](QWidget *, const QString &) { return path; });
        Click(window.get(), QStringLiteral("Cmnd(8)"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        SCOPED_TRACE(text.toStdString());
        if (path.endsWith(QStringLiteral(".md"))) {
            EXPECT_TRUE(
                text.startsWith(QStringLiteral("# Roll log\n\n| Time | Roll | Total | Dice |\n|---|---|---|---|\n")));
            EXPECT_TRUE(text.endsWith(QStringLiteral(" | A\\|B: 2d1 | 2 | 2d1: 1, 1 |\n")));
        } else {
            EXPECT_EQ(text.count(u'\n'), 2);
            EXPECT_TRUE(text.endsWith(QStringLiteral("  A|B: 2d1 = 2 (2d1: 1, 1)\n")));
        }
        file.remove();
    }
}

TEST_F(DiceTrayTest, AdvantageAndDisadvantageRollTheD20InTheBoxTwice)
{
    const struct {
        const char *box;
        int button;
        const char *rolled;
    } cases[] = {
        {"1d20+5", frmDiceTray::kAdvantageButton, "2d20kh1+5"},
        {"2d20kh1+5", frmDiceTray::kDisadvantageButton, "2d20kl1+5"},
        {"d20", frmDiceTray::kDisadvantageButton, "2d20kl1"},
        {"4d6", frmDiceTray::kAdvantageButton, "2d20kh1"}, // no d20: the d20 alone
        {"1d200+1d20", frmDiceTray::kAdvantageButton, "1d200+2d20kh1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.box);
        txtRoll->setText(QString::fromLatin1(c.box));
        Click(window.get(), QStringLiteral("Cmnd(%1)").arg(c.button));
        EXPECT_EQ(txtRoll->text(), QString::fromLatin1(c.rolled));
        EXPECT_TRUE(lstLog->item(0)->text().contains(QString::fromLatin1(c.rolled) + QStringLiteral(" = ")));
        EXPECT_TRUE(lblDice->accessibleDescription().contains(QStringLiteral("2d20k")));
        EXPECT_EQ(lblDice->accessibleDescription().count(QStringLiteral(" dropped")), 1);
    }
}

TEST_F(DiceTrayTest, ShiftClickedDiceAndTheModifierMakeOneRoll)
{
    const auto shiftClick = [&](int button) {
        QWidget *die = Control<QWidget>(window.get(), QStringLiteral("Cmnd(%1)").arg(button));
        QTest::mouseClick(die, Qt::LeftButton, Qt::ShiftModifier, die->rect().center());
    };
    shiftClick(frmDiceTray::kFirstDie + 1); // d6
    shiftClick(frmDiceTray::kFirstDie + 1);
    shiftClick(frmDiceTray::kFirstDie + 2); // d8
    EXPECT_EQ(txtRoll->text(), QStringLiteral("2d6+1d8"));
    EXPECT_EQ(lstLog->count(), 0) << "a die added to the roll is not rolled";
    for (int i = 0; i < 3; ++i)
        Click(window.get(), QStringLiteral("Cmnd(20)"));
    EXPECT_EQ(Control<QLineEdit>(window.get(), QStringLiteral("txtMod"))->text(), QStringLiteral("+3"));
    Click(window.get(), QStringLiteral("Cmnd(0)"));
    ASSERT_EQ(lstLog->count(), 1);
    EXPECT_TRUE(lstLog->item(0)->text().contains(QStringLiteral("  2d6+1d8+3 = ")))
        << lstLog->item(0)->text().toStdString();
    // The modifier was for that roll; the next Shift+click starts a new roll.
    auto *txtMod = Control<QLineEdit>(window.get(), QStringLiteral("txtMod"));
    EXPECT_EQ(txtMod->text(), QStringLiteral("0"));
    // By keys: Down and Up in its box, Enter rolls the box with it.
    txtMod->setFocus();
    QTest::keyClick(txtMod, Qt::Key_Down);
    QTest::keyClick(txtMod, Qt::Key_Down);
    EXPECT_EQ(txtMod->text(), QStringLiteral("-2"));
    EXPECT_EQ(Said(), QStringLiteral("Modifier -2"));
    QTest::keyClick(txtMod, Qt::Key_Return);
    EXPECT_TRUE(lstLog->item(0)->text().contains(QStringLiteral("  2d6+1d8-2 = ")))
        << lstLog->item(0)->text().toStdString();
    EXPECT_EQ(txtMod->text(), QStringLiteral("0"));
    shiftClick(frmDiceTray::kFirstDie);
    EXPECT_EQ(txtRoll->text(), QStringLiteral("1d4"));
    // A plain click still rolls its die at once, by keyboard too.
    QWidget *d8 = Control<QWidget>(window.get(), QStringLiteral("Cmnd(12)"));
    d8->setFocus(Qt::TabFocusReason);
    QTest::keyClick(d8, Qt::Key_Space);
    EXPECT_EQ(lstLog->count(), 3);
    EXPECT_TRUE(lstLog->item(0)->text().contains(QStringLiteral("  1d8 = ")));
}

TEST_F(DiceTrayTest, AHighestOrLowestFaceIsMarkedInColourAndInAWord)
{
    // A d20 comes up 20 within a few hundred rolls.
    bool seen = false;
    for (int i = 0; i < 1000 && !seen; ++i) {
        Type(txtRoll, QStringLiteral("1d20"));
        seen = lblTotal->text() == QStringLiteral("20");
    }
    ASSERT_TRUE(seen);
    EXPECT_EQ(lblDice->accessibleDescription(), QStringLiteral("1d20: 20 critical"));
    EXPECT_TRUE(lblDice->text().contains(QStringLiteral("<b style=\"color:#82e682\">20 critical</b>")))
        << lblDice->text().toStdString();
    EXPECT_EQ(Control<QLabel>(window.get(), QStringLiteral("lblNatural"))->text(), QStringLiteral("Natural 20"));
    EXPECT_TRUE(lstLog->item(0)->text().endsWith(QStringLiteral("1d20 = 20 (20 critical)")));
    EXPECT_TRUE(lstLog->item(0)
                    ->data(Qt::AccessibleTextRole)
                    .toString()
                    .endsWith(QStringLiteral(": 1d20 = 20 (1d20: 20 critical)")));
    Type(txtRoll, QStringLiteral("1d1"));
    EXPECT_EQ(Control<QLabel>(window.get(), QStringLiteral("lblNatural"))->text(), QString());
}

TEST_F(DiceTrayTest, LongRollsShowEveryDie)
{
    const QString roll = QStringLiteral("1d20+5+1d20+5+1d20+5+2d6+3+2d6+3");
    Type(txtRoll, roll);
    EXPECT_EQ(lblDice->accessibleDescription().count(QStringLiteral("; ")), 4);
    EXPECT_FALSE(lblDice->text().contains(QChar(0x2026)));
    EXPECT_TRUE(lblDice->wordWrap());
    // The log's row is whole too: it wraps.
    EXPECT_TRUE(lstLog->wordWrap());
    EXPECT_EQ(lstLog->textElideMode(), Qt::ElideNone);
    EXPECT_TRUE(lstLog->item(0)->text().contains(roll + QStringLiteral(" = ")));
}

TEST_F(DiceTrayTest, ANamedRollRollsOnASingleClickAndForgetCanBeUndone)
{
    for (const char *name : {"One", "Two"}) {
        Type(txtRoll, QStringLiteral("2d1+%1").arg(name[0] == 'O' ? 1 : 2));
        Type(txtName, QString::fromLatin1(name));
    }
    ASSERT_EQ(lstNamed->count(), 2);
    EXPECT_EQ(Said(), QStringLiteral("Kept: Two: 2d1+2"));
    const int before = lstLog->count();
    QTest::mouseClick(lstNamed->viewport(), Qt::LeftButton, {}, lstNamed->visualItemRect(lstNamed->item(1)).center());
    EXPECT_EQ(lblTotal->text(), QStringLiteral("4"));
    EXPECT_EQ(lstLog->count(), before + 1);

    EXPECT_EQ(Said(), QStringLiteral("Two: 2d1+2 = 4 (2d1: 1, 1)"));
    lstNamed->setCurrentRow(0);
    Click(window.get(), QStringLiteral("Cmnd(6)"));
    ASSERT_EQ(lstNamed->count(), 1);
    EXPECT_EQ(Said(), QStringLiteral("Forgot: One; Undo Forget brings it back"));
    EXPECT_EQ(Control<QLabel>(window.get(), QStringLiteral("Cmnd(6)"))->text(), QStringLiteral("Undo Forget"));
    // No empty section is left behind.
    QFile file(MapProfilePath(kTrayFile));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("[Named rolls]\r\nCount=1\r\n[Roll1]\r\nName=Two\r\nRoll=2d1+2\r\n"));
    file.close();
    Click(window.get(), QStringLiteral("Cmnd(6)"));
    ASSERT_EQ(lstNamed->count(), 2);
    EXPECT_EQ(lstNamed->item(0)->text(), QStringLiteral("One: 2d1+1"));
    EXPECT_EQ(Said(), QStringLiteral("Put back: One: 2d1+1"));
    window.reset();
    Open();
    EXPECT_EQ(lstNamed->count(), 2);
}

TEST_F(DiceTrayTest, ATooLongNameIsRefusedAndAnUnreadableEntryStays)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(MapProfilePath(kTrayFile)).absolutePath()));
    {
        QFile file(MapProfilePath(kTrayFile));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Named rolls]\r\nCount=1\r\n[Roll1]\r\nName=Fire\r\nRoll=8d6 fire\r\n");
    }
    window.reset();
    Open();
    ASSERT_EQ(lstNamed->count(), 1);
    EXPECT_EQ(lstNamed->item(0)->text(), QStringLiteral("(cannot be read) Fire: 8d6 fire"));
    Type(txtRoll, QStringLiteral("1d8"));
    Type(txtName, QString(60, u'x'));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Not kept: a name has at most 40 characters; this one has 60")});
    Type(txtName, QStringLiteral("Sword"));
    QFile file(MapProfilePath(kTrayFile));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("[Named rolls]\r\nCount=2\r\n[Roll1]\r\nName=Fire\r\nRoll=8d6 fire\r\n"
                                         "[Roll2]\r\nName=Sword\r\nRoll=1d8\r\n"));
}

TEST_F(DiceTrayTest, AFileThatCannotBeReadIsNamedAndNeverSavedOver)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(MapProfilePath(kTrayFile)).absolutePath()));
    const QString text = QStringLiteral("[Named rolls]\r\nCount=1\r\n[Roll1]\r\nName=A\r\nRoll=1d6\r\n");
    QByteArray utf16("\xff\xfe");
    utf16 += QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    const struct {
        const char *what;
        QByteArray bytes;
        qint64 size;
    } cases[] = {{"UTF-16", utf16, utf16.size()}, {"larger than 64 MiB", text.toLatin1(), 65 * 1024 * 1024}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        {
            QFile file(MapProfilePath(kTrayFile));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(c.bytes);
            ASSERT_TRUE(file.resize(c.size)); // the rest a hole, as large as it says
        }
        messages.clear();
        window.reset();
        Open();
        ASSERT_EQ(messages.size(), 1);
        const QString note = messages[0];
        EXPECT_TRUE(note.contains(QDir::toNativeSeparators(MapProfilePath(kTrayFile)))) << note.toStdString();
        EXPECT_TRUE(note.contains(QString::fromLatin1(c.what))) << note.toStdString();
        Type(txtName, QStringLiteral("B"));
        EXPECT_EQ(lstNamed->count(), 0);
        EXPECT_EQ(messages.size(), 2) << "Keep says why it kept nothing";
        QFile file(MapProfilePath(kTrayFile));
        EXPECT_EQ(file.size(), c.size);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.read(c.bytes.size()) == c.bytes);
    }
}

// Two programs open at once, each keeping rolls of its own: the file ends with all of them.
TEST_F(DiceTrayTest, TwoProgramsKeepingNamedRollsAtOnceKeepBoth)
{
    QProcess other;
    other.start(QStringLiteral(NAMED_ROLL_KEEPER), {QStringLiteral("B"), QStringLiteral("20")});
    ASSERT_TRUE(other.waitForStarted());
    Type(txtRoll, QStringLiteral("1d6"));
    for (int i = 1; i <= 20; ++i)
        Type(txtName, QStringLiteral("A%1").arg(i));
    ASSERT_TRUE(other.waitForFinished(60000));
    EXPECT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
    const NamedRolls now = NamedRolls::Load(kTrayFile);
    EXPECT_EQ(now.Items().size(), 40);
    // The other's show in this one's list as they come.
    QTRY_COMPARE(lstNamed->count(), 40);
    for (int i = 1; i <= 20; ++i)
        for (const char *who : {"A", "B"})
            EXPECT_NE(now.Find(QStringLiteral("%1%2").arg(QLatin1String(who)).arg(i)), nullptr) << who << i;
}

TEST_F(DiceTrayTest, ItsTextFollowsTheDesktopFontAndItCanBeResized)
{
    const QFont before = QApplication::font();
    QFont large = before;
    large.setPixelSize(24);
    QApplication::setFont(large);
    window.reset();
    Open();
    QApplication::setFont(before);
    EXPECT_EQ(QFontInfo(txtRoll->font()).pixelSize(), 24);
    EXPECT_GE(QFontInfo(lblTotal->font()).pixelSize(), 48);
    // At its first size the log shows eight rows at least, each control inside the window.
    const int row = QFontMetrics(lstLog->font()).lineSpacing();
    EXPECT_GE(lstLog->viewport()->height(), 8 * row);
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (w->isVisible() && w->parentWidget() == window.get()) {
            EXPECT_TRUE(window->rect().contains(w->geometry()))
                << w->metaObject()->className() << " " << w->objectName().toStdString();
        }
    }
    const QSize first = window->size();
    window->resize(first + QSize(200, 300));
    QApplication::processEvents();
    EXPECT_GT(lstLog->height(), 8 * row + 100);
}

TEST_F(DiceTrayTest, ALabelIsKeptInTheLogAndInANamedRoll)
{
    Type(txtRoll, QStringLiteral("2d1+5 [Longsword]"));
    EXPECT_EQ(lblTotal->text(), QStringLiteral("7"));
    const QString row = lstLog->item(0)->text();
    EXPECT_TRUE(row.contains(QStringLiteral("[Longsword]"))) << row.toStdString();
    Type(txtRoll, QStringLiteral("2d6[fire] + 1d6[cold]"));
    Type(txtName, QStringLiteral("Frost fire"));
    ASSERT_EQ(lstNamed->count(), 1);
    EXPECT_EQ(lstNamed->item(0)->text(), QStringLiteral("Frost fire: 2d6[fire]+1d6[cold]"));
    window.reset();
    Open();
    EXPECT_TRUE(lstLog->item(1)->text().contains(QStringLiteral("[Longsword]")));
    lstNamed->setCurrentRow(0);
    QTest::keyClick(lstNamed, Qt::Key_Return);
    EXPECT_TRUE(lstLog->item(0)->text().contains(QStringLiteral("Frost fire: 2d6[fire]+1d6[cold] = ")))
        << lstLog->item(0)->text().toStdString();
    EXPECT_TRUE(lblDice->accessibleDescription().contains(QStringLiteral("2d6[fire]: ")))
        << lblDice->accessibleDescription().toStdString();
}

// A roll leaves the screen reader where the keyboard is: the log's new row is neither made
// current nor selected (either sends the reader a focus event for it), the focus stays in the box.
TEST_F(DiceTrayTest, ARollMovesNothingInTheLog)
{
    for (int i = 0; i < 3; ++i)
        Type(txtRoll, QStringLiteral("2d1"));
    EXPECT_EQ(lstLog->count(), 3);
    EXPECT_EQ(lstLog->currentRow(), -1);
    EXPECT_TRUE(lstLog->selectedItems().isEmpty());
    EXPECT_TRUE(txtRoll->hasFocus());
    // Once the player has picked a row, a roll leaves that row picked.
    lstLog->setCurrentRow(1);
    const QString picked = lstLog->currentItem()->text();
    Type(txtRoll, QStringLiteral("3d1"));
    EXPECT_EQ(lstLog->currentItem()->text(), picked);
}

// The dice roller's rolls go to the same log, and a roll written by another copy of the program
// shows in the tray that is open.
TEST_F(DiceTrayTest, TheLogTakesTheRollersRollsAndAnotherCopysAsTheyCome)
{
    frmDice roller;
    roller.Form_Load();
    const RollLog::Contents opened = RollLog(RollLog::DefaultPath()).Read();
    EXPECT_TRUE(opened.rolls.isEmpty()) << "the roll it shows on opening was not asked for";
    Click(&roller, QStringLiteral("Cmnd(1)"));
    const RollLog::Contents after = RollLog(RollLog::DefaultPath()).Read();
    ASSERT_EQ(after.rolls.size(), 1);
    EXPECT_EQ(after.rolls[0].source, LoggedRoll::kFromRoller);
    EXPECT_EQ(after.rolls[0].roll, QStringLiteral("1d6+1"));
    QTRY_COMPARE(lstLog->count(), 1);
    EXPECT_TRUE(lstLog->item(0)->data(Qt::AccessibleTextRole).toString().startsWith(QStringLiteral("Dice Roller at ")));

    ASSERT_TRUE(RollLog(RollLog::DefaultPath())
                    .Append({QDateTime::currentDateTimeUtc(), LoggedRoll::kFromTray, QString(), QStringLiteral("2d6"),
                             QStringLiteral("7"), QStringLiteral("2d6: 3, 4")}));
    QTRY_COMPARE(lstLog->count(), 2);
    EXPECT_TRUE(lstLog->item(0)->text().endsWith(QStringLiteral("  2d6 = 7 (3, 4)")));
}

TEST_F(DiceTrayTest, RolledUpAndDownItKeepsTheSizeItWasGiven)
{
    window->resize(window->size() + QSize(80, 120));
    const QSize given = window->size();
    Click(window.get(), QStringLiteral("Cmnd(4)"));
    EXPECT_EQ(window->height(), SkinnedWindow::kTitleRowHeight);
    Click(window.get(), QStringLiteral("Cmnd(4)"));
    EXPECT_EQ(window->size(), given);
    EXPECT_GT(window->maximumHeight(), window->minimumHeight()) << "it can still be resized";
}
