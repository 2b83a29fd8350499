#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// A process that could not be started (Wine now and then fails one) is tried again: its empty
// output would otherwise count as a damaged file.
QByteArray Expected(qint64 version, bool varying)
{
    QStringList args{QStringLiteral("--expected"), QString::number(version)};
    if (varying)
        args << QStringLiteral("--varying");
    for (int attempt = 0; attempt < 3; ++attempt) {
        QProcess p;
        p.start(QStringLiteral(INI_KILL_WRITER), args);
        p.waitForFinished();
        if (const QByteArray bytes = p.readAllStandardOutput(); !bytes.isEmpty())
            return bytes;
    }
    ADD_FAILURE() << "the writer printed no bytes for version " << version;
    return {};
}

// The number of kills of a long run, from TAMBERLYN_KILLS; the given one otherwise.
int Kills(int usual)
{
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue("TAMBERLYN_KILLS", &ok);
    return ok && asked > 0 ? asked : usual;
}

// Where the writer, a program of its own, keeps the journals of its rewrites in place.
QString WritersJournals()
{
#ifdef Q_OS_WIN
    const QString data = qEnvironmentVariable("LOCALAPPDATA");
#else
    const QString data = qEnvironmentVariable("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share"));
#endif
    return data + QStringLiteral("/tamberlyn/journal");
}

// Starts a process that writes one version of the file after another and kills it at a random
// moment, rounds times: every time the file, once read, must be one whole version. Gives the
// number of rounds that left anything else; *cutShort counts the kills that left a journal, a
// rewrite in place cut short.
int KillRounds(const QString &path, bool varying, int rounds, qint64 &next, int *cutShort = nullptr)
{
    std::map<qint64, QByteArray> expected;
    int damaged = 0, unstarted = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        QProcess writer;
        QStringList args{path, QString::number(next)};
        if (varying)
            args.prepend(QStringLiteral("--varying"));
        writer.start(QStringLiteral(INI_KILL_WRITER), args);
        // A writer that Wine failed to start has touched nothing: the round is run again.
        if (!writer.waitForStarted() && ++unstarted <= 10) {
            --round;
            continue;
        }
        // Once it has written a version, the writer is at work: kill it at any moment of that.
        if (!writer.waitForReadyRead(30000)) {
            ADD_FAILURE() << writer.readAllStandardError().toStdString();
            return damaged + 1;
        }
        QThread::usleep(QRandomGenerator::global()->bounded(0, 30000));
        EXPECT_EQ(writer.state(), QProcess::Running) << writer.readAllStandardError().toStdString();
        writer.kill();
        writer.waitForFinished();
        if (cutShort != nullptr && !QDir(WritersJournals()).entryList(QDir::Files).isEmpty())
            ++*cutShort;

        // The next read, in another process of the program, finishes a rewrite that the kill cut short.
        QProcess reader;
        reader.start(QStringLiteral(INI_KILL_WRITER), {QStringLiteral("--read"), path});
        EXPECT_TRUE(reader.waitForFinished(30000));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const qsizetype at = bytes.indexOf("version=");
        const qint64 version = at < 0 ? 0 : bytes.mid(at + 8, bytes.indexOf('\r', at) - at - 8).toLongLong();
        if (version < 1) {
            ++damaged;
            ADD_FAILURE() << "no version in " << bytes.size() << " bytes";
            continue;
        }
        auto &whole = expected[version];
        if (whole.isEmpty())
            whole = Expected(version, varying);
        if (bytes != whole) {
            ++damaged;
            ADD_FAILURE() << "version " << version << ": " << bytes.size() << " bytes, " << whole.size() << " expected";
        }
        next = version + 1;
    }
    return damaged;
}

TEST(IniKillTest, AKilledWriterLeavesOneWholeVersion)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kill.ini"));
    qint64 next = 1;
    EXPECT_EQ(KillRounds(path, false, 50, next), 0);
    // The new copy has no name in the folder until it is whole, and then one fixed name; a kill
    // may leave that copy and the lock file, and the next save removes the copy.
    for (const QString &name : QDir(dir.path()).entryList(QDir::Files))
        EXPECT_TRUE(name == u"kill.ini" || name == u"kill.ini.saving" || name == u"kill.ini.lock")
            << name.toStdString();
    QProcess once;
    once.start(QStringLiteral(INI_KILL_WRITER), {QStringLiteral("--once"), path, QStringLiteral("KILL"),
                                                 QStringLiteral("version"), QString::number(next)});
    ASSERT_TRUE(once.waitForFinished(30000));
    EXPECT_EQ(once.exitCode(), 0) << once.readAllStandardError().toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("kill.ini")});
}

// A folder that takes no new file, with file in it holding first (a file of Expected(1, true)
// where first is empty). Elsewhere than Windows it is made so here; under Wine, root's folders
// refuse nothing, so refused_folder_wine.sh makes one and names it in TAMBERLYN_REFUSED_FOLDER,
// with the files in it already. Nothing where there is none.
class RefusingFolder {
public:
    explicit RefusingFolder(const char *file, const QByteArray &first = {})
    {
#ifdef Q_OS_UNIX
        folder_ = dir_.filePath(QStringLiteral("ro"));
        QDir().mkpath(folder_);
        QFile out(Path(file));
        if (out.open(QIODevice::WriteOnly))
            out.write(first.isEmpty() ? Expected(1, true) : first);
        out.close();
        ::chmod(QFile::encodeName(folder_).constData(), 0555);
#else
        Q_UNUSED(first);
        folder_ = qEnvironmentVariable("TAMBERLYN_REFUSED_FOLDER");
#endif
        if (!folder_.isEmpty() && !QFile::exists(Path(file)))
            folder_.clear();
    }
    ~RefusingFolder()
    {
#ifdef Q_OS_UNIX
        ::chmod(QFile::encodeName(folder_).constData(), 0755);
#endif
    }
    bool Made() const
    {
        return !folder_.isEmpty();
    }
    QString Path(const char *file) const
    {
        return folder_ + u'/' + QLatin1String(file);
    }
    // What the saves left beside the cases' files.
    QStringList LeftOver() const
    {
        QStringList files = QDir(folder_).entryList(QDir::Files | QDir::Hidden);
        files.removeAll(QStringLiteral("kill.ini"));
        files.removeAll(QStringLiteral("many.ini"));
        return files;
    }

private:
    QTemporaryDir dir_;
    QString folder_;
};

// The folder takes no new file: the file is rewritten where it is, each save changing its size
// from megabytes to a few kilobytes and back, where a kill half way did the most harm.
TEST(IniKillTest, AKilledRewriteInPlaceIsFinishedOrUndone)
{
    RefusingFolder folder("kill.ini");
    if (!folder.Made())
        GTEST_SKIP() << "needs a folder that refuses new files (refused_folder_wine.sh)";
    const QString path = folder.Path("kill.ini");
    qint64 next = 2;
    const int kills = Kills(300);
    int cutShort = 0;
    const int damaged = KillRounds(path, true, kills, next, &cutShort);
    std::printf("%d of %d kills of a rewrite in place damaged the file; %d cut a rewrite short\n", damaged, kills,
                cutShort);
    EXPECT_EQ(damaged, 0);
    EXPECT_TRUE(QDir(WritersJournals()).entryList(QDir::Files).isEmpty()) << "a journal stayed";
    EXPECT_TRUE(folder.LeftOver().isEmpty()) << folder.LeftOver().join(u' ').toStdString();
}

// Saves from several processes at once where no lock file can be made: each process's last
// value, reported as saved, is in the file.
TEST(IniKillTest, SavesWhereNoLockFileCanBeMadeLoseNoUpdate)
{
    RefusingFolder folder("many.ini", "[S]\r\n");
    if (!folder.Made())
        GTEST_SKIP() << "needs a folder that refuses new files (refused_folder_wine.sh)";
    const QString path = folder.Path("many.ini");
    constexpr int kProcesses = 4, kSaves = 25;
    std::vector<std::unique_ptr<QProcess>> writers;
    for (int p = 0; p < kProcesses; ++p) {
        writers.push_back(std::make_unique<QProcess>());
        writers.back()->start(QStringLiteral(INI_KILL_WRITER),
                              {QStringLiteral("--many"), path, QStringLiteral("p%1").arg(p), QString::number(kSaves)});
    }
    for (int p = 0; p < kProcesses; ++p) {
        QProcess &w = *writers[std::size_t(p)];
        ASSERT_TRUE(w.waitForFinished(120000));
        // What it printed last is the last value it saved; a failure is said, never silent.
        const QList<QByteArray> saved = w.readAllStandardOutput().trimmed().split('\n');
        EXPECT_EQ(w.exitCode(), 0) << w.readAllStandardError().toStdString();
        QProcess reader;
        reader.start(QStringLiteral(INI_KILL_WRITER),
                     {QStringLiteral("--value"), path, QStringLiteral("S"), QStringLiteral("p%1").arg(p)});
        ASSERT_TRUE(reader.waitForFinished(30000));
        EXPECT_EQ(reader.readAllStandardOutput().trimmed(), saved.last()) << "process " << p;
    }
    EXPECT_TRUE(folder.LeftOver().isEmpty()) << folder.LeftOver().join(u' ').toStdString();
}

} // namespace
