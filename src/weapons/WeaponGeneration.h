#pragma once

#include "weapons/WeaponTables.h"

#include <QtGlobal>

namespace tamberlyn {

// value scaled by the three entries' percentages q, m and b, in exactly this order:
// q / 100, times value, times m / 100, times b / 100 (the order shows in the last digits).
double ScaledValue(qint32 value, qint32 q, qint32 m, qint32 b);

// A generated weapon's attributes as the description shows them. Rounded values are halves to
// even; they and the sums are held at the ends of the 32-bit range when the data push them
// beyond it, so that nothing wraps.
struct ComposedWeapon {
    qint32 MinDamage = 0;
    qint32 MaxDamage = 0;
    qint32 MinDamageFatigue = 0;
    qint32 MaxDamageFatigue = 0;
    qint32 AttackBonus = 0;
    qint32 Defence = 0;
    double MaxDurability = 0; // kept with its fraction
    double Weight = 0;
    double Price = 0;
    qint32 CriticalBonus = 0; // the base value plus the three entries' addends
    qint32 Speed = 0;
    qint32 ReqLev = 0;
};

// Composes weapon with its quality q, BUC b and metal m.
ComposedWeapon ComposeWeapon(const WeaponRecord &weapon, const ModifierRecord &q, const ModifierRecord &b,
                             const ModifierRecord &m);
// The same with the entries that weapon's Quality, BUC and Metal name.
ComposedWeapon ComposeWeapon(const WeaponRecord &weapon, const WeaponTables &tables);

// One random weapon, drawn from RandomSource in this order: the base weapon (1 to N), the
// quality (1 to 5), the BUC (1 to 5), the metal (1 to 7: the eighth metal is loaded but never
// drawn, as the data files are laid out) and the current durability, from 0 to the rounded
// scaled maximum durability. Needs at least one weapon.
WeaponRecord GenerateWeapon(const WeaponTables &tables);

} // namespace tamberlyn
