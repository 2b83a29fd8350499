#pragma once

#include <QFont>

class QLabel;
class QLineEdit;

namespace tamberlyn::skin {

// The skinned windows are laid out in pixels, so their texts are measured in pixels too: DejaVu
// faces (the Debian packages fonts-dejavu-core and fonts-dejavu-extra, which the program depends
// on) at fixed pixel sizes. Neither the desktop's font nor its size, DPI or display scale change
// how much room a text takes, so what fits on one machine fits on every other.
enum class Face { Sans, Condensed, Mono };

inline constexpr int kTextPixels = 12; // captions, buttons, boxes, lists
inline constexpr int kHintPixels = 10; // the hint line: its longest hints run nearly the window's width

// A font with every property set, so that nothing of the application's font (weight, style,
// stretch, spacing, hinting) reaches a skinned window through inheritance. Light hinting keeps
// the advances of the face's design at every scale, whatever fontconfig prefers.
QFont Font(Face face, int pixelSize, bool bold = false);

inline QFont TextFont()
{
    return Font(Face::Sans, kTextPixels);
}
inline QFont TitleFont()
{
    return Font(Face::Sans, kTextPixels, true);
}
inline QFont HintFont()
{
    return Font(Face::Condensed, kHintPixels);
}
// Result boxes, whose columns must line up.
inline QFont ResultFont(int pixelSize = kTextPixels)
{
    return Font(Face::Mono, pixelSize);
}

// Adds the faces in the folder fonts/ beside the program (the Windows build brings DejaVu there;
// elsewhere the system's own are used and the folder is absent), and makes DejaVu Sans the face
// of every widget that sets none of its own. A face that is missing or cannot be loaded is
// warned of. Call once, after QApplication.
void RegisterShippedFonts();

// Gives a word-wrapped label the largest of the skin's fonts in which its text fits its box:
// the window's own, then the narrow face at smaller sizes down to 9 px.
void FitWrappedText(QLabel *label);

// Gives a one-line box the largest fixed-pitch size, down to 8 px, at which its whole text shows.
void FitLineText(QLineEdit *box);

// The width in which a one-line box shows its text without scrolling it.
int LineTextRoom(const QLineEdit *box);

} // namespace tamberlyn::skin
