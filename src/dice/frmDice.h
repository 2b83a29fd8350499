// frm..., mdlDeclars, modIni, Cmnd(N), txtN: the design's own names, kept on purpose (docs/DEVELOPING.md, "Names").
#pragma once

#include "skin/SkinnedWindow.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace tamberlyn {

class DistributionToolTip;

// The dice roller: n dice of s sides plus or minus a bonus, its range and average, and one
// random result.
class frmDice : public SkinnedWindow {
    Q_OBJECT
public:
    explicit frmDice(QWidget *parent = nullptr);

    void Cmnd_Click(int index) override;
    void txtN_LostFocus();
    void txtS_LostFocus();
    void txtB_LostFocus();
    void txtResult_Change();

    // The dice in the boxes, for the next run.
    void SaveState(WindowState &state) const override;

protected:
    void LoadSilent() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateInputs();
    void CreateResult();
    void CreateButtons();
    void CreateDecoration();
    QLineEdit *CreateNumberBox(const QString &name, const QString &text, const QString &hint, const QRect &geometry);

    void RollDice(bool logged = false);

    QLineEdit *txtN = nullptr;
    QLineEdit *txtS = nullptr;
    QComboBox *cmbPM = nullptr;
    QLineEdit *txtB = nullptr;
    QPlainTextEdit *txtResult = nullptr;
    DistributionToolTip *resultTip_ = nullptr;
};

} // namespace tamberlyn
