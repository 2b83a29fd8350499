/*
 * Builds stamps from what Windows reports for a file handle: both lookups go through StampOfPath,
 * which opens the name just long enough to query it, while OpenForReading leaves the opening to
 * QFile.
 */
#include "profile/FileStamp.h"

#include <QDir>
#include <QFile>

#include <windows.h>

namespace tamberlyn {

namespace {
// Windows counts 100 ns steps from 1601; the stamp keeps seconds and nanoseconds since 1970.
constexpr qint64 kFrom1601 = 11644473600LL;

std::optional<Stamp> StampOfHandle(HANDLE h)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(h, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
        GetFileType(h) != FILE_TYPE_DISK)
        return std::nullopt;
    const qint64 ticks = (qint64(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime;
    // The changed times stay zero here, so equality rests on the other fields.
    Stamp stamp;
    stamp.device = qint64(info.dwVolumeSerialNumber);
    stamp.inode = (qint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    stamp.size = (qint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    // Ticks of 116444736000000015 give 11644473600 whole seconds, so second 0 of 1970, with 15
    // ticks over, so 1500 ns.
    stamp.modifiedSeconds = ticks / 10000000 - kFrom1601;
    stamp.modifiedNanoseconds = ticks % 10000000 * 100;
    return stamp;
}
} // namespace

std::optional<Stamp> StampOfPath(const QByteArray &nativePath)
{
    const QString path = QDir::toNativeSeparators(QFile::decodeName(nativePath));
    // Asks for attributes only and shares everything, so other programs can go on reading, writing
    // or deleting the file. The backup flag lets a folder open too, which StampOfHandle then turns
    // away.
    HANDLE h = CreateFileW(reinterpret_cast<const wchar_t *>(path.utf16()), FILE_READ_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::nullopt;
    const std::optional<Stamp> stamp = StampOfHandle(h);
    CloseHandle(h);
    return stamp;
}

std::optional<Stamp> StampOfOpenFile(const QFile &file)
{
    return StampOfPath(QFile::encodeName(file.fileName()));
}

bool OpenForReading(QFile &file, const QByteArray &nativePath, QString *error)
{
    file.setFileName(QFile::decodeName(nativePath));
    if (file.open(QIODevice::ReadOnly))
        return true;
    *error = file.errorString();
    return false;
}

} // namespace tamberlyn
