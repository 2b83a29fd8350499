#include "alignment/QuestionFile.h"

#include "profile/IniFile.h"
#include "profile/ProfileSave.h"
#include "profile/modIni.h"
#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using namespace tamberlyn;
using tamberlyn::test::WriteText;

namespace {
class QuestionFileTest : public ::testing::Test {
protected:
    QString Path(const QString &name = QStringLiteral("questions.ini")) const { return dir.filePath(name); }

    // "items" and then n sections whose texts name their question.
    QString FileOf(const QString &items, int sections) const
    {
        QString text = QStringLiteral("[HEAD]\r\nitems=") + items + QStringLiteral("\r\n");
        for (int n = 1; n <= sections; ++n) {
            text += QStringLiteral("[%1]\r\nquestion=q%2\r\n").arg(QuestionSection(n)).arg(n);
            for (int j = 1; j <= 4; ++j)
                text += QStringLiteral("ansvertext_%1=a%2.%1\r\nansvervalue_%1=G\r\n").arg(j).arg(n);
        }
        return text;
    }

    static QuestionTable Filled(qint32 count, const QString &tag)
    {
        QuestionTable t;
        t.Count = count;
        for (qint32 n = 1; n <= QuestionTable::kSlotCount; ++n) {
            t.Slot(n).Question = tag + QString::number(n);
            for (int j = 1; j <= 4; ++j)
                t.Slot(n).Answer(j) = {tag + QStringLiteral("%1.%2").arg(n).arg(j), QStringLiteral("LG")};
        }
        return t;
    }

    QTemporaryDir dir;
};
} // namespace

TEST(AnswerCodes, EditorEntriesStandForTheirCodes)
{
    const QStringList entries = EditorEntries();
    ASSERT_EQ(entries.size(), 14);
    EXPECT_EQ(entries[0], QStringLiteral("    Illegal value!"));
    EXPECT_EQ(entries[9], QStringLiteral("N   Neutral"));
    EXPECT_EQ(entries[13], QStringLiteral("R   Random"));
    EXPECT_EQ(CodeOfEntry(entries[0]), QString());
    for (int k = 1; k < 14; ++k) {
        SCOPED_TRACE(entries[k].toStdString());
        EXPECT_EQ(EntryPosition(CodeOfEntry(entries[k])), k);
    }
    for (const char *invalid : {"", "g", "X", " G", "GEN ", "Lg"})
        EXPECT_EQ(EntryPosition(QString::fromLatin1(invalid)), 0) << invalid;
}

TEST_F(QuestionFileTest, ReadsItemsQuestionsAndIgnoresSectionsBeyond)
{
    WriteText(Path(), FileOf(QStringLiteral("3"), 4));
    QuestionTable t;
    ReadQuestionFile(Path(), t);
    EXPECT_EQ(t.Count, 3);
    EXPECT_EQ(t.Slot(1).Question, QStringLiteral("q1"));
    EXPECT_EQ(t.Slot(3).Answer(4).Text, QStringLiteral("a3.4"));
    EXPECT_EQ(t.Slot(3).Answer(4).Value, QStringLiteral("G"));
    EXPECT_EQ(t.Slot(4).Question, QString());
}

TEST_F(QuestionFileTest, ItemsRoundHalfToEvenAndStayInsideTheSlots)
{
    const struct {
        const char *items;
        qint32 count;
    } cases[] = {{"2.5", 2}, {"3.5", 4},   {"12 questions", 12}, {"none", 0},        {"", 0},
                 {"-4", -4}, {"100", 100}, {"101", 100},         {"5000000000", 100}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.items);
        WriteText(Path(), QStringLiteral("[HEAD]\r\nitems=%1\r\n").arg(QLatin1String(c.items)));
        QuestionTable t;
        ReadQuestionFile(Path(), t);
        EXPECT_EQ(t.Count, c.count);
    }
}

TEST_F(QuestionFileTest, MissingFileSectionsAndKeysReadEmpty)
{
    QuestionTable t;
    ReadQuestionFile(Path(QStringLiteral("absent.ini")), t);
    EXPECT_EQ(t.Count, 0);

    WriteText(Path(), FileOf(QStringLiteral("2"), 1));
    ReadQuestionFile(Path(), t);
    EXPECT_EQ(t.Count, 2);
    EXPECT_EQ(t.Slot(2).Question, QString());
    for (int j = 1; j <= 4; ++j)
        EXPECT_EQ(EntryPosition(t.Slot(2).Answer(j).Value), 0);
}

TEST_F(QuestionFileTest, ReadingLeavesSlotsAboveTheNewCount)
{
    QuestionTable t = Filled(10, QStringLiteral("old"));
    WriteText(Path(), FileOf(QStringLiteral("3"), 3));
    ReadQuestionFile(Path(), t);
    EXPECT_EQ(t.Count, 3);
    EXPECT_EQ(t.Slot(3).Question, QStringLiteral("q3"));
    EXPECT_EQ(t.Slot(4).Question, QStringLiteral("old4"));
    EXPECT_EQ(t.Slot(10).Answer(2).Text, QStringLiteral("old10.2"));
}

TEST_F(QuestionFileTest, WritesTheLayoutInOrderAndReadsItBack)
{
    QuestionTable t = Filled(2, QStringLiteral("x"));
    t.Slot(2).Answer(3).Value = QStringLiteral("X"); // kept as it is, valid or not
    ASSERT_TRUE(WriteQuestionFile(Path(), t).Saved());
    const QString text = QString::fromUtf8(test::ReadBytes(Path()));
    QString expected = QStringLiteral("[HEAD]\r\nitems=2\r\n");
    for (int n = 1; n <= 2; ++n) {
        expected += QStringLiteral("[QUESTION_00%1]\r\nquestion=x%1\r\n").arg(n);
        for (int j = 1; j <= 4; ++j)
            expected += QStringLiteral("ansvertext_%1=x%2.%1\r\nansvervalue_%1=%3\r\n")
                            .arg(j)
                            .arg(n)
                            .arg(n == 2 && j == 3 ? QStringLiteral("X") : QStringLiteral("LG"));
    }
    EXPECT_EQ(text, expected);

    QuestionTable back;
    ReadQuestionFile(Path(), back);
    EXPECT_EQ(back.Count, 2);
    for (qint32 n = 1; n <= 2; ++n) {
        EXPECT_EQ(back.Slot(n).Question, t.Slot(n).Question);
        for (int j = 1; j <= 4; ++j) {
            EXPECT_EQ(back.Slot(n).Answer(j).Text, t.Slot(n).Answer(j).Text);
            EXPECT_EQ(back.Slot(n).Answer(j).Value, t.Slot(n).Answer(j).Value);
        }
    }
}

TEST_F(QuestionFileTest, QuestionHundredLivesInItsOwnSection)
{
    QuestionTable t = Filled(100, QStringLiteral("h"));
    ASSERT_TRUE(WriteQuestionFile(Path(), t).Saved());
    EXPECT_EQ(ReadIni(QStringLiteral("QUESTION_100"), QStringLiteral("question"), Path()), QStringLiteral("h100"));
    EXPECT_EQ(ReadIni(QStringLiteral("QUESTION_099"), QStringLiteral("ansvertext_4"), Path()), QStringLiteral("h99.4"));
    QuestionTable back;
    ReadQuestionFile(Path(), back);
    EXPECT_EQ(back.Count, 100);
    EXPECT_EQ(back.Slot(100).Answer(4).Text, QStringLiteral("h100.4"));
}

TEST_F(QuestionFileTest, SmallerSaveLeavesTheSectionsBeyondItsCount)
{
    WriteText(Path(), FileOf(QStringLiteral("5"), 5));
    QuestionTable t = Filled(2, QStringLiteral("new"));
    ASSERT_TRUE(WriteQuestionFile(Path(), t).Saved());
    EXPECT_EQ(ReadIni(QStringLiteral("QUESTION_005"), QStringLiteral("question"), Path()), QStringLiteral("q5"));
    QuestionTable back;
    ReadQuestionFile(Path(), back);
    EXPECT_EQ(back.Count, 2);
    EXPECT_EQ(back.Slot(2).Question, QStringLiteral("new2"));
    // Stale slots above Count are never written.
    EXPECT_EQ(ReadIni(QStringLiteral("QUESTION_003"), QStringLiteral("question"), Path()), QStringLiteral("q3"));
}

TEST_F(QuestionFileTest, SaveIsTheSameBytesAsWritingOneByOne)
{
    WriteText(Path(), FileOf(QStringLiteral("4"), 4) + QStringLiteral("[Other]\r\nkept=1\r\n"));
    QFile::copy(Path(), Path(QStringLiteral("one-by-one.ini")));
    QuestionTable t = Filled(3, QStringLiteral("b"));
    t.Slot(3).Question = QString(); // written as an empty value
    ASSERT_TRUE(WriteQuestionFile(Path(), t).Saved());
    const QString single = Path(QStringLiteral("one-by-one.ini"));
    WriteIni(QStringLiteral("HEAD"), QStringLiteral("items"), QStringLiteral("3"), single);
    for (qint32 n = 1; n <= 3; ++n) {
        WriteIni(QuestionSection(n), QStringLiteral("question"), t.Slot(n).Question, single);
        for (int j = 1; j <= 4; ++j) {
            WriteIni(QuestionSection(n), QStringLiteral("ansvertext_%1").arg(j), t.Slot(n).Answer(j).Text, single);
            WriteIni(QuestionSection(n), QStringLiteral("ansvervalue_%1").arg(j), t.Slot(n).Answer(j).Value, single);
        }
    }
    EXPECT_EQ(test::ReadBytes(Path()), test::ReadBytes(single));
}

TEST_F(QuestionFileTest, LongTextsComeBackCutTo254)
{
    QuestionTable t;
    t.Count = 1;
    t.Slot(1).Question = QString(300, u'q');
    t.Slot(1).Answer(1).Text = QString(254, u'a');
    ASSERT_TRUE(WriteQuestionFile(Path(), t).Saved());
    QuestionTable back;
    ReadQuestionFile(Path(), back);
    EXPECT_EQ(back.Slot(1).Question, QString(254, u'q'));
    EXPECT_EQ(back.Slot(1).Answer(1).Text, QString(254, u'a'));
}

// Depends on the profile layer storing line breaks in values in its escaped form.
TEST_F(QuestionFileTest, LineBreakInAQuestionComesBackAsTheSameLineBreak)
{
    if (WriteIni(QStringLiteral("probe"), QStringLiteral("v"), QStringLiteral("a\nb"),
                 Path(QStringLiteral("probe.ini"))) &&
        ReadIni(QStringLiteral("probe"), QStringLiteral("v"), Path(QStringLiteral("probe.ini"))) !=
            QStringLiteral("a\nb"))
        GTEST_SKIP() << "this profile layer does not keep line breaks in values yet";
    QuestionTable t;
    t.Count = 2;
    t.Slot(1).Question = QStringLiteral("Two lines:\nthe second");
    t.Slot(1).Answer(1).Text = QStringLiteral("after");
    t.Slot(2).Question = QStringLiteral("Windows break\r\nhere");
    ASSERT_TRUE(WriteQuestionFile(Path(), t).Saved());
    QuestionTable back;
    ReadQuestionFile(Path(), back);
    EXPECT_EQ(back.Count, 2);
    EXPECT_EQ(back.Slot(1).Question, t.Slot(1).Question);
    EXPECT_EQ(back.Slot(1).Answer(1).Text, QStringLiteral("after"));
    EXPECT_EQ(back.Slot(2).Question, t.Slot(2).Question);
}

TEST_F(QuestionFileTest, FailedSaveSaysWhyAndLeavesTheFile)
{
    QuestionTable t = Filled(1, QStringLiteral("s"));
    QuestionFileSave save = WriteQuestionFile(Path(QStringLiteral("no-such-folder/q.ini")), t);
    EXPECT_EQ(save.outcome, QuestionFileSave::Outcome::Failed);
    EXPECT_FALSE(save.error.isEmpty());

    // A file where the folder should be stops even a user whom permissions do not stop.
    WriteText(Path(), FileOf(QStringLiteral("1"), 1));
    save = WriteQuestionFile(Path() + QStringLiteral("/q.ini"), t);
    EXPECT_EQ(save.outcome, QuestionFileSave::Outcome::Failed);
    EXPECT_FALSE(save.error.isEmpty());
    QuestionTable back;
    ReadQuestionFile(Path(), back);
    EXPECT_EQ(back.Slot(1).Question, QStringLiteral("q1"));
}

TEST_F(QuestionFileTest, DefaultQuestionnaireIsCopiedOnlyWhenTheUserHasNone)
{
    WriteText(Path(QStringLiteral("shipped.ini")), FileOf(QStringLiteral("1"), 1));
    QFile::setPermissions(Path(QStringLiteral("shipped.ini")), QFile::ReadOwner);
    const QString target = dir.filePath(QStringLiteral("user/c/questions.ini"));
    EXPECT_TRUE(InstallDefaultQuestionFile(Path(QStringLiteral("shipped.ini")), target));
    EXPECT_EQ(ReadIni(QStringLiteral("HEAD"), QStringLiteral("items"), target), QStringLiteral("1"));
    // The user's copy can be saved from the editor, whatever the shipped file allows.
    EXPECT_TRUE(QFileInfo(target).isWritable());

    WriteIni(QStringLiteral("HEAD"), QStringLiteral("items"), QStringLiteral("7"), target);
    EXPECT_TRUE(InstallDefaultQuestionFile(Path(QStringLiteral("shipped.ini")), target));
    EXPECT_EQ(ReadIni(QStringLiteral("HEAD"), QStringLiteral("items"), target), QStringLiteral("7"));

    EXPECT_FALSE(
        InstallDefaultQuestionFile(Path(QStringLiteral("absent.ini")), dir.filePath(QStringLiteral("x/q.ini"))));
}

TEST_F(QuestionFileTest, ASaveLeavesAFileAsTheEditorDidNotKnowIt)
{
    using Outcome = QuestionFileSave::Outcome;
    const QuestionTable mine = Filled(1, QStringLiteral("mine"));
    const QByteArray one = FileOf(QStringLiteral("1"), 1).toUtf8();
    KnownQuestionFile known;
    EXPECT_EQ(WriteQuestionFile(Path(), mine, &known).outcome, Outcome::Saved) << "no file there";

    test::WriteBytes(Path(), one);
    QuestionFileSave save = WriteQuestionFile(Path(), mine, &known);
    EXPECT_EQ(save.outcome, Outcome::Unknown);
    EXPECT_EQ(save.found, one) << "what it found, to save over once the user agrees";
    EXPECT_EQ(test::ReadBytes(Path()), one);

    known.Opened(Path(), one);
    save = WriteQuestionFile(Path(), mine, &known);
    ASSERT_EQ(save.outcome, Outcome::Saved);
    EXPECT_EQ(save.path, Path());
    EXPECT_EQ(save.found, test::ReadBytes(Path())) << "what it holds now, for the next save";

    // The same content elsewhere is another file.
    test::WriteBytes(Path(QStringLiteral("other.ini")), one);
    EXPECT_EQ(WriteQuestionFile(Path(QStringLiteral("other.ini")), mine, &known).outcome, Outcome::Unknown);

    // Changed behind the editor's back, even to a file of the same size.
    known.Remember(save.path, save.found);
    QByteArray changed = *save.found;
    changed.replace("mine1", "MINE1");
    test::WriteBytes(Path(), changed);
    save = WriteQuestionFile(Path(), mine, &known);
    EXPECT_EQ(save.outcome, Outcome::Changed);
    EXPECT_EQ(test::ReadBytes(Path()), changed);

    // An empty questionnaire over questions, whoever opened the file, unless that is allowed.
    known.Remember(Path(), changed);
    save = WriteQuestionFile(Path(), QuestionTable{}, &known);
    EXPECT_EQ(save.outcome, Outcome::Emptying);
    EXPECT_EQ(save.questionsInFile, 1);
    EXPECT_EQ(WriteQuestionFile(Path(), QuestionTable{}, &known, true).outcome, Outcome::Saved);
}

// Another copy of the program saves the file while this save waits for the lock: the look at
// the file is taken under that lock, after the other save, so its change is caught.
TEST_F(QuestionFileTest, AChangeMadeWhileASaveWaitsIsCaught)
{
    WriteQuestionFile(Path(), Filled(1, QStringLiteral("first")));
    std::optional<QByteArray> read;
    QuestionTable t;
    ASSERT_TRUE(ReadQuestionFile(Path(), t, nullptr, &read));
    KnownQuestionFile known;
    known.Opened(Path(), read);

    auto other = std::make_unique<ProfileSave>(Path());
    ASSERT_TRUE(other->Open());
    std::thread theirs([&] {
        QThread::msleep(300);
        IniFile file = IniFile::Parse(*other->Current());
        file.Set(QStringLiteral("QUESTION_001"), QStringLiteral("question"), QStringLiteral("theirs"));
        EXPECT_TRUE(other->Commit(file.ToBytes()));
        other.reset(); // lets the waiting save go on
    });
    const QuestionFileSave save = WriteQuestionFile(Path(), Filled(1, QStringLiteral("mine")), &known);
    theirs.join();
    EXPECT_EQ(save.outcome, QuestionFileSave::Outcome::Changed);
    EXPECT_EQ(ReadIni(QStringLiteral("QUESTION_001"), QStringLiteral("question"), Path()), QStringLiteral("theirs"));
}
