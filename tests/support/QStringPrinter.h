#pragma once

#include <QString>
#include <QStringList>

#include <ostream>

// Lets failing expectations show texts as texts, one line of a list per line.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList &lines, std::ostream *os)
{
    for (const QString &line : lines)
        *os << "\n  \"" << line.toStdString() << '"';
}
