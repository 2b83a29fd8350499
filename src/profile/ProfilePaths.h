#pragma once

#include <QString>

namespace tamberlyn {

// Where the program's fixed paths lie on this platform (MapProfilePath and VirtualStorePath in
// modIni.h): the rules in ProfilePaths.cpp, the platform's own in ProfilePathsPosix.cpp and
// ProfilePathsWin.cpp. These are what the other files of the profile share of them.

// "c:..." and the like: a path that names a drive.
bool StartsWithDrive(const QString &path);

// Makes the folder that stands for the drive fileName names, where that is a folder of the
// program's (elsewhere than Windows, on first use); empty when it is there, else why not, as a
// sentence.
QString MakeDriveFolder(const QString &fileName);

} // namespace tamberlyn
