#include "alignment/Alignment.h"
#include "alignment/QuestionFile.h"

#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace tamberlyn;

namespace {
const QString kShipped = QStringLiteral(TAMBERLYN_SOURCE_DIR "/data/questions.ini");

class ShippedQuestionnaire : public ::testing::Test {
protected:
    void SetUp() override { ReadQuestionFile(kShipped, table); }
    QuestionTable table;
};
} // namespace

TEST_F(ShippedQuestionnaire, HasTwentyFourToThirtyCompleteQuestions)
{
    EXPECT_GE(table.Count, 24);
    EXPECT_LE(table.Count, 30);
    for (qint32 n = 1; n <= table.Count; ++n) {
        SCOPED_TRACE(n);
        const QuestionRecord &q = table.Slot(n);
        EXPECT_FALSE(q.Question.isEmpty());
        EXPECT_LT(q.Question.size(), 254);
        for (int j = 1; j <= 4; ++j) {
            EXPECT_FALSE(q.Answer(j).Text.isEmpty()) << j;
            EXPECT_LT(q.Answer(j).Text.size(), 254);
            AlignmentScores s;
            EXPECT_TRUE(ScoreAnswer(s, q.Answer(j).Value)) << j << " " << q.Answer(j).Value.toStdString();
        }
    }
}

TEST_F(ShippedQuestionnaire, FavoursNeitherEndOfEitherAxis)
{
    // The moving codes only: what they add up to over the four answers of each question, so
    // that no question offers more ways toward one end than toward the other.
    for (qint32 n = 1; n <= table.Count; ++n) {
        AlignmentScores offered;
        for (int j = 1; j <= 4; ++j) {
            const QString &code = table.Slot(n).Answer(j).Value;
            if (code != QStringLiteral("GEN") && code != QStringLiteral("LCN") && code != QStringLiteral("N"))
                ScoreAnswer(offered, code);
        }
        EXPECT_EQ(offered.Good, offered.Evil) << n;
        EXPECT_EQ(offered.Law, offered.Chaos) << n;
    }
}

TEST_F(ShippedQuestionnaire, EveryAlignmentCanBeReached)
{
    // All score states that some way of answering leads to, question by question, each state
    // packed into one number (scores stay within -128..127 for 100 questions).
    const auto pack = [](const AlignmentScores &s) {
        return quint32(quint8(s.Good)) | quint32(quint8(s.Evil)) << 8 | quint32(quint8(s.Law)) << 16 |
               quint32(quint8(s.Chaos)) << 24;
    };
    const auto unpack = [](quint32 p) {
        return AlignmentScores{qint8(p & 0xff), qint8(p >> 8 & 0xff), qint8(p >> 16 & 0xff), qint8(p >> 24)};
    };
    std::vector<quint32> states{pack({})};
    for (qint32 n = 1; n <= table.Count; ++n) {
        std::vector<quint32> next;
        next.reserve(states.size() * 4);
        for (const quint32 st : states)
            for (int j = 1; j <= 4; ++j) {
                AlignmentScores s = unpack(st);
                ScoreAnswer(s, table.Slot(n).Answer(j).Value);
                next.push_back(pack(s));
            }
        std::sort(next.begin(), next.end());
        next.erase(std::unique(next.begin(), next.end()), next.end());
        states = std::move(next);
    }
    QSet<QString> names;
    for (const quint32 st : states)
        names.insert(AlignmentName(unpack(st)));
    for (const char *name : {"Lawfull Good", "Good", "Chaotic Good", "Lawfull", "True Neutral", "Chaotic",
                             "Lawfull Evil", "Evil", "Chaotic Evil"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(name))) << name;
    EXPECT_EQ(names.size(), 9);
}
