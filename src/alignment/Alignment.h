#pragma once

#include <QList>
#include <QPointF>
#include <QString>
#include <QtGlobal>

namespace tamberlyn {

// The meter's four scores; answers "GEN" and "LCN" can make them negative.
struct AlignmentScores {
    qint32 Good = 0;
    qint32 Evil = 0;
    qint32 Law = 0;
    qint32 Chaos = 0;

    friend bool operator==(const AlignmentScores &, const AlignmentScores &) = default;
};

// Applies one answer code. False for a text that is no code the meter knows (the meter then
// says "error"); the scores are unchanged then.
bool ScoreAnswer(AlignmentScores &scores, const QString &code);

// One of the nine names, from the good share and the law share of the scores.
QString AlignmentName(const AlignmentScores &scores);
// The meter's result line, "Result : Lawfull Good", as the command line prints it too.
QString AlignmentResultText(const AlignmentScores &scores);

// What DrawAlignment does to the 200 x 200 display, as steps for a painter to carry out.
struct DrawStep {
    enum class Kind { Clear, Rectangle, PenWidth, PenMode, Line };
    enum class Mode { Xor, Copy };

    Kind kind = Kind::Clear;
    QPointF from;          // Rectangle: one corner; Line: start
    QPointF to;            // Rectangle: the opposite corner; Line: end
    int width = 1;         // PenWidth
    Mode mode = Mode::Xor; // PenMode

    static DrawStep Clearing() { return DrawStep(); }
    static DrawStep Rect(QPointF a, QPointF b) { return {Kind::Rectangle, a, b, 1, Mode::Xor}; }
    static DrawStep Width(int w) { return {Kind::PenWidth, {}, {}, w, Mode::Xor}; }
    static DrawStep InMode(Mode m) { return {Kind::PenMode, {}, {}, 1, m}; }
    static DrawStep LineFromTo(QPointF a, QPointF b) { return {Kind::Line, a, b, 1, Mode::Xor}; }
};

struct AlignmentDrawing {
    QString caption; // for Label6, "&" before its access key
    QList<DrawStep> steps;
};

// The display for the scores: clear, the four bars (XOR, width 1), then the needle (copy,
// width 4), then back to XOR and width 1, which is the state the surface keeps between draws.
AlignmentDrawing DrawAlignment(const AlignmentScores &scores);

} // namespace tamberlyn
