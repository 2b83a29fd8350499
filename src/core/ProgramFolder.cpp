#include "core/ProgramFolder.h"

#include <QCoreApplication>

namespace tamberlyn {

QString ProgramFolder()
{
    return QCoreApplication::applicationDirPath();
}

} // namespace tamberlyn
