#pragma once

#include <QString>

namespace tamberlyn {

// The folder that holds the program file (the real path of the executable).
QString ProgramFolder();

} // namespace tamberlyn
