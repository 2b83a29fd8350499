/*
 * Builds stamps from stat and fstat through one shared conversion, so a stamp taken by path and
 * one taken from the open file compare equal while the file is unchanged.
 */
#include "profile/FileStamp.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tamberlyn {

namespace {
std::optional<Stamp> StampOf(const struct stat &st)
{
    if (!S_ISREG(st.st_mode))
        return std::nullopt;
    return Stamp{qint64(st.st_dev),         qint64(st.st_ino),          qint64(st.st_size),
                 qint64(st.st_mtim.tv_sec), qint64(st.st_mtim.tv_nsec), qint64(st.st_ctim.tv_sec),
                 qint64(st.st_ctim.tv_nsec)};
}
} // namespace

std::optional<Stamp> StampOfPath(const QByteArray &nativePath)
{
    struct stat st {};
    if (::stat(nativePath.constData(), &st) != 0)
        return std::nullopt;
    return StampOf(st);
}

std::optional<Stamp> StampOfOpenFile(const QFile &file)
{
    struct stat st {};
    if (::fstat(file.handle(), &st) != 0)
        return std::nullopt;
    return StampOf(st);
}

bool OpenForReading(QFile &file, const QByteArray &nativePath, QString *error)
{
    // With O_NONBLOCK, opening a pipe that has no writer returns at once instead of waiting for
    // one.
    const int fd = ::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // Only a successful open hands the descriptor to file, which then closes it; after a failure
    // it is closed here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        *error = file.errorString();
        ::close(fd);
        return false;
    }
    return true;
}

} // namespace tamberlyn
