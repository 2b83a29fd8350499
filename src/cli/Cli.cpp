#include "cli/Cli.h"

#include "cli/Command.h"
#include "dice/DiceExpression.h"

#include <QCommandLineParser>
#include <QFileDevice>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace tamberlyn {

namespace {

const QString kProgramUsage = QStringLiteral("Usage: %1 COMMAND [options] [arguments]").arg(kProgram);

QString CommandNames()
{
    QStringList names;
    for (const Command &cmd : Commands())
        names << cmd.name;
    return names.join(QStringLiteral(", "));
}

QString ProgramHelp()
{
    QString text = kProgramUsage + QStringLiteral("\n\nThe Tamberlyn Utilities on the command line.\n\nCommands:\n");
    for (const Command &cmd : Commands())
        text += QStringLiteral("  %1 %2\n").arg((cmd.name + u' ' + cmd.arguments).leftJustified(24, u' '), cmd.brief);
    text +=
        QStringLiteral("\nOptions:\n  -h, --help     Shows this help.\n  -v, --version  Shows the version.\n\n"
                       "Run '%1 COMMAND --help' (or '%1 help COMMAND') for a command's arguments and options.\n"
                       "Every run rolls new dice unless --seed N (or TAMBERLYN_SEED=N) is given.\n"
                       "Control characters in texts from data files are shown as \\xHH, line breaks within them as "
                       "\\x0a, invisible characters as \\uHHHH.\n\n"
                       "Exit status: 0 done; 1 the command failed, \"check\" found a problem, or a range has no dice "
                       "(reverse, dice); 2 a usage error.\n")
            .arg(kProgram);
    return text;
}

// Arguments such as "-3" would be read as options: they are taken out before the parser sees the
// arguments, each with the number of positional arguments before it, and put back in their
// places among the parser's positional arguments (PositionalWithNumbers). No argument is marked,
// so any text the user gives stays what it is. The value of an option that takes one stays as it
// is ("--seed -1").
struct NegativeNumber {
    qsizetype position; // among all positional arguments
    QString text;
};

QStringList TakeNegativeNumbers(const QStringList &args, const QList<QCommandLineOption> &options, bool rolls,
                                std::vector<NegativeNumber> &taken)
{
    QStringList withValues;
    QStringList names{QStringLiteral("h"), QStringLiteral("help")};
    for (const QCommandLineOption &o : options) {
        names << o.names();
        if (!o.valueName().isEmpty())
            withValues << o.names();
    }
    static const QRegularExpression negative(QStringLiteral("^-[0-9.]"));
    // "-(2d10+1)" and "-{1d6, 1d8}kh1" cannot be options; "-d4" could, but no roll has an option of
    // that name, so it is the roll it reads as.
    static const QRegularExpression signedRoll(QStringLiteral("^-[([{]"));
    const auto isRoll = [&](const QString &a) {
        if (!rolls || a.startsWith(QStringLiteral("--")))
            return false;
        if (signedRoll.match(a).hasMatch())
            return true;
        const QString name = a.mid(1).section(u'=', 0, 0);
        return !names.contains(name) && std::holds_alternative<DiceExpression>(DiceExpression::Parse(a));
    };
    QStringList result{args.value(0)};
    qsizetype positionals = 0;
    bool optionValue = false;
    bool ended = false;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        if (optionValue) {
            optionValue = false;
        } else if (ended || a == u"-" || !a.startsWith(u'-')) {
            ++positionals;
        } else if (negative.match(a).hasMatch() || isRoll(a)) {
            taken.push_back({positionals++, a});
            continue;
        } else if (a == u"--") {
            ended = true;
        } else if (!a.contains(u'=')) {
            optionValue = withValues.contains(a.mid(a.startsWith(QStringLiteral("--")) ? 2 : 1));
        }
        result << a;
    }
    return result;
}

QStringList PositionalWithNumbers(const QStringList &parsed, const std::vector<NegativeNumber> &taken)
{
    QStringList all;
    auto number = taken.begin();
    for (const QString &p : parsed) {
        while (number != taken.end() && number->position <= all.size())
            all << (number++)->text;
        all << p;
    }
    for (; number != taken.end(); ++number)
        all << number->text;
    return all;
}

// The parser's complaint in this program's words: unknown options named as typed ("-jsn" and
// "--jsn" are the same option to the parser), the rest without its capital and full stop, values
// in double quotes.
QString ParseError(const QCommandLineParser &parser, const QStringList &args)
{
    QStringList unknown;
    for (const QString &name : parser.unknownOptionNames()) {
        const bool single = name.size() == 1 || std::any_of(args.begin(), args.end(), [&](const QString &a) {
                                return a == u'-' + name || a.startsWith(u'-' + name + u'=');
                            });
        unknown << QStringLiteral("\"%1%2\"").arg(single ? QStringLiteral("-") : QStringLiteral("--"), name);
    }
    if (!unknown.isEmpty())
        return (unknown.size() == 1 ? QStringLiteral("unknown option %1") : QStringLiteral("unknown options %1"))
            .arg(unknown.join(QStringLiteral(", ")));
    QString text = parser.errorText();
    if (text.endsWith(u'.'))
        text.chop(1);
    if (!text.isEmpty())
        text[0] = text[0].toLower();
    return text.replace(u'\'', u'"');
}

int RunCommand(const Command &cmd, const QStringList &rest, QTextStream &out, QTextStream &err, QTextStream &in)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(cmd.summary);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows this help."));
    parser.addOption(help);
    for (const Positional &p : cmd.positionals)
        parser.addPositionalArgument(p.name, p.description, p.syntax);
    parser.addOptions(cmd.options);

    const QString usage = QStringLiteral("Usage: %1 %2 [options]%3")
                              .arg(kProgram, cmd.name, cmd.arguments.isEmpty() ? QString() : u' ' + cmd.arguments);
    std::vector<NegativeNumber> numbers;
    QStringList args = QStringList{kProgram + u' ' + cmd.name} + rest;
    if (cmd.negativeNumbers)
        args = TakeNegativeNumbers(args, cmd.options, cmd.rolls, numbers);
    Context c{out, err, in, parser, cmd.name, {}, usage};
    if (!parser.parse(args))
        return c.Usage(ParseError(parser, args));
    if (parser.isSet(help)) {
        // The parser's own usage line names the program as started; ours names the command.
        QString text = parser.helpText();
        out << usage << text.mid(text.indexOf(u'\n'));
        return 0;
    }
    c.positional = PositionalWithNumbers(parser.positionalArguments(), numbers);
    return cmd.run(c);
}

bool IsHelp(const QString &arg)
{
    return arg == u"-h" || arg == u"--help" || arg == u"help";
}
} // namespace

int RunCli(const QStringList &args, QTextStream &out, QTextStream &err, QTextStream &in)
{
    const QString first = args.value(1);
    int code = 0;
    if (args.size() < 2) {
        code = UsageError(err, kProgram, QStringLiteral("no command given"), kProgramUsage);
    } else if (IsHelp(first)) {
        // "help COMMAND" is that command's help; "help help", "--help --help" the program's.
        const Command *cmd = args.size() > 2 ? FindCommand(args[2]) : nullptr;
        if (args.size() > 3)
            code = UsageError(err, kProgram,
                              QStringLiteral("help takes one command at most, got \"%1\"").arg(args.mid(2).join(u' ')),
                              kProgramUsage);
        else if (cmd != nullptr)
            code = RunCommand(*cmd, {QStringLiteral("--help")}, out, err, in);
        else if (args.size() > 2 && !IsHelp(args[2]))
            code = UsageError(err, kProgram,
                              QStringLiteral("unknown command \"%1\"; expected one of %2").arg(args[2], CommandNames()),
                              kProgramUsage);
        else
            out << ProgramHelp();
    } else if (first == u"-v" || first == u"--version") {
        out << kProgram << u' ' << QStringLiteral(TAMBERLYN_VERSION) << '\n';
    } else if (const Command *cmd = FindCommand(first)) {
        code = RunCommand(*cmd, args.mid(2), out, err, in);
    } else {
        code = UsageError(err, kProgram,
                          QStringLiteral("unknown command \"%1\"; expected one of %2").arg(first, CommandNames()),
                          kProgramUsage);
    }
    out.flush();
    if (out.status() != QTextStream::Ok) {
        // As the standard tools do: output that did not arrive (a full disk, a closed standard
        // output, an I/O error) is a failure, said on the error stream.
        const auto *file = qobject_cast<const QFileDevice *>(out.device());
        const QString why = file != nullptr && file->error() != QFileDevice::NoError ? file->errorString()
                                                                                     : QStringLiteral("write error");
        err << kProgram << QStringLiteral(": cannot write the output: ") << why << '\n';
        code = 1;
    }
    err.flush();
    return code;
}

} // namespace tamberlyn
