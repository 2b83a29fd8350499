#include "weapons/WeaponTables.h"

#include "core/NumericText.h"
#include "profile/IniFile.h"
#include "profile/modIni.h"

#include <QDir>

#include <algorithm>
#include <vector>

namespace tamberlyn {

using namespace weaponFile;

namespace {
struct WeaponKey {
    const char *key;
    qint32 WeaponRecord::*field;
};

// The 20 numeric keys of a weapon section; "Name" is the 21st.
constexpr WeaponKey kWeaponKeys[] = {
    {"MinDamage", &WeaponRecord::MinDamage},
    {"MaxDamage", &WeaponRecord::MaxDamage},
    {"MinDamageFatigue", &WeaponRecord::MinDamageFatigue},
    {"MaxDamageFatigue", &WeaponRecord::MaxDamageFatigue},
    {"AttackBonus", &WeaponRecord::AttackBonus},
    {"Defence", &WeaponRecord::Defence},
    {"CriticalBonus", &WeaponRecord::CriticalBonus},
    {"DamageType", &WeaponRecord::DamageType},
    {"Speed", &WeaponRecord::Speed},
    {"Weight", &WeaponRecord::Weight},
    {"MaxDurability", &WeaponRecord::MaxDurability},
    {"ReqStr", &WeaponRecord::ReqStr},
    {"ReqDex", &WeaponRecord::ReqDex},
    {"ReqLev", &WeaponRecord::ReqLev},
    {"Hands", &WeaponRecord::Hands},
    {"BasePrice", &WeaponRecord::BasePrice},
    {"Metal", &WeaponRecord::Metal},
    {"Quality", &WeaponRecord::Quality},
    {"BUC", &WeaponRecord::BUC},
    {"CurDurability", &WeaponRecord::CurDurability},
};

struct ModifierKey {
    const char *key;
    qint32 ModifierRecord::*field;
};

// The 12 numeric keys of a LEVEL section, the nine percentages first; "Name" is the 13th.
constexpr ModifierKey kModifierKeys[] = {
    {"MinDamage", &ModifierRecord::MinDamage},
    {"MaxDamage", &ModifierRecord::MaxDamage},
    {"MinDamageFatigue", &ModifierRecord::MinDamageFatigue},
    {"MaxDamageFatigue", &ModifierRecord::MaxDamageFatigue},
    {"AttackBonus", &ModifierRecord::AttackBonus},
    {"Defence", &ModifierRecord::Defence},
    {"MaxDurability", &ModifierRecord::MaxDurability},
    {"Weight", &ModifierRecord::Weight},
    {"Price", &ModifierRecord::Price},
    {"CriticalBonus", &ModifierRecord::CriticalBonus},
    {"Speed", &ModifierRecord::Speed},
    {"ReqLev", &ModifierRecord::ReqLev},
};

constexpr std::size_t kModifierPercentages = 9;

// Sections 1 to this number are read one by one, present or not, as a weapon file is laid
// out. Beyond it only the sections that the file holds are read, so that an "items" of two
// billion loads as quickly as the file it comes with.
constexpr qint32 kProbedSections = 1000;

WeaponRecord ReadWeapon(const QString &file, qint32 n)
{
    const QString section = WeaponSection(n);
    WeaponRecord weapon;
    weapon.Name = ReadIni(section, kName, file);
    for (const WeaponKey &k : kWeaponKeys)
        weapon.*k.field = WholeNumberOf(ReadIni(section, QLatin1String(k.key), file));
    return weapon;
}

// The same from a parsed file, values cut as ReadIni cuts them.
WeaponRecord ReadWeapon(const IniFile &file, quint32 section)
{
    static const std::vector<QString> keys = [] {
        std::vector<QString> names;
        for (const WeaponKey &k : kWeaponKeys)
            names.push_back(QLatin1String(k.key));
        return names;
    }();
    const auto read = [&](QStringView key) { return CutIniValue(file.Value(section, key).value_or(QString())); };
    WeaponRecord weapon;
    weapon.Name = read(kName);
    for (std::size_t i = 0; i < keys.size(); ++i)
        weapon.*kWeaponKeys[i].field = WholeNumberOf(read(keys[i]));
    return weapon;
}

// The weapons of a parsed file beyond those the loader read one by one.
class ParsedWeapons : public WeaponSource {
public:
    explicit ParsedWeapons(std::shared_ptr<const IniFile> file) : file_(std::move(file)) {}

    std::optional<WeaponRecord> Read(qint32 n) const override
    {
        const auto section = file_->SectionIndex(WeaponSection(n));
        if (!section)
            return std::nullopt;
        return ReadWeapon(*file_, *section);
    }
    std::vector<qint32> Numbers() const override
    {
        std::vector<qint32> numbers;
        for (qsizetype i = 0; i < file_->SectionCount(); ++i) {
            // A section given twice holds its weapon in the first of them, as a read finds it.
            const qint32 n = WeaponNumberOf(file_->SectionName(i));
            if (n >= 1 && file_->SectionIndex(WeaponSection(n)) == quint32(i))
                numbers.push_back(n);
        }
        return numbers;
    }

private:
    std::shared_ptr<const IniFile> file_;
};

// Why a table loaded from file holds no weapon.
QString NoWeaponsProblem(const QString &file)
{
    const QString path = QDir::toNativeSeparators(MapProfilePath(file));
    if (const QString problem = IniFileProblem(file); !problem.isEmpty())
        return QStringLiteral("No weapons to choose from: \"%1\" %2.").arg(path, problem);
    return QStringLiteral("No weapons to choose from: could not read any from \"%1\".").arg(path);
}

template <int Size>
void ReadModifierTable(const QString &file, ModifierTable<Size> &table)
{
    for (qint32 n = 1; n <= Size; ++n) {
        const QString section = LevelSection(n);
        ModifierRecord entry;
        entry.Name = ReadIni(section, kName, file);
        for (const ModifierKey &k : kModifierKeys)
            entry.*k.field = WholeNumberOf(ReadIni(section, QLatin1String(k.key), file));
        table.Set(n, std::move(entry));
    }
}
} // namespace

QString WeaponSection(qint32 n)
{
    return kWeaponPrefix + QStringLiteral("%1").arg(n, 3, 10, QChar(u'0'));
}

qint32 WeaponNumberOf(QStringView section)
{
    return SectionNumber(section, kWeaponPrefix, 3);
}

QString LevelSection(qint32 n)
{
    return kLevelPrefix + QString::number(n);
}

qint32 LevelNumberOf(QStringView section)
{
    return SectionNumber(section, kLevelPrefix, 1);
}

WeaponRecord WeaponTable::Entry(qint32 n) const
{
    if (n < 1 || n > count_)
        return {};
    if (const auto it = entries_.find(n); it != entries_.end())
        return it->second;
    return others_ ? others_->Read(n).value_or(WeaponRecord()) : WeaponRecord();
}

qsizetype WeaponTable::StoredCount() const
{
    qsizetype stored = qsizetype(entries_.size());
    if (others_)
        for (const qint32 n : others_->Numbers())
            if (n <= count_ && !entries_.count(n) && Entry(n) != WeaponRecord())
                ++stored;
    return stored;
}

void WeaponTable::Reset(qint32 count)
{
    count_ = std::max(count, 0);
    entries_.clear();
    others_.reset();
}

void WeaponTable::Set(qint32 n, WeaponRecord weapon)
{
    if (n < 1 || n > count_)
        return;
    if (weapon == WeaponRecord())
        entries_.erase(n);
    else
        entries_[n] = std::move(weapon);
}

QString WeaponFileName(const QString &folder)
{
    return folder + u'/' + kWeaponFile;
}
QString QualityFileName(const QString &folder)
{
    return folder + u'/' + kQualityFile;
}
QString BucFileName(const QString &folder)
{
    return folder + u'/' + kBucFile;
}
QString MetalFileName(const QString &folder)
{
    return folder + u'/' + kMetalFile;
}

WeaponTable LoadWeapons(const QString &folder)
{
    const IniReadSession session;
    const QString file = WeaponFileName(folder);
    WeaponTable table(file);
    table.Reset(WholeNumberOf(ReadIni(kHead, kItems, file)));
    const qint32 probed = std::min(table.Count(), kProbedSections);
    for (qint32 n = 1; n <= probed; ++n)
        table.Set(n, ReadWeapon(file, n));
    // Beyond them the weapons are read when drawn: a file may hold millions of sections.
    if (table.Count() > probed)
        if (std::shared_ptr<const IniFile> parsed = ReadIniFile(file))
            table.ReadOthersFrom(std::make_shared<ParsedWeapons>(std::move(parsed)));
    if (table.IsEmpty())
        table.SetProblem(NoWeaponsProblem(file));
    return table;
}

void LoadModifierTables(const QString &folder, WeaponTables &tables)
{
    const IniReadSession session;
    ReadModifierTable(QualityFileName(folder), tables.Quality);
    ReadModifierTable(BucFileName(folder), tables.Buc);
    ReadModifierTable(MetalFileName(folder), tables.Metal);
}

WeaponTables LoadWeaponTables(const QString &folder)
{
    const IniReadSession session;
    WeaponTables tables;
    tables.Weapons = LoadWeapons(folder);
    LoadModifierTables(folder, tables);
    return tables;
}

QStringList WeaponNumberKeys()
{
    QStringList keys;
    for (const WeaponKey &k : kWeaponKeys)
        keys.append(QLatin1String(k.key));
    return keys;
}

QString WeaponKeyName(qint32 WeaponRecord::*field)
{
    for (const WeaponKey &k : kWeaponKeys)
        if (k.field == field)
            return QLatin1String(k.key);
    return {};
}

QStringList ModifierPercentageKeys()
{
    QStringList keys;
    for (std::size_t i = 0; i < kModifierPercentages; ++i)
        keys.append(QLatin1String(kModifierKeys[i].key));
    return keys;
}

QStringList ModifierAddendKeys()
{
    QStringList keys;
    for (std::size_t i = kModifierPercentages; i < std::size(kModifierKeys); ++i)
        keys.append(QLatin1String(kModifierKeys[i].key));
    return keys;
}

} // namespace tamberlyn
