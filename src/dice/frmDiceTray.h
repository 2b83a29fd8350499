// frm..., mdlDeclars, modIni, Cmnd(N), txtN: the design's own names, kept on purpose (docs/DEVELOPING.md, "Names").
#pragma once

#include "dice/DiceTray.h"
#include "skin/SkinnedWindow.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace tamberlyn {

// The dice tray: any roll in the players' notation typed or picked from one-click dice, the
// result large with each die under it, the rolls of this run (each label can be copied) and named
// rolls kept between runs in the data folder. Hovering a roll shows how it falls.
class frmDiceTray : public SkinnedWindow {
    Q_OBJECT
public:
    explicit frmDiceTray(QWidget *parent = nullptr);

    void Cmnd_Click(int index) override;
    void txtRoll_KeyPress();
    void txtName_KeyPress();
    void lstNamed_DblClick(QListWidgetItem *item);

    // The Cmnd indices; 3 and 4 are the title row's "x" and "_". The one-click dice, d4 to d100,
    // are 10 to 16.
    static constexpr int kRollButton = 0;
    static constexpr int kCopyButton = 1;
    static constexpr int kCloseButton = 2;
    static constexpr int kKeepButton = 5;
    static constexpr int kForgetButton = 6;
    static constexpr int kFirstDie = 10;
    static constexpr int kDieSides[] = {4, 6, 8, 10, 12, 20, 100};

protected:
    void LoadSilent() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateRollInputs();
    void CreateResult();
    void CreateHistory();
    void CreateNamedRolls();
    void CreateDecoration();

    // Reads the text and rolls it; a positioned reason on the status line where it is no roll.
    void RollText(const QString &text, const QString &name = {});
    void Show(const TrayRoll &roll);
    void CopySelected();
    void KeepNamed();
    void ForgetNamed();
    void FillNamed();
    // speak: a screen reader hears the summary of the chart too.
    bool ShowTip(QWidget *over, const QPoint &globalPos, const TrayRoll *roll, bool speak = false);

    QLineEdit *txtRoll = nullptr;
    QLabel *lblTotal = nullptr;
    QLabel *lblDice = nullptr;
    QListWidget *lstHistory = nullptr;
    QLineEdit *txtName = nullptr;
    QListWidget *lstNamed = nullptr;

    TrayHistory history_;
    NamedRolls named_;
};

} // namespace tamberlyn
