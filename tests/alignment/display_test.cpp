#include "AlignmentWindowTest.h"

#include "alignment/AlignmentDisplay.h"

#include <QLabel>
#include <QPixmap>

using namespace tamberlyn;
using namespace tamberlyn::test;

namespace {
constexpr QRgb kPen = 0xFFFFDF;

QRgb Rgb(const QImage &image, int x, int y, qreal ratio = 1)
{
    return image.pixel(int(x * ratio), int(y * ratio)) & 0xFFFFFF;
}

class DisplayTest : public AlignmentWindowTest {
protected:
    AlignmentDisplay display;
};
} // namespace

TEST_F(DisplayTest, BarsAreTheBackgroundXoredAndTheNeedleIsCopied)
{
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        const QImage background = PaintAlignmentBackground(ratio);
        display.Execute(DrawAlignment({2, 1, 0, 0}).steps);
        const QImage surface = display.Surface(ratio);
        ASSERT_EQ(surface.size(), QSize(int(200 * ratio), int(200 * ratio)));
        // Inside the Good bar (y 20..88) and the Evil bar (y 111..145), away from the needle.
        for (const QPoint p : {QPoint(93, 22), QPoint(107, 40), QPoint(93, 87), QPoint(95, 112), QPoint(107, 145)})
            EXPECT_EQ(Rgb(surface, p.x(), p.y(), ratio), Rgb(background, p.x(), p.y(), ratio) ^ kPen)
                << p.x() << "," << p.y();
        // Beyond the bars and in the corners the background shows as it is.
        for (const QPoint p : {QPoint(100, 150), QPoint(100, 170), QPoint(30, 30), QPoint(150, 100), QPoint(5, 195)})
            EXPECT_EQ(Rgb(surface, p.x(), p.y(), ratio), Rgb(background, p.x(), p.y(), ratio)) << p.x() << "," << p.y();
        // A score of 0 leaves a line across the channel at its inner end.
        EXPECT_EQ(Rgb(surface, 60, 100, ratio), Rgb(background, 60, 100, ratio));
        EXPECT_EQ(Rgb(surface, 88, 95, ratio), Rgb(background, 88, 95, ratio) ^ kPen);
        // The needle, from (100, 105) to (100, 50), in the pen colour itself.
        for (const int y : {104, 80, 60, 52})
            EXPECT_EQ(Rgb(surface, 100, y, ratio), kPen) << y;
    }
}

TEST_F(DisplayTest, RedrawingStartsFromTheBackgroundEachTime)
{
    display.Execute(DrawAlignment({3, 1, 2, 2}).steps);
    const QImage once = display.Surface();
    display.Execute(DrawAlignment({3, 1, 2, 2}).steps);
    EXPECT_EQ(display.Surface(), once);
    display.Execute(DrawAlignment({0, 0, 0, 0}).steps);
    // All zero: a dot on the centre and four lines, nothing of the earlier bars.
    const QImage background = PaintAlignmentBackground(1);
    EXPECT_EQ(Rgb(display.Surface(), 100, 30), Rgb(background, 100, 30));
    EXPECT_EQ(Rgb(display.Surface(), 100, 100), kPen);
}

TEST_F(DisplayTest, BarsAndNeedleSurviveARepaintOfTheMeter)
{
    WriteText(userFile, Questionnaire(QStringLiteral("2"), {{"G", "E", "L", "C"}, {"G", "E", "L", "C"}}));
    frmAling *meter = OpenMeter();
    auto *pic = Control<AlignmentDisplay>(meter, "picOutPut");
    const QImage background = PaintAlignmentBackground(1);
    EXPECT_EQ(pic->grab().toImage().convertToFormat(QImage::Format_RGB32), background);

    meter->lblInput_Click(1);
    const QImage drawn = pic->Surface(1);
    EXPECT_NE(drawn, background);
    meter->ToggleRollUp();
    meter->ToggleRollUp();
    pic->repaint();
    EXPECT_EQ(pic->grab().toImage().convertToFormat(QImage::Format_RGB32), drawn);
}

TEST_F(DisplayTest, BackgroundShowsTheChannelOutlinesOnADarkGround)
{
    const QImage background = PaintAlignmentBackground(1);
    const auto brightness = [&](int x, int y) { return qGray(background.pixel(x, y)); };
    // Dark ground in the quadrants away from nibs and lettering.
    for (const QPoint p : {QPoint(60, 80), QPoint(140, 125), QPoint(75, 160)})
        EXPECT_LT(brightness(p.x(), p.y()), 90) << p.x() << "," << p.y();
    // The thin light outline of both channels.
    for (const QPoint p : {QPoint(89, 60), QPoint(110, 150), QPoint(40, 89), QPoint(160, 110)})
        EXPECT_GT(brightness(p.x(), p.y()), 150) << p.x() << "," << p.y();
}
