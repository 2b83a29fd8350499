#include "CliRun.h"

#include "cli/DataCheck.h"
#include "profile/Journal.h"
#include "weapons/WeaponTables.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace tamberlyn;
using namespace tamberlyn::test;

namespace {
// A copy of a clean fixture with one line changed; the check must name exactly that fault.
struct Fault {
    const char *file; // in the copy of the weapon folder, or the question file
    QByteArray from;
    QByteArray to;
    QStringList expected; // after the file's path
};

class CheckTest : public ::testing::Test {
protected:
    QTemporaryDir dir;

    // The weapon fixture folder copied, with from replaced by to (first time only) in file.
    QString WeaponFolder(const QString &file = {}, const QByteArray &from = {}, const QByteArray &to = {})
    {
        const QString folder = dir.path() + QStringLiteral("/weapons");
        QDir().mkpath(folder);
        for (const char *name : {"weapon.ini", "quality.ini", "buc.ini", "metal.ini"}) {
            QByteArray bytes = ReadBytes(Fixture(QStringLiteral("weapons/") + QLatin1String(name)));
            if (file == QLatin1String(name)) {
                const qsizetype at = bytes.indexOf(from);
                EXPECT_GE(at, 0) << from.toStdString();
                bytes.replace(at, from.size(), to);
            }
            WriteBytes(folder + u'/' + QLatin1String(name), bytes);
        }
        return folder;
    }

    QString QuestionFile(const QByteArray &from = {}, const QByteArray &to = {})
    {
        QByteArray bytes = ReadBytes(Fixture(QStringLiteral("clean-questions.ini")));
        if (!from.isEmpty()) {
            EXPECT_TRUE(bytes.contains(from)) << from.toStdString();
            bytes.replace(from, to);
        }
        const QString path = dir.path() + QStringLiteral("/questions.ini");
        WriteBytes(path, bytes);
        return path;
    }
};

QStringList Lines(const QString &out)
{
    return out.split(u'\n', Qt::SkipEmptyParts);
}
} // namespace

TEST_F(CheckTest, CleanFilesAndFoldersPassWithStatusZero)
{
    const QString folder = WeaponFolder();
    const QString questions = QuestionFile();
    const CliResult r = RunCliWith({"check", questions, folder, folder + "/metal.ini"});
    EXPECT_EQ(r.code, 0) << r.out.toStdString();
    EXPECT_EQ(Lines(r.out), (QStringList{questions + ": OK", folder + ": OK", folder + "/metal.ini: OK"}));
    EXPECT_TRUE(r.err.isEmpty());
}

TEST_F(CheckTest, TheShippedDataIsClean)
{
    const CliResult r = RunCliWith({"check", TAMBERLYN_PROGRAM_DIR, TAMBERLYN_PROGRAM_DIR "/questions.ini"});
    EXPECT_EQ(r.code, 0) << r.out.toStdString();
}

TEST_F(CheckTest, EachQuestionFaultIsNamedWithSectionAndKey)
{
    const QString longText(300, u'x');
    const Fault faults[] = {
        {"", "items=2", "items=two", {"[HEAD] items: \"two\" is not a number"}},
        {"", "items=2", "items=", {"[HEAD] items: \"\" is not a number"}},
        {"", "[HEAD]\nitems=2\n", "", {"[HEAD] missing section"}},
        {"", "[QUESTION_002]", "[QUESTION_003]", {"[QUESTION_002] missing section"}},
        {"", "ansvertext_3=Call the guard.\n", "", {"[QUESTION_001] ansvertext_3: missing key"}},
        {"",
         "ansvervalue_2=C\n",
         "ansvervalue_2=X\n",
         {"[QUESTION_002] ansvervalue_2: \"X\" is not an answer code (G, E, L, C, LG, LE, CG, CE, N, GEN, LCN, NUL, R)"}},
        {"",
         "question=A stranger asks for bread.",
         "question=" + longText.toLatin1(),
         {"[QUESTION_001] question: text of 300 characters; the program reads only the first 254"}},
    };
    for (const Fault &f : faults) {
        SCOPED_TRACE(f.to.toStdString());
        const QString path = QuestionFile(f.from, f.to);
        const CliResult r = RunCliWith({"check", path});
        EXPECT_EQ(r.code, 1);
        QStringList expected;
        for (const QString &line : f.expected)
            expected << path + ": " + line;
        EXPECT_EQ(Lines(r.out), expected);
    }
}

TEST_F(CheckTest, QuestionSectionsLeftByASaveOfFewerQuestionsAreANote)
{
    // The editor saved one question over a file of two: QUESTION_002 stays and is never read.
    for (const char *items : {"items=1", "items=0"}) {
        SCOPED_TRACE(items);
        const QString path = QuestionFile("items=2", items);
        const CliResult r = RunCliWith({"check", path});
        const QString count = QString::fromLatin1(items).mid(6);
        const QString note = path + ": [HEAD] items: note: is " + count +
                             " but the file holds 2 question sections; "
                             "those beyond " +
                             count + " stay from a save of more questions and are not read";
        if (count == u"1") {
            EXPECT_EQ(r.code, 0);
            EXPECT_EQ(Lines(r.out), (QStringList{note, path + ": OK"}));
        } else {
            // No question to ask is a problem all the same.
            EXPECT_EQ(r.code, 1);
            EXPECT_EQ(Lines(r.out),
                      (QStringList{note, path + ": [HEAD] items: is 0: the meter has no question to ask"}));
        }
    }
}

TEST_F(CheckTest, LengthIsCountedAsTheReaderCutsIt)
{
    const QString smiley = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two UTF-16 units
    const struct {
        QString question;
        const char *expected;
    } cases[] = {
        // The 254th unit is the first half of the pair: the reader keeps 253 characters.
        {QString(253, u'x') + smiley + "yy", "text of 256 characters; the program reads only the first 253"},
        {QString(252, u'x') + smiley + "yy", "text of 255 characters; the program reads only the first 253"},
        {smiley.repeated(200), "text of 200 characters; the program reads only the first 127"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected);
        const QString path = QuestionFile("question=A stranger asks for bread.", "question=" + c.question.toUtf8());
        const CliResult r = RunCliWith({"check", path});
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(Lines(r.out), QStringList{path + ": [QUESTION_001] question: " + c.expected});
    }
}

TEST_F(CheckTest, ValuesInMessagesShowTheirControlCharactersAndAreCut)
{
    const QByteArray huge(10 * 1024 * 1024, '7');
    const struct {
        QByteArray code;
        QString shown;
    } cases[] = {
        {"\x1b[2J\x1b]0;owned\x07", "\\x1b[2J\\x1b]0;owned\\x07"},
        {"G\x7f\xc2\x9b", "G\\x7f\\x9b"}, // DEL, and the C1 control CSI in UTF-8
        {"G\tX", "G\tX"},                 // a tab is no danger
        // Bidirectional controls, separators, zero-width characters, and a line feed's picture.
        {"G\xe2\x80\xae"
         "X\xe2\x81\xa6\xd8\x9c",
         "G\\u202eX\\u2066\\u061c"},
        {"G\xe2\x80\xa8\xe2\x80\xa9\xe2\x80\x8b\xef\xbb\xbf", "G\\u2028\\u2029\\u200b\\ufeff"},
        {"G\xf3\xa0\x80\x81", "G\\U000e0001"},
        {"G\xe2\x90\x8a"
         "FORGED",
         "G\\x0aFORGED"},
        {huge, QString(60, u'7') + u'\u2026'},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown.left(20).toStdString());
        const QString path = QuestionFile("ansvervalue_1=G", "ansvervalue_1=" + c.code);
        const CliResult r = RunCliWith({"check", path});
        EXPECT_EQ(r.code, 1);
        const QStringList lines = Lines(r.out);
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(
            lines[0].startsWith(path + ": [QUESTION_001] ansvervalue_1: \"" + c.shown + "\" is not an answer code"))
            << lines[0].left(200).toStdString();
    }
}

// Text in UTF-16 or UTF-32 (Notepad's "Unicode") is named as such, not taken for a file without
// sections; the commands that read the files say the same.
TEST_F(CheckTest, Utf16AndUtf32FilesAreNamedByTheirEncoding)
{
    const QString text = QString::fromUtf8(ReadBytes(Fixture(QStringLiteral("clean-questions.ini"))));
    const auto encoded = [&](QStringConverter::Encoding encoding, bool bom) {
        QStringEncoder encoder(encoding, bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
        return QByteArray(encoder.encode(text));
    };
    const struct {
        const char *what;
        QByteArray bytes;
        const char *encoding;
    } cases[] = {
        {"UTF-16 LE with its mark", encoded(QStringConverter::Utf16LE, true), "UTF-16"},
        {"UTF-16 BE without", encoded(QStringConverter::Utf16BE, false), "UTF-16"},
        {"UTF-32 LE with its mark", encoded(QStringConverter::Utf32LE, true), "UTF-32"},
        {"UTF-32 BE without", encoded(QStringConverter::Utf32BE, false), "UTF-32"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("questions.ini"));
        WriteBytes(path, c.bytes);
        const QString problem =
            QStringLiteral("is %1 text, which is not read: data files are UTF-8 or Windows-1252").arg(c.encoding);
        CliResult r = RunCliWith({"check", path});
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out, path + QStringLiteral(": ") + problem + u'\n');
        r = RunCliWith({"align", path, "--answers", "1"});
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(problem)) << r.err.toStdString();
        const QString folder = WeaponFolder();
        WriteBytes(folder + QStringLiteral("/weapon.ini"), c.bytes);
        r = RunCliWith({"weapon", "--data", folder});
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(problem)) << r.err.toStdString();
    }
}

#ifdef Q_OS_UNIX // Windows allows no control characters in file names
TEST_F(CheckTest, AFileNameIsShownWithItsControlCharactersEscaped)
{
    const QString path = dir.path() + QStringLiteral("/q\x1b[2J.ini");
    WriteBytes(path, ReadBytes(Fixture(QStringLiteral("clean-questions.ini"))));
    const CliResult r = RunCliWith({"check", path});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, dir.path() + QStringLiteral("/q\\x1b[2J.ini: OK\n"));
}
#endif

TEST_F(CheckTest, TheMetersOwnFaultyCodeIsFound)
{
    const QString path = Fixture("three-questions.ini");
    const CliResult r = RunCliWith({"check", path});
    EXPECT_EQ(r.code, 1);
    ASSERT_EQ(Lines(r.out).size(), 1);
    EXPECT_TRUE(r.out.startsWith(path + ": [QUESTION_002] ansvervalue_2: \"g\" is not an answer code"))
        << r.out.toStdString();
}

TEST_F(CheckTest, MoreThanAHundredQuestionsIsAFault)
{
    QByteArray text = "[HEAD]\nitems=101\n";
    for (int n = 1; n <= 101; ++n) {
        text += QStringLiteral("[QUESTION_%1]\nquestion=Q\n").arg(n, 3, 10, QChar(u'0')).toLatin1();
        for (int j = 1; j <= 4; ++j)
            text += QStringLiteral("ansvertext_%1=A\nansvervalue_%1=N\n").arg(j).toLatin1();
    }
    const QString path = dir.path() + "/many.ini";
    WriteBytes(path, text);
    const CliResult r = RunCliWith({"check", path});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(Lines(r.out), QStringList{path + ": [HEAD] items: is 101, more than the 100 questions the meter holds"});
}

TEST_F(CheckTest, EachWeaponFaultIsNamedWithSectionAndKey)
{
    const QByteArray longName(255, 'n');
    const Fault faults[] = {
        {"weapon.ini", "MinDamage=3", "MinDamage=9", {"weapon.ini: [WEAPON001] MinDamage: 9 is above MaxDamage (8)"}},
        {"weapon.ini",
         "MinDamageFatigue=2",
         "MinDamageFatigue=3",
         {"weapon.ini: [WEAPON001] MinDamageFatigue: 3 is above MaxDamageFatigue (2)"}},
        {"weapon.ini", "Speed=4", "Speed=fast", {"weapon.ini: [WEAPON001] Speed: \"fast\" is not a number"}},
        {"weapon.ini", "Weight=12", "Weight=1e99", {"weapon.ini: [WEAPON001] Weight: \"1e99\" is not a number"}},
        {"weapon.ini",
         "Hands=2",
         "Hands=9999999999",
         {"weapon.ini: [WEAPON001] Hands: 9999999999 does not fit in 32 bits"}},
        {"weapon.ini", "BasePrice=120\n", "", {"weapon.ini: [WEAPON001] BasePrice: missing key"}},
        {"weapon.ini",
         "Name=Battle Axe",
         "Name=" + longName,
         {"weapon.ini: [WEAPON001] Name: text of 255 characters; the program reads only the first 254"}},
        {"weapon.ini",
         "items=1",
         "items=2",
         {"weapon.ini: [HEAD] items: is 2 but the file holds 1 weapon sections",
          "weapon.ini: [WEAPON002] missing section"}},
        {"weapon.ini",
         "items=1",
         "items=2000000000",
         {"weapon.ini: [HEAD] items: is 2000000000 but the file holds 1 weapon sections",
          "weapon.ini: [WEAPON002] missing section", "weapon.ini: [WEAPON003] missing section",
          "weapon.ini: [WEAPON004] missing section", "weapon.ini: [WEAPON005] missing section",
          "weapon.ini: [WEAPON006] missing section", "weapon.ini: [WEAPON007] missing section",
          "weapon.ini: [WEAPON008] missing section", "weapon.ini: [WEAPON009] missing section",
          "weapon.ini: [WEAPON010] missing section", "weapon.ini: [WEAPON011] missing section",
          "weapon.ini: 1999999989 more weapon sections up to WEAPON2000000000 are missing"}},
        {"weapon.ini",
         "items=1",
         "items=0",
         {"weapon.ini: [HEAD] items: is 0 but the file holds 1 weapon sections",
          "weapon.ini: [HEAD] items: is 0: no weapon to choose from"}},
        {"quality.ini",
         "Weight=110",
         "Weight=0",
         {"quality.ini: [LEVEL1] Weight: percentage of 0; it must be above 0"}},
        {"buc.ini", "Price=100", "Price=-5", {"buc.ini: [LEVEL1] Price: percentage of -5; it must be above 0"}},
        {"buc.ini",
         "CriticalBonus=1",
         "CriticalBonus=one",
         {"buc.ini: [LEVEL1] CriticalBonus: \"one\" is not a number"}},
        {"metal.ini", "[LEVEL8]", "[LEVEL9]", {"metal.ini: [LEVEL8] missing section"}},
    };
    for (const Fault &f : faults) {
        SCOPED_TRACE(std::string(f.file) + ": " + f.to.toStdString());
        const QString folder = WeaponFolder(QLatin1String(f.file), f.from, f.to);
        const CliResult r = RunCliWith({"check", folder});
        EXPECT_EQ(r.code, 1);
        QStringList expected;
        for (const QString &line : f.expected)
            expected << folder + u'/' + line;
        EXPECT_EQ(Lines(r.out), expected);
        // One file alone says the same.
        EXPECT_EQ(Lines(RunCliWith({"check", folder + u'/' + QLatin1String(f.file)}).out), expected);
    }
}

// A file with faults in every section (a list of a million weapons without their numbers) lists
// the first ones and counts the rest, so that a check of any file stays small.
TEST_F(CheckTest, AFileWithVeryManyProblemsListsTheFirstAndCountsTheRest)
{
    constexpr int kWeapons = 200;
    QByteArray bytes = "[HEAD]\r\nitems=" + QByteArray::number(kWeapons) + "\r\n";
    for (int n = 1; n <= kWeapons; ++n)
        bytes += "[WEAPON" + QByteArray::number(n).rightJustified(3, '0') + "]\r\nName=Sword\r\n";
    const QString file = dir.path() + "/weapon.ini";
    WriteBytes(file, bytes);
    const qsizetype problems = kWeapons * WeaponNumberKeys().size();
    ASSERT_GT(problems, kListedProblems);

    const CliResult r = RunCliWith({"check", file});
    EXPECT_EQ(r.code, 1);
    const QStringList lines = Lines(r.out);
    ASSERT_EQ(lines.size(), kListedProblems + 1);
    EXPECT_EQ(lines.first(), file + ": [WEAPON001] MinDamage: missing key");
    EXPECT_EQ(lines.last(),
              file + QStringLiteral(": %1 more problems in this file are not listed").arg(problems - kListedProblems));
}

TEST_F(CheckTest, AnUnlistedDamageTypeIsAProblem)
{
    const QString folder = WeaponFolder(QStringLiteral("weapon.ini"), "DamageType=1", "DamageType=5");
    const CliResult r = RunCliWith({"check", folder});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(Lines(r.out), (QStringList{folder + "/weapon.ini: [WEAPON001] DamageType: 5 is outside 0 to 2 "
                                                  "(Piercing, Slashing, Blunt) and reads as \"Universal\""}));
}

TEST_F(CheckTest, MissingFilesAndPathsAreProblems)
{
    const QString folder = WeaponFolder();
    QFile::remove(folder + "/buc.ini");
    CliResult r = RunCliWith({"check", folder});
    EXPECT_EQ(r.code, 1);
    ASSERT_EQ(Lines(r.out).size(), 1);
    EXPECT_TRUE(r.out.startsWith(folder + "/buc.ini: cannot be read: ")) << r.out.toStdString();

    r = RunCliWith({"check", dir.path() + "/nothing.ini", QuestionFile()});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(Lines(r.out),
              (QStringList{dir.path() + "/nothing.ini: no such file or folder", QuestionFile() + ": OK"}));

    // Bytes that are no profile file at all give problems, not a crash.
    const QString junk = dir.path() + "/junk.ini";
    static const char bytes[] = "\0\xff\xfe[[[\n=\n";
    WriteBytes(junk, QByteArray(bytes, sizeof bytes - 1));
    r = RunCliWith({"check", junk});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(Lines(r.out), QStringList{junk + ": [HEAD] missing section"});
}

TEST_F(CheckTest, FilesWithOtherNamesAreCheckedAsWhatTheirSectionsShow)
{
    const QString folder = WeaponFolder(QStringLiteral("metal.ini"), "Price=150", "Price=0");
    const struct {
        const char *source;
        const char *copy;
        QString expected;
    } cases[] = {
        {"weapon.ini", "my-weapons.ini", QStringLiteral("OK")},
        {"quality.ini", "my-qualities.ini", QStringLiteral("OK")},
        // Eight levels are metals: the fault on the first level shows it was read as such.
        {"metal.ini", "old-metal.ini", QStringLiteral("[LEVEL1] Price: percentage of 0; it must be above 0")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.copy);
        const QString copy = dir.path() + u'/' + QLatin1String(c.copy);
        ASSERT_TRUE(QFile::copy(folder + u'/' + QLatin1String(c.source), copy));
        const QStringList lines = Lines(RunCliWith({"check", copy}).out);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.first(), copy + ": " + c.expected);
    }
    // Cut to five levels, they read as a quality file: the one fault, no missing sections.
    QByteArray five = ReadBytes(folder + "/metal.ini");
    five.truncate(five.indexOf("[LEVEL6]"));
    WriteBytes(dir.path() + "/five.ini", five);
    EXPECT_EQ(Lines(RunCliWith({"check", dir.path() + "/five.ini"}).out).size(), 1);
}

#ifdef Q_OS_UNIX // the journal's name on POSIX systems
TEST_F(CheckTest, JournalsOfACheckedFileAreTold)
{
    const QString path = QuestionFile();
    const QString journal = JournalStemOf(path) + QStringLiteral(".journal");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(journal).absolutePath()));
    ::chmod(QFile::encodeName(QFileInfo(journal).absolutePath()).constData(), 0700);

    // Something that is no journal stands at its name: told, never opened (a pipe would hang).
    ASSERT_EQ(::mkfifo(QFile::encodeName(journal).constData(), 0600), 0);
    CliResult r = RunCliWith({"check", path});
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.contains(journal + QStringLiteral(" stands where a journal"))) << r.out.toStdString();
    QFile::remove(journal);

    // A save cut short that cannot be finished (here its lock cannot be taken): the file may be
    // damaged, and the check says so and where the journal is.
    WriteBytes(journal, JournalBytes({QFile::encodeName(path), ReadBytes(path), "[HEAD]\r\nitems=1\r\n"}));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path + QStringLiteral(".lock")).constData(), 0600), 0);
    r = RunCliWith({"check", path});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.contains(path + QStringLiteral(": may be damaged: a save of it was cut short")))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(journal)) << r.out.toStdString();
    QFile::remove(path + QStringLiteral(".lock"));
    QFile::remove(journal);
}
#endif
