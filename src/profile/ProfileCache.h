#pragma once

#include "profile/FileStamp.h"

#include <QMutex>
#include <QString>

#include <memory>
#include <vector>

namespace tamberlyn {

class IniFile;

// What a look-up found: the parsed file (nullptr for one that cannot be read), where it lies,
// and why it could not be read (to follow its name in a message).
struct Found {
    std::shared_ptr<const IniFile> file;
    QString path;
    QString problem;
};

// Parsed copies of the files read last. Each use checks the file's stamp, so a file changed,
// replaced or deleted since is read anew: the cache only saves parsing an unchanged file again
// for every key. Beyond the file read last it keeps only what fits in kKeptBytes, so that a
// large file read once is not held for the life of the program. A rewrite in place of the file
// that was cut short is finished before the file is read (ProfileSave.h).
class ProfileCache {
public:
    Found Get(const QString &fileName);
    // Forgets the copy of the file at path: written by this program, it is read anew.
    void Drop(const QString &path);
    // Keeps what fits in kKeptBytes, the files read last first.
    void Trim();

private:
    struct Entry {
        QString fileName; // as asked for
        QString path;
        QByteArray nativePath;
        Stamp stamp;
        std::shared_ptr<const IniFile> file;
        bool confirmByBytes = false;
    };
    std::vector<Entry>::iterator Find(const QString &fileName, QString *path);
    Found Read(std::vector<Entry>::iterator entry, const QString &fileName, const QString &path,
               const QByteArray &nativePath);
    void TrimLocked(std::size_t alwaysKept);

    static constexpr std::size_t kEntries = 8;
    static constexpr qsizetype kKeptBytes = 4 * 1024 * 1024;
    QMutex mutex_;
    std::vector<Entry> entries_;
};

// The one cache of the program's reads.
ProfileCache &Cache();

} // namespace tamberlyn
