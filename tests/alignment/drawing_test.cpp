#include "alignment/Alignment.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tamberlyn;
using Kind = DrawStep::Kind;

namespace {
constexpr double kTolerance = 0.01;

void ExpectPoint(QPointF actual, double x, double y)
{
    EXPECT_NEAR(actual.x(), x, kTolerance);
    EXPECT_NEAR(actual.y(), y, kTolerance);
}

struct Expected {
    AlignmentScores scores;
    // Good, Evil, Law, Chaos bars as two corners each, then the needle.
    double bars[4][4];
    double needle[4];
    const char *caption;
};
} // namespace

TEST(DrawAlignment, StepsComeInOrderWithThePenSettings)
{
    const AlignmentDrawing d = DrawAlignment({2, 1, 0, 0});
    ASSERT_EQ(d.steps.size(), 10);
    const Kind kinds[] = {Kind::Clear,    Kind::Rectangle, Kind::Rectangle, Kind::Rectangle, Kind::Rectangle,
                          Kind::PenWidth, Kind::PenMode,   Kind::Line,      Kind::PenWidth,  Kind::PenMode};
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(d.steps[k].kind, kinds[k]) << k;
    EXPECT_EQ(d.steps[5].width, 4);
    EXPECT_EQ(d.steps[6].mode, DrawStep::Mode::Copy);
    EXPECT_EQ(d.steps[8].width, 1);
    EXPECT_EQ(d.steps[9].mode, DrawStep::Mode::Xor);
}

TEST(DrawAlignment, BarsAndNeedleOfTheWorkedCases)
{
    const double r2 = 5 / std::sqrt(2.0);
    const Expected cases[] = {
        // All 0: bars of length 0 at the inner ends, the needle a dot on the centre.
        {{0, 0, 0, 0},
         {{90, 88, 110, 88}, {90, 111, 110, 111}, {88, 90, 88, 110}, {111, 90, 111, 110}},
         {100, 100, 100, 100},
         "&Result : Chaotic Evil"},
        {{2, 1, 0, 0},
         {{90, 20, 110, 88}, {90, 111, 110, 145}, {88, 90, 88, 110}, {111, 90, 111, 110}},
         {100, 105, 100, 50},
         "&Result : Chaotic Good"},
        {{0, 0, 3, 0},
         {{90, 88, 110, 88}, {90, 111, 110, 111}, {20, 90, 88, 110}, {111, 90, 111, 110}},
         {105, 100, 50, 100},
         "&Result : Lawfull Evil"},
        {{1, 0, 1, 0},
         {{90, 20, 110, 88}, {90, 111, 110, 111}, {20, 90, 88, 110}, {111, 90, 111, 110}},
         {100 + r2, 100 + r2, 100 - 10 * r2, 100 - 10 * r2},
         "&Result : Lawfull Good"},
        // A negative score grows its bar the other way.
        {{0, -1, 0, 0},
         {{90, 88, 110, 88}, {90, 111, 110, 43}, {88, 90, 88, 110}, {111, 90, 111, 110}},
         {100, 105, 100, 50},
         "&Result : Chaotic Evil"},
        // Every score on its own channel end; the largest is 68 long, the rest in proportion.
        {{1, 4, 2, 3},
         {{90, 71, 110, 88}, {90, 111, 110, 179}, {54, 90, 88, 110}, {111, 90, 162, 110}},
         {100 + 5 * -1 / std::sqrt(10.0), 100 + 5 * -3 / std::sqrt(10.0), 100 + 50 / std::sqrt(10.0),
          100 + 150 / std::sqrt(10.0)},
         "&Result : Evil"},
    };
    for (const Expected &c : cases) {
        SCOPED_TRACE(c.caption);
        const AlignmentDrawing d = DrawAlignment(c.scores);
        EXPECT_EQ(d.caption, QString::fromLatin1(c.caption));
        for (int b = 0; b < 4; ++b) {
            SCOPED_TRACE(b);
            ExpectPoint(d.steps[1 + b].from, c.bars[b][0], c.bars[b][1]);
            ExpectPoint(d.steps[1 + b].to, c.bars[b][2], c.bars[b][3]);
        }
        ExpectPoint(d.steps[7].from, c.needle[0], c.needle[1]);
        ExpectPoint(d.steps[7].to, c.needle[2], c.needle[3]);
    }
}

TEST(DrawAlignment, NeedleKeepsItsLengthWhateverTheScores)
{
    for (const AlignmentScores s : {AlignmentScores{1, 0, 0, 0}, AlignmentScores{40, 3, 0, 17},
                                    AlignmentScores{0, 90, 100, 0}, AlignmentScores{-1, 2, 5, 5}}) {
        const DrawStep needle = DrawAlignment(s).steps[7];
        EXPECT_NEAR(std::hypot(needle.to.x() - needle.from.x(), needle.to.y() - needle.from.y()), 55, kTolerance);
    }
}
