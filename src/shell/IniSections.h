#pragma once

#include <QString>
#include <QStringList>

namespace tamberlyn {

// The names of the sections of a profile file, in file order, read the way ReadIni reads a
// header: a trimmed line that starts with "[" names the section up to the last "]" (or the
// line's end), blanks around the name dropped. Comment lines play no part. A missing file has
// none. The path goes through MapProfilePath like every other profile access.
//
// Meant for finding candidates only: the values are then read through ReadIni, so a name
// listed here that ReadIni does not find costs a few empty reads and nothing else.
QStringList IniSectionNames(const QString &fileName);

} // namespace tamberlyn
