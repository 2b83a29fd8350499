#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>

#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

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

#ifdef Q_OS_UNIX
// Where this process keeps a journal of a rewrite in place of path, without its ending
// (".journal", or ".kept" for one set aside): named by the file's device and inode.
inline QString JournalStemOf(const QString &path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/tamberlyn/journal/%1-%2").arg(quint64(st.st_dev)).arg(quint64(st.st_ino));
}
#endif

} // namespace tamberlyn::test
