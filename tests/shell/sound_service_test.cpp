#include "core/ProgramFolder.h"
#include "support/RecordingSound.h"

#include "shell/QtSoundService.h"

#include <QDir>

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
