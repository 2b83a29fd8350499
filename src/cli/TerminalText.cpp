#include "cli/TerminalText.h"

namespace tamberlyn {

namespace {
constexpr qsizetype kLongestExcerpt = 60;

bool IsControl(char16_t c)
{
    return (c < 0x20 && c != u'\n' && c != u'\t') || (c >= 0x7f && c <= 0x9f);
}
} // namespace

QString Visible(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (IsControl(c.unicode()))
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

qsizetype CharacterCount(QStringView text)
{
    qsizetype n = 0;
    for (const QChar c : text)
        n += c.isLowSurrogate() ? 0 : 1;
    return n;
}

QString Excerpt(QStringView value)
{
    const qsizetype characters = CharacterCount(value);
    if (characters <= kLongestExcerpt)
        return Visible(value);
    qsizetype units = 0;
    for (qsizetype kept = 0; kept < kLongestExcerpt; ++kept)
        units += value.at(units).isHighSurrogate() && units + 1 < value.size() ? 2 : 1;
    return Visible(value.first(units)) + u'\u2026';
}

} // namespace tamberlyn
