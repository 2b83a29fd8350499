#include "app/frmMain.h"
#include "dice/DiceDistribution.h"
#include "dice/DiceReverse.h"
#include "dice/frmDice.h"
#include "dice/frmRange2Dice.h"
#include "shell/WindowInstances.h"
#include "skin/Controls.h"
#include "support/ChiSquare.h"
#include "support/QStringPrinter.h"
#include "support/WindowTest.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTest>

#include <map>

using namespace tamberlyn;
using tamberlyn::test::WindowTest;

namespace {
void Retype(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}
} // namespace

class DiceRollerTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        window = OpenFromMenu<frmDice>(1); // "Dice Roller"
        menu = WindowInstances::Find<frmMain>();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        txtN = Control<QLineEdit>(window, QStringLiteral("txtN"));
        txtS = Control<QLineEdit>(window, QStringLiteral("txtS"));
        cmbPM = Control<QComboBox>(window, QStringLiteral("cmbPM"));
        txtB = Control<QLineEdit>(window, QStringLiteral("txtB"));
        txtResult = Control<QPlainTextEdit>(window, QStringLiteral("txtResult"));
        openingSounds = sound.played;
        sound.Clear();
    }

    QStringList ResultLines() const { return txtResult->toPlainText().split(u'\n'); }

    QWidget *menu = nullptr;
    frmDice *window = nullptr;
    QLineEdit *txtN = nullptr;
    QLineEdit *txtS = nullptr;
    QComboBox *cmbPM = nullptr;
    QLineEdit *txtB = nullptr;
    QPlainTextEdit *txtResult = nullptr;
    QStringList openingSounds;
};

TEST_F(DiceRollerTest, OpensWithARollOfOneD6PlusOne)
{
    const QStringList lines = ResultLines();
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("Dice:    1D6 +1"));
    EXPECT_EQ(lines[1], QStringLiteral("Range:   2 to 7"));
    EXPECT_EQ(lines[2], QStringLiteral("Average: 4.5"));
    EXPECT_EQ(lines[3], QString());
    ASSERT_TRUE(lines[4].startsWith(QStringLiteral("Result of roll: ")));
    const int result = lines[4].mid(16).toInt();
    EXPECT_GE(result, 2);
    EXPECT_LE(result, 7);
    EXPECT_EQ(window->Status()->text(), QStringLiteral("Result"));
    // The theme, and no chant: the first roll is part of the silent load.
    EXPECT_EQ(openingSounds,
              (QStringList{QStringLiteral("theme.wav"), QStringLiteral("click.wav"), QStringLiteral("theme2.wav")}));
    EXPECT_EQ(cmbPM->currentText(), QStringLiteral("+"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tamberlyn Stats Generator"));
    EXPECT_EQ(window->lblTitle()->text(), QStringLiteral("Tamberlyn Dice"));
    EXPECT_TRUE(QFontInfo(txtResult->font()).fixedPitch());
}

TEST_F(DiceRollerTest, OpensOnceWithOneThemeAndKeepsItsResult)
{
    const QString first = txtResult->toPlainText();
    Click(window, QStringLiteral("Cmnd(3)"));
    EXPECT_FALSE(window->isVisible());
    Click(menu, QStringLiteral("Cmnd(1)"));
    EXPECT_EQ(WindowInstances::Find<frmDice>(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(sound.played, (QStringList{QStringLiteral("quit.wav"), QStringLiteral("click.wav")}));
    EXPECT_EQ(txtResult->toPlainText(), first);
}

TEST_F(DiceRollerTest, ComesBackRolledUpWhenClosedRolledUp)
{
    const int full = window->height();
    const QString result = txtResult->toPlainText();
    Click(window, QStringLiteral("Cmnd(4)"));
    Click(window, QStringLiteral("Cmnd(3)"));
    Click(menu, QStringLiteral("Cmnd(1)"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->height(), 32);
    EXPECT_EQ(window->Cmnd(4)->text(), QStringLiteral("="));
    Click(window, QStringLiteral("Cmnd(4)"));
    EXPECT_EQ(window->height(), full);
    EXPECT_EQ(txtResult->toPlainText(), result);
}

TEST_F(DiceRollerTest, ShowsItsCaptionsAndMovesTheFocusByAccessKeyAndTab)
{
    const struct {
        const char *label;
        const char *caption;
        const char *buddy;
        Qt::Key key;
    } captions[] = {{"Label1", "&Number", "txtN", Qt::Key_N},
                    {"Label2", "&Sides", "txtS", Qt::Key_S},
                    {"Label7", "&Plus", "cmbPM", Qt::Key_P},
                    {"Label3", "&Bonus", "txtB", Qt::Key_B},
                    {"Label4", "&Result :", "txtResult", Qt::Key_R}};
    for (const auto &c : captions) {
        SCOPED_TRACE(c.label);
        auto *label = Control<QLabel>(window, QString::fromLatin1(c.label));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QString::fromLatin1(c.caption));
        txtN->setFocus();
        QTest::keyClick(window, c.key, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(c.buddy));
    }
    EXPECT_EQ(Control<QLabel>(window, QStringLiteral("Label6"))->text(), QStringLiteral("D"));

    txtN->setFocus();
    QStringList order;
    for (int i = 0; i < 11; ++i) {
        order << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // The boxes, the label buttons, then the title row.
    EXPECT_EQ(order, (QStringList{"txtN", "txtS", "cmbPM", "txtB", "txtResult", "Cmnd(0)", "Cmnd(1)", "Cmnd(2)",
                                  "lblTitle", "Cmnd(4)", "Cmnd(3)"}));
    EXPECT_EQ(QApplication::focusWidget(), txtN) << "the order goes round";
}

TEST_F(DiceRollerTest, NumberBoxesTakeThreeDigitsOnly)
{
    for (QLineEdit *box : {txtN, txtS, txtB}) {
        SCOPED_TRACE(box->objectName().toStdString());
        Retype(box, QStringLiteral("4"));
        QTest::keyClicks(box, QStringLiteral("a-.5"));
        EXPECT_EQ(box->text(), QStringLiteral("45"));
        QTest::keyClicks(box, QStringLiteral("678"));
        EXPECT_EQ(box->text(), QStringLiteral("456"));
        EXPECT_EQ(box->maxLength(), 3);
    }
}

TEST_F(DiceRollerTest, RepairsABoxWhenTheFocusLeavesIt)
{
    const struct {
        const char *box;
        const char *typed;
        const char *repaired;
    } cases[] = {{"txtB", "05", "5"}, {"txtB", "", "0"}, {"txtS", "0", "1"}, {"txtN", "", "1"}, {"txtN", "007", "7"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.box << " " << c.typed);
        auto *box = Control<QLineEdit>(window, QString::fromLatin1(c.box));
        Retype(box, QString::fromLatin1(c.typed));
        EXPECT_EQ(box->text(), QString::fromLatin1(c.typed));
        QTest::mouseClick(txtResult->viewport(), Qt::LeftButton);
        EXPECT_EQ(box->text(), QString::fromLatin1(c.repaired));
    }
}

TEST_F(DiceRollerTest, RollsWhatTheBoxesSay)
{
    const struct {
        const char *n, *s;
        int sign;
        const char *b;
        const char *dice, *range, *average;
        int lowest, highest;
    } cases[] = {
        {"", "6", 0, "1", "Dice:    1D6 +1", "Range:   2 to 7", "Average: 4.5", 2, 7},
        {"3", "0", 0, "0", "Dice:    3D1", "Range:   3 to 3", "Average: 3", 3, 3},
        {"2", "4", 1, "3", "Dice:    2D4 -3", "Range:   -1 to 5", "Average: 2", -1, 5},
        {"2", "4", 1, "0", "Dice:    2D4", "Range:   2 to 8", "Average: 5", 2, 8},
        {"1", "2", 0, "0", "Dice:    1D2", "Range:   1 to 2", "Average: 1.5", 1, 2},
        {"999", "999", 0, "999", "Dice:    999D999 +999", "Range:   1998 to 999000", "Average: 500499", 1998, 999000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dice);
        txtN->setText(QString::fromLatin1(c.n));
        txtS->setText(QString::fromLatin1(c.s));
        cmbPM->setCurrentIndex(c.sign);
        txtB->setText(QString::fromLatin1(c.b));
        for (int i = 0; i < 20; ++i) {
            sound.Clear();
            Click(window, QStringLiteral("Cmnd(1)"));
            EXPECT_EQ(sound.played, QStringList{QStringLiteral("chant.wav")});
            const QStringList lines = ResultLines();
            ASSERT_EQ(lines.size(), 5);
            EXPECT_EQ(lines[0], QString::fromLatin1(c.dice));
            EXPECT_EQ(lines[1], QString::fromLatin1(c.range));
            EXPECT_EQ(lines[2], QString::fromLatin1(c.average));
            const int result = lines[4].mid(16).toInt();
            EXPECT_GE(result, c.lowest);
            EXPECT_LE(result, c.highest);
        }
    }
    EXPECT_EQ(txtN->text(), QStringLiteral("999"));
}

// "Roll Dice !" rolls three dice and adds them: over 3000 rolls at the tests' fixed seed the
// totals take the bell of 3D6 (a chi-square test that one even draw over the range fails, as
// dice_roll_test shows).
TEST_F(DiceRollerTest, RollsDiceThatFallAsDice)
{
    txtN->setText(QStringLiteral("3"));
    txtS->setText(QStringLiteral("6"));
    cmbPM->setCurrentIndex(1);
    txtB->setText(QStringLiteral("2"));
    std::map<qint64, int> rolled;
    for (int i = 0; i < 3000; ++i) {
        Click(window, QStringLiteral("Cmnd(1)"));
        ++rolled[ResultLines().value(4).mid(16).toInt()];
    }
    const auto dice = DiceDistribution::Of(3, 6, -2);
    ASSERT_TRUE(dice);
    const test::ChiSquareResult fit = test::ChiSquareOf(rolled, *dice);
    EXPECT_LT(fit.statistic, fit.criticalValue);
    EXPECT_GE(fit.bins, 14);
}

TEST_F(DiceRollerTest, CopiesTheResultWithThePlatformsLineEnds)
{
    QApplication::clipboard()->clear();
    Click(window, QStringLiteral("Cmnd(0)"));
    EXPECT_EQ(sound.played, QStringList{QStringLiteral("click.wav")});
    const QString copied = QApplication::clipboard()->text();
    // The box's five lines, joined by LF on this platform: pasted into a terminal, no ^M.
    EXPECT_EQ(copied, txtResult->toPlainText());
    EXPECT_EQ(copied.count(u'\n'), 4);
    EXPECT_FALSE(copied.contains(u'\r'));
    EXPECT_FALSE(copied.endsWith(u'\n'));

    // Whatever the box shows, the user's own edits included.
    window->Status()->clear();
    txtResult->setPlainText(QStringLiteral("my note"));
    EXPECT_EQ(window->Status()->text(), QStringLiteral("Result"));
    Click(window, QStringLiteral("Cmnd(0)"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("my note"));
}

TEST_F(DiceRollerTest, ShowsHints)
{
    const struct {
        const char *control;
        const char *hint;
    } hints[] = {
        {"Cmnd(0)", "Will copy result to clipboard"},
        {"Cmnd(1)", "Rolls dice and will show its maximum and minimum values"},
        {"Cmnd(2)", "Will close this window"},
        {"Cmnd(3)", "Will close this window"},
        {"Cmnd(4)", "Will minimize window"},
        {"txtN", "Number of dices to be rolled"},
        {"txtS", "Number of sides of dice(s)"},
        {"txtB", "Bonus/penalty to roll"},
        {"Label5", "Help"},
        {"Status", "Cool Tootip"},
    };
    for (const auto &h : hints) {
        SCOPED_TRACE(h.control);
        window->Status()->clear();
        MoveOver(Control(window, QString::fromLatin1(h.control)));
        EXPECT_EQ(window->Status()->text(), QString::fromLatin1(h.hint));
    }
    for (QWidget *quiet :
         {static_cast<QWidget *>(cmbPM), txtResult->viewport(), Control(window, QStringLiteral("Label1"))}) {
        MoveOver(quiet);
        EXPECT_EQ(window->Status()->text(), QStringLiteral("Cool Tootip")) << "no hint of its own";
    }
    window->Status()->clear();
    MoveOver(window, QPoint(3, 200));
    EXPECT_EQ(window->Status()->text(), QStringLiteral("Ready!"));
    EXPECT_EQ(Control<QLabel>(window, QStringLiteral("Label5"))->text(),
              QStringLiteral("Instructions: Just enter your dice values and roll. Format is the same as each RPG uses: "
                             "nDs+b (n Dices with s Sides plus/minus b Bonus) ie: 1D6+1 or 2D4 or 3D8 -3 ..."));
}

TEST_F(DiceRollerTest, CloseHidesTheWindow)
{
    Click(window, QStringLiteral("Cmnd(2)"));
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(sound.played, QStringList{QStringLiteral("quit.wav")});
}

class DiceReverseTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        window = OpenFromMenu<frmRange2Dice>(7); // "Dice Reverse"
        menu = WindowInstances::Find<frmMain>();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        txtFrom = Control<QLineEdit>(window, QStringLiteral("txtFrom"));
        txtTo = Control<QLineEdit>(window, QStringLiteral("txtTo"));
        chkAuto = Control<QCheckBox>(window, QStringLiteral("chkAuto"));
        txtResult = Control<QLineEdit>(window, QStringLiteral("txtResult"));
        sound.Clear();
    }

    QWidget *menu = nullptr;
    frmRange2Dice *window = nullptr;
    QLineEdit *txtFrom = nullptr;
    QLineEdit *txtTo = nullptr;
    QCheckBox *chkAuto = nullptr;
    QLineEdit *txtResult = nullptr;
};

TEST_F(DiceReverseTest, OpensWithOneToSixAndNoResult)
{
    EXPECT_EQ(txtFrom->text(), QStringLiteral("1"));
    EXPECT_EQ(txtTo->text(), QStringLiteral("6"));
    EXPECT_EQ(txtResult->text(), QString());
    EXPECT_FALSE(chkAuto->isChecked());
    EXPECT_EQ(chkAuto->text(), QStringLiteral("&Auto"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Range To Dice"));
    EXPECT_TRUE(QFontInfo(txtResult->font()).fixedPitch());
    for (int absent : {0, 2})
        EXPECT_EQ(window->Cmnd(absent), nullptr);
    EXPECT_EQ(window->Cmnd(1)->text(), QStringLiteral("Get Dice"));
    EXPECT_EQ(window->lblTitle()->text(), QStringLiteral("Tamberlyn Dice"));
    EXPECT_EQ(window->Label5()->text(), QStringLiteral("Instructions: Enter range of values to corensponding textboxes "
                                                       "and you'll get dice which is used to get this."));
}

TEST_F(DiceReverseTest, GetDiceShowsTheAnswerForTheBoxes)
{
    const struct {
        const char *from, *to;
    } cases[] = {{"1", "6"}, {"3", "8"}, {"7", "7"}, {"6", "1"}, {"50", "55"}, {"2.5", "6"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << ".." << c.to);
        const QString from = QString::fromLatin1(c.from);
        const QString to = QString::fromLatin1(c.to);
        txtFrom->setText(from);
        txtTo->setText(to);
        sound.Clear();
        Click(window, QStringLiteral("Cmnd(1)"));
        EXPECT_EQ(sound.played, QStringList{QStringLiteral("chant.wav")});
        EXPECT_EQ(txtResult->text(), *FindDiceText(from, to));
    }
    EXPECT_EQ(txtResult->text(), QStringLiteral("2D3  Chk: 2 - 6"));

    // Wider than the box: the dice stay in view, not the end of the check.
    txtFrom->setText(QStringLiteral("20000000"));
    txtTo->setText(QStringLiteral("2e9"));
    Click(window, QStringLiteral("Cmnd(1)"));
    EXPECT_EQ(txtResult->text(), QStringLiteral("20000000D100  Chk: 20000000 - 2000000000"));
    EXPECT_EQ(txtResult->cursorPosition(), 0);
}

TEST_F(DiceReverseTest, LeavesNoAnswerForValuesBeyond32Bits)
{
    Click(window, QStringLiteral("Cmnd(1)"));
    ASSERT_FALSE(txtResult->text().isEmpty());
    txtTo->setText(QStringLiteral("1e10"));
    Click(window, QStringLiteral("Cmnd(1)"));
    EXPECT_EQ(txtResult->text(), QString());
    EXPECT_EQ(window->Status()->text(), QStringLiteral("Values must lie between -2147483648 and 2147483647"));
    txtTo->setText(QStringLiteral("6"));
    Click(window, QStringLiteral("Cmnd(1)"));
    EXPECT_EQ(txtResult->text(), QStringLiteral("1D6  Chk: 1 - 6"));
    EXPECT_EQ(window->Status()->text(), QString()) << "the warning goes with its cause";
}

TEST_F(DiceReverseTest, KeepsTheFocusInABoxThatHoldsNoNumber)
{
    for (QLineEdit *box : {txtFrom, txtTo}) {
        SCOPED_TRACE(box->objectName().toStdString());
        for (const char *text : {"", "abc", "1a", "-"}) {
            SCOPED_TRACE(text);
            Retype(box, QString::fromLatin1(text));
            QTest::keyClick(box, Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), box);
            QTest::keyClick(box, Qt::Key_Backtab);
            EXPECT_EQ(QApplication::focusWidget(), box);
            QTest::keyClick(box, Qt::Key_R, Qt::AltModifier);
            EXPECT_EQ(QApplication::focusWidget(), box);
            for (QWidget *other : std::initializer_list<QWidget *>{txtFrom, txtTo, chkAuto, txtResult}) {
                QTest::mouseClick(other, Qt::LeftButton, Qt::NoModifier, QPoint(8, other->height() / 2));
                EXPECT_EQ(QApplication::focusWidget(), box) << other->objectName().toStdString();
            }
            QTest::keyClick(box, Qt::Key_A, Qt::AltModifier);
            EXPECT_FALSE(chkAuto->isChecked()) << "a refused click or access key does nothing";
            EXPECT_EQ(box->text(), QString::fromLatin1(text));
        }
        Retype(box, QStringLiteral(" 2e1 "));
        QTest::mouseClick(txtResult, Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget(), txtResult);
    }
    EXPECT_EQ(sound.played, QStringList()) << "no refusal sounds; the computation never ran";
}

TEST_F(DiceReverseTest, TheTitleStillDragsWhileABoxHoldsTheFocus)
{
    Retype(txtTo, QString());
    QWidget *title = window->lblTitle();
    const QPoint start = window->pos();
    const auto send = [title](QEvent::Type type, QPoint pos, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(pos), QPointF(title->mapToGlobal(pos)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(title, &e);
    };
    send(QEvent::MouseButtonPress, QPoint(10, 5), Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(50, 15), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPoint(50, 15), Qt::NoButton);
    EXPECT_EQ(window->pos(), start + QPoint(40, 10));
    EXPECT_EQ(QApplication::focusWidget(), txtTo);
}

TEST_F(DiceReverseTest, MovesTheFocusByAccessKeyAndTab)
{
    const struct {
        const char *label;
        const char *caption;
        const char *buddy;
        Qt::Key key;
    } captions[] = {{"Label1", "&From : ", "txtFrom", Qt::Key_F},
                    {"Label2", "&To : ", "txtTo", Qt::Key_T},
                    {"Label3", "&Result : ", "txtResult", Qt::Key_R}};
    for (const auto &c : captions) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Control<QLabel>(window, QString::fromLatin1(c.label))->text(), QString::fromLatin1(c.caption));
        chkAuto->setFocus();
        QTest::keyClick(window, c.key, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(c.buddy));
    }
    // "&Auto" turns the search on from a box, and takes the focus, as a check box's key does.
    txtFrom->setFocus();
    QTest::keyClick(txtFrom, Qt::Key_A, Qt::AltModifier);
    QTRY_VERIFY(chkAuto->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), chkAuto);
    txtFrom->setFocus();
    QStringList order;
    for (int i = 0; i < 4; ++i) {
        order << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(order, (QStringList{QStringLiteral("txtFrom"), QStringLiteral("txtTo"), QStringLiteral("chkAuto"),
                                  QStringLiteral("txtResult")}));
}

TEST_F(DiceReverseTest, AutoFollowsEveryKeystroke)
{
    QTest::mouseClick(chkAuto, Qt::LeftButton, Qt::NoModifier, QPoint(8, chkAuto->height() / 2));
    EXPECT_TRUE(chkAuto->isChecked());
    EXPECT_EQ(sound.played, QStringList{QStringLiteral("click.wav")});
    EXPECT_EQ(txtResult->text(), QStringLiteral("1D6  Chk: 1 - 6"));

    txtTo->setFocus();
    txtTo->selectAll();
    QTest::keyClick(txtTo, Qt::Key_Backspace);
    EXPECT_EQ(txtResult->text(), QStringLiteral("Err1"));
    QTest::keyClick(txtTo, Qt::Key_1);
    EXPECT_EQ(txtResult->text(), QStringLiteral("1"));
    QTest::keyClick(txtTo, Qt::Key_2);
    EXPECT_EQ(txtResult->text(), QStringLiteral("1D12  Chk: 1 - 12"));
    QTest::keyClicks(txtFrom, QStringLiteral("5")); // 15 to 12
    EXPECT_EQ(txtResult->text(), QStringLiteral("Err1"));
    EXPECT_EQ(sound.played, QStringList{QStringLiteral("click.wav")}) << "recomputation is silent";

    chkAuto->setFocus();
    QTest::keyClick(chkAuto, Qt::Key_Space);
    EXPECT_FALSE(chkAuto->isChecked());
    EXPECT_EQ(sound.played, (QStringList{QStringLiteral("click.wav"), QStringLiteral("click.wav")}));
    txtTo->setText(QStringLiteral("20")); // would be Err2
    EXPECT_EQ(txtResult->text(), QStringLiteral("Err1")) << "cleared, the result waits for Get Dice";
}

TEST_F(DiceReverseTest, ShowsHintsOnItsButtonsOnly)
{
    const struct {
        const char *control;
        const char *hint;
    } hints[] = {
        {"Cmnd(1)", "Rolls dice and will show its maximum and minimum values"},
        {"Cmnd(3)", "Will close this window"},
        {"Cmnd(4)", "Will minimize window"},
        {"Label5", "Help"},
        {"Status", "Cool Tootip"},
        {"txtFrom", "Cool Tootip"}, // the boxes leave the last hint alone
        {"chkAuto", "Cool Tootip"},
        {"txtResult", "Cool Tootip"},
        {"Label1", "Cool Tootip"},
    };
    for (const auto &h : hints) {
        SCOPED_TRACE(h.control);
        MoveOver(Control(window, QString::fromLatin1(h.control)));
        EXPECT_EQ(window->Status()->text(), QString::fromLatin1(h.hint));
    }
    MoveOver(window, QPoint(3, 150));
    EXPECT_EQ(window->Status()->text(), QStringLiteral("Ready!"));
}
