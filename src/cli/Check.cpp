// check: the problems in question files and weapon data folders.
#include "cli/Command.h"
#include "cli/DataCheck.h"
#include "cli/TerminalText.h"

#include <QTextStream>

#include <algorithm>

namespace tamberlyn {

namespace {

// Paths are handled one after another, and a path with problems does not stop the ones after it.
// The exit status speaks for all of them together.
int Check(Context &c)
{
    if (c.positional.isEmpty())
        return c.Usage(QStringLiteral("check needs question files or weapon data folders to check"));
    bool clean = true;
    for (const QString &arg : std::as_const(c.positional)) {
        const QList<DataProblem> problems = CheckDataPath(arg);
        for (const DataProblem &p : std::as_const(problems))
            c.out << ProblemLine(p) << '\n';
        // Notes alone leave a path OK: one with two notes prints both lines and then its OK line.
        // An empty list passes as well, since all_of is true when there is nothing to test.
        const bool fileClean =
            std::all_of(problems.begin(), problems.end(), [](const DataProblem &p) { return p.note; });
        if (fileClean)
            c.out << VisibleLine(arg) << QStringLiteral(": OK") << '\n';
        clean = clean && fileClean;
    }
    return clean ? 0 : 1;
}

} // namespace

// negativeNumbers stays false, so a path beginning with a dash is read as an option unless it
// follows "--".
Command CheckCommand()
{
    return {
        .name = QStringLiteral("check"),
        .arguments = QStringLiteral("PATH..."),
        .summary = QStringLiteral(
            "Checks question files and weapon data folders and lists every problem with file, section and key, and "
            "notes on what the program reads other than it may seem: the first 1,000 of a file, then how many more "
            "there are. Exits with 1 when it found a problem, 0 when there are none."),
        .brief = QStringLiteral("Finds problems in data files"),
        .positionals = {{.name = QStringLiteral("PATH"),
                         .description =
                             QStringLiteral("A question file, a weapon data folder, or one of its four files."),
                         .syntax = QStringLiteral("PATH...")}},
        .run = Check,
    };
}

} // namespace tamberlyn
