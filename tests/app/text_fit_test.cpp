// Every text of every window shows whole in its control: captions, instructions, every hint,
// the worst results. The skinned windows measure in their own pixel-sized fonts, so neither the
// desktop's font (as started, 8 pt, 14 pt, and a wide bold one forced on every kind of control)
// nor the display scale (ctest runs this suite at scales 1, 1.5 and 2) may change the outcome;
// the question editor follows the desktop's font and must make room for it.

#include "support/WindowTest.h"

#include "alignment/frmAling.h"
#include "alignment/frmEditQuestions.h"
#include "app/Tools.h"
#include "core/NumericText.h"
#include "core/mdlDeclars.h"
#include "dice/frmDice.h"
#include "dice/frmRange2Dice.h"
#include "profile/modIni.h"
#include "shell/WindowInstances.h"
#include "skin/Controls.h"
#include "skin/SkinFont.h"
#include "stats/frmStatsCounter.h"
#include "stats/frmStatsGenerator.h"
#include "weapons/WeaponDescription.h"
#include "weapons/WeaponGeneration.h"
#include "weapons/frmWeapons.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTextBlock>

#include <cmath>

namespace tamberlyn::test {
namespace {

// What a desktop may make the application's font; the last one is also set for each kind of
// control, as some platform themes do.
constexpr const char *kDesktopFonts[] = {"AsStarted", "Small8pt", "Large14pt", "WideBold14ptOnEveryControl"};
constexpr int kOnEveryControl = 3;

QFont DesktopFont(int which, const QFont &asStarted)
{
    QFont wide(QStringLiteral("DejaVu Serif"), 14, QFont::Bold, true);
    wide.setLetterSpacing(QFont::PercentageSpacing, 130);
    wide.setWordSpacing(6);
    wide.setStretch(QFont::Expanded);
    wide.setHintingPreference(QFont::PreferFullHinting);
    const QFont fonts[] = {asStarted, QFont(QStringLiteral("DejaVu Sans"), 8), QFont(QStringLiteral("DejaVu Sans"), 14),
                           wide};
    return fonts[which];
}

int Ceil(qreal width)
{
    return int(std::ceil(width - 0.001));
}

class TextFit : public WindowTest, public testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        saved_ = QApplication::font();
        const QFont desktop = DesktopFont(GetParam(), saved_);
        QApplication::setFont(desktop);
        if (GetParam() == kOnEveryControl)
            for (const char *kind : {"QLabel", "QLineEdit", "QPlainTextEdit", "QComboBox", "QCheckBox", "QPushButton",
                                     "QAbstractItemView"})
                QApplication::setFont(desktop, kind);
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        QApplication::setFont(saved_); // also drops the fonts set per kind of control
    }

    // Every row's window, those without an entry too.
    static QWidget *Open(const Tool &tool)
    {
        WindowInstances::Show(tool.kind);
        QWidget *w = WindowInstances::Find(tool.kind);
        EXPECT_NE(w, nullptr) << tool.kind;
        return w;
    }

    template <class T>
    T *Open()
    {
        WindowInstances::Show<T>();
        T *w = WindowInstances::Find<T>();
        EXPECT_NE(w, nullptr);
        return w;
    }

    // Why text would not show whole in label, or empty when it would.
    static QString LabelCut(QLabel *label, const QString &text)
    {
        const QString before = label->text();
        label->setText(text);
        auto *button = qobject_cast<LabelButton *>(label);
        const bool pressed = button && button->HasPressedLook();
        if (button)
            button->SetPressedLook(true); // the pressed look's border takes room too
        QString cut;
        if (label->wordWrap()) {
            if (const int need = label->heightForWidth(label->width()); need > label->height())
                cut = QStringLiteral("needs %1 px of height, has %2").arg(need).arg(label->height());
        } else if (const QSize need = label->sizeHint();
                   need.width() > label->width() || need.height() > label->height()) {
            cut = QStringLiteral("needs %1x%2, has %3x%4")
                      .arg(need.width())
                      .arg(need.height())
                      .arg(label->width())
                      .arg(label->height());
        }
        if (button)
            button->SetPressedLook(pressed);
        label->setText(before);
        return cut;
    }

    static QString LineCut(QLineEdit *box)
    {
        const QFontMetricsF m(box->font());
        const int need = Ceil(m.horizontalAdvance(box->text()));
        if (need > skin::LineTextRoom(box))
            return QStringLiteral("needs %1 px, has %2").arg(need).arg(skin::LineTextRoom(box));
        if (Ceil(m.height()) > box->height() - 4)
            return QStringLiteral("a line %1 px high in a box of %2").arg(m.height()).arg(box->height());
        return {};
    }

    // The whole text shows without scrolling: every line, wrapped or not, within the viewport.
    // A box that scrolls by design (the counter's table, longer than the rows beside it) needs
    // only its width.
    static QString BoxCut(QPlainTextEdit *box, bool scrolls = false)
    {
        QTextCursor end(box->document());
        end.movePosition(QTextCursor::End);
        const int bottom = box->cursorRect(end).bottom();
        if (!scrolls && (box->verticalScrollBar()->maximum() > 0 || bottom >= box->viewport()->height()))
            return QStringLiteral("%1 lines need %2 px of height, the box shows %3")
                .arg(box->document()->lineCount())
                .arg(bottom + 1)
                .arg(box->viewport()->height());
        if (box->horizontalScrollBar()->maximum() > 0)
            return QStringLiteral("needs %1 px more width").arg(box->horizontalScrollBar()->maximum());
        return {};
    }

    static QString ListCut(QComboBox *list)
    {
        QStyleOptionComboBox option;
        option.initFrom(list);
        option.editable = list->isEditable();
        option.frame = list->hasFrame();
        const QRect field =
            list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
        const QFontMetricsF m(list->font());
        for (int i = 0; i < list->count(); ++i)
            if (const int need = Ceil(m.horizontalAdvance(list->itemText(i))); need > field.width())
                return QStringLiteral("\"%1\" needs %2 px, has %3").arg(list->itemText(i)).arg(need).arg(field.width());
        if (Ceil(m.height()) > field.height())
            return QStringLiteral("a line %1 px high in a field of %2").arg(m.height()).arg(field.height());
        return {};
    }

    static QString PushButtonCut(QPushButton *button)
    {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const QFontMetricsF m(button->font());
        const QString shown = QString(button->text()).remove(u'&');
        if (Ceil(m.horizontalAdvance(shown)) > room.width() || Ceil(m.height()) > room.height())
            return QStringLiteral("needs %1x%2, has %3x%4")
                .arg(Ceil(m.horizontalAdvance(shown)))
                .arg(Ceil(m.height()))
                .arg(room.width())
                .arg(room.height());
        return {};
    }

    // Every control of window that is in sight, with the text it holds now.
    static void ExpectControlsWhole(QWidget *window)
    {
        for (QWidget *c : window->findChildren<QWidget *>()) {
            if (!c->isVisibleTo(window) || c->objectName() == QLatin1String("Status"))
                continue;
            QString cut;
            if (auto *label = qobject_cast<QLabel *>(c); label && !label->text().isEmpty())
                cut = LabelCut(label, label->text());
            else if (auto *line = qobject_cast<QLineEdit *>(c); line && !qobject_cast<QComboBox *>(c->parent()))
                cut = LineCut(line);
            else if (auto *box = qobject_cast<QPlainTextEdit *>(c))
                cut = BoxCut(box, qobject_cast<frmStatsCounter *>(window) != nullptr);
            else if (auto *list = qobject_cast<QComboBox *>(c))
                cut = ListCut(list);
            else if (auto *check = qobject_cast<QCheckBox *>(c);
                     check &&
                     (check->sizeHint().width() > check->width() || check->sizeHint().height() > check->height()))
                cut = QStringLiteral("needs %1x%2").arg(check->sizeHint().width()).arg(check->sizeHint().height());
            else if (auto *push = qobject_cast<QPushButton *>(c))
                cut = PushButtonCut(push);
            EXPECT_TRUE(cut.isEmpty()) << c->objectName().toStdString() << ": " << cut.toStdString();
        }
    }

    // The hints of every control and of the bare window, as the pointer finds them, and the
    // texts the window writes into its hint line itself.
    static void ExpectHintsWhole(SkinnedWindow *window, QStringList texts = {})
    {
        QLabel *status = window->Status();
        for (QWidget *c : window->findChildren<QWidget *>()) {
            if (!c->isVisibleTo(window))
                continue;
            status->clear();
            MoveOver(c);
            texts << status->text();
        }
        status->clear();
        window->Form_MouseMove();
        texts << status->text();
        texts.removeAll(QString());
        texts.removeDuplicates();
        EXPECT_GE(texts.size(), 4) << "the hints were found";
        const QFontMetricsF m(status->font());
        const int room = status->contentsRect().width() - status->indent();
        for (const QString &hint : std::as_const(texts))
            EXPECT_LE(Ceil(m.horizontalAdvance(hint)), room) << '"' << hint.toStdString() << '"';
        EXPECT_LE(Ceil(m.height()), status->contentsRect().height());
    }

    QFont saved_;
};

TEST_P(TextFit, TheSkinsFontsAreTheOnesTheWindowsAreMeasuredFor)
{
    // A missing font package would lay the texts out in whatever stands in for it.
    for (const auto &[face, family] :
         {std::pair{skin::Face::Sans, "DejaVu Sans"}, std::pair{skin::Face::Condensed, "DejaVu Sans Condensed"},
          std::pair{skin::Face::Mono, "DejaVu Sans Mono"}}) {
        const QFontInfo info(skin::Font(face, 12));
        // Where the condensed faces are listed as a style of DejaVu Sans (Wine), that style.
        if (face == skin::Face::Condensed && info.family() == QLatin1String("DejaVu Sans"))
            EXPECT_EQ(info.styleName(), QLatin1String("Condensed"));
        else
            EXPECT_EQ(info.family(), QLatin1String(family));
        EXPECT_EQ(info.pixelSize(), 12);
        EXPECT_FALSE(info.bold() || info.italic());
    }
    // Every control of every skinned window draws in one of them, sized in pixels.
    QList<QWidget *> windows{StartMainMenu()};
    for (const Tool &tool : Tools())
        if (auto *skinned = qobject_cast<SkinnedWindow *>(Open(tool)))
            windows << skinned;
    for (QWidget *window : windows)
        for (QWidget *c : window->findChildren<QWidget *>()) {
            SCOPED_TRACE(window->objectName().toStdString() + " " + c->objectName().toStdString());
            EXPECT_GT(c->font().pixelSize(), 0);
            EXPECT_TRUE(QFontInfo(c->font()).family().startsWith(QLatin1String("DejaVu Sans")));
            EXPECT_FALSE(QFontInfo(c->font()).italic());
        }
}

TEST_P(TextFit, MainMenu)
{
    auto *menu = static_cast<SkinnedWindow *>(StartMainMenu());
    ExpectControlsWhole(menu);
    ExpectHintsWhole(menu, {QStringLiteral("Welcome, Adventurer."), QStringLiteral("Drag and move to move window")});
}

// Each tool as it opens, with the hints its controls give; the tests below fill some with their
// longest texts.
TEST_P(TextFit, EveryToolAsItOpens)
{
    for (const Tool &tool : Tools()) {
        SCOPED_TRACE(tool.kind);
        QWidget *w = Open(tool);
        ASSERT_NE(w, nullptr);
        ExpectControlsWhole(w);
        if (auto *skinned = qobject_cast<SkinnedWindow *>(w))
            ExpectHintsWhole(skinned);
    }
}

TEST_P(TextFit, DiceRollerWithTheLargestNumbers)
{
    auto *w = Open<frmDice>();
    const struct {
        const char *n, *s;
        int sign;
        const char *b;
    } rolls[] = {{"999", "999", 0, "999"}, {"999", "998", 1, "999"}, {"999", "999", 1, "0"}, {"1", "2", 0, "0"}};
    for (const auto &r : rolls) {
        SCOPED_TRACE(testing::Message() << r.n << 'D' << r.s << (r.sign ? '-' : '+') << r.b);
        Control<QLineEdit>(w, "txtN")->setText(QLatin1String(r.n));
        Control<QLineEdit>(w, "txtS")->setText(QLatin1String(r.s));
        Control<QComboBox>(w, "cmbPM")->setCurrentIndex(r.sign);
        Control<QLineEdit>(w, "txtB")->setText(QLatin1String(r.b));
        Click(w, QStringLiteral("Cmnd(1)"));
        ASSERT_EQ(Control<QPlainTextEdit>(w, "txtResult")->document()->blockCount(), 5);
        ExpectControlsWhole(w);
    }
    ExpectHintsWhole(w, {QStringLiteral("Result"), QStringLiteral("Drag and move to move window")});
}

TEST_P(TextFit, DiceReverseWithItsLongestAnswers)
{
    auto *w = Open<frmRange2Dice>();
    QStringList hints;
    const struct {
        const char *from, *to;
    } ranges[] = {{"1", "6"},
                  {"-5", "-2"},
                  {"6", "1"},
                  {"50", "55"},
                  {"-99", "-99"},
                  {"100", "9900"},
                  {"-100", "9800"},
                  {"1000000", "6000000"},
                  {"-2147483648", "-2147483548"},
                  {"2147483547", "2147483647"},
                  {"1e12", "6"}};
    for (const auto &r : ranges) {
        SCOPED_TRACE(testing::Message() << r.from << " to " << r.to);
        Control<QLineEdit>(w, "txtFrom")->setText(QLatin1String(r.from));
        Control<QLineEdit>(w, "txtTo")->setText(QLatin1String(r.to));
        Click(w, QStringLiteral("Cmnd(1)"));
        hints << w->Status()->text();
        ExpectControlsWhole(w);
    }
    EXPECT_TRUE(hints.contains(QStringLiteral("Values must lie between -2147483648 and 2147483647")));
    hints << QStringLiteral("Drag and move to move window");
    ExpectHintsWhole(w, hints);
}

TEST_P(TextFit, StatsGeneratorForEverySelection)
{
    auto *w = Open<frmStatsGenerator>();
    auto *sex = Control<QComboBox>(w, "cmbSex");
    auto *race = Control<QComboBox>(w, "cmbRace");
    auto *cls = Control<QComboBox>(w, "cmbClass");
    auto *box = Control<QPlainTextEdit>(w, "txtTextOut");
    for (int i = 0; i < sex->count(); ++i)
        for (int j = 0; j < race->count(); ++j)
            for (int k = 0; k < cls->count(); ++k) {
                sex->setCurrentIndex(i);
                race->setCurrentIndex(j);
                cls->setCurrentIndex(k);
                const QString cut = BoxCut(box);
                EXPECT_TRUE(cut.isEmpty())
                    << box->document()->firstBlock().text().toStdString() << ": " << cut.toStdString();
            }
    ExpectControlsWhole(w);
    QStringList hints{QStringLiteral("Welcome, Adventurer."), QStringLiteral("Drag and move to move window")};
    for (QComboBox *list : {sex, race, cls}) {
        list->showPopup();
        hints << w->Status()->text();
        list->hidePopup();
    }
    ExpectHintsWhole(w, hints);
}

TEST_P(TextFit, StatsCounterAtItsExtremes)
{
    auto *w = Open<frmStatsCounter>();
    StatTable &table = mdlDeclars::StatTable;
    for (qint32 pool : {-198, 72}) {
        for (StatRecord &s : table.Stats) {
            s.Name = QStringLiteral("Constitution");
            s.Min = 14;
            s.Max = 31;
            s.Value = 31;
        }
        table.PointsToDistribute = pool;
        ShowStatsCounter();
        ExpectControlsWhole(w);
        EXPECT_EQ(Control<QPlainTextEdit>(w, "txtTextOut")->horizontalScrollBar()->maximum(), 0);
    }
    ExpectHintsWhole(w, {QStringLiteral("Welcome, Adventurer."), QStringLiteral("Drag and move to move window")});
}

TEST_P(TextFit, AlignmentMeterWithTheShippedQuestions)
{
    QFile::remove(MapProfilePath(kQuestionFile)); // the shipped questionnaire is installed
    auto *w = Open<frmAling>();
    auto *question = Control<QPlainTextEdit>(w, "txtQuestion");
    ASSERT_GT(w->CurrentQuestion(), 0);
    qint32 asked = 0;
    while (true) {
        SCOPED_TRACE(question->document()->firstBlock().text().toStdString());
        ExpectControlsWhole(w);
        for (int i = 1; i <= 4; ++i)
            EXPECT_TRUE(Control<QLabel>(w, QStringLiteral("lblInput(%1)").arg(i))->toolTip().isEmpty())
                << "answer " << i << " is cut";
        const qint32 before = w->CurrentQuestion();
        Click(w, QStringLiteral("lblInput(1)"));
        ++asked;
        if (w->CurrentQuestion() == before)
            break;
    }
    EXPECT_GE(asked, 20);
    ASSERT_TRUE(w->IsFinished());
    ExpectControlsWhole(w); // what it says at the end
    auto *caption = Control<QLabel>(w, "Label6");
    for (const char *name : {"Lawfull Good", "Good", "Chaotic Good", "Lawfull", "True Neutral", "Chaotic",
                             "Lawfull Evil", "Evil", "Chaotic Evil"})
        EXPECT_TRUE(LabelCut(caption, CaptionToRichText(QStringLiteral("&Result : ") + QLatin1String(name))).isEmpty())
            << name;
    ExpectHintsWhole(w, {QStringLiteral("Drag and move to move window")});
}

TEST_P(TextFit, WeaponsWithEveryShippedCombination)
{
    auto *w = Open<frmWeapons>();
    const WeaponTables &tables = w->Tables();
    ASSERT_GE(tables.Weapons.Count(), 40);
    auto *box = Control<QPlainTextEdit>(w, "txtResult");
    int longest = 0;
    for (qint32 n = 1; n <= tables.Weapons.Count(); ++n)
        for (qint32 q = 1; q <= QualityTable::kSize; ++q)
            for (qint32 b = 1; b <= BucTable::kSize; ++b)
                for (qint32 m = 1; m < MetalTable::kSize; ++m) { // the generator never draws the last metal
                    WeaponRecord weapon = tables.Weapons.Entry(n);
                    weapon.Quality = q;
                    weapon.BUC = b;
                    weapon.Metal = m;
                    weapon.CurDurability = RoundHalfEvenClamped(ComposeWeapon(weapon, tables).MaxDurability);
                    box->setPlainText(DescribeWeapon(weapon, tables, WeaponText::Shown));
                    longest = std::max(longest, box->document()->blockCount());
                    const QString cut = BoxCut(box);
                    ASSERT_TRUE(cut.isEmpty()) << cut.toStdString() << ":\n" << box->toPlainText().toStdString();
                }
    EXPECT_EQ(longest, 15);
    ExpectControlsWhole(w);
    ExpectHintsWhole(w, {QStringLiteral("Drag and move to move window")});
}

TEST_P(TextFit, QuestionEditorMakesRoomForTheDesktopsFont)
{
    auto *editor = Open<frmEditQuestions>();
    ExpectControlsWhole(editor);
    // Made as small as it lets itself be, it still holds every text.
    editor->resize(editor->minimumSize());
    QCoreApplication::processEvents();
    ExpectControlsWhole(editor);
}

INSTANTIATE_TEST_SUITE_P(DesktopFonts, TextFit, testing::Range(0, int(std::size(kDesktopFonts))),
                         [](const testing::TestParamInfo<int> &info) {
                             return std::string(kDesktopFonts[info.param]);
                         });

} // namespace
} // namespace tamberlyn::test
