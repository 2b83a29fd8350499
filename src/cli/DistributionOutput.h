#pragma once

#include <QCommandLineOption>
#include <QJsonObject>
#include <QString>
#include <QtGlobal>

class QTextStream;

namespace tamberlyn {

struct PlainDice;
class DiceExpression;
class DiceOdds;
struct RollSummary;

// roll --distribution and reverse --all.
QCommandLineOption DistributionOption();
QCommandLineOption AllOption();

// The chance of every total of the dice rolled one by one: a head with the range, mean and
// deviation (and the number of rolls, when counted exactly), then one line per total with its
// ways, chance, chance of it or more and of it or less, and a bar. With json, one object:
// dice, sides, bonus, lowest, highest, mean, deviation, exact, and "distribution" from each
// total (as a string, lowest first) to its chance; when exact also "outcomes" and "ways".
void WriteDistribution(QTextStream &out, const PlainDice &roll, bool json);

// The same for any dice expression, from its odds: the head names the expression and, where
// explosions were followed only so far, the chance left out ("Beyond"); totals that are not whole
// are written to two places. The JSON has "expression" in place of dice, sides and bonus, and
// "beyond".
void WriteExpressionDistribution(QTextStream &out, const DiceExpression &expression, const DiceOdds &odds, bool json);

// A roll's range and average as the JSON of roll and roll --distribution give them: "lowest",
// "highest", "noLowerBound" or "noUpperBound" (true where only the roller's cap on explosions sets
// that end), "average", "averageFraction" ("7/2", where it is exact), and for an average sampled
// "averageSamples" and "averageStandardError".
void InsertSummary(QJsonObject &object, const RollSummary &summary);

// Every dice for LOW to HIGH, flattest first, with mean, deviation and shape (a bar of the spread
// beside one even die over the range), the dice reverse's answer marked; "Err1" or the value alone as the dice reverse
// says for a range without dice.
QString EveryNotationText(qint32 low, qint32 high);
QJsonObject EveryNotationJson(qint32 low, qint32 high);

} // namespace tamberlyn
