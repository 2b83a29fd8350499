// Windows only: the save through its seam (faults in each call, the lock of a folder that takes
// no lock file) and the journal of a rewrite in place as the next read finds it.
#include "profile/Journal.h"
#include "profile/ProfileSave.h"
#include "profile/WinSaveSystem.h"
#include "profile/modIni.h"

#include "support/Files.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include <windows.h>

using namespace tamberlyn;
using tamberlyn::test::ReadBytes;
using tamberlyn::test::WriteBytes;

namespace {

const wchar_t *W(const QString &path)
{
    return reinterpret_cast<const wchar_t *>(path.utf16());
}

QString Native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The real calls, with one of them failing with error on its nth use; a folder that refuses new
// files (no lock file, no copy) where refusing.
class FailingSystem : public SaveSystem {
public:
    std::string call; // "" fails none
    int nth = 1;      // 0: every one
    DWORD error = 0;
    bool refusing = false;

    void *OpenLock(const QString &path) override
    {
        if (refusing)
            return Refuse();
        return Fails("OpenLock") ? nullptr : SaveSystem::OpenLock(path);
    }
    void *CreateCopy(const QString &path) override
    {
        if (refusing && path.endsWith(u".saving"))
            return Refuse();
        return Fails("CreateCopy") ? nullptr : SaveSystem::CreateCopy(path);
    }
    void *OpenToRewrite(const QString &path) override
    {
        return Fails("OpenToRewrite") ? nullptr : SaveSystem::OpenToRewrite(path);
    }
    bool Write(void *h, const char *data, qint64 size) override
    {
        return !Fails("Write") && SaveSystem::Write(h, data, size);
    }
    bool SetEnd(void *h) override { return !Fails("SetEnd") && SaveSystem::SetEnd(h); }
    bool Flush(void *h) override { return !Fails("Flush") && SaveSystem::Flush(h); }
    bool LockWhole(void *h) override { return !Fails("LockWhole") && SaveSystem::LockWhole(h); }
    bool Replace(const QString &target, const QString &copy) override
    {
        return !Fails("Replace") && SaveSystem::Replace(target, copy);
    }
    bool Move(const QString &copy, const QString &target) override
    {
        return !Fails("Move") && SaveSystem::Move(copy, target);
    }

private:
    int seen_ = 0;
    bool Fails(const char *name)
    {
        if (call != name || (++seen_ != nth && nth != 0))
            return false;
        SetLastError(error);
        return true;
    }
    static void *Refuse()
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
};

class ProfileSaveWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        QDir(Journals()).removeRecursively();
    }
    void TearDown() override { QDir(Journals()).removeRecursively(); }

    // Where the save keeps its journals: the user's local app data.
    static QString Journals()
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
               QStringLiteral("/tamberlyn/journal");
    }

    // The journal's name for the file at path: its volume and index.
    static QString JournalOf(const QString &path)
    {
        HANDLE h = CreateFileW(W(Native(path)), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        BY_HANDLE_FILE_INFORMATION info{};
        EXPECT_TRUE(GetFileInformationByHandle(h, &info));
        CloseHandle(h);
        const quint64 index = (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
        return Journals() + QStringLiteral("/%1-%2.journal").arg(info.dwVolumeSerialNumber).arg(index);
    }

    QString File(const QByteArray &bytes)
    {
        const QString path = dir_.filePath(QStringLiteral("f%1.ini").arg(++count_));
        WriteBytes(path, bytes);
        return path;
    }

    QStringList JournalFiles() const { return QDir(Journals()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir dir_;
    int count_ = 0;
};

const QByteArray kOld = "[S]\r\nk=old\r\n" + QByteArray(300, ';') + "\r\n";
const QByteArray kNew = "[S]\r\nk=new\r\n";

// A rewrite in place cut short left its journal: the next read finishes it where the file is in
// a state that rewrite could have left, and sets it aside, telling so, where the file changed since.
TEST_F(ProfileSaveWindowsTest, AJournalIsFinishedOnlyOverWhatItsRewriteCouldHaveLeft)
{
    const struct {
        const char *what;
        QByteArray file;
        const char *value; // what the read gives
        bool finished;
    } cases[] = {
        {"the old bytes", kOld, "new", true},
        {"the new bytes over the start of the old", kNew + kOld.mid(kNew.size()), "new", true},
        {"the new bytes written whole", kNew, "new", true},
        {"the old bytes cut short", kOld.left(20), "new", true},
        {"edited by another program since", "[S]\r\nk=edited\r\n", "edited", false},
        {"edited in place, the same size", QByteArray(kOld).replace("old", "odd"), "odd", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = File(c.file);
        WriteBytes(JournalOf(path), JournalBytes({QFile::encodeName(path), kOld, kNew}));
        EXPECT_EQ(ReadIni(QStringLiteral("S"), QStringLiteral("k"), path), QString::fromLatin1(c.value));
        EXPECT_EQ(IniFileProblem(path), QString());
        EXPECT_FALSE(QFile::exists(JournalOf(path)));
        if (c.finished) {
            EXPECT_EQ(ReadBytes(path), kNew);
            EXPECT_EQ(IniFileNotice(path), QString());
        } else {
            EXPECT_EQ(ReadBytes(path), c.file);
            const QString notice = IniFileNotice(path);
            EXPECT_TRUE(notice.contains(u"changed by something else since")) << notice.toStdString();
            // Kept, and a later save of the file does not apply it either.
            EXPECT_TRUE(WriteIni(QStringLiteral("S"), QStringLiteral("j"), QStringLiteral("1"), path));
            EXPECT_EQ(ReadIni(QStringLiteral("S"), QStringLiteral("k"), path), QString::fromLatin1(c.value));
        }
        QDir(Journals()).removeRecursively();
    }
}

// What stands at a journal's name but is no journal of this program is neither read nor
// applied, and the read says so.
TEST_F(ProfileSaveWindowsTest, WhatIsNoJournalOfThisProgramIsIgnoredAndTold)
{
    const QString elsewhere = dir_.filePath(QStringLiteral("elsewhere.journal"));
    const struct {
        const char *what;
        bool (*make)(const QString &journal, const QString &elsewhere);
        const char *told;
    } cases[] = {
        {"a folder", [](const QString &j, const QString &) { return QDir().mkpath(j); }, "a folder"},
        {"a file with another name too",
         [](const QString &j, const QString &e) { return CreateHardLinkW(W(Native(j)), W(Native(e)), nullptr) != 0; },
         "another name"},
        {"a link to a journal elsewhere",
         [](const QString &j, const QString &e) { return CreateSymbolicLinkW(W(Native(j)), W(Native(e)), 0) != 0; },
         "a link"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = File(kOld);
        QDir().mkpath(Journals());
        WriteBytes(elsewhere, JournalBytes({QFile::encodeName(path), kOld, kNew}));
        // Wine makes links that lead nowhere: those are not tried.
        if (!c.make(JournalOf(path), elsewhere) ||
            GetFileAttributesW(W(Native(JournalOf(path)))) == INVALID_FILE_ATTRIBUTES) {
            std::printf("%s: cannot be made here (error %lu), not tried\n", c.what, GetLastError());
            QDir(Journals()).removeRecursively();
            continue;
        }
        EXPECT_EQ(ReadIni(QStringLiteral("S"), QStringLiteral("k"), path), QStringLiteral("old"));
        EXPECT_EQ(ReadBytes(path), kOld);
        const QString notice = IniFileNotice(path);
        EXPECT_TRUE(notice.contains(u"not a journal of this program")) << notice.toStdString();
        EXPECT_TRUE(notice.contains(QLatin1String(c.told))) << notice.toStdString();
        QDir(Journals()).removeRecursively();
        QFile::remove(elsewhere);
    }
}

// A journal that cannot be finished (another program holds the file, letting it be read but not
// written): the read says the file may be damaged and where the journal is, and reads nothing.
TEST_F(ProfileSaveWindowsTest, AReplayThatFailsIsToldByTheRead)
{
    const QString path = File(kNew + kOld.mid(kNew.size()));
    const QString journal = JournalOf(path);
    WriteBytes(journal, JournalBytes({QFile::encodeName(path), kOld, kNew}));
    HANDLE held = CreateFileW(W(Native(path)), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(ReadIni(QStringLiteral("S"), QStringLiteral("k"), path), QString());
    const QString problem = IniFileProblem(path);
    EXPECT_TRUE(problem.contains(u"may be damaged")) << problem.toStdString();
    EXPECT_TRUE(problem.contains(u"it is open in another program")) << problem.toStdString();
    EXPECT_TRUE(problem.contains(Native(journal))) << problem.toStdString();
    CloseHandle(held);
    // Once it can be written, the next read finishes the save.
    EXPECT_EQ(ReadIni(QStringLiteral("S"), QStringLiteral("k"), path), QStringLiteral("new"));
    EXPECT_EQ(ReadBytes(path), kNew);
}

// A failing call leaves the old file (or, in place, the old bytes written back) and names the
// true reason and the step.
TEST_F(ProfileSaveWindowsTest, EachFailingCallIsToldWithItsReason)
{
    const struct {
        const char *call;
        int nth;
        DWORD error;
        bool refusing;
        const char *told;
    } cases[] = {
        {"OpenLock", 1, ERROR_DISK_FULL, false, "lock file"},
        {"CreateCopy", 1, ERROR_DISK_FULL, false, "the disk is full (making the new copy in its folder)"},
        {"Write", 1, ERROR_DISK_FULL, false, "the disk is full (writing the new copy)"},
        {"Flush", 1, ERROR_IO_DEVICE, false, "input/output error (storing the new copy on the disk)"},
        {"Replace", 0, ERROR_SHARING_VIOLATION, false, "it is open in another program"},
        {"Replace", 0, ERROR_ACCESS_DENIED, false, "permission denied (putting the new copy in the old one's place)"},
        {"LockWhole", 1, ERROR_NOT_SUPPORTED, true, "cannot be saved safely"},
        {"CreateCopy", 1, ERROR_DISK_FULL, true, "the disk is full (keeping its new contents in a journal"},
        {"Write", 1, ERROR_DISK_FULL, true, "the disk is full (keeping its new contents in a journal"},
        {"Write", 2, ERROR_DISK_FULL, true, "the disk is full (rewriting it in place). The old contents were written"},
        {"SetEnd", 1, ERROR_IO_DEVICE, true, "input/output error (rewriting it in place). The old contents"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.call) + " #" + std::to_string(c.nth) + (c.refusing ? " in place" : ""));
        const QString path = File(kOld);
        FailingSystem system;
        system.call = c.call;
        system.nth = c.nth;
        system.error = c.error;
        system.refusing = c.refusing;
        ProfileSave save(path, system);
        const bool saved = save.Open() && save.Commit(kNew);
        EXPECT_FALSE(saved);
        const std::string why = save.ErrorString().toStdString();
        EXPECT_NE(why.find(c.told), std::string::npos) << why;
        EXPECT_EQ(why.find(".."), std::string::npos) << why;
        EXPECT_EQ(ReadBytes(path), kOld);
        EXPECT_TRUE(JournalFiles().isEmpty()) << JournalFiles().join(u' ').toStdString();
        EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).filter(u".saving"), QStringList());
    }
}

// Where no lock file can be made, the file itself is locked: a second save waits for the first
// and starts from what it stored.
TEST_F(ProfileSaveWindowsTest, WithoutALockFileTheFileItselfIsLocked)
{
    const QString path = File("[S]\r\n");
    FailingSystem refusing;
    refusing.refusing = true;
    auto first = std::make_unique<ProfileSave>(path, refusing);
    ASSERT_TRUE(first->Open()) << first->ErrorString().toStdString();
    std::atomic<bool> opened{false};
    std::optional<QByteArray> seen;
    QString why;
    QThread *second = QThread::create([&] {
        ProfileSave save(path, refusing);
        opened = save.Open();
        seen = save.Current();
        why = save.ErrorString();
    });
    second->start();
    QThread::msleep(300);
    EXPECT_FALSE(opened) << "the second save did not wait";
    ASSERT_TRUE(first->Commit("[S]\r\na=1\r\n")) << first->ErrorString().toStdString();
    first.reset();
    ASSERT_TRUE(second->wait(15000));
    delete second;
    EXPECT_TRUE(opened) << why.toStdString();
    EXPECT_EQ(seen, QByteArray("[S]\r\na=1\r\n"));
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});
    EXPECT_TRUE(JournalFiles().isEmpty());
}

} // namespace
