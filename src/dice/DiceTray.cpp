#include "dice/DiceTray.h"

#include "core/RandomSequence.h"
#include "dice/DiceChart.h"
#include "dice/DiceExpressionSummary.h"
#include "profile/IniFile.h"
#include "profile/modIni.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace tamberlyn {

namespace {
const QString kListSection = QStringLiteral("Named rolls");
const QString kCountKey = QStringLiteral("Count");
const QString kNameKey = QStringLiteral("Name");
const QString kRollKey = QStringLiteral("Roll");

QString RollSection(qsizetype i)
{
    return QStringLiteral("Roll%1").arg(i + 1);
}
} // namespace

namespace {
// The dice terms of the tree in the order the roll lists its terms: a term's dice as it is
// reached, a group's line after its members', a labelled number's where it stands.
void CollectTerms(const DiceNode &n, std::vector<const DiceTerm *> &out)
{
    for (const DiceNode &sub : n.sub)
        CollectTerms(sub, out);
    const bool number = n.kind == DiceNode::Kind::Number || n.kind == DiceNode::Kind::Decimal;
    if (n.kind == DiceNode::Kind::Dice)
        out.push_back(&n.dice);
    else if (n.kind == DiceNode::Kind::Group || (number && !n.label.isEmpty()))
        out.push_back(nullptr); // a group's line, or a labelled number's
}

FaceMark MarkOf(const DiceTerm &term, const RolledDie &die)
{
    if (die.dropped || term.faces == DiceTerm::Faces::Fudge || term.High() <= term.Low())
        return FaceMark::None;
    for (const RolledFace &f : die.faces)
        if (!f.rerolled)
            return f.face == term.High() ? FaceMark::Highest : f.face == term.Low() ? FaceMark::Lowest : FaceMark::None;
    return FaceMark::None;
}
} // namespace

QString MarkWord(qint64 sides, FaceMark mark)
{
    switch (mark) {
    case FaceMark::None: break;
    case FaceMark::Highest: return sides == 20 ? QStringLiteral("critical") : QStringLiteral("highest");
    case FaceMark::Lowest: return sides == 20 ? QStringLiteral("fumble") : QStringLiteral("lowest");
    }
    return {};
}

QString MarkedTerm::Text() const
{
    QStringList shown;
    for (const MarkedDie &d : dice)
        shown << d.text;
    return notation + QStringLiteral(": ") + shown.join(QStringLiteral(", "));
}

std::vector<MarkedTerm> TrayRoll::Terms() const
{
    std::vector<const DiceTerm *> kinds;
    CollectTerms(expression.Root(), kinds);
    std::vector<MarkedTerm> terms;
    for (size_t t = 0; t < roll.terms.size(); ++t) {
        const RolledTerm &rolled = roll.terms[t];
        const DiceTerm *term = t < kinds.size() ? kinds[t] : nullptr;
        MarkedTerm marked{rolled.notation, term != nullptr ? term->sides : 0, {}};
        for (const RolledDie &die : rolled.dice) {
            MarkedDie d{die.Text(), term != nullptr ? MarkOf(*term, die) : FaceMark::None};
            if (d.mark != FaceMark::None) {
                // After the value, before what the faces were: "14 highest (6 exploded, 6 exploded, 2)".
                const qsizetype at = d.text.indexOf(u' ');
                d.text.insert(at < 0 ? d.text.size() : at, u' ' + MarkWord(term->sides, d.mark));
            }
            marked.dice.push_back(std::move(d));
        }
        terms.push_back(std::move(marked));
    }
    return terms;
}

QString TrayRoll::Natural() const
{
    bool twenty = false, one = false;
    for (const MarkedTerm &t : Terms())
        if (t.sides == 20)
            for (const MarkedDie &d : t.dice) {
                twenty = twenty || d.mark == FaceMark::Highest;
                one = one || d.mark == FaceMark::Lowest;
            }
    if (twenty && one)
        return QStringLiteral("Natural 20 and natural 1");
    return twenty ? QStringLiteral("Natural 20") : one ? QStringLiteral("Natural 1") : QString();
}

QString TrayRoll::TotalText() const
{
    return roll.error.isEmpty() ? tamberlyn::TotalText(roll.total) : roll.error;
}

QString TrayRoll::Label() const
{
    return ForLog().Text();
}

LoggedRoll TrayRoll::ForLog() const
{
    QStringList terms;
    for (const MarkedTerm &t : Terms())
        terms << t.Text();
    return {QDateTime::currentDateTimeUtc(), LoggedRoll::kFromTray, name, expression.Text(), TotalText(),
            terms.join(QStringLiteral("; "))};
}

LoggedRoll RollerForLog(const PlainDice &dice, qint32 total)
{
    return {QDateTime::currentDateTimeUtc(), LoggedRoll::kFromRoller, QString(),
            dice.Text().toLower(),           QString::number(total),  QString()};
}

QString NamedRoll::Text() const
{
    const QString text = QStringLiteral("%1: %2").arg(name, roll);
    return readable ? text : QStringLiteral("(cannot be read) ") + text;
}

TrayTip TipFor(const TrayRoll &roll)
{
    TrayTip tip;
    tip.title = QStringLiteral("How %1 falls").arg(roll.expression.Text());
    auto odds = DiceOdds::Of(roll.expression);
    const RollSummary summary = SummaryOf(roll.expression, std::get_if<DiceOdds>(&odds));
    tip.lines << QStringLiteral("Range %1").arg(summary.RangeText());
    if (auto *reason = std::get_if<QString>(&odds)) {
        tip.lines << QStringLiteral("Average %1").arg(summary.AverageText()) << QStringLiteral("Odds: ") + *reason;
        return tip;
    }
    const DiceOdds &o = std::get<DiceOdds>(odds);
    tip.lines << QStringLiteral("Average %1, deviation %2").arg(summary.AverageText(), DeviationText(o.Deviation()));
    if (roll.roll.error.isEmpty()) {
        const QString total = TotalText(roll.roll.total);
        tip.lines << QStringLiteral("%1 or more: %2").arg(total, ChanceText(o.AtLeast(roll.roll.total)))
                  << QStringLiteral("%1 or less: %2").arg(total, ChanceText(o.AtMost(roll.roll.total)));
    }
    if (o.Beyond() > 0)
        tip.lines << QStringLiteral("Rolls exploding further: %1").arg(ChanceText(o.Beyond()));
    tip.odds = std::move(o);
    return tip;
}

namespace {
QList<NamedRoll> EntriesOf(const IniFile &file)
{
    QList<NamedRoll> items;
    const qsizetype count = qBound(0, file.Value(kListSection, kCountKey).value_or(QString()).trimmed().toInt(),
                                   int(NamedRolls::kMostNamed));
    for (qsizetype i = 0; i < count; ++i) {
        NamedRoll r;
        r.name = file.Value(RollSection(i), kNameKey).value_or(QString()).trimmed();
        r.roll = file.Value(RollSection(i), kRollKey).value_or(QString()).trimmed();
        // A slot that an older version emptied holds nothing to keep.
        if (r.name.isEmpty() && r.roll.isEmpty())
            continue;
        r.readable = !r.name.isEmpty() && std::holds_alternative<DiceExpression>(DiceExpression::Parse(r.roll));
        items.append(r);
    }
    return items;
}

qsizetype IndexOf(const QList<NamedRoll> &items, const QString &name)
{
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items[i].name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The list written out whole: the count, then one section an entry, nothing after the last.
IniFile Written(const QList<NamedRoll> &items)
{
    IniFile file;
    file.Set(kListSection, kCountKey, QString::number(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i) {
        file.Set(RollSection(i), kNameKey, items[i].name);
        file.Set(RollSection(i), kRollKey, items[i].roll);
    }
    return file;
}

QString FileProblem(const QString &fileName)
{
    const QString path = MapProfilePath(fileName);
    if (!QFileInfo::exists(path))
        return {};
    const QString problem = IniFileProblem(fileName);
    return problem.isEmpty() ? QString()
                             : QStringLiteral("The named rolls in %1 cannot be read: it %2. Nothing is saved over it.")
                                   .arg(QDir::toNativeSeparators(path), problem);
}
} // namespace

NamedRolls NamedRolls::Load(const QString &fileName, QString *problem)
{
    NamedRolls named;
    const QString why = FileProblem(fileName);
    if (problem != nullptr)
        *problem = why;
    if (why.isEmpty())
        if (const auto file = ReadIniFile(fileName))
            named.items_ = EntriesOf(*file);
    return named;
}

std::optional<QString> NamedRolls::NameProblem(const QString &name)
{
    const QString kept = name.trimmed();
    if (kept.isEmpty())
        return QStringLiteral("a name is needed");
    if (kept.size() > kLongestName)
        return QStringLiteral("a name has at most %1 characters; this one has %2").arg(kLongestName).arg(kept.size());
    return std::nullopt;
}

std::optional<QString> NamedRolls::Change(const QString &fileName,
                                          const std::function<QString(QList<NamedRoll> &)> &change, bool rewrite)
{
    if (const QString why = FileProblem(fileName); !why.isEmpty())
        return why;
    // The data folder exists once something has been saved in it; the first named roll may be first.
    QDir().mkpath(QFileInfo(MapProfilePath(fileName)).absolutePath());
    QList<NamedRoll> after;
    IniBatch batch(fileName);
    batch.Edit([&](IniFile &file) {
        after = EntriesOf(file);
        const QList<NamedRoll> before = after;
        if (QString refused = change(after); !refused.isEmpty())
            return refused;
        if (rewrite) {
            file = Written(after);
            return QString();
        }
        // A new entry or a changed one: that entry's section and the count, nothing else.
        for (qsizetype i = 0; i < after.size(); ++i) {
            const qsizetype was = IndexOf(before, after[i].name);
            if (was >= 0 && before[was] == after[i])
                continue;
            // Its section is where the file has it, or the next after the last.
            const auto count = file.Value(kListSection, kCountKey).value_or(QString()).trimmed().toInt();
            qsizetype slot = -1;
            for (qsizetype k = 0; k < qBound(0, count, int(kMostNamed)); ++k)
                if (file.Value(RollSection(k), kNameKey)
                        .value_or(QString())
                        .trimmed()
                        .compare(after[i].name, Qt::CaseInsensitive) == 0)
                    slot = k;
            if (slot < 0) {
                slot = qBound(0, count, int(kMostNamed));
                file.Set(kListSection, kCountKey, QString::number(slot + 1));
            }
            file.Set(RollSection(slot), kNameKey, after[i].name);
            file.Set(RollSection(slot), kRollKey, after[i].roll);
        }
        after = EntriesOf(file);
        return QString();
    });
    if (!batch.Commit())
        return batch.ErrorString();
    items_ = after;
    return std::nullopt;
}

std::optional<QString> NamedRolls::Keep(const QString &fileName, const QString &name, const DiceExpression &expression)
{
    if (auto why = NameProblem(name))
        return why;
    const NamedRoll entry{name.trimmed(), expression.Text(), true};
    return Change(
        fileName,
        [&](QList<NamedRoll> &items) {
            if (const qsizetype at = IndexOf(items, entry.name); at >= 0) {
                items[at] = entry;
                return QString();
            }
            if (items.size() >= kMostNamed)
                return QStringLiteral("at most %1 named rolls").arg(kMostNamed);
            items.append(entry);
            return QString();
        },
        false);
}

std::optional<QString> NamedRolls::Forget(const QString &fileName, const QString &name, NamedRoll *forgotten,
                                          qsizetype *position)
{
    return Change(
        fileName,
        [&](QList<NamedRoll> &items) {
            const qsizetype at = IndexOf(items, name);
            if (at < 0)
                return QStringLiteral("%1 is no longer among the named rolls").arg(name);
            *forgotten = items.takeAt(at);
            *position = at;
            return QString();
        },
        true);
}

std::optional<QString> NamedRolls::PutBack(const QString &fileName, const NamedRoll &entry, qsizetype position)
{
    return Change(
        fileName,
        [&](QList<NamedRoll> &items) {
            if (IndexOf(items, entry.name) >= 0)
                return QStringLiteral("a roll named %1 was kept since").arg(entry.name);
            if (items.size() >= kMostNamed)
                return QStringLiteral("at most %1 named rolls").arg(kMostNamed);
            items.insert(qBound(qsizetype(0), position, items.size()), entry);
            return QString();
        },
        true);
}

const NamedRoll *NamedRolls::Find(const QString &name) const
{
    const qsizetype at = IndexOf(items_, name);
    return at < 0 ? nullptr : &items_[at];
}

} // namespace tamberlyn
