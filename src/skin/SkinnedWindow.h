#pragma once

#include <QHash>
#include <QMap>
#include <QString>
#include <QWidget>

#include <memory>

class QLabel;
class QTimer;

namespace tamberlyn {

class Announcement;
class LabelButton;
class SettingsMenu;
class Shape;
class WindowState;

// What each skinned window sets up differently.
struct SkinnedWindowConfig {
    QString caption; // window caption, seen only in the task list
    QString title;   // caption of lblTitle
    QString theme = QStringLiteral("theme2.wav");
    QString backgroundHint;  // "Ready!" where the window has it, else empty (no hint)
    QString instructionHint; // Label5's hint, empty for none
    QString statusHint;      // Status's own hint, empty for none
    int width = 300;
    int fullHeight = 300; // the height at opening, and what a restore returns to
    bool closeEndsProgram = false;
    int defaultButton = -1; // the Cmnd that Enter presses: the window's main action, if it has one
    // What a screen reader calls the window where two share their title row; else the title.
    QString spokenName = {};
};

// The base of every window but the question editor: no system frame, top-most, its own title
// bar that drags the window, label buttons Cmnd(i) with a pressed look, a hint line Status,
// roll-up to the title row and back, and a close that only hides.
// By keyboard: Tab reaches every control, the label buttons and the title row last; a control
// reached so shows its hint. Enter presses the window's main action from a box, Esc puts a tool
// window away, and the title, reached by Tab or Alt+F7, moves the window with the arrow keys,
// which a screen reader hears once the keys rest ("Moved to the top right of the screen.").
// The context menu (a right click on the title row or the window, Shift+F10, or Space on the
// title) holds the program's settings. Whether the window is rolled up is kept across runs with
// its place.
class SkinnedWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTitleRowHeight = 32;

    explicit SkinnedWindow(SkinnedWindowConfig config, QWidget *parent = nullptr);
    ~SkinnedWindow() override;

    // The load step, once per instance, when the window is created: top-most, theme, then the
    // silent part of the initialisation with SoundEnabled off, then the rest.
    virtual void Form_Load();

    QLabel *lblTitle() const { return lblTitle_; }
    QLabel *Status() const { return status_; }
    QLabel *Label5() const { return label5_; }
    Shape *shpFrame() const { return shpFrame_; }
    LabelButton *Cmnd(int index) const { return cmnd_.value(index); }
    const SkinnedWindowConfig &Config() const { return config_; }

    // Pointer events of the skin, under the names the windows' handlers go by.
    virtual void Form_MouseMove();
    virtual void lblTitle_MouseDown(double X, double Y);
    virtual void lblTitle_MouseMove(double X, double Y);
    virtual void lblTitle_MouseUp();
    virtual void Cmnd_MouseDown(int index);
    virtual void Cmnd_MouseMove(int index);
    virtual void Cmnd_MouseUp(int index);
    virtual void Cmnd_Click(int index);
    virtual void Label5_MouseMove();
    virtual void Status_MouseMove();

    // Tells a screen reader what has just changed (a new result), without a word on screen.
    void Announce(const QString &text);
    // The result that was told of is gone: nothing to hear of it any more.
    void ClearAnnouncement();

    void ToggleRollUp();
    bool IsRolledUp() const;
    // The settings at the pointer.
    void ShowSettingsMenu(const QPoint &globalPos);
    // The settings as the keyboard opens them: under the title row, the first item chosen.
    void ShowSettingsMenu();
    SettingsMenu *Settings() const { return settings_.get(); }

    // What the window keeps for the next run: whether it is rolled up, where places are kept.
    // A tool adds its own and calls this.
    virtual void SaveState(WindowState &state) const;
    // The window's section as the last run saved it.
    WindowState Saved() const;
    // "x" and "Close": quit.wav, then hide; the instance and its contents remain.
    void CloseWindow();

protected:
    // Hooks of the load step, in their order.
    virtual void LoadBeforeSilence() {}
    virtual void LoadSilent() {}
    virtual void LoadAfter() {}

    // Creates Cmnd(index) with its caption and hint (empty: leaves Status as it is).
    LabelButton *AddButton(int index, const QString &caption, const QString &hint, const QRect &geometry);
    // Creates Label5 with the instructions.
    QLabel *AddInstructions(const QString &text, const QRect &geometry);
    // Shows hint in Status whenever the pointer moves over control.
    void SetHint(QWidget *control, const QString &hint);
    void SetStatusGeometry(const QRect &geometry);
    // Decorative frames: named shapes that move nothing.
    Shape *AddShape(const QString &name, const QRect &geometry);

    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateTitleRow();
    void CreateStatus();
    // Moves the window by an arrow key, or opens the settings by Space or Enter; false for any
    // other key.
    bool TitleKeyPress(const QKeyEvent *event);
    // Tells a screen reader where the keys took the window.
    void KeyMoveSettled();
    void ShowKeyboardHint(QObject *watched);
    void SetRolledUp(bool up);

    SkinnedWindowConfig config_;
    QLabel *lblTitle_ = nullptr;
    QLabel *status_ = nullptr;
    QLabel *label5_ = nullptr;
    Shape *shpFrame_ = nullptr;
    Announcement *announcement_ = nullptr;
    // A menu of its own rather than a child: the window's children are its controls.
    std::unique_ptr<SettingsMenu> settings_;
    QMap<int, LabelButton *> cmnd_;
    QHash<QObject *, QString> hints_;
    // Runs from the first arrow key of a move by the keys until they rest.
    QTimer *keyMoveSettle_ = nullptr;
    bool keyMoveMoved_ = false;
    bool titlePressed_ = false;
    bool shownBefore_ = false;
};

} // namespace tamberlyn
