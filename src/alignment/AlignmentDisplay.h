#pragma once

#include "alignment/Alignment.h"

#include <QColor>
#include <QImage>
#include <QWidget>

namespace tamberlyn {

// The compass behind the bars: drawn by code, at the given device pixel ratio so that it stays
// crisp on any screen. 200 x 200 logical pixels.
QImage PaintAlignmentBackground(qreal devicePixelRatio);

// The meter's picture box picOutPut: a 200 x 200 surface over the background on which the
// drawing steps are carried out. The last drawing is kept, so that it survives repaints and is
// redrawn sharp when the window moves to a screen with another scale.
class AlignmentDisplay : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSize = 200;
    static inline const QColor kPenColour{255, 255, 223};

    explicit AlignmentDisplay(QWidget *parent = nullptr);

    // Carries out the steps on the surface, in order.
    void Execute(const QList<DrawStep> &steps);
    // The surface as it would show at the given ratio (tests look at its pixels).
    QImage Surface(qreal devicePixelRatio = 1.0);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void Render(qreal devicePixelRatio);

    QImage background_;
    QImage surface_;
    QList<DrawStep> steps_;
    struct Pen {
        int width = 1;
        DrawStep::Mode mode = DrawStep::Mode::Xor;
    };
    // The surface is in XOR mode with width 1 from its creation on.
    Pen pen_;
    Pen penBefore_;
};

} // namespace tamberlyn
