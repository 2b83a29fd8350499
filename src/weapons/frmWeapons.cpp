#include "weapons/frmWeapons.h"

#include "shell/Artwork.h"
#include "shell/Controls.h"
#include "shell/SkinFont.h"
#include "shell/mdlDeclars.h"
#include "weapons/WeaponDescription.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>

namespace tamberlyn {

namespace {
SkinnedWindowConfig WeaponsConfig()
{
    SkinnedWindowConfig c;
    c.caption = QStringLiteral("Range To Dice");
    c.title = QStringLiteral("Tamberlyn Weapons");
    c.theme = QStringLiteral("theme2.wav");
    c.backgroundHint = QStringLiteral("Ready!");
    c.instructionHint = QStringLiteral("Help");
    c.statusHint = QStringLiteral("Cool Tootip");
    c.width = 281;
    c.fullHeight = 345;
    return c;
}
} // namespace

frmWeapons::frmWeapons(QWidget *parent) : SkinnedWindow(WeaponsConfig(), parent)
{
    AddButton(1, QStringLiteral("Get Weapon"), QStringLiteral("Rolls dice and will show its maximum and minimum values"),
              QRect(12, 41, 120, 24));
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

    auto *label3 = new QLabel(QStringLiteral("&Result : "), this);
    label3->setObjectName(QStringLiteral("Label3"));
    label3->setBuddy(txtResult_);
    label3->setGeometry(140, 47, 90, 18);
}

void frmWeapons::CreateDecoration()
{
    auto *image1 = new Picture(QStringLiteral("Image1"), Emblem::Sword, this);
    image1->setGeometry(237, 37, 32, 32);
    const struct {
        const char *name;
        QRect rect;
    } shapes[] = {
        {"Shape3", {4, 4, 273, 24}},
        {"Shape6", {6, 34, 269, 38}},
        {"Shape8", {6, 74, 269, 208}},
        {"Shape9", {6, 283, 269, 32}},
        {"Shape10", {4, 316, 273, 26}},
    };
    for (const auto &s : shapes)
        AddShape(QLatin1String(s.name), s.rect);
}

void frmWeapons::LoadAfter()
{
    tables_ = LoadWeaponTables(ProgramFolder());
}

void frmWeapons::Cmnd_Click(int index)
{
    if (index == 1) {
        PlayWave(QStringLiteral("chant.wav"));
        txtResult_->setPlainText(NewWeaponText(tables_));
    } else {
        SkinnedWindow::Cmnd_Click(index);
    }
}

} // namespace tamberlyn
