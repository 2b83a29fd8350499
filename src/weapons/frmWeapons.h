// frm..., mdlDeclars, modIni, Cmnd(N), txtN: the design's own names, kept on purpose (docs/DEVELOPING.md, "Names").
#pragma once

#include "skin/SkinnedWindow.h"
#include "weapons/WeaponList.h"
#include "weapons/WeaponTables.h"

class QListWidget;
class QPlainTextEdit;

namespace tamberlyn {

// The weapon generator: "Get Weapon" describes a random weapon in txtResult and puts it at the
// top of the evening's list, lstWeapons; a weapon chosen in the list shows in txtResult. "Copy"
// copies the weapon shown, "Copy All" the whole list, "Clear" empties it. The four data files
// beside the program are read once, when the window is created; closing only hides it, so the
// tables and the list stay, and the list is kept across runs.
class frmWeapons : public SkinnedWindow {
    Q_OBJECT
public:
    explicit frmWeapons(QWidget *parent = nullptr);

    void Cmnd_Click(int index) override;
    void lstWeapons_Click();

    QPlainTextEdit *txtResult() const { return txtResult_; }
    QListWidget *lstWeapons() const { return lstWeapons_; }
    const WeaponTables &Tables() const { return tables_; }
    const WeaponList &Weapons() const { return weapons_; }

    // The evening's weapons, for the next run.
    void SaveState(WindowState &state) const override;

    static constexpr int kCopyButton = 5;
    static constexpr int kCopyAllButton = 6;
    static constexpr int kClearButton = 7;

protected:
    void LoadAfter() override;

private:
    void CreateResultBox();
    void CreateList();
    void CreateDecoration();
    // One message at load for the data files of folder that the user should know of.
    void ShowDataNotices(const QString &folder);
    // The list's rows as the evening's weapons stand, the row of the weapon shown selected.
    void ShowList(int selected);

    QPlainTextEdit *txtResult_ = nullptr;
    QListWidget *lstWeapons_ = nullptr;
    WeaponTables tables_;
    WeaponList weapons_;
};

} // namespace tamberlyn
