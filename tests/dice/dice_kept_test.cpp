#include "support/WindowTest.h"

#include "dice/frmDice.h"
#include "dice/frmRange2Dice.h"
#include "profile/modIni.h"
#include "shell/ProgramState.h"
#include "shell/WindowInstances.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace tamberlyn;
using tamberlyn::test::WindowTest;

namespace {
constexpr int kDiceEntry = 1;
constexpr int kReverseEntry = 7;

class DiceKeptTest : public WindowTest {
protected:
    static QString Text(QWidget *w, const char *box) { return Control<QLineEdit>(w, QLatin1String(box))->text(); }
};

TEST_F(DiceKeptTest, TheRollerOpensWithTheLastRunsDiceAndRollsThem)
{
    auto *dice = OpenFromMenu<frmDice>(kDiceEntry);
    Control<QLineEdit>(dice, QStringLiteral("txtN"))->setText(QStringLiteral("3"));
    Control<QLineEdit>(dice, QStringLiteral("txtS"))->setText(QStringLiteral("8"));
    Control<QComboBox>(dice, QStringLiteral("cmbPM"))->setCurrentIndex(1);
    Control<QLineEdit>(dice, QStringLiteral("txtB"))->setText(QStringLiteral("2"));
    Click(dice, QStringLiteral("Cmnd(1)"));
    Restart();
    dice = OpenFromMenu<frmDice>(kDiceEntry);
    EXPECT_EQ(Text(dice, "txtN"), QStringLiteral("3"));
    EXPECT_EQ(Text(dice, "txtS"), QStringLiteral("8"));
    EXPECT_EQ(Control<QComboBox>(dice, QStringLiteral("cmbPM"))->currentIndex(), 1);
    EXPECT_EQ(Text(dice, "txtB"), QStringLiteral("2"));
    EXPECT_TRUE(
        Control<QPlainTextEdit>(dice, QStringLiteral("txtResult"))->toPlainText().contains(QStringLiteral("3D8")));
}

TEST_F(DiceKeptTest, KeptDiceAreRepairedAsTypedOnesAre)
{
    const struct {
        const char *number, *sides, *sign, *bonus;
        const char *n, *s, *b;
        int signIndex;
    } cases[] = {
        {"007", "0", "1", "12345", "7", "1", "999", 1},
        {"x", "20", "0", "-4", "1", "20", "4", 0}, // no number is a count of 0, which rolls one die
        {"2", "6", "7", "1", "1", "6", "1", 0},    // no sign that the list has: the dice as at first
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        Restart(); // first, so that the window of the case before saves no dice of its own
        for (const auto &[key, value] :
             {std::pair{"Number", c.number}, {"Sides", c.sides}, {"Minus", c.sign}, {"Bonus", c.bonus}})
            ASSERT_TRUE(
                WriteIni(QStringLiteral("frmDice"), QLatin1String(key), QLatin1String(value), stateFile::kFileName));
        auto *dice = OpenFromMenu<frmDice>(kDiceEntry);
        EXPECT_EQ(Text(dice, "txtN"), QLatin1String(c.n));
        EXPECT_EQ(Text(dice, "txtS"), QLatin1String(c.s));
        EXPECT_EQ(Text(dice, "txtB"), QLatin1String(c.b));
        EXPECT_EQ(Control<QComboBox>(dice, QStringLiteral("cmbPM"))->currentIndex(), c.signIndex);
    }
}

TEST_F(DiceKeptTest, TheReverseOpensWithTheLastRangeAndItsDice)
{
    auto *reverse = OpenFromMenu<frmRange2Dice>(kReverseEntry);
    Control<QLineEdit>(reverse, QStringLiteral("txtFrom"))->setText(QStringLiteral("3"));
    Control<QLineEdit>(reverse, QStringLiteral("txtTo"))->setText(QStringLiteral("8"));
    Click(reverse, QStringLiteral("Cmnd(1)"));
    ASSERT_EQ(Text(reverse, "txtResult"), QStringLiteral("1D6+2 Chk: 3 - 8"));
    Restart();
    reverse = OpenFromMenu<frmRange2Dice>(kReverseEntry);
    EXPECT_EQ(Text(reverse, "txtFrom"), QStringLiteral("3"));
    EXPECT_EQ(Text(reverse, "txtTo"), QStringLiteral("8"));
    EXPECT_EQ(Text(reverse, "txtResult"), QStringLiteral("1D6+2 Chk: 3 - 8"));
    // Without the chant of "Get Dice".
    EXPECT_FALSE(sound.played.contains(QStringLiteral("chant.wav")));

    // A range typed but not asked about comes back without its dice; a broken one not at all.
    Control<QLineEdit>(reverse, QStringLiteral("txtTo"))->setText(QStringLiteral("12"));
    Control<QLineEdit>(reverse, QStringLiteral("txtResult"))->clear();
    Restart();
    reverse = OpenFromMenu<frmRange2Dice>(kReverseEntry);
    EXPECT_EQ(Text(reverse, "txtTo"), QStringLiteral("12"));
    EXPECT_TRUE(Text(reverse, "txtResult").isEmpty());
    Restart();
    ASSERT_TRUE(
        WriteIni(QStringLiteral("frmRange2Dice"), QStringLiteral("To"), QStringLiteral("8x"), stateFile::kFileName));
    reverse = OpenFromMenu<frmRange2Dice>(kReverseEntry);
    EXPECT_EQ(Text(reverse, "txtFrom"), QStringLiteral("1")); // as on a first run
    EXPECT_EQ(Text(reverse, "txtTo"), QStringLiteral("6"));
}

} // namespace
