#include "dice/DiceTray.h"
#include "dice/frmDiceTray.h"
#include "profile/modIni.h"
#include "support/QStringPrinter.h"
#include "support/WindowTest.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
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
        Open();
    }
    void TearDown() override
    {
        window.reset();
        QFile::remove(MapProfilePath(kTrayFile));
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
        lstHistory = Control<QListWidget>(window.get(), QStringLiteral("lstHistory"));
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

    std::unique_ptr<frmDiceTray> window;
    QLineEdit *txtRoll = nullptr;
    QLineEdit *txtName = nullptr;
    QLabel *lblTotal = nullptr;
    QLabel *lblDice = nullptr;
    QListWidget *lstHistory = nullptr;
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
            EXPECT_EQ(lblDice->text(), QStringLiteral("1d%1: %2").arg(c.sides).arg(total));
        }
    }
    EXPECT_EQ(lstHistory->count(), 7 * 20);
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
    const QString dice = lblDice->text();
    EXPECT_TRUE(dice.startsWith(QStringLiteral("4d6kh3: "))) << dice.toStdString();
    EXPECT_EQ(dice.count(QStringLiteral(" dropped")), 1);
    // The total is the three kept dice and 2.
    int kept = 0;
    for (const QString &die : dice.mid(8).split(QStringLiteral(", ")))
        if (!die.endsWith(QStringLiteral(" dropped")))
            kept += die.toInt();
    EXPECT_EQ(lblTotal->text().toInt(), kept + 2);
    EXPECT_EQ(lblTotal->accessibleName(), QStringLiteral("Result: ") + lblTotal->text());

    // A wrong roll says where it is wrong and rolls nothing.
    Type(txtRoll, QStringLiteral("4d6kx3"));
    EXPECT_EQ(window->Status()->text(), QStringLiteral("4d6kx3: unknown modifier 'x' at character 5"));
    EXPECT_EQ(lstHistory->count(), 1);
}

TEST_F(DiceTrayTest, TheHistoryKeepsEveryRollNewestFirstAndCopiesItsLabel)
{
    Type(txtRoll, QStringLiteral("1d1+1"));
    Type(txtRoll, QStringLiteral("2d1*3"));
    ASSERT_EQ(lstHistory->count(), 2);
    EXPECT_EQ(lstHistory->item(0)->text(), QStringLiteral("#2 2d1*3 = 6 (2d1: 1, 1)"));
    EXPECT_EQ(lstHistory->item(1)->text(), QStringLiteral("#1 1d1+1 = 2 (1d1: 1)"));

    lstHistory->setFocus();
    lstHistory->setCurrentRow(1);
    QTest::keySequence(lstHistory, QKeySequence::Copy);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("#1 1d1+1 = 2 (1d1: 1)"));
    lstHistory->setCurrentRow(0);
    Click(window.get(), QStringLiteral("Cmnd(1)"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("#2 2d1*3 = 6 (2d1: 1, 1)"));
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
    EXPECT_EQ(lstHistory->item(0)->text(), QStringLiteral("#1 Two: 2d1 = 2 (2d1: 1, 1)"));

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
    const QRect older = lstHistory->visualItemRect(lstHistory->item(1));
    restOver(lstHistory->viewport(), older.center());
    ASSERT_TRUE(QToolTip::isVisible());
    const QString tip = QString(QToolTip::text()).replace(QChar(0x00A0), u' ');
    EXPECT_TRUE(tip.startsWith(QStringLiteral("<b>How 4d6kh3 falls</b><br><img src=\"data:image/png;base64,")))
        << tip.left(80).toStdString();
    EXPECT_TRUE(
        tip.contains(QStringLiteral("<br>Range 3 to 18<br>Average 12.24, deviation 2.85<br>%1 or more: ").arg(first)))
        << tip.mid(tip.indexOf(QStringLiteral("<br>M"))).toStdString();
    QToolTip::hideText();
}

TEST(NamedRolls, ReadBackWhatWasSavedAndSkipWhatNoLongerReads)
{
    const QString file = MapProfilePath(QStringLiteral("named-rolls-test.ini"));
    QFile::remove(file);
    NamedRolls named;
    const auto parse = [](const char *text) {
        return std::get<DiceExpression>(DiceExpression::Parse(QString::fromUtf8(text)));
    };
    EXPECT_FALSE(named.Set(QStringLiteral("Longsword"), parse("1D8+3")));
    EXPECT_FALSE(named.Set(QStringLiteral("Fireball"), parse("8d6")));
    EXPECT_FALSE(named.Set(QStringLiteral("longsword"), parse("1d8+4"))); // the same name
    EXPECT_EQ(named.Set(QStringLiteral("  "), parse("1d6")), QStringLiteral("a name is needed"));
    ASSERT_TRUE(named.Save(file));
    EXPECT_EQ(NamedRolls::Load(file).Items(), (QList<NamedRoll>{{QStringLiteral("longsword"), QStringLiteral("1d8+4")},
                                                                {QStringLiteral("Fireball"), QStringLiteral("8d6")}}));

    named.Remove(QStringLiteral("LONGSWORD"));
    ASSERT_TRUE(named.Save(file));
    ASSERT_TRUE(WriteIni(QStringLiteral("Roll3"), QStringLiteral("Name"), QStringLiteral("Broken"), file));
    ASSERT_TRUE(WriteIni(QStringLiteral("Roll3"), QStringLiteral("Roll"), QStringLiteral("4d6kx3"), file));
    ASSERT_TRUE(WriteIni(QStringLiteral("Named rolls"), QStringLiteral("Count"), QStringLiteral("3"), file));
    // The emptied second entry and the broken third are left out.
    EXPECT_EQ(NamedRolls::Load(file).Items(), (QList<NamedRoll>{{QStringLiteral("Fireball"), QStringLiteral("8d6")}}));
    QFile::remove(file);
}
