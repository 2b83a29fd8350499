#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace tamberlyn {

// A section or key name, matched regardless of letter case.
struct IniName {
    QString text;
    bool operator==(const IniName &other) const;
};
size_t qHash(const IniName &name, size_t seed = 0) noexcept;

// One profile file in memory, read the way the Windows profile functions read it: names match
// regardless of letter case, blanks around names and values are ignored, one pair of matching
// quotes around a value is dropped, ";" starts a comment, and where a section or a key stands
// twice the first one counts. Lines that are not changed are written back byte for byte.
class IniFile {
public:
    enum class Encoding { Utf8, Utf8Bom, Windows1252 };

    // An empty new file, written as UTF-8.
    IniFile() = default;
    // Takes the bytes as UTF-8 when they are valid UTF-8 or start with a byte-order mark, as
    // Windows-1252 otherwise. Any bytes are accepted.
    static IniFile Parse(QByteArray bytes);

    // The whole value, decoded (see EncodeValue), or nothing when the section or key is missing.
    std::optional<QString> Value(const QString &section, const QString &key) const;

    // Stores value under key, changing nothing but that line (or adding it after the last key of
    // the section, or adding the section at the end of the file). The names must pass
    // StorableSection / StorableKey.
    void Set(const QString &section, const QString &key, const QString &value);

    // The section names, first occurrences only, in file order.
    QStringList SectionNames() const;

    QByteArray ToBytes() const;
    Encoding FileEncoding() const { return encoding_; }
    // The bytes this file was parsed from.
    const QByteArray &Source() const { return source_; }

    // Whether a name written into a file reads back as itself: no line break or NUL, not empty,
    // and for a key no "=" and no leading ";" or "[", which would make the line something else.
    static bool StorableSection(QStringView name);
    static bool StorableKey(QStringView name);

    // The text written after "key=" for value, and its inverse applied to what follows "=".
    // A value that reads back as itself is written as it is. Any other value (one with a line
    // break or NUL, blanks at either end, or a pair of quotes around it) is written between
    // double quotes, with "\\", "\r", "\n" and "\0" standing for a backslash, CR, LF and NUL.
    // Quoting keeps the file readable by the Windows profile functions, which drop the quotes.
    static QString EncodeValue(const QString &value);
    static QString DecodeValue(QStringView raw);

private:
    enum class LineEnd : quint8 { None, Lf, Cr, CrLf };
    struct Line {
        QString text;
        qsizetype rawStart = -1; // where the line's bytes stand in source_; -1 once changed
        qsizetype rawLength = 0;
        LineEnd end = LineEnd::None;
    };
    // A section header and the lines under it; the first block holds the lines above the first
    // header and never takes keys.
    struct Block {
        QList<Line> lines;
        QHash<IniName, qsizetype> keys; // the first line of each key
        qsizetype lastKey = 0;          // the last key line, or the header when there is none
    };

    QByteArray Serialize(Encoding encoding) const;
    static IniFile ParseAs(QByteArray bytes, Encoding encoding);
    void Append(Line line);
    void EndLastLine();
    QString LineText(QStringView key, QStringView value) const;
    void Need(const QString &text);

    QByteArray source_;
    Encoding sourceEncoding_ = Encoding::Utf8;
    Encoding encoding_ = Encoding::Utf8;
    LineEnd newLineEnd_ = LineEnd::CrLf;
    QList<Block> blocks_{Block{}};
    QHash<IniName, qsizetype> sections_; // the first block of each section
};

} // namespace tamberlyn
