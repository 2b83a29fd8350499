#include "core/mdlDeclars.h"
#include "support/QStringPrinter.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <map>

using namespace tamberlyn;

class RandomBetweenTest : public ::testing::Test {
protected:
    void SetUp() override { mdlDeclars::Reset(); }
};

TEST_F(RandomBetweenTest, StaysInBoundsAndReachesEveryValue)
{
    const struct {
        qint32 low, high;
    } ranges[] = {{3, 3}, {1, 6}, {0, 1}, {-5, 5}, {2, 12}, {1, 100}};
    for (const auto &r : ranges) {
        SCOPED_TRACE(testing::Message() << r.low << ".." << r.high);
        std::map<qint32, int> seen;
        for (int i = 0; i < 20000; ++i) {
            const qint32 v = RandomBetween(r.low, r.high);
            ASSERT_GE(v, r.low);
            ASSERT_LE(v, r.high);
            ++seen[v];
        }
        EXPECT_EQ(seen.size(), size_t(r.high - r.low + 1));
    }
}

TEST_F(RandomBetweenTest, IsRoughlyUniform)
{
    std::map<qint32, int> seen;
    const int draws = 60000;
    for (int i = 0; i < draws; ++i)
        ++seen[RandomBetween(1, 6)];
    for (const auto &[value, count] : seen)
        EXPECT_NEAR(count, draws / 6, draws / 60) << value;
}

TEST_F(RandomBetweenTest, DrawsOneValuePerCall)
{
    RandomSequence copy = mdlDeclars::RandomSource;
    RandomBetween(1, 6);
    RandomBetween(-100, 100);
    copy.Next();
    copy.Next();
    EXPECT_EQ(copy.NextBits(), mdlDeclars::RandomSource.NextBits());
}

TEST_F(RandomBetweenTest, SameSequenceUntilReseeded)
{
    std::vector<qint32> first, second;
    for (int i = 0; i < 50; ++i)
        first.push_back(RandomBetween(1, 1000000));
    mdlDeclars::Reset();
    for (int i = 0; i < 50; ++i)
        second.push_back(RandomBetween(1, 1000000));
    EXPECT_EQ(first, second);

    mdlDeclars::RandomSource.SeedFromClock();
    std::vector<qint32> reseeded;
    for (int i = 0; i < 50; ++i)
        reseeded.push_back(RandomBetween(1, 1000000));
    EXPECT_NE(first, reseeded);
}

// A run of the program seeds its dice at start: two runs deal different dice, and
// TAMBERLYN_SEED=N repeats a run exactly, from the state that Seed(N) (--seed N) gives.
TEST_F(RandomBetweenTest, EveryRunHasDiceOfItsOwnUnlessTamberlynSeedIsSet)
{
    const auto run = [](const char *seed, int expectedCode = 0) {
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("TAMBERLYN_SEED"));
        if (seed != nullptr)
            environment.insert(QStringLiteral("TAMBERLYN_SEED"), QString::fromLatin1(seed));
        probe.setProcessEnvironment(environment);
        // Under Wine on a loaded machine a start now and then fails before the probe runs (no
        // output, no exit code of its own): such a start is tried again, a probe that ran is not.
        for (int attempt = 0; attempt < 3; ++attempt) {
            probe.start(QStringLiteral(RANDOM_PROBE), {}, QIODevice::ReadOnly | QIODevice::Text);
            if (probe.waitForFinished(30000) && probe.error() == QProcess::UnknownError)
                break;
            probe.kill();
            probe.waitForFinished(5000);
        }
        EXPECT_EQ(probe.error(), QProcess::UnknownError) << seed;
        EXPECT_EQ(probe.exitCode(), expectedCode) << seed;
        const QString out = QString::fromLatin1(probe.readAllStandardOutput());
        EXPECT_EQ(out.count(u'\n'), 32);
        return out;
    };
    const QString fresh = run(nullptr);
    EXPECT_NE(run(nullptr), fresh);

    const QString seeded = run("42");
    EXPECT_EQ(run("42"), seeded);
    mdlDeclars::RandomSource.Seed(42);
    QString here;
    for (int i = 0; i < 32; ++i)
        here += QString::number(RandomBetween(1, 1000000)) + u'\n';
    EXPECT_EQ(seeded, here);
    EXPECT_NE(run("43"), seeded);

    // A value that is no seed is said so, and the run starts at random rather than at a seed.
    for (const char *bad : {"", "abc", "-1", "4x", "18446744073709551616"}) {
        SCOPED_TRACE(bad);
        EXPECT_NE(run(bad, 3), run(bad, 3));
    }
}

TEST(RandomSequence, ValuesLieInUnitInterval)
{
    RandomSequence r;
    for (int i = 0; i < 100000; ++i) {
        const double v = r.Next();
        ASSERT_GE(v, 0.0);
        ASSERT_LT(v, 1.0);
    }
}
