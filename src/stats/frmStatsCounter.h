// frm..., mdlDeclars, modIni, Cmnd(N), txtN: the design's own names, kept on purpose (docs/DEVELOPING.md, "Names").
#pragma once

#include "skin/SkinnedWindow.h"

#include <array>

class QLabel;
class QPlainTextEdit;

namespace tamberlyn {

class LabelButton;

// The secondary stats counter: the nine statistics with their limits and values, moved one
// point at a time, and the state of the pool. The ranges come from the stats range generator,
// which its creation shows.
class frmStatsCounter : public SkinnedWindow {
    Q_OBJECT
public:
    explicit frmStatsCounter(QWidget *parent = nullptr);

    void Cmnd_Click(int index) override;
    void cmndMinus_Click(int index);
    void cmndPlus_Click(int index);

    // Writes the shared stat table into the rows and the pool caption.
    void ShowTable();

protected:
    void LoadSilent() override;
    void LoadAfter() override;
    void showEvent(QShowEvent *event) override;

private:
    void CreateRows();
    void CreateResultBox();
    void CreateDecoration();
    LabelButton *AddStepButton(const QString &name, const QString &caption, const QRect &geometry);
    void AnnounceStat(int index);

    std::array<QLabel *, 9> cmndName_{};
    std::array<QLabel *, 9> cmndRange_{};
    std::array<LabelButton *, 9> cmndMinus_{};
    std::array<QLabel *, 9> cmndValue_{};
    std::array<LabelButton *, 9> cmndPlus_{};
    QLabel *cmndToDistribute_ = nullptr;
    QLabel *lblPoolMeaning_ = nullptr;
    QPlainTextEdit *txtTextOut_ = nullptr;
    bool shownBefore_ = false;
};

// Shows the stat table in the counter window, creating that window hidden if it does not
// exist yet.
void ShowStatsCounter();

} // namespace tamberlyn
