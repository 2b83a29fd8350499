#include "alignment/AlignmentDisplay.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tamberlyn {

namespace {
const QColor kCream{240, 230, 196};
const QColor kNibFill{176, 150, 96};

// Smooth noise in [0, 1]: a lattice of fixed pseudo-random values, blended smoothly.
double LatticeValue(int x, int y)
{
    quint32 h = quint32(x) * 374761393u + quint32(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return double((h ^ (h >> 16)) & 0xffffu) / 65535.0;
}

double Noise(double x, double y)
{
    const int ix = int(std::floor(x));
    const int iy = int(std::floor(y));
    const double fx = x - ix;
    const double fy = y - iy;
    const double sx = fx * fx * (3 - 2 * fx);
    const double sy = fy * fy * (3 - 2 * fy);
    const double top = LatticeValue(ix, iy) + sx * (LatticeValue(ix + 1, iy) - LatticeValue(ix, iy));
    const double bottom = LatticeValue(ix, iy + 1) + sx * (LatticeValue(ix + 1, iy + 1) - LatticeValue(ix, iy + 1));
    return top + sy * (bottom - top);
}

double Turbulence(double x, double y)
{
    double sum = 0, scale = 1;
    for (int octave = 0; octave < 4; ++octave) {
        sum += Noise(x * scale, y * scale) / scale;
        scale *= 2;
    }
    return sum;
}

// Dark blue-black stone with lighter veins running across it.
void PaintMarble(QImage &image, qreal ratio)
{
    for (int py = 0; py < image.height(); ++py) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(py));
        for (int px = 0; px < image.width(); ++px) {
            const double x = px / ratio, y = py / ratio;
            const double vein =
                std::abs(std::sin((x * 0.035 + y * 0.02) * std::numbers::pi + 3.2 * Turbulence(x / 38, y / 38)));
            const double t = std::pow(1 - vein, 6) * 0.8 + Turbulence(x / 11, y / 11) * 0.12;
            line[px] = qRgb(int(6 + 26 * t), int(8 + 34 * t), int(18 + 70 * t));
        }
    }
}

QFont Lettering(int pixelSize)
{
    QFont f(QStringLiteral("serif"));
    f.setStyleHint(QFont::Serif);
    f.setItalic(true);
    f.setPixelSize(pixelSize);
    return f;
}

// A pen nib in the direction of angle (degrees, 0 = right, counter-clockwise as on paper),
// its shoulders at radius r0 and its point at r1.
void PaintNib(QPainter &p, double angle, double r0, double r1, double halfWidth)
{
    p.save();
    p.translate(100, 100);
    p.rotate(-angle);
    const double len = r1 - r0;
    QPainterPath nib;
    nib.moveTo(r0, -halfWidth);
    nib.cubicTo(r0 + len * 0.55, -halfWidth, r0 + len * 0.8, -halfWidth * 0.4, r1, 0);
    nib.cubicTo(r0 + len * 0.8, halfWidth * 0.4, r0 + len * 0.55, halfWidth, r0, halfWidth);
    nib.closeSubpath();
    p.setPen(QPen(kCream, 0.8));
    p.setBrush(kNibFill);
    p.drawPath(nib);
    const double hole = r0 + len * 0.38;
    p.drawLine(QPointF(hole, 0), QPointF(r1 - 1, 0));
    p.setBrush(QColor(10, 12, 26));
    p.drawEllipse(QPointF(hole, 0), halfWidth * 0.28, halfWidth * 0.28);
    p.restore();
}

void PaintSideways(QPainter &p, const QString &text, QPointF centre, double angle)
{
    p.save();
    p.translate(centre);
    p.rotate(angle);
    p.drawText(QRectF(-40, -9, 80, 18), Qt::AlignCenter, text);
    p.restore();
}
} // namespace

QImage PaintAlignmentBackground(qreal ratio)
{
    const int side = int(std::lround(AlignmentDisplay::kSize * ratio));
    QImage image(side, side, QImage::Format_RGB32);
    PaintMarble(image, ratio);
    image.setDevicePixelRatio(ratio);

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // The channels the bars fill; the half-pixel offset puts the outline on whole pixels.
    const QPolygonF cross({{89, 20},
                           {110, 20},
                           {110, 89},
                           {179, 89},
                           {179, 110},
                           {110, 110},
                           {110, 179},
                           {89, 179},
                           {89, 110},
                           {20, 110},
                           {20, 89},
                           {89, 89}});
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 110));
    p.drawPolygon(cross.translated(0.5, 0.5));

    for (int k = 0; k < 4; ++k)
        PaintNib(p, 45 + 90 * k, 20, 54, 6);
    for (int k = 0; k < 4; ++k)
        PaintNib(p, 90 * k, 14, 44, 5);

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kCream, 1));
    p.drawPolygon(cross.translated(0.5, 0.5));

    p.setBrush(QColor(10, 12, 26));
    p.drawEllipse(QPointF(100.5, 100.5), 8, 8);
    p.setFont(Lettering(11));
    p.drawText(QRectF(90.5, 91, 20, 20), Qt::AlignCenter, QStringLiteral("N"));

    p.setFont(Lettering(15));
    p.drawText(QRectF(60, 1, 81, 18), Qt::AlignCenter, QStringLiteral("Good"));
    p.drawText(QRectF(60, 181, 81, 18), Qt::AlignCenter, QStringLiteral("Evil"));
    PaintSideways(p, QStringLiteral("Law"), QPointF(10, 100.5), -90);
    PaintSideways(p, QStringLiteral("Chaos"), QPointF(190, 100.5), 90);

    p.setFont(Lettering(14));
    p.drawText(QRectF(4, 2, 40, 20), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("LG"));
    p.drawText(QRectF(156, 2, 40, 20), Qt::AlignRight | Qt::AlignTop, QStringLiteral("CG"));
    p.drawText(QRectF(4, 178, 40, 20), Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("LE"));
    p.drawText(QRectF(156, 178, 40, 20), Qt::AlignRight | Qt::AlignBottom, QStringLiteral("CE"));
    return image;
}

AlignmentDisplay::AlignmentDisplay(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("picOutPut"));
    setFixedSize(kSize, kSize);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void AlignmentDisplay::Execute(const QList<DrawStep> &steps)
{
    penBefore_ = pen_;
    steps_ = steps;
    Render(devicePixelRatioF());
    update();
}

QImage AlignmentDisplay::Surface(qreal ratio)
{
    if (surface_.isNull() || surface_.devicePixelRatio() != ratio)
        Render(ratio);
    return surface_;
}

void AlignmentDisplay::Render(qreal ratio)
{
    if (background_.isNull() || background_.devicePixelRatio() != ratio)
        background_ = PaintAlignmentBackground(ratio);
    surface_ = background_.copy();
    surface_.setDevicePixelRatio(ratio);
    QPainter p(&surface_);
    // A replay at another ratio starts from the pen the surface had before the kept drawing.
    Pen pen = penBefore_;
    const auto composition = [&pen] {
        return pen.mode == DrawStep::Mode::Xor ? QPainter::RasterOp_SourceXorDestination
                                               : QPainter::CompositionMode_Source;
    };
    for (const DrawStep &step : std::as_const(steps_)) {
        switch (step.kind) {
        case DrawStep::Kind::Clear:
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(QPointF(0, 0), background_);
            break;
        case DrawStep::Kind::Rectangle: {
            // Both corners belong to the bar, as the line across the channel for a score of 0 shows.
            const QRectF r = QRectF(step.from, step.to).normalized();
            const QPoint topLeft(int(std::lround(r.left())), int(std::lround(r.top())));
            const QPoint bottomRight(int(std::lround(r.right())), int(std::lround(r.bottom())));
            p.setCompositionMode(composition());
            p.setRenderHint(QPainter::Antialiasing, false);
            p.fillRect(QRect(topLeft, bottomRight), kPenColour);
            break;
        }
        case DrawStep::Kind::PenWidth: pen.width = step.width; break;
        case DrawStep::Kind::PenMode: pen.mode = step.mode; break;
        case DrawStep::Kind::Line:
            p.setCompositionMode(composition());
            // Blended edges would not come back under a second XOR; only a copied line is smoothed.
            p.setRenderHint(QPainter::Antialiasing, pen.mode == DrawStep::Mode::Copy);
            if (step.from == step.to) {
                // A line without length is a dot as wide as the pen, which QPainter would not draw.
                p.setPen(Qt::NoPen);
                p.setBrush(kPenColour);
                p.drawEllipse(step.from, pen.width / 2.0, pen.width / 2.0);
            } else {
                p.setPen(QPen(kPenColour, pen.width, Qt::SolidLine, Qt::RoundCap));
                p.drawLine(step.from, step.to);
            }
            break;
        }
    }
    pen_ = pen;
}

void AlignmentDisplay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(QPointF(0, 0), Surface(devicePixelRatioF()));
}

} // namespace tamberlyn
