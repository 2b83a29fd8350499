#include "cli/DataCheck.h"

#include "alignment/QuestionFile.h"
#include "shell/IniFile.h"
#include "shell/modIni.h"
#include "shell/NumericText.h"
#include "weapons/WeaponDescription.h"
#include "weapons/WeaponTables.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <set>

namespace tamberlyn {

namespace {
// ReadIni hands out at most this many characters of a value.
constexpr qsizetype kLongestText = 254;
// Missing weapon sections listed one by one before the rest are summed up.
constexpr int kListedMissing = 10;


// One file being checked: its parsed text and the problems found so far.
class FileCheck {
public:
    FileCheck(QString file, QList<DataProblem> &problems) : file_(std::move(file)), problems_(problems)
    {
        // Refused before it is opened: a device, a pipe or a file beyond the size limit.
        const QString problem = IniFileProblem(file_);
        if (problem.isEmpty())
            ini_ = ReadIniFile(file_);
        if (!ini_) {
            Report({}, {}, problem.isEmpty() ? QStringLiteral("cannot be read") : problem);
            return;
        }
        for (qsizetype i = 0; i < ini_->SectionCount(); ++i)
            sections_.insert(ini_->SectionName(i).toCaseFolded());
    }

    bool Readable() const { return ini_ != nullptr; }
    const QSet<QString> &Sections() const { return sections_; }
    bool HasSection(const QString &section) const { return sections_.contains(section.toCaseFolded()); }

    void Report(const QString &section, const QString &key, const QString &message)
    {
        problems_.append({file_, section, key, message});
    }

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
        auto value = ini_->Value(section, key);
        if (!value)
            Report(section, key, QStringLiteral("missing key"));
        return value;
    }

    std::optional<QString> Text(const QString &section, const QString &key)
    {
        auto value = Value(section, key);
        if (value && value->size() > kLongestText)
            Report(section, key,
                   QStringLiteral("text of %1 characters; the program reads only the first %2")
                       .arg(value->size())
                       .arg(kLongestText));
        return value;
    }

    std::optional<qint32> Number(const QString &section, const QString &key)
    {
        const auto value = Value(section, key);
        if (!value)
            return std::nullopt;
        if (!IsWholeNumber(*value)) {
            Report(section, key, QStringLiteral("\"%1\" is not a number").arg(*value));
            return std::nullopt;
        }
        const auto number = RoundHalfEven(LeadingNumber(*value).value);
        if (!number)
            Report(section, key, QStringLiteral("%1 does not fit in 32 bits").arg(*value));
        return number;
    }

private:
    QString file_;
    QList<DataProblem> &problems_;
    std::shared_ptr<const IniFile> ini_;
    QSet<QString> sections_;
};

// The numbers n for which the file holds a section named format(n).
template <typename Format>
std::set<qint32> NumberedSections(const FileCheck &check, const QString &prefix, Format format)
{
    static const QRegularExpression digits(QStringLiteral("^(\\d{1,10})$"));
    std::set<qint32> numbers;
    for (const QString &name : check.Sections()) {
        if (!name.startsWith(prefix.toCaseFolded()))
            continue;
        const auto match = digits.match(QStringView(name).sliced(prefix.size()));
        if (!match.hasMatch())
            continue;
        const qint64 n = match.captured(1).toLongLong();
        if (n >= 1 && n <= std::numeric_limits<qint32>::max() && format(qint32(n)).toCaseFolded() == name)
            numbers.insert(qint32(n));
    }
    return numbers;
}

// "items" of HEAD against the numbered sections present; the count, when it is a number.
std::optional<qint32> CheckItems(FileCheck &check, const std::set<qint32> &present, const QString &what)
{
    const QString head = QStringLiteral("HEAD");
    const QString items = QStringLiteral("items");
    if (!check.NeedSection(head))
        return std::nullopt;
    const auto count = check.Number(head, items);
    if (count && qsizetype(*count) != qsizetype(present.size()))
        check.Report(head, items,
                     QStringLiteral("is %1 but the file holds %2 %3 sections").arg(*count).arg(present.size()).arg(what));
    return count;
}

void CheckWeapons(const QString &file, QList<DataProblem> &problems)
{
    FileCheck check(file, problems);
    if (!check.Readable())
        return;
    const auto section = [](qint32 n) { return QStringLiteral("WEAPON%1").arg(n, 3, 10, QChar(u'0')); };
    const std::set<qint32> present = NumberedSections(check, QStringLiteral("WEAPON"), section);
    const auto count = CheckItems(check, present, QStringLiteral("weapon"));
    if (!count)
        return;
    if (*count < 1)
        check.Report(QStringLiteral("HEAD"), QStringLiteral("items"), QStringLiteral("is %1: no weapon to choose from").arg(*count));

    // "items" may claim two billion weapons: the missing ones are counted, not walked one by one.
    const qint32 inRange = qint32(std::count_if(present.begin(), present.end(), [&](qint32 n) { return n <= *count; }));
    const qint64 missing = qint64(std::max(*count, 0)) - inRange;
    qint64 listed = 0;
    for (qint32 n = 1; n <= *count && listed < std::min<qint64>(missing, kListedMissing); ++n) {
        if (!present.contains(n)) {
            check.Report(section(n), {}, QStringLiteral("missing section"));
            ++listed;
        }
    }
    if (missing > listed)
        check.Report({}, {}, QStringLiteral("%1 more weapon sections up to %2 are missing").arg(missing - listed).arg(section(*count)));

    for (const qint32 n : present) {
        if (n > *count)
            continue;
        const QString s = section(n);
        check.Text(s, QStringLiteral("Name"));
        std::map<QString, qint32> values;
        for (const QString &key : WeaponNumberKeys())
            if (const auto v = check.Number(s, key))
                values[key] = *v;
        const auto pair = [&](const char *low, const char *high) {
            const auto l = values.find(QLatin1String(low));
            const auto h = values.find(QLatin1String(high));
            if (l != values.end() && h != values.end() && l->second > h->second)
                check.Report(s, QLatin1String(low),
                             QStringLiteral("%1 is above %2 (%3)").arg(l->second).arg(QLatin1String(high)).arg(h->second));
        };
        pair("MinDamage", "MaxDamage");
        pair("MinDamageFatigue", "MaxDamageFatigue");
        const auto type = values.find(QStringLiteral("DamageType"));
        if (type != values.end() && (type->second < 0 || type->second > 2))
            check.Report(s, QStringLiteral("DamageType"),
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
        const QString s = QStringLiteral("LEVEL%1").arg(n);
        if (!check.NeedSection(s))
            continue;
        check.Text(s, QStringLiteral("Name"));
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
    return line + u' ' + p.message;
}

QList<DataProblem> CheckQuestionFile(const QString &file)
{
    const IniReadSession session; // each file is read and parsed once
    QList<DataProblem> problems;
    FileCheck check(file, problems);
    if (!check.Readable())
        return problems;
    const std::set<qint32> present = NumberedSections(check, QStringLiteral("QUESTION_"), QuestionSection);
    const auto count = CheckItems(check, present, QStringLiteral("question"));
    if (!count)
        return problems;
    const QString head = QStringLiteral("HEAD");
    const QString items = QStringLiteral("items");
    if (*count > QuestionTable::kSlotCount)
        check.Report(head, items,
                     QStringLiteral("is %1, more than the %2 questions the meter holds").arg(*count).arg(QuestionTable::kSlotCount));
    else if (*count < 1)
        check.Report(head, items, QStringLiteral("is %1: the meter has no question to ask").arg(*count));

    QStringList codes;
    for (const AnswerCode &c : kAnswerCodes)
        codes << QLatin1String(c.code);
    for (qint32 n = 1; n <= std::min(*count, QuestionTable::kSlotCount); ++n) {
        const QString s = QuestionSection(n);
        if (!check.NeedSection(s))
            continue;
        check.Text(s, QStringLiteral("question"));
        for (int j = 1; j <= 4; ++j) {
            check.Text(s, QStringLiteral("ansvertext_%1").arg(j));
            const QString key = QStringLiteral("ansvervalue_%1").arg(j);
            const auto code = check.Value(s, key);
            if (code && EntryPosition(*code) == 0)
                check.Report(s, key,
                             QStringLiteral("\"%1\" is not an answer code (%2)").arg(*code, codes.join(QStringLiteral(", "))));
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
    const auto sectionsStartingWith = [&](const char *prefix) {
        const QStringList names = IniSectionNames(path);
        return std::any_of(names.begin(), names.end(),
                           [&](const QString &s) { return s.startsWith(QLatin1String(prefix), Qt::CaseInsensitive); });
    };
    if (name == u"weapon.ini") {
        CheckWeapons(path, problems);
    } else if (name == u"metal.ini") {
        CheckModifiers(path, MetalTable::kSize, problems);
    } else if (name == u"quality.ini" || name == u"buc.ini") {
        CheckModifiers(path, QualityTable::kSize, problems);
    } else if (!sectionsStartingWith("QUESTION_") && sectionsStartingWith("WEAPON")) {
        CheckWeapons(path, problems);
    } else if (!sectionsStartingWith("QUESTION_") && sectionsStartingWith("LEVEL")) {
        // Only the metals go beyond five levels.
        const QStringList names = IniSectionNames(path);
        const bool metals = std::any_of(names.begin(), names.end(), [](const QString &s) {
            return s.compare(u"LEVEL6", Qt::CaseInsensitive) == 0 || s.compare(u"LEVEL7", Qt::CaseInsensitive) == 0
                   || s.compare(u"LEVEL8", Qt::CaseInsensitive) == 0;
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
