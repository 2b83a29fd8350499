// frm..., mdlDeclars, modIni, Cmnd(N), txtN: the design's own names, kept on purpose (docs/DEVELOPING.md, "Names").
#pragma once

#include "skin/SkinnedWindow.h"

class QPlainTextEdit;

namespace tamberlyn {

class DropDownList;

// The stats range generator: the limits and bonuses of the nine statistics for a sex, race
// and class. Every computation also draws new values for the secondary stats counter.
class frmStatsGenerator : public SkinnedWindow {
    Q_OBJECT
public:
    explicit frmStatsGenerator(QWidget *parent = nullptr);

    void Cmnd_Click(int index) override;
    // changed: what the user just chose in a list ("Race: Elf"), said before the new ranges.
    void ComputeStatRanges(const QString &changed = {});
    // The selection in words, "Male Human Warrior": the character whose stats these are.
    QString Character() const;

    // The selection and the counter's values, which belong to it, for the next run.
    void SaveState(WindowState &state) const override;

protected:
    void LoadBeforeSilence() override;
    void LoadSilent() override;
    void LoadAfter() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateLists();
    void CreateResultBox();
    void CreateDecoration();
    DropDownList *AddList(int number, const QString &caption, const QString &name, const QStringList &items,
                          const QString &dropDownHint, int top);
    void Randomize();

    DropDownList *cmbSex_ = nullptr;
    DropDownList *cmbRace_ = nullptr;
    DropDownList *cmbClass_ = nullptr;
    QPlainTextEdit *txtTextOut_ = nullptr;
};

} // namespace tamberlyn
