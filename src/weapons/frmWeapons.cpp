// frm..., mdlDeclars, modIni, Cmnd(N), txtN: the design's own names, kept on purpose (docs/DEVELOPING.md, "Names").
#include "weapons/frmWeapons.h"

#include "core/PlayWave.h"
#include "core/ProgramFolder.h"
#include "profile/modIni.h"
#include "shell/ProgramState.h"
#include "shell/WindowInstances.h"
#include "skin/Artwork.h"
#include "skin/Controls.h"
#include "skin/MessageBox.h"
#include "skin/SkinFont.h"
#include "weapons/WeaponDescription.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextDocument>

namespace tamberlyn {

namespace {
// The largest weapon file that loads in well under a tenth of a second: 3,000 weapons or so.
constexpr qint64 kQuickWeaponFile = 1024 * 1024;
// The evening's list and its buttons lie between the result box and the instructions.
constexpr int kListRows = 130;
} // namespace

frmWeapons::frmWeapons(QWidget *parent)
    : SkinnedWindow({.caption = QStringLiteral("Range To Dice"),
                     .title = QStringLiteral("Tamberlyn Weapons"),
                     .theme = QStringLiteral("theme2.wav"),
                     .backgroundHint = QStringLiteral("Ready!"),
                     .instructionHint = QStringLiteral("Help"),
                     .statusHint = QStringLiteral("Cool Tootip"),
                     .width = 281,
                     .fullHeight = 345 + kListRows,
                     .defaultButton = 1},
                    parent)
{
    AddButton(1, QStringLiteral("Get Weapon"),
              QStringLiteral("Rolls dice and will show its maximum and minimum values"), QRect(12, 41, 120, 24))
        ->SetAccessKey(u'G');
    CreateResultBox();
    CreateList();
    AddInstructions(QStringLiteral("Instructions: Click on Get Weapon to have weapon generated :)"),
                    QRect(12, 285 + kListRows, 257, 28));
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

void frmWeapons::CreateList()
{
    constexpr int top = 284;
    // The keys of the dice tray's "Copy", "Copy all" and "Clear".
    AddButton(kCopyButton, QStringLiteral("Copy"), QStringLiteral("Will copy the weapon shown to clipboard"),
              QRect(12, top + 4, 80, 20))
        ->SetAccessKey(u'C');
    AddButton(kCopyAllButton, QStringLiteral("Copy All"),
              QStringLiteral("Will copy every weapon of the list to clipboard"), QRect(98, top + 4, 84, 20))
        ->SetAccessKey(u'P');
    AddButton(kClearButton, QStringLiteral("Clear"), QStringLiteral("Will empty the list of weapons"),
              QRect(188, top + 4, 81, 20))
        ->SetAccessKey(u'E');

    lstWeapons_ = new QListWidget(this);
    lstWeapons_->setObjectName(QStringLiteral("lstWeapons"));
    lstWeapons_->setFont(skin::ResultFont(10));
    lstWeapons_->setGeometry(9, top + 52, 263, 76);
    lstWeapons_->setUniformItemSizes(true);
    lstWeapons_->setAccessibleName(QStringLiteral("Weapons tonight"));
    connect(lstWeapons_, &QListWidget::currentRowChanged, this, [this] { lstWeapons_Click(); });
    SetHint(lstWeapons_, QStringLiteral("This evening's weapons, the newest first"));
    SetHint(lstWeapons_->viewport(), QStringLiteral("This evening's weapons, the newest first"));
    AddCaption(this, QStringLiteral("Label4"), QStringLiteral("&Weapons tonight :"), lstWeapons_,
               QRect(12, top + 33, 160, 16));
    setTabOrder(txtResult_, lstWeapons_);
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
        {"Shape11", {6, 284, 269, 28}},
        {"Shape12", {6, 314, 269, 98}},
        {"Shape9", {6, 283 + kListRows, 269, 32}},
        {"Shape10", {4, 316 + kListRows, 273, 26}},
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
    ShowDataNotices(folder);
    // The evening so far, the newest weapon shown.
    weapons_ = WeaponList::Load(Saved());
    ShowList(0);
    if (!weapons_.IsEmpty())
        txtResult_->setPlainText(weapons_.Descriptions().front());
}

void frmWeapons::ShowDataNotices(const QString &folder)
{
    // What the user should know of a data file that reads well (a save of it cut short and set
    // aside, something not ours at its journal's name), as the meter says it of its questionnaire:
    // one message for the four files, each named, since the notice speaks of "this file".
    QStringList notices;
    for (const QString &file :
         {WeaponFileName(folder), QualityFileName(folder), BucFileName(folder), MetalFileName(folder)})
        if (const QString notice = IniFileNotice(file); !notice.isEmpty())
            notices << QStringLiteral("\"%1\": %2").arg(QDir::toNativeSeparators(file), notice);
    if (!notices.isEmpty())
        ShowMessage(this, notices.join(QStringLiteral("\n\n")));
}

void frmWeapons::SaveState(WindowState &state) const
{
    SkinnedWindow::SaveState(state);
    weapons_.Save(state);
}

void frmWeapons::ShowList(int selected)
{
    const QSignalBlocker quiet(lstWeapons_);
    lstWeapons_->clear();
    for (const QString &description : weapons_.Descriptions())
        lstWeapons_->addItem(WeaponList::Title(description));
    if (selected >= 0 && selected < lstWeapons_->count())
        lstWeapons_->setCurrentRow(selected);
}

void frmWeapons::lstWeapons_Click()
{
    const int row = lstWeapons_->currentRow();
    if (row >= 0 && row < weapons_.Descriptions().size())
        txtResult_->setPlainText(weapons_.Descriptions()[row]);
}

void frmWeapons::Cmnd_Click(int index)
{
    switch (index) {
    case 1: {
        PlayWave(QStringLiteral("chant.wav"));
        // The text as made, its lines joined by CR LF: the box gives them back with LF.
        const QString text = NewWeaponText(tables_, WeaponText::Shown);
        txtResult_->setPlainText(text);
        // Only a weapon joins the list, not the word that there are none.
        if (!tables_.Weapons.IsEmpty()) {
            weapons_.Add(text);
            ShowList(0);
        }
        Announce(txtResult_->toPlainText());
        break;
    }
    case kCopyButton:
        PlayWave(QStringLiteral("click.wav"));
        CopyResult(txtResult_);
        break;
    case kCopyAllButton:
        PlayWave(QStringLiteral("click.wav"));
        QGuiApplication::clipboard()->setText(WithPlatformLineEnds(weapons_.AllText()));
        break;
    case kClearButton:
        PlayWave(QStringLiteral("click.wav"));
        if (weapons_.IsEmpty() || !AskYesNo(this, QStringLiteral("Clear the list of this evening's %1 weapons?")
                                                      .arg(weapons_.Descriptions().size())))
            break;
        weapons_.Clear();
        ShowList(-1);
        txtResult_->clear();
        break;
    default: SkinnedWindow::Cmnd_Click(index); break;
    }
}

} // namespace tamberlyn
