#include "dice/DiceTray.h"

#include "core/RandomSequence.h"
#include "dice/DiceChart.h"
#include "dice/DiceExpressionSummary.h"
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

QString TrayRoll::Label() const
{
    QString label = QStringLiteral("#%1 ").arg(number);
    if (!name.isEmpty())
        label += name + QStringLiteral(": ");
    label += expression.Text() + QStringLiteral(" = ") + (roll.error.isEmpty() ? TotalText(roll.total) : roll.error);
    QStringList terms;
    for (const RolledTerm &t : roll.terms)
        terms << t.Text();
    if (!terms.isEmpty())
        label += QStringLiteral(" (") + terms.join(QStringLiteral("; ")) + u')';
    return label;
}

const TrayRoll &TrayHistory::Roll(const DiceExpression &expression, RandomSequence &random, const QString &name)
{
    rolls_.append({next_++, name, expression, RollExpression(expression, random)});
    if (rolls_.size() > kMostRolls)
        rolls_.removeFirst();
    return rolls_.constLast();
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

NamedRolls NamedRolls::Load(const QString &fileName)
{
    NamedRolls named;
    const QString &path = fileName;
    const IniReadSession session;
    const qsizetype count = qBound(0, ReadIni(kListSection, kCountKey, path).toInt(), int(kMostNamed));
    for (qsizetype i = 0; i < count; ++i) {
        const QString name = ReadIni(RollSection(i), kNameKey, path).trimmed().left(kLongestName);
        const auto parsed = DiceExpression::Parse(ReadIni(RollSection(i), kRollKey, path));
        if (!name.isEmpty() && std::holds_alternative<DiceExpression>(parsed))
            named.Set(name, std::get<DiceExpression>(parsed));
    }
    return named;
}

bool NamedRolls::Save(const QString &fileName) const
{
    const QString &path = fileName;
    // The data folder exists once something has been saved in it; the first named roll may be first.
    QDir().mkpath(QFileInfo(MapProfilePath(fileName)).absolutePath());
    const qsizetype before = qBound(0, ReadIni(kListSection, kCountKey, path).toInt(), int(kMostNamed));
    IniBatch batch(path);
    batch.Write(kListSection, kCountKey, QString::number(items_.size()));
    for (qsizetype i = 0; i < items_.size(); ++i) {
        batch.Write(RollSection(i), kNameKey, items_[i].name);
        batch.Write(RollSection(i), kRollKey, items_[i].roll);
    }
    // Entries past the new end are emptied rather than left for a later count to bring back.
    for (qsizetype i = items_.size(); i < before; ++i) {
        batch.Write(RollSection(i), kNameKey, QString());
        batch.Write(RollSection(i), kRollKey, QString());
    }
    return batch.Commit();
}

std::optional<QString> NamedRolls::Set(const QString &name, const DiceExpression &expression)
{
    const QString kept = name.trimmed();
    if (kept.isEmpty())
        return QStringLiteral("a name is needed");
    if (kept.size() > kLongestName)
        return QStringLiteral("a name has at most %1 characters").arg(kLongestName);
    const NamedRoll entry{kept, expression.Text()};
    for (NamedRoll &r : items_)
        if (r.name.compare(kept, Qt::CaseInsensitive) == 0) {
            r = entry;
            return std::nullopt;
        }
    if (items_.size() >= kMostNamed)
        return QStringLiteral("at most %1 named rolls").arg(kMostNamed);
    items_.append(entry);
    return std::nullopt;
}

void NamedRolls::Remove(const QString &name)
{
    items_.removeIf([&](const NamedRoll &r) { return r.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0; });
}

const NamedRoll *NamedRolls::Find(const QString &name) const
{
    for (const NamedRoll &r : items_)
        if (r.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return &r;
    return nullptr;
}

} // namespace tamberlyn
