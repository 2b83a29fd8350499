#include "profile/PosixSaveSystem.h"
#include "profile/ProfileSave.h"
#include "profile/modIni.h"
#include "support/Files.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tamberlyn;

namespace {

const QByteArray kOld = "[S]\r\nk=old\r\n";
const QString kNewValue = QString(3000, u'n'); // the file grows, so that room must be found

QString S(const char *text)
{
    return QString::fromUtf8(text);
}

QByteArray N(const QString &path)
{
    return QFile::encodeName(path);
}

void Put(const QString &path, const QByteArray &bytes, mode_t mode = 0644)
{
    test::WriteBytes(path, bytes);
    ASSERT_EQ(::chmod(N(path).constData(), mode), 0);
}

struct stat Stat(const QString &path)
{
    struct stat st {};
    EXPECT_EQ(::stat(N(path).constData(), &st), 0) << path.toStdString();
    return st;
}

QStringList Files(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

bool Root()
{
    return ::geteuid() == 0;
}

// Runs body in a child process and gives its exit code; a crash gives 128 and the signal.
int InChild(const std::function<int()> &body)
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Another user, with one supplementary group; only root can become one.
constexpr uid_t kUser = 65534;
constexpr gid_t kUserGroup = 65534;
constexpr gid_t kSharedGroup = 100;

// The other user's own data folder, where a rewrite in place keeps its journal.
QString otherUserData;

bool BecomeUser()
{
    const gid_t groups[] = {kSharedGroup};
    if (::setgroups(1, groups) != 0 || ::setgid(kUserGroup) != 0 || ::setuid(kUser) != 0)
        return false;
    qputenv("XDG_DATA_HOME", QFile::encodeName(otherUserData));
    qputenv("HOME", QFile::encodeName(otherUserData)); // where the tests' data folder lies
    return true;
}

// A save by another user, in a child: 0 when it saved, 1 when it failed with a message, 2 when
// it failed without one or could not become that user.
int SaveAsUser(const QString &path, const QString &value = S("new"))
{
    return InChild([&] {
        if (!BecomeUser())
            return 2;
        IniBatch batch(path);
        batch.Write(S("S"), S("k"), value);
        if (batch.Commit())
            return 0;
        return batch.ErrorString().isEmpty() ? 2 : 1;
    });
}

class SaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // Other users must reach the folders below, as in a shared game folder.
        ASSERT_EQ(::chmod(N(dir_.path()).constData(), 0755), 0);
        otherUserData = dir_.filePath(S("other-user-data"));
        ASSERT_TRUE(QDir().mkpath(otherUserData));
        if (Root()) {
            ASSERT_EQ(::chown(N(otherUserData).constData(), kUser, kUserGroup), 0);
        }
    }
    void TearDown() override
    {
        for (const QString &folder : QDir(dir_.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            ::chmod(N(dir_.filePath(folder)).constData(), 0755);
    }
    QString Path(const QString &name = S("t.ini")) const { return dir_.filePath(name); }
    QString Folder(const QString &name, mode_t mode) const
    {
        const QString path = dir_.filePath(name);
        EXPECT_TRUE(QDir().mkpath(path));
        EXPECT_EQ(::chmod(N(path).constData(), mode), 0);
        return path;
    }

    QTemporaryDir dir_;
};

enum class Step { None, Write, Allocate, Truncate, DataSync, FolderSync, ChangeMode, ChangeOwner, Rename };

// Fails one step the given number of times with the given error, as a full or failing disk
// would, once it has let the first passes of it through.
class FailingSystem : public SaveSystem {
public:
    FailingSystem(Step step, int error, int times = 1000, int passes = 0)
        : step_(step), error_(error), times_(times), passes_(passes)
    {
    }
    ssize_t Write(int fd, const char *data, size_t size, off_t offset) override
    {
        return Fails(Step::Write) ? -1 : SaveSystem::Write(fd, data, size, offset);
    }
    int Allocate(int fd, off_t size) override { return Fails(Step::Allocate) ? -1 : SaveSystem::Allocate(fd, size); }
    int Truncate(int fd, off_t size) override { return Fails(Step::Truncate) ? -1 : SaveSystem::Truncate(fd, size); }
    int DataSync(int fd) override { return Fails(Step::DataSync) ? -1 : SaveSystem::DataSync(fd); }
    int FolderSync(int fd) override { return Fails(Step::FolderSync) ? -1 : SaveSystem::FolderSync(fd); }
    int ChangeMode(int fd, mode_t mode) override
    {
        return Fails(Step::ChangeMode) ? -1 : SaveSystem::ChangeMode(fd, mode);
    }
    int ChangeOwner(int fd, uid_t owner, gid_t group) override
    {
        return Fails(Step::ChangeOwner) ? -1 : SaveSystem::ChangeOwner(fd, owner, group);
    }
    int Rename(const char *from, const char *to) override
    {
        return Fails(Step::Rename) ? -1 : SaveSystem::Rename(from, to);
    }

private:
    bool Fails(Step step)
    {
        if (step != step_ || times_ == 0)
            return false;
        if (passes_ > 0) {
            --passes_;
            return false;
        }
        --times_;
        errno = error_;
        return true;
    }
    Step step_;
    int error_;
    int times_;
    int passes_;
};

QByteArray NewBytes()
{
    return "[S]\r\nk=" + kNewValue.toUtf8() + "\r\n";
}

TEST_F(SaveTest, EveryFailingStepIsReportedAndKeepsTheOldFile)
{
    const struct {
        const char *what;
        bool inPlace; // the folder is read-only, so the file is rewritten where it is
        Step step;
        int error;
        int times;
        const char *says;
        QByteArray left; // what the file holds afterwards
        int passes = 0;  // calls of the step that succeed first
    } cases[] = {
        {"short of room writing the copy", false, Step::Write, ENOSPC, 1000, "the disk is full", kOld},
        {"I/O error writing the copy", false, Step::Write, EIO, 1000, "input/output error", kOld},
        {"I/O error syncing the copy", false, Step::DataSync, EIO, 1000, "input/output error", kOld},
        {"no room at writeback", false, Step::DataSync, ENOSPC, 1000, "the disk is full", kOld},
        {"quota at writeback", false, Step::DataSync, EDQUOT, 1000, "quota", kOld},
        {"permissions refused", false, Step::ChangeMode, EPERM, 1000, "old permissions", kOld},
        {"rename refused", false, Step::Rename, EIO, 1000, "in the old one's place", kOld},
        {"folder sync failing", false, Step::FolderSync, EIO, 1000, "could not be stored on the disk", NewBytes()},
        {"in place, no room", true, Step::Allocate, ENOSPC, 1000, "the disk is full", kOld},
        // The journal's write and sync come first.
        {"in place, journal not written", true, Step::Write, EIO, 1000, "old file is unchanged", kOld},
        {"in place, journal not synced", true, Step::DataSync, EIO, 1000, "old file is unchanged", kOld},
        {"in place, journal's folder not synced", true, Step::FolderSync, EIO, 1000, "old file is unchanged", kOld},
        {"in place, write failing once", true, Step::Write, EIO, 1, "old contents were written back", kOld, 1},
        {"in place, sync failing once", true, Step::DataSync, EIO, 1, "old contents were written back", kOld, 1},
        {"in place, cut failing once", true, Step::Truncate, EIO, 1, "old contents were written back", kOld},
        {"in place, disk gone", true, Step::Write, EIO, 1000, "may be damaged", kOld, 1},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = Folder(QString::number(++n), 0755);
        const QString path = folder + S("/t.ini");
        Put(path, kOld, 0640);
        if (c.inPlace) {
            ASSERT_EQ(::chmod(N(folder).constData(), 0555), 0);
        }
        const ino_t inode = Stat(path).st_ino;
        {
            FailingSystem system(c.step, c.error, c.times, c.passes);
            ProfileSave save(path, system);
            ASSERT_TRUE(save.Open()) << save.ErrorString().toStdString();
            ASSERT_EQ(save.Current(), kOld);
            EXPECT_FALSE(save.Commit(NewBytes()));
            EXPECT_TRUE(save.ErrorString().contains(S(c.says))) << save.ErrorString().toStdString();
            EXPECT_TRUE(save.ErrorString().contains(path)) << save.ErrorString().toStdString();
        }
        EXPECT_EQ(test::ReadBytes(path), c.left);
        EXPECT_EQ(Stat(path).st_mode & 07777, 0640u);
        if (c.inPlace) {
            EXPECT_EQ(Stat(path).st_ino, inode);
        }
        EXPECT_EQ(Files(folder), QStringList{S("t.ini")}) << "a copy or a lock stayed";
    }
}

TEST_F(SaveTest, OwnerAndGroupAreKept)
{
    if (!Root())
        GTEST_SKIP() << "needs root to own files as others";
    // Root saving another user's file gives the new copy that user and group.
    const QString path = Path();
    Put(path, kOld, 0664);
    ASSERT_EQ(::chown(N(path).constData(), kUser, kUserGroup), 0);
    const ino_t inode = Stat(path).st_ino;
    ASSERT_TRUE(WriteIni(S("S"), S("k"), S("root"), path));
    EXPECT_NE(Stat(path).st_ino, inode) << "replaced in one step";
    EXPECT_EQ(Stat(path).st_uid, kUser);
    EXPECT_EQ(Stat(path).st_gid, kUserGroup);
    EXPECT_EQ(Stat(path).st_mode & 07777, 0664u);

    // A refused owner is no failure: the file is rewritten in place and keeps it.
    FailingSystem refusing(Step::ChangeOwner, EPERM);
    ProfileSave save(path, refusing);
    ASSERT_TRUE(save.Open());
    EXPECT_TRUE(save.Commit(NewBytes())) << save.ErrorString().toStdString();
    EXPECT_EQ(test::ReadBytes(path), NewBytes());
    EXPECT_EQ(Stat(path).st_uid, kUser);

    // Users in a shared folder: a member of the file's group keeps the group on its own file,
    // and a file of somebody else is rewritten in place, so owner and group stay as they were.
    const QString shared = Folder(S("shared"), 0777);
    const struct {
        const char *what;
        uid_t owner;
        gid_t group;
        mode_t folderMode;
        bool replaced;
    } cases[] = {
        {"own file, shared group", kUser, kSharedGroup, 0777, true},
        {"another's file, shared group", 0, kSharedGroup, 0777, false},
        {"another's file in a sticky folder", 0, 0, 01777, false},
        {"a folder the user cannot write", 0, 0, 0755, false},
    };
    // What another user is refused is said as such, not as a read-only file.
    Put(shared + S("/theirs.ini"), kOld, 0644);
    ASSERT_EQ(::chmod(N(shared).constData(), 0755), 0);
    const auto refusal = [&](const QString &path) {
        InChild([&] {
            if (!BecomeUser())
                return 2;
            IniBatch batch(path);
            batch.Write(S("S"), S("k"), S("v"));
            batch.Commit();
            QFile out(Path(S("why.txt")));
            return out.open(QIODevice::WriteOnly) && out.write(batch.ErrorString().toUtf8()) > 0 ? 0 : 3;
        });
        const QString why = QString::fromUtf8(test::ReadBytes(Path(S("why.txt"))));
        QFile::remove(Path(S("why.txt")));
        return why;
    };
    ASSERT_EQ(::chmod(N(dir_.path()).constData(), 0777), 0); // where the child leaves its message
    EXPECT_EQ(refusal(shared + S("/theirs.ini")), S("You have no permission to change ") + shared + S("/theirs.ini."));
    EXPECT_EQ(refusal(shared + S("/new.ini")),
              S("No new file can be made in the folder ") + shared + S(": you have no permission to add files to it."));
    ASSERT_EQ(::chmod(N(dir_.path()).constData(), 0755), 0);
    QFile::remove(shared + S("/theirs.ini"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(::chmod(N(shared).constData(), c.folderMode), 0);
        const QString file = shared + S("/shared.ini");
        Put(file, kOld, 0666);
        ASSERT_EQ(::chown(N(file).constData(), c.owner, c.group), 0);
        const ino_t before = Stat(file).st_ino;
        EXPECT_EQ(SaveAsUser(file), 0);
        EXPECT_EQ(test::ReadBytes(file), QByteArray("[S]\r\nk=new\r\n"));
        EXPECT_EQ(Stat(file).st_uid, c.owner);
        EXPECT_EQ(Stat(file).st_gid, c.group);
        EXPECT_EQ(Stat(file).st_mode & 07777, 0666u);
        EXPECT_EQ(Stat(file).st_ino != before, c.replaced);
        EXPECT_EQ(Files(shared), QStringList{S("shared.ini")});
        QFile::remove(file);
    }
}

TEST_F(SaveTest, AFolderThatTakesNoNewFileIsWrittenInPlace)
{
    // Root honours the write bits of the folder: the file is rewritten, the folder unchanged.
    const QString folder = Folder(S("ro"), 0755);
    const QString path = folder + S("/t.ini");
    Put(path, kOld, 0644);
    ASSERT_EQ(::chmod(N(folder).constData(), 0555), 0);
    const ino_t inode = Stat(path).st_ino;
    ASSERT_TRUE(WriteIni(S("S"), S("k"), kNewValue, path));
    EXPECT_EQ(test::ReadBytes(path), NewBytes());
    EXPECT_EQ(ReadIni(S("S"), S("k"), path), kNewValue.left(254));
    ASSERT_TRUE(WriteIni(S("S"), S("k"), S("short"), path));
    EXPECT_EQ(test::ReadBytes(path), QByteArray("[S]\r\nk=short\r\n")) << "the rest of the longer file was cut";
    EXPECT_EQ(Stat(path).st_ino, inode);
    EXPECT_EQ(Files(folder), QStringList{S("t.ini")});
}

TEST_F(SaveTest, MessagesNameWhatIsWrong)
{
    const QString roFolder = Folder(S("ro"), 0755);
    Put(roFolder + S("/in.ini"), kOld, 0444);
    ASSERT_EQ(::chmod(N(roFolder).constData(), 0555), 0);
    Put(Path(S("ro.ini")), kOld, 0444);
    const struct {
        const char *what;
        QString path;
        QString says;
    } cases[] = {
        {"read-only file", Path(S("ro.ini")), Path(S("ro.ini")) + S(" is read-only")},
        {"read-only file in a read-only folder", roFolder + S("/in.ini"), roFolder + S("/in.ini is read-only")},
        {"new file in a read-only folder", roFolder + S("/new.ini"),
         S("No new file can be made in the folder ") + roFolder + S(": the folder is read-only")},
        {"missing folder", Path(S("gone/new.ini")), S("The folder ") + Path(S("gone")) + S(" does not exist")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        IniBatch batch(c.path);
        batch.Write(S("S"), S("k"), S("new"));
        EXPECT_FALSE(batch.Commit());
        EXPECT_TRUE(batch.ErrorString().contains(c.says)) << batch.ErrorString().toStdString();
    }
}

TEST_F(SaveTest, LinksAreJudgedByWhatTheyLeadTo)
{
    // A chain of relative links is followed to the file, and stays a chain of links.
    Folder(S("sub"), 0755);
    Put(Path(), kOld);
    ASSERT_EQ(::symlink("../t.ini", N(Path(S("sub/l2"))).constData()), 0);
    ASSERT_EQ(::symlink("sub/l2", N(Path(S("l1"))).constData()), 0);
    ASSERT_TRUE(WriteIni(S("S"), S("k"), S("via links"), Path(S("l1"))));
    EXPECT_EQ(ReadIni(S("S"), S("k"), Path()), S("via links"));
    EXPECT_TRUE(QFileInfo(Path(S("l1"))).isSymLink());
    EXPECT_TRUE(QFileInfo(Path(S("sub/l2"))).isSymLink());

    // A link to a file not there yet makes that file.
    ASSERT_EQ(::symlink("made.ini", N(Path(S("tomake"))).constData()), 0);
    ASSERT_TRUE(WriteIni(S("S"), S("k"), S("v"), Path(S("tomake"))));
    EXPECT_TRUE(QFileInfo(Path(S("made.ini"))).isFile());
    EXPECT_TRUE(QFileInfo(Path(S("tomake"))).isSymLink());

    // Into a read-only folder: refused as when the target is named, even for root.
    const QString locked = Folder(S("locked"), 0755);
    Put(locked + S("/ro.ini"), kOld, 0444);
    ASSERT_EQ(::chmod(N(locked).constData(), 0555), 0);
    ASSERT_EQ(::symlink(N(locked + S("/new.ini")).constData(), N(Path(S("tonew"))).constData()), 0);
    ASSERT_EQ(::symlink(N(locked + S("/ro.ini")).constData(), N(Path(S("toro"))).constData()), 0);
    // A loop.
    ASSERT_EQ(::symlink("loop2", N(Path(S("loop1"))).constData()), 0);
    ASSERT_EQ(::symlink("loop1", N(Path(S("loop2"))).constData()), 0);
    const struct {
        const char *what, *link;
        QString says;
    } refused[] = {
        {"new file in a read-only folder", "tonew", S("the folder ") + locked + S(": the folder is read-only")},
        {"read-only file", "toro", locked + S("/ro.ini is read-only")},
        {"loop", "loop1", S("lead in a circle")},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.what);
        IniBatch batch(Path(S(c.link)));
        batch.Write(S("S"), S("k"), S("new"));
        EXPECT_FALSE(batch.Commit());
        EXPECT_TRUE(batch.ErrorString().contains(c.says)) << batch.ErrorString().toStdString();
        EXPECT_TRUE(QFileInfo(Path(S(c.link))).isSymLink()) << "the link was replaced";
    }
    EXPECT_EQ(Files(locked), QStringList{S("ro.ini")});
    EXPECT_EQ(test::ReadBytes(locked + S("/ro.ini")), kOld);
}

// Stops the process at once where a kill between the two last steps of a save would.
class KilledBeforeRename : public SaveSystem {
public:
    int Rename(const char *, const char *) override { ::_exit(9); }
};

TEST_F(SaveTest, ASaveKilledHalfWayLeavesNothingThatPilesUp)
{
    const QString path = Path();
    Put(path, kOld);
    for (int round = 0; round < 3; ++round) {
        const int code = InChild([&] {
            KilledBeforeRename killer;
            ProfileSave save(path, killer);
            return save.Open() && !save.Commit(NewBytes()) ? 0 : 1;
        });
        ASSERT_EQ(code, 9);
        // The whole copy and the lock of the killed save are left, under fixed names.
        EXPECT_EQ(Files(dir_.path()), (QStringList{S("t.ini"), S("t.ini.lock"), S("t.ini.saving")}));
        EXPECT_EQ(test::ReadBytes(path), kOld);
    }
    // The next save takes the stale lock over and removes the copy.
    ASSERT_TRUE(WriteIni(S("S"), S("k"), S("after"), path));
    EXPECT_EQ(Files(dir_.path()), QStringList{S("t.ini")});
    EXPECT_EQ(ReadIni(S("S"), S("k"), path), S("after"));

    // A lock file killed before it named its process is stale once it is a few seconds old.
    Put(path + S(".lock"), QByteArray());
    const timespec old[2] = {{::time(nullptr) - 5, 0}, {::time(nullptr) - 5, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, N(path + S(".lock")).constData(), old, 0), 0);
    ASSERT_TRUE(WriteIni(S("S"), S("k"), S("again"), path));
    EXPECT_EQ(Files(dir_.path()), QStringList{S("t.ini")});
}

TEST_F(SaveTest, SavesFromManyProcessesLoseNoUpdate)
{
    const QString path = Path();
    Put(path, "[S]\r\n");
    constexpr int kProcesses = 8, kSaves = 40;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            bool ok = true;
            for (int n = 1; n <= kSaves; ++n)
                ok = WriteIni(S("S"), QStringLiteral("p%1").arg(p), QString::number(n), path) && ok;
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int p = 0; p < kProcesses; ++p)
        EXPECT_EQ(ReadIni(S("S"), QStringLiteral("p%1").arg(p), path), QString::number(kSaves)) << p;
    EXPECT_EQ(Files(dir_.path()), QStringList{S("t.ini")});
}

TEST_F(SaveTest, AFullDiskLeavesTheOldFile)
{
    const QString disk = Folder(S("disk"), 0755);
    if (!Root() || ::mount("tamberlyn-test", N(disk).constData(), "tmpfs", 0, "size=64k,mode=0755") != 0)
        GTEST_SKIP() << "cannot mount a small file system here";
    struct Unmount {
        QByteArray at;
        ~Unmount()
        {
            ::chmod(at.constData(), 0755);
            ::umount(at.constData());
        }
    } unmount{N(disk)};
    const QString path = disk + S("/t.ini");
    Put(path, kOld);
    // Fill the disk up to a few blocks.
    QFile filler(disk + S("/filler"));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size()) {
    }
    filler.close();
    filler.resize(filler.size() - 8192);
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "replacing");
        ::chmod(N(disk).constData(), inPlace ? 0555 : 0755);
        IniBatch batch(path);
        batch.Write(S("S"), S("k"), QString(20000, u'x'));
        EXPECT_FALSE(batch.Commit());
        EXPECT_TRUE(batch.ErrorString().contains(S("the disk is full"))) << batch.ErrorString().toStdString();
        EXPECT_EQ(test::ReadBytes(path), kOld);
        EXPECT_EQ(Files(disk), (QStringList{S("filler"), S("t.ini")}));
    }
}

} // namespace

namespace {

// Another process that opens a save of path and holds it for ms milliseconds before it stores
// key=value; started once it holds it.
struct Holder {
    QProcess process;
    Holder(const QString &path, const char *key, int ms)
    {
        process.start(QStringLiteral(INI_KILL_WRITER),
                      {S("--hold"), path, S("S"), S(key), S("held"), QString::number(ms)});
        EXPECT_TRUE(process.waitForReadyRead(10000)) << process.readAllStandardError().toStdString();
    }
    ~Holder()
    {
        EXPECT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }
};

// A save in a child process that is stopped if it hangs: 0 saved, 1 failed with a message that
// goes to *why, 128 + the signal when it was stopped.
int GuardedSave(const QString &path, QString *why = nullptr, unsigned seconds = 5)
{
    const QString said = path + S(".why");
    const int code = InChild([&] {
        ::alarm(seconds);
        IniBatch batch(path);
        batch.Write(S("S"), S("k"), S("new"));
        const bool ok = batch.Commit();
        ::alarm(0);
        if (!ok)
            test::WriteBytes(said, batch.ErrorString().toUtf8());
        return ok ? 0 : 1;
    });
    if (why != nullptr && QFileInfo::exists(said))
        *why = QString::fromUtf8(test::ReadBytes(said));
    QFile::remove(said);
    return code;
}

} // namespace

TEST_F(SaveTest, ALiveSaveIsWaitedForHoweverOldItsLockFile)
{
    // A new file: another save holds it, and its lock file looks a minute old.
    const QString path = Path();
    {
        Holder holder(path, "theirs", 1500);
        const timespec old[2] = {{::time(nullptr) - 60, 0}, {::time(nullptr) - 60, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, N(path + S(".lock")).constData(), old, 0), 0);
        EXPECT_TRUE(WriteIni(S("S"), S("mine"), S("1"), path));
    }
    EXPECT_EQ(ReadIni(S("S"), S("theirs"), path), S("held"));
    EXPECT_EQ(ReadIni(S("S"), S("mine"), path), S("1"));
    EXPECT_EQ(Files(dir_.path()), QStringList{S("t.ini")});
}

TEST_F(SaveTest, ALockFileOfALiveProcessThatHoldsNoLockIsNoObstacle)
{
    // What a lock file names says nothing: a process of that id lives (as the program itself
    // does in a container, where it is always process 1), but it holds no lock.
    QProcess other;
    other.start(S("sleep"), {S("30")});
    ASSERT_TRUE(other.waitForStarted());
    const QString path = Path();
    Put(path, kOld);
    Put(path + S(".lock"),
        QByteArray::number(other.processId()) + "\nsleep\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    QString why;
    EXPECT_EQ(GuardedSave(path, &why, 5), 0) << why.toStdString();
    EXPECT_EQ(ReadIni(S("S"), S("k"), path), S("new"));
    other.kill();
    other.waitForFinished();
}

TEST_F(SaveTest, SideFilesInTheWayAreNamedAndNeverWaitedOn)
{
    const struct {
        const char *what;
        const char *side;
        bool folder; // a folder, else a pipe
        bool exists; // the file is there before the save
        const char *says;
    } cases[] = {
        {"pipe as the lock file", "t.ini.lock", false, true, "t.ini.lock is in the way"},
        {"pipe as the lock file of a new file", "t.ini.lock", false, false, "t.ini.lock is in the way"},
        {"folder as the lock file", "t.ini.lock", true, true, "t.ini.lock is in the way"},
        {"folder as the new copy", "t.ini.saving", true, true, "t.ini.saving is in the way"},
        {"folder as the new copy of a new file", "t.ini.saving", true, false, "t.ini.saving is in the way"},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = Folder(QString::number(++n), 0755);
        const QString path = folder + S("/t.ini");
        if (c.exists)
            Put(path, kOld);
        const QString side = folder + u'/' + S(c.side);
        if (c.folder)
            ASSERT_TRUE(QDir().mkdir(side));
        else
            ASSERT_EQ(::mkfifo(N(side).constData(), 0644), 0);
        QString why;
        EXPECT_EQ(GuardedSave(path, &why), 1) << why.toStdString();
        EXPECT_TRUE(why.contains(side)) << why.toStdString();
        EXPECT_TRUE(why.contains(S(c.says))) << why.toStdString();
        EXPECT_TRUE(why.contains(c.folder ? S("a folder") : S("a pipe"))) << why.toStdString();
        if (c.exists)
            EXPECT_EQ(test::ReadBytes(path), kOld);
        else
            EXPECT_FALSE(QFileInfo::exists(path));
    }
}

TEST_F(SaveTest, AFileBeyondTheReadLimitIsLeftAsItIs)
{
    // Sparse: it takes no room on the disk, and a save that read it would fill one.
    const QString path = Path();
    Put(path, kOld);
    ASSERT_EQ(::truncate(N(path).constData(), kLargestProfileFile + 1), 0);
    const blkcnt_t blocks = Stat(path).st_blocks;
    IniBatch batch(path);
    batch.Write(S("S"), S("k"), S("new"));
    EXPECT_FALSE(batch.Commit());
    EXPECT_TRUE(batch.ErrorString().contains(S("larger than 64 MiB"))) << batch.ErrorString().toStdString();
    EXPECT_TRUE(batch.ErrorString().contains(path)) << batch.ErrorString().toStdString();
    EXPECT_EQ(Stat(path).st_size, kLargestProfileFile + 1);
    EXPECT_EQ(Stat(path).st_blocks, blocks);
    EXPECT_EQ(Files(dir_.path()), QStringList{S("t.ini")});
}

namespace {

// Where this process keeps the journal of a file, and its folder.
QString JournalFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + S("/tamberlyn/journal");
}

QString JournalOf(const QString &path)
{
    const struct stat st = Stat(path);
    return JournalFolder() + QStringLiteral("/%1-%2.journal").arg(quint64(st.st_dev)).arg(quint64(st.st_ino));
}

// Stops the process at once once the journal is on the disk, before the file changes; with
// half, after half of the new bytes are in the file.
class KilledAfterJournal : public SaveSystem {
public:
    explicit KilledAfterJournal(bool half = false) : half_(half) {}
    int FolderSync(int fd) override
    {
        journalled_ = true;
        return SaveSystem::FolderSync(fd);
    }
    ssize_t Write(int fd, const char *data, size_t size, off_t offset) override
    {
        if (!journalled_)
            return SaveSystem::Write(fd, data, size, offset);
        if (half_)
            SaveSystem::Write(fd, data, size / 2, offset);
        ::_exit(9);
    }
    int Allocate(int fd, off_t size) override { return half_ ? SaveSystem::Allocate(fd, size) : (::_exit(9), 0); }

private:
    bool half_;
    bool journalled_ = false;
};

class JournalTest : public SaveTest {
protected:
    void SetUp() override
    {
        SaveTest::SetUp();
        QDir(JournalFolder()).removeRecursively(); // what other cases' failing saves left
        folder_ = Folder(S("ro"), 0755);
        path_ = folder_ + S("/t.ini");
        Put(path_, kOld);
        ASSERT_EQ(::chmod(N(folder_).constData(), 0555), 0); // so that saves rewrite it in place
    }
    void TearDown() override
    {
        ::chmod(N(JournalFolder()).constData(), 0700);
        QDir(JournalFolder()).removeRecursively();
        SaveTest::TearDown();
    }
    // A rewrite in place to NewBytes() killed after its journal is on the disk.
    void KillARewrite(bool half = false)
    {
        ASSERT_EQ(InChild([&] {
                      KilledAfterJournal killer(half);
                      ProfileSave save(path_, killer);
                      return save.Open() && save.Commit(NewBytes()) ? 0 : 1;
                  }),
                  9);
        ASSERT_TRUE(QFileInfo::exists(JournalOf(path_)));
    }
    // Rewrites the file where it is, as an editor that saves in place does.
    void EditInPlace(const QByteArray &bytes)
    {
        const ino_t inode = Stat(path_).st_ino;
        test::WriteBytes(path_, bytes);
        ASSERT_EQ(Stat(path_).st_ino, inode);
    }
    // A read in a child that is stopped if it hangs: 0 when it read value for k.
    int GuardedRead(const QString &value)
    {
        return InChild([&] {
            ::alarm(5);
            return ReadIni(S("S"), S("k"), path_) == value ? 0 : 1;
        });
    }
    QString folder_, path_;
};

TEST_F(JournalTest, AKilledRewriteIsFinishedByTheNextRead)
{
    for (const bool half : {false, true}) {
        SCOPED_TRACE(half ? "half of the new bytes in" : "killed before the file changed");
        Put(path_, kOld, 0644);
        KillARewrite(half);
        EXPECT_EQ(ReadIni(S("S"), S("k"), path_), kNewValue.left(254));
        EXPECT_EQ(test::ReadBytes(path_), NewBytes());
        EXPECT_TRUE(Files(JournalFolder()).isEmpty()) << Files(JournalFolder()).join(u' ').toStdString();
        EXPECT_TRUE(IniFileNotice(path_).isEmpty()) << IniFileNotice(path_).toStdString();
    }
}

TEST_F(JournalTest, AJournalNeverPutsOldDataOverNewer)
{
    const QByteArray edit = "[S]\r\nk=edited by hand\r\nother=1\r\n";
    const struct {
        const char *what;
        std::function<void()> change;
    } cases[] = {
        {"edited in place by another program", [&] { EditInPlace(edit); }},
        {"a new file with the same path and inode",
         [&] {
             // The system gave the new file the old one's number: the journal is named as its own.
             const QString journal = JournalOf(path_);
             ::chmod(N(folder_).constData(), 0755);
             QFile::remove(path_);
             Put(path_, edit);
             ::chmod(N(folder_).constData(), 0555);
             if (JournalOf(path_) != journal) {
                 ASSERT_TRUE(QFile::rename(journal, JournalOf(path_)));
             }
         }},
        {"edited, then read by the data check", [&] { EditInPlace(edit); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Put(path_, kOld, 0644);
        KillARewrite();
        c.change();
        // The read and a later save of another key leave the edit, and the user is told.
        EXPECT_EQ(ReadIni(S("S"), S("k"), path_), S("edited by hand"));
        EXPECT_TRUE(IniFileProblem(path_).isEmpty()) << IniFileProblem(path_).toStdString();
        const QString notice = IniFileNotice(path_);
        EXPECT_TRUE(notice.contains(S("changed by something else"))) << notice.toStdString();
        EXPECT_TRUE(notice.contains(JournalFolder())) << notice.toStdString();
        ASSERT_TRUE(WriteIni(S("S"), S("more"), S("2"), path_));
        EXPECT_EQ(test::ReadBytes(path_), edit + "more=2\r\n");
        EXPECT_EQ(ReadIni(S("S"), S("k"), path_), S("edited by hand"));
        // Kept aside, not applied, not lost.
        const QStringList kept = Files(JournalFolder());
        ASSERT_EQ(kept.size(), 1) << kept.join(u' ').toStdString();
        EXPECT_TRUE(kept.first().contains(S(".kept")));
        QDir(JournalFolder()).removeRecursively();
    }
}

TEST_F(JournalTest, JournalsThatAreNotTheProgramsOwnAreIgnoredAndTold)
{
    const QByteArray edit = "[S]\r\nk=edited by hand\r\n";
    const struct {
        const char *what;
        std::function<void(const QString &journal)> plant;
        const char *says;
    } cases[] = {
        {"a pipe", [](const QString &j) { ASSERT_EQ(::mkfifo(N(j).constData(), 0600), 0); }, "a pipe"},
        {"a link to a journal elsewhere",
         [&](const QString &j) {
             const QString elsewhere = Path(S("planted.journal"));
             ASSERT_TRUE(QFile::rename(j, elsewhere));
             ASSERT_EQ(::symlink(N(elsewhere).constData(), N(j).constData()), 0);
         },
         "a symbolic link"},
        {"another user's journal", [](const QString &j) { ASSERT_EQ(::chown(N(j).constData(), kUser, kUserGroup), 0); },
         "another user"},
        {"a journal folder others may write into",
         [](const QString &) { ASSERT_EQ(::chmod(N(JournalFolder()).constData(), 0777), 0); }, "other users"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Put(path_, kOld, 0644);
        KillARewrite();
        const QString journal = JournalOf(path_);
        if (S(c.what) == S("a pipe")) {
            ASSERT_TRUE(QFile::remove(journal));
        }
        c.plant(journal);
        EditInPlace(edit);
        EXPECT_EQ(GuardedRead(S("edited by hand")), 0) << "the read hung or applied the journal";
        EXPECT_EQ(test::ReadBytes(path_), edit);
        const QString notice = IniFileNotice(path_);
        EXPECT_TRUE(notice.contains(S(c.says))) << notice.toStdString();
        EXPECT_TRUE(notice.contains(JournalFolder())) << notice.toStdString();
        // A save that would rewrite the file in place is refused rather than use it, at once.
        QString why;
        EXPECT_EQ(GuardedSave(path_, &why), 1) << why.toStdString();
        EXPECT_TRUE(why.contains(S("journal"))) << why.toStdString();
        EXPECT_EQ(test::ReadBytes(path_), edit);
        ::chmod(N(JournalFolder()).constData(), 0700);
        QDir(JournalFolder()).removeRecursively();
        QFile::remove(Path(S("planted.journal")));
    }
    // The journal folder is made for this user alone.
    ASSERT_TRUE(WriteIni(S("S"), S("k"), S("v"), path_));
    EXPECT_EQ(Stat(JournalFolder()).st_mode & 07777, 0700u);
}

TEST_F(JournalTest, AReplayThatFailsIsReportedByTheRead)
{
    KillARewrite();
    // The file's folder is now on a read-only mount: the rewrite cannot be finished.
    if (!Root() || ::mount(N(folder_).constData(), N(folder_).constData(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "cannot mount here";
    struct Unmount {
        QByteArray at;
        ~Unmount() { ::umount(at.constData()); }
    } unmount{N(folder_)};
    ASSERT_EQ(::mount(nullptr, N(folder_).constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0);
    const QString journal = JournalOf(path_);
    EXPECT_EQ(ReadIni(S("S"), S("k"), path_), QString()) << "a file that may be cut short was read";
    const QString problem = IniFileProblem(path_);
    EXPECT_TRUE(problem.startsWith(S("may be damaged"))) << problem.toStdString();
    EXPECT_TRUE(problem.contains(S("read-only"))) << problem.toStdString();
    EXPECT_TRUE(problem.contains(journal)) << problem.toStdString();
    IniBatch batch(path_);
    batch.Write(S("S"), S("k"), S("x"));
    EXPECT_FALSE(batch.Commit());
    EXPECT_TRUE(QFileInfo::exists(journal));
}

// Fails every lock with error, or the first times of them.
class FailingLocks : public SaveSystem {
public:
    FailingLocks(int error, int times) : error_(error), times_(times) {}
    int Lock(int fd) override
    {
        if (times_ != 0) {
            --times_;
            errno = error_;
            return -1;
        }
        return SaveSystem::Lock(fd);
    }

private:
    int error_;
    int times_;
};

TEST_F(SaveTest, ALockThatCannotBeTakenIsNeverASilentUnlockedSave)
{
    const struct {
        const char *what;
        int error, times;
        bool inPlace;
        const char *says; // empty where the save goes through
    } cases[] = {
        {"no locks on this file system", ENOLCK, -1, false, "does not lock files"},
        {"no locks, in place", ENOLCK, -1, true, "does not lock files"},
        {"an I/O error", EIO, -1, false, "input/output error"},
        {"a few interruptions", EINTR, 5, false, ""},
        {"interrupted for good", EINTR, -1, false, "Interrupted system call"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = Folder(QString::number(c.error) + S(c.inPlace ? "p" : "c"), 0755);
        const QString path = folder + S("/t.ini");
        Put(path, kOld);
        if (c.inPlace)
            ::chmod(N(folder).constData(), 0555);
        FailingLocks locks(c.error, c.times);
        ProfileSave save(path, locks);
        const QDeadlineTimer quick(3000);
        const bool opened = save.Open();
        EXPECT_FALSE(quick.hasExpired()) << "waited as for another program's save";
        if (*c.says == 0) {
            EXPECT_TRUE(opened) << save.ErrorString().toStdString();
            continue;
        }
        EXPECT_FALSE(opened);
        EXPECT_TRUE(save.ErrorString().contains(S(c.says))) << save.ErrorString().toStdString();
        EXPECT_FALSE(save.ErrorString().contains(S("another program"))) << save.ErrorString().toStdString();
        EXPECT_EQ(test::ReadBytes(path), kOld);
    }
}

TEST_F(SaveTest, AFolderThatCannotBeMadeSaysWhy)
{
    Put(Path(S("file")), kOld);
    const QString closed = Folder(S("closed"), 0555);
    const struct {
        const char *what;
        QString data;
        bool asUser;
        const char *says;
    } cases[] = {
        {"a file in the way", Path(S("file/data")), false, "is a file, not a folder"},
        {"permission refused", closed + S("/data"), true, "permission denied"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.asUser && !Root())
            continue;
        const QString said = otherUserData + S("/why"); // where that user may write
        QFile::remove(said);
        const int code = InChild([&] {
            if (c.asUser && !BecomeUser())
                return 2;
            qputenv("HOME", N(c.data)); // the data folder lies in the home folder
            IniBatch batch(S("c:\\t.ini"));
            batch.Write(S("S"), S("k"), S("v"));
            if (batch.Commit())
                return 0;
            test::WriteBytes(said, batch.ErrorString().toUtf8());
            return 1;
        });
        ASSERT_EQ(code, 1);
        const QString why = QString::fromUtf8(test::ReadBytes(said));
        EXPECT_TRUE(why.contains(S(c.says))) << why.toStdString();
        EXPECT_FALSE(why.contains(S("does not exist"))) << why.toStdString();
    }
}

} // namespace
