#pragma once

#include <QString>
#include <QList>

namespace tamberlyn {

// Profile (INI) files. Every file the program reads or writes goes through these.

// The value of key in section, or the empty text when the file, the section or the key is
// missing; at most 254 characters. Never creates the file.
QString ReadIni(const QString &section, const QString &key, const QString &fileName);

// Stores value under key in section, creating the file, section or key as needed and leaving
// every other line as it was. Returns false when the file could not be written; the old file
// is then untouched.
bool WriteIni(const QString &section, const QString &key, const QString &value, const QString &fileName);

// Many writes to one file as one read-modify-write: Commit() leaves the same bytes as the
// writes made one by one with WriteIni, in one atomic replacement of the file.
class IniBatch {
public:
    explicit IniBatch(QString fileName);
    void Write(const QString &section, const QString &key, const QString &value);
    bool Commit();
    // Why the last Commit failed, for a message to the user; empty after a success.
    QString ErrorString() const { return error_; }

private:
    struct Entry {
        QString section, key, value;
    };
    QString fileName_;
    QList<Entry> entries_;
    QString error_;
};

// Maps the program's fixed paths onto this platform: elsewhere than Windows "c:\questions.ini"
// lives in a folder for drive c under the user's data directory, and "\" separates folders.
QString MapProfilePath(const QString &path);

} // namespace tamberlyn
