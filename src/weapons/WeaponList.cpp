/*
 * Keeps weapon descriptions as plain strings and carries them to and from keyed window state. Save
 * cuts each description at CR LF into one key a line, with counts beside them; Load clamps the
 * counts and joins the lines again. Both use the same key helpers, so a changed key name would
 * orphan saved lists.
 */
#include "weapons/WeaponList.h"

#include "shell/ProgramState.h"

#include <algorithm>

namespace tamberlyn {

namespace {
const QString kCountKey = QStringLiteral("Weapons");
const QString kCrLf = QStringLiteral("\r\n");
// The longest description has 15 lines; a line more leaves room for a data file of tomorrow.
constexpr qint32 kMostLines = 20;

QString LinesKey(qsizetype i)
{
    return QStringLiteral("Weapon%1Lines").arg(i + 1);
}

QString LineKey(qsizetype i, qsizetype line)
{
    return QStringLiteral("Weapon%1Line%2").arg(i + 1).arg(line + 1);
}
} // namespace

void WeaponList::Add(const QString &description)
{
    weapons_.prepend(description);
    if (weapons_.size() > kMostWeapons)
        weapons_.removeLast();
}

QString WeaponList::AllText() const
{
    return weapons_.join(kCrLf + kCrLf);
}

QString WeaponList::Title(const QString &description)
{
    return description.section(kCrLf, 0, 0);
}

void WeaponList::Save(WindowState &state) const
{
    // Read before the new count overwrites it: with 5 weapons saved and 2 held now, the loop still
    // runs to 5 and empties the last 3.
    const qint32 before = std::clamp(state.Number(kCountKey).value_or(0), 0, qint32(kMostWeapons));
    state.Set(kCountKey, qint32(weapons_.size()));
    for (qsizetype i = 0; i < std::max(qsizetype(before), weapons_.size()); ++i) {
        const QStringList lines = i < weapons_.size() ? weapons_[i].split(kCrLf) : QStringList();
        const qint32 stale = std::clamp(state.Number(LinesKey(i)).value_or(0), 0, kMostLines);
        state.Set(LinesKey(i), i < weapons_.size() ? qint32(lines.size()) : 0);
        for (qsizetype line = 0; line < std::max(qsizetype(stale), lines.size()); ++line)
            state.Set(LineKey(i, line), line < lines.size() ? lines[line] : QString());
    }
}

WeaponList WeaponList::Load(const WindowState &saved)
{
    WeaponList list;
    const qint32 count = std::clamp(saved.Number(kCountKey).value_or(0), 0, qint32(kMostWeapons));
    for (qint32 i = 0; i < count; ++i) {
        const qint32 n = std::clamp(saved.Number(LinesKey(i)).value_or(0), 0, kMostLines);
        QStringList lines;
        for (qint32 line = 0; line < n; ++line)
            lines << saved.Value(LineKey(i, line));
        // A weapon without a title line is dropped, so the list can come out shorter than the
        // saved count.
        if (!lines.isEmpty() && !lines.front().isEmpty())
            list.weapons_ << lines.join(kCrLf);
    }
    return list;
}

} // namespace tamberlyn
