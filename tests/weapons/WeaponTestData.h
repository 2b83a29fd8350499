#pragma once

#include "weapons/WeaponTables.h"

#include <QString>
#include <QTemporaryDir>

namespace tamberlyn::test {

// A folder of weapon data files written by the test.
class WeaponFolder {
public:
    QString Path() const { return dir_.path(); }
    // Writes name (e.g. "weapon.ini") with text, lines as given.
    void Write(const QString &name, const QByteArray &text) const;

private:
    QTemporaryDir dir_;
};

// An entry that changes nothing: every percentage 100, every addend 0.
ModifierRecord NeutralEntry(const QString &name = QString());

// Tables with weapon as the only weapon and neutral entries everywhere.
WeaponTables NeutralTables(const WeaponRecord &weapon);

// A two-handed battle axe with every line of the description, as generated with the first
// quality, BUC and metal entries.
WeaponRecord SampleAxe();

// weapon as a generated weapon with the first quality, BUC and metal entries.
WeaponRecord WithFirstEntries(WeaponRecord weapon);

} // namespace tamberlyn::test
