// Elsewhere than Windows there is no drive c: "c:\questions.ini" lives in a folder for drive c
// under the user's data directory, and "\" separates folders.
#include "profile/ProfilePaths.h"

#include "profile/ProfileSave.h"
#include "profile/modIni.h"

#include <QDir>
#include <QStandardPaths>

namespace tamberlyn {

namespace {
// The folder that stands for the root of a drive.
QString DriveFolder(QChar drive)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/tamberlyn/") +
           drive.toLower();
}
} // namespace

QString MapProfilePath(const QString &path)
{
    if (!StartsWithDrive(path))
        return path.contains(u'\\') ? QString(path).replace(u'\\', u'/') : path;
    QString rest = path.mid(2).replace(u'\\', u'/');
    if (!rest.startsWith(u'/'))
        rest.prepend(u'/');
    return DriveFolder(path[0]) + rest;
}

// "c:\" is a folder of the user's own: nothing is closed to them there.
QString VirtualStorePath(const QString &)
{
    return {};
}

QString MakeDriveFolder(const QString &fileName)
{
    if (!StartsWithDrive(fileName))
        return {};
    const QString folder = DriveFolder(fileName[0]);
    const QString why = MakeFolders(folder);
    return why.isEmpty()
               ? QString()
               : QStringLiteral("The folder %1 cannot be made: %2.").arg(QDir::toNativeSeparators(folder), why);
}

} // namespace tamberlyn
