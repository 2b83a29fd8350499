#include "support/Files.h"
#include "support/WindowTest.h"

#include "app/frmMain.h"
#include "shell/WindowInstances.h"
#include "skin/Artwork.h"
#include "skin/Controls.h"
#include "weapons/WeaponDescription.h"
#include "weapons/WeaponList.h"
#include "weapons/frmWeapons.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace tamberlyn;
using namespace tamberlyn::test;

namespace {
class WeaponsWindow : public WindowTest {
protected:
    // Opened from the main menu, as a user opens it.
    frmWeapons *Open()
    {
        frmWeapons *w = OpenFromMenu<frmWeapons>(8);
        menu = WindowInstances::Find<frmMain>();
        return w;
    }

    QWidget *menu = nullptr;
};
} // namespace

TEST_F(WeaponsWindow, OpensFromTheMainMenuLaidOutAsItShouldBe)
{
    frmWeapons *w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->size(), QSize(281, 475)); // the evening's list below the result box
    EXPECT_EQ(sound.played.last(), QStringLiteral("theme2.wav"));
    EXPECT_EQ(Control<QLabel>(w, "lblTitle")->text(), QStringLiteral("Tamberlyn Weapons"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Range To Dice"));
    EXPECT_EQ(Control<QLabel>(w, "Label5")->text(),
              QStringLiteral("Instructions: Click on Get Weapon to have weapon generated :)"));
    EXPECT_EQ(Control<QLabel>(w, "Cmnd(1)")->text(), QStringLiteral("Get Weapon"));
    EXPECT_EQ(w->findChild<QWidget *>("Cmnd(0)"), nullptr);
    EXPECT_EQ(w->findChild<QWidget *>("Cmnd(2)"), nullptr);
    auto *label3 = Control<QLabel>(w, "Label3");
    EXPECT_EQ(label3->text(), QStringLiteral("&Result : "));
    auto *box = Control<QPlainTextEdit>(w, "txtResult");
    EXPECT_EQ(label3->buddy(), box);
    EXPECT_TRUE(box->toPlainText().isEmpty());
    const QFontMetrics metrics(box->font());
    EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("iiii")), metrics.horizontalAdvance(QStringLiteral("WWWW")))
        << "a fixed-pitch font";
    EXPECT_EQ(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_NE(Control<Picture>(w, "Image1"), nullptr);
    for (const char *shape : {"shpFrame", "Shape3", "Shape6", "Shape8", "Shape9", "Shape10"})
        EXPECT_NE(Control<Shape>(w, QLatin1String(shape)), nullptr);
}

TEST_F(WeaponsWindow, GetWeaponDescribesARandomWeaponFromTheShippedFiles)
{
    frmWeapons *w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_GE(w->Tables().Weapons.Count(), 40);
    auto *box = Control<QPlainTextEdit>(w, "txtResult");
    QStringList texts;
    for (int i = 0; i < 20; ++i) {
        sound.played.clear();
        Click(w, QStringLiteral("Cmnd(1)"));
        EXPECT_EQ(sound.played, QStringList{QStringLiteral("chant.wav")});
        const QString text = box->toPlainText();
        EXPECT_TRUE(text.contains(QStringLiteral("Damage: "))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Shop price: ")));
        EXPECT_FALSE(text.contains(QStringLiteral("Damage: \n"))) << "every shipped weapon has dice";
        texts << text;
    }
    texts.removeDuplicates();
    EXPECT_GT(texts.size(), 15);
}

TEST_F(WeaponsWindow, ReopeningKeepsTheTablesAndTheLastText)
{
    frmWeapons *w = Open();
    ASSERT_NE(w, nullptr);
    Click(w, QStringLiteral("Cmnd(1)"));
    const QString text = Control<QPlainTextEdit>(w, "txtResult")->toPlainText();
    Click(w, QStringLiteral("Cmnd(3)"));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(sound.played.last(), QStringLiteral("quit.wav"));
    sound.played.clear();
    Click(menu, QStringLiteral("Cmnd(8)"));
    EXPECT_EQ(WindowInstances::Find<frmWeapons>(), w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(sound.played.contains(QStringLiteral("theme2.wav"))) << "the load step runs once";
    EXPECT_EQ(Control<QPlainTextEdit>(w, "txtResult")->toPlainText(), text);
}

TEST_F(WeaponsWindow, HintsAndRollUp)
{
    frmWeapons *w = Open();
    ASSERT_NE(w, nullptr);
    auto *status = Control<QLabel>(w, "Status");
    const struct {
        const char *control;
        const char *hint; // nullptr: the hint stays as it was
    } cases[] = {
        {"Cmnd(1)", "Rolls dice and will show its maximum and minimum values"},
        {"Cmnd(3)", "Will close this window"},
        {"Cmnd(4)", "Will minimize window"},
        {"Label5", "Help"},
        {"Status", "Cool Tootip"},
        {"Label3", nullptr},
        {"Image1", nullptr},
        {"txtResult", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.control);
        status->setText(QStringLiteral("before"));
        auto *control = Control(w, QLatin1String(c.control));
        if (auto *box = qobject_cast<QPlainTextEdit *>(control))
            control = box->viewport();
        MoveOver(control);
        EXPECT_EQ(status->text(), c.hint ? QLatin1String(c.hint) : QLatin1String("before"));
    }
    // Shapes let the pointer through to the window, which shows "Ready!".
    const QPoint onShape = Control(w, "Shape6")->geometry().topLeft() + QPoint(60, 3);
    QWidget *under = w->childAt(onShape);
    EXPECT_TRUE(under == nullptr) << under->objectName().toStdString();
    MoveOver(w, onShape);
    EXPECT_EQ(status->text(), QStringLiteral("Ready!"));

    sound.played.clear();
    Click(w, QStringLiteral("Cmnd(4)"));
    EXPECT_EQ(w->height(), 32);
    Click(w, QStringLiteral("Cmnd(4)"));
    EXPECT_EQ(w->height(), 475);
    EXPECT_EQ(sound.played, (QStringList{QStringLiteral("click.wav"), QStringLiteral("click.wav")}));
    for (const char *name : {"txtResult", "lstWeapons", "Label5", "Status"}) {
        QWidget *c = Control(w, QLatin1String(name));
        EXPECT_TRUE(c->isVisible() && c->geometry().bottom() < w->height()) << name;
    }
}

TEST_F(WeaponsWindow, TheEveningsWeaponsAreListedNewestFirstAndCopiedOneOrAll)
{
    frmWeapons *w = Open();
    auto *box = Control<QPlainTextEdit>(w, "txtResult");
    QStringList dealt;
    for (int i = 0; i < 3; ++i) {
        Click(w, QStringLiteral("Cmnd(1)"));
        dealt.prepend(box->toPlainText());
    }
    QListWidget *list = w->lstWeapons();
    ASSERT_EQ(list->count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list->item(i)->text(), dealt[i].section(u'\n', 0, 0));
    EXPECT_EQ(list->currentRow(), 0);

    // One weapon: the one chosen in the list, as shown.
    list->setCurrentRow(2);
    EXPECT_EQ(box->toPlainText(), dealt[2]);
    sound.Clear();
    Click(w, QStringLiteral("Cmnd(%1)").arg(frmWeapons::kCopyButton));
    EXPECT_EQ(QApplication::clipboard()->text(), dealt[2]);
    Click(w, QStringLiteral("Cmnd(%1)").arg(frmWeapons::kCopyAllButton));
    EXPECT_EQ(QApplication::clipboard()->text(), dealt.join(QStringLiteral("\n\n")));
    EXPECT_EQ(sound.played, (QStringList{QStringLiteral("click.wav"), QStringLiteral("click.wav")}));

    // The next run finds the evening as it was, the newest shown.
    Restart();
    w = Open();
    ASSERT_EQ(w->lstWeapons()->count(), 3);
    EXPECT_EQ(Control<QPlainTextEdit>(w, "txtResult")->toPlainText(), dealt[0]);
    w->lstWeapons()->setCurrentRow(1);
    EXPECT_EQ(Control<QPlainTextEdit>(w, "txtResult")->toPlainText(), dealt[1]);

    // "Clear" asks first; "No" keeps the list, "Yes" empties it, for this run and the next.
    Click(w, QStringLiteral("Cmnd(%1)").arg(frmWeapons::kClearButton));
    EXPECT_EQ(questions, QStringList{QStringLiteral("Clear the list of this evening's 3 weapons?")});
    EXPECT_EQ(w->lstWeapons()->count(), 3);
    answerYes = true;
    Click(w, QStringLiteral("Cmnd(%1)").arg(frmWeapons::kClearButton));
    EXPECT_EQ(w->lstWeapons()->count(), 0);
    EXPECT_TRUE(Control<QPlainTextEdit>(w, "txtResult")->toPlainText().isEmpty());
    Restart();
    EXPECT_EQ(Open()->lstWeapons()->count(), 0);
}

TEST_F(WeaponsWindow, ValuesShowWithUnitsWhileTheDescriptionOfTheDataStaysExact)
{
    frmWeapons *w = Open();
    const WeaponTables &tables = w->Tables();
    WeaponRecord weapon = tables.Weapons.Entry(1);
    weapon.Quality = 2;
    weapon.BUC = 1;
    weapon.Metal = 3;
    weapon.CurDurability = 7;
    const QStringList exact = DescribeWeapon(weapon, tables).split(QStringLiteral("\r\n"));
    const QStringList shown = DescribeWeapon(weapon, tables, WeaponText::Shown).split(QStringLiteral("\r\n"));
    ASSERT_EQ(shown.size(), exact.size());
    // Units, two decimals at most, the maximum durability whole; every other line as the data say.
    const QString decimals = QStringLiteral("(\\%1\\d{1,2})?").arg(QLocale().decimalPoint());
    const struct {
        const char *line;
        QString pattern;
    } changed[] = {
        {"Critical Chance", QStringLiteral("^Critical Chance: -?\\d+%$")},
        {"Durability", QStringLiteral("^Durability: 7 of \\d+$")},
        {"Weight", QStringLiteral("^Weight: \\d+%1 lb$").arg(decimals)},
        {"Shop price", QStringLiteral("^Shop price: \\d+%1 gold$").arg(decimals)},
    };
    for (qsizetype i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(exact[i].toStdString() + " / " + shown[i].toStdString());
        const QString name = exact[i].section(u':', 0, 0);
        const auto *c = std::find_if(std::begin(changed), std::end(changed),
                                     [&name](const auto &c) { return name == QLatin1String(c.line); });
        if (c == std::end(changed)) {
            EXPECT_EQ(shown[i], exact[i]);
        } else {
            EXPECT_TRUE(QRegularExpression(c->pattern).match(shown[i]).hasMatch()) << c->pattern.toStdString();
        }
    }
}

TEST(WeaponList, KeepsTheNewestFiftyAndEmptiesWhatALongerListLeft)
{
    WeaponList list;
    for (int i = 1; i <= WeaponList::kMostWeapons + 2; ++i)
        list.Add(QStringLiteral("Weapon %1\r\nDamage: 1D%1").arg(i));
    ASSERT_EQ(list.Descriptions().size(), WeaponList::kMostWeapons);
    EXPECT_EQ(WeaponList::Title(list.Descriptions().front()), QStringLiteral("Weapon 52"));
    EXPECT_EQ(WeaponList::Title(list.Descriptions().back()), QStringLiteral("Weapon 3"));
    EXPECT_EQ(list.AllText().count(QStringLiteral("\r\n\r\n")), WeaponList::kMostWeapons - 1);
}

#ifdef Q_OS_UNIX // the journal's name on POSIX systems
TEST_F(WeaponsWindow, ADataFileToKnowOfIsSaidOnceAtLoad)
{
    Open();
    EXPECT_EQ(messages, QStringList()) << "nothing to tell of the shipped files";
    // Something that is no journal where weapon.ini's would be (a pipe: never opened, or the
    // load would hang), and a save of metal.ini that was cut short and set aside.
    const QString folder = QCoreApplication::applicationDirPath();
    const QString journals = QFileInfo(JournalStemOf(folder + QStringLiteral("/weapon.ini"))).absolutePath();
    const auto removeJournals = qScopeGuard([&] { QDir(journals).removeRecursively(); });
    ASSERT_TRUE(QDir().mkpath(journals));
    ASSERT_EQ(::chmod(QFile::encodeName(journals).constData(), 0700), 0);
    ASSERT_EQ(
        ::mkfifo(QFile::encodeName(JournalStemOf(folder + QStringLiteral("/weapon.ini")) + QStringLiteral(".journal"))
                     .constData(),
                 0600),
        0);
    WriteBytes(JournalStemOf(folder + QStringLiteral("/metal.ini")) + QStringLiteral(".kept"), "[LEVEL1]\r\n");

    Restart();
    frmWeapons *w = Open();
    ASSERT_EQ(messages.size(), 1) << messages.join(u'\n').toStdString();
    const QString said = messages.first();
    EXPECT_TRUE(said.contains(QDir::toNativeSeparators(folder + QStringLiteral("/weapon.ini\": "))))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("stands where a journal"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("metal.ini\": A save of this file was cut short"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("quality.ini")) || said.contains(QStringLiteral("buc.ini")));
    // The files themselves read as ever, and nothing more is said.
    EXPECT_GE(w->Tables().Weapons.Count(), 40);
    Click(w, QStringLiteral("Cmnd(1)"));
    EXPECT_TRUE(Control<QPlainTextEdit>(w, "txtResult")->toPlainText().contains(QStringLiteral("Damage: ")));
    Click(w, QStringLiteral("Cmnd(3)"));
    Click(menu, QStringLiteral("Cmnd(8)"));
    EXPECT_EQ(messages.size(), 1);
}
#endif
