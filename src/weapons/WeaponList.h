#pragma once

#include <QString>
#include <QStringList>

namespace tamberlyn {

class WindowState;

// The evening's weapons as the weapons window lists them, newest first, each its description
// as shown; kept across runs until the user clears the list. The oldest go once there are
// kMostWeapons, far more than an evening deals out.
class WeaponList {
public:
    static constexpr qsizetype kMostWeapons = 50;

    void Add(const QString &description);
    void Clear() { weapons_.clear(); }
    const QStringList &Descriptions() const { return weapons_; }
    bool IsEmpty() const { return weapons_.isEmpty(); }
    // Every description, newest first, a blank line between two.
    QString AllText() const;
    // What a list row shows of a weapon: its title line.
    static QString Title(const QString &description);

    // The list in the window's section of the state file, each description one line a key; the
    // lines a longer list left are emptied, so that no count brings them back.
    void Save(WindowState &state) const;
    static WeaponList Load(const WindowState &saved);

private:
    QStringList weapons_;
};

} // namespace tamberlyn
