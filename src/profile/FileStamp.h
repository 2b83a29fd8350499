#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

class QFile;

namespace tamberlyn {

// What tells one state of a file from another without reading it: where it is (device and
// inode, on Windows the volume and the file's index), its size and its times. One file a
// platform: FileStampPosix.cpp, FileStampWin.cpp.
struct Stamp {
    qint64 device = 0, inode = 0, size = 0;
    qint64 modifiedSeconds = 0, modifiedNanoseconds = 0;
    qint64 changedSeconds = 0, changedNanoseconds = 0;
    bool operator==(const Stamp &) const = default;
};

// The stamp of the regular file at nativePath, links followed; nothing for a missing file, a
// folder, a device or a pipe.
std::optional<Stamp> StampOfPath(const QByteArray &nativePath);
// The same of a file open for reading.
std::optional<Stamp> StampOfOpenFile(const QFile &file);
// Opens the file at nativePath for reading without waiting: a pipe put in the file's place after
// it was checked must not block the program. On failure false, and *error says why.
bool OpenForReading(QFile &file, const QByteArray &nativePath, QString *error);

} // namespace tamberlyn
