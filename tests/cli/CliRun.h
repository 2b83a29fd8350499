#pragma once

#include "cli/Cli.h"
#include "support/Files.h"
#include "support/QStringPrinter.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <gtest/gtest.h>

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

// Runs in the C locale, whatever the machine's: decimal points stay points.
class CliTest : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

// A JSON line the CLI printed, as an object.
inline QJsonObject JsonOf(const QString &line)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(line.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
    return doc.object();
}

inline QString Fixture(const QString &name)
{
    return QStringLiteral(TAMBERLYN_TEST_DATA "/fixtures/") + name;
}

} // namespace tamberlyn::test
