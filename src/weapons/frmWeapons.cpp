// frm..., mdlDeclars, modIni, Cmnd(N), txtN: the design's own names, kept on purpose (docs/DEVELOPING.md, "Names").
#include "weapons/frmWeapons.h"

#include "core/PlayWave.h"
#include "core/ProgramFolder.h"
#include "skin/Artwork.h"
#include "skin/Controls.h"
#include "skin/SkinFont.h"
#include "weapons/WeaponDescription.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>

namespace tamberlyn {

namespace {
// The largest weapon file that loads in well under a tenth of a second: 3,000 weapons or so.
constexpr qint64 kQuickWeaponFile = 1024 * 1024;
} // namespace

frmWeapons::frmWeapons(QWidget *parent)
    : SkinnedWindow({.caption = QStringLiteral("Range To Dice"),
                     .title = QStringLiteral("Tamberlyn Weapons"),
                     .theme = QStringLiteral("theme2.wav"),
                     .backgroundHint = QStringLiteral("Ready!"),
                     .instructionHint = QStringLiteral("Help"),
                     .statusHint = QStringLiteral("Cool Tootip"),
                     .width = 281,
                     .fullHeight = 345,
                     .defaultButton = 1},
                    parent)
{
    AddButton(1, QStringLiteral("Get Weapon"),
              QStringLiteral("Rolls dice and will show its maximum and minimum values"), QRect(12, 41, 120, 24));
    CreateResultBox();
    AddInstructions(QStringLiteral("Instructions: Click on Get Weapon to have weapon generated :)"),
                    QRect(12, 285, 257, 28));
    CreateDecoration();
}

void frmWeapons::CreateResultBox()
{
    txtResult_ = new QPlainTextEdit(this);
    txtResult_->setObjectName(QStringLiteral("txtResult"));
    // The longest description, its title wrapped, takes 16 lines: at 10 pixels and with narrow
    // margins they all show, with the caption beside "Get Weapon" to give the box the height.
    txtResult_->setGeometry(9, 76, 263, 204);
    txtResult_->setFont(skin::ResultFont(10));
    txtResult_->document()->setDocumentMargin(2);
    txtResult_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtResult_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The text is the program's answer: it can be selected and copied, not edited.
    txtResult_->setReadOnly(true);
    txtResult_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    AddCaption(this, QStringLiteral("Label3"), QStringLiteral("&Result : "), txtResult_, QRect(140, 47, 90, 18));
}

void frmWeapons::CreateDecoration()
{
    auto *image1 = new Picture(QStringLiteral("Image1"), Emblem::Sword, this);
    image1->setGeometry(237, 37, 32, 32);
    const struct {
        const char *name;
        QRect rect;
    } shapes[] = {
        {"Shape3", {4, 4, 273, 24}},   {"Shape6", {6, 34, 269, 38}},   {"Shape8", {6, 74, 269, 208}},
        {"Shape9", {6, 283, 269, 32}}, {"Shape10", {4, 316, 273, 26}},
    };
    for (const auto &s : shapes)
        AddShape(QLatin1String(s.name), s.rect);
}

void frmWeapons::LoadAfter()
{
    // A long weapon list takes a moment or more to read (a million weapons about three seconds);
    // meanwhile the pointer shows that the program is busy, not frozen. A short list loads too
    // quickly for the pointer to flicker.
    const QString folder = ProgramFolder();
    const bool slow = QFileInfo(WeaponFileName(folder)).size() > kQuickWeaponFile;
    if (slow)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    tables_ = LoadWeaponTables(folder);
    if (slow)
        QGuiApplication::restoreOverrideCursor();
}

void frmWeapons::Cmnd_Click(int index)
{
    if (index == 1) {
        PlayWave(QStringLiteral("chant.wav"));
        txtResult_->setPlainText(NewWeaponText(tables_));
        Announce(txtResult_->toPlainText());
    } else {
        SkinnedWindow::Cmnd_Click(index);
    }
}

} // namespace tamberlyn
