#include "cli/DataCheck.h"

#include "alignment/QuestionFile.h"
#include "cli/TerminalText.h"
#include "core/NumericText.h"
#include "profile/IniFile.h"
#include "profile/modIni.h"
#include "weapons/WeaponDescription.h"
#include "weapons/WeaponTables.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace tamberlyn {

namespace {
// Missing weapon sections listed one by one before the rest are summed up.
constexpr int kListedMissing = 10;

// One file being checked: its parsed text and the problems found so far, the first
// kListedProblems of them listed and the rest counted.
class FileCheck {
public:
    FileCheck(QString file, QList<DataProblem> &problems) : file_(std::move(file)), problems_(problems)
    {
        // Refused before it is opened: a device, a pipe or a file beyond the size limit.
        const QString problem = IniFileProblem(file_);
        if (problem.isEmpty())
            ini_ = ReadIniFile(file_);
        if (!ini_)
            Report({}, {}, problem.isEmpty() ? QStringLiteral("cannot be read") : problem);
        else if (const QString notice = IniFileNotice(file_); !notice.isEmpty())
            Note({}, {}, notice); // a save of it cut short and set aside, or a journal not the program's
    }
    ~FileCheck()
    {
        if (unlisted_ > 0)
            problems_.append(
                {file_, {}, {}, QStringLiteral("%1 more problems in this file are not listed").arg(unlisted_)});
    }
    FileCheck(const FileCheck &) = delete;
    FileCheck &operator=(const FileCheck &) = delete;

    bool Readable() const { return ini_ != nullptr; }
    const IniFile &File() const { return *ini_; }
    bool HasSection(const QString &section) const { return ini_->SectionIndex(section).has_value(); }

    void Report(const QString &section, const QString &key, const QString &message)
    {
        Add(section, key, message, false);
    }
    void Note(const QString &section, const QString &key, const QString &message) { Add(section, key, message, true); }

    // A section's presence, reported when it is missing.
    bool NeedSection(const QString &section)
    {
        if (HasSection(section))
            return true;
        Report(section, {}, QStringLiteral("missing section"));
        return false;
    }

    std::optional<QString> Value(const QString &section, const QString &key)
    {
        // A check reads the keys of one section after the other: the section is found once.
        if (!lastNumber_ || section != lastSection_) {
            lastSection_ = section;
            lastNumber_ = ini_->SectionIndex(section);
        }
        auto value = *lastNumber_ ? ini_->Value(**lastNumber_, key) : std::nullopt;
        if (!value)
            Report(section, key, QStringLiteral("missing key"));
        return value;
    }

    std::optional<QString> Text(const QString &section, const QString &key)
    {
        auto value = Value(section, key);
        // Counted as the reader cuts: it never splits a surrogate pair, so where the cut would
        // fall inside one it keeps a character less.
        if (value && CutIniValue(*value).size() < value->size())
            Report(section, key,
                   QStringLiteral("text of %1 characters; the program reads only the first %2")
                       .arg(CharacterCount(*value))
                       .arg(CharacterCount(CutIniValue(*value))));
        return value;
    }

    std::optional<qint32> Number(const QString &section, const QString &key)
    {
        const auto value = Value(section, key);
        if (!value)
            return std::nullopt;
        if (!IsWholeNumber(*value)) {
            Report(section, key, QStringLiteral("\"%1\" is not a number").arg(Excerpt(*value)));
            return std::nullopt;
        }
        const auto number = RoundHalfEven(LeadingNumber(*value).value);
        if (!number)
            Report(section, key, QStringLiteral("%1 does not fit in 32 bits").arg(Excerpt(*value)));
        return number;
    }

private:
    void Add(const QString &section, const QString &key, const QString &message, bool note)
    {
        if (listed_ < kListedProblems) {
            problems_.append({file_, section, key, message, note});
            ++listed_;
        } else {
            ++unlisted_;
        }
    }

    QString file_;
    QList<DataProblem> &problems_;
    std::shared_ptr<const IniFile> ini_;
    QString lastSection_;
    std::optional<std::optional<quint32>> lastNumber_; // of lastSection_, once it was looked up
    qsizetype listed_ = 0;
    qint64 unlisted_ = 0;
};

// The numbers n, in order, for which the file holds the section numberOf reads as n.
std::vector<qint32> NumberedSections(const FileCheck &check, qint32 (*numberOf)(QStringView))
{
    std::vector<qint32> numbers;
    const IniFile &file = check.File();
    for (qsizetype i = 0; i < file.SectionCount(); ++i)
        if (const qint32 n = numberOf(file.SectionName(i)))
            numbers.push_back(n);
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

bool Holds(const std::vector<qint32> &numbers, qint32 n)
{
    return std::binary_search(numbers.begin(), numbers.end(), n);
}

enum class Beyond { Problem, Note };

// "items" of HEAD against the numbered sections present; the count, when it is a number. More
// sections than "items" are a note where the format's writer leaves them behind.
std::optional<qint32> CheckItems(FileCheck &check, const QString &head, const QString &items,
                                 const std::vector<qint32> &present, const QString &what, Beyond beyond)
{
    if (!check.NeedSection(head))
        return std::nullopt;
    const auto count = check.Number(head, items);
    if (count && qsizetype(*count) != qsizetype(present.size())) {
        const QString message =
            QStringLiteral("is %1 but the file holds %2 %3 sections").arg(*count).arg(present.size()).arg(what);
        if (beyond == Beyond::Note && qsizetype(present.size()) > qsizetype(*count))
            check.Note(head, items,
                       message + QStringLiteral("; those beyond %1 stay from a save of more questions and are not read")
                                     .arg(qMax(*count, 0)));
        else
            check.Report(head, items, message);
    }
    return count;
}

void CheckWeapons(const QString &file, QList<DataProblem> &problems)
{
    FileCheck check(file, problems);
    if (!check.Readable())
        return;
    const auto section = WeaponSection;
    const std::vector<qint32> present = NumberedSections(check, WeaponNumberOf);
    const auto count =
        CheckItems(check, weaponFile::kHead, weaponFile::kItems, present, QStringLiteral("weapon"), Beyond::Problem);
    if (!count)
        return;
    if (*count < 1)
        check.Report(weaponFile::kHead, weaponFile::kItems,
                     QStringLiteral("is %1: no weapon to choose from").arg(*count));

    // "items" may claim two billion weapons: the missing ones are counted, not walked one by one.
    const qint32 inRange = qint32(std::count_if(present.begin(), present.end(), [&](qint32 n) { return n <= *count; }));
    const qint64 missing = qint64(std::max(*count, 0)) - inRange;
    qint64 listed = 0;
    for (qint32 n = 1; n <= *count && listed < std::min<qint64>(missing, kListedMissing); ++n) {
        if (!Holds(present, n)) {
            check.Report(section(n), {}, QStringLiteral("missing section"));
            ++listed;
        }
    }
    if (missing > listed)
        check.Report(
            {}, {},
            QStringLiteral("%1 more weapon sections up to %2 are missing").arg(missing - listed).arg(section(*count)));

    const QStringList numberKeys = WeaponNumberKeys();
    for (const qint32 n : present) {
        if (n > *count)
            continue;
        const QString s = section(n);
        check.Text(s, weaponFile::kName);
        std::map<QString, qint32> values;
        for (const QString &key : numberKeys)
            if (const auto v = check.Number(s, key))
                values[key] = *v;
        const auto pair = [&](qint32 WeaponRecord::*lowField, qint32 WeaponRecord::*highField) {
            const QString low = WeaponKeyName(lowField), high = WeaponKeyName(highField);
            const auto l = values.find(low);
            const auto h = values.find(high);
            if (l != values.end() && h != values.end() && l->second > h->second)
                check.Report(s, low, QStringLiteral("%1 is above %2 (%3)").arg(l->second).arg(high).arg(h->second));
        };
        pair(&WeaponRecord::MinDamage, &WeaponRecord::MaxDamage);
        pair(&WeaponRecord::MinDamageFatigue, &WeaponRecord::MaxDamageFatigue);
        const QString damageType = WeaponKeyName(&WeaponRecord::DamageType);
        const auto type = values.find(damageType);
        if (type != values.end() && (type->second < 0 || type->second > 2))
            check.Report(s, damageType,
                         QStringLiteral("%1 is outside 0 to 2 (Piercing, Slashing, Blunt) and reads as \"%2\"")
                             .arg(type->second)
                             .arg(DamageTypeName(type->second)));
    }
}

void CheckModifiers(const QString &file, int levels, QList<DataProblem> &problems)
{
    FileCheck check(file, problems);
    if (!check.Readable())
        return;
    for (int n = 1; n <= levels; ++n) {
        const QString s = LevelSection(n);
        if (!check.NeedSection(s))
            continue;
        check.Text(s, weaponFile::kName);
        for (const QString &key : ModifierPercentageKeys()) {
            const auto v = check.Number(s, key);
            if (v && *v <= 0)
                check.Report(s, key, QStringLiteral("percentage of %1; it must be above 0").arg(*v));
        }
        for (const QString &key : ModifierAddendKeys())
            check.Number(s, key);
    }
}

} // namespace

QString ProblemLine(const DataProblem &p)
{
    QString line = p.file + QStringLiteral(":");
    if (!p.section.isEmpty())
        line += QStringLiteral(" [%1]").arg(p.section);
    if (!p.key.isEmpty())
        line += u' ' + p.key + u':';
    return VisibleLine(line + (p.note ? QStringLiteral(" note: ") : QStringLiteral(" ")) + p.message);
}

QList<DataProblem> CheckQuestionFile(const QString &file)
{
    const IniReadSession session; // each file is read and parsed once
    QList<DataProblem> problems;
    FileCheck check(file, problems);
    if (!check.Readable())
        return problems;
    const QString &head = questionFile::kHead;
    const QString &items = questionFile::kItems;
    const std::vector<qint32> present = NumberedSections(check, QuestionNumberOf);
    const auto count = CheckItems(check, head, items, present, QStringLiteral("question"), Beyond::Note);
    if (!count)
        return problems;
    if (*count > QuestionTable::kSlotCount)
        check.Report(head, items,
                     QStringLiteral("is %1, more than the %2 questions the meter holds")
                         .arg(*count)
                         .arg(QuestionTable::kSlotCount));
    else if (*count < 1)
        check.Report(head, items, QStringLiteral("is %1: the meter has no question to ask").arg(*count));

    QStringList codes;
    for (const AnswerCode &c : kAnswerCodes)
        codes << QLatin1String(c.code);
    for (qint32 n = 1; n <= std::min(*count, QuestionTable::kSlotCount); ++n) {
        const QString s = QuestionSection(n);
        if (!check.NeedSection(s))
            continue;
        check.Text(s, questionFile::kQuestion);
        for (int j = 1; j <= 4; ++j) {
            check.Text(s, questionFile::AnswerTextKey(j));
            const QString key = questionFile::AnswerValueKey(j);
            const auto code = check.Value(s, key);
            if (code && EntryPosition(*code) == 0)
                check.Report(s, key,
                             QStringLiteral("\"%1\" is not an answer code (%2)")
                                 .arg(Excerpt(*code), codes.join(QStringLiteral(", "))));
        }
    }
    return problems;
}

QList<DataProblem> CheckDataPath(const QString &path)
{
    const IniReadSession session; // each file is read and parsed once
    const QFileInfo info(MapProfilePath(path));
    if (!info.exists())
        return {{path, {}, {}, QStringLiteral("no such file or folder")}};
    if (info.isDir())
        return CheckWeaponFolder(path);

    QList<DataProblem> problems;
    const QString name = info.fileName().toLower();
    // Section by section, without a list of them: a file may hold millions.
    const std::shared_ptr<const IniFile> ini = IniFileProblem(path).isEmpty() ? ReadIniFile(path) : nullptr;
    const auto anySection = [&](const auto &test) {
        for (qsizetype i = 0; ini && i < ini->SectionCount(); ++i)
            if (test(ini->SectionName(i)))
                return true;
        return false;
    };
    const auto sectionsStartingWith = [&](const QString &prefix) {
        return anySection([&](const QString &s) { return s.startsWith(prefix, Qt::CaseInsensitive); });
    };
    if (name == weaponFile::kWeaponFile) {
        CheckWeapons(path, problems);
    } else if (name == weaponFile::kMetalFile) {
        CheckModifiers(path, MetalTable::kSize, problems);
    } else if (name == weaponFile::kQualityFile || name == weaponFile::kBucFile) {
        CheckModifiers(path, QualityTable::kSize, problems);
    } else if (!sectionsStartingWith(questionFile::kSectionPrefix) && sectionsStartingWith(weaponFile::kWeaponPrefix)) {
        CheckWeapons(path, problems);
    } else if (!sectionsStartingWith(questionFile::kSectionPrefix) && sectionsStartingWith(weaponFile::kLevelPrefix)) {
        // Only the metals go beyond five levels.
        const bool metals = anySection([](const QString &s) {
            const qint32 level = LevelNumberOf(s);
            return level > QualityTable::kSize && level <= MetalTable::kSize;
        });
        CheckModifiers(path, metals ? MetalTable::kSize : QualityTable::kSize, problems);
    } else {
        problems = CheckQuestionFile(path);
    }
    return problems;
}

QList<DataProblem> CheckWeaponFolder(const QString &folder)
{
    const IniReadSession session; // each file is read and parsed once
    QList<DataProblem> problems;
    CheckWeapons(WeaponFileName(folder), problems);
    CheckModifiers(QualityFileName(folder), QualityTable::kSize, problems);
    CheckModifiers(BucFileName(folder), BucTable::kSize, problems);
    CheckModifiers(MetalFileName(folder), MetalTable::kSize, problems);
    return problems;
}

} // namespace tamberlyn
