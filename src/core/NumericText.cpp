#include "core/NumericText.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace tamberlyn {

namespace {
bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}
bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Scans the number at 'pos'; returns the end position, or 'pos' when there is none.
qsizetype ScanNumber(QStringView text, qsizetype pos, Exponent exponent)
{
    qsizetype i = pos;
    const qsizetype n = text.size();
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < n && IsDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == u'.') {
        qsizetype j = i + 1;
        qsizetype fraction = 0;
        while (j < n && IsDigit(text[j])) {
            ++j;
            ++fraction;
        }
        if (digits + fraction > 0) {
            i = j;
            digits += fraction;
        }
    }
    if (digits == 0)
        return pos;
    if (exponent == Exponent::Allowed && i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == u'+' || text[j] == u'-'))
            ++j;
        const qsizetype start = j;
        while (j < n && IsDigit(text[j]))
            ++j;
        if (j > start)
            i = j;
    }
    return i;
}

double ParseScanned(QStringView number)
{
    std::string ascii;
    ascii.reserve(size_t(number.size()));
    for (QChar c : number)
        ascii.push_back(char(c.unicode()));
    const char *first = ascii.data();
    const char *last = ascii.data() + ascii.size();
    bool negative = false;
    if (first != last && (*first == '+' || *first == '-')) {
        negative = *first == '-';
        ++first;
    }
    double value = 0.0;
    const auto result = std::from_chars(first, last, value);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone: decide between overflow and underflow.
        const bool hasNonZeroMantissa =
            std::string_view(first, last).find_first_of("123456789") != std::string_view::npos;
        const auto e = std::string_view(first, last).find_first_of("eE");
        const bool negativeExponent = e != std::string_view::npos && e + 1 < ascii.size() && first[e + 1] == '-';
        value = (hasNonZeroMantissa && !negativeExponent) ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -value : value;
}
} // namespace

NumericPrefix LeadingNumber(QStringView text, Exponent exponent)
{
    qsizetype start = 0;
    while (start < text.size() && IsBlank(text[start]))
        ++start;
    const qsizetype end = ScanNumber(text, start, exponent);
    if (end == start)
        return {};
    return {ParseScanned(text.mid(start, end - start)), end};
}

bool IsWholeNumber(QStringView text, Exponent exponent)
{
    const NumericPrefix prefix = LeadingNumber(text, exponent);
    if (prefix.length == 0)
        return false;
    for (qsizetype i = prefix.length; i < text.size(); ++i)
        if (!IsBlank(text[i]))
            return false;
    return true;
}

std::optional<qint32> RoundHalfEven(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double rounded = std::nearbyint(value); // the default rounding mode sends halves to even
    if (rounded < -2147483648.0 || rounded > 2147483647.0)
        return std::nullopt;
    return qint32(rounded);
}

qint32 RoundHalfEvenClamped(double value)
{
    if (std::isnan(value))
        return 0;
    if (const auto r = RoundHalfEven(value))
        return *r;
    return value < 0 ? std::numeric_limits<qint32>::min() : std::numeric_limits<qint32>::max();
}

qint32 WholeNumberOf(QStringView text)
{
    return RoundHalfEvenClamped(LeadingNumber(text).value);
}

QString FormatGeneral(double value, const QLocale &locale)
{
    // The locale's own digits and minus sign (Arabic-Indic digits, U+2212) would stand beside the
    // plain ones of every other number in the same text.
    QString text = QString::number(value, 'g', 15);
    const qsizetype point = text.indexOf(u'.');
    if (point >= 0)
        text.replace(point, 1, locale.decimalPoint());
    return text;
}

qint32 SectionNumber(QStringView name, QStringView prefix, int minDigits)
{
    if (!name.startsWith(prefix, Qt::CaseInsensitive))
        return 0;
    const QStringView digits = name.sliced(prefix.size());
    if (digits.size() < minDigits || digits.size() > 10 ||
        !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return 0;
    // Leading zeros only up to minDigits: "WEAPON0007" is not how weapon 7 is written.
    if (digits.size() > minDigits && digits.front() == u'0')
        return 0;
    const qint64 n = digits.toLongLong();
    return n >= 1 && n <= std::numeric_limits<qint32>::max() ? qint32(n) : 0;
}

std::optional<quint64> SeedOfText(const QString &text)
{
    bool ok = false;
    const quint64 seed = text.toULongLong(&ok);
    // toULongLong takes "+5", " 5" and "0x5" as well; a seed is digits only.
    if (!ok || text.isEmpty() || !std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }))
        return std::nullopt;
    return seed;
}

QString SignedText(qint32 value)
{
    if (value == 0)
        return QString();
    // Widened so that the lowest 32-bit value still prints its digits.
    const qint64 wide = value;
    return wide > 0 ? QStringLiteral("+") + QString::number(wide) : QString::number(wide);
}

} // namespace tamberlyn
