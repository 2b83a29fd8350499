#pragma once

#include "cli/Cli.h"
#include "support/Files.h"
#include "support/QStringPrinter.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace tamberlyn::test {

// What one run of the command-line core printed, and its exit status.
struct CliResult {
    int code = -1;
    QString out;
    QString err;
};

// Runs the core as "tamberlyn-cli args...", with input as what the user types.
inline CliResult RunCliWith(const QStringList &args, QString input = {})
{
    CliResult r;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    QTextStream in(&input);
    r.code = RunCli(QStringList{QStringLiteral("tamberlyn-cli")} + args, out, err, in);
    return r;
}

inline QString Fixture(const QString &name)
{
    return QStringLiteral(TAMBERLYN_TEST_DATA "/fixtures/") + name;
}

} // namespace tamberlyn::test
