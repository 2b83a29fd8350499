#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <optional>

namespace tamberlyn {

// The number at the start of a text, as data files and text boxes are read: leading blanks
// skipped, an optional sign, digits, an optional fraction and, where allowed, an optional
// exponent. A text that starts with no number has the value 0 and length 0.
struct NumericPrefix {
    double value = 0.0;
    qsizetype length = 0; // characters taken, leading blanks included; 0 when there is no number
};

enum class Exponent { NotAllowed, Allowed };

NumericPrefix LeadingNumber(QStringView text, Exponent exponent = Exponent::NotAllowed);

// True when the whole text, apart from blanks around it, is one number; the empty text is none.
bool IsWholeNumber(QStringView text, Exponent exponent = Exponent::NotAllowed);

// Nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2), as the
// data files expect. Empty when the result does not fit in 32 bits (or the value is not finite).
std::optional<qint32> RoundHalfEven(double value);

// The same, with values beyond the 32-bit range held at its nearest end (NaN gives 0).
qint32 RoundHalfEvenClamped(double value);

// A stored whole number: the leading number of the text rounded half to even; 0 for none.
qint32 WholeNumberOf(QStringView text);

// The n >= 1 for which name is prefix followed by n in decimal with at least minDigits digits,
// zero-padded, as a file's numbered sections are written ("WEAPON007", "LEVEL3"); the prefix's
// letter case does not matter, as in every section name. 0 for any other name.
qint32 SectionNumber(QStringView name, QStringView prefix, int minDigits);

// A value kept with its fraction: at most 15 significant digits, no trailing zeros, no group
// separators (12.54, 37.5, 120). Only the decimal separator is the locale's; the digits are 0 to
// 9 and the minus sign is "-", as in every other number the program writes.
QString FormatGeneral(double value, const QLocale &locale = QLocale());

// "+5", "-12", and the empty text for 0.
QString SignedText(qint32 value);

// A seed as typed: a whole number from 0 to 2^64 - 1 in decimal digits; none for anything else.
std::optional<quint64> SeedOfText(const QString &text);

} // namespace tamberlyn
