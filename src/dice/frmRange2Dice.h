// frm..., mdlDeclars, modIni, Cmnd(N), txtN: the design's own names, kept on purpose (docs/DEVELOPING.md, "Names").
#pragma once

#include "skin/SkinnedWindow.h"

class QCheckBox;
class QLineEdit;

namespace tamberlyn {

class DistributionToolTip;

// Dice reverse: the dice notation whose totals run exactly over a range, with its check.
class frmRange2Dice : public SkinnedWindow {
    Q_OBJECT
public:
    explicit frmRange2Dice(QWidget *parent = nullptr);

    void Cmnd_Click(int index) override;
    void chkAuto_Click();
    void txtFrom_Change();
    void txtTo_Change();
    // The focus is about to leave the box: Cancel keeps it there.
    void txtFrom_Validate(bool &Cancel);
    void txtTo_Validate(bool &Cancel);

    // The range, "Auto" and whether the dice were shown, for the next run.
    void SaveState(WindowState &state) const override;

protected:
    void LoadSilent() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateInputs();
    void CreateDecoration();
    QLineEdit *CreateBox(const QString &name, const QString &text, const QRect &geometry);

    void FindDice();
    bool FocusHeldIn(QWidget *box, const QEvent *focusOut);
    bool FocusIsHeld() const;

    QLineEdit *txtFrom = nullptr;
    QLineEdit *txtTo = nullptr;
    QCheckBox *chkAuto = nullptr;
    QLineEdit *txtResult = nullptr;
    DistributionToolTip *resultTip_ = nullptr;
    bool holdingFocus_ = false;
};

} // namespace tamberlyn
