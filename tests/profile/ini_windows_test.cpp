// Windows only: ReadIni and WriteIni against the system's own profile function,
// GetPrivateProfileStringA, on the same files in the same process. Where the two are meant to
// differ, the case says so and says how.
#include "profile/IniFile.h"
#include "profile/modIni.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

using namespace tamberlyn;

namespace {

// Why ReadIni may give something other than the A function for a case.
enum class Differs {
    No,
    // A file that is UTF-8 (valid UTF-8 and not all ASCII, no byte-order mark) is read as UTF-8
    // by us, so that files written by other tools keep their letters; the A function reads its
    // bytes as the ANSI code page. The A function's bytes are then our value's UTF-8.
    Utf8File,
    // A value of exactly 254 characters between quotes: the A function, given 255 characters of
    // room, cuts the value to 254 and then also drops the last of them, taking it for the closing
    // quote (Wine does; a value one longer reads alike in both). Ours is the whole value.
    QuotedValueFillsRoom,
    // Names with letters beyond ASCII in another letter case: the A function under Wine folds only
    // ASCII letters, and finds nothing. Ours ignores the case of every letter, as a questionnaire
    // written by hand with "[ÉTÉ]" and asked as "été" expects.
    CaseBeyondAscii,
    // A line without "=" that spells the key, before the key's own line: the A function takes that
    // line for the key, with no value; we pass over lines without "=", so the value is found. Left
    // so: no file the program writes holds such a line, and a stray word in a hand-edited file
    // should not hide the value under it.
    BareKeyLineFirst,
};

struct Case {
    std::string what;
    QByteArray file;
    QByteArray section, key; // Windows-1252, as a Windows program passes them
    Differs differs = Differs::No;
};

QString From1252(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    std::wstring wide(std::size_t(bytes.size()), L'\0');
    const int n = MultiByteToWideChar(1252, 0, bytes.constData(), int(bytes.size()), wide.data(), int(wide.size()));
    return QString::fromWCharArray(wide.data(), n);
}

QByteArray To1252(const QString &text)
{
    if (text.isEmpty())
        return {};
    const std::wstring wide = text.toStdWString();
    QByteArray bytes(text.size() * 2, '\0');
    const int n =
        WideCharToMultiByte(1252, 0, wide.data(), int(wide.size()), bytes.data(), int(bytes.size()), nullptr, nullptr);
    bytes.truncate(n);
    return bytes;
}

// What a Windows program of old reads: GetPrivateProfileStringA(section, key, "", buffer, 255, file).
QByteArray ReadA(const QByteArray &section, const QByteArray &key, const QString &file)
{
    const QByteArray path = To1252(QDir::toNativeSeparators(file));
    char buffer[255] = {};
    const DWORD n = GetPrivateProfileStringA(section.constData(), key.constData(), "", buffer, 255, path.constData());
    return QByteArray(buffer, int(n));
}

bool IsUtf8Text(const QByteArray &bytes)
{
    bool ascii = true;
    for (const char c : bytes)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    return !ascii && !bytes.startsWith("\xEF\xBB\xBF") &&
           MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.constData(), int(bytes.size()), nullptr, 0) > 0;
}

// Files made from the features Windows files have: letter case, blanks, quotes, duplicates,
// lines without "=", the three line ends, long values and Windows-1252 letters, each with each.
std::vector<Case> GeneratedCases()
{
    const struct {
        const char *what, *eol;
    } ends[] = {{"CR LF", "\r\n"}, {"LF", "\n"}, {"lone CR", "\r"}};
    const struct {
        const char *what, *before, *around;
    } blanks[] = {{"tight", "", ""}, {"spaces", "  ", " "}, {"tabs", "\t", "\t "}};
    const struct {
        const char *what;
        QByteArray section, key;
    } asked[] = {{"same case", "Sec", "Key"}, {"other case", "sEC", "kEY"}};
    const struct {
        const char *what;
        QByteArray value;
    } values[] = {
        {"short", "v w"},
        {"Windows-1252", "caf\xE9 \x80\x9C\xFF"},
        {"254 long", QByteArray(254, 'x')},
        {"255 long", QByteArray(254, 'x') + "y"},
        {"300 long", QByteArray(150, 'a') + QByteArray(150, '\xE9')},
        {"empty", ""},
    };
    const struct {
        const char *what, *open, *close;
    } quotes[] = {{"bare", "", ""},          {"double quotes", "\"", "\""}, {"single quotes", "'", "'"},
                  {"mismatched", "\"", "'"}, {"opening only", "\"", ""},    {"two pairs", "\"\"", "\"\""}};
    enum Layout { Plain, SecondKey, SecondSection, Noise, KeyOnlyInSecondSection };
    const struct {
        const char *what;
        Layout layout;
    } layouts[] = {{"one key", Plain},
                   {"key twice", SecondKey},
                   {"section twice", SecondSection},
                   {"lines without =", Noise},
                   {"key only in a later duplicate section", KeyOnlyInSecondSection}};

    std::vector<Case> cases;
    for (const auto &e : ends)
        for (const auto &b : blanks)
            for (const auto &a : asked)
                for (const auto &v : values)
                    for (const auto &q : quotes)
                        for (const auto &l : layouts) {
                            const QByteArray eol = e.eol, pad = b.before, sp = b.around;
                            const QByteArray keyLine =
                                pad + "Key" + sp + "=" + sp + q.open + v.value + q.close + sp + eol;
                            QByteArray f = pad + "[" + "Sec" + "]" + pad + eol;
                            switch (l.layout) {
                            case Plain: f += keyLine; break;
                            case SecondKey: f += keyLine + "KEY=second" + eol; break;
                            case SecondSection:
                                f += keyLine + "[Other]" + eol + "k=o" + eol + "[SEC]" + eol + "Key=second" + eol;
                                break;
                            case Noise: f += "just words" + eol + ";Key=comment" + eol + keyLine + "Key" + eol; break;
                            case KeyOnlyInSecondSection:
                                f += "Other=1" + eol + "[Two]" + eol + "[sec]" + eol + keyLine;
                                break;
                            }
                            f += "[Last]" + eol + "k=last" + eol;
                            const std::string_view open = q.open, close = q.close;
                            const bool stripped = (open == "\"" || open == "'") && close == open;
                            const bool fills = stripped && v.value.size() == 254 && l.layout != KeyOnlyInSecondSection;
                            cases.push_back({std::string(e.what) + ", " + b.what + ", " + a.what + ", " + v.what +
                                                 " value, " + q.what + ", " + l.what,
                                             f, a.section, a.key, fills ? Differs::QuotedValueFillsRoom : Differs::No});
                        }
    return cases;
}

// Cases no generator makes.
std::vector<Case> FixedCases()
{
    return {
        {"blanks inside the brackets", "[ Sec ]\r\nKey=v\r\n", "Sec", "Key"},
        {"blanks inside a key", "[S]\r\na b = v\r\n", "S", "a b"},
        {"blanks around the asked names", "[S]\r\nk=v\r\n", " S ", " k "},
        {"text after the bracket", "[S] ; c\r\nk=v\r\n", "S", "k"},
        {"header runs to the last bracket", "[a]b] x\r\nk=v\r\n", "a]b", "k"},
        {"header without a bracket", "[S]\r\n[T\r\nk=v\r\n", "S", "k"},
        {"everything after the first =", "[S]\r\nk=a=b\r\n", "S", "k"},
        {"key without a name", "[S]\r\n=v\r\nk=w\r\n", "S", "k"},
        {"a line without = before the key", "[S]\r\nk\r\nk=v\r\n", "S", "k", Differs::BareKeyLineFirst},
        {"a line without = after the key", "[S]\r\nk=v\r\nk\r\n", "S", "k"},
        {"comment with a blank before it", "[S]\r\n  ;k=c\r\nk=v\r\n", "S", "k"},
        {"key above any section", "k=0\r\n[S]\r\nj=1\r\n", "S", "k"},
        {"missing section", "[S]\r\nk=1\r\n", "T", "k"},
        {"missing key", "[S]\r\nk=1\r\n", "S", "j"},
        {"no line end at the end", "[S]\r\nk=v", "S", "k"},
        {"lone CR before LF lines", "[S]\rk=1\rj=2\r\nm=3\n", "S", "j"},
        {"lone CR between quotes", "[S]\r\nk=\"a\rb\"\r\n", "S", "k"},
        {"Windows-1252 names", "[\xC9T\xC9]\r\nCl\xE9=v\r\n", "\xC9T\xC9", "Cl\xE9"},
        {"Windows-1252 section name in another case", "[\xC9T\xC9]\r\nk=v\r\n", "\xE9t\xE9", "k",
         Differs::CaseBeyondAscii},
        {"Windows-1252 key in another case", "[S]\r\nCl\xE9=v\r\n", "S", "CL\xC9", Differs::CaseBeyondAscii},
        {"no-break space around a value", "[S]\r\nk=\xA0v\xA0\r\n", "S", "k"},
        {"backslashes", "[S]\r\nk=\"C:\\new\\data\"\r\nj=c:\\temp\\\r\n", "S", "k"},
        {"empty quotes", "[S]\r\nk=\"\"\r\n", "S", "k"},
        {"a lone quote", "[S]\r\nk=\"\r\n", "S", "k"},
        {"quotes inside", "[S]\r\nk=a \"b\" c\r\n", "S", "k"},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF[S]\r\nk=v\r\n", "S", "k"},
        {"UTF-8 byte-order mark and letters", "\xEF\xBB\xBF[S]\r\nk=caf\xC3\xA9\r\n", "S", "k"},
        {"UTF-8 letters", "[S]\r\nk=caf\xC3\xA9 \xE2\x82\xAC\r\n", "S", "k", Differs::Utf8File},
        {"UTF-8 letters, read elsewhere", "[S]\r\nk=v\r\nj=\xC3\xA9\r\n", "S", "k"},
        {"long Windows-1252 line", "[S]\r\nk=" + QByteArray(4000, '\xE9') + "\r\n", "S", "k"},
    };
}

class IniWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The A function speaks the ANSI code page; the cases are written in Windows-1252.
        ASSERT_EQ(GetACP(), 1252u) << "the tests expect a Western Windows (code page 1252)";
        ASSERT_TRUE(dir_.isValid());
    }

    // A file of its own for every case: Windows keeps a parsed copy of the last file it read.
    QString NewFile(const QByteArray &bytes)
    {
        const QString path = QDir::toNativeSeparators(dir_.filePath(QStringLiteral("c%1.ini").arg(++count_)));
        HANDLE h = CreateFileW(reinterpret_cast<const wchar_t *>(path.utf16()), GENERIC_WRITE, 0, nullptr,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(h, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        EXPECT_TRUE(WriteFile(h, bytes.constData(), DWORD(bytes.size()), &written, nullptr));
        CloseHandle(h);
        return path;
    }

    // Checks one case; the failure names it.
    void Check(const Case &c)
    {
        SCOPED_TRACE(c.what);
        const QString path = NewFile(c.file);
        const QString ours = ReadIni(From1252(c.section), From1252(c.key), path);
        const QByteArray theirs = ReadA(c.section, c.key, path);
        if (!ours.isEmpty())
            ++found_;
        switch (c.differs) {
        case Differs::No: EXPECT_EQ(ours.toStdString(), From1252(theirs).toStdString()); break;
        case Differs::Utf8File:
            EXPECT_TRUE(IsUtf8Text(c.file));
            EXPECT_NE(ours.toStdString(), From1252(theirs).toStdString());
            EXPECT_EQ(ours.toUtf8(), theirs);
            break;
        case Differs::QuotedValueFillsRoom:
            EXPECT_EQ(ours.size(), 254);
            EXPECT_EQ(From1252(theirs).toStdString(), ours.chopped(1).toStdString());
            break;
        case Differs::CaseBeyondAscii:
        case Differs::BareKeyLineFirst:
            EXPECT_FALSE(ours.isEmpty());
            EXPECT_EQ(theirs, QByteArray());
            break;
        }
    }

    // Writes value into the case's file and reads it back through both, and an untouched key.
    void CheckWrite(const Case &c, const QString &value, Differs differs)
    {
        SCOPED_TRACE(c.what + " written with " + value.left(20).toStdString());
        const QString path = NewFile(c.file);
        // The A function has read the file before: what it keeps of it must not hide the write,
        // which, unlike its own writes, puts a new file in the old one's place (so that a crash
        // half way leaves the old file whole).
        ReadA(c.section, c.key, path);
        const QString lastBefore = ReadIni(QStringLiteral("Last"), QStringLiteral("k"), path);
        ASSERT_TRUE(WriteIni(From1252(c.section), From1252(c.key), value, path));
        const QString ours = ReadIni(From1252(c.section), From1252(c.key), path);
        const QByteArray theirs = ReadA(c.section, c.key, path);
        EXPECT_EQ(ours.toStdString(), CutIniValue(value).toStdString());
        switch (differs) {
        case Differs::No: EXPECT_EQ(From1252(theirs).toStdString(), ours.toStdString()); break;
        case Differs::Utf8File:
            // The file became UTF-8, with the value as it is written (a line break as its picture).
            // Without a byte-order mark the A function reads those bytes as they are; with one it
            // reads UTF-8 too, and gives what the code page can show of it ("O" for "Ω").
            if (c.file.startsWith("\xEF\xBB\xBF"))
                EXPECT_EQ(theirs, To1252(IniFile::EncodeValue(value)));
            else
                EXPECT_EQ(theirs, IniFile::EncodeValue(value).toUtf8().left(254));
            break;
        default: FAIL() << "no such difference for a write";
        }
        // The other lines keep what they read, for both.
        EXPECT_EQ(ReadIni(QStringLiteral("Last"), QStringLiteral("k"), path).toStdString(), lastBefore.toStdString());
        EXPECT_EQ(From1252(ReadA("Last", "k", path)).toStdString(), lastBefore.toStdString());
    }

    QTemporaryDir dir_;
    int count_ = 0;
    int found_ = 0; // cases where a value was found, so that agreeing on nothing shows
};

TEST_F(IniWindowsTest, ReadIniReadsWhatTheSystemReads)
{
    const std::vector<Case> generated = GeneratedCases();
    for (const Case &c : generated)
        Check(c);
    for (const Case &c : FixedCases())
        Check(c);
    std::printf("%zu generated and %zu fixed cases, %d with a value\n", generated.size(), FixedCases().size(), found_);
    EXPECT_GT(found_, int(generated.size()) / 2);
}

TEST_F(IniWindowsTest, WriteIniLeavesWhatBothRead)
{
    const struct {
        QString value;
        Differs differs;
    } values[] = {
        {QStringLiteral("plain"), Differs::No},
        {QStringLiteral("  blanks at both ends "), Differs::No}, // written between quotes
        {QStringLiteral("\"quoted\""), Differs::No},             // written with a second pair
        {QStringLiteral("'single'"), Differs::No},
        {QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC"), Differs::No}, // Windows-1252 holds these
        {QStringLiteral("C:\\new\\data"), Differs::No},
        {QString(300, u'w'), Differs::No},
        {QString(), Differs::No},
        // Texts that Windows-1252 cannot hold make the file UTF-8, so that they read back as
        // written; the A function reads their bytes.
        {QString::fromUtf8("\xCE\xA9"), Differs::Utf8File},
        {QStringLiteral("two\r\nlines"), Differs::Utf8File},
    };
    std::vector<Case> cases = GeneratedCases();
    for (const Case &c : FixedCases())
        cases.push_back(c);
    std::size_t n = 0;
    for (const Case &c : cases) {
        // A file that is read differently already stays out: a write does not mend that.
        if (c.differs != Differs::No || IsUtf8Text(c.file) || c.section.trimmed().isEmpty())
            continue;
        const auto &v = values[n++ % std::size(values)];
        CheckWrite(c, v.value, v.differs);
    }
    std::printf("%zu writes\n", n);
}

// A file another program holds open: the save says so in those words, and leaves the file.
TEST_F(IniWindowsTest, AFileOpenInAnotherProgramIsSaidSo)
{
    for (const DWORD share : {DWORD(0), DWORD(FILE_SHARE_READ)}) {
        SCOPED_TRACE(share == 0 ? "shared with nobody" : "shared for reading");
        const QByteArray old = "[S]\r\nk=old\r\n";
        const QString path = NewFile(old);
        HANDLE held = CreateFileW(reinterpret_cast<const wchar_t *>(path.utf16()), GENERIC_READ | GENERIC_WRITE, share,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        IniBatch batch(path);
        batch.Write(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("new"));
        EXPECT_FALSE(batch.Commit());
        const std::string why = batch.ErrorString().toStdString();
        EXPECT_NE(why.find("it is open in another program"), std::string::npos) << why;
        EXPECT_EQ(why.find(".."), std::string::npos) << why;
        EXPECT_EQ(why.find("permission denied"), std::string::npos) << why;
        CloseHandle(held);
        EXPECT_EQ(ReadIni(QStringLiteral("S"), QStringLiteral("k"), path), QStringLiteral("old"));
    }
}

} // namespace
