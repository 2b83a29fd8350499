#include "alignment/AlignmentWindowTest.h"
#include "support/QStringPrinter.h"

#include "alignment/frmEditQuestions.h"
#include "app/Tools.h"
#include "app/frmMain.h"
#include "dice/frmDice.h"
#include "skin/Artwork.h"
#include "skin/Controls.h"
#include "skin/SkinnedWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

using namespace tamberlyn;
using namespace tamberlyn::test;

namespace {

class AccessibilityTest : public AlignmentWindowTest {
protected:
    static QAccessibleInterface *Accessible(QWidget *control)
    {
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(control);
        EXPECT_NE(a, nullptr);
        return a;
    }
    static QString Name(QWidget *control) { return Accessible(control)->text(QAccessible::Name); }
    // What a screen reader says a control is: its name, or for a list, whose name on Linux is the
    // item it shows, the label that the list is labelled by.
    static QString Label(QAccessibleInterface *a)
    {
        if (a->role() != QAccessible::ComboBox)
            return a->text(QAccessible::Name);
        for (const auto &relation : a->relations(QAccessible::Label))
            return relation.first->text(QAccessible::Name);
        return {};
    }
    static QString Label(QWidget *control) { return Label(Accessible(control)); }

    // What a screen reader does to press a button.
    static void PressAsScreenReader(QWidget *control)
    {
        QAccessibleActionInterface *action = Accessible(control)->actionInterface();
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->actionNames().contains(QAccessibleActionInterface::pressAction()));
        action->doAction(QAccessibleActionInterface::pressAction());
    }

    static LabelButton *ButtonCaptioned(QWidget *window, const QString &caption)
    {
        for (LabelButton *b : window->findChildren<LabelButton *>())
            if (b->text() == caption)
                return b;
        ADD_FAILURE() << "no label button " << caption.toStdString();
        return nullptr;
    }

    // Opens every window there is: each entry of the main menu but the one that ends the
    // program, then whatever a push button of a tool opens (the meter's "Editor"). A window
    // added later is opened, and so checked, without a change here.
    QList<QWidget *> OpenEveryWindow()
    {
        QWidget *menu = StartMainMenu();
        for (const Tool &tool : Tools())
            if (tool.caption != nullptr)
                if (LabelButton *entry = ButtonCaptioned(menu, QString::fromLatin1(tool.caption)))
                    entry->Press();
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window != menu && window->isVisible())
                for (QPushButton *button : window->findChildren<QPushButton *>())
                    button->click();
        QList<QWidget *> windows;
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->isVisible() &&
                (window->inherits("tamberlyn::SkinnedWindow") || qobject_cast<frmEditQuestions *>(window)))
                windows << window;
        return windows;
    }
    // A name that says something: a word of two letters at least, not "_", "x", "+" or "<<".
    static bool SaysSomething(const QString &name)
    {
        static const QRegularExpression word(QStringLiteral("\\p{L}{2}"));
        return name.contains(word);
    }

    // Walks the tree below a, as a screen reader sees it, and lists what is wrong with it.
    static void Walk(QAccessibleInterface *a, const QString &where, QStringList &problems, int &interactive)
    {
        for (int i = 0; i < a->childCount(); ++i) {
            QAccessibleInterface *c = a->child(i);
            if (c == nullptr)
                continue;
            QObject *o = c->object();
            const QString at = where + u'/' + (o ? o->objectName() : QStringLiteral("?"));
            if (qobject_cast<Shape *>(o) || qobject_cast<Picture *>(o))
                problems << at + QStringLiteral(": a decoration in the tree");
            const bool acts = c->actionInterface() && !c->actionInterface()->actionNames().isEmpty();
            if (!c->state().invisible && (c->state().focusable || acts)) {
                ++interactive;
                const QString name = Label(c);
                if (name.isEmpty())
                    problems << at + QStringLiteral(": no name");
                else if (!SaysSomething(name))
                    problems << at + QStringLiteral(": named \"") + name + QStringLiteral("\", which says nothing");
            }
            Walk(c, at, problems, interactive);
        }
    }
};

} // namespace

TEST_F(AccessibilityTest, AScreenReaderPressesTheLabelButtons)
{
    QWidget *menu = StartMainMenu();
    PressAsScreenReader(ButtonCaptioned(menu, QStringLiteral("Dice Roller")));
    QWidget *dice = WindowInstances::Find(FindTool(1)->kind);
    ASSERT_NE(dice, nullptr);
    EXPECT_TRUE(dice->isVisible());

    auto *result = Control<QPlainTextEdit>(dice, QStringLiteral("txtResult"));
    sound.Clear();
    PressAsScreenReader(ButtonCaptioned(dice, QStringLiteral("Roll Dice !")));
    EXPECT_EQ(sound.played, QStringList{QStringLiteral("chant.wav")});
    EXPECT_FALSE(result->toPlainText().isEmpty());

    LabelButton *rollUp = ButtonCaptioned(dice, QStringLiteral("_"));
    PressAsScreenReader(rollUp);
    EXPECT_EQ(dice->height(), SkinnedWindow::kTitleRowHeight);
    EXPECT_EQ(rollUp->text(), QStringLiteral("="));
    PressAsScreenReader(rollUp);
    EXPECT_EQ(rollUp->text(), QStringLiteral("_"));
    EXPECT_FALSE(rollUp->HasPressedLook());

    PressAsScreenReader(ButtonCaptioned(dice, QStringLiteral("x")));
    EXPECT_FALSE(dice->isVisible());

    frmAling *meter = OpenMeter();
    // A push button's press is Qt's own: a click shown for a moment.
    PressAsScreenReader(Control(meter, QStringLiteral("Command1")));
    QTRY_VERIFY(WindowInstances::Find<frmEditQuestions>() != nullptr);
}

TEST_F(AccessibilityTest, AnswerButtonsReadTheAnswersOfTheQuestionOnScreen)
{
    WriteText(userFile, Questionnaire(QStringLiteral("2"), {{"G", "E", "L", "C"}, {"G", "E", "L", "C"}}));
    frmAling *meter = OpenMeter();
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(Name(Control(meter, QStringLiteral("lblInput(%1)").arg(i))), QStringLiteral("%1.) A1.%1").arg(i));
    PressAsScreenReader(Control(meter, QStringLiteral("lblInput(2)")));
    EXPECT_EQ(meter->CurrentQuestion(), 2);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(Name(Control(meter, QStringLiteral("lblInput(%1)").arg(i))), QStringLiteral("%1.) A2.%1").arg(i));
}

TEST_F(AccessibilityTest, EveryWindowIsAFrameOfNamedControlsWithoutDecoration)
{
    QStringList problems, names;
    int interactive = 0;
    const QList<QWidget *> windows = OpenEveryWindow();
    EXPECT_GE(windows.size(), 8); // the main menu, six tools, the editor, and any added later
    for (QWidget *window : windows) {
        SCOPED_TRACE(window->objectName().toStdString() + " " + window->metaObject()->className());
        QAccessibleInterface *a = Accessible(window);
        EXPECT_EQ(a->role(), QAccessible::Window);
        // A window reads as its title row does, where no other shows the same (several share the
        // caption of the task list); the two dice windows, whose title rows are alike, by what they are.
        const QString name = a->text(QAccessible::Name);
        if (auto *skinned = qobject_cast<SkinnedWindow *>(window))
            EXPECT_EQ(name, skinned->Config().spokenName.isEmpty() ? skinned->lblTitle()->text()
                                                                   : skinned->Config().spokenName);
        else
            EXPECT_EQ(name, window->windowTitle());
        EXPECT_FALSE(names.contains(name)) << "two windows read as " << name.toStdString();
        names << name;
        Walk(a, QString::fromLatin1(window->metaObject()->className()), problems, interactive);
        // Reached by the keyboard through the tree, rolled up too.
        if (auto *skinned = qobject_cast<SkinnedWindow *>(window)) {
            PressAsScreenReader(skinned->Cmnd(4));
            EXPECT_EQ(Name(skinned->Cmnd(4)), QStringLiteral("Roll down"));
            PressAsScreenReader(skinned->Cmnd(4));
            EXPECT_EQ(Name(skinned->Cmnd(4)), QStringLiteral("Roll up"));
            EXPECT_EQ(Name(skinned->Cmnd(3)), QStringLiteral("Close"));
        }
    }
    EXPECT_GT(interactive, 80);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

TEST_F(AccessibilityTest, ControlsSayWhatTheyDoAndHintsAreTheirDescriptions)
{
    const QList<QWidget *> windows = OpenEveryWindow();
    const struct {
        const char *window;
        const char *control;
        const char *name;
    } names[] = {
        {"tamberlyn::frmStatsCounter", "cmndMinus(0)", "Strength down"},
        {"tamberlyn::frmStatsCounter", "cmndPlus(0)", "Strength up"},
        {"tamberlyn::frmStatsCounter", "cmndPlus(8)", "Luck up"},
        {"tamberlyn::frmEditQuestions", "cmndFirst", "First question"},
        {"tamberlyn::frmEditQuestions", "cmndPrev", "Previous question"},
        {"tamberlyn::frmEditQuestions", "cmndNext", "Next question"},
        {"tamberlyn::frmEditQuestions", "cmndLast", "Last question"},
        {"tamberlyn::frmEditQuestions", "cmndAdd", "Add question"},
        {"tamberlyn::frmEditQuestions", "cmndDel", "Delete question"},
        {"tamberlyn::frmEditQuestions", "txtFile", "Question file"},
        {"tamberlyn::frmEditQuestions", "txtAnsver(2)", "Answer 2"},
        {"tamberlyn::frmEditQuestions", "cmbAling(3)", "Answer 3 alignment"},
        {"tamberlyn::frmDice", "txtN", "Number"},
        {"tamberlyn::frmDice", "cmbPM", "Plus"},
        {"tamberlyn::frmDice", "Cmnd(1)", "Roll Dice !"},
        {"tamberlyn::frmMain", "Cmnd(1)", "Dice Roller"},
    };
    for (const auto &n : names) {
        SCOPED_TRACE(n.control);
        QWidget *window = nullptr;
        for (QWidget *w : windows)
            if (w->inherits(n.window))
                window = w;
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(Label(Control(window, QString::fromLatin1(n.control))), QString::fromLatin1(n.name));
    }

    // What the pointer shows in the hint line over a control, a screen reader reads as its
    // description.
    int described = 0;
    for (QWidget *window : windows) {
        auto *skinned = qobject_cast<SkinnedWindow *>(window);
        if (skinned == nullptr)
            continue;
        for (QWidget *control : window->findChildren<QWidget *>()) {
            // The meter's question box is described by the question it holds, read out whole.
            if (!(control->focusPolicy() & Qt::TabFocus) || control == skinned->lblTitle() ||
                (window->inherits("tamberlyn::frmAling") && control->objectName() == QStringLiteral("txtQuestion")))
                continue;
            skinned->Status()->setText(QStringLiteral("-"));
            MoveOver(control);
            const QString hint = skinned->Status()->text();
            if (hint == QStringLiteral("-") || hint == skinned->Config().backgroundHint)
                continue;
            SCOPED_TRACE(window->metaObject()->className() + std::string(" ") + control->objectName().toStdString());
            EXPECT_EQ(Accessible(control)->text(QAccessible::Description), hint);
            ++described;
        }
    }
    EXPECT_GT(described, 25);
}

namespace {
// The news of a window, as a screen reader finds it: the name of its notification.
QString Announced(QWidget *window)
{
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(window);
    for (int i = 0; a && i < a->childCount(); ++i)
        if (QAccessibleInterface *c = a->child(i); c && c->role() == QAccessible::Notification)
            return c->state().invisible ? QStringLiteral("(not showing)") : c->text(QAccessible::Name);
    return QStringLiteral("(no notification)");
}
} // namespace

TEST_F(AccessibilityTest, ANewResultIsAnnounced)
{
    WriteText(userFile, Questionnaire(QStringLiteral("1"), {{"G", "E", "L", "C"}}));
    const QList<QWidget *> windows = OpenEveryWindow();
    const auto window = [&windows](const char *cls) {
        for (QWidget *w : windows)
            if (w->inherits(cls))
                return w;
        return static_cast<QWidget *>(nullptr);
    };
    const auto boxText = [](QWidget *w, const char *name) {
        QWidget *box = w->findChild<QWidget *>(QString::fromLatin1(name));
        if (auto *plain = qobject_cast<QPlainTextEdit *>(box))
            return plain->toPlainText();
        return box ? box->property("text").toString() : QString();
    };
    const struct {
        const char *window;
        const char *press;
        const char *result; // the box whose text is announced; nullptr: checked below
    } cases[] = {
        {"tamberlyn::frmDice", "Cmnd(1)", "txtResult"},
        {"tamberlyn::frmRange2Dice", "Cmnd(1)", "txtResult"},
        {"tamberlyn::frmWeapons", "Cmnd(1)", "txtResult"},
        {"tamberlyn::frmStatsGenerator", "Cmnd(1)", "txtTextOut"},
        {"tamberlyn::frmStatsCounter", "cmndPlus(0)", nullptr},
        {"tamberlyn::frmAling", "lblInput(1)", nullptr},
        {"tamberlyn::frmDiceTray", "Cmnd(0)", nullptr},
    };
    // Every entry of the main menu has its case, a tool added later too.
    const auto hasCase = [&cases](const char *kind) {
        return std::any_of(std::begin(cases), std::end(cases),
                           [kind](const auto &c) { return qstrcmp(c.window, kind) == 0; });
    };
    for (const Tool &tool : Tools())
        if (tool.caption != nullptr && !hasCase(tool.kind))
            ADD_FAILURE() << tool.kind << " has no case here: what it announces when pressed";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.window);
        QWidget *w = window(c.window);
        ASSERT_NE(w, nullptr);
        PressAsScreenReader(Control(w, QString::fromLatin1(c.press)));
        const QString said = Announced(w);
        if (c.result) {
            // The box's lines, read as sentences, without a line break.
            EXPECT_FALSE(said.contains(u'\n') || said.contains(u'\r')) << said.toStdString();
            qsizetype from = 0;
            for (const QString &line :
                 boxText(w, c.result).split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts)) {
                const qsizetype at = said.indexOf(line.trimmed(), from);
                EXPECT_GE(at, from) << line.toStdString() << " in " << said.toStdString();
                from = std::max(from, at);
            }
        } else if (w->inherits("tamberlyn::frmDiceTray"))
            EXPECT_TRUE(said.contains(QStringLiteral("1d20 = "))) << said.toStdString(); // after "Natural 20. " too
        else if (w->inherits("tamberlyn::frmAling"))
            EXPECT_TRUE(said.startsWith(QStringLiteral("Result : Chaotic Good. Finished: 1 of 1 answered.")))
                << said.toStdString();
        else
            EXPECT_TRUE(said.startsWith(QStringLiteral("Strength "))) << said.toStdString();
    }
}

// By ear, the meter asks each question with its answers and says what became of the last one; its
// notification speaks only news: hidden with the window, nothing heard when it shows again.
TEST_F(AccessibilityTest, TheMeterIsFollowedByEarAndNothingStaleIsHeard)
{
    WriteText(userFile, Questionnaire(QStringLiteral("2"), {{"G", "E", "L", "C"}, {"G", "E", "L", "C"}}));
    frmAling *meter = OpenMeter();
    const auto spoken = [](int n) {
        return QStringLiteral("%1 of 2: Q%1. 1.) A%1.1. 2.) A%1.2. 3.) A%1.3. 4.) A%1.4.").arg(n);
    };
    auto *box = Control<QPlainTextEdit>(meter, QStringLiteral("txtQuestion"));
    EXPECT_EQ(Accessible(box)->text(QAccessible::Description), spoken(1));
    EXPECT_EQ(Announced(meter), QStringLiteral("(not showing)"));
    PressAsScreenReader(Control(meter, QStringLiteral("lblInput(1)")));
    EXPECT_TRUE(Announced(meter).startsWith(QStringLiteral("Result : ")));
    EXPECT_TRUE(Announced(meter).endsWith(u' ' + spoken(2)));
    Control(meter, QStringLiteral("lblInput(3)"))->setFocus(Qt::TabFocusReason); // on a blank-to-be
    PressAsScreenReader(Control(meter, QStringLiteral("lblInput(3)")));
    ASSERT_TRUE(meter->IsFinished());
    EXPECT_TRUE(Announced(meter).endsWith(QStringLiteral("Finished: 2 of 2 answered. Your alignment stands on the "
                                                         "right. To answer the questions again, click \"Start "
                                                         "again\" below. 1.) Start again.")));
    // The blank answers are out of the Tab order, and the focus left for "Start again".
    for (int i = 2; i <= 4; ++i)
        EXPECT_EQ(Control(meter, QStringLiteral("lblInput(%1)").arg(i))->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(meter->focusWidget(), Control(meter, QStringLiteral("lblInput(1)")));
    meter->hide();
    EXPECT_EQ(Announced(meter), QStringLiteral("(not showing)"));
    meter->show();
    EXPECT_EQ(Announced(meter), QStringLiteral("(not showing)"));
    PressAsScreenReader(Control(meter, QStringLiteral("lblInput(1)")));
    EXPECT_EQ(Announced(meter), QStringLiteral("Started again. ") + spoken(1));
    EXPECT_EQ(Control(meter, QStringLiteral("lblInput(3)"))->focusPolicy(), Qt::TabFocus);
}

// Every button of the editor says where it took the editor; a code changed by the arrow keys is said.
TEST_F(AccessibilityTest, TheEditorSaysWhatEachButtonDid)
{
    WriteText(userFile, Questionnaire(QStringLiteral("2"), {{"G", "E", "L", "C"}, {"G", "E", "L", "C"}}));
    frmAling *meter = OpenMeter();
    Control<QPushButton>(meter, QStringLiteral("Command1"))->click();
    auto *editor = WindowInstances::Find<frmEditQuestions>();
    ASSERT_NE(editor, nullptr);
    const struct {
        const char *button;
        const char *said;
    } cases[] = {
        {"cmndOpen", "Opened c:\\questions.ini: Question 1 of 2: Q1"},
        {"cmndLast", "Question 2 of 2: Q2"},
        {"cmndAdd", "Added: Question 3 of 3"},
        {"cmndDel", "Deleted: Question 2 of 2: Q2"},
        {"cmndFirst", "Question 1 of 2: Q1"},
        {"cmndNext", "Question 2 of 2: Q2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        Control<QPushButton>(editor, QString::fromLatin1(c.button))->click();
        EXPECT_EQ(Announced(editor), QString::fromLatin1(c.said));
    }
    auto *code = Control<QComboBox>(editor, QStringLiteral("cmbAling(1)"));
    code->setFocus();
    QTest::keyClick(code, Qt::Key_Down);
    EXPECT_EQ(Announced(editor), code->currentText().simplified());
}

// The odds of a result by keyboard: Ctrl+F1 shows the chart and says its summary.
TEST_F(AccessibilityTest, CtrlF1OnAResultSaysItsOdds)
{
    auto *dice = OpenFromMenu<frmDice>();
    auto *result = Control<QPlainTextEdit>(dice, QStringLiteral("txtResult"));
    result->setFocus();
    QTest::keyClick(result, Qt::Key_F1, Qt::ControlModifier);
    EXPECT_TRUE(Announced(dice).startsWith(QStringLiteral("1D6 +1: 2 to 7, average 4.5; ")))
        << Announced(dice).toStdString();
}
