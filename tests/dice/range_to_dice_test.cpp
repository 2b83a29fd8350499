#include "WalkingSearch.h"
#include "dice/RangeToDice.h"
#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>

using namespace tamberlyn;
using tamberlyn::test::WalkingSearch;

namespace {
::testing::AssertionResult SameDice(qint32 low, qint32 high)
{
    const auto fast = FindDiceNotation(low, high);
    const auto walked = WalkingSearch(low, high);
    if (fast.has_value() != walked.has_value())
        return ::testing::AssertionFailure()
               << low << ".." << high << ": found " << fast.has_value() << ", walk found " << walked.has_value();
    if (fast && (fast->n != walked->n || fast->s != walked->s || fast->b != walked->b))
        return ::testing::AssertionFailure()
               << low << ".." << high << ": " << fast->n << "D" << fast->s << "+" << fast->b << ", walk " << walked->n
               << "D" << walked->s << "+" << walked->b;
    return ::testing::AssertionSuccess();
}
} // namespace

TEST(RangeToDice, WritesTheUsualCases)
{
    const struct {
        qint32 low, high;
        const char *text;
    } cases[] = {
        {1, 6, "1D6"},
        {2, 12, "2D6"},
        {3, 8, "1D6+2"},
        {0, 10, "2D6-2"},
        {1, 100, "1D100"},
        {1, 101, "20D6-19"},
        {-5, -2, "1D4-6"},
        {7, 7, "7"},
        {-3, -3, "-3"},
        {5, 4, ""},
        {1, 8, "1D8"},
        {2, 3, "1D2+1"},
        // 1D6+49 would cover it, but the bonus may not exceed high - low + 1 = 6.
        {50, 55, ""},
        {INT_MIN, INT_MIN, "-2147483648"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.low << ".." << c.high);
        EXPECT_EQ(RangeToDice(c.low, c.high), QString::fromLatin1(c.text));
    }
}

TEST(FindDiceNotation, AgreesWithTheWalkOnEverySmallRange)
{
    for (qint32 low = -300; low <= 300; ++low)
        for (qint32 high = -300; high <= 300; ++high)
            ASSERT_TRUE(SameDice(low, high));
}

// Widths and places chosen so that many ranges have dice: n dice of a size, a bonus near its
// limits, and plain random ranges besides, up to widths of a million or so.
TEST(FindDiceNotation, AgreesWithTheWalkOnWideRanges)
{
    std::mt19937_64 random(20261218);
    constexpr qint64 kSides[] = {2, 3, 4, 6, 8, 10, 12, 20, 100};
    int found = 0;
    for (int i = 0; i < 1500; ++i) {
        qint64 low = 0;
        qint64 high = 0;
        if (i % 3 == 0) {
            const qint64 width = std::uniform_int_distribution<qint64>(301, 2'000'000)(random);
            low = std::uniform_int_distribution<qint64>(-2'000'000, 2'000'000)(random);
            high = low + width;
        } else {
            const qint64 s = kSides[random() % 9];
            const qint64 n = std::uniform_int_distribution<qint64>(300 / (s - 1) + 1, 2'000'000 / (s - 1))(random);
            // Bonus around the bounds -100 and n * (s - 1) + 1, and well inside.
            const qint64 b = i % 3 == 1 ? std::uniform_int_distribution<qint64>(-103, -97)(random)
                                        : std::uniform_int_distribution<qint64>(-100, n * (s - 1) + 3)(random);
            low = n + b;
            high = n * s + b;
        }
        ASSERT_TRUE(SameDice(qint32(low), qint32(high)));
        found += FindDiceNotation(qint32(low), qint32(high)).has_value();
    }
    EXPECT_GT(found, 300); // the sample must exercise the successes, not only the failures
}

TEST(FindDiceNotation, AgreesWithTheWalkAtThe32BitEnds)
{
    for (qint32 width = 1; width <= 400; ++width) {
        ASSERT_TRUE(SameDice(INT_MAX - width, INT_MAX));
        ASSERT_TRUE(SameDice(INT_MIN, INT_MIN + width));
        ASSERT_TRUE(SameDice(INT_MAX - 1000, INT_MAX - 1000 + width));
    }
}

TEST(FindDiceNotation, AnswersAtOnceForRangesBillionsWide)
{
    // Too wide for the walk to be worth waiting for: the answers follow from the divisors.
    const auto hundreds = FindDiceNotation(20'000'000, 2'000'000'000); // width 99 * 20,000,000
    ASSERT_TRUE(hundreds);
    EXPECT_EQ(hundreds->n, 20'000'000);
    EXPECT_EQ(hundreds->s, 100);
    EXPECT_EQ(hundreds->b, 0);
    EXPECT_FALSE(FindDiceNotation(-100, 1'999'999'900)); // 2,000,000,000 = 2^10 * 5^9: too many dice
    EXPECT_FALSE(FindDiceNotation(INT_MIN, INT_MAX));    // a span of 2^32 values
    EXPECT_EQ(RangeToDice(1, INT_MAX), QString());
}
