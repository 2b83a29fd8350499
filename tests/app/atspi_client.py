"""Looks at the running program through AT-SPI, as a screen reader does: every window a frame
named by its title row, every control that can be focused or pressed named by what it does, no
decoration in the tree; opens the dice roller, rolls and hears the roll announced.

Run by atspi_check.sh inside a D-Bus session with the program started; exits 0 when all holds."""
import re
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

warnings.simplefilter("ignore", DeprecationWarning)
problems = []


def app():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        a = desktop.get_child_at_index(i)
        if a is not None and a.get_name() == "tamberlyn":
            return a
    return None


def says_something(name):
    return re.search(r"[^\W\d_]{2}", name or "") is not None


def walk(node, path, found):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is None:
            continue
        role = child.get_role_name()
        name = child.get_name() or ""
        here = f"{path}/{role}:{name[:30]}"
        found.append((child, role, name))
        states = child.get_state_set()
        # The frames and pictures that decorate a window would be fillers beside its controls.
        if role == "filler" and node.get_role_name() == "frame":
            problems.append(f"{here}: a decoration in the tree")
        acts = "Action" in child.get_interfaces() and child.get_n_actions() > 0
        showing = states.contains(Atspi.StateType.SHOWING)
        if showing and (states.contains(Atspi.StateType.FOCUSABLE) or acts):
            label = name
            if role == "combo box":
                rel = [r for r in (child.get_relation_set() or [])
                       if r.get_relation_type() == Atspi.RelationType.LABELLED_BY]
                label = rel[0].get_target(0).get_name() if rel else ""
            if not says_something(label):
                problems.append(f"{here}: no name that says what it does ({label!r})")
        walk(child, here, found)


def frames(a):
    return [a.get_child_at_index(i) for i in range(a.get_child_count())]


def press(node):
    for k in range(node.get_n_actions()):
        if node.get_action_name(k) in ("Press", "press", "click"):
            return node.do_action(k)
    return node.do_action(0)


def find(nodes, role, name):
    return next((n for n, r, nm in nodes if r == role and nm == name), None)


def main():
    a = None
    for _ in range(150):
        a = app()
        if a is not None and a.get_child_count() > 0:
            break
        time.sleep(0.1)
    if a is None:
        print("the program is not on the accessibility bus")
        return 1
    found = []
    walk(a, "tamberlyn", found)
    menu = [f for f in frames(a) if f.get_role_name() == "frame" and f.get_name() == "Tamberlyn Utilities"]
    if not menu:
        problems.append("no frame named by the main menu's title row: " +
                        ", ".join(f"{f.get_role_name()}:{f.get_name()}" for f in frames(a)))
    entry = find(found, "push button", "Dice Roller")
    if entry is None:
        print("no push button \"Dice Roller\"")
        return 1
    press(entry)
    dice = None
    for _ in range(100):
        dice = next((f for f in frames(a) if f.get_name() == "Dice Roller" and
                     f.get_state_set().contains(Atspi.StateType.SHOWING)), None)
        if dice is not None:
            break
        time.sleep(0.1)
    if dice is None:
        print("the dice roller did not open: " + ", ".join(f"{f.get_role_name()}:{f.get_name()}" for f in frames(a)))
        return 1
    inside = []
    walk(dice, "dice", inside)

    heard = []

    def on_event(event):
        src = event.source
        try:
            if src.get_role_name() in ("notification", "alert") and event.detail1 == 1:
                heard.append(src.get_name())
        except GLib.Error:
            pass

    listener = Atspi.EventListener.new(on_event)
    listener.register("object:state-changed:showing")
    roll = find(inside, "push button", "Roll Dice !")
    if roll is None:
        print("no push button \"Roll Dice !\" in the dice roller")
        return 1
    press(roll)
    loop = GLib.MainLoop()
    GLib.timeout_add(3000, loop.quit)
    GLib.timeout_add(100, lambda: (loop.quit() if heard else True))
    loop.run()
    if not any(h.startswith("Dice:") for h in heard):
        problems.append(f"the roll was not announced (heard: {heard!r})")
    for p in problems:
        print("PROBLEM:", p)
    print(f"{len(found) + len(inside)} accessible objects walked; heard {heard[:1]!r}")
    return 1 if problems else 0


sys.exit(main())
