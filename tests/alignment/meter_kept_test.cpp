#include "AlignmentWindowTest.h"

#include "alignment/QuestionWalk.h"
#include "skin/Controls.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>

using namespace tamberlyn;
using namespace tamberlyn::test;

namespace {
// The meter across a restart: the answers so far come back, as the user chooses.
class MeterKeptTest : public AlignmentWindowTest {
protected:
    void SetUp() override
    {
        AlignmentWindowTest::SetUp();
        WriteText(userFile, Questionnaire(QStringLiteral("3"),
                                          {{"G", "E", "L", "C"}, {"CG", "g", "L", "N"}, {"LG", "LE", "CE", "E"}}));
    }
    // The meter of a new run, with its question answered as answerYes says.
    frmAling *Reopened()
    {
        Restart();
        frmAling *meter = OpenMeter();
        QCoreApplication::processEvents();
        return meter;
    }
    static QString Question(frmAling *meter) { return Control<QPlainTextEdit>(meter, "txtQuestion")->toPlainText(); }
    static QString Result(frmAling *meter) { return Control<QLabel>(meter, "Label6")->text(); }
};

TEST_F(MeterKeptTest, AQuestionnaireLeftHalfWayGoesOnOrStartsAgainAsTheUserSays)
{
    frmAling *meter = OpenMeter();
    Click(meter, QStringLiteral("lblInput(1)")); // G
    Click(meter, QStringLiteral("lblInput(3)")); // L
    const AlignmentScores scores = meter->Scores();
    const QString result = Result(meter);

    // "No" to starting again, as a stray Enter answers, goes on.
    answerYes = false;
    meter = Reopened();
    EXPECT_EQ(questions, QStringList{StartAgainQuestion(2, 3)});
    EXPECT_EQ(meter->CurrentQuestion(), 3);
    EXPECT_EQ(Question(meter), QStringLiteral("3 of 3\nQ3"));
    EXPECT_EQ(meter->Scores(), scores);
    EXPECT_EQ(Result(meter), result);

    // Gone on, its answers are kept again; a "Yes" the next time starts afresh, and stays so.
    answerYes = true;
    meter = Reopened();
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(meter->CurrentQuestion(), 1);
    EXPECT_EQ(meter->Scores(), AlignmentScores());
    EXPECT_EQ(Result(meter), CaptionToRichText(QStringLiteral("&Result :")));
    meter = Reopened();
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(meter->CurrentQuestion(), 1);
}

TEST_F(MeterKeptTest, AFinishedQuestionnaireShowsItsResultAgainWithoutAsking)
{
    frmAling *meter = OpenMeter();
    for (const char *answer : {"lblInput(1)", "lblInput(3)", "lblInput(4)"})
        Click(meter, QLatin1String(answer));
    ASSERT_TRUE(meter->IsFinished());
    const QString result = Result(meter);
    meter = Reopened();
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(meter->IsFinished());
    EXPECT_EQ(Result(meter), result);
    EXPECT_TRUE(Question(meter).startsWith(QStringLiteral("Finished: 3 of 3 answered.")))
        << Question(meter).toStdString();
}

TEST_F(MeterKeptTest, AnswersToAQuestionnaireOfAnotherLengthAreNotOffered)
{
    frmAling *meter = OpenMeter();
    Click(meter, QStringLiteral("lblInput(1)"));
    WriteText(userFile, Questionnaire(QStringLiteral("2"), {{"G", "E", "L", "C"}, {"CG", "g", "L", "N"}}));
    meter = Reopened();
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(meter->CurrentQuestion(), 1);
    EXPECT_EQ(meter->Scores(), AlignmentScores());
}

TEST(AnswersText, ReadsBackOnlyAnswersOneToFour)
{
    EXPECT_EQ(AnswersOfText(AnswersText({1, 4, 2, 3})), (QList<int>{1, 4, 2, 3}));
    EXPECT_TRUE(AnswersOfText(QString()).isEmpty());
    for (const char *refused : {"1,5", "0", "1,,2", "a", "1;2"})
        EXPECT_TRUE(AnswersOfText(QLatin1String(refused)).isEmpty()) << refused;
}

} // namespace
