#include "core/ProgramFolder.h"
#include "support/RecordingSound.h"

#include "shell/QtSoundService.h"

#include <QDir>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace tamberlyn;

TEST(QtSoundServiceTest, ASoundAskedForBeforeStartWaitsAndALaterOneReplacesIt)
{
    QtSoundService service;
    service.Play(QStringLiteral("theme.wav"));
    service.Play(QStringLiteral("click.wav")); // would have cut the theme off
    EXPECT_FALSE(service.HasOutput());

    auto output = std::make_unique<test::RecordingSound>();
    test::RecordingSound *played = output.get();
    service.Start(std::move(output));
    const QString folder = QDir(ProgramFolder()).absolutePath();
    EXPECT_EQ(played->played, QStringList{folder + QStringLiteral("/click.wav")});

    service.Play(QStringLiteral("quit.wav"));
    // A file that is in neither folder only stops the sound that plays.
    service.Play(QStringLiteral("no such sound.wav"));
    EXPECT_EQ(played->played,
              (QStringList{folder + QStringLiteral("/click.wav"), folder + QStringLiteral("/quit.wav"), QString()}));
}

TEST(QtSoundServiceTest, NothingWaitsWhenNothingWasAskedFor)
{
    QtSoundService service;
    auto output = std::make_unique<test::RecordingSound>();
    test::RecordingSound *played = output.get();
    service.Start(std::move(output));
    EXPECT_TRUE(played->played.isEmpty());
}

// The output module is built beside the program and loads with everything it needs; without it
// the program would only be silent, which no other test would notice.
TEST(QtSoundServiceTest, TheOutputModuleBesideTheProgramLoads)
{
    QtSoundService service;
    service.Play(QStringLiteral("theme.wav"));
    service.Start();
    EXPECT_TRUE(service.HasOutput());
    service.Play(QStringLiteral("click.wav"));
}

#ifdef Q_OS_WIN
// "Exit" plays quit.wav and ends the program: the end waits for the sound (half a second), not
// for one that was stopped, and not beyond a second for a long one.
TEST(QtSoundServiceTest, TheEndOfTheProgramLetsItsLastSoundFinish)
{
    const auto endAfter = [](const QStringList &sounds) {
        auto service = std::make_unique<QtSoundService>();
        service->Start();
        EXPECT_TRUE(service->HasOutput());
        for (const QString &sound : sounds)
            service->Play(sound);
        QElapsedTimer ended;
        ended.start();
        service.reset();
        return ended.elapsed();
    };
    EXPECT_GE(endAfter({QStringLiteral("quit.wav")}), 500); // quit.wav plays 0.55 s
    EXPECT_LT(endAfter({QStringLiteral("quit.wav"), QStringLiteral("no such sound.wav")}), 500);
    const qint64 theme = endAfter({QStringLiteral("theme.wav")}); // 3.2 s
    EXPECT_GE(theme, 950);
    EXPECT_LT(theme, 3000);
}
#endif
