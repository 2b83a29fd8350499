#pragma once

#include <QMenu>

class QAction;

namespace tamberlyn {

// The program's settings, from any skinned window's title row (its context menu, or Shift+F10):
// sounds on or off and their volume, windows that stay on top of other programs, and window
// places kept from one run to the next. A choice takes effect at once, in every window, and is
// saved in the data folder.
class SettingsMenu : public QMenu {
    Q_OBJECT
public:
    explicit SettingsMenu(QWidget *parent = nullptr);

    // The volumes on offer, in percent, loudest first.
    static constexpr int kVolumes[] = {100, 75, 50, 25, 10};

private:
    // Checks the items as the settings stand now: another window's menu may have changed them.
    void ShowSettings();
    void Changed();

    QAction *sounds_ = nullptr;
    QMenu *volume_ = nullptr;
    QAction *stayOnTop_ = nullptr;
    QAction *rememberPlaces_ = nullptr;
};

} // namespace tamberlyn
