#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

namespace tamberlyn::test {

// The whole file as it lies on disk; a file that cannot be read fails the test.
inline QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Makes bytes the whole file, creating its folder; a file that cannot be written fails the test.
inline void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
}

// The same for a text, written as UTF-8.
inline void WriteText(const QString &path, const QString &text)
{
    WriteBytes(path, text.toUtf8());
}

} // namespace tamberlyn::test
