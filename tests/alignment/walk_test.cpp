#include "alignment/QuestionWalk.h"
#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

using namespace tamberlyn;

namespace {
// Questions "Q1", "Q2", ... whose answer j carries codes[n - 1][j - 1].
QuestionTable Questions(const QList<QStringList> &codes)
{
    QuestionTable table;
    table.Count = qint32(codes.size());
    for (qint32 n = 1; n <= table.Count; ++n) {
        table.Slot(n).Question = QStringLiteral("Q%1").arg(n);
        for (int j = 1; j <= 4; ++j) {
            table.Slot(n).Answer(j).Text = QStringLiteral("A%1.%2").arg(n).arg(j);
            table.Slot(n).Answer(j).Value = codes[n - 1][j - 1];
        }
    }
    return table;
}
} // namespace

TEST(QuestionnaireWalk, AsksEveryQuestionOnceThenTakesNoMoreAnswers)
{
    QuestionnaireWalk walk;
    walk.Table() = Questions({{"G", "E", "L", "C"}, {"G", "E", "L", "C"}, {"LG", "CE", "NUL", "R"}});
    walk.Restart();
    EXPECT_EQ(walk.Current(), 1);
    EXPECT_EQ(QuestionText(walk.Table(), walk.Current()), QStringLiteral("1 of 3\r\nQ1"));
    EXPECT_TRUE(walk.Score(1)); // G
    walk.Next();
    EXPECT_EQ(walk.Current(), 2);
    EXPECT_EQ(walk.CurrentQuestion().Question, QStringLiteral("Q2"));
    EXPECT_TRUE(walk.Score(4)); // C
    walk.Next();
    EXPECT_TRUE(walk.TakesAnswers());
    EXPECT_TRUE(walk.Score(2)); // CE
    walk.Next();
    EXPECT_TRUE(walk.IsFinished());
    EXPECT_FALSE(walk.TakesAnswers());
    // The last question stays the current one.
    EXPECT_EQ(walk.Current(), 3);
    EXPECT_EQ(walk.Scores(), (AlignmentScores{1, 1, 0, 2}));
    EXPECT_EQ(QuestionText(walk.Table(), 3), QStringLiteral("3 of 3\r\nQ3"));
    EXPECT_EQ(AnswerHead(2), QStringLiteral("2.) "));
}

TEST(QuestionnaireWalk, StartsAgainFromZeroAndSaysWhenItIsFinished)
{
    QuestionnaireWalk walk;
    walk.Table() = Questions({{"G", "E", "L", "C"}, {"G", "E", "L", "C"}});
    walk.Restart();
    for (int k = 0; k < 2; ++k) {
        walk.Score(1);
        walk.Next();
    }
    ASSERT_TRUE(walk.IsFinished());
    EXPECT_EQ(FinishedText(walk.Table()), QStringLiteral("Finished: 2 of 2 answered.\r\nYour alignment stands on the "
                                                         "right. To answer the questions again, click \"Start again\" "
                                                         "below."));
    walk.StartAgain();
    EXPECT_FALSE(walk.IsFinished());
    EXPECT_TRUE(walk.TakesAnswers());
    EXPECT_EQ(walk.Current(), 1);
    EXPECT_EQ(walk.Scores(), AlignmentScores());
}

// Read aloud, a question comes with its answers, each a sentence; blank answers are left out.
TEST(QuestionnaireWalk, SpeaksTheQuestionWithItsAnswers)
{
    QuestionTable table = Questions({{"G", "E", "L", "C"}, {"G", "E", "L", "C"}});
    table.Slot(2).Question = QStringLiteral("  Who are\r\nyou?");
    table.Slot(2).Answer(2).Text.clear();
    table.Slot(2).Answer(4).Text = QStringLiteral("Nobody!");
    EXPECT_EQ(SpokenQuestion(table, 1), QStringLiteral("1 of 2: Q1. 1.) A1.1. 2.) A1.2. 3.) A1.3. 4.) A1.4."));
    EXPECT_EQ(SpokenQuestion(table, 2), QStringLiteral("2 of 2: Who are you? 1.) A2.1. 3.) A2.3. 4.) Nobody!"));
    EXPECT_EQ(SpokenFinished(table), QStringLiteral("Finished: 2 of 2 answered. Your alignment stands on the right. To "
                                                    "answer the questions again, click \"Start again\" below. 1.) "
                                                    "Start again."));
}

TEST(QuestionnaireWalk, UnknownCodeCountsAsAnAnswerAndScoresNothing)
{
    QuestionnaireWalk walk;
    walk.Table() = Questions({{"g", "", "X", "N"}, {"G", "G", "G", "G"}});
    walk.Restart();
    for (int j : {1, 2, 3}) {
        SCOPED_TRACE(j);
        EXPECT_FALSE(walk.Score(j));
    }
    walk.Next();
    EXPECT_EQ(walk.Current(), 2);
    EXPECT_EQ(walk.Scores(), AlignmentScores{});
}

TEST(QuestionnaireWalk, NoQuestionsTakeNoAnswers)
{
    for (qint32 count : {0, -4}) {
        SCOPED_TRACE(count);
        QuestionnaireWalk walk;
        walk.Table().Count = count;
        walk.Restart();
        EXPECT_FALSE(walk.TakesAnswers());
        EXPECT_FALSE(walk.IsFinished());
        EXPECT_EQ(walk.Current(), 1);
        EXPECT_EQ(QuestionText(walk.Table(), 1), QStringLiteral("1 of %1\r\n").arg(count));
    }
}

TEST(EditorNavigation, ButtonsKeepTheNumberWithinTheQuestionsAndTheSlots)
{
    EditorNavigation nav;
    EXPECT_EQ(nav.Clear(), 1);
    EXPECT_EQ(nav.Table().Count, 1);
    EXPECT_EQ(nav.Delete(), 1); // one question stays
    EXPECT_EQ(nav.Previous(), 1);
    EXPECT_EQ(nav.Next(), 1);
    for (int i = 0; i < 99; ++i)
        nav.Add();
    EXPECT_EQ(nav.Current(), 100);
    EXPECT_EQ(nav.Add(), 100); // no 101st
    EXPECT_EQ(nav.Table().Count, 100);
    EXPECT_EQ(nav.Next(), 100);
    EXPECT_EQ(nav.First(), 1);
    EXPECT_EQ(nav.Next(), 2);
    EXPECT_EQ(nav.Previous(), 1);
    EXPECT_EQ(nav.Last(), 100);
}

TEST(EditorNavigation, DeleteTakesTheLastQuestionAndAddBringsItBack)
{
    EditorNavigation nav;
    nav.Table() = Questions(QList<QStringList>(5, {"G", "E", "L", "LG"}));
    nav.Opened();
    nav.Next();
    ASSERT_EQ(nav.Current(), 2);
    EXPECT_EQ(nav.Delete(), 4);
    EXPECT_EQ(nav.Table().Count, 4);
    EXPECT_EQ(nav.Add(), 5);
    EXPECT_EQ(nav.CurrentSlot().Question, QStringLiteral("Q5"));
    EXPECT_EQ(nav.CurrentSlot().Answer(4).Value, QStringLiteral("LG"));
}

TEST(EditorNavigation, ClearEmptiesOnlyTheQuestionsInUse)
{
    EditorNavigation nav;
    nav.Table() = Questions(QList<QStringList>(20, {"G", "E", "L", "C"}));
    nav.Table().Count = 12; // slots 13 to 20 are beyond the questions in use
    nav.Opened();
    nav.Last();
    EXPECT_EQ(nav.Clear(), 1);
    EXPECT_EQ(nav.Table().Count, 1);
    for (qint32 n = 1; n <= 12; ++n)
        EXPECT_EQ(nav.Table().Slot(n).Question, QString()) << n;
    EXPECT_EQ(nav.Table().Slot(13).Question, QStringLiteral("Q13"));
}

TEST(EditorNavigation, AFileWithoutQuestionsOpensAsOneEmptyQuestion)
{
    for (qint32 count : {0, -7}) {
        SCOPED_TRACE(count);
        EditorNavigation nav;
        nav.Table() = Questions({{"G", "E", "L", "C"}, {"G", "E", "L", "C"}});
        nav.Table().Count = count;
        EXPECT_EQ(nav.Opened(), 1);
        EXPECT_EQ(nav.Table().Count, 1);
        EXPECT_EQ(nav.CurrentSlot().Question, QString());
        EXPECT_EQ(nav.Table().Slot(2).Question, QStringLiteral("Q2")); // untouched
    }
}

TEST(EditorSave, SaysWhatItSavedAndAsksBeforeEmptyingAFile)
{
    EXPECT_EQ(SavedText(QStringLiteral("c:\\questions.ini"),
                        QStringLiteral("/home/a/.local/share/tamberlyn/c/questions.ini"), 26),
              QStringLiteral(
                  "Saved 26 questions to \"c:\\questions.ini\" (/home/a/.local/share/tamberlyn/c/questions.ini)."));
    EXPECT_EQ(SavedText(QStringLiteral("/tmp/q.ini"), QStringLiteral("/tmp/q.ini"), 1),
              QStringLiteral("Saved 1 question to \"/tmp/q.ini\"."));
    EXPECT_EQ(EmptySaveQuestion(QStringLiteral("q.ini"), 1),
              QStringLiteral("The file \"q.ini\" holds 1 question. Replace it with an empty questionnaire?"));

    QuestionTable table;
    EXPECT_TRUE(IsEmptyQuestionnaire(table)); // no questions at all
    table.Count = 3;
    EXPECT_TRUE(IsEmptyQuestionnaire(table));
    table.Slot(4).Question = QStringLiteral("beyond Count: not in use");
    EXPECT_TRUE(IsEmptyQuestionnaire(table));
    for (const auto &fill : {+[](QuestionRecord &r) { r.Question = QStringLiteral("?"); },
                             +[](QuestionRecord &r) { r.Answer(4).Text = QStringLiteral("yes"); },
                             +[](QuestionRecord &r) { r.Answer(2).Value = QStringLiteral("G"); }}) {
        QuestionTable one = table;
        fill(one.Slot(3));
        EXPECT_FALSE(IsEmptyQuestionnaire(one));
    }
}
