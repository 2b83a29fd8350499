#include "alignment/Alignment.h"

#include <gtest/gtest.h>

using namespace tamberlyn;

namespace {
AlignmentScores After(std::initializer_list<const char *> codes, AlignmentScores start = {})
{
    for (const char *code : codes)
        EXPECT_TRUE(ScoreAnswer(start, QString::fromLatin1(code))) << code;
    return start;
}
} // namespace

TEST(ScoreAnswer, MovesTheScoresOfEachCode)
{
    const struct {
        const char *code;
        AlignmentScores start, expected; // Good, Evil, Law, Chaos
    } cases[] = {
        {"G", {}, {1, 0, 0, 0}},
        {"E", {}, {0, 1, 0, 0}},
        {"L", {}, {0, 0, 1, 0}},
        {"C", {}, {0, 0, 0, 1}},
        {"LG", {}, {1, 0, 1, 0}},
        {"LE", {}, {0, 1, 1, 0}},
        {"CG", {}, {1, 0, 0, 1}},
        {"CE", {}, {0, 1, 0, 1}},
        {"GEN", {3, 3, 0, 0}, {3, 2, 0, 0}},
        {"GEN", {0, 0, 0, 0}, {0, -1, 0, 0}},
        {"GEN", {4, 2, 0, 0}, {3, 2, 0, 0}},
        {"GEN", {1, 2, 0, 0}, {1, 1, 0, 0}},
        {"LCN", {0, 0, 2, 2}, {0, 0, 2, 1}},
        {"LCN", {0, 0, 5, 1}, {0, 0, 4, 1}},
        {"LCN", {0, 0, 0, 0}, {0, 0, 0, -1}},
        // A neutral answer is "GEN" and then "LCN".
        {"N", {3, 1, 1, 4}, {2, 1, 1, 3}},
        {"N", {0, 0, 0, 0}, {0, -1, 0, -1}},
        {"N", {2, 2, 6, 1}, {2, 1, 5, 1}},
        {"NUL", {1, 2, 3, 4}, {1, 2, 3, 4}},
        {"R", {1, 2, 3, 4}, {1, 2, 3, 4}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        AlignmentScores s = c.start;
        EXPECT_TRUE(ScoreAnswer(s, QString::fromLatin1(c.code)));
        EXPECT_EQ(s, c.expected);
    }
}

TEST(ScoreAnswer, RefusesWhatIsNoCodeAndLeavesTheScores)
{
    for (const char *code : {"", "g", "lg", " G", "G ", "Gen", "X", "N ", "NEUTRAL", "GE"}) {
        SCOPED_TRACE(code);
        AlignmentScores s{1, 2, 3, 4};
        EXPECT_FALSE(ScoreAnswer(s, QString::fromLatin1(code)));
        EXPECT_EQ(s, (AlignmentScores{1, 2, 3, 4}));
    }
}

TEST(AlignmentName, NamesTheNineRegionsByHalfToEvenShares)
{
    const struct {
        AlignmentScores scores;
        const char *name;
    } cases[] = {
        {After({"G", "G", "E"}), "Chaotic Good"}, // share 66.67 rounds to 67: "G"; no law at all: "C"
        {{1, 1, 1, 1}, "True Neutral"},
        {{1, 2, 1, 1}, "Evil"},         // good share 33
        {{2, 3, 1, 1}, "True Neutral"}, // 40
        {{0, 0, 0, 0}, "Chaotic Evil"}, // all "NUL": both shares 0
        {{2, 1, 2, 1}, "Lawfull Good"}, // 67 and 67
        {{1, 2, 1, 2}, "Chaotic Evil"}, // 33 and 33
        {{1, 0, 1, 1}, "Good"},
        {{1, 1, 1, 0}, "Lawfull"},
        {{1, 1, 0, 1}, "Chaotic"},
        {{0, 1, 1, 1}, "Evil"},
        {{0, 1, 1, 0}, "Lawfull Evil"},
        {{5, 0, 0, 3}, "Chaotic Good"},
        // Exactly on the bands' edges: 1/3 of 100 and 2/3 of 100 are never whole.
        {{1, 2, 2, 1}, "Lawfull Evil"},
        // Halves go to the even neighbour.
        {{133, 67, 1, 1}, "True Neutral"}, // 66.5 -> 66, not 67
        {{135, 65, 1, 1}, "Good"},         // 67.5 -> 68
        {{67, 133, 1, 1}, "True Neutral"}, // 33.5 -> 34, not 33
        // A negative score the neutral codes made, with a zero sum dividing by 1.
        {{1, -1, 0, -1}, "Chaotic Good"}, // good 1 / 1; law 0 / -1
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.scores.Good << " " << c.scores.Evil << " " << c.scores.Law << " "
                                        << c.scores.Chaos);
        EXPECT_EQ(AlignmentName(c.scores), QString::fromLatin1(c.name));
    }
}
