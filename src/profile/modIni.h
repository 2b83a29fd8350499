// frm..., mdlDeclars, modIni, Cmnd(N), txtN: the design's own names, kept on purpose (docs/DEVELOPING.md, "Names").
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tamberlyn {

class IniFile;
class ProfileSave;

// Profile (INI) files. Every file the program reads or writes goes through these. Names match
// regardless of letter case and blanks; files are read as UTF-8 when they are UTF-8 (or begin
// with a byte-order mark) and as Windows-1252 otherwise. The rules of the format are in IniFile.h.

// The largest profile file that is read: far above any questionnaire or weapon list (a list of
// 1,000 weapons takes a third of a megabyte), and small enough that the largest loads in a few
// seconds. A larger file, a folder, a device or a pipe reads as a missing file; IniFileProblem
// says why.
inline constexpr qint64 kLargestProfileFile = 64 * 1024 * 1024;

// The value of key in section, or the empty text when the file, the section or the key is
// missing; at most 254 characters. Never creates the file. A parsed copy of the file is kept;
// outside a read session it is checked against the file on every call, so a change made in
// between is always seen.
QString ReadIni(const QString &section, const QString &key, const QString &fileName);

// The reads of one load step (a questionnaire, the weapon tables, a data check) as one view of
// each file: while a session lives on this thread, each file is checked once, at its first read,
// and every later read sees that same state of it, so a file replaced half way through cannot
// give a table that is half old and half new. The next session sees any change made meanwhile.
// Sessions nest: an inner one reads as the outermost one. A write by this program drops its
// copy of the file, in the session too.
class IniReadSession {
public:
    IniReadSession();
    ~IniReadSession();
    IniReadSession(const IniReadSession &) = delete;
    IniReadSession &operator=(const IniReadSession &) = delete;

    // The file's parsed copy for this session, nullptr for a file that cannot be read.
    const std::shared_ptr<const IniFile> &File(const QString &fileName);
    void Drop(const QString &path);

private:
    friend QString ReadIni(const QString &, const QString &, const QString &);
    std::optional<QString> Value(const QString &section, const QString &key, const QString &fileName);

    struct Pinned {
        QString fileName, path;
        std::shared_ptr<const IniFile> file;
    };
    std::vector<Pinned> files_;
    bool outermost_ = false;
    // The section read last: a load reads many keys of one section one after the other.
    const IniFile *lastFile_ = nullptr;
    QString lastSection_;
    std::optional<quint32> lastNumber_;
};

// The parsed file, as ReadIni sees it (inside a session, the session's copy), with values in
// full rather than cut to 254 characters; nullptr for a missing or unreadable file.
std::shared_ptr<const IniFile> ReadIniFile(const QString &fileName);

// Why fileName cannot be read as a profile file, to follow its name in a message ("is larger
// than 64 MiB, the most a data file may hold"): missing or unreadable, a folder, a device or a
// pipe, larger than kLargestProfileFile, or UTF-16 or UTF-32 text (IniFile::UnreadEncoding).
// Empty when it can be read.
QString IniFileProblem(const QString &fileName);

// What the user should know of fileName though it reads well, as a sentence: a save of it that
// was cut short and not finished, because the file changed since (its journal is kept aside), or
// something at its journal's name that is not this program's journal. Empty when there is
// nothing to tell. The data check and the windows that read a file show it.
QString IniFileNotice(const QString &fileName);

// What ReadIni makes of a longer value: its first 254 UTF-16 code units, or 253 where the cut
// would fall between the halves of a surrogate pair (a character beyond the Basic Multilingual
// Plane, such as most emoji).
QString CutIniValue(QString value);

// Stores value under key in section, creating the file, section or key as needed and leaving
// every other line as it was; any text reads back as it was written. The file is read again and
// saved under a lock that other processes of the program take too, so no one's update is lost;
// how it is saved (links, owners, folders only the file may be written in) is in ProfileSave.h.
// Returns false when the file could not be written or is not known to be on the disk (read-only,
// missing folder, disk full, an I/O error, no file name, a name that cannot be stored); the old
// file is then untouched unless IniBatch::ErrorString says otherwise.
bool WriteIni(const QString &section, const QString &key, const QString &value, const QString &fileName);

// Many writes to one file as one read-modify-write: Commit() leaves the same bytes as the
// writes made one by one with WriteIni, in one atomic replacement of the file. A Commit that
// cannot store every write stores none of them.
class IniBatch {
public:
    explicit IniBatch(QString fileName);
    void Write(const QString &section, const QString &key, const QString &value);
    // A change worked out from the file as it is at Commit, read under the save's lock, so that
    // a list in the file changes by one entry without losing another process's: edit is given
    // the file after the writes (empty when there is none) and changes it, or returns why it
    // will not, and then nothing is stored and ErrorString says that reason.
    void Edit(std::function<QString(IniFile &file)> edit) { edit_ = std::move(edit); }
    bool Commit();
    // Why the last Commit failed, for a message to the user; empty after a success.
    QString ErrorString() const { return error_; }
    // Whether the last Commit turned a Windows file (Windows-1252 or ASCII, or a new one) into
    // UTF-8, because a text it stored cannot be held in Windows-1252 (see IniFile::ToBytes):
    // the user should know, since Windows programs of old read such a file's letters wrongly.
    bool BecameUtf8() const { return becameUtf8_; }

    // Asked under the save's lock, with where the file is and what it holds now (nothing where
    // there is no file), before the writes are applied: false leaves the file as it is, and
    // Commit then returns false with Declined() and an empty ErrorString().
    using Guard = std::function<bool(const QString &path, const std::optional<QByteArray> &current)>;
    void SetGuard(Guard guard) { guard_ = std::move(guard); }
    bool Declined() const { return declined_; }
    // Where the last Commit stored the file: its path, or its copy in the user's store (see
    // VirtualStorePath) where Windows refused the folder; and the bytes it holds now.
    QString StoredAt() const { return storedAt_; }
    bool ToStore() const { return toStore_; }
    const QByteArray &Stored() const { return stored_; }

private:
    struct Entry {
        QString section, key, value;
    };
    std::optional<bool> CommitInto(ProfileSave &save, const QString &path, const std::optional<QByteArray> &base);
    bool Fail(const QString &why);
    QString fileName_;
    QList<Entry> entries_;
    std::function<QString(IniFile &)> edit_;
    QString error_;
    bool becameUtf8_ = false;
    Guard guard_;
    bool declined_ = false;
    QString storedAt_;
    bool toStore_ = false;
    QByteArray stored_;
};

// The names of a profile file's sections, in file order (the first of names that stand twice),
// as ReadIni sees them; none for a missing file. For finding which numbered sections exist
// without asking for every number.
QStringList IniSectionNames(const QString &fileName);

// Maps the program's fixed paths onto this platform: elsewhere than Windows "c:\questions.ini"
// lives in a folder for drive c under the user's data directory (~/.local/share/tamberlyn/c),
// and "\" separates folders. A name without a folder stays in the working directory.
// On Windows, "c:\questions.ini" is the real drive's file, unless the user's store holds a copy
// of it (VirtualStorePath), which is then read and written in its place.
QString MapProfilePath(const QString &path);

// Where a file in a place that Windows closes to standard users goes instead, as Windows' own
// file virtualisation does for older programs: a copy in a store of the user's. A save that
// Windows refuses there (no new file may be made in the folder, nor the file be written) is
// made in the copy, which from then on is read before the real file; a file at the real path
// that was never saved over is read as it is. Protected places are the roots of drives and the
// folders named in protectedFolders (and what lies within them); the copy of "c:\x\y.ini" is
// store + "/C/x/y.ini". Empty for every other path.
QString VirtualStorePath(const QString &path, const QString &store, const QStringList &protectedFolders);
// The same with this user's store (%LOCALAPPDATA%\tamberlyn\VirtualStore) and the folders of
// programs and of Windows itself; always empty elsewhere than Windows, where "c:\" is a folder
// of the user's own.
QString VirtualStorePath(const QString &path);

} // namespace tamberlyn
