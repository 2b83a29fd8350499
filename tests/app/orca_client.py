"""Plays the program as a blind player does, by keys alone, and checks what Orca said at each step.

Run by orca_check.sh, with Orca and the program started and $SPOKEN the file that speech-dispatcher
appends each spoken text to. A step presses its keys, waits until every text it expects has been
said (or a few seconds), then a moment longer for anything said twice or that should not be; a step
that fails prints what was said. Exits 0 when every step held, 1 otherwise."""
import os
import re
import subprocess
import sys
import time

SPOKEN = os.environ["SPOKEN"]
WAIT = 8.0     # seconds for the texts a step expects; a loaded machine is slow
SETTLE = 0.8   # then this long for whatever else comes of it
failures = []
BEGUN = time.monotonic()
heard_at = [0]  # how far the file has been read


def spoken_since(offset):
    with open(SPOKEN, encoding="utf-8", errors="replace") as f:
        f.seek(offset)
        return f.read()


def flat(text):
    return re.sub(r"\s+", " ", text).strip()


def keys(*presses):
    """xdotool key names ("Tab", "alt+1") or ("type", text)."""
    for k in presses:
        if isinstance(k, tuple):
            subprocess.run(["xdotool", "type", "--delay", "40", k[1]], check=True)
        else:
            subprocess.run(["xdotool", "key", k], check=True)
        time.sleep(0.15)


def step(what, presses, expect=(), forbid=(), once=(), wait=WAIT, settle=SETTLE):
    """Presses the keys; every pattern of expect must be heard, once those at most once, forbid never."""
    start = os.path.getsize(SPOKEN)
    keys(*presses)
    deadline = time.monotonic() + wait
    while time.monotonic() < deadline:
        said = flat(spoken_since(start))
        if all(re.search(p, said) for p in expect):
            break
        time.sleep(0.1)
    time.sleep(settle)
    said = flat(spoken_since(start))
    wrong = [f"not heard: {p!r}" for p in expect if not re.search(p, said)]
    wrong += [f"heard, and should not be: {p!r}" for p in forbid if re.search(p, said)]
    wrong += [f"heard {len(re.findall(p, said))} times: {p!r}" for p in once if len(re.findall(p, said)) > 1]
    status = "ok  " if not wrong else "FAIL"
    print(f"{status} {time.monotonic() - BEGUN:5.1f}s {what}: {said[:600]!r}")
    for w in wrong:
        print(f"       {w}")
        failures.append(f"{what}: {w}")
    return said


def go_to(entry):
    """Moves up or down the main menu until Orca names entry (a label button)."""
    for key in ("Down", "Up"):
        for _ in range(9):
            start = os.path.getsize(SPOKEN)
            keys(key)
            deadline = time.monotonic() + 2
            said = ""
            while time.monotonic() < deadline:
                said = flat(spoken_since(start))
                if "button" in said:
                    break
                time.sleep(0.05)
            if said.startswith(entry + " push button"):
                time.sleep(0.3)
                return True
            if not said:
                break  # the end of the menu
    failures.append(f"the main menu has no entry {entry!r} that the arrow keys reach")
    print(f"FAIL no entry {entry!r} on the main menu")
    return False


def tab_to(pattern, limit=24, key="Tab"):
    """Presses Tab until Orca says something that matches pattern."""
    for _ in range(limit):
        start = os.path.getsize(SPOKEN)
        keys(key)
        deadline = time.monotonic() + 2
        said = ""
        while time.monotonic() < deadline:
            said = flat(spoken_since(start))
            if re.search(pattern, said):
                time.sleep(0.3)
                return True
            if re.search(r"(button|text|box|list|check box|label)\b", said):
                time.sleep(0.2)
                break
            time.sleep(0.05)
    failures.append(f"Tab never reached {pattern!r}")
    print(f"FAIL Tab never reached {pattern!r}")
    return False


def open_tool(entry, window, expect=(), forbid=()):
    """From the main menu, by Down and Enter; no notification is heard as a window opens."""
    if not go_to(entry):
        return False
    said = step(f"{entry}: open", ["Return"], expect=[re.escape(window) + " frame", *expect],
                forbid=["notification", *forbid])
    return "frame" in said


def close_tool(entry):
    step(f"{entry}: Esc back to the menu", ["Escape"], expect=[re.escape(entry) + " push button"])


def dice_roller():
    if not open_tool("Dice Roller", "Dice Roller", expect=["Number"]):
        return
    step("roller: the sign is spoken as it changes", ["Tab", "Tab", "Down"], expect=["Minus"])
    step("roller: Enter rolls, heard once", ["Return"], expect=[r"1D6 -1"], once=[r"Result of roll"])
    step("roller: the odds by a key on the result", ["Tab", "Tab", "ctrl+F1"],
         expect=[r"1D6 -1: 0 to 5, average 2\.5; \d+ or more: [\d.]+%"])
    close_tool("Dice Roller")


def dice_reverse():
    if not open_tool("Dice Reverse", "Dice Reverse"):
        return
    step("reverse: a range, and Enter", ["ctrl+a", ("type", "3"), "Tab", "ctrl+a", ("type", "8"), "Return"],
         expect=[r"1D6\+2"], once=[r"1D6\+2"])
    step("reverse: the odds by a key on the result", ["Tab", "Tab", "ctrl+F1"],
         expect=[r"1D6\+2: 3 to 8, average 5\.5"])
    close_tool("Dice Reverse")


def stats():
    if not open_tool("Stats Min/Max Generator", "Tamberlyn Stats Range Generator", expect=["Sex"]):
        return
    step("generator: a sex is spoken as it changes, then the ranges", ["Down"], expect=[r"Female", r"Strength"])
    step("generator: a race too", ["Tab", "Down"], expect=[r"Race", r"Dwarf|Elf|Gnome|Half|Halfling|Human"])
    close_tool("Stats Min/Max Generator")
    if not open_tool("Stats Counter", "Tamberlyn Secondary Stats"):
        return
    tab_to(r"Strength up")
    step("counter: a step up is spoken", ["space"], expect=[r"Strength \d+"], once=[r"Strength \d+,"])
    tab_to(r"Copy Result")
    step("counter: Copy Result says what it copied", ["space"], expect=[r"Copied"])
    close_tool("Stats Counter")


QUESTION_1 = r"A wounded bandit who ambushed your party begs for mercy"


def meter():
    if not open_tool("Alingments", "Tamberlyn Alingment meter", expect=[QUESTION_1]):
        return
    step("meter: an answer, then the next question and its four answers", ["alt+1"],
         expect=[r"Result : ", r"2 of 26", r"The baron who hired you", r"1\.\) Obey to the letter",
                 r"4\.\) Burn it, but loot"])
    for n in range(3, 27):
        step(f"meter: answer to question {n - 1}", ["alt+1"], expect=[rf"{n} of 26"], settle=0.1)
    said = step("meter: the last answer says it is finished, and how to start again", ["alt+1"],
                expect=[r"Finished: 26 of 26 answered", r"Start again"])
    step("meter: no blank answer in the Tab order", ["Tab", "Tab", "Tab"], forbid=[r"Answer number [234]"])
    tab_to(r"Start again push button")
    step("meter: Start again says so, and asks the first question", ["space"],
         expect=[r"Start again|Started again", QUESTION_1])
    close_tool("Alingments")
    go_to("Alingments")
    step("meter: opened again, nothing stale", ["Return"], expect=["Alingment meter frame"],
         forbid=[r"Result : \w", "notification"])
    tab_to(r"Editor push button")
    step("editor: opens", ["space"], expect=[r"Question Editor"])
    step("editor: Open says what it opened", ["alt+o"], expect=[r"1 of 26"])
    tab_to(r"Last question")
    step("editor: the last question", ["space"], expect=[r"26 of 26"])
    tab_to(r"Add question", key="shift+Tab")
    step("editor: a question added", ["space"], expect=[r"27 of 27"])
    tab_to(r"Delete question", key="shift+Tab")
    step("editor: a question deleted", ["space"], expect=[r"26 of 26"])
    tab_to(r"First question", key="shift+Tab")
    step("editor: the first question", ["space"], expect=[r"1 of 26"])
    keys("alt+1")
    tab_to(r"Answer 1 alignment")
    step("editor: an alignment code is spoken as it changes", ["Down"],
         expect=[r"notification (G|E|L|C|N|LG|LE|CG|CE|LN|CN|NG|NE) +\w+"])
    step("editor: closed", ["alt+F4"], expect=[r"frame"])
    close_tool("Alingments")


def weapons():
    if not open_tool("Weapons", "Tamberlyn Weapons"):
        return
    step("weapons: Enter draws a weapon, heard once", ["Return"], expect=[r"Shop price"], once=[r"Shop price"])
    close_tool("Weapons")


def tray():
    if not open_tool("Dice Tray", "Tamberlyn Dice Tray"):
        return
    step("tray: a roll typed and Enter, heard once", [("type", "2d6"), "Return"], expect=[r"2d6 = \d+"],
         forbid=[r"History|List with"], once=[r"2d6 = \d+"])
    tab_to(r"Result")
    step("tray: the odds by a key on the result", ["ctrl+F1"], expect=[r"2d6: 2 to 12, average 7"])
    close_tool("Dice Tray")


def title_row():
    step("title row: Alt+F7 names it and its keys", ["alt+F7"],
         expect=[r"Tamberlyn Utilities push button", r"Arrow keys move the window", r"Shift\+F10"])
    step("title row: a move by the keys is told once they rest", ["Right", "Right", "Right"],
         expect=[r"Moved to the [\w ,]+ of the screen"], once=[r"Moved to"])
    step("title row: Shift+F10 opens the settings on their first item", ["shift+F10"], expect=[r"Sounds"])
    keys("Escape")


def main():
    # The program opens with its menu, the first entry focused.
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline and "Tamberlyn Utilities frame" not in flat(spoken_since(0)):
        time.sleep(0.2)
    if "Tamberlyn Utilities frame" not in flat(spoken_since(0)):
        print("the main menu was not heard:", flat(spoken_since(0))[:300])
        return 1
    time.sleep(1)
    for scenario in (dice_roller, dice_reverse, stats, meter, weapons, tray, title_row):
        scenario()
    if os.environ.get("ORCA_TRANSCRIPT"):
        print("--- everything said\n" + spoken_since(0))
    for f in failures:
        print("FAILED:", f)
    return 1 if failures else 0


sys.exit(main())
