#include "skin/SkinFont.h"

#include "core/ProgramFolder.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QStyle>
#include <QStyleOptionFrame>

#include <cmath>
#include <utility>

namespace tamberlyn::skin {

QFont Font(Face face, int pixelSize, bool bold)
{
    static const QString families[] = {QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Sans Condensed"),
                                       QStringLiteral("DejaVu Sans Mono")};
    // Some systems list the condensed faces as styles of DejaVu Sans, by their typographic
    // family name (Wine's font list does): there they are asked for by style.
    static const bool condensedIsAStyle = !QFontDatabase::hasFamily(families[int(Face::Condensed)]) &&
                                          QFontDatabase::styles(families[int(Face::Sans)]).contains(u"Condensed");
    const bool byStyle = face == Face::Condensed && condensedIsAStyle;
    const QString family = byStyle ? families[int(Face::Sans)] : families[int(face)];
    QFont f(family);
    f.setFamilies({family});
    f.setStyleHint(face == Face::Mono ? QFont::Monospace : QFont::SansSerif);
    f.setStyleName(byStyle ? (bold ? QStringLiteral("Condensed Bold") : QStringLiteral("Condensed")) : QString());
    f.setFixedPitch(face == Face::Mono);
    f.setPixelSize(pixelSize);
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    f.setStyle(QFont::StyleNormal);
    f.setStretch(QFont::AnyStretch); // the face's own width: condensed is drawn as designed
    f.setLetterSpacing(QFont::PercentageSpacing, 100);
    f.setWordSpacing(0);
    f.setCapitalization(QFont::MixedCase);
    f.setUnderline(false);
    f.setOverline(false);
    f.setStrikeOut(false);
    f.setKerning(true);
    f.setStyleStrategy(QFont::PreferDefault);
    f.setHintingPreference(QFont::PreferVerticalHinting);
    return f;
}

void RegisterShippedFonts()
{
    const QDir folder(QDir(ProgramFolder()).filePath(QStringLiteral("fonts")));
    if (!folder.exists()) {
#ifdef Q_OS_WIN
        qWarning("The program's fonts are missing: %s", qUtf8Printable(QDir::toNativeSeparators(folder.path())));
#endif
        return; // the system's own DejaVu faces
    }
    QStringList shipped;
    for (const QString &name : folder.entryList({QStringLiteral("*.ttf")}, QDir::Files)) {
        const int id = QFontDatabase::addApplicationFont(folder.filePath(name));
        if (id < 0)
            qWarning("The font %s could not be loaded",
                     qUtf8Printable(QDir::toNativeSeparators(folder.filePath(name))));
        else
            shipped += QFontDatabase::applicationFontFamilies(id);
    }
    // (The system may have a DejaVu Sans of its own, as Wine has the host's.)
    const QString family = QStringLiteral("DejaVu Sans");
    if (!shipped.contains(family))
        qWarning("The font %s is missing from %s", qUtf8Printable(family),
                 qUtf8Printable(QDir::toNativeSeparators(folder.path())));
    if (!QFontDatabase::hasFamily(family))
        return;
    // The framed windows (the question editor, the message boxes) in the face the skinned ones
    // use, at the sizes the system gives its texts. The system's theme gives some kinds of
    // widget a font of their own (Windows: message boxes, menus, tooltips, lists), which setting
    // the program's font forgets: they are given back in the face, keeping their sizes.
    QList<std::pair<const char *, QFont>> own;
    for (const char *kind :
         {"QMessageBox", "QMenu", "QMenuBar", "QTipLabel", "QStatusBar", "QAbstractItemView", "QListView",
          "QHeaderView", "QLabel", "QPushButton", "QCheckBox", "QRadioButton", "QToolButton", "QComboMenuItem",
          "QComboLineEdit", "QDockWidgetTitle", "QMdiSubWindowTitleBar", "QSmallFont", "QMiniFont"})
        if (QApplication::font(kind) != QApplication::font())
            own.append({kind, QApplication::font(kind)});
    QFont text = QApplication::font();
    text.setFamilies({family});
    QApplication::setFont(text);
    for (auto &[kind, f] : own) {
        f.setFamilies({family});
        QApplication::setFont(f, kind);
    }
}

void FitWrappedText(QLabel *label)
{
    const QFont candidates[] = {TextFont(), Font(Face::Condensed, kTextPixels), Font(Face::Condensed, 11),
                                Font(Face::Condensed, 10), Font(Face::Condensed, 9)};
    for (const QFont &f : candidates) {
        label->setFont(f);
        if (label->heightForWidth(label->width()) <= label->height())
            return;
    }
}

int LineTextRoom(const QLineEdit *box)
{
    // As the box lays out its text: inside the frame, the text margins and 2 pixels either
    // side, and one pixel kept for the cursor.
    QStyleOptionFrame frame;
    frame.initFrom(box);
    frame.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, box) : 0;
    const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &frame, box);
    const QMargins margins = box->textMargins();
    return contents.width() - margins.left() - margins.right() - 2 * 2 - 1;
}

void FitLineText(QLineEdit *box)
{
    for (int pixels = kTextPixels; pixels >= 8; --pixels) {
        box->setFont(ResultFont(pixels));
        if (std::ceil(QFontMetricsF(box->font()).horizontalAdvance(box->text())) <= LineTextRoom(box))
            return;
    }
}

} // namespace tamberlyn::skin
