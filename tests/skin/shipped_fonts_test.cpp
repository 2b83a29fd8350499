// Windows only: the program brings the DejaVu faces (fonts/ beside it), and the framed windows
// (the question editor, the message boxes) take DejaVu Sans from them, as the skinned windows do,
// whatever face the system's theme gives. The suite's main registers them, as main() does.
#include "skin/SkinFont.h"

#include <QApplication>
#include <QFontInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace tamberlyn::skin {
namespace {

TEST(ShippedFontsTest, FramedWindowsUseDejaVuSans)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("Tamberlyn - Utilities"), QStringLiteral("Saved."),
                    QMessageBox::Ok);
    QListWidget list;
    QLineEdit line;
    for (QWidget *w : std::initializer_list<QWidget *>{&box, &list, &line}) {
        w->ensurePolished();
        // The face asked for, not only the one found: Wine has few faces, and falls back to DejaVu.
        EXPECT_EQ(w->font().family().toStdString(), "DejaVu Sans") << w->metaObject()->className();
        EXPECT_EQ(QFontInfo(w->font()).family().toStdString(), "DejaVu Sans") << w->metaObject()->className();
    }
}

TEST(ShippedFontsTest, ThemeFontsKeepTheirSizesInDejaVuSans)
{
    // As Windows' theme gives message boxes and lists fonts of their own.
    QApplication::setFont(QFont(QStringLiteral("Courier New"), 11), "QMessageBox");
    QApplication::setFont(QFont(QStringLiteral("Courier New"), 7), "QAbstractItemView");
    RegisterShippedFonts();
    QMessageBox box;
    QListWidget list;
    // A kind's own font is taken when the widget is polished, before it is first shown.
    box.ensurePolished();
    list.ensurePolished();
    EXPECT_EQ(box.font().family().toStdString(), "DejaVu Sans");
    EXPECT_EQ(box.font().pointSize(), 11);
    EXPECT_EQ(list.font().family().toStdString(), "DejaVu Sans");
    EXPECT_EQ(list.font().pointSize(), 7);
}

} // namespace
} // namespace tamberlyn::skin
