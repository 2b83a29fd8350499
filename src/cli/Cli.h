#pragma once

#include <QStringList>

class QTextStream;

namespace tamberlyn {

// The command-line companion: args as the program receives them (the program's name first).
// Results go to out with LF line ends, messages to err, answers are read from in. Returns the
// exit status: 0 done, 1 the command failed or "check" found a problem, 2 a usage error.
int RunCli(const QStringList &args, QTextStream &out, QTextStream &err, QTextStream &in);

} // namespace tamberlyn
