#include "alignment/AlignmentWindowTest.h"
#include "alignment/frmEditQuestions.h"
#include "app/Tools.h"
#include "app/frmMain.h"
#include "dice/DiceReverse.h"
#include "dice/frmDice.h"
#include "dice/frmDiceTray.h"
#include "dice/frmRange2Dice.h"
#include "skin/Controls.h"
#include "skin/FocusMark.h"
#include "skin/SkinnedWindow.h"
#include "stats/frmStatsCounter.h"
#include "stats/frmStatsGenerator.h"
#include "support/Keyboard.h"
#include "support/QStringPrinter.h"
#include "weapons/frmWeapons.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <cmath>
#include <functional>
#include <map>
#include <vector>

using namespace tamberlyn;
using namespace tamberlyn::test;

namespace {

// Everything by key presses alone, sent where the keyboard's focus is, as a keyboard does.
class KeyboardTest : public AlignmentWindowTest {
protected:
    static QString Text(QWidget *window, const char *name)
    {
        QWidget *w = window->findChild<QWidget *>(QString::fromLatin1(name));
        if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
            return plain->toPlainText();
        return w ? w->property("text").toString() : QString();
    }
};

} // namespace

TEST_F(KeyboardTest, TheMainMenuOpensEveryToolByArrowsAndEnter)
{
    std::vector<const Tool *> entries;
    for (const Tool &tool : Tools())
        if (tool.caption != nullptr)
            entries.push_back(&tool);
    ASSERT_GE(entries.size(), 2u);
    const auto entry = [](const Tool *tool) { return QStringLiteral("Cmnd(%1)").arg(tool->index); };
    const auto open = [](const Tool *tool) {
        QWidget *window = WindowInstances::Find(tool->kind);
        return window != nullptr && window->isVisible();
    };
    QWidget *menu = StartMainMenu();
    Active(menu);
    // The focus starts on the first entry, marked from the start.
    EXPECT_EQ(Focus(), entry(entries[0]));
    auto *first = Control<LabelButton>(menu, entry(entries[0]));
    EXPECT_TRUE(first->ShowsFocusMark());

    // Space presses on its release, as a push button does.
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(first->HasPressedLook());
    EXPECT_FALSE(open(entries[0]));
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_FALSE(first->HasPressedLook());
    EXPECT_TRUE(open(entries[0]));

    // Down goes to each entry in turn, with its mark and its hint; Enter opens its tool.
    for (size_t i = 1; i < entries.size(); ++i) {
        SCOPED_TRACE(entries[i]->caption);
        Active(menu);
        Key(Qt::Key_Down);
        ASSERT_EQ(Focus(), entry(entries[i]));
        EXPECT_TRUE(Control<LabelButton>(menu, entry(entries[i]))->ShowsFocusMark());
        if (entries[i]->hint != nullptr) {
            EXPECT_EQ(Text(menu, "Status"), QString::fromLatin1(entries[i]->hint));
        }
        sound.Clear();
        Key(Qt::Key_Return);
        EXPECT_TRUE(open(entries[i]));
        EXPECT_EQ(sound.played.value(0), QStringLiteral("click.wav"));
    }

    // Esc on the main menu ends nothing.
    Active(menu);
    Key(Qt::Key_Escape);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FALSE(sound.played.contains(QStringLiteral("quit.wav")));
}

// Each entry of the main menu, a tool added later too, has its case here: its main job by keys.
TEST_F(KeyboardTest, EachToolDoesItsMainJobByKeys)
{
    WriteText(userFile,
              Questionnaire(QStringLiteral("3"), {{"G", "E", "L", "C"}, {"G", "E", "L", "C"}, {"G", "E", "L", "C"}}));
    const std::map<QByteArrayView, std::function<void(QWidget *)>> jobs = {
        {frmDice::staticMetaObject.className(),
         [this](QWidget *dice) {
             SCOPED_TRACE("dice roller: boxes, then Enter");
             EXPECT_EQ(Focus(), QStringLiteral("txtN"));
             Type(QStringLiteral("3"));
             Key(Qt::Key_Tab);
             Type(QStringLiteral("8"));
             sound.Clear();
             Key(Qt::Key_Return);
             EXPECT_EQ(sound.played, QStringList{QStringLiteral("chant.wav")});
             EXPECT_TRUE(Text(dice, "txtResult").startsWith(QStringLiteral("Dice:    3D8")));
         }},
        {frmRange2Dice::staticMetaObject.className(),
         [](QWidget *reverse) {
             SCOPED_TRACE("dice reverse: the range, then Enter");
             EXPECT_EQ(Focus(), QStringLiteral("txtFrom"));
             Type(QStringLiteral("3"));
             Key(Qt::Key_Tab);
             Type(QStringLiteral("8"));
             Key(Qt::Key_Return);
             EXPECT_EQ(Text(reverse, "txtResult"), FindDiceText(3, 8));
         }},
        {frmWeapons::staticMetaObject.className(),
         [this](QWidget *weapons) {
             SCOPED_TRACE("weapons: Enter, then the list copied by its access key");
             sound.Clear();
             Key(Qt::Key_Return);
             EXPECT_EQ(sound.played, QStringList{QStringLiteral("chant.wav")});
             EXPECT_FALSE(Text(weapons, "txtResult").isEmpty());
             Key(Qt::Key_P, Qt::AltModifier);
             EXPECT_EQ(QApplication::clipboard()->text(), Text(weapons, "txtResult"));
         }},
        {frmStatsGenerator::staticMetaObject.className(),
         [this](QWidget *generator) {
             SCOPED_TRACE("stats generator: a list by the arrows, Randomize by Tab and Space");
             EXPECT_EQ(Focus(), QStringLiteral("cmbSex"));
             const QString before = Text(generator, "txtTextOut");
             Key(Qt::Key_Down);
             EXPECT_EQ(generator->findChild<QComboBox *>(QStringLiteral("cmbSex"))->currentIndex(), 1);
             EXPECT_NE(Text(generator, "txtTextOut"), before);
             ASSERT_TRUE(TabTo(QStringLiteral("Cmnd(1)")));
             sound.Clear();
             Key(Qt::Key_Space);
             EXPECT_EQ(sound.played, QStringList{QStringLiteral("chant.wav")});
         }},
        {frmStatsCounter::staticMetaObject.className(),
         [](QWidget *counter) {
             SCOPED_TRACE("stats counter: a stat up and down");
             const QString value = Text(counter, "cmndValue(0)");
             ASSERT_TRUE(TabTo(QStringLiteral("cmndPlus(0)")));
             Key(Qt::Key_Space);
             EXPECT_EQ(Text(counter, "cmndValue(0)").toInt(), value.toInt() + 1);
             // Left goes to the "-" of the same stat, Down to the next stat's.
             Key(Qt::Key_Left);
             EXPECT_EQ(Focus(), QStringLiteral("cmndMinus(0)"));
             Key(Qt::Key_Return);
             EXPECT_EQ(Text(counter, "cmndValue(0)"), value);
             Key(Qt::Key_Down);
             EXPECT_EQ(Focus(), QStringLiteral("cmndMinus(1)"));
         }},
        {frmAling::staticMetaObject.className(),
         [](QWidget *window) {
             SCOPED_TRACE("alignment meter: an answer by Tab and Enter, another by its access key");
             auto *meter = static_cast<frmAling *>(window);
             ASSERT_TRUE(TabTo(QStringLiteral("lblInput(2)")));
             Key(Qt::Key_Return);
             EXPECT_EQ(meter->CurrentQuestion(), 2);
             Key(Qt::Key_3, Qt::AltModifier);
             EXPECT_EQ(meter->CurrentQuestion(), 3);
         }},
        {frmDiceTray::staticMetaObject.className(),
         [](QWidget *tray) {
             SCOPED_TRACE("dice tray: a roll typed, then Enter; a die by Tab and Space");
             EXPECT_EQ(Focus(), QStringLiteral("txtRoll"));
             // The log lasts: it may hold rolls of earlier cases and suites (under Wine they share
             // one data folder), up to its limit, so the newest entry is what tells, not the count.
             auto *history = tray->findChild<QListWidget *>(QStringLiteral("lstLog"));
             ASSERT_NE(history, nullptr);
             const auto newest = [history] { return history->count() > 0 ? history->item(0)->text() : QString(); };
             Type(QStringLiteral("3d6"));
             Key(Qt::Key_Return);
             const int total = Text(tray, "lblTotal").toInt();
             EXPECT_TRUE(total >= 3 && total <= 18) << Text(tray, "lblTotal").toStdString();
             EXPECT_TRUE(newest().contains(QStringLiteral("3d6"))) << newest().toStdString();
             ASSERT_TRUE(TabTo(QStringLiteral("Cmnd(%1)").arg(frmDiceTray::kFirstDie)));
             Key(Qt::Key_Space);
             EXPECT_FALSE(newest().contains(QStringLiteral("3d6"))) << newest().toStdString();
             // Its underlined letters, wherever the focus is: advantage on the d20 in the box,
             // the roll again, the newest roll copied.
             const QString advantage = QStringLiteral(" 2d20kh1 = ");
             Key(Qt::Key_A, Qt::AltModifier);
             EXPECT_TRUE(newest().contains(advantage)) << newest().toStdString();
             QApplication::clipboard()->clear();
             Key(Qt::Key_L, Qt::AltModifier);
             ASSERT_GE(history->count(), 2);
             EXPECT_TRUE(newest().contains(advantage) && history->item(1)->text().contains(advantage));
             history->setCurrentRow(0);
             Key(Qt::Key_C, Qt::AltModifier);
             EXPECT_TRUE(QApplication::clipboard()->text().startsWith(advantage.mid(1)))
                 << QApplication::clipboard()->text().toStdString();
         }},
    };
    StartMainMenu();
    for (const Tool &tool : Tools()) {
        if (tool.caption == nullptr)
            continue;
        SCOPED_TRACE(tool.caption);
        const auto job = jobs.find(tool.kind);
        if (job == jobs.end()) {
            ADD_FAILURE() << tool.kind << " has no case of its main job by keys here";
            continue;
        }
        QWidget *window = OpenByKeys(tool.kind);
        ASSERT_NE(window, nullptr);
        job->second(window);
    }
}

TEST_F(KeyboardTest, TheTitleRowRollsUpClosesAndMovesTheWindow)
{
    StartMainMenu();
    auto *dice = OpenByKeys<frmDice>();
    // The title row comes last in the order of Tab, after the window's own controls.
    ASSERT_TRUE(TabTo(QStringLiteral("Cmnd(2)")));
    Key(Qt::Key_Tab);
    EXPECT_EQ(Focus(), QStringLiteral("lblTitle"));
    EXPECT_EQ(Text(dice, "Status"), QStringLiteral("Arrow keys move the window"));
    const QPoint at = dice->pos();
    Key(Qt::Key_Right);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(dice->pos(), at + QPoint(10, 1));

    Key(Qt::Key_Tab);
    EXPECT_EQ(Focus(), QStringLiteral("Cmnd(4)"));
    Key(Qt::Key_Space);
    EXPECT_EQ(dice->height(), SkinnedWindow::kTitleRowHeight);
    Key(Qt::Key_Return);
    EXPECT_EQ(dice->height(), dice->Config().fullHeight);

    // Alt+F7, as on the desktop, takes the window to move it.
    Active(dice)->Cmnd(0)->setFocus(Qt::TabFocusReason);
    Key(Qt::Key_F7, Qt::AltModifier);
    EXPECT_EQ(Focus(), QStringLiteral("lblTitle"));
    Key(Qt::Key_Up);
    EXPECT_EQ(dice->pos(), at + QPoint(10, -9));

    // Esc puts a tool window away, wherever the focus is in it.
    dice->findChild<QLineEdit *>(QStringLiteral("txtS"))->setFocus(Qt::TabFocusReason);
    sound.Clear();
    Key(Qt::Key_Escape);
    EXPECT_FALSE(dice->isVisible());
    EXPECT_EQ(sound.played, QStringList{QStringLiteral("quit.wav")});
}

TEST_F(KeyboardTest, AClickLeavesTheFocusWhereItWasAndShowsNoMark)
{
    StartMainMenu();
    auto *dice = OpenByKeys<frmDice>();
    auto *txtN = dice->findChild<QLineEdit *>(QStringLiteral("txtN"));
    ASSERT_EQ(QApplication::focusWidget(), txtN);
    for (const char *name : {"Cmnd(1)", "Cmnd(0)", "lblTitle"}) {
        SCOPED_TRACE(name);
        Click(dice, QString::fromLatin1(name));
        EXPECT_EQ(QApplication::focusWidget(), txtN);
    }
    for (LabelButton *b : dice->findChildren<LabelButton *>())
        EXPECT_FALSE(b->ShowsFocusMark()) << b->objectName().toStdString();
    EXPECT_EQ(Control<QLabel>(dice, QStringLiteral("lblTitle"))->frameShape(), QFrame::NoFrame);

    // Reached by the keyboard, a button shows its mark and its hint; once the keyboard leaves, no mark.
    ASSERT_TRUE(TabTo(QStringLiteral("Cmnd(1)")));
    auto *roll = Control<LabelButton>(dice, QStringLiteral("Cmnd(1)"));
    EXPECT_TRUE(roll->ShowsFocusMark());
    EXPECT_EQ(Text(dice, "Status"), QStringLiteral("Rolls dice and will show its maximum and minimum values"));
    Key(Qt::Key_Tab);
    EXPECT_FALSE(roll->ShowsFocusMark());
    // A box reached by Tab shows its hint too.
    ASSERT_TRUE(TabTo(QStringLiteral("txtS")));
    EXPECT_EQ(Text(dice, "Status"), QStringLiteral("Number of sides of dice(s)"));
}

TEST_F(KeyboardTest, TabGoesRoundEveryControlOfEveryWindowAndOutOfEveryBox)
{
    // Every window the main menu opens, those added later too.
    StartMainMenu();
    for (const Tool &tool : Tools())
        if (tool.caption != nullptr)
            ClickMenuEntry(tool.index);
    int windows = 0;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || !window->inherits("tamberlyn::SkinnedWindow"))
            continue;
        SCOPED_TRACE(window->metaObject()->className());
        ++windows;
        Active(window);
        QSet<QWidget *> reachable, reached;
        for (QWidget *w : window->findChildren<QWidget *>())
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled())
                reachable.insert(w);
        for (int i = 0; i < 2 * reachable.size() + 2; ++i) {
            reached.insert(QApplication::focusWidget());
            Key(Qt::Key_Tab);
        }
        for (QWidget *w : std::as_const(reachable))
            EXPECT_TRUE(reached.contains(w)) << "Tab never reaches " << w->objectName().toStdString();
    }
    EXPECT_GE(windows, 7); // the main menu and its six tools, and any added later
}

namespace {
// WCAG's contrast ratio of two colours, 1 to 21.
double Contrast(QColor a, QColor b)
{
    const auto luminance = [](QColor c) {
        const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
} // namespace

// From the moment a window opens, the control with its focus is ringed, whatever kind of control:
// a ring 2 pixels wide at 3:1 or more against what lies on each side of it, as painted.
TEST_F(KeyboardTest, TheFocusIsMarkedFromTheStartOnEveryKindOfControl)
{
    QWidget *menu = StartMainMenu();
    QSet<QString> kinds;
    for (const Tool &tool : Tools()) {
        QWidget *window = tool.caption ? OpenByKeys(tool.kind) : Active(menu);
        if (window == nullptr)
            continue;
        for (int tab = 0; tab < 4; ++tab, Key(Qt::Key_Tab)) {
            auto *mark = window->findChild<FocusMark *>();
            ASSERT_NE(mark, nullptr);
            QWidget *focus = QApplication::focusWidget();
            SCOPED_TRACE(window->metaObject()->className() + std::string(" ") +
                         (focus ? focus->objectName() : QString()).toStdString());
            ASSERT_NE(mark->Marked(), nullptr);
            EXPECT_TRUE(mark->isVisible());
            EXPECT_TRUE(mark->Marked() == focus || mark->Marked()->isAncestorOf(focus));
            EXPECT_EQ(mark->geometry(), mark->Marked()->geometry().adjusted(-3, -3, 3, 3));
            kinds << QString::fromLatin1(mark->Marked()->metaObject()->className());
            // Across the middle of its left side (the right one at the window's left edge): what lies
            // outside, the ring's two pixels, the line inside.
            const QImage image = window->grab().toImage();
            const qreal ratio = image.devicePixelRatio();
            const QRect r = mark->geometry();
            const int y = r.center().y();
            const bool left = r.left() > 0;
            const auto at = [&](int x) { return QColor(image.pixel(QPoint(x, y) * ratio)); };
            const int step = left ? 1 : -1, edge = left ? r.left() : r.right();
            const QColor outside = at(edge - step), ring1 = at(edge), ring2 = at(edge + step),
                         inside = at(edge + 2 * step);
            EXPECT_EQ(ring1, ring2);
            EXPECT_GE(Contrast(ring1, outside), 3.0)
                << outside.name().toStdString() << " " << ring1.name().toStdString();
            EXPECT_GE(Contrast(ring1, inside), 3.0) << inside.name().toStdString() << " " << ring1.name().toStdString();
        }
        if (window != menu)
            Key(Qt::Key_Escape);
    }
    // Label buttons, boxes of one line and of several, and lists at the least.
    for (const char *kind : {"tamberlyn::LabelButton", "QLineEdit", "QPlainTextEdit", "QComboBox"})
        EXPECT_TRUE(kinds.contains(QString::fromLatin1(kind))) << kind;
}

namespace {
// The access key a caption marks: "&" before it in a plain text, underlined in a rich one (the
// meter's answers and result). Null for none.
QChar MarkedKey(const QString &text, bool rich)
{
    static const QRegularExpression plain(QStringLiteral("&([^&])")), underlined(QStringLiteral("<u>(.)</u>"));
    const QRegularExpressionMatch m = (rich ? underlined : plain).match(text);
    return m.hasMatch() ? m.captured(1).at(0).toUpper() : QChar();
}
// A caption as a screen reader is to hear it: without the "&" that marks the key ("&&" is "&").
QString Spoken(QString caption)
{
    return caption.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
}
} // namespace

// Every button of every window takes Alt and a letter of its caption, underlined, that no other
// control of the window has: each key of a window does one thing. Captions of boxes have keys
// too; two of them may take turns (the generator's "&Race :" and "&Result :"), as they always
// have, a button's key never. What a screen reader hears has no "&" in it.
TEST_F(KeyboardTest, EveryButtonHasAnAccessKeyOfItsOwn)
{
    QWidget *menu = StartMainMenu();
    for (const Tool &tool : Tools())
        if (tool.caption != nullptr)
            ClickMenuEntry(tool.index);
    // The question editor, from the meter's "Editor".
    auto *meter = WindowInstances::Find<frmAling>();
    ASSERT_NE(meter, nullptr);
    Control<QPushButton>(meter, QStringLiteral("Command1"))->click();
    QTRY_VERIFY(WindowInstances::Find<frmEditQuestions>() != nullptr);
    int keyed = 0, windows = 0;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() ||
            !(window->inherits("tamberlyn::SkinnedWindow") || window->inherits("tamberlyn::frmEditQuestions")))
            continue;
        ++windows;
        SCOPED_TRACE(window->metaObject()->className());
        auto *skinned = qobject_cast<SkinnedWindow *>(window);
        // Left without a key: the title row's "_" and "x", as a frame's buttons are (Esc and
        // Alt+F4 close); a caption of no letter or digit ("+", "<<"); the tray's one-click dice,
        // seven with one letter between them, each a die that Alt+R and typing give.
        const auto keyless = [&](QWidget *button, const QString &caption) {
            if (skinned && (button == skinned->Cmnd(3) || button == skinned->Cmnd(4)))
                return true;
            if (!caption.contains(QRegularExpression(QStringLiteral("[\\p{L}\\p{N}]"))))
                return true;
            if (auto *tray = qobject_cast<frmDiceTray *>(window))
                for (int i = 0; i < int(std::size(frmDiceTray::kDieSides)); ++i)
                    if (button == tray->Cmnd(frmDiceTray::kFirstDie + i))
                        return true;
            return false;
        };
        QList<QChar> keys;
        std::vector<std::pair<QWidget *, QChar>> buttons;
        for (QWidget *control : window->findChildren<QWidget *>()) {
            if (auto *button = qobject_cast<LabelButton *>(control)) {
                const bool rich = button->textFormat() == Qt::RichText;
                const QChar key = rich ? MarkedKey(button->text(), true) : button->AccessKey();
                if (!rich && !key.isNull()) {
                    EXPECT_TRUE(button->text().contains(key, Qt::CaseInsensitive)) << button->text().toStdString();
                }
                if (key.isNull()) {
                    EXPECT_TRUE(keyless(button, button->text())) << "no access key: " << button->text().toStdString();
                }
                buttons.emplace_back(button, key);
            } else if (auto *button = qobject_cast<QAbstractButton *>(control)) {
                const QChar key = MarkedKey(button->text(), false);
                if (key.isNull()) {
                    EXPECT_TRUE(keyless(button, button->text())) << "no access key: " << button->text().toStdString();
                }
                EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name),
                          button->accessibleName().isEmpty() ? Spoken(button->text()) : button->accessibleName());
                buttons.emplace_back(button, key);
            } else if (auto *label = qobject_cast<QLabel *>(control)) {
                // A plain caption's "&" marks a key where it names a box; a rich one shows its key
                // underlined (the meter's result).
                const bool rich = label->textFormat() == Qt::RichText ||
                                  (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
                const QChar key = rich || label->buddy() ? MarkedKey(label->text(), rich) : QChar();
                if (key.isNull())
                    continue;
                keys << key;
                if (rich)
                    continue;
                // The caption and the box it names are heard by its words.
                EXPECT_EQ(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name), Spoken(label->text()));
                if (QWidget *buddy = label->buddy(); buddy->accessibleName().isEmpty()) {
                    EXPECT_FALSE(QAccessible::queryAccessibleInterface(buddy)->text(QAccessible::Name).contains(u'&'))
                        << label->text().toStdString();
                }
            }
        }
        for (const auto &[button, key] : buttons)
            if (!key.isNull()) {
                keys << key;
                ++keyed;
            }
        for (const auto &[button, key] : buttons) {
            if (!key.isNull()) {
                EXPECT_EQ(keys.count(key), 1)
                    << "Alt+" << QString(key).toStdString() << " of " << button->objectName().toStdString();
            }
        }
    }
    EXPECT_GE(windows, 8); // the main menu, six tools, the editor, and any added later
    EXPECT_GE(keyed, 40);
    // Alt+D on the main menu opens the dice roller; there, Alt+D rolls.
    Active(menu);
    Key(Qt::Key_D, Qt::AltModifier);
    auto *dice = WindowInstances::Find<frmDice>();
    ASSERT_NE(dice, nullptr);
    Active(dice);
    sound.Clear();
    Key(Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(sound.played, QStringList{QStringLiteral("chant.wav")});
}
