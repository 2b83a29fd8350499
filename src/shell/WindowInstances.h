#pragma once

#include <QByteArray>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace tamberlyn {

class WindowState;

// The single instance of each window kind. A kind is registered with how to create it and
// how to run its load step; the instance is created the first time something needs it, and
// afterwards only shown and hidden.
class WindowInstances {
public:
    using Create = std::function<QWidget *()>;
    using Load = std::function<void(QWidget *)>;
    // Adds what the window wants to find again next run to the state being saved.
    using Save = std::function<void(const QWidget *, WindowState &)>;

    static void Register(const QByteArray &kind, Create create, Load load, Save save = {});
    // W under its class name, its kind; the templates below find W by it. A W with
    // SaveState(WindowState &) keeps what it says across runs.
    template <class W>
    static void Register()
    {
        const char *kind = W::staticMetaObject.className();
        KindOf<W>() = kind;
        Save save;
        if constexpr (requires(const W *w, WindowState &s) { w->SaveState(s); })
            save = [](const QWidget *w, WindowState &s) { static_cast<const W *>(w)->SaveState(s); };
        Register(
            kind, [] { return new W; }, [](QWidget *w) { static_cast<W *>(w)->Form_Load(); }, std::move(save));
    }

    // The instance, or nullptr while it has not been created.
    static QWidget *Find(const QByteArray &kind);
    // The instance, created hidden and loaded on first use; nullptr for a kind nobody registered.
    static QWidget *Get(const QByteArray &kind);
    // Get, then show it (an already visible window comes to the front). False for an unknown kind.
    // The first time, the window goes where the user left it in an earlier run, moved onto a
    // screen if that place is off every screen now (unless the user has places forgotten). A
    // window without a kept place is placed where it covers no other window of the program, if
    // the screen has room: beside owner, the window it belongs to, else beside the window shown
    // last. It keeps that place for the rest of the run.
    static bool Show(const QByteArray &kind, QWidget *owner = nullptr);
    // Whether window took the place kept from an earlier run when it was first shown.
    static bool PlacedAsKept(const QWidget *window);
    // Places a window that has not been shown yet in free space as close to partner as there is
    // room; where there is none, beside partner over older windows rather than on partner.
    static void PlaceBeside(QWidget *window, const QWidget *partner);
    // Keeps room of the given size (its frame included) to the right of window for a companion
    // that it opens later beside it (the meter's editor, the generator's counter): where the
    // screen has room for both, window opens where the companion fits beside it, and the windows
    // opened meanwhile leave that room free. Asked for before window first opens.
    static void KeepRoomBeside(const QWidget *window, const QSize &room);
    // The size a window takes on screen, its frame included (a common frame for a framed window
    // that has not been on screen yet).
    static QSize OuterSize(const QWidget *window);
    // Drops the instance without deleting it, for a window that ends when closed; what it keeps
    // across runs is saved first.
    static void Forget(const QByteArray &kind);

    // Saves, in one write of the state file, every window's place (where places are kept) and
    // what each window keeps across runs. Run at the end of the program and by SaveSoon.
    static void SaveAll();
    // Opens again, where they were and in the order they had opened, the windows that were open
    // when the program last ended, unless places are not kept; silently, as a load step's theme
    // would cut off the main menu's. For the start of the program, once the main menu is shown.
    static void ReopenKept();
    // SaveAll a moment from now, once: after a change, so that a program that is killed or
    // whose desktop ends loses at most the last moment; many changes in a row make one save.
    static void SaveSoon();
    // Makes every window stay on top of other programs' windows, or not, as the settings say:
    // windows on screen change at once and keep their places.
    static void ApplyStayOnTop();
    // Sets or clears the stay-on-top flag of one window, without hiding it.
    static void SetStaysOnTop(QWidget *window, bool on);

    template <class W>
    static W *Find()
    {
        return static_cast<W *>(Find(KindOf<W>()));
    }
    template <class W>
    static W *Get()
    {
        return static_cast<W *>(Get(KindOf<W>()));
    }
    template <class W>
    static bool Show(QWidget *owner = nullptr)
    {
        return Show(KindOf<W>(), owner);
    }
    template <class W>
    static void Forget()
    {
        Forget(KindOf<W>());
    }

    // Ends the program at once, after SaveAll: every window disappears, hidden ones included;
    // exit code 0.
    static void EndProgram();
    // Deletes every instance (end of the program, tests); registrations stay.
    static void DestroyAll();
    // For tests: what EndProgram does after hiding the windows (default: quit the event loop).
    static void SetEndProgramAction(std::function<void()> action);

private:
    // The kind class W was registered under; empty, a kind nobody has, before that.
    template <class W>
    static QByteArray &KindOf()
    {
        static QByteArray kind;
        return kind;
    }
};

} // namespace tamberlyn
