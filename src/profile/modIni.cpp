// frm..., mdlDeclars, modIni, Cmnd(N), txtN: the design's own names, kept on purpose (docs/DEVELOPING.md, "Names").
#include "profile/modIni.h"

#include "profile/IniFile.h"
#include "profile/ProfileCache.h"
#include "profile/ProfilePaths.h"
#include "profile/ProfileSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace tamberlyn {

namespace {

constexpr qsizetype kLongestValue = 254;

// A value cut to what the callers can hold, never between the halves of a surrogate pair.
QString Cut(QString value)
{
    if (value.size() > kLongestValue)
        value.truncate(value.at(kLongestValue - 1).isHighSurrogate() ? kLongestValue - 1 : kLongestValue);
    return value;
}

// The session of this thread's load step, if one is open.
thread_local IniReadSession *tSession = nullptr;

// The parsed file for a read: inside a session the session's copy, with nothing to hold;
// outside one the cache's, checked now, held in *holder.
const IniFile *Current(const QString &fileName, std::shared_ptr<const IniFile> *holder)
{
    if (tSession != nullptr)
        return tSession->File(fileName).get();
    *holder = Cache().Get(fileName).file;
    return holder->get();
}

} // namespace

IniReadSession::IniReadSession() : outermost_(tSession == nullptr)
{
    if (outermost_)
        tSession = this;
}

IniReadSession::~IniReadSession()
{
    if (!outermost_)
        return;
    tSession = nullptr;
    files_.clear();
    Cache().Trim();
}

const std::shared_ptr<const IniFile> &IniReadSession::File(const QString &fileName)
{
    if (!outermost_ && tSession != nullptr && tSession != this)
        return tSession->File(fileName);
    for (const Pinned &p : files_)
        if (p.fileName == fileName)
            return p.file;
    Found found = Cache().Get(fileName);
    files_.push_back({fileName, std::move(found.path), std::move(found.file)});
    return files_.back().file;
}

std::optional<QString> IniReadSession::Value(const QString &section, const QString &key, const QString &fileName)
{
    if (!outermost_ && tSession != nullptr && tSession != this)
        return tSession->Value(section, key, fileName);
    const IniFile *file = File(fileName).get();
    if (file == nullptr)
        return std::nullopt;
    if (file != lastFile_ || section != lastSection_) {
        lastFile_ = file;
        lastSection_ = section;
        lastNumber_ = file->SectionIndex(section);
    }
    return lastNumber_ ? file->Value(*lastNumber_, key) : std::nullopt;
}

void IniReadSession::Drop(const QString &path)
{
    lastFile_ = nullptr;
    files_.erase(std::remove_if(files_.begin(), files_.end(), [&](const Pinned &p) { return p.path == path; }),
                 files_.end());
}

QString CutIniValue(QString value)
{
    return Cut(std::move(value));
}

QString ReadIni(const QString &section, const QString &key, const QString &fileName)
{
    if (fileName.isEmpty())
        return {};
    if (tSession != nullptr)
        return Cut(tSession->Value(section, key, fileName).value_or(QString()));
    const std::shared_ptr<const IniFile> file = Cache().Get(fileName).file;
    if (!file)
        return {};
    return Cut(file->Value(section, key).value_or(QString()));
}

QStringList IniSectionNames(const QString &fileName)
{
    if (fileName.isEmpty())
        return {};
    std::shared_ptr<const IniFile> holder;
    const IniFile *file = Current(fileName, &holder);
    return file ? file->SectionNames() : QStringList();
}

std::shared_ptr<const IniFile> ReadIniFile(const QString &fileName)
{
    if (fileName.isEmpty())
        return nullptr;
    if (tSession != nullptr)
        return tSession->File(fileName);
    return Cache().Get(fileName).file;
}

QString IniFileProblem(const QString &fileName)
{
    if (fileName.isEmpty())
        return QStringLiteral("no file name was given");
    const QString path = MapProfilePath(fileName);
    const QFileInfo info(path);
    if (info.isDir())
        return QStringLiteral("is a folder, not a data file");
    if (info.exists() && !info.isFile())
        return QStringLiteral("is a device or a pipe, not a data file");
    if (info.size() > kLargestProfileFile)
        return QStringLiteral("is larger than %1 MiB, the most a data file may hold")
            .arg(kLargestProfileFile / (1024 * 1024));
    {
        QFile file;
        if (QString why; !OpenForReading(file, QFile::encodeName(path), &why))
            return QStringLiteral("cannot be read: %1").arg(why);
    }
    // Read, as a read of its values will: a failing disk shows only then. The copy read stays
    // for those reads; in a session, the session's.
    if (tSession != nullptr)
        return tSession->File(fileName) ? QString() : Cache().Get(fileName).problem;
    return Cache().Get(fileName).problem;
}

QString IniFileNotice(const QString &fileName)
{
    if (fileName.isEmpty())
        return {};
    const std::optional<Stamp> stamp = StampOfPath(QFile::encodeName(MapProfilePath(fileName)));
    return stamp ? JournalNotice(quint64(stamp->device), quint64(stamp->inode)) : QString();
}

bool WriteIni(const QString &section, const QString &key, const QString &value, const QString &fileName)
{
    IniBatch batch(fileName);
    batch.Write(section, key, value);
    return batch.Commit();
}

IniBatch::IniBatch(QString fileName) : fileName_(std::move(fileName)) {}

void IniBatch::Write(const QString &section, const QString &key, const QString &value)
{
    entries_.append({section, key, value});
}

bool IniBatch::Fail(const QString &why)
{
    error_ = why;
    becameUtf8_ = false;
    return false;
}

// A commit that cannot store every write stores none of them.
bool IniBatch::Commit()
{
    declined_ = false;
    toStore_ = false;
    if (fileName_.isEmpty())
        return Fail(QStringLiteral("No file name was given."));
    for (const Entry &e : std::as_const(entries_)) {
        if (!IniFile::StorableSection(e.section))
            return Fail(QStringLiteral("\"%1\" cannot be a section name.").arg(e.section));
        if (!IniFile::StorableKey(e.key))
            return Fail(QStringLiteral("\"%1\" cannot be a key name.").arg(e.key));
    }
    const QString path = MapProfilePath(fileName_);
    if (const QString why = MakeDriveFolder(fileName_); !why.isEmpty())
        return Fail(why);
    // The file is read again under the save's lock, never taken from the cache, so that an
    // update another process made meanwhile is kept.
    ProfileSave save(path);
    const bool opened = save.Open();
    // Where Windows refuses the file (a standard user in the root of c:), it goes to the user's
    // store, starting from what the real file holds.
    const QString copy = VirtualStorePath(fileName_);
    const bool storable = !copy.isEmpty() && copy != path;
    if (!opened && !(save.Refused() && storable))
        return Fail(save.ErrorString());
    if (opened) {
        if (const std::optional<bool> done = CommitInto(save, path, save.Current()))
            return *done;
        if (!(save.Refused() && storable))
            return Fail(save.ErrorString());
    }
    if (const QString why = MakeFolders(QFileInfo(copy).absolutePath()); !why.isEmpty())
        return Fail(QStringLiteral("The folder %1 of your store cannot be made: %2.")
                        .arg(QDir::toNativeSeparators(QFileInfo(copy).absolutePath()), why));
    ProfileSave stored(copy);
    if (!stored.Open())
        return Fail(stored.ErrorString());
    toStore_ = true;
    const std::optional<bool> done = CommitInto(stored, copy, stored.Current() ? stored.Current() : save.Current());
    return done ? *done : Fail(stored.ErrorString());
}

// The writes applied to base and committed through save: true when stored, false when refused
// for what the file holds (the error is then set), nothing when the commit itself failed.
std::optional<bool> IniBatch::CommitInto(ProfileSave &save, const QString &path, const std::optional<QByteArray> &base)
{
    // A file that is not read is not written either: lines of another encoding added to it would
    // spoil it for every program.
    if (base)
        if (const QString encoding = IniFile::UnreadEncoding(*base); !encoding.isEmpty())
            return Fail(QStringLiteral("The file is %1 text, which is not read or written: data files are UTF-8 "
                                       "or Windows-1252.")
                            .arg(encoding));
    if (guard_ && !guard_(path, base)) {
        declined_ = true;
        return Fail(QString());
    }
    IniFile file = base ? IniFile::Parse(*base) : IniFile();
    for (const Entry &e : std::as_const(entries_))
        file.Set(e.section, e.key, e.value);
    if (edit_)
        if (const QString refused = edit_(file); !refused.isEmpty()) {
            error_ = refused;
            becameUtf8_ = false;
            return false;
        }
    bool becameUtf8 = false;
    const QByteArray bytes = file.ToBytes(&becameUtf8);
    const bool committed = save.Commit(bytes);
    // Written by this program (or perhaps so, when the commit failed half way), the file is
    // read anew by the next read, in a session too.
    Cache().Drop(path);
    if (tSession != nullptr)
        tSession->Drop(path);
    if (!committed)
        return std::nullopt;
    entries_.clear();
    edit_ = nullptr;
    error_.clear();
    becameUtf8_ = becameUtf8;
    storedAt_ = path;
    stored_ = bytes;
    return true;
}

} // namespace tamberlyn
