// frm..., mdlDeclars, modIni, Cmnd(N), txtN: the design's own names, kept on purpose (docs/DEVELOPING.md, "Names").
#include "app/frmMain.h"

#include "app/Tools.h"
#include "core/PlayWave.h"
#include "core/mdlDeclars.h"
#include "shell/WindowInstances.h"
#include "skin/Artwork.h"
#include "skin/Controls.h"

#include <QLabel>
#include <QRegularExpression>

namespace tamberlyn {

namespace {
// The entries stand in rows of 31 px from y = 44: every tool with a caption, then "Exit". The
// frames, the instructions and the hint line below them follow the number of rows.
constexpr int kFirstRow = 44;
constexpr int kRowHeight = 31;
constexpr int kExitIndex = 2;

int EntryRows()
{
    int rows = 1; // "Exit"
    for (const Tool &tool : Tools())
        rows += tool.caption != nullptr;
    return rows;
}

// Where the rows end; everything below them is placed from here.
int BelowEntries()
{
    return kFirstRow + kRowHeight * EntryRows();
}
} // namespace

frmMain::frmMain(QWidget *parent)
    : SkinnedWindow({.caption = QStringLiteral("Tamberlyn Stats Generator"),
                     .title = QStringLiteral("Tamberlyn Utilities"),
                     .theme = QStringLiteral("theme.wav"),
                     .backgroundHint = QStringLiteral("Ready!"),
                     .instructionHint = QStringLiteral("Little help ..."),
                     .statusHint = QStringLiteral("Tool tip :)"),
                     .width = 260,
                     .fullHeight = BelowEntries() + 111,
                     .closeEndsProgram = true},
                    parent)
{
    CreateMenuEntries();
    CreateDecoration();
    AddInstructions(QStringLiteral("Instructions: Choose utility you need. Exit program when done."),
                    QRect(14, BelowEntries() + 9, 232, 40));
}

void frmMain::CreateMenuEntries()
{
    int y = kFirstRow;
    int image = 1;
    // Each entry's access key: the first of its words' initials that no entry above has taken,
    // else its first letter free, so that a tool added later gets one too.
    QString taken;
    const auto freeKey = [&taken](const QString &caption) {
        QString candidates;
        for (const QString &word : caption.split(QRegularExpression(QStringLiteral("[ /]")), Qt::SkipEmptyParts))
            candidates += word.front().toUpper();
        candidates += caption.toUpper();
        for (const QChar c : std::as_const(candidates))
            if (c.isLetter() && !taken.contains(c)) {
                taken += c;
                return c;
            }
        return QChar();
    };
    const auto add = [&](int index, const char *caption, const char *hint, Emblem emblem) {
        AddButton(index, QString::fromLatin1(caption), hint ? QString::fromLatin1(hint) : QString(),
                  QRect(46, y, 196, 24))
            ->SetAccessKey(freeKey(QString::fromLatin1(caption)));
        auto *picture = new Picture(QStringLiteral("Image%1").arg(image++), emblem, this);
        picture->setGeometry(16, y, 24, 24);
        y += kRowHeight;
    };
    for (const Tool &tool : Tools())
        if (tool.caption != nullptr)
            add(tool.index, tool.caption, tool.hint, tool.emblem);
    add(kExitIndex, "Exit", "Will quit program", Emblem::Rune);
}

void frmMain::CreateDecoration()
{
    const int rows = EntryRows();
    const int below = BelowEntries();
    // The ornaments take the picture names after the entries' emblems.
    auto *left = new Picture(QStringLiteral("Image%1").arg(rows + 1), Emblem::Ornament, this);
    left->setGeometry(20, below + 55, 100, 16);
    auto *right = new Picture(QStringLiteral("Image%1").arg(rows + 2), Emblem::Ornament, this);
    right->setGeometry(140, below + 55, 100, 16);
    const int list = kRowHeight * rows;
    const QRect frames[] = {
        {4, 4, 252, 24},          {8, 38, 244, list + 7},   {10, 40, 240, list + 3}, {8, below + 5, 244, 48},
        {8, below + 77, 244, 28}, {12, 42, 30, list - 3},   {44, 42, 200, list - 3}, {4, below + 73, 252, 34},
        {2, 2, 256, 28},          {8, below + 55, 244, 16},
    };
    int n = 1;
    for (const QRect &r : frames)
        AddShape(QStringLiteral("Shape%1").arg(n++), r);
    SetStatusGeometry(QRect(12, below + 81, 236, 20));
}

void frmMain::Form_Load()
{
    mdlDeclars::SoundEnabled = true;
    // Top-most comes with the window flags.
    PlayWave(Config().theme);
    Status()->setText(QStringLiteral("Welcome, Adventurer."));
}

void frmMain::OpenTool(const QByteArray &kind)
{
    PlayWave(QStringLiteral("click.wav"));
    // A tool that is not part of this build plays its click and shows nothing.
    WindowInstances::Show(kind);
}

void frmMain::Cmnd_Click(int index)
{
    if (const Tool *tool = FindTool(index)) {
        OpenTool(tool->kind);
        return;
    }
    switch (index) {
    case kExitIndex:
    case 3: // "x"
        PlayWave(QStringLiteral("quit.wav"));
        WindowInstances::EndProgram();
        break;
    default: SkinnedWindow::Cmnd_Click(index); break;
    }
}

} // namespace tamberlyn
