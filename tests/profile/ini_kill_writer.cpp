// Writes whole versions of one profile file, one after the other, until it is killed:
//   ini_kill_writer FILE FIRST   writes versions FIRST, FIRST+1, ... into FILE, each one a
//                                WriteIni of the key "version", and prints each number once done
//   ini_kill_writer --varying FILE FIRST
//                                the same, but each version rewrites every long line too, long
//                                in even versions and empty in odd ones, so the size changes a lot
//   ini_kill_writer --expected V [--varying]
//                                prints the bytes that version V leaves in the file
//   ini_kill_writer --once FILE SECTION KEY VALUE
//                                one WriteIni; on failure prints why and exits with 1
//   ini_kill_writer --read FILE  reads FILE as the program's next start would
//   ini_kill_writer --many FILE KEY N
//                                N WriteIni of KEY in section S, values 1 to N, printing each once
//                                saved; on failure prints why and exits with 1
//   ini_kill_writer --value FILE SECTION KEY
//                                prints the value as ReadIni gives it
//   ini_kill_writer --hold FILE SECTION KEY VALUE MS
//                                opens a save of FILE, prints "held", waits MS milliseconds while
//                                holding it, then stores the value; on failure prints why, exits 1
#include "profile/IniFile.h"
#include "profile/ProfileSave.h"
#include "profile/modIni.h"

#include <QFile>
#include <QString>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

namespace {

// One small key that changes and long lines that do not: most of each write goes into
// writing the file out, where a kill does the most harm.
constexpr int kLines = 200;
constexpr int kLength = 20000;

QString Key(int i)
{
    return QStringLiteral("pad%1").arg(i, 3, 10, QChar(u'0'));
}

QString Padding(int i, long long version, bool varying)
{
    if (varying && version % 2 != 0)
        return {};
    return QString(kLength, QChar(u'a' + i % 26));
}

int Failed(const QString &why)
{
    std::fprintf(stderr, "%s\n", why.toLocal8Bit().constData());
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 6 && std::strcmp(argv[1], "--once") == 0) {
        tamberlyn::IniBatch batch(QString::fromLocal8Bit(argv[2]));
        batch.Write(QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]), QString::fromLocal8Bit(argv[5]));
        return batch.Commit() ? 0 : Failed(batch.ErrorString());
    }
    if (argc == 5 && std::strcmp(argv[1], "--many") == 0) {
        const QString file = QString::fromLocal8Bit(argv[2]), key = QString::fromLocal8Bit(argv[3]);
        for (long n = 1; n <= std::strtol(argv[4], nullptr, 10); ++n) {
            tamberlyn::IniBatch batch(file);
            batch.Write(QStringLiteral("S"), key, QString::number(n));
            if (!batch.Commit())
                return Failed(batch.ErrorString());
            std::printf("%ld\n", n);
            std::fflush(stdout);
        }
        return 0;
    }
    if (argc == 5 && std::strcmp(argv[1], "--value") == 0) {
        std::printf("%s\n", tamberlyn::ReadIni(QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]),
                                               QString::fromLocal8Bit(argv[2]))
                                .toLocal8Bit()
                                .constData());
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--read") == 0)
        return tamberlyn::ReadIniFile(QString::fromLocal8Bit(argv[2])) ? 0 : Failed(QStringLiteral("not read"));
    if (argc == 7 && std::strcmp(argv[1], "--hold") == 0) {
        tamberlyn::ProfileSave save(QString::fromLocal8Bit(argv[2]));
        if (!save.Open())
            return Failed(save.ErrorString());
        std::printf("held\n");
        std::fflush(stdout);
        QThread::msleep(std::strtoul(argv[6], nullptr, 10));
        tamberlyn::IniFile file = save.Current() ? tamberlyn::IniFile::Parse(*save.Current()) : tamberlyn::IniFile();
        file.Set(QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]), QString::fromLocal8Bit(argv[5]));
        return save.Commit(file.ToBytes()) ? 0 : Failed(save.ErrorString());
    }
    const QString section = QStringLiteral("KILL");
    if (argc >= 3 && std::strcmp(argv[1], "--expected") == 0) {
        const bool varying = argc == 4 && std::strcmp(argv[3], "--varying") == 0;
        const long long version = std::atoll(argv[2]);
        QByteArray bytes = "[KILL]\r\nversion=" + QByteArray(argv[2]) + "\r\n";
        for (int i = 0; i < kLines; ++i)
            bytes += (Key(i) + u'=' + Padding(i, version, varying)).toUtf8() + "\r\n";
#ifdef Q_OS_WIN
        _setmode(_fileno(stdout), _O_BINARY); // the bytes as they are, without CR added to LF
#endif
        std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
        return 0;
    }
    const bool varying = argc == 4 && std::strcmp(argv[1], "--varying") == 0;
    if (argc != 3 && !varying)
        return 2;
    const QString file = QString::fromLocal8Bit(argv[varying ? 2 : 1]);
    long long version = std::atoll(argv[varying ? 3 : 2]);
    const auto writeAll = [&](long long v) {
        tamberlyn::IniBatch batch(file);
        batch.Write(section, QStringLiteral("version"), QString::number(v));
        for (int i = 0; i < kLines; ++i)
            batch.Write(section, Key(i), Padding(i, v, varying));
        return batch.Commit() || Failed(batch.ErrorString()) == 0;
    };
    if (!QFile::exists(file)) {
        if (!writeAll(version))
            return 1;
        std::printf("%lld\n", version++);
        std::fflush(stdout);
    }
    for (;; ++version) {
        if (varying ? !writeAll(version)
                    : !tamberlyn::WriteIni(section, QStringLiteral("version"), QString::number(version), file))
            return 1;
        std::printf("%lld\n", version);
        std::fflush(stdout);
    }
}
