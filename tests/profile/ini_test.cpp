#include "profile/IniFile.h"
#include "profile/modIni.h"
#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <vector>

#ifdef Q_OS_WIN
#include <windows.h>
#endif
#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace tamberlyn;

namespace {

// Puts from in to's place in one step, as editors save (on Windows too, where rename() would
// refuse an existing file).
void ReplaceFile(const QString &from, const QString &to)
{
    std::error_code error;
    std::filesystem::rename(from.toStdU16String(), to.toStdU16String(), error);
    ASSERT_FALSE(error) << error.message();
}

// Bytes of a literal, NULs included.
template <std::size_t N>
QByteArray Bytes(const char (&s)[N])
{
    return QByteArray(s, N - 1);
}

QString U(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

class IniTest : public ::testing::Test {
protected:
    QString Path(const QString &name = QStringLiteral("t.ini")) const { return dir_.filePath(name); }

    static void Put(const QString &path, const QByteArray &bytes) { test::WriteBytes(path, bytes); }
    static QByteArray Get(const QString &path) { return test::ReadBytes(path); }

    QTemporaryDir dir_;
};

TEST_F(IniTest, ReadsAsTheWindowsProfileFunctionsDo)
{
    const struct {
        const char *what;
        QByteArray file;
        const char *section, *key;
        QByteArray value;
    } cases[] = {
        {"plain", "[S]\r\nk=v\r\n", "S", "k", "v"},
        {"names ignore letter case", "[Sec]\r\nKey=v\r\n", "sEC", "kEY", "v"},
        {"letter case of accented names", "[\xc3\x89T\xc3\x89]\r\nCl\xc3\xa9=v\r\n", "\xc3\xa9t\xc3\xa9", "CL\xc3\x89",
         "v"},
        {"blanks around names and values", "  [ S ]  \r\n \t k  = \t v w  \r\n", "S", "k", "v w"},
        {"blanks around the asked names", "[S]\r\nk=v\r\n", " S ", "k ", "v"},
        {"header runs to the last bracket", "[a]b] ; x\r\nk=1\r\n", "a]b", "k", "1"},
        {"double quotes dropped", "[S]\r\nk=\"  v  \"\r\n", "S", "k", "  v  "},
        {"single quotes dropped", "[S]\r\nk='x'\r\n", "S", "k", "x"},
        {"one pair only", "[S]\r\nk=\"\"x\"\"\r\n", "S", "k", "\"x\""},
        {"unbalanced quote kept", "[S]\r\nk=\"x\r\n", "S", "k", "\"x"},
        {"mismatched quotes kept", "[S]\r\nk=\"x'\r\n", "S", "k", "\"x'"},
        {"lone quote kept", "[S]\r\nk=\"\r\n", "S", "k", "\""},
        {"comment line", "[S]\r\n;k=c\r\n  ; k=d\r\nk=v\r\n", "S", "k", "v"},
        {"only a comment", "[S]\r\n;k=c\r\n", "S", "k", ""},
        {"lines without = play no part", "[S]\r\nk\r\n\r\nk=v", "S", "k", "v"},
        {"everything after the first =", "[S]\r\nk=a=b\r\n", "S", "k", "a=b"},
        {"empty value", "[S]\r\nk=\r\nj=1\r\n", "S", "k", ""},
        {"first key counts", "[S]\r\nk=1\r\nK=2\r\n", "S", "k", "1"},
        {"first section counts", "[S]\r\nk=1\r\n[T]\r\nk=2\r\n[s]\r\nk=3\r\nj=4\r\n", "S", "k", "1"},
        {"later duplicate section unseen", "[S]\r\nk=1\r\n[T]\r\n[s]\r\nj=4\r\n", "S", "j", ""},
        {"sections kept apart", "[S]\r\nk=1\r\n[T]\r\nk=2\r\n", "T", "k", "2"},
        {"key above any section", "k=0\r\n[S]\r\n", "S", "k", ""},
        {"missing section", "[S]\r\nk=1\r\n", "T", "k", ""},
        {"missing key", "[S]\r\nk=1\r\n", "S", "j", ""},
        {"LF line ends", "[S]\nk=1\nj=2\n", "S", "j", "2"},
        {"CR line ends", "[S]\rk=1\rj=2\r", "S", "j", "2"},
        {"mixed line ends", "[S]\r\nk=1\rj=2\nm=3", "S", "m", "3"},
        {"Windows-1252", "[S]\r\nk=caf\xe9 \x80 \x9c\r\n", "S", "k", "caf\xc3\xa9 \xe2\x82\xac \xc5\x93"},
        {"UTF-8", "[S]\r\nk=caf\xc3\xa9\r\n", "S", "k", "caf\xc3\xa9"},
        {"UTF-8 with byte-order mark", "\xef\xbb\xbf[S]\r\nk=\xe2\x82\xac\r\n", "S", "k", "\xe2\x82\xac"},
        {"backslashes are no escapes", "[S]\r\nk=\"a\\\\nb\"\r\n", "S", "k", "a\\\\nb"},
        {"other backslashes stay", "[S]\r\nk=\"c:\\temp\\\"\r\n", "S", "k", "c:\\temp\\"},
        {"no escapes outside double quotes", "[S]\r\nk=c:\\new\r\n", "S", "k", "c:\\new"},
        {"quoted Windows path", "[S]\r\npath=\"C:\\new\\data\"\r\n", "S", "path", "C:\\new\\data"},
        {"quoted network path", "[S]\r\npath=\"\\\\server\\share\"\r\n", "S", "path", "\\\\server\\share"},
        {"quoted path D:\\notes", "[S]\r\na=\"D:\\notes\"\r\n", "S", "a", "D:\\notes"},
        {"quoted path C:\\new", "[S]\r\nb=\"C:\\new\"\r\n", "S", "b", "C:\\new"},
        {"quoted path with a trailing backslash", "[S]\r\na=\"D:\\notes\\\"\r\n", "S", "a", "D:\\notes\\"},
        {"line break as written now",
         "[S]\r\nk=a\xe2\x90\x8d\xe2\x90\x8a"
         "b\r\n",
         "S", "k", "a\r\nb"},
        {"NUL and a picture itself", "[S]\r\nk=\"x\xe2\x90\x80\xe2\x90\x9b\xe2\x90\x8a \"\r\n", "S", "k",
         Bytes("x\0\xe2\x90\x8a ")},
        {"the pictures' bytes in Windows-1252", "[S]\r\nk=\xe9\xe2\x90\x8a\r\n", "S", "k",
         "\xc3\xa9\xc3\xa2\xc2\x90\xc5\xa0"},
        // Backslash pairs between quotes are what they are, as Windows reads them.
        {"backslash r, backslash n", "[S]\r\nk=\"a\\r\\nb\"\r\n", "S", "k", "a\\r\\nb"},
        {"backslash 0 and two backslashes", "[S]\r\nk=\"x\\0\\\\y\"\r\n", "S", "k", "x\\0\\\\y"},
        {"blanks and two backslashes", "[S]\r\nk=\" a\\\\b \"\r\n", "S", "k", " a\\\\b "},
        {"NUL elsewhere in the file", Bytes("[S]\r\nj=\0\r\nk=v\r\n"), "S", "k", "v"},
        {"empty section name", "[]\r\nk=v\r\n", "", "k", ""},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = Path(QString::number(++n) + QStringLiteral(".ini"));
        Put(path, c.file);
        EXPECT_EQ(ReadIni(U(c.section), U(c.key), path), QString::fromUtf8(c.value));
    }
    // Inside a line U+FEFF is no byte-order mark, and stays.
    Put(Path(), "[\xef\xbb\xbfS]\r\nk=\xef\xbb\xbfv\r\n");
    EXPECT_EQ(ReadIni(QChar(0xFEFF) + U("S"), U("k"), Path()), QChar(0xFEFF) + U("v"));
}

TEST_F(IniTest, ValuesAreCutTo254Characters)
{
    const QString path = Path();
    Put(path, "[S]\r\nk=" + QByteArray(300, 'x') + "\r\n");
    EXPECT_EQ(ReadIni(QStringLiteral("S"), QStringLiteral("k"), path), QString(254, u'x'));
    // Never between the two halves of a character outside the basic plane.
    Put(path, "[S]\r\nk=" + QByteArray(253, 'x') + "\xf0\x9f\x8e\xb2\r\n");
    EXPECT_EQ(ReadIni(QStringLiteral("S"), QStringLiteral("k"), path), QString(253, u'x'));
}

TEST_F(IniTest, ReadingNeverCreatesTheFile)
{
    const QString path = Path();
    EXPECT_EQ(ReadIni(QStringLiteral("S"), QStringLiteral("k"), path), QString());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(ReadIni(QStringLiteral("S"), QStringLiteral("k"), QString()), QString());
    // A folder where the file should be reads as a missing file.
    EXPECT_EQ(ReadIni(QStringLiteral("S"), QStringLiteral("k"), dir_.path()), QString());
}

struct Write {
    const char *section, *key;
    QString value;
};

TEST_F(IniTest, WritesChangeOnlyWhatTheyWrite)
{
    const struct {
        const char *what;
        std::optional<QByteArray> before; // none: no file yet
        std::vector<Write> writes;
        QByteArray after;
    } cases[] = {
        {"new file", std::nullopt, {{"S", "k", U("v")}}, "[S]\r\nk=v\r\n"},
        {"new file is Windows-1252, as Windows writes it",
         std::nullopt,
         {{"S", "k", U("caf\xc3\xa9 \xe2\x82\xac")}},
         "[S]\r\nk=caf\xe9 \x80\r\n"},
        {"ASCII file takes Windows-1252",
         "[S]\r\na=1\r\n",
         {{"S", "k", U("Caf\xc3\xa9")}},
         "[S]\r\na=1\r\nk=Caf\xe9\r\n"},
        {"new file is UTF-8 for a text Windows-1252 cannot hold",
         std::nullopt,
         {{"S", "k", U("\xce\xa9")}},
         "[S]\r\nk=\xce\xa9\r\n"},
        {"a quoted path keeps a Windows-1252 file so",
         "[S]\r\nk=caf\xe9\r\n",
         {{"S", "p", U(" C:\\new ")}},
         "[S]\r\nk=caf\xe9\r\np=\" C:\\new \"\r\n"},
        {"twice: one line, second value", std::nullopt, {{"S", "k", U("1")}, {"S", "k", U("2")}}, "[S]\r\nk=2\r\n"},
        {"same key in two sections",
         std::nullopt,
         {{"S", "k", U("1")}, {"T", "k", U("2")}},
         "[S]\r\nk=1\r\n[T]\r\nk=2\r\n"},
        {"replaced where it stands, spelling kept",
         "[S]\r\n; c\r\nKey = old \r\nz=1\r\n",
         {{"s", "KEY", U("new")}},
         "[S]\r\n; c\r\nKey=new\r\nz=1\r\n"},
        {"indentation kept", "[S]\r\n  k=1\r\n", {{"S", "k", U("9")}}, "[S]\r\n  k=9\r\n"},
        {"new key after the last key line",
         "[S]\r\na=1\r\n\r\n; end\r\n[T]\r\nc=3\r\n",
         {{"S", "b", U("2")}},
         "[S]\r\na=1\r\nb=2\r\n\r\n; end\r\n[T]\r\nc=3\r\n"},
        {"new key in a section without keys",
         "[S]\r\n; c\r\n[T]\r\n",
         {{"S", "b", U("2")}},
         "[S]\r\nb=2\r\n; c\r\n[T]\r\n"},
        {"new key after a later line of a key that stood before",
         "[S]\r\nk=1\r\nk=2\r\n; c\r\n",
         {{"S", "j", U("3")}},
         "[S]\r\nk=1\r\nk=2\r\nj=3\r\n; c\r\n"},
        {"a line of [ without ] is a key line",
         "[S]\r\n[x=1\r\n\r\n",
         {{"S", "j", U("3")}},
         "[S]\r\n[x=1\r\nj=3\r\n\r\n"},
        {"new section at the end", "[S]\r\na=1\r\n\r\n", {{"T", "b", U("2")}}, "[S]\r\na=1\r\n\r\n[T]\r\nb=2\r\n"},
        {"last line without line end", "[S]\r\na=1", {{"S", "b", U("2")}}, "[S]\r\na=1\r\nb=2\r\n"},
        {"new section after a last line without end",
         "[S]\r\na=1",
         {{"T", "c", U("3")}},
         "[S]\r\na=1\r\n[T]\r\nc=3\r\n"},
        {"replacing a last line keeps it without end", "[S]\r\na=1", {{"S", "a", U("2")}}, "[S]\r\na=2"},
        {"LF file stays LF", "[S]\na=1\n", {{"S", "b", U("2")}, {"T", "c", U("3")}}, "[S]\na=1\nb=2\n[T]\nc=3\n"},
        {"CR file stays CR", "[S]\ra=1\r", {{"S", "b", U("2")}}, "[S]\ra=1\rb=2\r"},
        {"empty file", "", {{"S", "k", U("v")}}, "[S]\r\nk=v\r\n"},
        {"first of duplicates",
         "[S]\r\nk=1\r\nk=2\r\n[s]\r\nk=3\r\n",
         {{"S", "k", U("9")}, {"S", "j", U("8")}},
         "[S]\r\nk=9\r\nk=2\r\nj=8\r\n[s]\r\nk=3\r\n"},
        {"keys above any section untouched", "k=0\r\n[S]\r\n", {{"S", "k", U("1")}}, "k=0\r\n[S]\r\nk=1\r\n"},
        {"odd lines kept byte for byte",
         Bytes("junk\x01\0\r\n[S] ;x\r\n  =v\r\n"),
         {{"S", "k", U("1")}},
         Bytes("junk\x01\0\r\n[S] ;x\r\nk=1\r\n  =v\r\n")},
        {"blanks and quotes kept by quoting",
         std::nullopt,
         {{"S", "a", U(" padded ")}, {"S", "b", U("\"q\"")}, {"S", "c", U("'q'")}, {"S", "d", U("a\\b")}},
         "[S]\r\na=\" padded \"\r\nb=\"\"q\"\"\r\nc=\"'q'\"\r\nd=a\\b\r\n"},
        {"line breaks and NUL as their pictures",
         std::nullopt,
         {{"S", "a", U("1\r\n2\n3\r4")}, {"S", "b", QStringLiteral("x") + QChar(0) + QStringLiteral("\\y")}},
         "[S]\r\na=1\xe2\x90\x8d\xe2\x90\x8a"
         "2\xe2\x90\x8a"
         "3\xe2\x90\x8d"
         "4\r\nb=x\xe2\x90\x80\\y\r\n"},
        {"a line break turns a Windows-1252 file into UTF-8",
         "[S]\r\nk=caf\xe9\r\n",
         {{"S", "j", U("a\nb")}},
         "[S]\r\nk=caf\xc3\xa9\r\nj=a\xe2\x90\x8a"
         "b\r\n"},
        {"backslashes get no mark",
         std::nullopt,
         {{"S", "a", U(" \\n ")}, {"S", "b", U("\" \\\\ \"")}},
         "[S]\r\na=\" \\n \"\r\nb=\"\" \\\\ \"\"\r\n"},
        {"Windows-1252 stays so",
         "[S]\r\nk=caf\xe9\r\n",
         {{"S", "j", U("n\xc3\xa9 \xe2\x82\xac")}},
         "[S]\r\nk=caf\xe9\r\nj=n\xe9 \x80\r\n"},
        {"Windows-1252 turns UTF-8 for a character it lacks",
         "[S]\r\nk=caf\xe9\r\n",
         {{"S", "j", U("\xce\xa9")}},
         "[S]\r\nk=caf\xc3\xa9\r\nj=\xce\xa9\r\n"},
        {"Windows-1252 that would read as UTF-8",
         "[S]\r\nk=\xe9\r\n",
         {{"S", "k", U("\xc3\x83\xc2\xa9")}},
         "[S]\r\nk=\xc3\x83\xc2\xa9\r\n"},
        {"byte-order mark kept",
         "\xef\xbb\xbf[S]\r\n",
         {{"S", "k", U("\xc3\xa9")}},
         "\xef\xbb\xbf[S]\r\nk=\xc3\xa9\r\n"},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = Path(QString::number(++n) + QStringLiteral(".ini"));
        if (c.before)
            Put(path, *c.before);
        for (const Write &w : c.writes)
            EXPECT_TRUE(WriteIni(U(w.section), U(w.key), w.value, path));
        EXPECT_EQ(Get(path), c.after);
        const Write &last = c.writes.back();
        EXPECT_EQ(ReadIni(U(last.section), U(last.key), path), last.value);
    }
}

// A Windows program reads every line of a Windows-1252 file as before: what 1252 holds is
// written in 1252, and the other lines keep their bytes. Only a text that 1252 cannot hold makes
// the file UTF-8, and the caller is told.
TEST_F(IniTest, AWindowsFileStaysAWindowsFile)
{
    const auto fixture = [](const char *name) {
        return test::ReadBytes(QStringLiteral(TAMBERLYN_TEST_DATA "/fixtures/") + QLatin1String(name));
    };
    const QString path = Path();
    Put(path, fixture("windows1252_before.ini"));
    IniBatch batch(path);
    batch.Write(U("HEAD"), U("items"), U("3"));
    batch.Write(U("QUESTION_001"), U("path"), U(" C:\\new "));
    batch.Write(U("QUESTION_002"), U("ansvertext_1"), U("Ein Caf\xc3\xa9 f\xc3\xbcr 3 \xe2\x82\xac"));
    batch.Write(U("QUESTION_003"), U("question"), U("S\xc3\xbc\xc3\x9f?"));
    ASSERT_TRUE(batch.Commit());
    EXPECT_FALSE(batch.BecameUtf8());
    EXPECT_EQ(Get(path), fixture("windows1252_after.ini"));

    IniBatch omega(path);
    omega.Write(U("QUESTION_002"), U("ansvertext_2"), U("\xce\xa9"));
    ASSERT_TRUE(omega.Commit());
    EXPECT_TRUE(omega.BecameUtf8());
    EXPECT_EQ(Get(path), fixture("windows1252_became_utf8.ini"));
    EXPECT_EQ(ReadIni(U("QUESTION_001"), U("ansvertext_1"), path),
              U("Ich gebe ihm mein Brot \xe2\x80\x93 und mein Geld."));

    // A UTF-8 file stays UTF-8, which is no news; an ASCII one told of its change.
    IniBatch again(path);
    again.Write(U("QUESTION_002"), U("ansvertext_3"), U("\xce\xa9"));
    ASSERT_TRUE(again.Commit());
    EXPECT_FALSE(again.BecameUtf8());
    Put(path, "[S]\r\nk=1\r\n");
    IniBatch ascii(path);
    ascii.Write(U("S"), U("j"), U("a\nb"));
    ASSERT_TRUE(ascii.Commit());
    EXPECT_TRUE(ascii.BecameUtf8());
}

// Notepad's "Unicode" is named, neither read as a file without sections nor written into.
TEST_F(IniTest, AUtf16FileIsNeitherReadNorWritten)
{
    const QByteArray utf16 = Bytes("\xff\xfe[\0S\0]\0\r\0\n\0k\0=\0v\0\r\0\n\0");
    Put(Path(), utf16);
    EXPECT_EQ(ReadIni(U("S"), U("k"), Path()), QString());
    EXPECT_EQ(IniFileProblem(Path()), U("is UTF-16 text, which is not read: data files are UTF-8 or Windows-1252"));
    IniBatch batch(Path());
    batch.Write(U("S"), U("k"), U("w"));
    EXPECT_FALSE(batch.Commit());
    EXPECT_TRUE(batch.ErrorString().contains(U("UTF-16"))) << batch.ErrorString().toStdString();
    EXPECT_EQ(Get(Path()), utf16);
}

TEST_F(IniTest, TypedTextRoundTrips)
{
    const QString values[] = {
        QString(),
        U("plain"),
        U(" lead"),
        U("trail\t"),
        U("\"quoted\""),
        U("'single'"),
        U("\"half"),
        U("a\nb"),
        U("a\r\nb\r\n"),
        QStringLiteral("nul") + QChar(0) + QStringLiteral("x"),
        U("back\\slash"),
        U("\\n as typed"),
        U("\" \\n \""),
        U("c:\\new\\"),
        U(" \\\\ "),
        U("\xe2\x90\x8a\xe2\x90\x9b\n\xe2\x90\x80"),
        U("\xe2\x90\x9b"),
        QChar(0xFEFF) + U("bom"),
        U("; not a comment"),
        U("[not a section]"),
        U("k=v"),
        U("caf\xc3\xa9 \xe2\x82\xac \xce\xa9 \xf0\x9f\x8e\xb2"),
        QString(254, u'w'),
    };
    // Into a new file and into a Windows-1252 one.
    for (const QByteArray &start : {QByteArray(), QByteArray("[S]\r\nold=\xe9\r\n")}) {
        const QString path = Path(start.isEmpty() ? QStringLiteral("new.ini") : QStringLiteral("old.ini"));
        if (!start.isEmpty())
            Put(path, start);
        for (const QString &v : values) {
            SCOPED_TRACE(v.toStdString());
            ASSERT_TRUE(WriteIni(QStringLiteral("S"), QStringLiteral("k"), v, path));
            EXPECT_EQ(ReadIni(QStringLiteral("S"), QStringLiteral("k"), path), v);
            EXPECT_EQ(ReadIni(QStringLiteral("S"), QStringLiteral("old"), path),
                      start.isEmpty() ? QString() : U("\xc3\xa9"));
        }
        EXPECT_EQ(Get(path).count('\n'), start.isEmpty() ? 2 : 3) << "a value broke a line";
    }
}

TEST_F(IniTest, BatchLeavesTheBytesOfSingleWrites)
{
    const QByteArray start = "[HEAD]\r\nitems=5\r\n; note\r\n[QUESTION_002]\r\nquestion=old\r\nextra=\xe9\r\n";
    struct Item {
        QString section, key, value;
    };
    std::vector<Item> writes = {{U("HEAD"), U("items"), U("3")}};
    for (int n = 1; n <= 3; ++n) {
        const QString section = QStringLiteral("QUESTION_%1").arg(n, 3, 10, QChar(u'0'));
        writes.push_back({section, U("question"), QStringLiteral("Question %1?").arg(n)});
        for (int j = 1; j <= 4; ++j) {
            writes.push_back({section, QStringLiteral("ansvertext_%1").arg(j), U(j == 2 ? "mehr \xce\xa9" : "ja")});
            writes.push_back({section, QStringLiteral("ansvervalue_%1").arg(j), U("LG")});
        }
    }
    const QString one = Path(QStringLiteral("one.ini")), many = Path(QStringLiteral("many.ini"));
    Put(one, start);
    Put(many, start);
    IniBatch batch(many);
    for (const Item &w : writes) {
        ASSERT_TRUE(WriteIni(w.section, w.key, w.value, one));
        batch.Write(w.section, w.key, w.value);
    }
    ASSERT_TRUE(batch.Commit());
    EXPECT_EQ(batch.ErrorString(), QString());
    EXPECT_EQ(Get(many), Get(one));
    EXPECT_TRUE(Get(one).contains("\xce\xa9")) << "the file became UTF-8 half way";
}

TEST_F(IniTest, BatchWithANameThatCannotBeStoredWritesNothing)
{
    const QString path = Path();
    Put(path, "[S]\r\nk=1\r\n");
    for (const auto &[section, key] :
         {std::pair{"S", "a=b"}, {"S", ";c"}, {"S", "[x]"}, {"S", " "}, {"", "k"}, {"S\nT", "k"}, {"S", "k\r"}}) {
        SCOPED_TRACE(section + std::string("/") + key);
        IniBatch batch(path);
        batch.Write(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("2"));
        batch.Write(U(section), U(key), QStringLiteral("v"));
        EXPECT_FALSE(batch.Commit());
        EXPECT_FALSE(batch.ErrorString().isEmpty());
        EXPECT_EQ(Get(path), QByteArray("[S]\r\nk=1\r\n"));
    }
}

// An edit works from the file as it is at the commit: a change another program made after the
// batch was set up is seen and kept, and an edit that refuses stores nothing.
TEST_F(IniTest, BatchEditSeesTheFileAsItIsAtTheCommit)
{
    const QString path = Path();
    Put(path, "[List]\r\nCount=1\r\n[Item1]\r\nName=A\r\n");
    IniBatch batch(path);
    batch.Write(QStringLiteral("List"), QStringLiteral("Touched"), QStringLiteral("yes"));
    batch.Edit([](IniFile &file) {
        const int count = file.Value(QStringLiteral("List"), QStringLiteral("Count")).value_or(QString()).toInt();
        const QString next = QStringLiteral("Item%1").arg(count + 1);
        file.Set(next, QStringLiteral("Name"), QStringLiteral("C"));
        file.Set(QStringLiteral("List"), QStringLiteral("Count"), QString::number(count + 1));
        return QString();
    });
    // Another program adds B meanwhile.
    ASSERT_TRUE(WriteIni(QStringLiteral("Item2"), QStringLiteral("Name"), QStringLiteral("B"), path));
    ASSERT_TRUE(WriteIni(QStringLiteral("List"), QStringLiteral("Count"), QStringLiteral("2"), path));
    ASSERT_TRUE(batch.Commit());
    EXPECT_EQ(Get(path), QByteArray("[List]\r\nCount=3\r\nTouched=yes\r\n[Item1]\r\nName=A\r\n[Item2]\r\nName=B\r\n"
                                    "[Item3]\r\nName=C\r\n"));

    IniBatch refused(path);
    refused.Write(QStringLiteral("List"), QStringLiteral("Count"), QStringLiteral("0"));
    refused.Edit([](IniFile &) { return QStringLiteral("the list is full"); });
    EXPECT_FALSE(refused.Commit());
    EXPECT_EQ(refused.ErrorString(), QStringLiteral("the list is full"));
    EXPECT_TRUE(Get(path).contains("Count=3"));
}

#ifdef Q_OS_UNIX // permission bits, a size limit and symbolic links as POSIX gives them
TEST_F(IniTest, AWriteThatCannotBeMadeLeavesTheOldFile)
{
    const QByteArray old = "[S]\r\nk=old\r\n";
    const QString readOnlyFile = Path(QStringLiteral("ro.ini"));
    Put(readOnlyFile, old);
    ASSERT_EQ(::chmod(QFile::encodeName(readOnlyFile).constData(), 0444), 0);
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("locked")));
    const QString lockedFolder = Path(QStringLiteral("locked"));
    ASSERT_EQ(::chmod(QFile::encodeName(lockedFolder).constData(), 0555), 0);
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("folder.ini")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path(QStringLiteral("pipe.ini"))).constData(), 0644), 0);

    const struct {
        const char *what;
        QString path;
    } cases[] = {
        {"read-only file", readOnlyFile},
        {"new file in a read-only folder", lockedFolder + QStringLiteral("/new.ini")},
        {"missing folder", Path(QStringLiteral("missing/new.ini"))},
        {"a folder where the file should be", Path(QStringLiteral("folder.ini"))},
        {"a pipe where the file should be", Path(QStringLiteral("pipe.ini"))},
        {"no file name", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const bool existed = QFileInfo(c.path).isFile();
        IniBatch batch(c.path);
        batch.Write(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("new"));
        EXPECT_FALSE(batch.Commit());
        EXPECT_FALSE(batch.ErrorString().isEmpty());
        EXPECT_FALSE(WriteIni(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("new"), c.path));
        if (existed)
            EXPECT_EQ(Get(c.path), old);
        else
            EXPECT_FALSE(QFileInfo(c.path).isFile());
        EXPECT_EQ(ReadIni(QStringLiteral("S"), QStringLiteral("k"), c.path), existed ? U("old") : QString());
    }
    ::chmod(QFile::encodeName(lockedFolder).constData(), 0755);
}

TEST_F(IniTest, AFullDiskLeavesTheOldFile)
{
    const QString path = Path();
    const QByteArray old = "[S]\r\nk=old\r\n";
    Put(path, old);
    // A limit on the size of the files this process writes fails the write as a full disk would.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = WriteIni(QStringLiteral("S"), QStringLiteral("k"), QString(10000, u'x'), path);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(Get(path), old);
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{QStringLiteral("t.ini")})
        << "a part-written copy stayed";
}

TEST_F(IniTest, AWriteKeepsPermissionsAndLinks)
{
    const QString target = Path(QStringLiteral("target.ini")), link = Path(QStringLiteral("link.ini"));
    Put(target, "[S]\r\nk=1\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_TRUE(WriteIni(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("2"), link));
    EXPECT_EQ(Get(target), QByteArray("[S]\r\nk=2\r\n"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}
#endif

TEST_F(IniTest, EveryChangeToTheFileIsSeenByTheNextRead)
{
    const QString path = Path();
    const auto read = [&] { return ReadIni(QStringLiteral("S"), QStringLiteral("k"), path); };
    Put(path, "[S]\r\nk=1\r\n");
    EXPECT_EQ(read(), U("1"));
    // Rewritten in place at once, same size: the stamp may not change, the bytes do.
    Put(path, "[S]\r\nk=2\r\n");
    EXPECT_EQ(read(), U("2"));
    QThread::msleep(60);
    EXPECT_EQ(read(), U("2"));
    Put(path, "[S]\r\nk=3\r\n");
    EXPECT_EQ(read(), U("3"));
    // Replaced by another file, as editors save.
    const QString other = Path(QStringLiteral("other.ini"));
    Put(other, "[S]\r\nk=4\r\n");
    ReplaceFile(other, path);
    EXPECT_EQ(read(), U("4"));
    EXPECT_TRUE(WriteIni(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("5"), path));
    EXPECT_EQ(read(), U("5"));
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(read(), QString());
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("t.ini")));
    EXPECT_EQ(read(), QString());
}

TEST_F(IniTest, AReadSessionSeesOneStateOfEachFile)
{
    const QString path = Path(), other = Path(QStringLiteral("other.ini")), missing = Path(QStringLiteral("later.ini"));
    const auto read = [](const char *section, const QString &file) {
        return ReadIni(U(section), QStringLiteral("k"), file);
    };
    Put(path, "[S]\r\nk=1\r\n[T]\r\nk=1\r\n");
    {
        const IniReadSession session;
        EXPECT_EQ(read("S", path), U("1"));
        EXPECT_EQ(read("S", missing), QString());
        // A hand edit, a replacement and a new file: none is seen until the session ends, so a
        // load cannot mix two versions of a file.
        Put(path, "[S]\r\nk=2\r\n[T]\r\nk=2\r\n");
        EXPECT_EQ(read("S", path), U("1"));
        Put(other, "[S]\r\nk=3\r\n[T]\r\nk=3\r\n");
        ReplaceFile(other, path);
        EXPECT_EQ(read("T", path), U("1"));
        Put(missing, "[S]\r\nk=4\r\n");
        EXPECT_EQ(read("S", missing), QString());
        {
            const IniReadSession inner; // reads as the outer one
            EXPECT_EQ(read("T", path), U("1"));
        }
        EXPECT_EQ(read("T", path), U("1"));
        // The program's own write is seen at once.
        ASSERT_TRUE(WriteIni(QStringLiteral("T"), QStringLiteral("k"), QStringLiteral("5"), path));
        EXPECT_EQ(read("T", path), U("5"));
        EXPECT_EQ(read("S", path), U("3"));
    }
    EXPECT_EQ(read("S", missing), U("4"));
    // Outside a session every read checks the file again.
    Put(path, "[S]\r\nk=6\r\n");
    EXPECT_EQ(read("S", path), U("6"));
    Put(path, "[S]\r\nk=7\r\n");
    EXPECT_EQ(read("S", path), U("7"));
    const IniReadSession next;
    EXPECT_EQ(read("S", path), U("7"));
}

#ifdef Q_OS_UNIX // pipes, and drive letters mapped to folders, are this side's own
TEST_F(IniTest, FilesThatAreNoDataFilesAreRefusedBeforeReading)
{
    const QString pipe = Path(QStringLiteral("pipe.ini")), huge = Path(QStringLiteral("huge.ini"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    // Sparse: as large as the limit allows and one byte more, without taking the disk.
    Put(huge, "[S]\r\nk=v\r\n");
    ASSERT_EQ(::truncate(QFile::encodeName(huge).constData(), kLargestProfileFile + 1), 0);
    const struct {
        const char *what;
        QString path, problem;
    } cases[] = {
        {"named pipe", pipe, U("is a device or a pipe, not a data file")},
        {"device", U("/dev/zero"), U("is a device or a pipe, not a data file")},
        {"too large", huge, U("is larger than 64 MiB, the most a data file may hold")},
        {"folder", dir_.path(), U("is a folder, not a data file")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadIni(QStringLiteral("S"), QStringLiteral("k"), c.path), QString());
        EXPECT_EQ(IniSectionNames(c.path), QStringList());
        EXPECT_EQ(IniFileProblem(c.path), c.problem);
    }
    EXPECT_TRUE(IniFileProblem(Path(QStringLiteral("none.ini"))).startsWith(U("cannot be read: ")));
    Put(huge, "[S]\r\nk=v\r\n");
    EXPECT_EQ(IniFileProblem(huge), QString());
    EXPECT_EQ(ReadIni(QStringLiteral("S"), QStringLiteral("k"), huge), U("v"));
}

TEST_F(IniTest, DrivePathsLiveUnderTheDataFolder)
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const struct {
        const char *path, *mapped;
    } cases[] = {
        {"c:\\questions.ini", "/tamberlyn/c/questions.ini"},
        {"C:\\Games\\Tamberlyn\\q.ini", "/tamberlyn/c/Games/Tamberlyn/q.ini"},
        {"d:/x.ini", "/tamberlyn/d/x.ini"},
        {"c:q.ini", "/tamberlyn/c/q.ini"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MapProfilePath(U(c.path)), data + U(c.mapped)) << c.path;
    EXPECT_EQ(MapProfilePath(U("/opt/tamberlyn/bin\\weapon.ini")), U("/opt/tamberlyn/bin/weapon.ini"));
    EXPECT_EQ(MapProfilePath(U("questions.ini")), U("questions.ini"));

    // The folder of drive c is made on the first write; folders below it are not.
    QDir(data + QStringLiteral("/tamberlyn")).removeRecursively();
    EXPECT_FALSE(WriteIni(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"), U("c:\\missing\\q.ini")));
    EXPECT_TRUE(WriteIni(QStringLiteral("HEAD"), QStringLiteral("items"), QStringLiteral("1"), U("c:\\questions.ini")));
    EXPECT_EQ(Get(data + QStringLiteral("/tamberlyn/c/questions.ini")), QByteArray("[HEAD]\r\nitems=1\r\n"));
    EXPECT_EQ(ReadIni(QStringLiteral("HEAD"), QStringLiteral("items"), U("c:\\questions.ini")), U("1"));
    QDir(data + QStringLiteral("/tamberlyn")).removeRecursively();
}
#endif

TEST_F(IniTest, FilesInProtectedPlacesHaveACopyInTheUsersStore)
{
    const QStringList closed = {U("C:\\Program Files"), U("c:/Windows/")};
    const struct {
        const char *path, *copy;
    } cases[] = {
        {"c:\\questions.ini", "/store/C/questions.ini"},
        {"C:questions.ini", "/store/C/questions.ini"},
        {"d:/x.ini", "/store/D/x.ini"},
        {"c:\\program files\\Tamberlyn\\weapon.ini", "/store/C/program files/Tamberlyn/weapon.ini"},
        {"C:\\Windows\\sub\\win.ini", "/store/C/Windows/sub/win.ini"},
        {"c:\\Program Files", "/store/C/Program Files"},
        // The user's own folders, a name like a protected one, and names without a drive are as they are.
        {"c:\\Users\\ann\\questions.ini", ""},
        {"c:\\Program Files Extra\\q.ini", ""},
        {"c:\\", ""},
        {"questions.ini", ""},
        {"/home/ann/q.ini", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VirtualStorePath(U(c.path), U("/store/"), closed), U(c.copy)) << c.path;
#ifndef Q_OS_WIN
    // Here "c:\" is a folder of the user's own, which nothing refuses.
    EXPECT_EQ(VirtualStorePath(U("c:\\questions.ini")), QString());
#endif
}

#ifdef Q_OS_WIN
// A "c:\" that refuses new files and a file there that refuses writes, as Windows refuses them to a
// standard user; refused_root_wine.sh makes them so under Wine and runs this case.
TEST_F(IniTest, ASaveThatWindowsRefusesGoesToTheUsersStore)
{
    if (!qEnvironmentVariableIsSet("TAMBERLYN_REFUSED_ROOT"))
        GTEST_SKIP() << "needs a c:\\ that refuses new files (refused_root_wine.sh)";
    const QString fresh = U("c:\\store-test-new.ini"), old = U("c:\\store-test-old.ini");
    const QString freshCopy = VirtualStorePath(fresh), oldCopy = VirtualStorePath(old);
    ASSERT_FALSE(freshCopy.isEmpty());
    QFile::remove(freshCopy);
    QFile::remove(oldCopy);

    // An older copy's file is read where it is.
    EXPECT_EQ(MapProfilePath(old), old);
    EXPECT_EQ(ReadIni(U("S"), U("k"), old), U("left by an older copy"));

    // A new file goes to the store, and reads find it there.
    EXPECT_TRUE(WriteIni(U("S"), U("k"), U("mine"), fresh));
    EXPECT_FALSE(QFileInfo::exists(fresh));
    EXPECT_EQ(Get(freshCopy), QByteArray("[S]\r\nk=mine\r\n"));
    EXPECT_EQ(MapProfilePath(fresh), freshCopy);
    EXPECT_EQ(ReadIni(U("S"), U("k"), fresh), U("mine"));
    EXPECT_TRUE(WriteIni(U("S"), U("j"), U("2"), fresh));
    EXPECT_EQ(Get(freshCopy), QByteArray("[S]\r\nk=mine\r\nj=2\r\n"));

    if (qEnvironmentVariable("TAMBERLYN_REFUSED_ROOT") != u"file")
        return;
    // A save over the old file, which refuses writes too, keeps what it held, in the store; the
    // old file stays as it was and is read no more.
    EXPECT_TRUE(WriteIni(U("S"), U("j"), U("3"), old));
    EXPECT_EQ(Get(oldCopy), QByteArray("[S]\r\nk=left by an older copy\r\nj=3\r\n"));
    EXPECT_EQ(Get(old), QByteArray("[S]\r\nk=left by an older copy\r\n"));
    EXPECT_EQ(MapProfilePath(old), oldCopy);
    EXPECT_EQ(ReadIni(U("S"), U("j"), old), U("3"));
    QFile::remove(freshCopy);
    QFile::remove(oldCopy);
}
#endif

TEST_F(IniTest, AFileNameWithoutFolderIsInTheWorkingDirectory)
{
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    const bool written = WriteIni(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"), U("plain.ini"));
    const QString read = ReadIni(QStringLiteral("S"), QStringLiteral("k"), U("plain.ini"));
    QDir::setCurrent(saved);
    EXPECT_TRUE(written);
    EXPECT_EQ(read, U("v"));
    EXPECT_EQ(Get(Path(QStringLiteral("plain.ini"))), QByteArray("[S]\r\nk=v\r\n"));
}

TEST_F(IniTest, HugeAndBrokenFilesReadWithoutHarm)
{
    const QString path = Path();
    // A 10 MB line, a last line without end, and garbage with NULs.
    Put(path, "[S]\r\nlong=" + QByteArray(10'000'000, 'x') + "\r\n[T]\r\nk=last");
    EXPECT_EQ(ReadIni(QStringLiteral("S"), QStringLiteral("long"), path), QString(254, u'x'));
    EXPECT_EQ(ReadIni(QStringLiteral("T"), QStringLiteral("k"), path), U("last"));
    ASSERT_TRUE(WriteIni(QStringLiteral("T"), QStringLiteral("j"), QStringLiteral("1"), path));
    EXPECT_TRUE(Get(path).endsWith("[T]\r\nk=last\r\nj=1\r\n"));
    // UTF-8 is recognised in pieces: a character across two of them is still UTF-8.
    for (const qsizetype at : {65530, 65531, 65532, 65533, 65534, 65535}) {
        Put(path, "[S]\r\n;" + QByteArray(at - 6, 'x') + "\xc3\xa9\r\nk=\xc3\xa9\r\n");
        EXPECT_EQ(ReadIni(QStringLiteral("S"), QStringLiteral("k"), path), U("\xc3\xa9")) << at;
    }
    for (const QByteArray &bytes : {QByteArray("["), QByteArray("="), QByteArray("[\r\n=\r\n[S\r\n=v\r\n]"),
                                    Bytes("\0\0[S]\0=\0\r\n\xff\xfe\x00"), QByteArray("[T]\r\nk=\"open\r\nj='x\"")}) {
        Put(path, bytes);
        EXPECT_EQ(ReadIni(QStringLiteral("S"), QStringLiteral("k"), path), QString());
        EXPECT_TRUE(WriteIni(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"), path));
        EXPECT_EQ(ReadIni(QStringLiteral("S"), QStringLiteral("k"), path), U("v"));
        EXPECT_TRUE(Get(path).startsWith(bytes)) << "the old lines stay";
    }
}

} // namespace
