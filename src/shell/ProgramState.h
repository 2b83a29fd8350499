#pragma once

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace tamberlyn {

class IniBatch;

// What the program keeps between runs, in one profile file of the data folder: the user's
// settings, and for each window kind, in a section under its class name, where it was and what
// it held. Two copies of the program at once each store only the keys they change, and every
// save reads the file again, so neither undoes the other's settings.
namespace stateFile {
inline const QString kFileName = QStringLiteral("c:\\tamberlyn.ini");
inline const QString kSettings = QStringLiteral("Settings");
inline const QString kSounds = QStringLiteral("Sounds");
inline const QString kVolume = QStringLiteral("Volume");
inline const QString kStayOnTop = QStringLiteral("StayOnTop");
inline const QString kRememberPlaces = QStringLiteral("RememberPlaces");
// A window's place: its frame's top left corner, and whether it is rolled up to its title row.
inline const QString kX = QStringLiteral("X");
inline const QString kY = QStringLiteral("Y");
inline const QString kRolledUp = QStringLiteral("RolledUp");
// Whether the window was open when the program last ended, and when it was opened: 1 first.
inline const QString kOpen = QStringLiteral("Open");
} // namespace stateFile

// A window kind's section: its class name without the namespace ("frmDice").
QString StateSection(const QByteArray &kind);

// Reads the settings into mdlDeclars::Settings; a missing file or key keeps the default, a value
// out of its range is brought within it.
void LoadSettings();
// Stores mdlDeclars::Settings; false when the file could not be written.
bool SaveSettings();

// One window's section of the state file: values as the last run saved them, and, while a save
// is being gathered, the values of this run.
class WindowState {
public:
    // Reading only: Set stores nothing.
    explicit WindowState(QString section);
    WindowState(QString section, IniBatch &batch);

    // The saved value, empty when there is none.
    QString Value(const QString &key) const;
    // The saved value as a whole number, none when it is missing or not a number.
    std::optional<qint32> Number(const QString &key) const;
    bool Flag(const QString &key) const { return Number(key).value_or(0) != 0; }
    // The saved place of the window, none when it has none.
    std::optional<QPoint> Place() const;

    void Set(const QString &key, const QString &value);
    void Set(const QString &key, qint32 value) { Set(key, QString::number(value)); }
    void SetFlag(const QString &key, bool on) { Set(key, on ? 1 : 0); }

    const QString &Section() const { return section_; }

private:
    QString section_;
    IniBatch *batch_ = nullptr;
};

} // namespace tamberlyn
