#include "cli/Cli.h"

#include "alignment/Alignment.h"
#include "alignment/QuestionFile.h"
#include "alignment/QuestionWalk.h"
#include "cli/DataCheck.h"
#include "cli/DistributionOutput.h"
#include "cli/TerminalText.h"
#include "core/NumericText.h"
#include "core/ProgramFolder.h"
#include "core/mdlDeclars.h"
#include "dice/DiceChart.h"
#include "dice/DiceExpression.h"
#include "dice/DiceExpressionRoll.h"
#include "dice/DiceOdds.h"
#include "dice/DiceReverse.h"
#include "dice/DiceRoll.h"
#include "dice/RangeToDice.h"
#include "profile/modIni.h"
#include "stats/StatRules.h"
#include "weapons/WeaponDescription.h"
#include "weapons/WeaponGeneration.h"
#include "weapons/WeaponTables.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace tamberlyn {

namespace {
const QString kProgram = QStringLiteral("tamberlyn-cli");
constexpr int kUsageError = 2;
constexpr qint32 kMostWeapons = 10000;

// Every usage error reads alike: who speaks ("tamberlyn-cli" or "tamberlyn-cli roll"), what is
// wrong, the usage line, and where to read more.
int UsageError(QTextStream &err, const QString &who, const QString &message, const QString &usage)
{
    err << who << ": " << Visible(message) << '\n'
        << usage << '\n'
        << QStringLiteral("Run '%1 --help' for more.").arg(who) << '\n';
    return kUsageError;
}

const QString kProgramUsage = QStringLiteral("Usage: %1 COMMAND [options] [arguments]").arg(kProgram);

// What every command works with.
struct Context {
    QTextStream &out;
    QTextStream &err;
    QTextStream &in;
    QCommandLineParser &parser;
    QString command;
    QStringList positional; // with negative numbers given back (see TakeNegativeNumbers)
    QString usage;          // the command's usage line

    int Usage(const QString &message) const { return UsageError(err, kProgram + u' ' + command, message, usage); }
    int Fail(const QString &message) const
    {
        err << kProgram << ' ' << command << ": " << Visible(message) << '\n';
        return 1;
    }
    // The windows' texts end lines with CR LF; a terminal wants LF. Texts from data files may hold
    // control characters, which are shown, not sent (see TerminalText.h); the commands show the
    // line breaks of such texts too (VisibleLine), so that only the program's own lines are lines.
    void Print(QString text) const
    {
        out << Visible(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))) << '\n';
    }
    void PrintJson(QJsonObject object, const QString &text) const
    {
        object.insert(QStringLiteral("text"), QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        out << JsonEscaped(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact))) << '\n';
    }
    bool Json() const { return parser.isSet(QStringLiteral("json")); }
};

const QCommandLineOption kSeed(QStringLiteral("seed"),
                               QStringLiteral("Makes the run repeatable: the same N, the same draws."),
                               QStringLiteral("N"));
const QCommandLineOption kJson(QStringLiteral("json"),
                               QStringLiteral("One JSON object per result, with the text and its parts."));

// Seeds the program's random sequence from --seed, else as the program does at start
// (TAMBERLYN_SEED, else the system's randomness). What is wrong with a bad seed, else empty.
QString SeedRandom(const Context &c)
{
    if (!c.parser.isSet(kSeed)) {
        if (mdlDeclars::SeedAtStart())
            return {};
        return QStringLiteral("TAMBERLYN_SEED expects a whole number from 0 to 18446744073709551615");
    }
    const auto seed = SeedOfText(c.parser.value(kSeed));
    if (!seed)
        return QStringLiteral("--seed expects a whole number from 0 to 18446744073709551615");
    mdlDeclars::RandomSource.Seed(*seed);
    return {};
}

// --- roll -------------------------------------------------------------------------------------

// The roller's own dice, where the expression is one: nDs plus or minus b, each within the
// roller's three-digit boxes. Anything else is rolled as an expression.
std::optional<PlainDice> RollerDice(const DiceExpression &e)
{
    const std::optional<PlainDice> dice = e.Plain();
    if (!dice || dice->n > 999 || dice->s > 999 || dice->b > 999 || dice->b < -999)
        return std::nullopt;
    return dice;
}

QJsonObject RolledJson(const RolledDie &die)
{
    QJsonArray faces;
    QJsonArray rerolled;
    int exploded = 0;
    for (const RolledFace &f : die.faces) {
        if (f.rerolled) {
            rerolled.append(f.face);
            continue;
        }
        faces.append(f.face);
        exploded += f.exploded ? 1 : 0;
    }
    QJsonObject o{{QStringLiteral("value"), die.value}, {QStringLiteral("dropped"), die.dropped}};
    if (!die.faces.empty())
        o.insert(QStringLiteral("faces"), faces);
    if (!rerolled.isEmpty())
        o.insert(QStringLiteral("rerolled"), rerolled);
    if (exploded > 0)
        o.insert(QStringLiteral("exploded"), exploded);
    if (die.score != 0)
        o.insert(QStringLiteral("counts"), die.score);
    return o;
}

// Any other expression: every die as it fell, marked, with the range and the exact average.
int RollAnyExpression(Context &c, const DiceExpression &e)
{
    const auto odds = DiceOdds::Of(e);
    const auto *known = std::get_if<DiceOdds>(&odds);
    if (c.parser.isSet(DistributionOption().names().constFirst())) {
        if (!known)
            return c.Fail(e.Text() + QStringLiteral(": ") + std::get<QString>(odds));
        WriteExpressionDistribution(c.out, e, *known, c.Json());
        return 0;
    }
    const ExpressionRoll roll = RollExpression(e, mdlDeclars::RandomSource);
    QStringList lines{kDiceLabel + e.Text()};
    if (known)
        lines << QStringLiteral("Range:   %1 to %2").arg(TotalText(known->Lowest()), TotalText(known->Highest()))
              << QStringLiteral("Average: ") + MeanText(known->Mean());
    else
        lines << QStringLiteral("Odds:    ") + std::get<QString>(odds);
    lines << QString();
    for (const RolledTerm &t : roll.terms)
        lines << t.Text();
    lines << kResultLabel + (roll.error.isEmpty() ? TotalText(roll.total) : roll.error);
    const QString text = lines.join(QStringLiteral("\r\n"));
    if (!c.Json()) {
        c.Print(text);
    } else {
        QJsonArray terms;
        for (const RolledTerm &t : roll.terms) {
            QJsonArray dice;
            for (const RolledDie &d : t.dice)
                dice.append(RolledJson(d));
            terms.append(QJsonObject{{QStringLiteral("notation"), t.notation},
                                     {QStringLiteral("total"), t.total},
                                     {QStringLiteral("dice"), dice}});
        }
        QJsonObject o{{QStringLiteral("expression"), e.Text()}, {QStringLiteral("terms"), terms}};
        if (known) {
            o.insert(QStringLiteral("lowest"), known->Lowest());
            o.insert(QStringLiteral("highest"), known->Highest());
            o.insert(QStringLiteral("average"), known->Mean());
        }
        if (roll.error.isEmpty())
            o.insert(QStringLiteral("result"), roll.total);
        else
            o.insert(QStringLiteral("error"), roll.error);
        c.PrintJson(o, text);
    }
    return roll.error.isEmpty() ? 0 : 1;
}

int Roll(Context &c)
{
    if (c.positional.isEmpty())
        return c.Usage(QStringLiteral("roll needs dice to roll, such as 3D6+2"));
    // "3D8 -3", "3D8" "-3" and "3D8" "-" "3" read alike: parts are joined at an operator. Any other
    // argument is stray ("3d6 extra", "3d6 1"), not glued to the dice.
    const auto isOperator = [](QChar ch) { return ch == u'+' || ch == u'-' || ch == u'*' || ch == u'/'; };
    qsizetype parts = 1;
    while (parts < c.positional.size() &&
           ((!c.positional[parts].isEmpty() && isOperator(c.positional[parts].front())) ||
            (!c.positional[parts - 1].isEmpty() && isOperator(c.positional[parts - 1].back()))))
        ++parts;
    const QString expr = c.positional.first(parts).join(QString());
    const auto parsed = DiceExpression::Parse(expr);
    if (const auto *error = std::get_if<DiceSyntaxError>(&parsed))
        return c.Usage(error->Text(expr));
    if (parts < c.positional.size())
        return c.Usage(QStringLiteral("unexpected argument \"%1\" after the dice \"%2\"")
                           .arg(c.positional[parts], c.positional.first(parts).join(u' ')));
    if (const QString bad = SeedRandom(c); !bad.isEmpty())
        return c.Usage(bad);

    const DiceExpression &e = std::get<DiceExpression>(parsed);
    const std::optional<PlainDice> plain = RollerDice(e);
    if (!plain)
        return RollAnyExpression(c, e);
    const PlainDice roll = *plain;
    if (c.parser.isSet(DistributionOption().names().constFirst())) {
        WriteDistribution(c.out, roll, c.Json());
        return 0;
    }
    // The same draws as the roller's (one per die, from the same source), each die kept for the JSON.
    const ExpressionRoll rolled = RollExpression(e, mdlDeclars::RandomSource);
    qint32 draw = 0;
    QJsonArray faces;
    for (const RolledDie &die : rolled.terms.front().dice) {
        draw += qint32(die.value);
        faces.append(die.value);
    }
    const QString text = DiceRollText(roll, draw);
    if (!c.Json()) {
        c.Print(text);
        return 0;
    }
    c.PrintJson({{QStringLiteral("dice"), roll.n},
                 {QStringLiteral("sides"), roll.s},
                 {QStringLiteral("bonus"), roll.b},
                 {QStringLiteral("lowest"), roll.Lowest()},
                 {QStringLiteral("highest"), roll.Highest()},
                 {QStringLiteral("average"), DoubledAverage(roll) / 2.0},
                 {QStringLiteral("roll"), draw},
                 {QStringLiteral("faces"), faces},
                 {QStringLiteral("result"), draw + roll.b}},
                text);
    return 0;
}

// --- reverse, dice ----------------------------------------------------------------------------

// The two range values as the dice reverse boxes take them; an exit status when they are not.
std::optional<int> ReadRange(const Context &c, qint32 &low, qint32 &high)
{
    if (c.positional.size() != 2)
        return c.Usage(
            QStringLiteral("expected two numbers, LOW and HIGH, got %1 argument(s)").arg(c.positional.size()));
    qint32 *values[] = {&low, &high};
    for (int i = 0; i < 2; ++i) {
        const QString &text = c.positional[i];
        const char *name = i == 0 ? "LOW" : "HIGH";
        if (!IsRangeBoxNumber(text))
            return c.Usage(QStringLiteral("%1 must be a number, got \"%2\"").arg(QLatin1String(name), text));
        const auto v = RangeBoxValue(text);
        if (!v)
            return c.Usage(
                QStringLiteral("%1 must lie within -2147483648 to 2147483647, got %2").arg(QLatin1String(name), text));
        *values[i] = *v;
    }
    return std::nullopt;
}

// Why a range has no dice, or nothing when it has (a range of one value is that value).
std::optional<QString> NoDice(qint32 low, qint32 high)
{
    if (high < low)
        return QStringLiteral("HIGH %1 is below LOW %2: no dice").arg(high).arg(low);
    if (high > low && !FindDiceNotation(low, high))
        return QStringLiteral("no dice give every total from %1 to %2").arg(low).arg(high);
    return std::nullopt;
}

// The texts stay as the windows show them ("Err1", "Err2", an empty notation); the status and
// the message on the error stream tell a script that they are no dice.
int Reverse(Context &c)
{
    qint32 low = 0, high = 0;
    if (const auto status = ReadRange(c, low, high))
        return *status;
    if (c.parser.isSet(AllOption().names().constFirst())) {
        // Any range of two or more values has dice of two sides; only a reversed one has none.
        const QString all = EveryNotationText(low, high);
        const std::optional<QString> reversed = high < low ? NoDice(low, high) : std::nullopt;
        QJsonObject o = EveryNotationJson(low, high);
        if (reversed)
            o.insert(QStringLiteral("error"), *reversed);
        c.Json() ? c.PrintJson(o, all) : c.Print(all);
        return reversed ? c.Fail(*reversed) : 0;
    }
    const QString text = FindDiceText(low, high);
    const std::optional<QString> noDice = NoDice(low, high);
    if (!c.Json()) {
        c.Print(text);
    } else {
        QJsonObject o{{QStringLiteral("low"), low}, {QStringLiteral("high"), high}};
        if (noDice) {
            o.insert(QStringLiteral("error"), *noDice);
        } else if (low < high) {
            const auto d = FindDiceNotation(low, high);
            o.insert(QStringLiteral("dice"), d->n);
            o.insert(QStringLiteral("sides"), d->s);
            o.insert(QStringLiteral("bonus"), d->b);
            o.insert(QStringLiteral("notation"), RangeToDice(low, high));
        }
        c.PrintJson(o, text);
    }
    return noDice ? c.Fail(*noDice) : 0;
}

int Dice(Context &c)
{
    qint32 low = 0, high = 0;
    if (const auto status = ReadRange(c, low, high))
        return *status;
    c.Print(RangeToDice(low, high));
    const std::optional<QString> noDice = NoDice(low, high);
    return noDice ? c.Fail(*noDice) : 0;
}

// --- stats ------------------------------------------------------------------------------------

template <std::size_t N>
std::optional<qint32> ListPosition(const std::array<QString, N> &names, const QString &name)
{
    for (std::size_t i = 0; i < N; ++i)
        if (names[i].compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return qint32(i);
    return std::nullopt;
}

template <std::size_t N>
QString OneOf(const std::array<QString, N> &names)
{
    return QStringList(names.begin(), names.end()).join(QStringLiteral(", "));
}

// The counter's table: name, range and value of each statistic, then the pool.
QString StatValuesText(const StatTable &table)
{
    QStringList lines{QStringLiteral("Stat         Range Value")};
    for (const StatRecord &s : table.Stats)
        lines << s.Name.leftJustified(12, u' ') +
                     (QString::number(s.Min) + u'-' + QString::number(s.Max)).rightJustified(6, u' ') +
                     QString::number(s.Value).rightJustified(6, u' ');
    lines << PoolCaption(table.PointsToDistribute);
    return lines.join(QStringLiteral("\r\n"));
}

int Stats(Context &c)
{
    const bool random = c.parser.isSet(QStringLiteral("random"));
    if (random && !c.positional.isEmpty())
        return c.Usage(QStringLiteral("--random picks the sex, race and class itself; give none of them"));
    if (!random && c.positional.size() != 3)
        return c.Usage(
            QStringLiteral("expected SEX RACE CLASS (or --random), got %1 argument(s)").arg(c.positional.size()));
    if (const QString bad = SeedRandom(c); !bad.isEmpty())
        return c.Usage(bad);
    qint32 sex = 0, race = 0, charClass = 0;
    if (random) {
        const StatSelection pick = RandomSelection();
        sex = pick.sex;
        race = pick.race;
        charClass = pick.charClass;
    } else {
        const auto s = ListPosition(SexNames, c.positional[0]);
        const auto r = ListPosition(RaceNames, c.positional[1]);
        const auto k = ListPosition(ClassNames, c.positional[2]);
        if (!s)
            return c.Usage(QStringLiteral("unknown sex \"%1\"; expected %2").arg(c.positional[0], OneOf(SexNames)));
        if (!r)
            return c.Usage(
                QStringLiteral("unknown race \"%1\"; expected one of %2").arg(c.positional[1], OneOf(RaceNames)));
        if (!k)
            return c.Usage(
                QStringLiteral("unknown class \"%1\"; expected one of %2").arg(c.positional[2], OneOf(ClassNames)));
        sex = *s;
        race = *r;
        charClass = *k;
    }
    StatTable table;
    ComputeStatLimits(table, sex, race, charClass);
    QString text = StatRangesText(table, SexNames[sex], RaceNames[race], ClassNames[charClass]);
    const bool values = c.parser.isSet(QStringLiteral("values"));
    if (values) {
        RandomizeStats(table);
        text += QStringLiteral("\r\n\r\n") + StatValuesText(table);
    }
    if (!c.Json()) {
        c.Print(text);
        return 0;
    }
    QJsonArray stats;
    for (const StatRecord &s : table.Stats) {
        QJsonObject o{{QStringLiteral("name"), s.Name},
                      {QStringLiteral("min"), s.Min},
                      {QStringLiteral("max"), s.Max},
                      {QStringLiteral("bonus"), s.Bonus}};
        if (values)
            o.insert(QStringLiteral("value"), s.Value);
        stats.append(o);
    }
    QJsonObject o{{QStringLiteral("sex"), SexNames[sex]},
                  {QStringLiteral("race"), RaceNames[race]},
                  {QStringLiteral("class"), ClassNames[charClass]},
                  {QStringLiteral("stats"), stats}};
    if (values)
        o.insert(QStringLiteral("pool"), table.PointsToDistribute);
    c.PrintJson(o, text);
    return 0;
}

// --- weapon -----------------------------------------------------------------------------------

// A value kept with its fraction, to the 15 digits the description shows rather than the
// binary expansion ("3.142125", not "3.1421249999999996").
double Shown(double value)
{
    return QString::number(value, 'g', 15).toDouble();
}

QJsonObject WeaponJson(const WeaponRecord &w, const WeaponTables &tables)
{
    const ComposedWeapon c = ComposeWeapon(w, tables);
    return {{QStringLiteral("name"), w.Name},
            {QStringLiteral("quality"), tables.Quality.Entry(w.Quality).Name},
            {QStringLiteral("buc"), tables.Buc.Entry(w.BUC).Name},
            {QStringLiteral("metal"), tables.Metal.Entry(w.Metal).Name},
            {QStringLiteral("damage"), RangeToDice(c.MinDamage, c.MaxDamage)},
            {QStringLiteral("minDamage"), c.MinDamage},
            {QStringLiteral("maxDamage"), c.MaxDamage},
            {QStringLiteral("fatigueDamage"), RangeToDice(c.MinDamageFatigue, c.MaxDamageFatigue)},
            {QStringLiteral("minDamageFatigue"), c.MinDamageFatigue},
            {QStringLiteral("maxDamageFatigue"), c.MaxDamageFatigue},
            {QStringLiteral("attackBonus"), c.AttackBonus},
            {QStringLiteral("defence"), c.Defence},
            {QStringLiteral("criticalBonus"), c.CriticalBonus},
            {QStringLiteral("damageType"), DamageTypeName(w.DamageType)},
            {QStringLiteral("speed"), c.Speed},
            {QStringLiteral("durability"), w.CurDurability},
            {QStringLiteral("maxDurability"), Shown(c.MaxDurability)},
            {QStringLiteral("weight"), Shown(c.Weight)},
            {QStringLiteral("reqStr"), w.ReqStr},
            {QStringLiteral("reqDex"), w.ReqDex},
            {QStringLiteral("reqLev"), c.ReqLev},
            {QStringLiteral("hands"), w.Hands},
            {QStringLiteral("price"), Shown(c.Price)}};
}

// "weapon.ini, quality.ini, buc.ini and metal.ini", for the help and the usage errors.
QString WeaponDataFiles()
{
    return QStringLiteral("%1, %2, %3 and %4")
        .arg(weaponFile::kWeaponFile, weaponFile::kQualityFile, weaponFile::kBucFile, weaponFile::kMetalFile);
}

// The names of a modifier table with their line breaks and controls shown (VisibleLine).
template <int Size>
void ShowNamesOnTheirLines(ModifierTable<Size> &table)
{
    for (qint32 n = 1; n <= Size; ++n) {
        ModifierRecord entry = table.Entry(n);
        entry.Name = VisibleLine(entry.Name);
        table.Set(n, std::move(entry));
    }
}

int Weapon(Context &c)
{
    if (!c.positional.isEmpty())
        return c.Usage(QStringLiteral("weapon takes no arguments, got \"%1\"").arg(c.positional.join(u' ')));
    qint32 count = 1;
    if (c.parser.isSet(QStringLiteral("count"))) {
        bool ok = false;
        count = c.parser.value(QStringLiteral("count")).toInt(&ok);
        if (!ok || count < 1 || count > kMostWeapons)
            return c.Usage(QStringLiteral("--count expects a whole number from 1 to %1").arg(kMostWeapons));
    }
    const QString folder =
        c.parser.isSet(QStringLiteral("data")) ? c.parser.value(QStringLiteral("data")) : ProgramFolder();
    if (!QFileInfo(folder).isDir())
        return c.Usage(QStringLiteral("--data expects a folder holding %1; \"%2\" is none")
                           .arg(WeaponDataFiles(), QDir::toNativeSeparators(folder)));
    if (const QString bad = SeedRandom(c); !bad.isEmpty())
        return c.Usage(bad);
    WeaponTables tables = LoadWeaponTables(folder);
    if (tables.Weapons.IsEmpty())
        return c.Fail(NewWeaponText(tables));
    if (!c.Json()) {
        ShowNamesOnTheirLines(tables.Quality);
        ShowNamesOnTheirLines(tables.Buc);
        ShowNamesOnTheirLines(tables.Metal);
    }
    for (qint32 i = 0; i < count && c.out.status() == QTextStream::Ok; ++i) {
        WeaponRecord weapon = GenerateWeapon(tables);
        if (c.Json()) {
            c.PrintJson(WeaponJson(weapon, tables), DescribeWeapon(weapon, tables));
        } else {
            weapon.Name = VisibleLine(weapon.Name);
            if (i > 0)
                c.out << '\n';
            c.Print(DescribeWeapon(weapon, tables));
        }
    }
    return 0;
}

// --- align ------------------------------------------------------------------------------------

// The meter's own file when the user has one, else the questionnaire shipped with the program.
QString DefaultQuestionFile()
{
    const QString own = MapProfilePath(kQuestionFile);
    return QFileInfo::exists(own) ? own : ShippedQuestionFile();
}

// The question and its answers, with the line breaks of the file's texts shown (VisibleLine).
void PrintQuestion(const Context &c, const QuestionnaireWalk &walk)
{
    const QString &question = walk.CurrentQuestion().Question;
    QString text = QuestionText(walk.Table(), walk.Current()); // "3 of 20", a line break, the question
    text = text.first(text.size() - question.size()) + VisibleLine(question);
    for (int j = 1; j <= 4; ++j)
        text += QStringLiteral("\r\n") + AnswerHead(j) + VisibleLine(walk.CurrentQuestion().Answer(j).Text);
    c.Print(text);
}

// An answer as typed: "1" to "4", blanks around it aside; 0 for anything else.
int AnswerNumber(const QString &text)
{
    const QString t = text.trimmed();
    return t.size() == 1 && t[0] >= u'1' && t[0] <= u'4' ? t[0].unicode() - u'0' : 0;
}

// The longest answer line read; a longer one (or an endless one, as from /dev/zero) ends the run.
constexpr qint64 kLongestAnswerLine = 1000;

// The answer to question n typed on in: 1 to 4, asked again after anything else; 0 at the input's
// end, -1 for a line longer than kLongestAnswerLine.
int AskAnswer(const Context &c)
{
    QString line;
    for (;;) {
        c.out << QStringLiteral("Answer (1-4): ");
        c.out.flush();
        if (!c.in.readLineInto(&line, kLongestAnswerLine + 1))
            return 0;
        if (line.size() > kLongestAnswerLine)
            return -1;
        if (const int answer = AnswerNumber(line))
            return answer;
        c.out << QStringLiteral("Please answer 1, 2, 3 or 4.") << '\n';
    }
}

int Align(Context &c)
{
    if (c.positional.size() > 1)
        return c.Usage(QStringLiteral("expected at most one question file, got %1").arg(c.positional.size()));
    const QString file = c.positional.isEmpty() ? DefaultQuestionFile() : c.positional[0];
    QList<int> answers;
    const bool given = c.parser.isSet(QStringLiteral("answers"));
    if (given) {
        for (const QString &a : c.parser.value(QStringLiteral("answers")).split(u',')) {
            const int answer = AnswerNumber(a);
            if (answer == 0)
                return c.Usage(
                    QStringLiteral("--answers expects numbers 1 to 4 separated by commas, got \"%1\"").arg(a));
            answers << answer;
        }
    }
    const QString path = MapProfilePath(file);
    // Anything else that is there (a folder, a pipe) is named by what it is, below.
    if (!QFileInfo(path).exists())
        return c.Fail(QStringLiteral("no question file \"%1\"").arg(QDir::toNativeSeparators(path)));
    if (const QString problem = IniFileProblem(file); !problem.isEmpty())
        return c.Fail(QStringLiteral("\"%1\" %2").arg(QDir::toNativeSeparators(path), problem));
    QuestionnaireWalk walk;
    ReadQuestionFile(file, walk.Table());
    walk.Restart();
    const qint32 count = walk.Table().Count;
    if (!walk.TakesAnswers())
        return c.Fail(QStringLiteral("\"%1\" holds no questions to ask").arg(QDir::toNativeSeparators(path)));
    if (given && answers.size() != count)
        return c.Usage(
            QStringLiteral("the questionnaire has %1 questions, --answers gives %2").arg(count).arg(answers.size()));

    while (walk.TakesAnswers()) {
        const qint32 n = walk.Current();
        int answer = 0;
        if (given) {
            answer = answers[n - 1];
        } else {
            PrintQuestion(c, walk);
            answer = AskAnswer(c);
            if (answer < 0) {
                c.out << '\n';
                return c.Fail(
                    QStringLiteral("standard input: a line longer than %1 characters").arg(kLongestAnswerLine));
            }
            if (answer == 0) {
                c.out << '\n';
                return c.Fail(QStringLiteral("the input ended before the last answer"));
            }
            c.out << '\n';
        }
        // The meter says "error" and goes on; so does this.
        if (!walk.Score(answer))
            c.err << kProgram << ' ' << c.command
                  << Visible(
                         QStringLiteral(": error: question %1, answer %2 has the code \"%3\", which counts for nothing")
                             .arg(n)
                             .arg(answer)
                             .arg(Excerpt(walk.CurrentQuestion().Answer(answer).Value)))
                  << '\n';
        walk.Next();
    }
    const AlignmentScores &scores = walk.Scores();
    c.out << AlignmentResultText(scores) << '\n'
          << QStringLiteral("Good: %1\nEvil: %2\nLaw: %3\nChaos: %4")
                 .arg(scores.Good)
                 .arg(scores.Evil)
                 .arg(scores.Law)
                 .arg(scores.Chaos)
          << '\n';
    return 0;
}

// --- check ------------------------------------------------------------------------------------

int Check(Context &c)
{
    if (c.positional.isEmpty())
        return c.Usage(QStringLiteral("check needs question files or weapon data folders to check"));
    bool clean = true;
    for (const QString &arg : std::as_const(c.positional)) {
        const QList<DataProblem> problems = CheckDataPath(arg);
        for (const DataProblem &p : std::as_const(problems))
            c.out << ProblemLine(p) << '\n';
        const bool fileClean =
            std::all_of(problems.begin(), problems.end(), [](const DataProblem &p) { return p.note; });
        if (fileClean)
            c.out << VisibleLine(arg) << QStringLiteral(": OK") << '\n';
        clean = clean && fileClean;
    }
    return clean ? 0 : 1;
}

// --- the commands -----------------------------------------------------------------------------

struct Positional {
    QString name;
    QString description;
    QString syntax; // for the help's usage line, when other than the name
};

struct Command {
    QString name;
    QString arguments; // for the usage line
    QString summary;
    QString brief; // for the program's list of commands
    QList<Positional> positionals;
    QList<QCommandLineOption> options;
    std::function<int(Context &)> run;
    bool negativeNumbers = false; // positional arguments such as "-3" are numbers, not options
};

const QString kNoDiceStatus = QStringLiteral("Exits with 1 when no dice give the range (\"Err1\", \"Err2\"%1).");

const std::vector<Command> &Commands()
{
    static const std::vector<Command> commands{
        {QStringLiteral("roll"),
         QStringLiteral("EXPR"),
         QStringLiteral(
             "Rolls dice and prints each die as it fell. nDs+b (3D6+2, 2d4-3, d20, each part at most 999) prints "
             "the dice roller's text; any other roll prints its range, exact average and every die, dropped, "
             "rerolled and exploded ones marked.\n"
             "The notation: dice NdS, d% and dF (faces -1, 0, 1); numbers, whole or not (1.5); + - * / and "
             "parentheses; floor(...), ceil(...), round(...) (halves up) and abs(...) around any part; "
             "after dice, in any order: khN klN (keep the highest or lowest N; k is kh), dhN dlN (drop; d is dl), "
             "! (explode: another die for each die on the point, the highest face unless given), !! (compound: "
             "added into the die), !p (penetrate: each extra die 1 less), r (roll again while on the point, the "
             "lowest face unless given), ro (once), a success point such as >=8 (count the dice on it) and f with "
             "a failure point (each takes one away). {A, B, ...} is a group: its members' totals added, kept, "
             "dropped or counted as dice are; a group of one member of dice joined by + keeps or drops its "
             "single dice, as roll20 does ({4d6+3d8}kh1 is the highest of the seven).\n"
             "Compare points: =N or N, <N, >N, <=N, >=N. Where rollers differ, this one reads as roll20 does: <N "
             "and >N take N in (<2 is 2 or less, >5 is 5 or more), and a plain d after dice drops the lowest. Its "
             "own rules: a die and the dice it exploded into are kept or dropped as one, and a die explodes into at "
             "most 100 more."),
         QStringLiteral("Rolls dice: 3D6+2, 4d6kh3, 3d6!, 5d10>=8; --distribution gives the exact odds"),
         {{QStringLiteral("EXPR"),
           QStringLiteral("A roll such as 3D6+2, 2d20kh1+5, 4d6r1, 3d6!!+1d8, 10d10>=8f1 or {1d20, 1d20}kl1."),
           {}}},
         {kSeed, kJson, DistributionOption()},
         Roll,
         true},
        {QStringLiteral("reverse"),
         QStringLiteral("LOW HIGH"),
         QStringLiteral("Finds the dice whose totals run from LOW to HIGH and prints the dice reverse line.\n") +
             kNoDiceStatus.arg(QStringLiteral("; the JSON then has an \"error\"")),
         QStringLiteral("Dice whose totals run from LOW to HIGH; --all lists every one"),
         {{QStringLiteral("LOW"), QStringLiteral("The lowest total."), {}},
          {QStringLiteral("HIGH"), QStringLiteral("The highest total."), {}}},
         {kJson, AllOption()},
         Reverse,
         true},
        {QStringLiteral("dice"),
         QStringLiteral("LOW HIGH"),
         QStringLiteral("Prints the dice notation for LOW to HIGH alone, as the weapon description writes it "
                        "(an empty line when there is none).\n") +
             kNoDiceStatus.arg(QStringLiteral(", the empty line")),
         QStringLiteral("The dice notation alone"),
         {{QStringLiteral("LOW"), QStringLiteral("The lowest total."), {}},
          {QStringLiteral("HIGH"), QStringLiteral("The highest total."), {}}},
         {},
         Dice,
         true},
        {QStringLiteral("stats"),
         QStringLiteral("SEX RACE CLASS"),
         QStringLiteral("Prints the stats range generator's ranges for a sex, race and class.\n"
                        "Sexes: %1\nRaces: %2\nClasses: %3")
             .arg(OneOf(SexNames), OneOf(RaceNames), OneOf(ClassNames)),
         QStringLiteral("Stat ranges; --values draws the stats"),
         {{QStringLiteral("SEX"), QStringLiteral("Male or Female (any letter case)."), {}},
          {QStringLiteral("RACE"), QStringLiteral("One of the races."), {}},
          {QStringLiteral("CLASS"), QStringLiteral("One of the classes."), {}}},
         {{QStringLiteral("values"), QStringLiteral("Adds one draw of the secondary stats and the points left.")},
          {QStringLiteral("random"), QStringLiteral("Picks sex, race and class at random.")},
          kSeed,
          kJson},
         Stats},
        {QStringLiteral("weapon"),
         QString(),
         QStringLiteral("Prints random weapons, described as the weapon generator does."),
         QStringLiteral("Random weapons"),
         {},
         {{QStringLiteral("count"), QStringLiteral("How many weapons (1 to %1; default 1).").arg(kMostWeapons),
           QStringLiteral("N")},
          {QStringLiteral("data"),
           QStringLiteral("The folder with %1 (default: the program's folder).").arg(WeaponDataFiles()),
           QStringLiteral("DIR")},
          kSeed,
          kJson},
         Weapon},
        {QStringLiteral("align"),
         QStringLiteral("[FILE]"),
         QStringLiteral("Asks the alignment questionnaire on the terminal, or takes the answers given, and prints the "
                        "alignment and the four scores."),
         QStringLiteral("The alignment questionnaire"),
         {{QStringLiteral("FILE"),
           QStringLiteral("The question file (default: the alignment meter's, else the one shipped with the program)."),
           QStringLiteral("[FILE]")}},
         {{QStringLiteral("answers"), QStringLiteral("One answer (1 to 4) per question, separated by commas."),
           QStringLiteral("LIST")}},
         Align},
        {QStringLiteral("check"),
         QStringLiteral("PATH..."),
         QStringLiteral("Checks question files and weapon data folders and lists every problem with file, section and "
                        "key, and notes on what the program reads other than it may seem: the first 1,000 of a file, "
                        "then how many more there are. Exits with 1 when it found a problem, 0 when there are none."),
         QStringLiteral("Finds problems in data files"),
         {{QStringLiteral("PATH"), QStringLiteral("A question file, a weapon data folder, or one of its four files."),
           QStringLiteral("PATH...")}},
         {},
         Check},
    };
    return commands;
}

const Command *FindCommand(const QString &name)
{
    const auto &commands = Commands();
    const auto it = std::find_if(commands.begin(), commands.end(), [&](const Command &c) { return c.name == name; });
    return it == commands.end() ? nullptr : &*it;
}

QString CommandNames()
{
    QStringList names;
    for (const Command &cmd : Commands())
        names << cmd.name;
    return names.join(QStringLiteral(", "));
}

QString ProgramHelp()
{
    QString text = kProgramUsage + QStringLiteral("\n\nThe Tamberlyn Utilities on the command line.\n\nCommands:\n");
    for (const Command &cmd : Commands())
        text += QStringLiteral("  %1 %2\n").arg((cmd.name + u' ' + cmd.arguments).leftJustified(24, u' '), cmd.brief);
    text +=
        QStringLiteral("\nOptions:\n  -h, --help     Shows this help.\n  -v, --version  Shows the version.\n\n"
                       "Run '%1 COMMAND --help' (or '%1 help COMMAND') for a command's arguments and options.\n"
                       "Every run rolls new dice unless --seed N (or TAMBERLYN_SEED=N) is given.\n"
                       "Control characters in texts from data files are shown as \\xHH, line breaks within them as "
                       "\\x0a, invisible characters as \\uHHHH.\n\n"
                       "Exit status: 0 done; 1 the command failed, \"check\" found a problem, or a range has no dice "
                       "(reverse, dice); 2 a usage error.\n")
            .arg(kProgram);
    return text;
}

// Arguments such as "-3" would be read as options: they are taken out before the parser sees the
// arguments, each with the number of positional arguments before it, and put back in their
// places among the parser's positional arguments (PositionalWithNumbers). No argument is marked,
// so any text the user gives stays what it is. The value of an option that takes one stays as it
// is ("--seed -1").
struct NegativeNumber {
    qsizetype position; // among all positional arguments
    QString text;
};

QStringList TakeNegativeNumbers(const QStringList &args, const QList<QCommandLineOption> &options,
                                std::vector<NegativeNumber> &taken)
{
    QStringList withValues;
    for (const QCommandLineOption &o : options)
        if (!o.valueName().isEmpty())
            withValues << o.names();
    static const QRegularExpression negative(QStringLiteral("^-[0-9.]"));
    QStringList result{args.value(0)};
    qsizetype positionals = 0;
    bool optionValue = false;
    bool ended = false;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        if (optionValue) {
            optionValue = false;
        } else if (ended || a == u"-" || !a.startsWith(u'-')) {
            ++positionals;
        } else if (negative.match(a).hasMatch()) {
            taken.push_back({positionals++, a});
            continue;
        } else if (a == u"--") {
            ended = true;
        } else if (!a.contains(u'=')) {
            optionValue = withValues.contains(a.mid(a.startsWith(QStringLiteral("--")) ? 2 : 1));
        }
        result << a;
    }
    return result;
}

QStringList PositionalWithNumbers(const QStringList &parsed, const std::vector<NegativeNumber> &taken)
{
    QStringList all;
    auto number = taken.begin();
    for (const QString &p : parsed) {
        while (number != taken.end() && number->position <= all.size())
            all << (number++)->text;
        all << p;
    }
    for (; number != taken.end(); ++number)
        all << number->text;
    return all;
}

// The parser's complaint in this program's words: unknown options named as typed ("-jsn" and
// "--jsn" are the same option to the parser), the rest without its capital and full stop, values
// in double quotes.
QString ParseError(const QCommandLineParser &parser, const QStringList &args)
{
    QStringList unknown;
    for (const QString &name : parser.unknownOptionNames()) {
        const bool single = name.size() == 1 || std::any_of(args.begin(), args.end(), [&](const QString &a) {
                                return a == u'-' + name || a.startsWith(u'-' + name + u'=');
                            });
        unknown << QStringLiteral("\"%1%2\"").arg(single ? QStringLiteral("-") : QStringLiteral("--"), name);
    }
    if (!unknown.isEmpty())
        return (unknown.size() == 1 ? QStringLiteral("unknown option %1") : QStringLiteral("unknown options %1"))
            .arg(unknown.join(QStringLiteral(", ")));
    QString text = parser.errorText();
    if (text.endsWith(u'.'))
        text.chop(1);
    if (!text.isEmpty())
        text[0] = text[0].toLower();
    return text.replace(u'\'', u'"');
}

int RunCommand(const Command &cmd, const QStringList &rest, QTextStream &out, QTextStream &err, QTextStream &in)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(cmd.summary);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows this help."));
    parser.addOption(help);
    for (const Positional &p : cmd.positionals)
        parser.addPositionalArgument(p.name, p.description, p.syntax);
    parser.addOptions(cmd.options);

    const QString usage = QStringLiteral("Usage: %1 %2 [options]%3")
                              .arg(kProgram, cmd.name, cmd.arguments.isEmpty() ? QString() : u' ' + cmd.arguments);
    std::vector<NegativeNumber> numbers;
    QStringList args = QStringList{kProgram + u' ' + cmd.name} + rest;
    if (cmd.negativeNumbers)
        args = TakeNegativeNumbers(args, cmd.options, numbers);
    Context c{out, err, in, parser, cmd.name, {}, usage};
    if (!parser.parse(args))
        return c.Usage(ParseError(parser, args));
    if (parser.isSet(help)) {
        // The parser's own usage line names the program as started; ours names the command.
        QString text = parser.helpText();
        out << usage << text.mid(text.indexOf(u'\n'));
        return 0;
    }
    c.positional = PositionalWithNumbers(parser.positionalArguments(), numbers);
    return cmd.run(c);
}

bool IsHelp(const QString &arg)
{
    return arg == u"-h" || arg == u"--help" || arg == u"help";
}
} // namespace

int RunCli(const QStringList &args, QTextStream &out, QTextStream &err, QTextStream &in)
{
    const QString first = args.value(1);
    int code = 0;
    if (args.size() < 2) {
        code = UsageError(err, kProgram, QStringLiteral("no command given"), kProgramUsage);
    } else if (IsHelp(first)) {
        // "help COMMAND" is that command's help; "help help", "--help --help" the program's.
        const Command *cmd = args.size() > 2 ? FindCommand(args[2]) : nullptr;
        if (args.size() > 3)
            code = UsageError(err, kProgram,
                              QStringLiteral("help takes one command at most, got \"%1\"").arg(args.mid(2).join(u' ')),
                              kProgramUsage);
        else if (cmd != nullptr)
            code = RunCommand(*cmd, {QStringLiteral("--help")}, out, err, in);
        else if (args.size() > 2 && !IsHelp(args[2]))
            code = UsageError(err, kProgram,
                              QStringLiteral("unknown command \"%1\"; expected one of %2").arg(args[2], CommandNames()),
                              kProgramUsage);
        else
            out << ProgramHelp();
    } else if (first == u"-v" || first == u"--version") {
        out << kProgram << u' ' << QStringLiteral(TAMBERLYN_VERSION) << '\n';
    } else if (const Command *cmd = FindCommand(first)) {
        code = RunCommand(*cmd, args.mid(2), out, err, in);
    } else {
        code = UsageError(err, kProgram,
                          QStringLiteral("unknown command \"%1\"; expected one of %2").arg(first, CommandNames()),
                          kProgramUsage);
    }
    out.flush();
    if (out.status() != QTextStream::Ok) {
        // As the standard tools do: output that did not arrive (a full disk, a closed standard
        // output, an I/O error) is a failure, said on the error stream.
        const auto *file = qobject_cast<const QFileDevice *>(out.device());
        const QString why = file != nullptr && file->error() != QFileDevice::NoError ? file->errorString()
                                                                                     : QStringLiteral("write error");
        err << kProgram << QStringLiteral(": cannot write the output: ") << why << '\n';
        code = 1;
    }
    err.flush();
    return code;
}

} // namespace tamberlyn
