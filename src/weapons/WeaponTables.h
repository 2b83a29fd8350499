#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace tamberlyn {

// One base weapon of "weapon.ini", and in a generated weapon the drawn Metal, Quality, BUC and
// CurDurability as well.
struct WeaponRecord {
    qint32 MinDamage = 0;
    qint32 MaxDamage = 0;
    qint32 MinDamageFatigue = 0;
    qint32 MaxDamageFatigue = 0;
    qint32 AttackBonus = 0;
    qint32 Defence = 0;
    qint32 CriticalBonus = 0;
    qint32 DamageType = 0;
    qint32 Speed = 0;
    qint32 Weight = 0;
    qint32 Metal = 0;
    qint32 Quality = 0;
    qint32 BUC = 0;
    qint32 MaxDurability = 0;
    qint32 CurDurability = 0;
    QString Name;
    qint32 ReqStr = 0;
    qint32 ReqDex = 0;
    qint32 ReqLev = 0;
    qint32 Hands = 0;
    qint32 BasePrice = 0;

    bool operator==(const WeaponRecord &) const = default;
};

// One entry of "quality.ini", "buc.ini" or "metal.ini": percentages that scale a weapon's
// values (100 leaves them as they are) and addends (CriticalBonus, ReqLev, Speed).
struct ModifierRecord {
    QString Name;
    qint32 MinDamage = 0;
    qint32 MaxDamage = 0;
    qint32 MinDamageFatigue = 0;
    qint32 MaxDamageFatigue = 0;
    qint32 AttackBonus = 0;
    qint32 Defence = 0;
    qint32 CriticalBonus = 0;
    qint32 MaxDurability = 0;
    qint32 ReqLev = 0;
    qint32 Price = 0;
    qint32 Weight = 0;
    qint32 Speed = 0;

    bool operator==(const ModifierRecord &) const = default;
};

// Weapons that a table reads only when they are asked for. LoadWeapons gives a table one over
// the parsed file beyond its first thousand weapons: a file of a million weapons is then held
// once, as the parse, rather than a second time as records several times its size.
class WeaponSource {
public:
    virtual ~WeaponSource() = default;
    // Weapon n; none where the source holds no weapon n.
    virtual std::optional<WeaponRecord> Read(qint32 n) const = 0;
    // Every number the source holds a weapon for, each once, in no particular order.
    virtual std::vector<qint32> Numbers() const = 0;
};

// The base weapons, numbered 1 to Count(). "items" may claim far more weapons than the file
// holds (up to 2,147,483,647), so only entries that were read with some value are kept; every
// other number reads as the all-zero weapon with an empty name, as a missing section loads.
// Beyond the entries set, a table can read its weapons from a source when they are asked for
// (ReadOthersFrom).
class WeaponTable {
public:
    WeaponTable() = default;
    explicit WeaponTable(QString fileName) : fileName_(std::move(fileName)) {}

    qint32 Count() const { return count_; }
    bool IsEmpty() const { return count_ <= 0; }
    // Entry n for 1 <= n <= Count(); any other n, and a number without a section, is empty.
    WeaponRecord Entry(qint32 n) const;
    // The file the table was read from.
    const QString &FileName() const { return fileName_; }
    // Why the table holds no weapon, as its loader found the file ("No weapons to choose from:
    // ..."), for telling the user; empty when it holds some, or was not loaded from a file.
    const QString &Problem() const { return problem_; }

    // Makes the table hold count entries, all empty (none for a count of 0 or below).
    void Reset(qint32 count);
    // Entry n becomes weapon; ignored outside 1..Count().
    void Set(qint32 n, WeaponRecord weapon);
    // Entries that were not set read from source.
    void ReadOthersFrom(std::shared_ptr<const WeaponSource> source) { others_ = std::move(source); }
    void SetProblem(QString problem) { problem_ = std::move(problem); }
    // How many entries hold a weapon, set or in the source: at most one per number.
    qsizetype StoredCount() const;

private:
    QString fileName_;
    QString problem_;
    qint32 count_ = 0;
    std::map<qint32, WeaponRecord> entries_;
    std::shared_ptr<const WeaponSource> others_;
};

// A modifier table of fixed size, numbered 1 to Size.
template <int Size>
class ModifierTable {
public:
    static constexpr int kSize = Size;

    // Entry n for 1 <= n <= Size; any other number reads as an all-zero entry.
    const ModifierRecord &Entry(qint32 n) const { return n >= 1 && n <= Size ? entries_[n - 1] : Empty(); }
    void Set(qint32 n, ModifierRecord entry)
    {
        if (n >= 1 && n <= Size)
            entries_[n - 1] = std::move(entry);
    }

private:
    static const ModifierRecord &Empty()
    {
        static const ModifierRecord empty;
        return empty;
    }
    std::array<ModifierRecord, Size> entries_{};
};

using QualityTable = ModifierTable<5>;
using BucTable = ModifierTable<5>;
using MetalTable = ModifierTable<8>;

// Everything the weapon window loads once, when it is created.
struct WeaponTables {
    WeaponTable Weapons;
    QualityTable Quality;
    BucTable Buc;
    MetalTable Metal;
};

// The names of the weapon files' layout: "items" of "HEAD" counts the weapons of "weapon.ini",
// weapon n lies in WeaponSection(n), entry n of a modifier file in LevelSection(n), and each of
// them has a "Name" beside its numbers.
namespace weaponFile {
inline const QString kHead = QStringLiteral("HEAD");
inline const QString kItems = QStringLiteral("items");
inline const QString kName = QStringLiteral("Name");
inline const QString kWeaponPrefix = QStringLiteral("WEAPON");
inline const QString kLevelPrefix = QStringLiteral("LEVEL");
inline const QString kWeaponFile = QStringLiteral("weapon.ini");
inline const QString kQualityFile = QStringLiteral("quality.ini");
inline const QString kBucFile = QStringLiteral("buc.ini");
inline const QString kMetalFile = QStringLiteral("metal.ini");
} // namespace weaponFile

// "WEAPON001" ... "WEAPON1000": n with at least three digits.
QString WeaponSection(qint32 n);
// The n whose WeaponSection(n) a section name is, letter case aside; 0 for any other name.
qint32 WeaponNumberOf(QStringView section);
// "LEVEL1" ... "LEVEL8".
QString LevelSection(qint32 n);
// The n whose LevelSection(n) a section name is, letter case aside; 0 for any other name.
qint32 LevelNumberOf(QStringView section);

// The keys the loaders read besides "Name", in file order: a weapon section's numbers, and a
// LEVEL section's percentages (factors on a weapon's values) and addends.
QStringList WeaponNumberKeys();
// The key of a weapon section that holds field: "MinDamage" for &WeaponRecord::MinDamage.
QString WeaponKeyName(qint32 WeaponRecord::*field);
QStringList ModifierPercentageKeys();
QStringList ModifierAddendKeys();

// The data files of a folder: folder + "/weapon.ini" and so on.
QString WeaponFileName(const QString &folder);
QString QualityFileName(const QString &folder);
QString BucFileName(const QString &folder);
QString MetalFileName(const QString &folder);

// Reads "weapon.ini" of folder: "items" of section HEAD gives the count N, and weapon n comes
// from section "WEAPON" + n with at least three digits (WEAPON001 ... WEAPON1000). Numbers are
// rounded half to even, and nothing is checked: values reach the generator as they are. A file
// that gives no weapons leaves the table empty with its Problem(): why, as the file was found.
WeaponTable LoadWeapons(const QString &folder);

// Reads sections LEVEL1 to LEVEL5 of "quality.ini" and "buc.ini", and LEVEL1 to LEVEL8 of
// "metal.ini", in that order, into the three modifier tables of tables.
void LoadModifierTables(const QString &folder, WeaponTables &tables);

// Both loads, as the weapon window runs them.
WeaponTables LoadWeaponTables(const QString &folder);

} // namespace tamberlyn
