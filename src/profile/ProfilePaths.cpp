/*
 * Works out, from the text of a path alone, whether it lies in a closed place on a drive, and
 * names its copy under the given store if so; the disk is not consulted.
 */
#include "profile/ProfilePaths.h"

#include "profile/modIni.h"

#include <QDir>
#include <QFileInfo>

namespace tamberlyn {

bool StartsWithDrive(const QString &path)
{
    const auto letter = [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    return path.size() >= 2 && letter(path[0]) && path[1] == u':';
}

QString VirtualStorePath(const QString &path, const QString &store, const QStringList &protectedFolders)
{
    if (!StartsWithDrive(path) || store.isEmpty())
        return {};
    // Both "c:a.ini" and "c:\a.ini" become "/a.ini": without a separator the path counts from the
    // root.
    QString rest = path.mid(2).replace(u'\\', u'/');
    if (!rest.startsWith(u'/'))
        rest.prepend(u'/');
    rest = QDir::cleanPath(rest);
    // A name that climbs out of the drive, or names the root itself, has no copy.
    if (rest == u"/" || rest.startsWith(QStringLiteral("/..")))
        return {};
    const QString drive = path[0].toUpper();
    const QString folder = drive + u':' + QFileInfo(rest).path();
    // A file directly in the root is closed whatever the list holds: "c:\a.ini" gives C/a.ini
    // under the store.
    bool closed = QFileInfo(rest).path() == u"/";
    for (QString place : protectedFolders) {
        place = QDir::cleanPath(QString(place).replace(u'\\', u'/'));
        if (place.isEmpty())
            continue;
        // The added slash keeps "C:/Windows" from closing "C:/WindowsOld".
        closed = closed || folder.compare(place, Qt::CaseInsensitive) == 0 ||
                 folder.startsWith(place + u'/', Qt::CaseInsensitive);
    }
    return closed ? QDir::cleanPath(store) + u'/' + drive + rest : QString();
}

} // namespace tamberlyn
