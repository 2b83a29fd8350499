#include "skin/SettingsMenu.h"

#include "core/PlayWave.h"
#include "core/mdlDeclars.h"
#include "shell/ProgramState.h"
#include "shell/WindowInstances.h"

#include <QActionGroup>

namespace tamberlyn {

SettingsMenu::SettingsMenu(QWidget *parent) : QMenu(QStringLiteral("Settings"), parent)
{
    setObjectName(QStringLiteral("mnuSettings"));
    UserSettings &s = mdlDeclars::Settings;

    sounds_ = addAction(QStringLiteral("&Sounds"));
    sounds_->setObjectName(QStringLiteral("mnuSounds"));
    sounds_->setCheckable(true);
    connect(sounds_, &QAction::triggered, this, [this, &s](bool on) {
        s.SoundsOn = on;
        Changed();
    });

    volume_ = addMenu(QStringLiteral("&Volume"));
    volume_->setObjectName(QStringLiteral("mnuVolume"));
    auto *volumes = new QActionGroup(volume_);
    for (const int percent : kVolumes) {
        QAction *level = volume_->addAction(QStringLiteral("%1%").arg(percent));
        level->setObjectName(QStringLiteral("mnuVolume%1").arg(percent));
        level->setCheckable(true);
        level->setData(percent);
        volumes->addAction(level);
        connect(level, &QAction::triggered, this, [this, &s, percent] {
            s.Volume = percent;
            s.SoundsOn = true; // choosing a loudness means wanting to hear it
            Changed();
        });
    }

    addSeparator();
    stayOnTop_ = addAction(QStringLiteral("Windows stay on &top"));
    stayOnTop_->setObjectName(QStringLiteral("mnuStayOnTop"));
    stayOnTop_->setCheckable(true);
    connect(stayOnTop_, &QAction::triggered, this, [this, &s](bool on) {
        s.StayOnTop = on;
        WindowInstances::ApplyStayOnTop();
        Changed();
    });

    rememberPlaces_ = addAction(QStringLiteral("&Remember window places"));
    rememberPlaces_->setObjectName(QStringLiteral("mnuRememberPlaces"));
    rememberPlaces_->setCheckable(true);
    connect(rememberPlaces_, &QAction::triggered, this, [this, &s](bool on) {
        s.RememberPlaces = on;
        Changed();
    });

    connect(this, &QMenu::aboutToShow, this, &SettingsMenu::ShowSettings);
    ShowSettings();
}

void SettingsMenu::ShowSettings()
{
    const UserSettings &s = mdlDeclars::Settings;
    sounds_->setChecked(s.SoundsOn);
    for (QAction *level : volume_->actions())
        level->setChecked(level->data().toInt() == s.Volume);
    stayOnTop_->setChecked(s.StayOnTop);
    rememberPlaces_->setChecked(s.RememberPlaces);
}

void SettingsMenu::Changed()
{
    SaveSettings();
    ShowSettings();
    // Heard at the new volume; silent when the sounds are off.
    PlayWave(QStringLiteral("click.wav"));
    // The places as they are now, once they are to be kept.
    if (mdlDeclars::Settings.RememberPlaces)
        WindowInstances::SaveSoon();
}

} // namespace tamberlyn
