// frm..., mdlDeclars, modIni, Cmnd(N), txtN: the design's own names, kept on purpose (docs/DEVELOPING.md, "Names").
#pragma once

#include "skin/SkinnedWindow.h"
#include "weapons/WeaponTables.h"

class QPlainTextEdit;

namespace tamberlyn {

// The weapon generator: "Get Weapon" describes a random weapon in txtResult. The four data
// files beside the program are read once, when the window is created; closing only hides it,
// so the tables and the last description stay.
class frmWeapons : public SkinnedWindow {
    Q_OBJECT
public:
    explicit frmWeapons(QWidget *parent = nullptr);

    void Cmnd_Click(int index) override;

    QPlainTextEdit *txtResult() const { return txtResult_; }
    const WeaponTables &Tables() const { return tables_; }

protected:
    void LoadAfter() override;

private:
    void CreateResultBox();
    void CreateDecoration();

    QPlainTextEdit *txtResult_ = nullptr;
    WeaponTables tables_;
};

} // namespace tamberlyn
