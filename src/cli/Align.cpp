// align: the alignment questionnaire on the terminal, or with the answers given.
#include "alignment/Alignment.h"
#include "alignment/QuestionFile.h"
#include "alignment/QuestionWalk.h"
#include "cli/Command.h"
#include "cli/TerminalText.h"
#include "profile/modIni.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace tamberlyn {

namespace {

// The meter's own file when the user has one, else the questionnaire shipped with the program.
QString DefaultQuestionFile()
{
    const QString own = MapProfilePath(kQuestionFile);
    return QFileInfo::exists(own) ? own : ShippedQuestionFile();
}

// The question and its answers, with the line breaks of the file's texts shown (VisibleLine).
void PrintQuestion(const Context &c, const QuestionnaireWalk &walk)
{
    const QString &question = walk.CurrentQuestion().Question;
    QString text = QuestionText(walk.Table(), walk.Current()); // "3 of 20", a line break, the question
    text = text.first(text.size() - question.size()) + VisibleLine(question);
    for (int j = 1; j <= 4; ++j)
        text += QStringLiteral("\r\n") + AnswerHead(j) + VisibleLine(walk.CurrentQuestion().Answer(j).Text);
    c.Print(text);
}

// An answer as typed: "1" to "4", blanks around it aside; 0 for anything else.
int AnswerNumber(const QString &text)
{
    const QString t = text.trimmed();
    return t.size() == 1 && t[0] >= u'1' && t[0] <= u'4' ? t[0].unicode() - u'0' : 0;
}

// The longest answer line read; a longer one (or an endless one, as from /dev/zero) ends the run.
constexpr qint64 kLongestAnswerLine = 1000;

// The answer to question n typed on in: 1 to 4, asked again after anything else; 0 at the input's
// end, -1 for a line longer than kLongestAnswerLine.
int AskAnswer(const Context &c)
{
    QString line;
    for (;;) {
        c.out << QStringLiteral("Answer (1-4): ");
        c.out.flush();
        if (!c.in.readLineInto(&line, kLongestAnswerLine + 1))
            return 0;
        if (line.size() > kLongestAnswerLine)
            return -1;
        if (const int answer = AnswerNumber(line))
            return answer;
        c.out << QStringLiteral("Please answer 1, 2, 3 or 4.") << '\n';
    }
}

int Align(Context &c)
{
    if (c.positional.size() > 1)
        return c.Usage(QStringLiteral("expected at most one question file, got %1").arg(c.positional.size()));
    const QString file = c.positional.isEmpty() ? DefaultQuestionFile() : c.positional[0];
    QList<int> answers;
    const bool given = c.parser.isSet(QStringLiteral("answers"));
    if (given) {
        for (const QString &a : c.parser.value(QStringLiteral("answers")).split(u',')) {
            const int answer = AnswerNumber(a);
            if (answer == 0)
                return c.Usage(
                    QStringLiteral("--answers expects numbers 1 to 4 separated by commas, got \"%1\"").arg(a));
            answers << answer;
        }
    }
    const QString path = MapProfilePath(file);
    // Anything else that is there (a folder, a pipe) is named by what it is, below.
    if (!QFileInfo(path).exists())
        return c.Fail(QStringLiteral("no question file \"%1\"").arg(QDir::toNativeSeparators(path)));
    if (const QString problem = IniFileProblem(file); !problem.isEmpty())
        return c.Fail(QStringLiteral("\"%1\" %2").arg(QDir::toNativeSeparators(path), problem));
    QuestionnaireWalk walk;
    ReadQuestionFile(file, walk.Table());
    walk.Restart();
    const qint32 count = walk.Table().Count;
    if (!walk.TakesAnswers())
        return c.Fail(QStringLiteral("\"%1\" holds no questions to ask").arg(QDir::toNativeSeparators(path)));
    if (given && answers.size() != count)
        return c.Usage(
            QStringLiteral("the questionnaire has %1 questions, --answers gives %2").arg(count).arg(answers.size()));

    while (walk.TakesAnswers()) {
        const qint32 n = walk.Current();
        int answer = 0;
        if (given) {
            answer = answers[n - 1];
        } else {
            PrintQuestion(c, walk);
            answer = AskAnswer(c);
            if (answer < 0) {
                c.out << '\n';
                return c.Fail(
                    QStringLiteral("standard input: a line longer than %1 characters").arg(kLongestAnswerLine));
            }
            if (answer == 0) {
                c.out << '\n';
                return c.Fail(QStringLiteral("the input ended before the last answer"));
            }
            c.out << '\n';
        }
        // The meter says "error" and goes on; so does this.
        if (!walk.Score(answer))
            c.err << kProgram << ' ' << c.command
                  << Visible(
                         QStringLiteral(": error: question %1, answer %2 has the code \"%3\", which counts for nothing")
                             .arg(n)
                             .arg(answer)
                             .arg(Excerpt(walk.CurrentQuestion().Answer(answer).Value)))
                  << '\n';
        walk.Next();
    }
    const AlignmentScores &scores = walk.Scores();
    c.out << AlignmentResultText(scores) << '\n'
          << QStringLiteral("Good: %1\nEvil: %2\nLaw: %3\nChaos: %4")
                 .arg(scores.Good)
                 .arg(scores.Evil)
                 .arg(scores.Law)
                 .arg(scores.Chaos)
          << '\n';
    return 0;
}

} // namespace

Command AlignCommand()
{
    return {
        .name = QStringLiteral("align"),
        .arguments = QStringLiteral("[FILE]"),
        .summary = QStringLiteral("Asks the alignment questionnaire on the terminal, or takes the answers given, and "
                                  "prints the alignment and the four scores."),
        .brief = QStringLiteral("The alignment questionnaire"),
        .positionals =
            {{.name = QStringLiteral("FILE"),
              .description = QStringLiteral(
                  "The question file (default: the alignment meter's, else the one shipped with the program)."),
              .syntax = QStringLiteral("[FILE]")}},
        .options = {{QStringLiteral("answers"),
                     QStringLiteral("One answer (1 to 4) per question, separated by commas."), QStringLiteral("LIST")}},
        .run = Align,
    };
}

} // namespace tamberlyn
