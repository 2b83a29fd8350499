// On Windows "c:\questions.ini" is the real drive's file, unless the user's store holds a copy of
// it, which is then read and written in its place.
#include "profile/ProfilePaths.h"

#include "profile/modIni.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace tamberlyn {

QString MapProfilePath(const QString &path)
{
    const QString copy = VirtualStorePath(path);
    return !copy.isEmpty() && QFileInfo::exists(copy) ? copy : path;
}

QString VirtualStorePath(const QString &path)
{
    if (!StartsWithDrive(path))
        return {};
    const QString store = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                          QStringLiteral("/tamberlyn/VirtualStore");
    const QStringList closed = [] {
        QStringList folders;
        for (const char *name : {"ProgramFiles", "ProgramFiles(x86)", "ProgramW6432", "SystemRoot"})
            if (const QString folder = qEnvironmentVariable(name); !folder.isEmpty())
                folders << folder;
        return folders;
    }();
    return VirtualStorePath(path, store, closed);
}

// The root of a drive always exists on Windows.
QString MakeDriveFolder(const QString &)
{
    return {};
}

} // namespace tamberlyn
