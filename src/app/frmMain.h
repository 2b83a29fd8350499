// frm..., mdlDeclars, modIni, Cmnd(N), txtN: the design's own names, kept on purpose (docs/DEVELOPING.md, "Names").
#pragma once

#include "skin/SkinnedWindow.h"

namespace tamberlyn {

// The main menu: one label button per tool of app/Tools.h, "Exit" and "x" end the program.
class frmMain : public SkinnedWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);

    void Form_Load() override;
    void Cmnd_Click(int index) override;

private:
    void CreateMenuEntries();
    void CreateDecoration();
    void OpenTool(const QByteArray &kind);
};

} // namespace tamberlyn
