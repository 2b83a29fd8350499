#include "weapons/frmWeapons.h"

#include "shell/Artwork.h"
#include "shell/Controls.h"
#include "shell/mdlDeclars.h"
#include "weapons/WeaponDescription.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace tamberlyn {

frmWeapons::frmWeapons(QWidget *parent)
    : SkinnedWindow({.caption = QStringLiteral("Range To Dice"),
                     .title = QStringLiteral("Tamberlyn Weapons"),
                     .theme = QStringLiteral("theme2.wav"),
                     .backgroundHint = QStringLiteral("Ready!"),
                     .instructionHint = QStringLiteral("Help"),
                     .statusHint = QStringLiteral("Cool Tootip"),
                     .width = 281,
                     .fullHeight = 345},
                    parent)
{
    AddButton(1, QStringLiteral("Get Weapon"), QStringLiteral("Rolls dice and will show its maximum and minimum values"),
              QRect(12, 42, 120, 24));
    CreateResultBox();
    AddInstructions(QStringLiteral("Instructions: Click on Get Weapon to have weapon generated :)"),
                    QRect(14, 282, 253, 30));
    CreateDecoration();
}

void frmWeapons::CreateResultBox()
{
    txtResult_ = new QPlainTextEdit(this);
    txtResult_->setObjectName(QStringLiteral("txtResult"));
    txtResult_->setGeometry(12, 96, 257, 178);
    txtResult_->setFont(FixedFont());
    txtResult_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtResult_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The text is the program's answer: it can be selected and copied, not edited.
    txtResult_->setReadOnly(true);
    txtResult_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    AddCaption(this, QStringLiteral("Label3"), QStringLiteral("&Result : "), txtResult_, QRect(12, 76, 120, 18));
}

void frmWeapons::CreateDecoration()
{
    auto *image1 = new Picture(QStringLiteral("Image1"), Emblem::Sword, this);
    image1->setGeometry(236, 38, 32, 32);
    const struct {
        const char *name;
        QRect rect;
    } shapes[] = {
        {"Shape3", {4, 4, 273, 24}},
        {"Shape6", {6, 36, 269, 36}},
        {"Shape8", {6, 74, 269, 204}},
        {"Shape9", {6, 280, 269, 34}},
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
