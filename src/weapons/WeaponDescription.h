#pragma once

#include "weapons/WeaponTables.h"

#include <QString>
#include <QtGlobal>

namespace tamberlyn {

// "Piercing" (0), "Slashing" (1), "Blunt" (2), and "Universal" for every other code.
QString DamageTypeName(qint32 code);

// How a description writes its numbers: Exact as the data and the generator have them (the
// command line, a data check), or Shown as the weapons window shows them: with units (a critical
// chance in %, a weight in lb, a price in gold) and a precision that a player reads at a glance
// (the maximum durability whole, as the current durability is drawn up to it, weight and price
// to two decimals at most).
enum class WeaponText { Exact, Shown };

// The description of a generated weapon, lines separated by CR LF and no break after the last:
// the title (BUC, quality, metal, weapon name), damage and fatigue damage as dice notation,
// the attack bonus when the base weapon has one, critical chance, damage type, speed, the
// defence bonus when the base weapon has one, durability, weight, the requirements that apply,
// hands and the shop price. The entries are those that weapon's Quality, BUC and Metal name.
QString DescribeWeapon(const WeaponRecord &weapon, const WeaponTables &tables, WeaponText text = WeaponText::Exact);

// What "Get Weapon" shows: a new weapon's description, or when the tables hold no weapon a
// short text naming the file that gave none, as its loader found it.
QString NewWeaponText(const WeaponTables &tables, WeaponText text = WeaponText::Exact);

} // namespace tamberlyn
