#include "WalkingSearch.h"
#include "dice/DiceReverse.h"
#include "dice/RangeToDice.h"
#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <climits>

using namespace tamberlyn;

TEST(FindDiceText, AnswersEachKindOfRange)
{
    const struct {
        const char *from, *to, *result;
    } cases[] = {
        {"1", "6", "1D6  Chk: 1 - 6"},
        {"3", "8", "1D6+2 Chk: 3 - 8"},
        {"0", "10", "2D6-2 Chk: 0 - 10"},
        {"-5", "-2", "1D4-6 Chk: -5 - -2"},
        {"2", "12", "2D6  Chk: 2 - 12"},
        {"7", "7", "7"},
        {"-7", "-7", "-7"},
        {"6", "1", "Err1"},
        {"50", "55", "Err2"},
        {"2.5", "6", "2D3  Chk: 2 - 6"},  // 2.5 rounds to the even 2
        {"3.5", "8", "2D3+2 Chk: 4 - 8"}, // 3.5 rounds to the even 4
        {"1", "", "Err1"},                // the empty text counts as 0
        {"1", "12abc", "1D12  Chk: 1 - 12"},
        {" 1e0 ", "6E0", "1D6  Chk: 1 - 6"},
        {"1", "1.2e1", "1D12  Chk: 1 - 12"},
        {"1", "2e9", "Err2"},
        {"20000000", "2e9", "20000000D100  Chk: 20000000 - 2000000000"},
        {"21474784", "2147483647", "21474837D100-53 Chk: 21474784 - 2147483647"}, // n * s is past 32 bits
        {"-2147483648", "2147483647", "Err2"},                                    // a span of 2^32 values
        {"2147483647", "-2147483648", "Err1"},
        {"-2147483648", "-2147483648", "-2147483648"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << ".." << c.to);
        EXPECT_EQ(FindDiceText(QString::fromLatin1(c.from), QString::fromLatin1(c.to)), QString::fromLatin1(c.result));
    }
}

TEST(FindDiceText, GivesNoAnswerForValuesBeyond32Bits)
{
    const struct {
        const char *from, *to;
    } cases[] = {{"1", "2147483648"}, {"-2147483649", "6"}, {"1", "1e10"},
                 {"1e999", "1"},      {"1", "-1e999"},      {"2147483647.5", "2147483647.5"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << ".." << c.to);
        EXPECT_FALSE(FindDiceText(QString::fromLatin1(c.from), QString::fromLatin1(c.to)).has_value());
    }
    // Halves go to even: -2147483648.5 rounds to -2147483648, which fits.
    EXPECT_EQ(FindDiceText(QStringLiteral("-2147483648.5"), QStringLiteral("-2147483648")),
              QStringLiteral("-2147483648"));
}

TEST(FindDiceText, FindsTheSameDiceAsRangeToDice)
{
    for (qint32 low = -120; low <= 120; ++low) {
        for (qint32 high = low + 1; high <= 240; ++high) {
            const QString dice = RangeToDice(low, high);
            const QString text = FindDiceText(low, high);
            ASSERT_EQ(dice.isEmpty(), text == QStringLiteral("Err2")) << low << ".." << high;
            if (dice.isEmpty())
                continue;
            // "1D6+2" against "1D6+2 Chk: 3 - 8", "2D6" against "2D6  Chk: 2 - 12".
            const QString expected =
                dice + (dice.contains(u'+') || dice.lastIndexOf(u'-') > 0 ? QString() : QStringLiteral(" ")) +
                QStringLiteral(" Chk: ") + QString::number(low) + QStringLiteral(" - ") + QString::number(high);
            ASSERT_EQ(text, expected);
        }
    }
}

TEST(IsRangeBoxNumber, TakesOneNumberWithBlanksAround)
{
    const struct {
        const char *text;
        bool number;
    } cases[] = {{"1", true},    {" -5 ", true}, {"2.5", true}, {"1e3", true},  {"+.5", true},
                 {"3E-2", true}, {"", false},    {" ", false},  {"abc", false}, {"1a", false},
                 {"1 2", false}, {"-", false},   {"1e", false}, {".", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsRangeBoxNumber(QString::fromLatin1(c.text)), c.number);
    }
}
