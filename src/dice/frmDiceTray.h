// frm..., mdlDeclars, modIni, Cmnd(N), txtN: the design's own names, kept on purpose (docs/DEVELOPING.md, "Names").
#pragma once

#include "dice/DiceTray.h"
#include "dice/RollLog.h"
#include "skin/SkinnedWindow.h"

#include <QFileSystemWatcher>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QScrollArea;
class QSizeGrip;

namespace tamberlyn {

// The dice tray: any roll in the players' notation, typed, picked from one-click dice or built
// from them, with advantage or disadvantage and a modifier; the result large with each die under
// it, highest and lowest faces marked; the log of every roll of the tray and the dice roller,
// kept between runs; and named rolls kept between runs in the data folder. Hovering a roll shows
// how it falls. Its sizes follow the desktop's font, and it can be resized.
class frmDiceTray : public SkinnedWindow {
    Q_OBJECT
public:
    explicit frmDiceTray(QWidget *parent = nullptr);

    void Cmnd_Click(int index) override;
    void txtRoll_KeyPress();
    void txtName_KeyPress();
    void lstNamed_Click(QListWidgetItem *item);
    void lstLog_DblClick(QListWidgetItem *item);

    // Where "Save log…" asks for a file: a file dialog, replaced by tests. An empty answer saves
    // nothing.
    static void SetSaveLogDialog(std::function<QString(QWidget *parent, const QString &suggested)> ask);

    // The Cmnd indices; 3 and 4 are the title row's "x" and "_". The one-click dice, d4 to d100,
    // are 10 to 16.
    static constexpr int kRollButton = 0;
    static constexpr int kCopyButton = 1;
    static constexpr int kCloseButton = 2;
    static constexpr int kKeepButton = 5;
    static constexpr int kForgetButton = 6;
    static constexpr int kCopyAllButton = 7;
    static constexpr int kSaveLogButton = 8;
    static constexpr int kClearButton = 9;
    static constexpr int kFirstDie = 10;
    static constexpr int kDieSides[] = {4, 6, 8, 10, 12, 20, 100};
    static constexpr int kAdvantageButton = 17;
    static constexpr int kDisadvantageButton = 18;
    static constexpr int kModifierDown = 19;
    static constexpr int kModifierUp = 20;

protected:
    void LoadSilent() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void CreateRollInputs();
    void CreateResult();
    void CreateLog();
    void CreateNamedRolls();
    void CreateLayout();
    void ApplyFonts();

    // Reads the text and rolls it with the modifier; a fault takes the result's place.
    void RollText(const QString &text, const QString &name = {});
    void ShowFault(const QString &text, const DiceSyntaxError &error);
    void Show(const TrayRoll &roll);
    void DieClick(int sides);
    void RollWithD20(bool advantage);
    void StepModifier(int by);
    qint32 Modifier() const;

    void LogRoll(const LoggedRoll &roll);
    void ReloadLog();
    void InsertRow(const LoggedRoll &roll);
    void CopySelected();
    void CopyAll();
    void SaveLog();
    void ClearLog();
    void UndoClear();

    void KeepNamed();
    void ForgetNamed();
    void UndoForget();
    void FillNamed();
    void WatchNamed();
    // A message for what could not be done, naming the file and the reason.
    void Tell(const QString &text);
    void Say(const QString &text);

    // speak: a screen reader hears the chart's summary too.
    bool ShowTip(QWidget *over, const QPoint &globalPos, const TrayRoll &roll, bool speak = false);
    // The roll that row of the log shows, if it can be charted.
    std::optional<TrayRoll> RollOfRow(int row) const;
    void PlaceSkin();
    void SetCaption(int index, const QString &caption);

    QLineEdit *txtRoll = nullptr;
    QLineEdit *txtMod = nullptr;
    QLabel *lblDiceHint = nullptr;
    QLabel *lblTotal = nullptr;
    QLabel *lblNatural = nullptr;
    QScrollArea *scrDice = nullptr;
    QLabel *lblDice = nullptr;
    QListWidget *lstLog = nullptr;
    QLineEdit *txtName = nullptr;
    QListWidget *lstNamed = nullptr;
    QSizeGrip *grip_ = nullptr;
    std::vector<QWidget *> frames_;
    std::vector<class QLayout *> sections_;

    int textPixels_ = 12;
    int openHeight_ = 0; // the height before a roll-up
    std::optional<TrayRoll> last_;
    // The dice clicked with Shift, in the order first clicked: sides and count.
    std::vector<std::pair<int, int>> pool_;
    bool addToRoll_ = false; // Shift held as the die was pressed

    RollLog log_;
    QList<LoggedRoll> shown_; // as lstLog shows them, oldest first
    QFileSystemWatcher watcher_;
    std::optional<QByteArray> cleared_; // what Clear took, until the next roll
    bool logFaultTold_ = false;         // a log that cannot be written is told of once

    NamedRolls named_;
    std::optional<std::pair<NamedRoll, qsizetype>> forgotten_; // what Forget took, and where
    QString lastClicked_;
    qint64 lastClickedAt_ = 0;
};

} // namespace tamberlyn
